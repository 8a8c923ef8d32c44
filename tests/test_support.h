// Helpers shared by the tests: a scratch directory that removes itself, whole-file reads and
// writes, and a guard for the debug level that the code objects read from the environment
// when they are constructed.

#ifndef KRO_TESTS_TEST_SUPPORT_H_
#define KRO_TESTS_TEST_SUPPORT_H_

#include <map>
#include <string>

// The whole content of the file at path, byte for byte; empty when it cannot be read.
std::string readFile(const std::string& path);

// Replaces the file at path with text, creating it if needed. Returns false when the file
// cannot be written.
bool writeFile(const std::string& path, const std::string& text);

// Whether anything (a file, a directory, a FIFO) is at path.
bool exists(const std::string& path);

// Every regular file below directory, in its subdirectories too, by its path relative to
// directory, with its bytes; empty when directory does not exist. FIFOs and other special
// files are left out (reading them could block).
std::map<std::string, std::string> filesBelow(const std::string& directory);

// A fresh directory below the test framework's temporary directory, made by the constructor
// and removed with everything in it by the destructor, so that a failed assertion or a
// skipped test leaves nothing behind either. A test that needs it as its working directory
// calls enter(); the destructor then returns to the previous working directory first.
// Aborts the test program when the directory cannot be made.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // The absolute path of the directory, without a final slash.
  const std::string& path() const { return path_; }

  // The path of name inside the directory.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Writes text to the file name inside the directory and returns its path.
  std::string write(const std::string& name, const std::string& text) const;

  // Makes the directory the working directory until destruction. Returns false when the
  // change fails. REQUIRES: not entered yet.
  bool enter();

 private:
  std::string path_;
  std::string previous_;  // the working directory before enter(); empty when not entered
};

// Sets KROSCRIPTOR_DEBUG for its lifetime and afterwards restores the value it had before,
// or unsets it again if it had none. A null value unsets the variable for the lifetime.
class DebugLevel {
 public:
  explicit DebugLevel(const char* value);
  explicit DebugLevel(int level);
  ~DebugLevel();
  DebugLevel(const DebugLevel&) = delete;
  DebugLevel& operator=(const DebugLevel&) = delete;

 private:
  bool hadValue_;
  std::string previous_;
};

#endif  // KRO_TESTS_TEST_SUPPORT_H_
