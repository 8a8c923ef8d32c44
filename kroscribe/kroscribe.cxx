// author: the kroScriptor team
// description: The kroscribe program: reference pages for source directories
// revision: 12/16/26 documentation tags
// category: Project driver

// kroscribe: writes HTML reference pages for the ".cxx" files of the directories given on the
// command line into the working directory. Exit status: 0 when everything worked, 1 when
// something could not be read or written (the run still does all it can), 255 for usage.

#include <stdio.h>

#include <memory>

#include "kroHeap.h"
#include "kroScriptor.h"

int main(int argc, char** argv) {
  if (argc <= 1) {
    fprintf(stderr, "Usage: %s {directory}\n\n", argv[0]);
    return 255;
  }
  kroHeap::useLargePages();
  std::unique_ptr<kroScriptor> scriptor(new kroScriptor());
  for (int i = 1; i < argc; ++i) scriptor->analyze(argv[i]);
  scriptor->report();
  return scriptor->failed() ? 1 : 0;  // the driver, and with it every document, goes after
}
