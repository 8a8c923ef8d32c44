// author: the kroScriptor team
// description: The output buffer of one page file, written whole or not at all
// revision: 12/17/26 pages handed over in place; buffer made on first use
// category: Analysis and class pages

// A page is gathered in a 256 KB buffer, made when bytes are first copied in; a page handed over
// whole (appendInPlace) stands in the caller's memory instead, as if it filled the buffer
// exactly, and is never copied. A page that fits the buffer reaches the disk only at close():
// if the name holds a regular file of exactly these bytes (read back in pieces through a
// descriptor opened with O_NOFOLLOW and O_NONBLOCK, after lstat found a regular file, and
// checked to be that same file), nothing is written; otherwise the bytes go to a new
// temporary file in the same folder, which is then renamed over the name. A larger page goes
// to the temporary file each time the buffer fills, and is compared with the old page piece
// by piece on the way, so an unchanged large page is left as it is too.
//
// The name is looked at with lstat twice: at open(), so that a page that cannot be written is
// reported before its writer goes on (the class pages written inside the index page come
// after the index page's message), and at close(), which decides. The temporary file is made
// with O_CREAT | O_EXCL | O_NOFOLLOW, mode 0666 so that the umask applies, and given the old
// page's permission bits, if there was a regular file. rename() replaces a link or a file with
// other names without touching what it points to or shares; it refuses a directory.

#include "kroPageFile.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

// The piece read back at a time when comparing; on the stack, so that comparing allocates
// nothing.
constexpr size_t kComparePiece = 32 * 1024;

// The folder of path as a prefix for a name in it: "dir/", or empty for the working directory.
std::string folderPrefix(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder of path as a path of its own.
std::string folderOf(const std::string& path) {
  const std::string prefix = folderPrefix(path);
  if (prefix.empty()) return ".";
  return prefix.size() == 1 ? prefix : prefix.substr(0, prefix.size() - 1);
}

// Six characters that differ from call to call and from process to process.
std::string randomSuffix() {
  static std::atomic<unsigned long long> counter(0);
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long long x = (static_cast<unsigned long long>(getpid()) << 32) ^
                         static_cast<unsigned long long>(now.tv_nsec) ^
                         (counter.fetch_add(1) * 0x9e3779b97f4a7c15ULL);
  // splitmix64's finaliser spreads every input bit over the result.
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  x ^= x >> 31;
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(6, 'x');
  for (char& c : suffix) {
    c = kChars[x % 62];
    x /= 62;
  }
  return suffix;
}

// The check open() and close() share: false, with *err set, when what stands under the name
// (st, if exists) may not be replaced by a page.
bool replaceable(bool exists, const struct stat& st, int* err) {
  if (!exists) return true;
  if (S_ISDIR(st.st_mode)) {
    *err = EISDIR;
    return false;
  }
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    *err = kroPageFile::kNotRegularFile;
    return false;
  }
  return true;
}

}  // namespace

kroPageFile::kroPageFile()
    : open_(false), fd_(-1), oldFd_(-1), compared_(false), same_(true), written_(0), error_(0) {
  resetBuffer();
}

kroPageFile::~kroPageFile() {
  if (isOpen()) close();
}

const char* kroPageFile::errorText(int error) {
  return error == kNotRegularFile ? "not a regular file" : strerror(error);
}

bool kroPageFile::open(const char* path) {
  if (isOpen()) close();
  static std::once_flag ignoreFileSizeSignal;
  std::call_once(ignoreFileSizeSignal, [] { signal(SIGXFSZ, SIG_IGN); });
  resetBuffer();
  error_ = 0;
  same_ = true;
  compared_ = false;
  written_ = 0;
  struct stat st;
  const bool exists = lstat(path, &st) == 0;
  if (!exists && errno != ENOENT) return false;
  int err = 0;
  if (!replaceable(exists, st, &err)) {
    errno = err;
    return false;
  }
  path_ = path;
  // The temporary file is made when the first bytes go out; whether the folder takes it is
  // asked now.
  if (access(folderOf(path_).c_str(), W_OK | X_OK) != 0) return false;
  open_ = true;
  return true;
}

bool kroPageFile::close() {
  if (!isOpen()) return true;
  unchanged_ = false;
  int err = error_;
  bool ok = err == 0 && finish(&err);
  discard();
  open_ = false;
  resetBuffer();
  errno = err;
  return ok;
}

