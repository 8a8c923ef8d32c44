// Speed of the source analyzer and of the class page writer, each against a baseline in the
// same binary, so that the results read as ratios.
//
//   BM_Tokenize   reads a generated source file to its end with kroDocStream: the least the
//                 analyzer must do. BM_Analyze runs kroDocument::analyze on the same file
//                 (the document's teardown is not timed). Both report source bytes per second.
//   BM_CopyLines  copies the class page template line by line with std::getline into an
//                 std::ofstream: the least a page writer must do. BM_Report writes the class
//                 page of the analyzed file with kroDocument::report. Both report page bytes
//                 per second.
//
// The generated file has the shapes the analyzer looks for: file-level tag comments,
// constructors with a base-class initializer, methods with comment headers and comments in
// their bodies, declarations of known types, assignments, calls with nested argument lists,
// string literals and nested if/else, for and while statements with conditions.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "kroDocStream.h"
#include "kroDocument.h"

namespace {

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

const char* const kTypes[] = {"int", "float", "bool", "double", "long", "vqString"};
const char* const kNames[] = {"count", "value", "index",  "buffer", "result",
                              "node",  "width", "offset", "total",  "current"};
const char* const kCalls[] = {"update", "compute", "insert", "lookup", "render", "append"};

std::string pick(Random& rnd, const char* const* list, int n) { return list[rnd.next(n)]; }

// One statement of a function body at the given indentation, sometimes with a nested body.
void statement(Random& rnd, std::string& text, const std::string& pad, int depth) {
  const std::string a = pick(rnd, kNames, 10), b = pick(rnd, kNames, 10);
  const std::string call = pick(rnd, kCalls, 6);
  switch (rnd.next(depth < 2 ? 8 : 5)) {
    case 0:
      text += pad + pick(rnd, kTypes, 6) + " " + a + " = " + b + " + " +
              std::to_string(rnd.next(100)) + ";\n";
      break;
    case 1:
      text += pad + a + " = " + call + "(" + b + ", \"item " + std::to_string(rnd.next(50)) +
              "\", " + pick(rnd, kCalls, 6) + "(" + a + ", 2));\n";
      break;
    case 2:
      text += pad + "// keep " + a + " in step with " + b + "\n";
      text += pad + a + " += " + b + ";\n";
      break;
    case 3:
      text += pad + call + "(" + a + "->" + b + ", " + std::to_string(rnd.next(9)) + ");\n";
      break;
    case 4:
      text += pad + "/* " + a + " is never below " + b + " here */\n";
      text += pad + b + " -= " + a + ";\n";
      break;
    case 5:
      text += pad + "if (" + a + " > " + b + " && " + b + " != 0)\n" + pad + "{\n";
      statement(rnd, text, pad + "    ", depth + 1);
      statement(rnd, text, pad + "    ", depth + 1);
      text += pad + "}\n" + pad + "else if (" + a + " == " + b + ")\n" + pad + "{\n";
      statement(rnd, text, pad + "    ", depth + 1);
      text += pad + "}\n" + pad + "else\n" + pad + "{\n";
      statement(rnd, text, pad + "    ", depth + 1);
      text += pad + "}\n";
      break;
    case 6:
      text += pad + "for (int i = 0; i < " + a + "; i++)\n" + pad + "{\n";
      statement(rnd, text, pad + "    ", depth + 1);
      statement(rnd, text, pad + "    ", depth + 1);
      text += pad + "}\n";
      break;
    default:
      text += pad + "while (" + a + " < " + b + ") " + a + "++;\n";
      break;
  }
}

std::string generate(size_t size) {
  Random rnd(4711);
  std::string text;
  text.reserve(size + 8192);
  text +=
      "// A generated class for the analyzer and page writer benchmarks.\n"
      "// author: bench\n"
      "// description: Sample class with constructors, methods, comments and statements\n"
      "// revision: 03/14/26 generated\n"
      "// category: Core\n\n"
      "#include \"Sample.h\"\n\n";
  for (int fn = 0; text.size() < size; ++fn) {
    if (fn % 10 == 0) {
      text += "Sample::Sample(int size) : Base(size, " + std::to_string(fn) + ")\n{\n";
      text += "    // start empty\n    count = 0;\n}\n\n";
      continue;
    }
    text += "/*\n * method " + std::to_string(fn) + ": computes part of the result.\n */\n";
    text += pick(rnd, kTypes, 6) + " Sample::method" + std::to_string(fn) + "(" +
            pick(rnd, kTypes, 6) + " " + pick(rnd, kNames, 10) + ", const " + pick(rnd, kTypes, 6) +
            "& " + pick(rnd, kNames, 10) + ")\n{\n";
    int statements = 3 + rnd.next(6);
    for (int i = 0; i < statements; ++i) statement(rnd, text, "    ", 0);
    text += "    return " + pick(rnd, kNames, 10) + ";\n}\n\n";
  }
  return text;
}

// Generated sources by size in KB and the directory the pages are written to; all removed
// at exit. The benchmarks run with that directory as the working directory, where the class
// page template is copied.
class Inputs {
 public:
  Inputs() {
    char pattern[] = "/tmp/kroDocument_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) abort();
    dir_ = pattern;
    std::string source = __FILE__;
    std::string templates = source.substr(0, source.rfind('/')) + "/../templates/";
    templatePath_ = dir_ + "/kroClass.template";
    std::ifstream in(templates + "kroClass.template", std::ios::binary);
    std::ofstream out(templatePath_, std::ios::binary);
    out << in.rdbuf();
    if (!out || chdir(dir_.c_str()) != 0) abort();
  }
  ~Inputs() {
    for (auto& entry : files_) unlink(entry.second.path.c_str());
    unlink(templatePath_.c_str());
    unlink((dir_ + "/copy.html").c_str());
    rmdir(dir_.c_str());
  }
  struct File {
    std::string path;
    size_t bytes;
  };
  const File& get(int kilobytes) {
    auto it = files_.find(kilobytes);
    if (it != files_.end()) return it->second;
    std::string path = dir_ + "/Sample" + std::to_string(kilobytes) + ".cxx";
    std::string text = generate(static_cast<size_t>(kilobytes) << 10);
    std::ofstream(path, std::ios::binary) << text;
    return files_[kilobytes] = File{path, text.size()};
  }
  const std::string& templatePath() const { return templatePath_; }

