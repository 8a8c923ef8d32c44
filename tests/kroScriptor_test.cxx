// A run on several threads prints and writes exactly what a run on one thread does: every
// page, both streams, their interleaving and the exit status, at every debug level. The tree
// mixes ordinary sources with everything that makes a run print besides traces: a source
// that is a directory, one that is a FIFO, two sources with one page, an unlisted category
// and a folder given twice.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "gtest/gtest.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Every file below directory, by its path relative to it, with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), directory).string()] = readFile(entry.path().string());
    }
  }
  return files;
}

// What one run left behind: the pages, the streams apart and together, and the status.
struct RunResult {
  std::map<std::string, std::string> pages;
  std::string out;
  std::string err;
  std::string both;
  int status = -1;
};

// Runs kroscribe with the options and arguments twice in fresh folders under work: once with
// the streams in two files, once with both in one.
RunResult runKroscribe(const fs::path& work, const std::string& name, int level,
                 const std::string& arguments) {
  RunResult run;
  const fs::path apart = work / (name + "-apart");
  const fs::path together = work / (name + "-together");
  fs::create_directories(apart);
  fs::create_directories(together);
  const std::string program = std::string(KRO_PROGRAM_DIR) + "/kroscribe";
  const std::string environment = "KROSCRIPTOR_DEBUG=" + std::to_string(level) + " ";
  const std::string first = "cd '" + apart.string() + "' && " + environment + "'" + program +
                            "' " + arguments + " >stdout.txt 2>stderr.txt";
  const int status = std::system(first.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const std::string second = "cd '" + together.string() + "' && " + environment + "'" +
                             program + "' " + arguments + " >both.txt 2>&1";
  std::system(second.c_str());
  run.out = readFile((apart / "stdout.txt").string());
  run.err = readFile((apart / "stderr.txt").string());
  run.both = readFile((together / "both.txt").string());
  run.pages = filesBelow(apart / "pages");
  EXPECT_EQ(run.pages, filesBelow(together / "pages"));
  return run;
}

void writeSource(const fs::path& path, const std::string& category, const std::string& body) {
  fs::create_directories(path.parent_path());
  writeFile(path.string(),
            "// description: " + path.filename().string() + " <b>in</b> the tree\n"
            "// revision: 03/0" + std::to_string(path.filename().string().size() % 9 + 1) +
                "/24 made for the test\n"
            "// author: tester\n"
            "// category: " + category + "\n\n" + body);
}

const char kBody[] =
    "#include \"Thing.h\"\n\n"
    "Thing::Thing(int size) : Base(size)\n{\n  // keeps the size\n  count = size;\n}\n\n"
    "void Thing::update(float dt, const vqString& name)\n{\n"
    "  // move on\n  if (dt > 0.0f && name != \"\")\n  {\n    position += speed * dt;\n"
    "    notify(name, position);\n  }\n  else\n  {\n    reset();\n  }\n"
    "  for (int i = 0; i < count; i++)\n  {\n    items[i].step(dt);\n  }\n}\n";

TEST(kroScriptorThreads, EveryByteAsOnOneThread) {
  ScratchDir scratch;
  const fs::path work(scratch.path());
  const fs::path tree = work / "tree";
  // Many sources, so that the threads overtake one another.
  for (int i = 0; i < 24; ++i) {
    const char* categories[] = {"Tools", "Engine", "none", "Odd one"};
    writeSource(tree / ("src/part" + std::to_string(i) + ".cxx"), categories[i % 4], kBody);
  }
  writeSource(tree / "src/sub/part3.cxx", "Engine", "int lonely;\n");  // the page of part3.cxx
  writeSource(tree / "src/sub/Zed.cxx", "Tools", kBody);
  fs::create_directories(tree / "src/sub/folder.cxx");  // a directory is no source
  ASSERT_EQ(mkfifo((tree / "src/fifo.cxx").c_str(), 0600), 0);
  const std::string source = (tree / "src").string();
  const std::string arguments = "-o pages -r '" + source + "' '" + source + "/sub' '" +
                                (tree / "missing").string() + "'";

  for (int level = 0; level <= 5; ++level) {
    SCOPED_TRACE("debug level " + std::to_string(level));
    const std::string suffix = std::to_string(level);
    const RunResult one = runKroscribe(work, "one" + suffix, level, "-j 1 " + arguments);
    ASSERT_EQ(one.status, 1);  // the FIFO, the directory and the missing folder
    ASSERT_FALSE(one.pages.empty());
    ASSERT_NE(one.err.find("Is a directory"), std::string::npos);
    ASSERT_NE(one.err.find("writes the same page as"), std::string::npos);
    for (const char* jobs : {"2", "3", "8"}) {
      SCOPED_TRACE(std::string("-j ") + jobs);
      const RunResult many =
          runKroscribe(work, "many" + suffix + "-" + jobs, level, std::string("-j ") + jobs + " " + arguments);
      EXPECT_EQ(many.status, one.status);
      EXPECT_EQ(many.out, one.out);
      EXPECT_EQ(many.err, one.err);
      EXPECT_EQ(many.both, one.both);
      EXPECT_EQ(many.pages, one.pages);
    }
  }
}

TEST(kroScriptorThreads, JobsMustBeAWholeNumberFromOne) {
  ScratchDir scratch;
  const std::string program = std::string(KRO_PROGRAM_DIR) + "/kroscribe";
  for (const char* value : {"0", "-2", "x", "2x", "", "99999999999"}) {
    SCOPED_TRACE(value);
    const std::string command = "cd '" + scratch.path() + "' && '" + program + "' -j '" +
                                value + "' . >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(readFile(scratch.file("out.txt")), "");
    EXPECT_NE(readFile(scratch.file("err.txt")).find("option '"), std::string::npos);
  }
}

}  // namespace
