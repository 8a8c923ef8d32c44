// author: the kroScriptor team
// description: The kroscribe program: reference pages for source directories
// revision: 12/17/26 debug level passed in, read once per run
// category: Project driver

// kroscribe: writes HTML reference pages for the ".cxx" files of the directories given on the
// command line into the working directory, or into the directory of --output. Exit status: 0
// when everything worked, 1 when something could not be read or written (the run still does
// all it can), 255 for usage.

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include <memory>

#include "kroAllocator.h"
#include "kroCommandLine.h"
#include "kroScriptor.h"
#include "kroTrace.h"

namespace {

const kroCommandLine::Program kProgram = {
    "kroscribe",
    "{directory}",
    "directory...",
    "kroscribe writes HTML reference pages for the C++ source files of directories: one page\n"
    "per file, an index page by category and a revisions page. A file given instead of a\n"
    "directory is read whatever its name ends in. On a terminal, a line on standard error\n"
    "shows how far the run has got (without control sequences when TERM is dumb).\n",
    {
        {'r', "recursive", nullptr,
         "also the subdirectories, depth first (not hidden ones or links)"},
        {'o', "output", "DIR", "write the pages into DIR (made when missing)"},
        {'x', "extension", "EXT", "also read the files whose names end in EXT (repeatable)"},
        {0, "exclude", "PATTERN",
         "skip the files and folders whose path matches the glob PATTERN (repeatable)"},
        {'j', "jobs", "N", "analyze on N threads (0, the default: one per processor online)"},
        {'q', "quiet", nullptr, "show no progress line"},
    },
};

// More threads than this would only wait for one another.
const int kMaxJobs = 1024;

}  // namespace

int main(int argc, char** argv) {
  kroAllocator::prepare();
  kroCommandLine line(kProgram);
  if (line.parse(argc, argv) != kroCommandLine::kRun) return line.finish();
  int jobs = kroScriptor::onlineProcessors();
  for (const std::string& value : line.values("jobs")) {  // the last one counts
    char* end = nullptr;
    errno = 0;
    const long n = strtol(value.c_str(), &end, 10);
    if (end == value.c_str() || *end != '\0' || errno != 0 || n < 0 || n > kMaxJobs) {
      fprintf(stderr, "%s: option '--jobs' needs a whole number from 0 to %d, not '%s'\n",
              kProgram.name, kMaxJobs, value.c_str());
      return 255;
    }
    jobs = n == 0 ? kroScriptor::onlineProcessors() : static_cast<int>(n);
  }
  // The debug level, read once for the run.
  std::unique_ptr<kroScriptor> scriptor(new kroScriptor(kroTrace::debugLevel()));
  scriptor->setJobs(jobs);
  scriptor->setRecursive(line.has("recursive"));
  for (const std::string& extension : line.values("extension")) scriptor->addExtension(extension);
  for (const std::string& pattern : line.values("exclude")) scriptor->addExclude(pattern);
  const std::vector<std::string> outputs = line.values("output");  // the last one counts
  if (!outputs.empty() && !scriptor->setOutputDirectory(outputs.back().c_str())) return 1;
  if (!line.has("quiet")) scriptor->showProgress(kProgram.name);
  scriptor->analyze(line.arguments());
  scriptor->report();
  return scriptor->failed() ? 1 : 0;  // the driver, and with it every document, goes after
}
