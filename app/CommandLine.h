#pragma once
// The command line: every flag parsed and checked before anything starts, so a bad value stops
// the program with a message instead of running on something else.
#include <string>
#include <vector>

#include "app/Options.h"

namespace app {

struct CommandLine {
    bool run = false;     // the options are good: start the program
    int exitCode = 0;     // otherwise: the exit code (0 for --help)
    std::string message;  // what to print (help text or the problem)
};

// args[0] is the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args, Options& out);

}  // namespace app
