// Throughput of the source view against plain escaping of the same text.
//
// The inputs are real C++ files of this project, read once: two single files and all of
// lib/ (headers and sources) in one text. BM_SourceView writes the coloured view,
// BM_SourceViewUncoloured the view that texts above the colour limit get, and
// BM_EscapeBaseline only escapes the text (kroHtml::escapeInto), which is the least any
// page of the source must do. All report bytes of input per second and reuse one output
// string, so their ratio is the cost of the lines and the colouring.

#include <benchmark/benchmark.h>
#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kroHtml.h"
#include "kroSourceView.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) abort();
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string& input(int which) {
  static std::vector<std::string> inputs;
  if (inputs.empty()) {
    const std::string lib = std::string(KRO_SOURCE_DIR) + "/lib/";
    inputs.push_back(readFile(lib + "kroDocument.cxx"));
    inputs.push_back(readFile(lib + "kroHtml.cxx"));
    std::vector<std::string> names;
    DIR* dir = opendir(lib.c_str());
    if (dir == nullptr) abort();
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 2 && (name.compare(name.size() - 2, 2, ".h") == 0 ||
                              (name.size() > 4 && name.compare(name.size() - 4, 4, ".cxx") == 0))) {
        names.push_back(name);
      }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& name : names) all += readFile(lib + name);
    inputs.push_back(all);
  }
  return inputs[which];
}

void BM_SourceView(benchmark::State& state) {
  const std::string& text = input(static_cast<int>(state.range(0)));
  std::string out;
  for (auto _ : state) {
    out.clear();
    kroSourceView::append(&out, text.data(), text.size(), text.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
  state.counters["input_bytes"] = static_cast<double>(text.size());
  state.counters["growth"] = static_cast<double>(out.size()) / text.size();
}
BENCHMARK(BM_SourceView)->Arg(0)->Arg(1)->Arg(2);

void BM_SourceViewUncoloured(benchmark::State& state) {
  const std::string& text = input(static_cast<int>(state.range(0)));
  std::string out;
  for (auto _ : state) {
    out.clear();
    kroSourceView::append(&out, text.data(), text.size(), 0);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
  state.counters["growth"] = static_cast<double>(out.size()) / text.size();
}
BENCHMARK(BM_SourceViewUncoloured)->Arg(0)->Arg(1)->Arg(2);

void BM_EscapeBaseline(benchmark::State& state) {
  const std::string& text = input(static_cast<int>(state.range(0)));
  std::string out;
  for (auto _ : state) {
    // Room for the worst case, written through a pointer and cut back.
    out.resize(text.size() * kroHtml::kMaxGrowth);
    out.resize(static_cast<size_t>(
        kroHtml::escapeInto(&out[0], text.data(), static_cast<int>(text.size())) - out.data()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
  state.counters["growth"] = static_cast<double>(out.size()) / text.size();
}
BENCHMARK(BM_EscapeBaseline)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
