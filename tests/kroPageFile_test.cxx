#include "kroPageFile.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

#include "test_support.h"

namespace {

class kroPageFileTest : public testing::Test {
 protected:
  ScratchDir dir_;
  const std::string path_ = dir_.file("page.html");
};

// Pieces of every size, single characters among them, in an amount several times the
// buffer: the file holds them all, in order.
TEST_F(kroPageFileTest, WritesEveryByteInOrder) {
  std::string expected;
  {
    kroPageFile file;
    ASSERT_TRUE(file.open(path_.c_str()));
    std::ostream out(&file);
    for (int i = 0; i < 4000; ++i) {
      std::string piece(static_cast<size_t>(i % 700), static_cast<char>('a' + i % 26));
      out << piece << static_cast<char>('0' + i % 10);
      expected += piece;
      expected += static_cast<char>('0' + i % 10);
    }
    EXPECT_TRUE(out.good());
    EXPECT_TRUE(file.close());
  }
  EXPECT_GT(expected.size(), 1000000u);
  EXPECT_EQ(expected, readFile(path_));
}

TEST_F(kroPageFileTest, OpenEmptiesAnExistingFile) {
  {
    std::ofstream old(path_);
    old << "an older and longer page\n";
  }
  kroPageFile file;
  ASSERT_TRUE(file.open(path_.c_str()));
  std::ostream out(&file);
  out << "new\n";
  ASSERT_TRUE(file.close());
  EXPECT_EQ("new\n", readFile(path_));
}

TEST_F(kroPageFileTest, FailuresComeWithErrno) {
  kroPageFile file;
  errno = 0;
  EXPECT_FALSE(file.open(dir_.file("no/such/dir/page.html").c_str()));
  EXPECT_EQ(ENOENT, errno);
  EXPECT_FALSE(file.isOpen());

  if (access("/dev/full", W_OK) != 0) return;
  ASSERT_TRUE(file.open("/dev/full"));
  std::ostream out(&file);
  out << "fits the buffer, so the failure shows when the page is closed";
  EXPECT_TRUE(out.good());
  errno = 0;
  EXPECT_FALSE(file.close());
  EXPECT_EQ(ENOSPC, errno);
  EXPECT_FALSE(file.isOpen());
}

// Runs body in a child process and returns its exit status.
int inChild(int (*body)(const std::string& path), const std::string& path) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) _exit(body(path));
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A write that fails on a regular file shows where it did before: at close() for a page that
// fits the buffer, at the flush of a full buffer for a larger one. A file size limit makes the
// writes fail, in a child process that keeps the limit to itself.
TEST_F(kroPageFileTest, WriteFailuresShowAtTheFlushOrTheClose) {
  ASSERT_TRUE(writeFile(path_, "an old page"));
  int status = inChild(
      [](const std::string& path) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = 10000;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
        kroPageFile file;
        std::ostream out(&file);
        if (!file.open(path.c_str())) return 2;
        out << std::string(20000, 'x');
        errno = 0;
        if (!out.good() || file.error() != 0 || file.close() || errno != EFBIG) return 3;
        if (!file.open(path.c_str())) return 4;
        out << std::string(300 * 1024, 'y');
        if (out.good() || file.error() != EFBIG) return 5;
        file.close();
        return file.error() == EFBIG ? 0 : 6;
      },
      path_);
  EXPECT_EQ(0, status);
  EXPECT_EQ(std::string(10000, 'y'), readFile(path_));
}

// A time stamp long past, given to a file before a page is written over it.
const struct timespec kOldTime = {1000000000, 123456789};

