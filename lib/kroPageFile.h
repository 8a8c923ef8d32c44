// kroPageFile puts one page, already whole in memory, under its file name: open() names the
// file, writeInPlace() gives the bytes (they are not copied) and close() writes them.
//
// A page is written whole or not at all. Its bytes go to a new temporary file in the page's
// folder (".<page name>.XXXXXX"), which close() renames over the page name once it is
// complete, so that a run that is killed, runs out of disk or hits a file size limit leaves
// the old page whole, and two runs writing the same folder at once leave every page as one of
// them wrote it. Before anything is written the old page is compared with the new bytes: a
// page that already holds exactly them is left as it is (its time stamp, links and inode
// stay), even when it may not be written.
//
// What stands under the page name is never followed or opened for writing:
//   - a symbolic link is replaced by the page (the file it points to is not touched);
//   - a regular file with other names (hard links) loses this name to the new page; the other
//     names keep the old content;
//   - a directory fails with EISDIR, a FIFO, socket or device with kNotRegularFile ("not a
//     regular file"), and is left alone;
//   - a regular file that may not be written (no write permission) fails with EACCES when its
//     content differs.
// A replaced regular page keeps its permission bits; a new page gets 0666 less the umask.
// Nothing is synced to the disk: the guarantee holds when the process dies, not when the
// machine does. A run that is killed may leave its temporary file behind.
//
// The first open() makes the process ignore SIGXFSZ, so that a file size limit shows as a
// write error (EFBIG) instead of ending the run.
//
// Use; a failure sets errno, which errorText() describes:
//   kroPageFile file;
//   if (!file.open("page.html")) report(kroPageFile::errorText(errno));
//   file.writeInPlace(page.data(), page.size());
//   if (!file.close()) report(kroPageFile::errorText(errno));
//
// Separate objects may be used from separate threads.

#ifndef KRO_KROPAGEFILE_H_
#define KRO_KROPAGEFILE_H_

#include <stddef.h>
#include <sys/stat.h>

#include <string>

class kroPageFile {
 public:
  kroPageFile() = default;

  kroPageFile(const kroPageFile&) = delete;
  kroPageFile& operator=(const kroPageFile&) = delete;

  // The error for a page name that holds a FIFO, socket or device. No system error has this
  // value; errorText() describes it.
  static constexpr int kNotRegularFile = 0x10000;
  // "not a regular file" for kNotRegularFile, else the system's description of error.
  static const char* errorText(int error);

  // Starts an empty page for path. Fails, with errno set, when path names a directory or
  // something that is not a regular file or a link, cannot be looked at (ENOTDIR,
  // ENAMETOOLONG, EACCES...), or when its folder does not take new files (ENOENT, EACCES,
  // EROFS...). Nothing is created before close(): a page started before and not closed is
  // dropped, and so is one whose object goes away unclosed.
  bool open(const char* path);
  // Makes the page the n bytes at data, without copying them: data must stay as it is until
  // close(). A later call replaces the bytes given before.
  void writeInPlace(const char* data, size_t n) {
    data_ = data;
    size_ = n;
  }
  // Puts the page under its name, unless the name already holds exactly its bytes, and ends
  // it. False, with errno set, when anything on the way failed (the checks of open() made
  // again, a write, the rename); the old page is then as it was and the temporary file is
  // gone. Either way the page is no longer open. True at once when no page is open.
  bool close();
  // Whether the last close() found the page already under its name and left it as it was.
  bool unchanged() const { return unchanged_; }

  // Reads the regular file at path whole into *bytes. False, with errno set, when path is
  // not a regular file (a link is not followed; a FIFO or device is never opened for
  // reading) or cannot be read.
  static bool readPage(const char* path, std::string* bytes);

 private:
  // Decides at close() and puts the page under its name; false with *err set.
  bool finish(int* err);
  // Whether the regular file st, still under the page name, holds exactly the page.
  bool holdsPage(const struct stat& st) const;
  // Writes the page to a new temporary file beside it and renames that over the name, giving
  // it the permission bits of old when there is one; false with *err set.
  bool replace(const struct stat* old, int* err);

  std::string path_;
  const char* data_ = nullptr;
  size_t size_ = 0;
  bool open_ = false;
  bool unchanged_ = false;
};

#endif  // KRO_KROPAGEFILE_H_
