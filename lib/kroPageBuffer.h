// kroPageBuffer holds the bytes of one page while it is made, in memory. Every page writer
// renders into one (the class, message, index and revisions pages), either through an output
// stream that uses it as its buffer or, for the many small pieces of a generator, straight
// with append() or room() and commit(); take() then hands the finished page over as a value,
// and the driver decides when and where it is written (kroPageSink). Rendering never touches
// a file.
//
//   kroPageBuffer buffer;
//   std::ostream out(&buffer);
//   out << "<html>";
//   buffer.append("</html>\n", 8);
//   std::string page = buffer.take();
//
// The buffer grows as needed; nothing written to it fails.

#ifndef KRO_KROPAGEBUFFER_H_
#define KRO_KROPAGEBUFFER_H_

#include <string.h>

#include <ostream>
#include <streambuf>
#include <string>

class kroPageBuffer : public std::streambuf {
 public:
  kroPageBuffer();
  ~kroPageBuffer() override;

  kroPageBuffer(const kroPageBuffer&) = delete;
  kroPageBuffer& operator=(const kroPageBuffer&) = delete;

  // Appends the n bytes at s.
  void append(const char* s, size_t n) {
    if (n == 0) return;  // an empty buffer has no room to copy into, not even none
    if (n > static_cast<size_t>(epptr() - pptr())) grow(n);
    memcpy(pptr(), s, n);
    pbump(static_cast<int>(n));
  }
  // At least n bytes of room at the end of the page. Write into it, then commit() the bytes
  // written; the room stays valid until the next call that writes to the buffer.
  char* room(size_t n) {
    if (n > static_cast<size_t>(epptr() - pptr())) grow(n);
    return pptr();
  }
  void commit(size_t n) { pbump(static_cast<int>(n)); }

  // The number of bytes written so far.
  size_t size() const { return static_cast<size_t>(pptr() - pbase()); }
  // The page written so far; the buffer is empty afterwards.
  std::string take();

  // The page buffer of stream, or null when stream writes elsewhere.
  static kroPageBuffer* of(std::ostream& stream) {
    return dynamic_cast<kroPageBuffer*>(stream.rdbuf());
  }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  // Makes room for at least n more bytes, keeping what is written.
  void grow(size_t n);

  std::string bytes_;  // the page so far, then spare room up to its size
};

#endif  // KRO_KROPAGEBUFFER_H_
