// The progress line is seen only through a terminal, so these tests run a project in a child
// process whose standard error is the slave side of a pseudo-terminal (in raw mode, so the
// bytes arrive as written) or, for comparison, a pipe.

#include "kroProgress.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <regex>
#include <string>

#include "kroScriptor.h"
#include "test_support.h"

namespace {

enum class Sink { kTerminal, kPipe };

// Runs child in a child process in dir, its standard error on sink and its standard output
// on /dev/null, with KROSCRIPTOR_DEBUG set to debug (unset when null) and TERM to term (left
// alone when null), and returns what reached standard error.
std::string runChild(const std::string& dir, Sink sink, const char* debug, const char* term,
                     const std::function<void()>& child);

// Runs a kroscribe project in dir (src/ with two sources, a missing directory, a page that
// cannot be written) through the driver, and returns what reached standard error.
std::string runProject(const std::string& dir, Sink sink, const char* debug,
                       const char* term = nullptr) {
  return runChild(dir, sink, debug, term, []() {
    kroScriptor scriptor;
    scriptor.showProgress("kroscribe");
    scriptor.analyze(std::vector<std::string>{"src", "missing"});
    scriptor.report();
  });
}

// The same project through the kroscribe program, with option (or none when null).
std::string runProgram(const std::string& dir, const char* option) {
  return runChild(dir, Sink::kTerminal, nullptr, nullptr, [option]() {
    const std::string program = std::string(KRO_PROGRAM_DIR) + "/kroscribe";
    if (option) {
      execl(program.c_str(), "kroscribe", option, "src", "missing", static_cast<char*>(nullptr));
    } else {
      execl(program.c_str(), "kroscribe", "src", "missing", static_cast<char*>(nullptr));
    }
    _exit(127);
  });
}

std::string runChild(const std::string& dir, Sink sink, const char* debug, const char* term,
                     const std::function<void()>& child) {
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
  pid_t pid = fork();
  if (pid == 0) {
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
    if (term) setenv("TERM", term, 1);
    if (chdir(dir.c_str()) != 0) _exit(2);
    child();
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
  waitpid(pid, &status, 0);
  // The program ends with status 1 for the missing directory.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return "child failed";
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
  const size_t summary = seen.rfind(
      "\r\033[Kkroscribe: 2 sources, 3 pages written, 0 unchanged, "
      "0 removed, 0 warnings in ");
  ASSERT_NE(std::string::npos, summary);
  EXPECT_TRUE(
      std::regex_match(seen.substr(summary + 3), std::regex("[^\n]* in [0-9]+\\.[0-9]{2} s\n")));
  // Apart from the line and the summary, the stream is the one without a terminal.
  EXPECT_EQ(kMessages,
            std::regex_replace(seen.substr(0, summary), std::regex("\r[^\r\n]*\033\\[K"), ""));
}

TEST_F(kroProgressTest, NothingOfTheLineReachesAPipe) {
  EXPECT_EQ(kMessages, runProject(dir_.path(), Sink::kPipe, nullptr));
}

// A terminal that takes no control sequences gets the line redrawn after a carriage return,
// spaces over what a longer line left, and cleared by spaces.
TEST_F(kroProgressTest, DumbTerminalGetsNoControlSequences) {
  const std::string seen = runProject(dir_.path(), Sink::kTerminal, nullptr, "dumb");
  SCOPED_TRACE(seen);
  EXPECT_EQ(std::string::npos, seen.find('\033'));
  EXPECT_EQ(0u, seen.find("\rkroscribe: 0 of 2 sources\r"));
  // Each message clears the line first: "kroscribe: N of 2 sources" before the first.
  const std::string blank = "\r" + std::string(strlen("kroscribe: 0 of 2 sources"), ' ') + "\r";
  EXPECT_NE(std::string::npos, seen.find(blank + "ERROR: kroScriptor could not open directory"));
  // The shorter line of the next phase covers the end of the longer one.
  EXPECT_NE(std::string::npos, seen.find("\rkroscribe: 0 of 2 pages  "));
  // Cleared at the end, before the summary.
  const std::string last = "\r" + std::string(strlen("kroscribe: 2 of 2 pages"), ' ') + "\r";
  const size_t summary = seen.rfind(last + "kroscribe: 2 sources, ");
  ASSERT_NE(std::string::npos, summary);
  EXPECT_EQ(kMessages, std::regex_replace(seen.substr(0, summary),
                                          std::regex("\r(kroscribe: [^\r\n]*| *)"), ""));
}

// The program shows the line unless told not to.
TEST_F(kroProgressTest, QuietProgramShowsNoLine) {
  EXPECT_EQ(0u, runProgram(dir_.path(), nullptr).find("\rkroscribe: 0 of 2 sources\033[K"));
  EXPECT_EQ(kMessages, runProgram(dir_.path(), "--quiet"));
  EXPECT_EQ(kMessages, runProgram(dir_.path(), "-q"));
}

// With trace lines on, a line would be in their way: none shows.
TEST_F(kroProgressTest, NoLineWhenTracing) {
  EXPECT_EQ(kMessages, runProject(dir_.path(), Sink::kTerminal, "1"));
}

}  // namespace