bool setOldTime(const std::string& path) {
  const struct timespec times[2] = {kOldTime, kOldTime};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool hasOldTime(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && st.st_mtim.tv_sec == kOldTime.tv_sec &&
         st.st_mtim.tv_nsec == kOldTime.tv_nsec;
}

// Writes page to path through a stream, in pieces of changing size as the page writers make
// them. True when the open, every write and the close succeeded.
bool writePage(kroPageFile& file, const std::string& path, const std::string& page) {
  if (!file.open(path.c_str())) return false;
  std::ostream out(&file);
  for (size_t at = 0; at < page.size();) {
    size_t n = std::min(page.size() - at, 1 + at % 5000);
    out.write(page.data() + at, static_cast<std::streamsize>(n));
    at += n;
  }
  return file.close() && out.good();
}

// n bytes of text that differs from line to line.
std::string pageText(size_t n, char seed) {
  std::string text;
  text.reserve(n);
  for (size_t i = 0; text.size() < n; ++i) {
    text += "<tr><td>" + std::to_string(i * 7919 + static_cast<size_t>(seed)) + "</td></tr>\n";
  }
  text.resize(n);
  return text;
}

// Empty when got equals want, else where they part: a page hundreds of kilobytes long is not
// printed whole.
std::string difference(const std::string& want, const std::string& got) {
  if (want == got) return "";
  size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  return "sizes " + std::to_string(want.size()) + " and " + std::to_string(got.size()) +
         ", first difference at " + std::to_string(at) + ": \"" + want.substr(at, 40) +
         "\" against \"" + got.substr(at, 40) + "\"";
}

std::string withByte(std::string text, size_t at, char c) {
  text[at] = c;
  return text;
}

enum class Stamp { kKept, kNew, kEither };

// A page written over the page of an earlier run: the file ends up holding exactly the new
// page, and only a page that differs gets a new time stamp. One kroPageFile writes every row,
// so that each open() must start clean after the page before. A page larger than the buffer
// is written whole even when it is the same, so its stamp is not checked.
TEST_F(kroPageFileTest, WritesOnlyAPageThatDiffers) {
  const std::string page = pageText(5000, 'a');
  const std::string many = pageText(200 * 1024, 'b');  // fits the buffer, compared in pieces
  const std::string huge = pageText(700 * 1024, 'c');  // larger than the buffer
  struct Case {
    const char* name;
    bool exists;
    std::string old;
    std::string page;
    Stamp stamp;
  } cases[] = {
      {"no file yet", false, "", page, Stamp::kNew},
      {"the same", true, page, page, Stamp::kKept},
      {"the same, empty", true, "", "", Stamp::kKept},
      {"the same, read back in several pieces", true, many, many, Stamp::kKept},
      {"first byte differs", true, page, withByte(page, 0, '#'), Stamp::kNew},
      {"last byte differs", true, page, withByte(page, page.size() - 1, '#'), Stamp::kNew},
      {"differs in a later piece", true, many, withByte(many, 150000, '#'), Stamp::kNew},
      {"longer", true, page, page + "more", Stamp::kNew},
      {"shorter", true, page + "more", page, Stamp::kNew},
      {"empty over a page", true, page, "", Stamp::kNew},
      {"larger than the buffer, the same", true, huge, huge, Stamp::kEither},
      {"the same again, after one larger than the buffer", true, page, page, Stamp::kKept},
      {"larger than the buffer, differs at the end", true, huge,
       withByte(huge, huge.size() - 1, '#'), Stamp::kNew},
      {"larger than the buffer over a longer file", true, huge + huge, huge, Stamp::kNew},
      {"larger than the buffer over a shorter file", true, page, huge, Stamp::kNew},
      {"short over a file larger than the buffer", true, huge, page, Stamp::kNew},
  };
  kroPageFile file;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An existing file is rewritten in place, so that each row finds the same file as the
    // row before, as a second run does.
    if (c.exists) {
      ASSERT_TRUE(writeFile(path_, c.old));
      ASSERT_TRUE(setOldTime(path_));
    } else {
      unlink(path_.c_str());
    }
    ASSERT_TRUE(writePage(file, path_, c.page));
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ("", difference(c.page, readFile(path_)));
    if (c.stamp != Stamp::kEither) {
      EXPECT_EQ(c.stamp == Stamp::kKept, hasOldTime(path_));
    }
  }
}

