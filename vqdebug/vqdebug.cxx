// author: the kroScriptor team
// description: The vqdebug program: the message page of one node source
// revision: 12/17/26 debug level passed in, read once per run
// category: Message tool

// vqdebug: documents the network messages, events, keys and debug flags of one node source
// file in one HTML page, optionally dumping the analysis first.
//
//   vqdebug [options] filename [variables|functions|statements|comments|print]
//
// Exit status: 255 after the usage message, 1 when the source could not be read or the page
// could not be written, else 0.

#include "kroAllocator.h"
#include "kroCommandLine.h"
#include "kroTrace.h"
#include "vqDocument.h"
#include "vqString.h"

namespace {

const kroCommandLine::Program kProgram = {
    "vqdebug",
    "filename [debug]",
    "filename [variables|functions|statements|comments|print]",
    "vqdebug writes one HTML page about the network messages, events, keys and debug flags of\n"
    "a node source file, optionally printing what the analysis found first.\n",
    {},
};

}  // namespace

int main(int argc, char** argv) {
  kroAllocator::prepare();
  kroCommandLine line(kProgram);
  if (line.parse(argc, argv) != kroCommandLine::kRun) return line.finish();
  const std::vector<std::string>& arguments = line.arguments();

  // The analyzer takes the directory from the path, so a bare name gets one.
  vqString path;
  if (arguments[0][0] != '/') path = "./";
  path.append(arguments[0].c_str());

  vqDocument document(kroTrace::debugLevel());  // the level, read once for the run
  document.analyze(path);

  if (arguments.size() > 1) {
    vqString dump(arguments[1].c_str());
    if (dump == "variables") {
      document.printVariables();
    } else if (dump == "functions") {
      document.printFunctions();
    } else if (dump == "statements") {
      document.printStatements();
    } else if (dump == "comments") {
      document.printComments();
    } else if (dump == "print") {
      document.print();
    }
  }

  document.report();
  return document.failed() ? 1 : 0;
}
