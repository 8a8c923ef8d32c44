// Helpers shared by the fuzz targets (and their replay main): a private scratch directory to
// write sources, templates and pages in, standard output sent to /dev/null so that traces and
// dumps cost no terminal time, and the debug level taken from the first byte of an input.
//
// Everything here is set up once per process, on the first input, and never undone: the
// scratch directory is removed when the process exits normally.

#ifndef KRO_FUZZ_FUZZ_SUPPORT_H_
#define KRO_FUZZ_FUZZ_SUPPORT_H_

#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace kroFuzz {

inline int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  return remove(path);
}

inline std::string& scratchDir() {
  static std::string dir;
  return dir;
}

inline void removeScratchDir() {
  if (!scratchDir().empty()) nftw(scratchDir().c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Creates a private directory under $TMPDIR (or /tmp), makes it the working directory and
// sends standard output to /dev/null. Any failure here is fatal: the target cannot run.
inline void enterScratchDir() {
  if (!scratchDir().empty()) return;
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kro-fuzz-XXXXXX";
  if (mkdtemp(&pattern[0]) == nullptr || chdir(pattern.c_str()) != 0) {
    perror("kro fuzz: scratch directory");
    abort();
  }
  scratchDir() = pattern;
  atexit(removeScratchDir);
  fflush(stdout);
  int null = open("/dev/null", O_WRONLY);
  if (null < 0 || dup2(null, STDOUT_FILENO) < 0) {
    perror("kro fuzz: /dev/null");
    abort();
  }
  close(null);
}

// Writes size bytes to path, replacing the file. Fatal on failure.
inline void writeFile(const char* path, const void* data, size_t size) {
  FILE* f = fopen(path, "wb");
  if (f == nullptr || (size > 0 && fwrite(data, 1, size, f) != size) || fclose(f) != 0) {
    perror(path);
    abort();
  }
}

inline void writeFile(const char* path, const std::string& text) {
  writeFile(path, text.data(), text.size());
}

// An input whose first byte is 0 to 5 selects that debug level and the byte is not part of
// the text; any other input is all text and runs at level 0. Texts that people write start
// with a printable character, so seed files stay readable, and the fuzzer reaches the traced
// code paths by changing one byte.
inline int takeDebugLevel(const uint8_t** data, size_t* size) {
  if (*size > 0 && (*data)[0] <= 5) {
    int level = (*data)[0];
    ++*data;
    --*size;
    return level;
  }
  return 0;
}

// Stops the process with a message on standard error when two ways of computing the same
// thing disagree; libFuzzer reports the abort as a finding and saves the input.
inline void expectSame(bool same, const char* what) {
  if (!same) {
    fprintf(stderr, "kro fuzz: %s differ\n", what);
    abort();
  }
}

}  // namespace kroFuzz

#endif  // KRO_FUZZ_FUZZ_SUPPORT_H_
