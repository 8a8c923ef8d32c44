// author: the kroScriptor team
// description: The vqdebug program: the message page of one node source
// revision: 12/16/26 documentation tags
// category: Message tool

// vqdebug: documents the network messages, events, keys and debug flags of one node source
// file in one HTML page, optionally dumping the analysis first.
//
//   vqdebug filename [variables|functions|statements|comments|print]
//
// Exit status: 255 after the usage message, 1 when the source could not be read or the page
// could not be written, else 0.

#include <cstdio>

#include "kroHeap.h"
#include "vqDocument.h"
#include "vqString.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "Usage: %s filename [debug]\n\n", argv[0]);
    return 255;
  }

  kroHeap::useLargePages();

  // The analyzer takes the directory from the path, so a bare name gets one.
  vqString path;
  if (argv[1][0] != '/') path = "./";
  path.append(argv[1]);

  vqDocument document;
  document.analyze(path);

  if (argc > 2) {
    vqString dump(argv[2]);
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
