// kroPageFile is the output buffer of one page file. Pages are made of many small pieces and a
// few large ones; the standard file stream hands every piece of a kilobyte or more to the
// system on its own, so a page took several system calls. kroPageFile gathers the page in
// one large buffer instead and writes it when the buffer is full and when the page is
// closed: most pages reach the file in a single write.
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

#ifndef KRO_KROPAGEFILE_H_
#define KRO_KROPAGEFILE_H_

#include <string.h>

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

  // Creates path, or empties it when it exists, for writing (mode 0666 less the umask, as the
  // standard file stream does). False, with errno set, when it cannot.
  bool open(const char* path);
  bool isOpen() const { return fd_ >= 0; }
  // Writes what is buffered and closes the file. False, with errno set, when a write or the
  // close failed (the file is closed either way).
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
  int sync() override;

 private:
  static constexpr int kBufferSize = 256 * 1024;

  // Writes the buffered bytes; false, with errno set, on a write error.
  bool flushBuffer();

  int fd_;
  int error_;
  std::unique_ptr<char[]> buffer_;
};

#endif  // KRO_KROPAGEFILE_H_
