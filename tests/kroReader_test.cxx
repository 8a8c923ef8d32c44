#include "kroReader.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

namespace {

// Reads at most one byte per call, as a slow file system may.
ssize_t oneByteAtATime(int fd, void* buffer, size_t size) {
  return ::read(fd, buffer, size < 1 ? size : 1);
}

ssize_t failingRead(int, void*, size_t) {
  errno = EIO;
  return -1;
}

// Puts the system call back whatever a test does.
class ReadFunctionGuard {
 public:
  explicit ReadFunctionGuard(kroReader::ReadFunction function)
      : before_(kroReader::setReadFunction(function)) {}
  ~ReadFunctionGuard() { kroReader::setReadFunction(before_); }

 private:
  kroReader::ReadFunction before_;
};

TEST(kroReader, ReadFileReadsRegularFilesWholeAndRefusesTheRest) {
  ScratchDir dir;
  const std::string text = "int A::f() {}\n" + std::string(1, '\0') + std::string(70000, 'x');
  const std::string file = dir.write("a.cxx", text);
  const std::string empty = dir.write("empty.cxx", "");
  const std::string fifo = dir.path() + "/fifo.cxx";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  struct Case {
    const char* name;
    std::string path;
    kroReader::ReadFunction read;
    bool ok;
    std::string text;
  } cases[] = {
      {"regular file", file, nullptr, true, text},
      // The size from stat is only a hint: short reads go on to the end.
      {"short reads", file, &oneByteAtATime, true, text},
      {"empty file", empty, nullptr, true, ""},
      {"missing", dir.path() + "/missing.cxx", nullptr, false, ""},
      {"directory", dir.path(), nullptr, false, ""},
      // A FIFO without a writer would block a reader forever.
      {"fifo", fifo, nullptr, false, ""},
      {"read error", file, &failingRead, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadFunctionGuard guard(c.read);
    std::string read = "stale";
    EXPECT_EQ(c.ok, kroReader::readFile(c.path.c_str(), &read));
    EXPECT_EQ(c.text, read);
  }
}

}  // namespace
