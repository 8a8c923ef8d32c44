// Throughput of the token stream against a plain line reader over the same file.
//
// The input is C++-like text generated once per size into a temporary file: member functions
// with comment headers, declarations, calls with argument lists, conditions, string and
// character literals, block and line comments and nested braces. BM_DocStream reads it to the
// end as tokens; BM_FgetsBaseline reads it with fgets through the same 1024-byte buffer and
// touches every byte, which is the least any reader of the file must do. Both report bytes
// per second, so their ratio is the cost of tokenizing.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "kroDocStream.h"

namespace {

// Small deterministic generator, so that every run reads the same text.
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed) {}
  uint32_t next(uint32_t n) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % n;
  }

 private:
  uint32_t state_;
};

const char* const kTypes[] = {"int", "double", "bool", "vqString", "const char*", "long"};
const char* const kNames[] = {"count", "value",  "index",  "buffer", "result",
                              "node",  "length", "offset", "total",  "current"};
const char* const kCalls[] = {"update", "compute", "insert", "lookup", "printf", "append"};

std::string generate(size_t size) {
  Random rnd(12345);
  std::string text;
  text.reserve(size + 4096);
  text +=
      "// description: generated input for the token stream benchmark\n"
      "// author: bench\n#include \"sample.h\"\n\n";
  int fn = 0;
  while (text.size() < size) {
    text += "/*\n * Function number " + std::to_string(fn) +
            ": computes something useful.\n * It has a multi-line comment header.\n */\n";
    text += std::string(kTypes[rnd.next(6)]) + " Sample::method" + std::to_string(fn++) + "(" +
            kTypes[rnd.next(6)] + " " + kNames[rnd.next(10)] + ", " + kTypes[rnd.next(6)] + " " +
            kNames[rnd.next(10)] + ")\n{\n";
    int statements = 4 + rnd.next(8);
    for (int i = 0; i < statements; ++i) {
      const char* a = kNames[rnd.next(10)];
      const char* b = kNames[rnd.next(10)];
      switch (rnd.next(6)) {
        case 0:
          text += std::string("  ") + kTypes[rnd.next(6)] + " " + a + " = " + b + " + " +
                  std::to_string(rnd.next(1000)) + ";\n";
          break;
        case 1:
          text += std::string("  ") + a + " = " + kCalls[rnd.next(6)] + "(" + b + ", \"text " +
                  std::to_string(rnd.next(100)) + " (x)\", '\\n');  // note " + b + "\n";
          break;
        case 2:
          text += std::string("  if (") + a + " > " + b + " && (" + a + " % 2) == 0) {\n    " + a +
                  " += " + b + ";\n  } else {\n    " + b + "--;\n  }\n";
          break;
        case 3:
          text += std::string("  for (int i = 0; i < ") + a + "; i++)\n  {\n    " +
                  kCalls[rnd.next(6)] + "(" + b + "[i],\n           " + a + ");\n  }\n";
          break;
        case 4:
          text += std::string("  /* ") + a + " must stay below " + b + " */\n  while (" + a +
                  " < " + b + ") " + a + "++;\n";
          break;
        default:
          text += std::string("  return ") + a + " * " + b + ";\n";
          break;
      }
    }
    text += "}\n\n";
  }
  return text;
}

// The generated files, one per size in MB, removed at exit.
class Inputs {
 public:
  ~Inputs() {
    for (auto& entry : files_) unlink(entry.second.path.c_str());
  }
  struct File {
    std::string path;
    size_t bytes;
  };
  const File& get(int megabytes) {
    auto it = files_.find(megabytes);
    if (it != files_.end()) return it->second;
    char pattern[] = "/tmp/kroDocStream_bench_XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) abort();
    std::string text = generate(static_cast<size_t>(megabytes) << 20);
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) abort();
    close(fd);
    return files_[megabytes] = File{pattern, text.size()};
  }

 private:
  std::map<int, File> files_;
};

Inputs inputs;

void BM_DocStream(benchmark::State& state) {
  const Inputs::File& file = inputs.get(static_cast<int>(state.range(0)));
  int64_t tokens = 0;
  for (auto _ : state) {
    kroDocStream stream(file.path.c_str(), 0);
    vqString token;
    while (stream.next(token)) ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.bytes);
  state.counters["tokens"] = static_cast<double>(tokens / state.iterations());
}
BENCHMARK(BM_DocStream)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_FgetsBaseline(benchmark::State& state) {
  const Inputs::File& file = inputs.get(static_cast<int>(state.range(0)));
  char line[1024];
  for (auto _ : state) {
    FILE* fp = fopen(file.path.c_str(), "r");
    if (!fp) abort();
    unsigned sum = 0;
    while (fgets(line, 1023, fp)) {
      for (const char* p = line; *p; ++p) sum += static_cast<unsigned char>(*p);
    }
    fclose(fp);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.bytes);
}
BENCHMARK(BM_FgetsBaseline)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
