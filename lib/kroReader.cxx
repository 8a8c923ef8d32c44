// author: the kroScriptor team
// description: Reads open files to their true end, retrying interrupted reads
// revision: 12/16/26 documentation tags
// category: Foundations

#include "kroReader.h"

#include <errno.h>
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

kroReader::ReadFunction kroReader::setReadFunction(ReadFunction function) {
  ReadFunction before = readFunction;
  readFunction = function;
  return before;
}
