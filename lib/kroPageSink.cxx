// author: the kroScriptor team
// description: The one way a finished page reaches its file
// revision: 12/17/26 pages handed over in place; the error message made here only
// category: Analysis and class pages

#include "kroPageSink.h"

#include <errno.h>
#include <sys/stat.h>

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

// The message of the header, for a page that could not be written for the reason err (an
// errno or kroPageFile::kNotRegularFile).
void reportError(const char* writerName, const vqString& path, int err) {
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

}  // namespace

bool kroPageSink::write(const vqString& path, const std::string& page, const char* writerName,
                        bool makeFolders) {
  if (makeFolders) makeFoldersOf(path);
  kroPageFile file;
  errno = 0;
  bool ok = file.open(path.c_str());
  if (ok) {
    file.writeInPlace(page.data(), page.size());
    errno = 0;
    ok = file.close();
  }
  if (!ok) {
    reportError(writerName, path, errno != 0 ? errno : EIO);
    ++failures_;
    return false;
  }
  ++(file.unchanged() ? unchanged_ : written_);
  return true;
}
