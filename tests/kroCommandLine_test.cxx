#include "kroCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const kroCommandLine::Program kProgram = {
    "prog",
    "{directory}",
    "directory...",
    "prog does things.\n",
    {
        {'r', "recursive", nullptr, "enter subdirectories"},
        {'o', "output", "DIR", "write into DIR"},
        {'x', "extension", "EXT", "read EXT files too"},
    },
};

const char kUsage[] = "Usage: ./prog {directory}\n\n";
// After a bad option: the help's synopsis, then where to read more.
const char kTryHelp[] =
    "Usage: prog [options] directory...\n"
    "Try './prog --help' for more information.\n";

typedef std::vector<std::string> Words;

struct Case {
  Words words;  // after argv[0]
  kroCommandLine::Outcome outcome;
  Words arguments;
  bool recursive;
  Words outputs;
  Words extensions;
  std::string text;  // kroCommandLine::text(), for the outcomes other than kRun
};

TEST(kroCommandLine, OptionsComeFirstAndEndAtTheFirstArgumentOrDoubleDash) {
  typedef kroCommandLine K;
  const Case cases[] = {
      {{}, K::kUsage, {}, false, {}, {}, kUsage},
      {{"src"}, K::kRun, {"src"}, false, {}, {}, ""},
      // After the first argument nothing is an option.
      {{"-r", "a", "-x", "--help"}, K::kRun, {"a", "-x", "--help"}, true, {}, {}, ""},
      {{"--recursive", "a"}, K::kRun, {"a"}, true, {}, {}, ""},
      // "--" is dropped once; a second one and a lone "-" are arguments.
      {{"--", "-x.cxx"}, K::kRun, {"-x.cxx"}, false, {}, {}, ""},
      {{"-r", "--", "--", "a"}, K::kRun, {"--", "a"}, true, {}, {}, ""},
      {{"-", "a"}, K::kRun, {"-", "a"}, false, {}, {}, ""},
      // Values are the next word, whatever it is; repeated options keep every value.
      {{"-x", ".cpp", "--extension", ".cc", "-o", "out", "d"},
       K::kRun,
       {"d"},
       false,
       {"out"},
       {".cpp", ".cc"},
       ""},
      {{"-o", "-r", "d"}, K::kRun, {"d"}, false, {"-r"}, {}, ""},
      {{"-o", "a", "--output", "b", "d"}, K::kRun, {"d"}, false, {"a", "b"}, {}, ""},
      // Options without an argument behind them, and "--" alone, are a usage error.
      {{"-r"}, K::kUsage, {}, true, {}, {}, kUsage},
      {{"--"}, K::kUsage, {}, false, {}, {}, kUsage},
      // Missing values, the last word or an empty one.
      {{"-o"},
       K::kError,
       {},
       false,
       {},
       {},
       std::string("prog: option '-o' needs a value\n") + kTryHelp},
      {{"-r", "--extension"},
       K::kError,
       {},
       true,
       {},
       {},
       std::string("prog: option '--extension' needs a value\n") + kTryHelp},
      {{"-o", "", "d"},
       K::kError,
       {},
       false,
       {},
       {},
       std::string("prog: option '-o' needs a value\n") + kTryHelp},
      // Options are given whole: no "=value", no grouped letters, no abbreviations.
      {{"-q", "d"},
       K::kError,
       {},
       false,
       {},
       {},
       std::string("prog: unknown option '-q'\n") + kTryHelp},
      {{"--output=out", "d"},
       K::kError,
       {},
       false,
       {},
       {},
       std::string("prog: unknown option '--output=out'\n") + kTryHelp},
      {{"-rx", ".cc", "d"},
       K::kError,
       {},
       false,
       {},
       {},
       std::string("prog: unknown option '-rx'\n") + kTryHelp},
      {{"--rec", "d"},
       K::kError,
       {},
       false,
       {},
       {},
       std::string("prog: unknown option '--rec'\n") + kTryHelp},
      {{"---recursive", "d"},
       K::kError,
       {},
       false,
       {},
       {},
       std::string("prog: unknown option '---recursive'\n") + kTryHelp},
      {{"-v", "d"},
       K::kError,
       {},
       false,
       {},
       {},
       std::string("prog: unknown option '-v'\n") + kTryHelp},
      // Values read before a bad option leave no trace in the message.
      {{"-o", "out", "-x", ".cc", "-Q", "d"},
       K::kError,
       {},
       false,
       {},
       {},
       std::string("prog: unknown option '-Q'\n") + kTryHelp},
      // Help and version end the parse where they stand, so a bad option before them counts.
      {{"--version", "--bogus"},
       K::kVersion,
       {},
       false,
       {},
       {},
       std::string("prog ") + KRO_VERSION + "\n"},
      {{"--bogus", "--help"},
       K::kError,
       {},
       false,
       {},
       {},
       std::string("prog: unknown option '--bogus'\n") + kTryHelp},
      {{"-r", "-h", "-o"}, K::kHelp, {}, true, {}, {}, ""},
  };
  for (const Case& c : cases) {
    std::string row = "prog";
    for (const std::string& word : c.words) row += " [" + word + "]";
    SCOPED_TRACE(row);
    std::vector<const char*> argv(1, "./prog");
    for (const std::string& word : c.words) argv.push_back(word.c_str());
    kroCommandLine line(kProgram);
    EXPECT_EQ(c.outcome, line.parse(static_cast<int>(argv.size()), argv.data()));
    if (c.outcome == K::kRun) {
      EXPECT_EQ(c.arguments, line.arguments());
      EXPECT_EQ(c.outputs, line.values("output"));
      EXPECT_EQ(c.extensions, line.values("extension"));
    }
    EXPECT_EQ(c.recursive, line.has("recursive"));
    if (c.outcome != K::kHelp) {
      EXPECT_EQ(c.text, line.text());
    }
  }
}

