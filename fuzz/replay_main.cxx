// Runs saved inputs through a fuzz target without libFuzzer, so that the ordinary builds (the
// optimised one and the sanitizer one) can replay the seed corpus and the inputs of past
// findings. Each argument is a file, or a directory whose regular files are all replayed (not
// recursively). Exit status: 0 when every input ran, 1 when an input could not be read.
// A finding shows as a crash or a sanitizer report, exactly as under libFuzzer.

#include <dirent.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool replayFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fprintf(stderr, "replay: cannot read '%s'\n", path.c_str());
    return false;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fprintf(stderr, "replay: %s (%zu bytes)\n", path.c_str(), bytes.size());
  // An empty vector's data() may be null; libFuzzer never passes null.
  static const uint8_t kNothing = 0;
  LLVMFuzzerTestOneInput(
      bytes.empty() ? &kNothing : reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool ok = true;
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    struct stat st;
    if (stat(arg.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::vector<std::string> files;
      if (DIR* dir = opendir(arg.c_str())) {
        while (struct dirent* entry = readdir(dir)) {
          std::string path = arg + "/" + entry->d_name;
          if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) files.push_back(path);
        }
        closedir(dir);
      }
      std::sort(files.begin(), files.end());
      for (const std::string& file : files) {
        ok = replayFile(file) && ok;
        ++count;
      }
    } else {
      ok = replayFile(arg) && ok;
      ++count;
    }
  }
  fprintf(stderr, "replay: %d inputs\n", count);
  return ok ? 0 : 1;
}
