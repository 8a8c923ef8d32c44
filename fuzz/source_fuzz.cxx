// Feeds one source text (written to a file) through everything that reads a source: the
// token stream, the analyzer, the five structure dumps, the class page, the message page and
// the project driver's index and revisions pages. The page templates use every directive and
// placeholder that their writers know.
//
// The token stream takes characters in runs straight from its line buffer unless characters
// are traced (debug level 5); both ways must deliver the same tokens, so every input is
// tokenized both ways and the results are compared.

#include <stddef.h>
#include <stdint.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kroDocStream.h"
#include "kroDocument.h"
#include "kroScriptor.h"
#include "vqDocument.h"
#include "vqString.h"

namespace {

const char kSourceDir[] = "src";
const char kSourcePath[] = "src/in.cxx";

const char kClassTemplate[] =
    "<html><head><title>&filename; in &directory; &&amp; &category;</title></head>\n"
    "<body><p>&author; &description; &revision; &parentname; &unknown; & &&</p>\n"
    "<meta name=\"kroDocument\" content=\"header\">\n"
    "<meta name=\"kroDocument\" content=\"print\">\n"
    "  <META NAME=\"KRODOCUMENT\" CONTENT=\"COMMENTS\">\n"
    "</body></html>";

const char kMessageTemplate[] =
    "<html><head><title>&filename; &author;</title></head><body>&description;\n"
    "<meta name=\"kroDocument\" content=\"header\">\n"
    "<meta name=\"kroDocument\" content=\"messages\">\n"
    "<meta name=\"kroDocument\" content=\"events\">\n"
    "<meta name=\"kroDocument\" content=\"keys\">\n"
    "<meta name=\"kroDocument\" content=\"debugs\">\n"
    "<meta name=\"kroDocument\" content=\"print\">\n"
    "<meta name=\"kroDocument\" content=\"comments\">\n"
    "</body></html>\n";

const char kIndexTemplate[] =
    "<table>\n"
    "<meta name=\"kroScriptor\" content=\"none\">\n"
    "<meta name=\"kroScriptor\" content=\"Tools\">\n"
    "<meta name=\"kroScriptor\" content=unquoted>\n"
    "</table>\n";

const char kRevisionsTemplate[] =
    "<table>\n"
    "<meta name=\"kroScriptor\" content=\"Revisions\">\n"
    "</table>\n";

void writeTemplates() {
  static bool written = false;
  if (written) return;
  written = true;
  mkdir(kSourceDir, 0700);
  kroFuzz::writeFile("kroClass.template", kClassTemplate);
  kroFuzz::writeFile("vqClass.template", kMessageTemplate);
  kroFuzz::writeFile("kroIndex.template", kIndexTemplate);
  kroFuzz::writeFile("kroRevisions.template", kRevisionsTemplate);
}

// Every result of next() on the file, with the history, until the end of the input. Each
// call consumes at least one byte unless the input is exhausted, so size + 1 calls reach it.
std::string tokenize(int level, size_t size) {
  kroDocStream stream(kSourcePath, level);
  std::string out;
  vqString token;
  for (size_t i = 0; i <= size + 1; ++i) {
    bool found = stream.next(token);
    out.append(found ? "T[" : "F[").append(token.data(), token.length()).append("]");
    const vqString& before = stream.last(3);
    out.append(before.data(), before.length()).append("\n");
    if (i % 7 == 3) {
      // A token given back comes out again and leaves the history alone.
      stream.pushback(token);
      vqString again;
      stream.next(again);
      kroFuzz::expectSame(again == token && again.length() == token.length(),
                          "a pushed-back token and the token read again");
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kroFuzz::enterScratchDir();
  writeTemplates();
  const int level = kroFuzz::takeDebugLevel(&data, &size);
  kroFuzz::writeFile(kSourcePath, data, size);

  kroFuzz::expectSame(tokenize(0, size) == tokenize(5, size), "tokens read in runs and traced");

  {
    kroDocument document(level);
    document.analyze(kSourcePath);
    document.printVariables();
    document.printFunctions();
    document.printStatements();
    document.printComments();
    document.print();
    document.report();
  }
  {
    vqDocument document(level);
    document.analyze(kSourcePath);
    document.print();
    document.report();
  }
  {
    kroScriptor scriptor(level);
    scriptor.analyze(kSourceDir);
    scriptor.report();
  }
  return 0;
}