TEST(kroCommandLine, HelpListsEveryOptionTheTemplatePlacesAndTheEnvironment) {
  const char* argv[] = {"/some/where/prog", "--help"};
  kroCommandLine line(kProgram);
  ASSERT_EQ(kroCommandLine::kHelp, line.parse(2, argv));
  EXPECT_EQ(
      std::string("prog does things.\n"
                  "\n"
                  "Usage: prog [options] directory...\n"
                  "\n"
                  "Options:\n"
                  "  -r, --recursive       enter subdirectories\n"
                  "  -o, --output DIR      write into DIR\n"
                  "  -x, --extension EXT   read EXT files too\n"
                  "  -h, --help            show this help and exit\n"
                  "      --version         show the version and exit\n"
                  "      --                end the options (for a name that begins with \"-\")\n"
                  "\n"
                  "Page templates are looked up in the working directory, then in\n"
                  "  ") +
          KRO_TEMPLATE_DIR +
          " (the template directory this program was built with),\n"
          "then in share/kroscriptor/ beside the folder bin/ that holds the program.\n"
          "\n"
          "Environment:\n"
          "  KROSCRIPTOR_DEBUG     the debug level (1 to 5): trace lines on standard output\n",
      line.text());
}

// The usage message and the pointer to --help name the program as it was started (the
// synopsis, like the help, names it by its name); without any argv[0] at all they name the
// program.
TEST(kroCommandLine, UsageNamesArgvZero) {
  const char* argv[] = {"/opt/bin/prog", "-o"};
  kroCommandLine line(kProgram);
  line.parse(2, argv);
  EXPECT_EQ(
      "prog: option '-o' needs a value\n"
      "Usage: prog [options] directory...\n"
      "Try '/opt/bin/prog --help' for more information.\n",
      line.text());
  kroCommandLine none(kProgram);
  EXPECT_EQ(kroCommandLine::kUsage, none.parse(0, argv));
  EXPECT_EQ("Usage: prog {directory}\n\n", none.text());
}

TEST(kroCommandLine, FinishWritesToTheOutcomesStreamAndGivesItsStatus) {
  struct Row {
    const char* word;
    bool toStdout;
    int status;
  };
  const Row rows[] = {
      {"--help", true, 0}, {"--version", true, 0}, {"--bad", false, 255}, {"--", false, 255}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.word);
    const char* argv[] = {"prog", r.word};
    kroCommandLine line(kProgram);
    line.parse(2, argv);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(r.status, line.finish());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.toStdout ? line.text() : "", out);
    EXPECT_EQ(r.toStdout ? "" : line.text(), err);
  }
}

}  // namespace
