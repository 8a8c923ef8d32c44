// author: the kroScriptor team
// description: The options of both programs, read before their arguments
// revision: 12/16/26 documentation tags
// category: Project driver

#include "kroCommandLine.h"

#include <stdio.h>
#include <string.h>

namespace {

// Turns argv into an outcome, a list of given options and the arguments behind them. The
// constructor builds one option table, which parse() searches for every option word and help()
// prints, so the two cannot disagree. Each way out of parse() sets outcome_, and all but kRun also
// fill text_, which finish() then prints. has() and values() only look through what parse()
// stored, so they find nothing before it.
const kroCommandLine::Option kHelpOption = {'h', "help", nullptr, "show this help and exit"};
const kroCommandLine::Option kVersionOption = {0, "version", nullptr, "show the version and exit"};
// The width of the option column of the help.
const size_t kOptionColumn = 24;

void appendColumns(std::string* text, const std::string& left, const char* right) {
  *text += left;
  // A left part of 24 characters or more still gets one blank. "  -r, --recursive" has 17, so 7
  // blanks follow.
  text->append(left.size() < kOptionColumn ? kOptionColumn - left.size() : 1, ' ');
  *text += right;
  *text += '\n';
}

}  // namespace

kroCommandLine::kroCommandLine(const Program& program) : program_(program) {
  known_ = program.options;
  // Help and version must stay the last two entries, in this order: parse() recognises them by
  // position. The program's own options come first, so find() prefers them when names clash.
  known_.push_back(kHelpOption);
  known_.push_back(kVersionOption);
}

const kroCommandLine::Option* kroCommandLine::find(const char* word) const {
  for (const Option& option : known_) {
    // Needs a word of at least two characters that begins with "-", which parse() ensures. The
    // test of word[2] makes "-rx" match nothing.
    if (word[1] == '-' ? strcmp(word + 2, option.longName) == 0
                       : option.shortName != 0 && word[1] == option.shortName && word[2] == 0) {
      return &option;
    }
  }
  return nullptr;
}

kroCommandLine::Outcome kroCommandLine::fail(const std::string& message, const char* argv0) {
  if (message.empty()) {
    text_ = std::string("Usage: ") + argv0 + " " + program_.operands + "\n\n";
    return outcome_ = kUsage;
  }
  text_ = message + synopsis();
  text_ += std::string("Try '") + argv0 + " --help' for more information.\n";
  return outcome_ = kError;
}

std::string kroCommandLine::synopsis() const {
  return std::string("Usage: ") + program_.name + " [options] " + program_.synopsis + "\n";
}

std::string kroCommandLine::help() const {
  std::string text = program_.description;
  text += "\n" + synopsis() + "\nOptions:\n";
  for (const Option& o : known_) {
    std::string left = o.shortName ? std::string("  -") + o.shortName + ", " : "      ";
    left += std::string("--") + o.longName;
    if (o.valueName) left += std::string(" ") + o.valueName;
    appendColumns(&text, left, o.help);
  }
  appendColumns(&text, "      --", "end the options (for a name that begins with \"-\")");
  text += "\nPage templates are looked up in the working directory, then in\n  ";
  text += KRO_TEMPLATE_DIR;
  text +=
      " (the template directory this program was built with),\n"
      "then in share/kroscriptor/ beside the folder bin/ that holds the program.\n"
      "\nEnvironment:\n";
  appendColumns(&text, "  KROSCRIPTOR_DEBUG",
                "the debug level (1 to 5): trace lines on standard output");
  return text;
}

kroCommandLine::Outcome kroCommandLine::parse(int argc, const char* const* argv) {
  // argv may be empty, so the program's own name stands in.
  const char* argv0 = argc > 0 && argv[0] != nullptr ? argv[0] : program_.name;
  int i = 1;
  for (; i < argc; ++i) {
    const char* word = argv[i];
    if (word[0] != '-' || word[1] == 0) break;
    if (strcmp(word, "--") == 0) {
      ++i;
      break;
    }
    const Option* option = find(word);
    if (option == nullptr) {
      return fail(std::string(program_.name) + ": unknown option '" + word + "'\n", argv0);
    }
    // Compares addresses, which works because find() returns a pointer into known_ and the table
    // no longer changes after the constructor.
    if (option == &known_[known_.size() - 2]) {
      text_ = help();
      return outcome_ = kHelp;
    }
    if (option == &known_.back()) {
      text_ = std::string(program_.name) + " " + KRO_VERSION + "\n";
      return outcome_ = kVersion;
    }
    if (option->valueName == nullptr) {
      // Stored under the long name even when given as "-r", so has("recursive") finds both
      // spellings.
      given_.emplace_back(option->longName, std::string());
      continue;
    }
    if (i + 1 >= argc || argv[i + 1][0] == 0) {
      return fail(std::string(program_.name) + ": option '" + word + "' needs a value\n", argv0);
    }
    // Steps over the value, so "-o -x" stores "-x" as the output and never looks it up as an
    // option.
    given_.emplace_back(option->longName, argv[++i]);
  }
  // With argc 0, i is already past the end, and the range would run backwards without this test.
  if (i < argc) arguments_.assign(argv + i, argv + argc);
  if (arguments_.empty()) return fail(std::string(), argv0);
  return outcome_ = kRun;
}

int kroCommandLine::finish() const {
  // After kRun this would print nothing and return 255, so call it only for the other outcomes.
  const bool ok = outcome_ == kHelp || outcome_ == kVersion;
  fwrite(text_.data(), 1, text_.size(), ok ? stdout : stderr);
  return ok ? 0 : 255;
}

bool kroCommandLine::has(const char* longName) const {
  for (const auto& option : given_) {
    if (strcmp(option.first, longName) == 0) return true;
  }
  return false;
}

std::vector<std::string> kroCommandLine::values(const char* longName) const {
  // Repeated options all stay, so a caller that wants one value picks it, such as the last.
  std::vector<std::string> found;
  for (const auto& option : given_) {
    if (strcmp(option.first, longName) == 0) found.push_back(option.second);
  }
  return found;
}
