// A run on several threads prints and writes exactly what a run on one thread does: every
// page, both streams, their interleaving and the exit status, at every debug level. The tree
// mixes ordinary sources with everything that makes a run print besides traces: a source
// that is a directory, one that is a FIFO, two sources with one page, an unlisted category
// and a folder given twice.

#include "kroScriptor.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// What one run left behind: the pages, the streams apart and together, and the status.
struct RunResult {
  std::map<std::string, std::string> pages;
  std::string out;
  std::string err;
  std::string both;
  int status = -1;
};

// Runs kroscribe with the options and arguments twice in fresh folders under work: once with
// the streams in two files, once with both in one. The pages folder of each run holds the
// files of `existing` (relative paths and bytes) before the run.
RunResult runKroscribe(const fs::path& work, const std::string& name, int level,
                       const std::string& arguments,
                       const std::map<std::string, std::string>& existing = {}) {
  RunResult run;
  const fs::path apart = work / (name + "-apart");
  const fs::path together = work / (name + "-together");
  fs::create_directories(apart);
  fs::create_directories(together);
  for (const fs::path& folder : {apart, together}) {
    for (const auto& file : existing) {
      const fs::path path = folder / "pages" / file.first;
      fs::create_directories(path.parent_path());
      writeFile(path.string(), file.second);
    }
  }
  const std::string program = std::string(KRO_PROGRAM_DIR) + "/kroscribe";
  const std::string environment = "KROSCRIPTOR_DEBUG=" + std::to_string(level) + " ";
  const std::string first = "cd '" + apart.string() + "' && " + environment + "'" + program + "' " +
                            arguments + " >stdout.txt 2>stderr.txt";
  const int status = std::system(first.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const std::string second = "cd '" + together.string() + "' && " + environment + "'" + program +
                             "' " + arguments + " >both.txt 2>&1";
  std::system(second.c_str());
  run.out = readFile((apart / "stdout.txt").string());
  run.err = readFile((apart / "stderr.txt").string());
  run.both = readFile((together / "both.txt").string());
  run.pages = filesBelow((apart / "pages").string());
  EXPECT_EQ(run.pages, filesBelow((together / "pages").string()));
  return run;
}

void writeSource(const fs::path& path, const std::string& category, const std::string& body) {
  fs::create_directories(path.parent_path());
  writeFile(path.string(), "// description: " + path.filename().string() +
                               " <b>in</b> the tree\n"
                               "// revision: 03/0" +
                               std::to_string(path.filename().string().size() % 9 + 1) +
                               "/24 made for the test\n"
                               "// author: tester\n"
                               "// category: " +
                               category + "\n\n" + body);
}

const char kBody[] =
    "#include \"Thing.h\"\n\n"
    "Thing::Thing(int size) : Base(size)\n{\n  // keeps the size\n  count = size;\n}\n\n"
    "void Thing::update(float dt, const vqString& name)\n{\n"
    "  // move on\n  if (dt > 0.0f && name != \"\")\n  {\n    position += speed * dt;\n"
    "    notify(name, position);\n  }\n  else\n  {\n    reset();\n  }\n"
    "  for (int i = 0; i < count; i++)\n  {\n    items[i].step(dt);\n  }\n}\n";

// Writes the tree of sources under work/tree and returns the arguments that document it.
// Writes the tree below work (once) and gives the arguments of a run over it: flat, part3.cxx
// of both folders writes one page; with layout "-r ", the pages go into folders.
std::string writeTree(const fs::path& work, const std::string& layout = "-r ") {
  const fs::path tree = work / "tree";
  // Many sources, so that the threads overtake one another.
  for (int i = 0; i < 24; ++i) {
    const char* categories[] = {"Tools", "Engine", "none", "Odd one"};
    writeSource(tree / ("src/part" + std::to_string(i) + ".cxx"), categories[i % 4], kBody);
  }
  writeSource(tree / "src/sub/part3.cxx", "Engine", "int lonely;\n");  // the page of part3.cxx
  writeSource(tree / "src/sub/Zed.cxx", "Tools", kBody);
  fs::create_directories(tree / "src/sub/folder.cxx");  // a directory is no source
  if (!fs::exists(tree / "src/fifo.cxx")) {
    EXPECT_EQ(mkfifo((tree / "src/fifo.cxx").c_str(), 0600), 0);
  }
  const std::string source = (tree / "src").string();
  return "-o pages " + layout + "'" + source + "' '" + source + "/sub' '" +
         (tree / "missing").string() + "'";
}

// Compares a run on several threads with the same run on one.
void expectSameRun(const RunResult& many, const RunResult& one) {
  EXPECT_EQ(many.status, one.status);
  EXPECT_EQ(many.out, one.out);
  EXPECT_EQ(many.err, one.err);
  EXPECT_EQ(many.both, one.both);
  EXPECT_EQ(many.pages, one.pages);
}

TEST(kroScriptorThreads, EveryByteAsOnOneThread) {
  ScratchDir scratch;
  const fs::path work(scratch.path());
  for (const char* layout : {"", "-r "}) {
    SCOPED_TRACE(layout);
    const std::string arguments = writeTree(work, layout);
    for (int level = 0; level <= 5; ++level) {
      SCOPED_TRACE("debug level " + std::to_string(level));
      const std::string suffix = std::string(layout[0] != '\0' ? "r" : "") + std::to_string(level);
      const RunResult one = runKroscribe(work, "one" + suffix, level, "-j 1 " + arguments);
      ASSERT_EQ(one.status, 1);  // the FIFO, the directory and the missing folder
      ASSERT_FALSE(one.pages.empty());
      ASSERT_NE(one.err.find("Is a directory"), std::string::npos);
      ASSERT_EQ(one.err.find("writes the same page as") != std::string::npos, layout[0] == '\0');
      for (const char* jobs : {"2", "3", "8"}) {
        SCOPED_TRACE(std::string("-j ") + jobs);
        const RunResult many = runKroscribe(work, "many" + suffix + "-" + jobs, level,
                                            std::string("-j ") + jobs + " " + arguments);
        expectSameRun(many, one);
      }
    }
  }
}

// A run over the pages of an earlier run, most of them as they stand, one stale, one gone
// and one that is a directory now, also writes and prints on several threads what it does on
// one: the pages compared and left, rewritten or failing are the same.
TEST(kroScriptorThreads, RerunOverExistingPagesAsOnOneThread) {
  ScratchDir scratch;
  const fs::path work(scratch.path());
  const std::string arguments = writeTree(work);
  std::map<std::string, std::string> existing =
      runKroscribe(work, "first", 0, "-j 1 " + arguments).pages;
  ASSERT_GE(existing.size(), 4u);
  auto page = existing.begin();
  page->second += "stale";
  existing.erase(++page);
  const std::string blocked = (++page)->first;
  existing.erase(page);
  existing[blocked + "/in-the-way"] = "";
  for (int level : {0, 1}) {
    SCOPED_TRACE("debug level " + std::to_string(level));
    const std::string suffix = std::to_string(level);
    const RunResult one =
        runKroscribe(work, "again" + suffix, level, "-j 1 " + arguments, existing);
    ASSERT_NE(one.err.find(blocked), std::string::npos);
    for (const char* jobs : {"2", "8"}) {
      SCOPED_TRACE(std::string("-j ") + jobs);
      expectSameRun(runKroscribe(work, "again" + suffix + "-" + jobs, level,
                                 std::string("-j ") + jobs + " " + arguments, existing),
                    one);
    }
  }
}

TEST(kroScriptorThreads, JobsMustBeAWholeNumberFromZeroTo1024) {
  ScratchDir scratch;
  const std::string program = std::string(KRO_PROGRAM_DIR) + "/kroscribe";
  for (const char* value : {"-1", "-2", "x", "2x", "", "1025", "99999999999"}) {
    SCOPED_TRACE(value);
    const std::string command =
        "cd '" + scratch.path() + "' && '" + program + "' -j '" + value + "' . >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(readFile(scratch.file("out.txt")), "");
    EXPECT_NE(readFile(scratch.file("err.txt")).find("option '"), std::string::npos);
  }
}

// What a run of the driver in the working directory left: the pages there and the messages.
struct DriverRun {
  std::map<std::string, std::string> pages;
  std::string err;
  bool failed = false;
};

// In a fresh working directory holding the fixture below, a driver at the debug level
// analyzes each directory of calls with an analyze() of its own, then reports.
DriverRun runDriver(int level, const std::vector<std::string>& calls, bool blockPlain) {
  ScratchDir scratch;
  EXPECT_TRUE(scratch.enter());
  writeFile("kroIndex.template",
            "<table>\n<meta name=\"kroScriptor\" content=\"none\">\n"
            "<meta name=\"kroScriptor\" content=\"Tools\">\n</table>\n");
  writeFile("kroClass.template",
            "<title>&filename; (&category;) &description;</title>\n"
            "<meta name=\"kroDocument\" content=\"header\">\n"
            "<meta name=\"kroDocument\" content=\"print\">\n");
  writeFile("kroRevisions.template", "<meta name=\"kroScriptor\" content=\"Revisions\">\n");
  fs::create_directories("dirA");
  fs::create_directories("dirB");
  // util: uncategorised in dirA, Tools in dirB; the index lists "none" first, and the
  // uncategorised pages are written again after the index, so dirA's page is the last.
  writeFile("dirA/util.cxx", "// description: helpers from A\nint a() { return 1; }\n");
  writeFile("dirB/util.cxx",
            "// category: Tools\n// description: helpers from B\nint b() { return 2; }\n");
  writeFile("dirB/plain.cxx", "// description: plain\nint c() { return 3; }\n");
  writeFile("dirB/tool.cxx", "// category: Tools\n// description: a tool\nint d();\n");
  if (blockPlain) fs::create_directories("plain.html");  // the page cannot be created
  DriverRun run;
  {
    DebugLevel debug(level);
    kroScriptor scriptor;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (const std::string& directory : calls) scriptor.analyze(vqString(directory.c_str()));
    scriptor.report();
    run.err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    run.failed = scriptor.failed();
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
    if (entry.is_regular_file() && entry.path().extension() == ".html") {
      run.pages[entry.path().filename().string()] = readFile(entry.path().string());
    }
  }
  return run;
}

// At debug level 0 a page may be written right after its source is analyzed; with traces
// on, every page is written when the report asks for it. Both must leave the same pages and
// messages: also when a later analyze() brings a source whose page was written ahead (the
// page is read back and written again in its turn) and when a page cannot be created (the
// message comes in the report's order).
TEST(kroScriptorAhead, PagesAsWhenWrittenInTheReport) {
  const struct {
    std::vector<std::string> calls;
    bool blockPlain;
  } cases[] = {
      {{"dirA", "dirB"}, false},
      {{"dirB", "dirA"}, false},
      {{"dirA", "dirB"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.calls[0] + " then " + c.calls[1] + (c.blockPlain ? ", plain.html blocked" : ""));
    const DriverRun ahead = runDriver(0, c.calls, c.blockPlain);
    const DriverRun inReport = runDriver(1, c.calls, c.blockPlain);
    EXPECT_EQ(ahead.pages, inReport.pages);
    EXPECT_EQ(ahead.err, inReport.err);
    EXPECT_EQ(ahead.failed, inReport.failed);
    ASSERT_EQ(ahead.pages.count("util.html"), 1u);
    EXPECT_NE(ahead.pages.at("util.html").find("helpers from A"), std::string::npos);
    EXPECT_EQ(ahead.failed, c.blockPlain);
  }
}

}  // namespace
