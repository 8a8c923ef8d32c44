// kroReader is the one way the system reads an open file: read(2), with an interrupted call
// retried. A read may return fewer bytes than asked anywhere in a file (files in /proc, on
// network and FUSE file systems do); only a read that returns 0 is the end, and a size taken
// from stat is a hint for the buffer, never a limit.
//
// Tests replace the system call through setReadFunction() to make every read short.

#ifndef KRO_KROREADER_H_
#define KRO_KROREADER_H_

#include <sys/types.h>

#include <cstddef>
#include <string>

class kroReader {
 public:
  typedef ssize_t (*ReadFunction)(int fd, void* buffer, size_t size);

  // Reads at most size bytes from fd into buffer, retrying EINTR. Returns the number of bytes
  // read, 0 at the end of the file, -1 on an error (errno set).
  static ssize_t read(int fd, void* buffer, size_t size);

  // Replaces *text with the whole content of the regular file at path, read with read().
  // The file is opened without blocking and refused unless it is a regular file, so that a
  // FIFO or device of that name never makes the caller wait. False, with *text empty, when
  // the file cannot be opened, is not a regular file or a read fails; nothing is reported.
  static bool readFile(const char* path, std::string* text);

  // Makes read() call function instead of the system call (null restores it) and returns
  // the function used before. For tests; not for use while files are being read.
  static ReadFunction setReadFunction(ReadFunction function);
};

#endif  // KRO_KROREADER_H_
