// author: the kroScriptor team
// description: Reads open files to their true end, retrying interrupted reads
// revision: 12/16/26 documentation tags
// category: Foundations

#include "kroReader.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

kroReader::ReadFunction readFunction = nullptr;

}  // namespace

ssize_t kroReader::read(int fd, void* buffer, size_t size) {
  for (;;) {
    ssize_t n = readFunction != nullptr ? readFunction(fd, buffer, size) : ::read(fd, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

bool kroReader::readFile(const char* path, std::string* text) {
  text->clear();
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    // The size is a hint: the file may have grown or shrunk since, and reads may be short.
    size_t size = static_cast<size_t>(st.st_size) + 1;
    size_t used = 0;
    for (;;) {
      if (used == size) size *= 2;
      text->resize(size);
      const ssize_t n = read(fd, &(*text)[used], size - used);
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      used += static_cast<size_t>(n);
    }
    text->resize(ok ? used : 0);
  }
  close(fd);
  return ok;
}

kroReader::ReadFunction kroReader::setReadFunction(ReadFunction function) {
  ReadFunction before = readFunction;
  readFunction = function;
  return before;
}
