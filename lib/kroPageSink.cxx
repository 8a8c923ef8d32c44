// author: the kroScriptor team
// description: The one way a finished page reaches its file
// revision: 12/17/26 pages rendered in memory
// category: Analysis and class pages

#include "kroPageSink.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "kroPageFile.h"
#include "kroTrace.h"

namespace {

// Makes the folders of path up to its last "/" that are missing, as mkdir -p would; a
// failure shows when the page itself is opened.
void makeFoldersOf(const vqString& path) {
  std::string folder(path.data(), static_cast<size_t>(path.length()));
  const size_t last = folder.rfind('/');
  if (last == std::string::npos || last == 0) return;
  for (size_t end = 1; end <= last; ++end) {
    if (end < last && folder[end] != '/') continue;
    mkdir(folder.substr(0, end).c_str(), 0777);
  }
}

}  // namespace

bool kroPageSink::holds(const char* path, const std::string& bytes) {
  // Nothing but a regular file of the page's size is opened, and without waiting: a FIFO or a
  // device named like a page must never block the run or be read.
  struct stat st;
  if (lstat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_size != static_cast<off_t>(bytes.size())) return false;
  const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              st.st_size == static_cast<off_t>(bytes.size());
  char piece[32 * 1024];
  size_t done = 0;
  while (same && done < bytes.size()) {
    const ssize_t n = read(fd, piece, std::min(sizeof(piece), bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    same = n > 0 && memcmp(piece, bytes.data() + done, static_cast<size_t>(n)) == 0;
    if (same) done += static_cast<size_t>(n);
  }
  close(fd);
  return same;
}

bool kroPageSink::write(const vqString& path, const std::string& page, const char* writerName,
                        bool makeFolders) {
  const int savedErrno = errno;
  if (holds(path.c_str(), page)) {
    errno = savedErrno;
    ++unchanged_;
    return true;
  }
  if (makeFolders) makeFoldersOf(path);
  kroPageFile file;
  errno = 0;
  bool ok = file.open(path.c_str());
  int err = errno != 0 ? errno : EIO;
  if (ok) {
    file.append(page.data(), page.size());
    errno = 0;
    ok = file.close();
    err = file.error() != 0 ? file.error() : errno != 0 ? errno : EIO;
  }
  if (!ok) {
    reportError(writerName, path, err);
    ++failures_;
    return false;
  }
  ++written_;
  return true;
}

void kroPageSink::reportError(const char* writerName, const vqString& path, int err) {
  std::string message("ERROR: ");
  message.append(writerName).append(" could not create page '").append(path.c_str());
  message.append("'\n");
  if (err == kroPageFile::kNotRegularFile) {
    message.append(path.c_str()).append(": ").append(kroPageFile::errorText(err)).append("\n");
    kroTrace::error(message);
    return;
  }
  kroTrace::error(message);
  kroTrace::systemError(path.c_str(), err);
}
