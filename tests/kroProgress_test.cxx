// The progress line is seen only through a terminal, so these tests run a project in a child
// process whose standard error is the slave side of a pseudo-terminal (in raw mode, so the
// bytes arrive as written) or, for comparison, a pipe.

#include "kroProgress.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "kroScriptor.h"
#include "test_support.h"

namespace {

enum class Sink { kTerminal, kPipe };

// Runs a kroscribe project in dir (src/ with two sources, a missing directory, a page that
// cannot be written) with the given debug level, and returns what reached standard error.
std::string runProject(const std::string& dir, Sink sink, const char* debug) {
  int reader = -1;
  int writer = -1;
  if (sink == Sink::kTerminal) {
    reader = posix_openpt(O_RDWR | O_NOCTTY);
    if (reader < 0 || grantpt(reader) != 0 || unlockpt(reader) != 0) return "no terminal";
    writer = open(ptsname(reader), O_RDWR | O_NOCTTY);
    struct termios raw;
    if (writer < 0 || tcgetattr(writer, &raw) != 0) return "no terminal";
    cfmakeraw(&raw);
    tcsetattr(writer, TCSANOW, &raw);
  } else {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    reader = fds[0];
    writer = fds[1];
  }
  pid_t child = fork();
  if (child == 0) {
    close(reader);
    dup2(writer, 2);
    close(writer);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    if (debug) {
      setenv("KROSCRIPTOR_DEBUG", debug, 1);
    } else {
      unsetenv("KROSCRIPTOR_DEBUG");
    }
    if (chdir(dir.c_str()) != 0) _exit(2);
    {
      kroScriptor scriptor;
      scriptor.showProgress("kroscribe");
      scriptor.analyze(std::vector<std::string>{"src", "missing"});
      scriptor.report();
    }
    fflush(stdout);
    _exit(0);
  }
  close(writer);
  std::string text;
  char buffer[4096];
  // The terminal's master side reports an error instead of the end once the child is gone.
  for (ssize_t n; (n = read(reader, buffer, sizeof(buffer))) > 0;) text.append(buffer, n);
  close(reader);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return text;
}

class kroProgressTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, mkdir(dir_.file("src").c_str(), 0755));
    dir_.write("src/a.cxx", "// category: Core\nvoid A::f()\n{\n}\n");
    dir_.write("src/b.cxx", "void B::f()\n{\n}\n");
    // b's page cannot be made: a message in the middle of the pages.
    ASSERT_EQ(0, mkdir(dir_.file("b.html").c_str(), 0755));
    dir_.write("kroIndex.template", "<meta name=\"kroScriptor\" content=\"Core\">");
    dir_.write("kroClass.template", "class");
    dir_.write("kroRevisions.template", "revisions");
  }

  ScratchDir dir_;
};

const char kMessages[] =
    "ERROR: kroScriptor could not open directory 'missing'\n"
    "missing: No such file or directory\n"
    "ERROR: kroDocument could not create page 'b.html'\n"
    "b.html: Is a directory\n";

TEST_F(kroProgressTest, LineShowsOnATerminalAndMessagesStartOnACleanLine) {
  const std::string seen = runProject(dir_.path(), Sink::kTerminal, nullptr);
  SCOPED_TRACE(seen);
  EXPECT_EQ(0u, seen.find("\rkroscribe: 0 of 2 sources\033[K"));
  // Each message clears the line first, and the line comes back after it.
  size_t missing = seen.find("\r\033[KERROR: kroScriptor could not open directory 'missing'\n");
  ASSERT_NE(std::string::npos, missing);
  EXPECT_NE(std::string::npos, seen.find("\rkroscribe: 2 of 2 sources\033[K", missing));
  size_t pages = seen.find("\rkroscribe: 0 of 2 pages\033[K");
  ASSERT_NE(std::string::npos, pages);
  size_t page = seen.find("\r\033[KERROR: kroDocument could not create page 'b.html'\n", pages);
  ASSERT_NE(std::string::npos, page);
  EXPECT_NE(std::string::npos, seen.find("\rkroscribe: 2 of 2 pages\033[K", page));
  // Cleared at the end, then the summary on a line of its own (the time varies).
  const size_t summary = seen.rfind("\r\033[Kkroscribe: 2 sources, 3 pages written, 0 unchanged, "
                                    "0 removed, 0 warnings in ");
  ASSERT_NE(std::string::npos, summary);
  EXPECT_TRUE(std::regex_match(seen.substr(summary + 3), std::regex("[^\n]* in [0-9]+\\.[0-9]{2} s\n")));
  // Apart from the line and the summary, the stream is the one without a terminal.
  EXPECT_EQ(kMessages, std::regex_replace(seen.substr(0, summary), std::regex("\r[^\r\n]*\033\\[K"), ""));
}

TEST_F(kroProgressTest, NothingOfTheLineReachesAPipe) {
  EXPECT_EQ(kMessages, runProject(dir_.path(), Sink::kPipe, nullptr));
}

// With trace lines on, a line would be in their way: none shows.
TEST_F(kroProgressTest, NoLineWhenTracing) {
  EXPECT_EQ(kMessages, runProject(dir_.path(), Sink::kTerminal, "1"));
}

}  // namespace
