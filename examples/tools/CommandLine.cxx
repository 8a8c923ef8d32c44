// author: Mara Lindqvist
// description: Reads the options shared by all command-line tools
// revision: 10/21/25

#include "CommandLine.h"

#include <cstdlib>
#include <cstring>

CommandLine::CommandLine(int argc, char** argv)
{
    count = argc;
    words = argv;
    verbose = false;
    jobs = 1;
    parse();
}

void CommandLine::parse()
{
    int i = 1;
    while (i < count)
    {
        // options come first; the first plain word starts the inputs
        if (strcmp(words[i], "-v") == 0)
        {
            verbose = true;
        }
        else if (strcmp(words[i], "-j") == 0)
        {
            i += 1;
            jobs = parseCount(words[i]);
        }
        else
        {
            firstInput = i;
            break;
        }
        i += 1;
    }
}

int CommandLine::parseCount(const char* text)
{
    // anything that is not a positive number gives the default of one job
    int value = std::atoi(text);
    if (value < 1)
    {
        value = 1;
    }
    else if (value > kMaxJobs)
    {
        value = kMaxJobs;
    }
    return value;
}

bool CommandLine::hasInputs() const
{
    return firstInput > 0 && firstInput < count;
}
