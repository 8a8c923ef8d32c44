// Runs the built programs on the cases under tests/e2e/. Each case is a folder:
//   cmd        the command line, starting with the program name (one line, run by /bin/sh)
//   env        optional: one VAR=value per line for the run
//   in/        optional: copied into a fresh working directory before the run
//   needs-no-install-dir  optional: the case is skipped when templates are installed
//   expected/  the files the run must leave in the working directory (compared whole), plus
//              the streams "stdout", "stderr" and the exit status "status"
// Files of the working directory that are not in expected/ and not in in/ fail the case, so a
// page that must not be written is checked too. Set KRO_UPDATE_EXPECTED=1 to rewrite expected/
// from the actual results (then review the difference before committing).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kStreams[] = {"stdout", "stderr", "status"};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

std::vector<fs::path> caseFolders() {
  std::vector<fs::path> cases;
  fs::path root = fs::path(KRO_TESTDATA).parent_path() / "e2e";
  if (!fs::exists(root)) return cases;
  for (const auto& entry : fs::directory_iterator(root)) {
    if (entry.is_directory()) cases.push_back(entry.path());
  }
  std::sort(cases.begin(), cases.end());
  return cases;
}

// Relative paths of the regular files below dir.
std::set<std::string> filesBelow(const fs::path& dir) {
  std::set<std::string> files;
  if (!fs::exists(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), dir).string());
  }
  return files;
}

class ProgramCase : public testing::TestWithParam<fs::path> {};

TEST_P(ProgramCase, MatchesExpectedPagesAndStreams) {
  const fs::path folder = GetParam();
  char pattern[] = "/tmp/kro-e2e-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const fs::path work = fs::path(pattern) / "work";
  const fs::path streams = fs::path(pattern) / "streams";
  fs::create_directories(work);
  fs::create_directories(streams);
  if (fs::exists(folder / "needs-no-install-dir") && fs::exists(KRO_TEMPLATE_DIR)) {
    GTEST_SKIP() << "templates are installed in " << KRO_TEMPLATE_DIR;
  }
  if (fs::exists(folder / "in")) {
    fs::copy(folder / "in", work, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
  const std::set<std::string> inputs = filesBelow(work);

  std::string env;
  if (fs::exists(folder / "env")) {
    std::istringstream lines(readFile(folder / "env"));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) env += line + " ";
    }
  }
  const std::string command = "cd '" + work.string() + "' && PATH='" + KRO_BINARY_DIR +
                              "':\"$PATH\" " + env + trimmed(readFile(folder / "cmd")) + " > '" +
                              (streams / "stdout").string() + "' 2> '" +
                              (streams / "stderr").string() + "' < /dev/null";
  int raw = system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << command;
  writeFile(streams / "status", std::to_string(WEXITSTATUS(raw)) + "\n");

  std::set<std::string> produced = filesBelow(work);
  for (const std::string& input : inputs) produced.erase(input);

  const fs::path expected = folder / "expected";
  if (getenv("KRO_UPDATE_EXPECTED")) {
    fs::remove_all(expected);
    fs::create_directories(expected);
    for (const std::string& file : produced) {
      fs::create_directories((expected / file).parent_path());
      fs::copy_file(work / file, expected / file);
    }
    for (const char* stream : kStreams) fs::copy_file(streams / stream, expected / stream);
  }

  for (const char* stream : kStreams) {
    SCOPED_TRACE(stream);
    EXPECT_EQ(readFile(expected / stream), readFile(streams / stream));
  }
  std::set<std::string> wanted = filesBelow(expected);
  for (const char* stream : kStreams) wanted.erase(stream);
  EXPECT_EQ(wanted, produced) << "pages written";
  for (const std::string& file : wanted) {
    SCOPED_TRACE(file);
    if (produced.count(file)) {
      EXPECT_EQ(readFile(expected / file), readFile(work / file));
    }
  }
  fs::remove_all(pattern);
}

std::string caseName(const testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.filename().string();
  for (char& c : name) {
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramCase, testing::ValuesIn(caseFolders()), caseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ProgramCase);

}  // namespace