// The file's mode stays, and a page flushed before close() is written whole.
TEST_F(kroPageFileTest, FlushedOrNotAPageLandsWhole) {
  const std::string page = pageText(3000, 'd');
  ASSERT_TRUE(writeFile(path_, page + "an old tail"));
  ASSERT_EQ(0, chmod(path_.c_str(), 0640));
  kroPageFile file;
  ASSERT_TRUE(file.open(path_.c_str()));
  std::ostream out(&file);
  out.write(page.data(), 1000);
  out.flush();
  EXPECT_TRUE(out.good());
  out.write(page.data() + 1000, static_cast<std::streamsize>(page.size() - 1000));
  ASSERT_TRUE(file.close());
  EXPECT_EQ("", difference(page, readFile(path_)));
  struct stat st;
  ASSERT_EQ(0, stat(path_.c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777);
}

// The index page stays open while a class page of the same name is written inside it. Each
// open used to empty the file, so the index landed at offset 0 over the class page, leaving
// the longer class page's tail. That result must not depend on what the file held before.
TEST_F(kroPageFileTest, NestedPagesOnOneFileLandAsBefore) {
  const std::string outer = "<html>index</html>\n";
  const std::string inner = "<html>a class page longer than the index</html>\n";
  const std::string longInner = inner + pageText(2000, 'e');
  struct Case {
    const char* name;
    bool exists;
    std::string old;
    std::string inner;
  } cases[] = {
      {"no file yet", false, "", inner},
      {"file holds the result", true, outer + inner.substr(outer.size()), inner},
      {"file holds the inner page", true, inner, inner},
      {"file holds the outer page", true, outer, inner},
      {"file holds something longer", true, pageText(9000, 'f'), inner},
      {"inner page shorter than the outer", true, outer, "<p>\n"},
      {"inner page much longer", true, longInner, longInner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unlink(path_.c_str());
    if (c.exists) {
      ASSERT_TRUE(writeFile(path_, c.old));
    }
    kroPageFile outerFile;
    ASSERT_TRUE(outerFile.open(path_.c_str()));
    outerFile.append(outer.data(), outer.size());
    kroPageFile innerFile;
    ASSERT_TRUE(writePage(innerFile, path_, c.inner));
    ASSERT_TRUE(outerFile.close());
    const std::string expected =
        c.inner.size() > outer.size() ? outer + c.inner.substr(outer.size()) : outer;
    EXPECT_EQ("", difference(expected, readFile(path_)));
  }
}

// Devices and FIFOs are written as before: never read back or emptied (a FIFO opens when its
// reader does, and gets every byte of a page larger than the buffer).
TEST_F(kroPageFileTest, DevicesAndFifosAreWrittenStraightThrough) {
  const std::string huge = pageText(700 * 1024, 'g');
  kroPageFile file;
  EXPECT_TRUE(writePage(file, "/dev/null", "a small page"));
  EXPECT_TRUE(writePage(file, "/dev/null", huge));

  const std::string fifo = dir_.file("pipe.html");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  std::string received;
  std::atomic<bool> done(false);
  std::thread reader([&] {
    received = readFile(fifo);
    done = true;
  });
  bool written = file.open(fifo.c_str());
  if (written) {
    std::ostream out(&file);
    out << huge;
    written = file.close() && out.good();
  }
  // A writer that failed, or did not wait for the reader, must not leave it waiting for one.
  for (int i = 0; !done && i < 1000; ++i) {
    int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  reader.join();
  EXPECT_TRUE(written);
  EXPECT_EQ("", difference(huge, received));
}

// An open that fails gives the errno of the plain open for writing, and makes nothing.
TEST_F(kroPageFileTest, OpenFailsWithTheErrnoOfAPlainOpen) {
  ASSERT_TRUE(writeFile(dir_.file("plain"), "x"));
  ASSERT_EQ(0, mkdir(dir_.file("folder").c_str(), 0755));
  ASSERT_EQ(0, symlink("loop", dir_.file("loop").c_str()));
  struct Case {
    const char* name;
    std::string path;
    int error;
  } cases[] = {
      {"missing folder", dir_.file("no/such/page.html"), ENOENT},
      {"a directory", dir_.file("folder"), EISDIR},
      {"below a file", dir_.file("plain/page.html"), ENOTDIR},
      {"a link loop", dir_.file("loop"), ELOOP},
      {"name too long", dir_.file(std::string(NAME_MAX + 1, 'n')), ENAMETOOLONG},
  };
  kroPageFile file;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errno = 0;
    EXPECT_FALSE(file.open(c.path.c_str()));
    EXPECT_EQ(c.error, errno);
    EXPECT_FALSE(file.isOpen());
    errno = 0;
    EXPECT_EQ(-1, ::open(c.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    EXPECT_EQ(c.error, errno);
  }
}

// Runs body in a child process as the user nobody when the tests run as root, who may read
// and write any file; returns its exit status, kNoUser when it could not become nobody.
const int kNoUser = 250;
const uid_t kNobody = 65534;
int asUnprivileged(int (*body)(const std::string& dir), const std::string& dir) {
  if (geteuid() != 0) return body(dir);
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0 || access(dir.c_str(), X_OK) != 0) {
      _exit(kNoUser);
    }
    _exit(body(dir));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file that may be written but not read is written as before, emptied at open; files and
// folders that may not be written fail with EACCES.
TEST_F(kroPageFileTest, FilesThatCannotBeReadOrWritten) {
  const std::string old = pageText(3000, 'h');
  ASSERT_TRUE(writeFile(dir_.file("write-only.html"), old));
  ASSERT_TRUE(writeFile(dir_.file("read-only.html"), old));
  ASSERT_EQ(0, mkdir(dir_.file("locked").c_str(), 0555));
  if (geteuid() == 0) {
    // The child runs as nobody: it owns the two files and may enter the scratch folder.
    ASSERT_EQ(0, chown(dir_.file("write-only.html").c_str(), kNobody, kNobody));
    ASSERT_EQ(0, chown(dir_.file("read-only.html").c_str(), kNobody, kNobody));
    ASSERT_EQ(0, chmod(dir_.path().c_str(), 0755));
  }
  ASSERT_EQ(0, chmod(dir_.file("write-only.html").c_str(), 0200));
  ASSERT_EQ(0, chmod(dir_.file("read-only.html").c_str(), 0400));

  // Exit status: 0 when every step went as expected, else the number of the step that did not.
  int status = asUnprivileged(
      [](const std::string& dir) {
        int readable = ::open((dir + "/write-only.html").c_str(), O_RDONLY | O_CLOEXEC);
        if (readable >= 0) {
          ::close(readable);
          return 1;
        }
        kroPageFile file;
        if (!writePage(file, dir + "/write-only.html", "new\n")) return 2;
        errno = 0;
        if (file.open((dir + "/read-only.html").c_str()) || errno != EACCES) return 3;
        errno = 0;
        if (file.open((dir + "/locked/new.html").c_str()) || errno != EACCES) return 4;
        return 0;
      },
      dir_.path());
  if (status == kNoUser) {
    GTEST_SKIP() << "running as root, and no child could become the user nobody: root reads "
                    "and writes any file, so the write-only and read-only cases cannot be seen";
  }
  if (status == 1) {
    GTEST_SKIP() << "a file of mode 0200 could be read: permissions are not enforced here";
  }
  EXPECT_EQ(0, status);
  struct stat st;
  ASSERT_EQ(0, stat(dir_.file("write-only.html").c_str(), &st));
  EXPECT_EQ(0200u, st.st_mode & 07777);
  ASSERT_EQ(0, chmod(dir_.file("write-only.html").c_str(), 0600));
  EXPECT_EQ("new\n", readFile(dir_.file("write-only.html")));
  EXPECT_EQ("", difference(old, readFile(dir_.file("read-only.html"))));
  EXPECT_FALSE(exists(dir_.file("locked/new.html")));
}

}  // namespace
