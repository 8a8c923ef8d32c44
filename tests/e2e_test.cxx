// Runs the built programs on the cases under tests/e2e/. Each case is a folder:
//   cmd        the command line, starting with the program name (one line, run by /bin/sh);
//              several commands go inside sh -c '...', since the streams are taken from the
//              last command of a list only
//   env        optional: one VAR=value per line for the run
//   in/        optional: copied into a fresh working directory before the run
//   setup      optional: a /bin/sh script run in the working directory after in/ is copied,
//              for inputs that a folder cannot hold (a FIFO, an empty directory, a link)
//   needs-no-install-dir  optional: the case is skipped when the fixed template directory
//              exists, the one place of the template lookup that a case cannot hide (the
//              programs' own share/kroscriptor/ it can: setup runs a copy placed elsewhere)
//   expected/  the files the run must leave in the working directory (compared whole), plus
//              the streams "stdout", "stderr" and the exit status "status"
// Files of the working directory that are not in expected/ and not among the inputs fail the
// case, so a page that must not be written is checked too. The programs come first on PATH,
// KROSCRIPTOR_DEBUG is unset unless env sets it, and the absolute path of the working
// directory reads as "@WORK@" in the streams and pages. Set KRO_UPDATE_EXPECTED=1 to rewrite
// expected/ from the actual results (then review the difference before committing).
//
// The arguments name the case folders to run; ctest runs one folder per test, so a new folder
// is a test after the next configure. Without arguments every folder under tests/e2e/ runs.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const kStreams[] = {"stdout", "stderr", "status"};
const char kWorkPlaceholder[] = "@WORK@";

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::vector<fs::path> allCaseFolders() {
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
std::set<std::string> namesBelow(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& file : filesBelow(dir.string())) names.insert(file.first);
  return names;
}

class ProgramCase : public testing::Test {
 public:
  explicit ProgramCase(fs::path folder) : folder_(std::move(folder)) {}
  void TestBody() override;

 private:
  fs::path folder_;
};

void ProgramCase::TestBody() {
  const fs::path folder = folder_;
  ASSERT_TRUE(fs::is_regular_file(folder / "cmd")) << folder << " is no case folder";
  if (fs::exists(folder / "needs-no-install-dir") && fs::exists(KRO_TEMPLATE_DIR)) {
    GTEST_SKIP() << "templates are installed in " << KRO_TEMPLATE_DIR;
  }
  ScratchDir scratch;
  const fs::path work = scratch.file("work");
  const fs::path streams = scratch.file("streams");
  fs::create_directories(work);
  fs::create_directories(streams);
  if (fs::exists(folder / "in")) {
    fs::copy(folder / "in", work, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
  const std::string enter =
      "cd '" + work.string() + "' && PATH='" + KRO_PROGRAM_DIR + "':\"$PATH\" ";
  if (fs::exists(folder / "setup")) {
    const std::string setup = enter + "/bin/sh '" + (folder / "setup").string() + "'";
    ASSERT_EQ(0, system(setup.c_str())) << setup;
  }
  const std::set<std::string> inputs = namesBelow(work);

  std::string env;
  if (fs::exists(folder / "env")) {
    std::istringstream lines(readFile(folder / "env"));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) env += line + " ";
    }
  }
  const std::string command = enter + env + trimmed(readFile(folder / "cmd")) + " > '" +
                              (streams / "stdout").string() + "' 2> '" +
                              (streams / "stderr").string() + "' < /dev/null";
  int raw = system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << command;
  writeFile(streams / "status", std::to_string(WEXITSTATUS(raw)) + "\n");

  std::set<std::string> produced = namesBelow(work);
  for (const std::string& input : inputs) produced.erase(input);
  // What the run left, with the working directory's path replaced.
  auto actual = [&](const fs::path& file) {
    return replacedAll(readFile(file), work.string(), kWorkPlaceholder);
  };

  const fs::path expected = folder / "expected";
  if (getenv("KRO_UPDATE_EXPECTED")) {
    fs::remove_all(expected);
    fs::create_directories(expected);
    for (const std::string& file : produced) {
      fs::create_directories((expected / file).parent_path());
      writeFile(expected / file, actual(work / file));
    }
    for (const char* stream : kStreams) writeFile(expected / stream, actual(streams / stream));
  }

  for (const char* stream : kStreams) {
    SCOPED_TRACE(stream);
    EXPECT_EQ(readFile(expected / stream), actual(streams / stream));
  }
  std::set<std::string> wanted = namesBelow(expected);
  for (const char* stream : kStreams) wanted.erase(stream);
  EXPECT_EQ(wanted, produced) << "pages written";
  for (const std::string& file : wanted) {
    SCOPED_TRACE(file);
    if (produced.count(file)) {
      EXPECT_EQ(readFile(expected / file), actual(work / file));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::vector<fs::path> cases;
  // Absolute, since the setup script is run from the working directory.
  for (int i = 1; i < argc; ++i) cases.push_back(fs::absolute(argv[i]));
  if (cases.empty()) cases = allCaseFolders();
  for (const fs::path& folder : cases) {
    // The folder's own name, also when it was given with a final slash.
    const fs::path named = folder.filename().empty() ? folder.parent_path() : folder;
    const std::string name = named.filename().string();
    testing::RegisterTest("ProgramCase", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [folder]() -> testing::Test* { return new ProgramCase(folder); });
  }
  // Only a case's env file sets the debug level of its run.
  unsetenv("KROSCRIPTOR_DEBUG");
  return RUN_ALL_TESTS();
}
