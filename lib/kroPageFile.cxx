// author: the kroScriptor team
// description: One page file, written whole or not at all
// revision: 12/17/26 a page is handed over whole, in place; no buffer
// category: Analysis and class pages

// The page stands in the caller's memory and is never copied. At close() the name is looked at
// with lstat: if it holds a regular file of exactly the page's size and bytes (read back in
// pieces through a descriptor opened with O_NOFOLLOW and O_NONBLOCK, and checked to be that
// same file), nothing is written; otherwise the bytes go to a new temporary file in the same
// folder, which is then renamed over the name.
//
// The name is also looked at by open(), so that a name that can take no page fails there,
// before the page is handed over; close() looks again and decides. The temporary file is made with
// O_CREAT | O_EXCL | O_NOFOLLOW, mode 0666 so that the umask applies, and given the old page's
// permission bits, if there was a regular file, before anything is written to it. rename() replaces
// a link or a file with other names without touching what it points to or shares; it refuses a
// directory.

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
#include <string>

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

const char* kroPageFile::errorText(int error) {
  return error == kNotRegularFile ? "not a regular file" : strerror(error);
}

bool kroPageFile::open(const char* path) {
  static std::once_flag ignoreFileSizeSignal;
  std::call_once(ignoreFileSizeSignal, [] { signal(SIGXFSZ, SIG_IGN); });
  open_ = false;
  writeInPlace(nullptr, 0);
  struct stat st;
  const bool exists = lstat(path, &st) == 0;
  if (!exists && errno != ENOENT) return false;
  int err = 0;
  if (!replaceable(exists, st, &err)) {
    errno = err;
    return false;
  }
  path_ = path;
  // The temporary file is made at close(); whether the folder takes it is asked now.
  if (access(folderOf(path_).c_str(), W_OK | X_OK) != 0) return false;
  open_ = true;
  return true;
}

bool kroPageFile::close() {
  if (!open_) return true;
  unchanged_ = false;
  int err = 0;
  const bool ok = finish(&err);
  open_ = false;
  writeInPlace(nullptr, 0);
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
  if (regular && holdsPage(st)) {
    unchanged_ = true;
    return true;
  }
  if (regular && access(path_.c_str(), W_OK) != 0) {
    *err = errno;
    return false;
  }
  return replace(regular ? &st : nullptr, err);
}

bool kroPageFile::holdsPage(const struct stat& st) const {
  if (st.st_size != static_cast<off_t>(size_)) return false;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // The name must still hold the file looked at.
  struct stat opened;
  bool same = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == st.st_dev &&
              opened.st_ino == st.st_ino;
  char piece[kComparePiece];
  for (size_t done = 0; same && done < size_;) {
    const ssize_t got =
        pread(fd, piece, std::min(sizeof(piece), size_ - done), static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    same = got > 0 && memcmp(piece, data_ + done, static_cast<size_t>(got)) == 0;
    done += same ? static_cast<size_t>(got) : 0;
  }
  ::close(fd);
  return same;
}

bool kroPageFile::replace(const struct stat* old, int* err) {
  const std::string prefix = folderPrefix(path_);
  std::string base = path_.substr(prefix.size());
  // ".", the name, ".", six characters: within NAME_MAX however long the page name is.
  if (base.size() > NAME_MAX - 8) base.resize(NAME_MAX - 8);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = prefix + "." + base + "." + randomSuffix();
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *err = errno;
    return false;
  }
  // A replaced regular page keeps its permission bits, and the temporary file is not readable
  // by more people than the old page while it is written; a new page has those of its
  // creation.
  bool ok = old == nullptr || fchmod(fd, old->st_mode & 0777) == 0;
  for (const char* p = data_; ok && p < data_ + size_;) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(data_ + size_ - p));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    ok = n > 0;
    p += ok ? n : 0;
  }
  if (!ok) *err = errno;
  if (::close(fd) != 0 && ok) {
    *err = errno;
    ok = false;
  }
  if (ok && rename(temporary.c_str(), path_.c_str()) != 0) {
    *err = errno;
    ok = false;
  }
  if (!ok) unlink(temporary.c_str());
  return ok;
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
