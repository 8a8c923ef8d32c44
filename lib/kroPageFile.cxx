// author: the kroScriptor team
// description: The output buffer of one page file
// revision: 12/16/26 documentation tags
// category: Analysis and class pages

#include "kroPageFile.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

kroPageFile::kroPageFile() : fd_(-1), error_(0), buffer_(new char[kBufferSize]) {
  setp(buffer_.get(), buffer_.get() + kBufferSize);
}

kroPageFile::~kroPageFile() {
  if (isOpen()) close();
}

bool kroPageFile::open(const char* path) {
  if (isOpen()) close();
  setp(buffer_.get(), buffer_.get() + kBufferSize);
  error_ = 0;
  fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

bool kroPageFile::close() {
  if (!isOpen()) return true;
  bool ok = flushBuffer();
  int err = errno;
  if (::close(fd_) != 0 && ok) {
    ok = false;
    err = errno;
  }
  fd_ = -1;
  errno = err;
  return ok;
}

kroPageFile::int_type kroPageFile::overflow(int_type c) {
  if (!flushBuffer()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int kroPageFile::sync() { return flushBuffer() ? 0 : -1; }

bool kroPageFile::flushBuffer() {
  if (!isOpen()) {
    // Nowhere to write: the bytes are dropped, so that room() still finds room.
    setp(buffer_.get(), buffer_.get() + kBufferSize);
    return false;
  }
  const char* p = pbase();
  const char* end = pptr();
  while (p < end) {
    ssize_t n = ::write(fd_, p, static_cast<size_t>(end - p));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // What is left is lost: the page is reported as failed, and a later flush must not
      // write these bytes behind the ones that did reach the file.
      if (n == 0) errno = EIO;
      if (error_ == 0) error_ = errno;
      setp(buffer_.get(), buffer_.get() + kBufferSize);
      return false;
    }
    p += n;
  }
  setp(buffer_.get(), buffer_.get() + kBufferSize);
  return true;
}
