// kroPageFile is the output buffer of one page file. Pages are made of many small pieces and a
// few large ones; the standard file stream hands every piece of a kilobyte or more to the
// system on its own, so a page took several system calls. kroPageFile gathers the page in
// one large buffer instead and writes it when the buffer is full and when the page is
// closed: most pages reach the file in a single write.
//
// Use it as the buffer of an output stream; a write that fails puts the stream in the bad
// state, with errno telling why:
//   kroPageFile file;
//   if (!file.open("page.html")) perror("page.html");
//   std::ostream out(&file);
//   out << "<html>";
//   if (!file.close()) perror("page.html");

#ifndef KRO_KROPAGEFILE_H_
#define KRO_KROPAGEFILE_H_

#include <memory>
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

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  static constexpr int kBufferSize = 256 * 1024;

  // Writes the buffered bytes; false, with errno set, on a write error.
  bool flushBuffer();

  int fd_;
  std::unique_ptr<char[]> buffer_;
};

#endif  // KRO_KROPAGEFILE_H_
