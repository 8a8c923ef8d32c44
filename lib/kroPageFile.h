// kroPageFile is the output buffer of one page file. Pages are made of many small pieces and a
// few large ones; the standard file stream hands every piece of a kilobyte or more to the
// system on its own, so a page took several system calls. kroPageFile gathers the page in
// one large buffer instead and writes it when the buffer is full and when the page is
// closed: most pages reach the file in a single write.
//
// A page is often written again over the same page of an earlier run. When the whole page
// fits the buffer (256 KB) and the file at close() already holds exactly its bytes, the file is
// left as it is: nothing is written, and its time stamp stays, so that tools which go by time
// stamps see only the pages that really changed. Otherwise the file ends up holding exactly
// the new page, as if open() had emptied it. Either way the content, the errors and the
// moment each is reported are the same as for a file emptied at open(): open failures at
// open(), write failures at a flush or at close().
//
// It is the one buffer between a page writer and its file: the template copy, the class,
// message and project page generators all put their bytes here, either through an output
// stream that uses it as its buffer or, for the many small pieces of a generator, straight
// into the buffer with append() or room() and commit(). A write that fails puts the stream in
// the bad state and is remembered in error(), with errno telling why:
//   kroPageFile file;
//   if (!file.open("page.html")) perror("page.html");
//   std::ostream out(&file);
//   out << "<html>";
//   file.append("</html>\n", 8);
//   if (!file.close()) perror("page.html");
//
// The page buffer behind a stream, if it is one, is found with kroPageFile::of(stream).
// Separate objects may be used from separate threads.

#ifndef KRO_KROPAGEFILE_H_
#define KRO_KROPAGEFILE_H_

#include <string.h>
#include <sys/types.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <streambuf>

class kroPageFile : public std::streambuf {
 public:
  kroPageFile();
  // Closes the file if it is still open; a failure then goes unreported.
  ~kroPageFile() override;

  kroPageFile(const kroPageFile&) = delete;
  kroPageFile& operator=(const kroPageFile&) = delete;

  // Opens path for the page, creating it when it does not exist (mode 0666 less the umask, as
  // the standard file stream does). An existing regular file keeps its content until the page
  // turns out to differ; anything else (a device, a FIFO, a file that may be written but not
  // read, a file that another kroPageFile has open) is emptied at once, as before. False, with
  // errno set, when it cannot be opened. Closes the page opened before, if any.
  bool open(const char* path);
  bool isOpen() const { return fd_ >= 0; }
  // Writes what is buffered, unless the file already holds exactly the page, and closes the
  // file. False, with errno set, when a write or the close failed (the file is closed either
  // way).
  bool close();

  // The largest room() that can be asked for.
  static constexpr size_t kMaxRoom = 64 * 1024;

  // Appends the n bytes at s.
  void append(const char* s, size_t n) {
    if (n <= static_cast<size_t>(epptr() - pptr())) {
      memcpy(pptr(), s, n);
      pbump(static_cast<int>(n));
    } else {
      xsputn(s, static_cast<std::streamsize>(n));
    }
  }
  // At least n (at most kMaxRoom) bytes of room at the end of the buffer, writing out what it
  // holds first when needed. Write into it, then commit() the bytes written.
  char* room(size_t n) {
    if (n > static_cast<size_t>(epptr() - pptr())) flushBuffer();
    return pptr();
  }
  void commit(size_t n) { pbump(static_cast<int>(n)); }

  // The errno of the first write that failed since open(), or 0.
  int error() const { return error_; }

  // The page buffer of stream, or null when stream writes elsewhere.
  static kroPageFile* of(std::ostream& stream) {
    return dynamic_cast<kroPageFile*>(stream.rdbuf());
  }

 protected:
  int_type overflow(int_type c) override;
  // Writes what is buffered: a page flushed before close() is written whole, like one larger
  // than the buffer.
  int sync() override;

 private:
  static constexpr int kBufferSize = 256 * 1024;

  // Writes the buffered bytes, emptying the file first if nothing was written yet; false,
  // with errno set, on a write error.
  bool flushBuffer();
  // Whether the file holds exactly the buffered bytes, no more and no fewer. Sets *empty when
  // the file is known to be empty. Leaves errno as it was.
  bool fileHoldsBuffer(bool* empty) const;
  // Adds the open file, of the given identity, to the list of open pages; false when another
  // page had it open already, which then writes straight through as well. delist() takes it
  // off again.
  bool enlist(dev_t device, ino_t inode);
  void delist();

  int fd_;
  int error_;
  // Nothing is written yet and the file may still hold the old page: the first write empties
  // it, and close() compares before writing. Another page opened on the same file clears it
  // (see enlist()), possibly from another thread.
  std::atomic<bool> deferred_;
  std::unique_ptr<char[]> buffer_;

  // The open file's identity and its place in the list of open files.
  dev_t device_;
  ino_t inode_;
  bool listed_;
  kroPageFile* prevOpen_;
  kroPageFile* nextOpen_;
};

#endif  // KRO_KROPAGEFILE_H_
