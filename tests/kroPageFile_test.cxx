#include "kroPageFile.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

class kroPageFileTest : public testing::Test {
 protected:
  ScratchDir dir_;
  const std::string path_ = dir_.file("page.html");
};

TEST_F(kroPageFileTest, ReplacesAnExistingPage) {
  ASSERT_TRUE(writeFile(path_, "an older and longer page\n"));
  const std::string page = "new\n";
  kroPageFile file;
  ASSERT_TRUE(file.open(path_.c_str()));
  file.writeInPlace(page.data(), page.size());
  // Nothing is seen under the name before close().
  EXPECT_EQ("an older and longer page\n", readFile(path_));
  ASSERT_TRUE(file.close());
  EXPECT_EQ("new\n", readFile(path_));
}

// The names in dir other than the page: a temporary file left behind shows here.
std::vector<std::string> othersIn(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (struct dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && name != "page.html") names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// Writes page to path through file. True when the open and the close succeeded.
bool writePage(kroPageFile& file, const std::string& path, const std::string& page) {
  if (!file.open(path.c_str())) return false;
  file.writeInPlace(page.data(), page.size());
  return file.close();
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

// A page that cannot be written whole leaves the old page as it was and no temporary file:
// a file size limit (kept to a child process) makes the writes fail at close(), with the
// limit crossed by the first write or only after several. The limit does not end the process
// (SIGXFSZ is ignored), and a smaller page still gets through.
TEST_F(kroPageFileTest, AFailedPageLeavesTheOldPageWhole) {
  ASSERT_TRUE(writeFile(path_, "an old page"));
  int status = inChild(
      [](const std::string& path) {
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = 10000;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
        kroPageFile file;
        int step = 2;
        for (int size : {20000, 300 * 1024}) {
          const std::string page(static_cast<size_t>(size), 'x');
          if (!file.open(path.c_str())) return step;
          file.writeInPlace(page.data(), page.size());
          errno = 0;
          if (file.close() || errno != EFBIG) return step + 1;
          step += 2;
        }
        const std::string small = std::string(path) + ".small";
        if (!writePage(file, small, "fits\n") || readFile(small) != "fits\n") return 6;
        unlink(small.c_str());
        return 0;
      },
      path_);
  EXPECT_EQ(0, status);
  EXPECT_EQ("an old page", readFile(path_));
  EXPECT_EQ(std::vector<std::string>(), othersIn(dir_.path()));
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

enum class Stamp { kKept, kNew };

// A page written over the page of an earlier run: the file ends up holding exactly the new
// page, every byte in order, and only a page that differs gets a new time stamp. One
// kroPageFile writes every row, so that each open() must start clean after the page before.
// The old page is read back in pieces, so differences are sought in the first, a later and
// the last piece.
TEST_F(kroPageFileTest, WritesOnlyAPageThatDiffers) {
  const std::string page = pageText(5000, 'a');
  const std::string many = pageText(200 * 1024, 'b');   // read back in several pieces
  const std::string huge = pageText(1100 * 1024, 'c');  // over a megabyte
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
      {"over a megabyte, the same", true, huge, huge, Stamp::kKept},
      {"over a megabyte, differs in the first piece", true, huge, withByte(huge, 10, '#'),
       Stamp::kNew},
      {"the same again, after one over a megabyte", true, page, page, Stamp::kKept},
      {"over a megabyte, differs at the end", true, huge, withByte(huge, huge.size() - 1, '#'),
       Stamp::kNew},
      {"over a megabyte over a longer file", true, huge + huge, huge, Stamp::kNew},
      {"over a megabyte over a shorter file", true, page, huge, Stamp::kNew},
      {"short over a file over a megabyte", true, huge, page, Stamp::kNew},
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
    EXPECT_EQ(c.stamp == Stamp::kKept, file.unchanged());
    EXPECT_EQ("", difference(c.page, readFile(path_)));
    EXPECT_EQ(c.stamp == Stamp::kKept, hasOldTime(path_));
    EXPECT_EQ(std::vector<std::string>(), othersIn(dir_.path()));
  }
}

// Bytes given again replace those given before: the page is the last ones given, whole, and
// the file's mode stays.
TEST_F(kroPageFileTest, TheLastBytesGivenAreThePage) {
  const std::string page = pageText(3000, 'd');
  const std::string first = page + "an old tail";
  ASSERT_TRUE(writeFile(path_, first));
  ASSERT_EQ(0, chmod(path_.c_str(), 0640));
  kroPageFile file;
  ASSERT_TRUE(file.open(path_.c_str()));
  file.writeInPlace(first.data(), first.size());
  file.writeInPlace(page.data(), page.size());
  ASSERT_TRUE(file.close());
  EXPECT_FALSE(file.unchanged());
  EXPECT_EQ("", difference(page, readFile(path_)));
  struct stat st;
  ASSERT_EQ(0, stat(path_.c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777);
}

// Two pages of one name open at once (the index page, and a class page of the same name
// written inside it): each lands whole, so the name holds the one closed last.
TEST_F(kroPageFileTest, PagesOfOneNameOpenAtOnceLandWholeInTurn) {
  const std::string outer = "<html>index</html>\n";
  const std::string inner = "<html>a class page longer than the index</html>\n";
  ASSERT_TRUE(writeFile(path_, inner));
  kroPageFile outerFile;
  ASSERT_TRUE(outerFile.open(path_.c_str()));
  outerFile.writeInPlace(outer.data(), outer.size());
  kroPageFile innerFile;
  ASSERT_TRUE(writePage(innerFile, path_, inner));
  EXPECT_EQ(inner, readFile(path_));
  ASSERT_TRUE(outerFile.close());
  EXPECT_EQ(outer, readFile(path_));
}

// What may stand under a page name, and what becomes of it. Links are replaced, never
// followed: the files they point to stay as they are, and a dangling link makes nothing
// outside. A file with a second name (a hard link, as in a snapshot made with cp -al) loses
// this name to the page and keeps its old content under the other. Anything else is refused
// and left alone; a FIFO is never opened (a writer would wait for a reader forever).
TEST_F(kroPageFileTest, WhatStandsUnderThePageName) {
  ScratchDir outside;
  const std::string target = outside.write("target.html", "outside\n");
  const std::string page = "<html>page</html>\n";
  struct Case {
    const char* name;
    std::function<bool(const std::string& path)> make;
    int error;  // 0: the page is written
  } cases[] = {
      {"nothing", [](const std::string&) { return true; }, 0},
      {"a link to a file outside",
       [&](const std::string& path) { return symlink(target.c_str(), path.c_str()) == 0; }, 0},
      {"a link to a file outside that holds the page",
       [&](const std::string& path) {
         return writeFile(target, page) && symlink(target.c_str(), path.c_str()) == 0;
       },
       0},
      {"a dangling link",
       [&](const std::string& path) {
         return symlink(outside.file("gone.html").c_str(), path.c_str()) == 0;
       },
       0},
      {"a link to itself",
       [](const std::string& path) { return symlink(path.c_str(), path.c_str()) == 0; }, 0},
      {"a link to a FIFO",
       [&](const std::string& path) {
         return mkfifo(outside.file("fifo").c_str(), 0600) == 0 &&
                symlink(outside.file("fifo").c_str(), path.c_str()) == 0;
       },
       0},
      {"a hard link",
       [&](const std::string& path) { return link(target.c_str(), path.c_str()) == 0; }, 0},
      {"a FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; },
       kroPageFile::kNotRegularFile},
      {"a socket",
       [](const std::string& path) {
         int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         struct sockaddr_un address = {};
         address.sun_family = AF_UNIX;
         if (fd < 0 || path.size() >= sizeof(address.sun_path)) return false;
         memcpy(address.sun_path, path.c_str(), path.size() + 1);
         bool bound = bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof(address)) == 0;
         close(fd);
         return bound;
       },
       kroPageFile::kNotRegularFile},
      {"a directory", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; },
       EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.file("page.html");
    ASSERT_TRUE(writeFile(target, "outside\n"));
    unlink(outside.file("fifo").c_str());
    ASSERT_TRUE(c.make(path));
    const std::string targetBefore = readFile(target);
    struct stat before = {};
    lstat(path.c_str(), &before);
    kroPageFile file;
    errno = 0;
    const bool opened = file.open(path.c_str());
    if (c.error != 0) {
      EXPECT_FALSE(opened);
      EXPECT_EQ(c.error, errno);
      struct stat after;
      ASSERT_EQ(0, lstat(path.c_str(), &after));
      EXPECT_EQ(before.st_ino, after.st_ino);
      EXPECT_EQ(before.st_mode, after.st_mode);
    } else {
      ASSERT_TRUE(opened);
      file.writeInPlace(page.data(), page.size());
      ASSERT_TRUE(file.close());
      struct stat after;
      ASSERT_EQ(0, lstat(path.c_str(), &after));
      EXPECT_TRUE(S_ISREG(after.st_mode));
      EXPECT_EQ(1u, after.st_nlink);
      EXPECT_EQ(page, readFile(path));
    }
    EXPECT_EQ(targetBefore, readFile(target));
    EXPECT_FALSE(exists(outside.file("gone.html")));
    EXPECT_EQ(std::vector<std::string>(), othersIn(dir.path()));
  }
  errno = 0;
  kroPageFile file;
  EXPECT_FALSE(file.open("/dev/null"));
  EXPECT_EQ(kroPageFile::kNotRegularFile, errno);
  EXPECT_STREQ("not a regular file", kroPageFile::errorText(kroPageFile::kNotRegularFile));
  EXPECT_STREQ(strerror(EISDIR), kroPageFile::errorText(EISDIR));
}

// A page name that cannot be looked at, or whose folder takes no new file, fails at open(),
// and the page started before is dropped: close() then writes nothing.
TEST_F(kroPageFileTest, OpenFailsWhereNoPageCanBe) {
  ASSERT_TRUE(writeFile(dir_.file("plain"), "x"));
  ASSERT_EQ(0, symlink("loop", dir_.file("loop").c_str()));
  struct Case {
    const char* name;
    std::string path;
    int error;
  } cases[] = {
      {"missing folder", dir_.file("no/such/page.html"), ENOENT},
      {"below a file", dir_.file("plain/page.html"), ENOTDIR},
      {"below a link loop", dir_.file("loop/page.html"), ELOOP},
      {"name too long", dir_.file(std::string(NAME_MAX + 1, 'n')), ENAMETOOLONG},
  };
  const std::string page = "dropped\n";
  kroPageFile file;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(file.open(path_.c_str()));
    file.writeInPlace(page.data(), page.size());
    errno = 0;
    EXPECT_FALSE(file.open(c.path.c_str()));
    EXPECT_EQ(c.error, errno);
    EXPECT_TRUE(file.close());
    EXPECT_FALSE(exists(path_));
  }
}

// A new page gets 0666 less the umask; a replaced page keeps its permission bits.
TEST_F(kroPageFileTest, PermissionsOfNewAndReplacedPages) {
  const mode_t previous = umask(027);
  kroPageFile file;
  EXPECT_TRUE(writePage(file, path_, "new\n"));
  umask(previous);
  struct stat st;
  ASSERT_EQ(0, stat(path_.c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777);
  ASSERT_EQ(0, chmod(path_.c_str(), 0604));
  EXPECT_TRUE(writePage(file, path_, "changed\n"));
  ASSERT_EQ(0, stat(path_.c_str(), &st));
  EXPECT_EQ(0604u, st.st_mode & 07777);
  EXPECT_EQ("changed\n", readFile(path_));
}

// readPage() reads regular files only, and never opens anything else.
TEST_F(kroPageFileTest, ReadPageReadsRegularFilesOnly) {
  std::string bytes;
  const std::string huge = pageText(100 * 1024, 'r');
  ASSERT_TRUE(writeFile(path_, huge));
  EXPECT_TRUE(kroPageFile::readPage(path_.c_str(), &bytes));
  EXPECT_EQ("", difference(huge, bytes));
  ASSERT_EQ(0, mkfifo(dir_.file("fifo").c_str(), 0600));
  ASSERT_EQ(0, symlink(path_.c_str(), dir_.file("link").c_str()));
  for (const char* name : {"fifo", "link"}) {
    errno = 0;
    EXPECT_FALSE(kroPageFile::readPage(dir_.file(name).c_str(), &bytes)) << name;
    EXPECT_EQ(kroPageFile::kNotRegularFile, errno) << name;
  }
  EXPECT_FALSE(kroPageFile::readPage(dir_.file("none").c_str(), &bytes));
  EXPECT_EQ(ENOENT, errno);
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

// A file that may be written but not read is replaced, keeping its mode; a file that may not
// be written fails with EACCES when the page differs, and a folder that may not be written at
// open().
TEST_F(kroPageFileTest, FilesThatCannotBeReadOrWritten) {
  const std::string old = pageText(3000, 'h');
  ASSERT_TRUE(writeFile(dir_.file("write-only.html"), old));
  ASSERT_TRUE(writeFile(dir_.file("read-only.html"), old));
  ASSERT_EQ(0, mkdir(dir_.file("locked").c_str(), 0555));
  if (geteuid() == 0) {
    // The child runs as nobody: it owns the two files and may write the scratch folder, where
    // a page is replaced.
    ASSERT_EQ(0, chown(dir_.file("write-only.html").c_str(), kNobody, kNobody));
    ASSERT_EQ(0, chown(dir_.file("read-only.html").c_str(), kNobody, kNobody));
    ASSERT_EQ(0, chmod(dir_.path().c_str(), 0777));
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
        // A read-only page that holds exactly the page needs no write and is no error.
        const std::string readOnly = dir + "/read-only.html";
        if (!writePage(file, readOnly, readFile(readOnly))) return 3;
        errno = 0;
        if (!file.open(readOnly.c_str())) return 5;
        file.writeInPlace("new\n", 4);
        if (file.close() || errno != EACCES) return 6;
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
