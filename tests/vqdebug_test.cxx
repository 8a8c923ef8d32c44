// End-to-end tests of the vqdebug program: each runs the built program in a fresh temporary
// working directory holding a copy of the test page template.

#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kProgram = KRO_BINARY_DIR "/vqdebug";
const std::string kData = KRO_TESTDATA "/vq";

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  return remove(path);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

struct Result {
  int status;
  std::string out;
  std::string err;
};

class VqdebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "vqdebug-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
    dir_ = pattern;
    writeFile(dir_ + "/vqClass.template", readFile(kData + "/vqClass.template"));
  }
  void TearDown() override { nftw(dir_.c_str(), removeEntry, 8, FTW_DEPTH | FTW_PHYS); }

  // Runs the program with args in the test directory, with the debug level unset unless
  // debug is given, and collects its status and its two streams.
  Result run(const std::vector<std::string>& args, const char* debug = nullptr) {
    std::string outPath = dir_ + "/.stdout", errPath = dir_ + "/.stderr";
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0) _exit(126);
      dup2(out, 1);
      dup2(err, 2);
      if (debug != nullptr) {
        setenv("KROSCRIPTOR_DEBUG", debug, 1);
      } else {
        unsetenv("KROSCRIPTOR_DEBUG");
      }
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(kProgram.c_str()));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(kProgram.c_str(), argv.data());
      _exit(127);
    }
    Result result{-1, "", ""};
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
      result.status = WEXITSTATUS(status);
    }
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return result;
  }

  std::string dir_;
};

// A whole node source, run by its bare name, gives the expected page; the directory tag of
// a bare name is ".".
TEST_F(VqdebugTest, WritesPageOfRealisticNode) {
  writeFile(dir_ + "/lamp.cxx", readFile(kData + "/lamp/lamp.cxx"));
  Result r = run({"lamp.cxx"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.out);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(readFile(kData + "/lamp/lamp.html"), readFile(dir_ + "/lamp.html"));
}

TEST_F(VqdebugTest, AbsolutePathIsAnalyzedUnchanged) {
  writeFile(dir_ + "/vqClass.template", "&directory;|&filename;");
  std::string sub = dir_ + "/src";
  ASSERT_EQ(0, mkdir(sub.c_str(), 0755));
  writeFile(sub + "/node.cxx", "void A::f()\n{\n}\n");
  Result r = run({sub + "/node.cxx"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(sub + "|node\n", readFile(dir_ + "/node.html"));
}

// The dump selector, compared without regard to case; anything else selects nothing and
// further arguments are ignored.
TEST_F(VqdebugTest, DumpSelector) {
  writeFile(dir_ + "/node.cxx",
            "// a note\nvoid A::f(int n)\n{\n  if (n) { g(n); }\n}\n");
  const std::string variables =
      "VARIABLES:\nname(g) type(functioncall) style(0)\ng(n)\n"
      "name(n) type(identifier) style(0)\nn\n";
  const std::string functions = "FUNCTIONS:\nname(f) class(A) style(2)\nvoid  A::f(int n)\n";
  const std::string statements = "STATEMENTS:\nname(if)\nif (n)\n";
  const std::string comments = "COMMENTS:\nstyle(0)\n a note\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"node.cxx"}, ""},
      {{"node.cxx", "variables"}, variables},
      {{"node.cxx", "Functions"}, functions},
      {{"node.cxx", "STATEMENTS"}, statements},
      {{"node.cxx", "comments", "print"}, comments},
      {{"node.cxx", "PrInT"}, variables + functions + statements + comments},
      {{"node.cxx", "debug"}, ""},
      {{"node.cxx", "print2"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "no selector");
    unlink((dir_ + "/node.html").c_str());
    Result r = run(c.args);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(c.out, r.out);
    EXPECT_EQ("", r.err);
    EXPECT_TRUE(exists(dir_ + "/node.html"));
  }
}

TEST_F(VqdebugTest, UsageWithoutArguments) {
  Result r = run({});
  EXPECT_EQ(255, r.status);
  EXPECT_EQ("", r.out);
  EXPECT_EQ("Usage: " + kProgram + " filename [debug]\n\n", r.err);
}

// A source that cannot be read still gives a page, made from an empty analysis, and status 1.
TEST_F(VqdebugTest, UnreadableSourceFails) {
  writeFile(dir_ + "/vqClass.template", "&filename;");
  ASSERT_EQ(0, mkfifo((dir_ + "/pipe.cxx").c_str(), 0644));
  ASSERT_EQ(0, mkdir((dir_ + "/src").c_str(), 0755));
  struct Case {
    const char* path;
    const char* page;
    const char* error;  // what follows the path on the second line
  } cases[] = {
      {"missing.cxx", "missing.html", "No such file or directory"},
      {"pipe.cxx", "pipe.html", "not a regular file"},  // not read, so the run cannot block
      {"/dev/null", "null.html", "not a regular file"},
      {"src", "src.html", "Is a directory"},  // no empty source, no success
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Result r = run({c.path});
    const std::string path = c.path[0] == '/' ? c.path : std::string("./") + c.path;
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("", r.out);
    EXPECT_EQ("ERROR: kroDocStream could not open file '" + path + "'\n" + path + ": " +
                  c.error + "\n",
              r.err);
    EXPECT_TRUE(exists(dir_ + "/" + c.page));
  }
}

TEST_F(VqdebugTest, MissingTemplateFails) {
  if (exists(KRO_TEMPLATE_DIR "vqClass.template")) {
    GTEST_SKIP() << "an installed vqClass.template would be used";
  }
  unlink((dir_ + "/vqClass.template").c_str());
  writeFile(dir_ + "/node.cxx", "void A::f()\n{\n}\n");
  Result r = run({"node.cxx"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("kroDocument: class template not found\n", r.out);
  EXPECT_EQ("", r.err);
  EXPECT_FALSE(exists(dir_ + "/node.html"));
}

}  // namespace