 private:
  std::string dir_;
  std::string templatePath_;
  std::map<int, File> files_;
};

Inputs& inputs() {
  static Inputs instance;
  return instance;
}

int64_t fileSize(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

void BM_Tokenize(benchmark::State& state) {
  const Inputs::File& file = inputs().get(static_cast<int>(state.range(0)));
  const vqString path(file.path.c_str());
  for (auto _ : state) {
    kroDocStream stream(path, 0);
    vqString token;
    int64_t tokens = 0;
    while (stream.next(token)) ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.bytes);
}
BENCHMARK(BM_Tokenize)->Arg(64)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_Analyze(benchmark::State& state) {
  const Inputs::File& file = inputs().get(static_cast<int>(state.range(0)));
  const vqString path(file.path.c_str());
  for (auto _ : state) {
    kroDocument* document = new kroDocument(0);
    document->analyze(path);
    state.PauseTiming();
    delete document;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.bytes);
}
BENCHMARK(BM_Analyze)->Arg(64)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_CopyLines(benchmark::State& state) {
  const std::string& templatePath = inputs().templatePath();
  for (auto _ : state) {
    std::ifstream in(templatePath);
    std::ofstream out("copy.html", std::ios::out | std::ios::trunc);
    std::string line;
    while (std::getline(in, line)) out << line << '\n';
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          fileSize(templatePath.c_str()));
}
BENCHMARK(BM_CopyLines)->Unit(benchmark::kMicrosecond);

void BM_Report(benchmark::State& state) {
  const Inputs::File& file = inputs().get(static_cast<int>(state.range(0)));
  kroDocument document(0);
  document.analyze(vqString(file.path.c_str()));
  for (auto _ : state) document.report();
  // The page is named after the source file: "Sample<kilobytes>.html".
  std::string page = file.path.substr(0, file.path.size() - 4) + ".html";
  int64_t bytes = fileSize(page.c_str());
  unlink(page.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
  state.counters["page_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Report)->Arg(0)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
