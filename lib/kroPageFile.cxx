// author: the kroScriptor team
// description: The output buffer of one page file
// revision: 12/16/26 unchanged pages kept
// category: Analysis and class pages

// A regular file is opened for reading and writing without emptying it, and the page is held
// in the buffer ("deferred"). At close() a file of the page's size is read back in pieces and
// compared; when it matches, the file is closed untouched. When it does not, or when the
// buffer fills up or is flushed before close(), the file is emptied and the page written
// straight through from offset 0 (nothing was written before, and reads use pread). A page
// larger than the buffer is therefore always written whole.
//
// Everything else is opened emptied by the open itself: devices and FIFOs (which must not be
// read back, and a FIFO must wait for its reader at open), files that cannot be opened for
// reading, and every open that failed the first way, so that the error is the one this plain
// open gives. So are files that another page still has open, such as the index page while a
// class page of the same name is written inside it: each open empties the file there, and the
// outer page lands at offset 0 on top of the inner one, keeping the tail of a longer inner
// page; an outer page that compared at close() would replace the inner one whole instead. The
// open pages are kept in a list by file identity to notice this; a new page on a listed file
// is opened emptied, and the pages already open on it stop deferring: they write at offset 0,
// where nothing of theirs was written yet, over whatever the file holds by then.

#include "kroPageFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace {

// The open pages on regular files, linked through prevOpen_ and nextOpen_.
std::mutex openPagesMutex;
kroPageFile* firstOpenPage = nullptr;

// The piece read back at a time when comparing; on the stack, so that comparing allocates
// nothing.
constexpr size_t kComparePiece = 32 * 1024;

}  // namespace

kroPageFile::kroPageFile()
    : fd_(-1),
      error_(0),
      deferred_(false),
      buffer_(new char[kBufferSize]),
      device_(0),
      inode_(0),
      listed_(false),
      prevOpen_(nullptr),
      nextOpen_(nullptr) {
  setp(buffer_.get(), buffer_.get() + kBufferSize);
}

kroPageFile::~kroPageFile() {
  if (isOpen()) close();
}

bool kroPageFile::open(const char* path) {
  if (isOpen()) close();
  setp(buffer_.get(), buffer_.get() + kBufferSize);
  error_ = 0;
  deferred_ = false;
  struct stat st;
  if (stat(path, &st) != 0 || S_ISREG(st.st_mode)) {
    fd_ = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && enlist(st.st_dev, st.st_ino)) {
        deferred_ = true;
        return true;
      }
      delist();
      ::close(fd_);
    }
  }
  fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return false;
  if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) enlist(st.st_dev, st.st_ino);
  return true;
}

bool kroPageFile::close() {
  if (!isOpen()) return true;
  bool ok = true;
  bool empty = false;
  if (!deferred_ || !fileHoldsBuffer(&empty)) {
    // A file known to be empty (one just created) needs no emptying before the write.
    if (empty) deferred_ = false;
    ok = flushBuffer();
  }
  int err = errno;
  delist();
  if (::close(fd_) != 0 && ok) {
    ok = false;
    err = errno;
  }
  fd_ = -1;
  deferred_ = false;
  setp(buffer_.get(), buffer_.get() + kBufferSize);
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
  if (deferred_.exchange(false)) {
    // The first write: empty the file, as opening it used to.
    while (ftruncate(fd_, 0) != 0) {
      if (errno == EINTR) continue;
      if (error_ == 0) error_ = errno;
      setp(buffer_.get(), buffer_.get() + kBufferSize);
      return false;
    }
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

bool kroPageFile::fileHoldsBuffer(bool* empty) const {
  const int savedErrno = errno;
  const char* page = pbase();
  const size_t size = static_cast<size_t>(pptr() - pbase());
  struct stat st;
  bool same = fstat(fd_, &st) == 0;
  *empty = same && st.st_size == 0;
  same = same && st.st_size == static_cast<off_t>(size);
  char piece[kComparePiece];
  size_t done = 0;
  while (same && done < size) {
    ssize_t n = pread(fd_, piece, std::min(sizeof(piece), size - done), static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    same = n > 0 && memcmp(piece, page + done, static_cast<size_t>(n)) == 0;
    if (same) done += static_cast<size_t>(n);
  }
  errno = savedErrno;
  return same;
}

bool kroPageFile::enlist(dev_t device, ino_t inode) {
  std::lock_guard<std::mutex> lock(openPagesMutex);
  bool alone = true;
  for (kroPageFile* other = firstOpenPage; other != nullptr; other = other->nextOpen_) {
    if (other->device_ == device && other->inode_ == inode) {
      other->deferred_ = false;
      alone = false;
    }
  }
  device_ = device;
  inode_ = inode;
  listed_ = true;
  prevOpen_ = nullptr;
  nextOpen_ = firstOpenPage;
  if (firstOpenPage != nullptr) firstOpenPage->prevOpen_ = this;
  firstOpenPage = this;
  return alone;
}

void kroPageFile::delist() {
  if (!listed_) return;
  std::lock_guard<std::mutex> lock(openPagesMutex);
  if (prevOpen_ != nullptr) {
    prevOpen_->nextOpen_ = nextOpen_;
  } else {
    firstOpenPage = nextOpen_;
  }
  if (nextOpen_ != nullptr) nextOpen_->prevOpen_ = prevOpen_;
  prevOpen_ = nullptr;
  nextOpen_ = nullptr;
  listed_ = false;
}