bool kroPageFile::finish(int* err) {
  struct stat st;
  const bool exists = lstat(path_.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) {
    *err = errno;
    return false;
  }
  if (!replaceable(exists, st, err)) return false;
  const bool regular = exists && S_ISREG(st.st_mode);
  const size_t rest = static_cast<size_t>(pptr() - pbase());
  if (regular && same_) {
    compareWithOld(pbase(), rest);
    // The name must still hold the file compared, and no more than the page.
    struct stat compared;
    if (same_ && oldFd_ >= 0 && fstat(oldFd_, &compared) == 0 && compared.st_dev == st.st_dev &&
        compared.st_ino == st.st_ino && st.st_size == written_ + static_cast<off_t>(rest)) {
      unchanged_ = true;
      return true;
    }
  }
  if (regular && access(path_.c_str(), W_OK) != 0) {
    *err = errno;
    return false;
  }
  if ((fd_ < 0 && !createTemporary()) || !flushBuffer()) {
    *err = error_;
    return false;
  }
  // A replaced regular page keeps its permission bits; a new page has those of its creation.
  if (regular && fchmod(fd_, st.st_mode & 0777) != 0) {
    *err = errno;
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 || rename(temporary_.c_str(), path_.c_str()) != 0) {
    *err = errno;
    return false;
  }
  temporary_.clear();
  return true;
}

void kroPageFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (oldFd_ >= 0) ::close(oldFd_);
  oldFd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool kroPageFile::createTemporary() {
  const std::string prefix = folderPrefix(path_);
  std::string base = path_.substr(prefix.size());
  // ".", the name, ".", six characters: within NAME_MAX however long the page name is.
  if (base.size() > NAME_MAX - 8) base.resize(NAME_MAX - 8);
  struct stat st;
  const bool regular = lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix + "." + base + "." + randomSuffix();
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temporary_ = name;
      // Not readable by more people than the old page while it is written.
      if (regular) fchmod(fd_, st.st_mode & 0777);
      return true;
    }
    if (errno != EEXIST) break;
  }
  if (error_ == 0) error_ = errno;
  return false;
}

void kroPageFile::appendInPlace(const char* data, size_t n) {
  if (n > static_cast<size_t>(INT_MAX)) {  // beyond what the put area can count
    append(data, n);
    return;
  }
  if (pptr() != pbase()) flushBuffer();
  // The bytes stand as the put area, full, so that whatever comes next writes them out first
  // and nothing is ever written into them.
  char* const begin = const_cast<char*>(data);
  setp(begin, begin + n);
  pbump(static_cast<int>(n));
}

bool kroPageFile::makeRoom() {
  const bool ok = flushBuffer();
  if (buffer_ == nullptr) {
    buffer_.reset(new char[kBufferSize]);
    resetBuffer();
  }
  return ok;
}

kroPageFile::int_type kroPageFile::overflow(int_type c) {
  if (!makeRoom()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

bool kroPageFile::flushBuffer() {
  if (!isOpen() || error_ != 0) {
    // Nowhere to write, or a write failed before: the bytes are dropped, so that room() still
    // finds room and nothing lands behind a gap.
    resetBuffer();
    return false;
  }
  const char* p = pbase();
  const char* end = pptr();
  if (same_) compareWithOld(p, static_cast<size_t>(end - p));
  if (fd_ < 0 && !createTemporary()) {
    resetBuffer();
    return false;
  }
  while (p < end) {
    ssize_t n = ::write(fd_, p, static_cast<size_t>(end - p));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      if (error_ == 0) error_ = errno;
      resetBuffer();
      return false;
    }
    p += n;
    written_ += n;
  }
  resetBuffer();
  return true;
}

void kroPageFile::compareWithOld(const char* data, size_t n) {
  const int savedErrno = errno;
  if (!compared_) {
    compared_ = true;
    struct stat named;
    struct stat opened;
    if (lstat(path_.c_str(), &named) == 0 && S_ISREG(named.st_mode)) {
      oldFd_ = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (oldFd_ >= 0 && (fstat(oldFd_, &opened) != 0 || !S_ISREG(opened.st_mode) ||
                          opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)) {
        ::close(oldFd_);
        oldFd_ = -1;
      }
    }
  }
  char piece[kComparePiece];
  size_t done = 0;
  same_ = oldFd_ >= 0;
  while (same_ && done < n) {
    const off_t at = written_ + static_cast<off_t>(done);
    ssize_t got = pread(oldFd_, piece, std::min(sizeof(piece), n - done), at);
    if (got < 0 && errno == EINTR) continue;
    same_ = got > 0 && memcmp(piece, data + done, static_cast<size_t>(got)) == 0;
    if (same_) done += static_cast<size_t>(got);
  }
  if (!same_ && oldFd_ >= 0) {
    ::close(oldFd_);
    oldFd_ = -1;
  }
  errno = savedErrno;
}

bool kroPageFile::readPage(const char* path, std::string* bytes) {
  struct stat named;
  if (lstat(path, &named) != 0) return false;
  if (!S_ISREG(named.st_mode)) {
    errno = S_ISDIR(named.st_mode) ? EISDIR : kNotRegularFile;
    return false;
  }
  int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened;
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    errno = kNotRegularFile;
    return false;
  }
  bytes->clear();
  char piece[kComparePiece];
  for (;;) {
    ssize_t n = ::read(fd, piece, sizeof(piece));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      errno = err;
      return false;
    }
    if (n == 0) break;
    bytes->append(piece, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}
