/*
 * Gives the tests file helpers and two scoped objects that undo their changes when they go out of
 * scope. ScratchDir makes a temporary directory, can make it the working directory, and removes it
 * at the end; DebugLevel sets the debug variable and restores its earlier state.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace {
const char kDebugVariable[] = "KROSCRIPTOR_DEBUG";
}  // namespace

// A file that cannot be opened gives an empty string, just as an empty file does; use exists() to
// tell them apart.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so a failed write may show only after this.
  out.close();
  return !out.fail();
}

bool exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

std::map<std::string, std::string> filesBelow(const std::string& directory) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  // Iterating over a missing directory would throw.
  if (!fs::exists(directory)) return files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), directory).string()] = readFile(entry.path().string());
    }
  }
  return files;
}

ScratchDir::ScratchDir() {
  std::string pattern = testing::TempDir() + "kro-test-XXXXXX";
  // mkdtemp() writes the final name over the X characters, so it needs a writable buffer ending in
  // NUL.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    perror(pattern.c_str());
    abort();
  }
  // An absolute path stays valid after the working directory changes.
  path_ = std::filesystem::absolute(name.data()).lexically_normal().string();
}

ScratchDir::~ScratchDir() {
  // Leaves the directory before it is removed.
  if (!previous_.empty() && chdir(previous_.c_str()) != 0) perror(previous_.c_str());
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

std::string ScratchDir::write(const std::string& name, const std::string& text) const {
  const std::string path = file(name);
  EXPECT_TRUE(writeFile(path, text)) << path;
  return path;
}

bool ScratchDir::enter() {
  std::error_code error;
  std::string current = std::filesystem::current_path(error).string();
  if (error || chdir(path_.c_str()) != 0) return false;
  // Set only after the change succeeded, so a failed call leaves the destructor nothing to undo.
  previous_ = current;
  return true;
}

DebugLevel::DebugLevel(const char* value) {
  const char* previous = getenv(kDebugVariable);
  hadValue_ = previous != nullptr;
  // Copied at once, because setenv() or unsetenv() may invalidate the pointer from getenv().
  // hadValue_ keeps an empty value distinct from an unset one.
  if (hadValue_) previous_ = previous;
  if (value != nullptr) {
    setenv(kDebugVariable, value, 1);
  } else {
    unsetenv(kDebugVariable);
  }
}

DebugLevel::DebugLevel(int level) : DebugLevel(std::to_string(level).c_str()) {}

DebugLevel::~DebugLevel() {
  if (hadValue_) {
    setenv(kDebugVariable, previous_.c_str(), 1);
  } else {
    unsetenv(kDebugVariable);
  }
}
