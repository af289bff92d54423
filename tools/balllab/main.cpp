// balllab: plays a script of ball kicks headless and prints the flight's events.
//   balllab [--trace] [--predict] [--aimain FILE] [--seed S] SCRIPT
// SCRIPT ("-" for standard input) holds one command a line ('#' starts a
// comment); positions are whole units (1/16 foot), speeds and spins decimals:
//   place X Y Z              the ball at rest there
//   pass DX DZ               a pass along the offset (lifted beyond 480)
//   ground X Z TICKS         a ground pass arriving in TICKS
//   launch X Y Z TICKS [SPIN]
//   lob X Y Z APEX [SPIN] [EARLY]
//   shoot X Y Z SPEED [SPIN] [INTENT]
//   toward DX DZ APEX HEIGHT [SPIN] [INTENT]
//   vector VX VY VZ [SPIN] [MARK]
//   deflect NX NY NZ RESTITUTION [MARK]
//   stop
//   weather 0|1   walls on|off   wildspin on|off
//   run N                    plays N ticks
// A bad line is reported with its number and ends the run with exit code 2.
#include "tools/balllab/balllab.h"

#include "tools/toolfile/toolfile.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace {

int usage()
{
    std::fputs("usage: balllab [--trace] [--predict] [--aimain FILE] [--seed S] SCRIPT\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    BalllabOptions options;
    std::string scriptName;
    for (int i = 1; i < argc; i++) {
        std::string word = argv[i];
        if (word == "--trace")
            options.trace = true;
        else if (word == "--predict")
            options.predict = true;
        else if (word == "--aimain" && i + 1 < argc)
            options.aimain = argv[++i];
        else if (word == "--seed" && i + 1 < argc)
            options.seed = (uint32_t)std::strtoul(argv[++i], nullptr, 10);
        else if (scriptName.empty() && (word == "-" || word[0] != '-'))
            scriptName = word;
        else
            return usage();
    }
    if (scriptName.empty())
        return usage();
    std::stringstream text;
    if (scriptName == "-") {
        text << std::cin.rdbuf();
    } else {
        std::string contents, why;
        if (!TOOLFILE_readtext(scriptName, &contents, &why)) {
            std::fprintf(stderr, "balllab: %s\n", why.c_str());
            return 2;
        }
        text << contents;
    }
    std::string error;
    if (!BALLLAB_open(options, &error)) {
        std::fprintf(stderr, "balllab: %s\n", error.c_str());
        BALLLAB_close();
        return 1;
    }
    bool ok = BALLLAB_run(text.str(), stdout, &error);
    BALLLAB_close();
    if (!ok) {
        std::fprintf(stderr, "balllab: %s: %s\n", scriptName.c_str(), error.c_str());
        return 2;
    }
    return 0;
}
