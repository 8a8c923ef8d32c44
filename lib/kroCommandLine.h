// kroCommandLine reads the options at the front of a program's command line and keeps the
// arguments behind them. Both programs describe themselves in a Program (name, usage,
// description, their own options) and leave the rest to this class: the words of --help and
// --version, the message for a bad option and the usage message.
//
// A run without arguments gets the short usage message ("Usage: <argv0> <operands>" and an
// empty line). A bad option (unknown, or its value missing) gets a line naming it, the
// synopsis line of --help and "Try '<argv0> --help' for more information.".
//
// The rules: options come first. The first word that does not begin with "-" ends them, and
// so does "--", which is dropped; a lone "-" is an argument. An option is given whole, as
// "-o" or "--output" (no "--output=DIR", no "-rx"); an option that takes a value takes the
// next word, whatever it is, and an empty word counts as no value. Every program knows
// "-h"/"--help" and "--version"; they end the parse where they stand.
//
//   kroCommandLine line(kProgram);
//   if (line.parse(argc, argv) != kroCommandLine::kRun) return line.finish();
//   for (const std::string& dir : line.arguments()) ...

#ifndef KRO_KROCOMMANDLINE_H_
#define KRO_KROCOMMANDLINE_H_

#include <string>
#include <vector>

class kroCommandLine {
 public:
  struct Option {
    char shortName;         // "-r" is 'r'; 0 for an option that has only a long name
    const char* longName;   // "--recursive" is "recursive"
    const char* valueName;  // the value's name in the help ("DIR"), or null: takes no value
    const char* help;       // one line for --help
  };
  struct Program {
    const char* name;         // in messages, the help and the version line
    const char* operands;     // the usage message's words after the program ("{directory}")
    const char* synopsis;     // the help's words after the options ("directory...")
    const char* description;  // the help's first lines, each ending in "\n"
    std::vector<Option> options;
  };

  enum Outcome {
    kRun,      // arguments() holds at least one argument
    kHelp,     // text(): the help, for standard output
    kVersion,  // text(): "<name> <version>\n", for standard output
    kUsage,    // text(): the usage message (no argument was given), for standard error
    kError,    // text(): the message about the bad option, the synopsis of the help and a
               // pointer to --help, for standard error
  };

  // program must outlive this object.
  explicit kroCommandLine(const Program& program);

  kroCommandLine(const kroCommandLine&) = delete;
  kroCommandLine& operator=(const kroCommandLine&) = delete;

  // Reads argv[1] to argv[argc - 1]; argv[0] is the name the usage message names. Call once.
  Outcome parse(int argc, const char* const* argv);

  // Writes text() where its outcome says and returns the exit status for it: 0 after the
  // help or the version, 255 after a usage message.
  int finish() const;

  const std::string& text() const { return text_; }
  // The words behind the options, in order.
  const std::vector<std::string>& arguments() const { return arguments_; }
  // Whether the option of that long name was given.
  bool has(const char* longName) const;
  // The values given to the option of that long name, in command-line order.
  std::vector<std::string> values(const char* longName) const;

 private:
  const Option* find(const char* word) const;
  // Sets text() to the usage message when message is empty, else to message (a line), the
  // synopsis and the pointer to --help.
  Outcome fail(const std::string& message, const char* argv0);
  // "Usage: <name> [options] <synopsis>\n", as the help shows it.
  std::string synopsis() const;
  std::string help() const;

  const Program& program_;
  std::vector<Option> known_;  // the program's options, then help and version
  Outcome outcome_ = kUsage;
  std::string text_;
  // The options given, as (long name, value) in command-line order.
  std::vector<std::pair<const char*, std::string>> given_;
  std::vector<std::string> arguments_;
};

#endif  // KRO_KROCOMMANDLINE_H_
