// animlab: drives one animation actor headless and prints its trace.
//   animlab [--table-source TEXT | --table FILE] [--motions ARCHIVE]
//           [--target X Z] [--action ID] [--check] [--quiet]
// --check ends with exit code 1 unless the actor stopped on the target, the
// trace shows a cross-fade from moving into standing, and the action, its
// follow-up and the return to locomotion all happened.
#include "tools/animlab/animlab.h"

#include "engine/mem/heap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage()
{
    std::fputs("usage: animlab [--table-source TEXT | --table FILE] [--motions ARCHIVE] [--target X Z]\n"
               "               [--action ID] [--check] [--quiet]\n"
               "Every input is a regular file of at most 256 MB.\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    AnimlabOptions options;
    bool check = false;
    for (int i = 1; i < argc; i++) {
        std::string word = argv[i];
        bool more = i + 1 < argc;
        if (word == "--table-source" && more)
            options.tableSource = argv[++i];
        else if (word == "--table" && more)
            options.tableFile = argv[++i];
        else if (word == "--motions" && more)
            options.motions = argv[++i];
        else if (word == "--target" && i + 2 < argc) {
            options.targetX = std::atoi(argv[++i]);
            options.targetZ = std::atoi(argv[++i]);
        } else if (word == "--action" && more)
            options.action = std::atoi(argv[++i]);
        else if (word == "--check")
            check = true;
        else if (word == "--quiet")
            options.quiet = true;
        else
            return usage();
    }
    if (options.action < 0 || options.action >= 525) {
        std::fputs("animlab: the action must be an id from 0 to 524\n", stderr);
        return 2;
    }
    if (!MEM_init(32 << 20)) {
        std::fputs("animlab: no memory\n", stderr);
        return 1;
    }
    AnimlabResult result;
    std::string error;
    if (!ANIMLAB_run(options, stdout, &result, &error)) {
        std::fprintf(stderr, "animlab: %s\n", error.c_str());
        return 1;
    }
    std::printf("arrived %s at tick %d, %.3f units from the target\n", result.arrived ? "yes" : "no",
                result.arrivalTick, result.error);
    std::printf("cross-fade from moving into standing: %s\n", result.fadeToStand ? "yes" : "no");
    std::printf("action %s, follow-up %s, back to locomotion %s\n", result.actionPlayed ? "played" : "not played",
                result.followUpPlayed ? "played" : "not played", result.backToLocomotion ? "yes" : "no");
    bool ok = result.arrived && result.fadeToStand && result.actionPlayed && result.followUpPlayed &&
              result.backToLocomotion;
    return check && !ok ? 1 : 0;
}
