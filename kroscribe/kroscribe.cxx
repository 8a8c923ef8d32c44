// author: the kroScriptor team
// description: The kroscribe program: reference pages for source directories
// revision: 12/16/26 documentation tags
// category: Project driver

// kroscribe: writes HTML reference pages for the ".cxx" files of the directories given on the
// command line into the working directory, or into the directory of --output. Exit status: 0
// when everything worked, 1 when something could not be read or written (the run still does
// all it can), 255 for usage.

#include <memory>

#include "kroCommandLine.h"
#include "kroHeap.h"
#include "kroScriptor.h"

namespace {

const kroCommandLine::Program kProgram = {
    "kroscribe",
    "{directory}",
    "directory...",
    "kroscribe writes HTML reference pages for the C++ source files of directories: one page\n"
    "per file, an index page by category and a revisions page.\n",
    {
        {'r', "recursive", nullptr,
         "also the subdirectories, depth first (not hidden ones or links)"},
        {'o', "output", "DIR", "write the pages into DIR (made when missing)"},
        {'x', "extension", "EXT", "also read the files whose names end in EXT (repeatable)"},
    },
};

}  // namespace

int main(int argc, char** argv) {
  kroCommandLine line(kProgram);
  if (line.parse(argc, argv) != kroCommandLine::kRun) return line.finish();
  kroHeap::useLargePages();
  std::unique_ptr<kroScriptor> scriptor(new kroScriptor());
  scriptor->setRecursive(line.has("recursive"));
  for (const std::string& extension : line.values("extension")) scriptor->addExtension(extension);
  const std::vector<std::string> outputs = line.values("output");  // the last one counts
  if (!outputs.empty() && !scriptor->setOutputDirectory(outputs.back().c_str())) return 1;
  scriptor->showProgress(kProgram.name);
  scriptor->analyze(line.arguments());
  scriptor->report();
  return scriptor->failed() ? 1 : 0;  // the driver, and with it every document, goes after
}
