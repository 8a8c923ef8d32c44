// kroPageFile is the one way a page reaches its file: every writer (the template copy, the
// class, message and project page generators, a page written again from bytes made before)
// puts its bytes here, either through an output stream that uses it as its buffer or, for the
// many small pieces of a generator, straight into the buffer with append() or room() and
// commit(). A page already whole in memory (the page sink's) is handed over with
// appendInPlace() and goes to the file from where it lies, without the buffer.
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
// Use; a failure puts the stream in the bad state, is remembered in error() and is described
// by errorText():
//   kroPageFile file;
//   if (!file.open("page.html")) report(kroPageFile::errorText(errno));
//   std::ostream out(&file);
//   out << "<html>";
//   file.append("</html>\n", 8);
//   if (!file.close()) report(kroPageFile::errorText(errno));
//
// The page buffer behind a stream, if it is one, is found with kroPageFile::of(stream).
// Separate objects may be used from separate threads.

#ifndef KRO_KROPAGEFILE_H_
#define KRO_KROPAGEFILE_H_

#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

class kroPageFile : public std::streambuf {
 public:
  kroPageFile();
  // Closes the page if it is still open; a failure then goes unreported.
  ~kroPageFile() override;

  kroPageFile(const kroPageFile&) = delete;
  kroPageFile& operator=(const kroPageFile&) = delete;

  // The error for a page name that holds a FIFO, socket or device. No system error has this
  // value; errorText() describes it.
  static constexpr int kNotRegularFile = 0x10000;
  // "not a regular file" for kNotRegularFile, else the system's description of error.
  static const char* errorText(int error);

  // Starts a page for path. Fails, with errno set, when path names a directory or something
  // that is not a regular file or a link, cannot be looked at (ENOTDIR, ENAMETOOLONG,
  // EACCES...), or when its folder does not take new files (ENOENT, EACCES, EROFS...).
  // Nothing is created yet. Closes the page started before, if any.
  bool open(const char* path);
  bool isOpen() const { return open_; }
  // Puts the page under its name, unless the name already holds exactly its bytes, and ends
  // it. False, with errno set, when anything on the way failed (a write, the checks of
  // open() made again, the rename); the old page is then as it was and the temporary file is
  // gone. Either way the page is no longer open.
  bool close();
  // Whether the last close() found the page already under its name and left it as it was.
  bool unchanged() const { return unchanged_; }

  // The largest room() that can be asked for.
  static constexpr size_t kMaxRoom = 64 * 1024;

  // Appends the n bytes at s.
  void append(const char* s, size_t n) {
    if (n == 0) return;  // before the buffer is made there is no room to copy into, not even none
    if (n <= static_cast<size_t>(epptr() - pptr())) {
      memcpy(pptr(), s, n);
      pbump(static_cast<int>(n));
    } else {
      xsputn(s, static_cast<std::streamsize>(n));
    }
  }
  // Appends the n bytes at data without copying them: a page that is already whole in memory
  // goes to its file from there, and the buffer is never made. data must stay as it is until
  // close() or the next call that writes to the page.
  void appendInPlace(const char* data, size_t n);
  // At least n (at most kMaxRoom) bytes of room at the end of the buffer, writing out what it
  // holds first when needed. Write into it, then commit() the bytes written.
  char* room(size_t n) {
    if (n > static_cast<size_t>(epptr() - pptr())) makeRoom();
    return pptr();
  }
  void commit(size_t n) { pbump(static_cast<int>(n)); }

  // The errno of the first write that failed since open(), or 0.
  int error() const { return error_; }

  // The page buffer of stream, or null when stream writes elsewhere.
  static kroPageFile* of(std::ostream& stream) {
    return dynamic_cast<kroPageFile*>(stream.rdbuf());
  }

  // Reads the regular file at path whole into *bytes. False, with errno set, when path is
  // not a regular file (a link is not followed; a FIFO or device is never opened for
  // reading) or cannot be read.
  static bool readPage(const char* path, std::string* bytes);

 protected:
  int_type overflow(int_type c) override;
  // Nothing: the page becomes visible only at close(), whole.
  int sync() override { return 0; }

 private:
  static constexpr int kBufferSize = 256 * 1024;

  // Moves the buffered bytes to the temporary file, creating it first, and compares them
  // with the old page on the way. False, with error_ set, on a failure (the bytes are then
  // dropped, and so are all that follow).
  bool flushBuffer();
  // flushBuffer(), then the buffer's whole room, the buffer being made on first use.
  bool makeRoom();
  // Creates the temporary file beside the page; false with error_ set when it cannot.
  bool createTemporary();
  // Compares the n bytes at data with the old page from offset written_ on, opening the old
  // page the first time (only a regular file, found by lstat). Clears same_ when they differ.
  void compareWithOld(const char* data, size_t n);
  // Decides at close() and puts the page under its name; false with *err set.
  bool finish(int* err);
  // Closes the files and removes the temporary file, if any.
  void discard();
  // An empty put area over the buffer, or none while it is not made.
  void resetBuffer() { setp(buffer_.get(), buffer_.get() + (buffer_ ? kBufferSize : 0)); }

  std::unique_ptr<char[]> buffer_;  // made when bytes are first copied in
  std::string path_;
  std::string temporary_;  // empty until the temporary file is made
  bool open_;
  int fd_;         // the temporary file, or -1
  int oldFd_;      // the old page opened for comparing, or -1
  bool compared_;  // the old page was looked for (oldFd_ then tells whether it is open)
  bool same_;      // all bytes so far equal the old page's
  off_t written_;  // bytes moved to the temporary file
  int error_;
  bool unchanged_ = false;
};

#endif  // KRO_KROPAGEFILE_H_
