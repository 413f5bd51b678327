/*
 * Turns the arguments into options, then either prints the parser's message and returns its exit
 * code or runs the app.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    app::Options o;
    const app::CommandLine cl = app::ParseCommandLine(std::vector<std::string>(argv, argv + argc), o);
    if (!cl.run) {
        std::fputs(cl.message.c_str(), cl.exitCode == 0 ? stdout : stderr);
        return cl.exitCode;
    }
    return app::Run(o);
}
