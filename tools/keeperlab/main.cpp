// keeperlab: the goalkeeper's saves over the built data, headless.
//   keeperlab --table              the 51 measured save rows
//   keeperlab --shots [--seed S] [--count N] [--full]
//                                  N seeded driven shots (default 60) at each
//                                  of the nine zones from 576, 864 and 1200
//                                  units, and how many were caught, parried,
//                                  smothered, scored and missed; --full strikes
//                                  them with a full power meter
#include "tools/keeperlab/keeperlab.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage()
{
    std::fputs("usage: keeperlab --table | --shots [--seed S] [--count N] [--full]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    bool table = false, shots = false, full = false;
    uint32_t seed = 1;
    int32_t count = 60; // a rate of 20 shots moves 5 points a shot
    for (int i = 1; i < argc; i++) {
        std::string word = argv[i];
        if (word == "--table")
            table = true;
        else if (word == "--shots")
            shots = true;
        else if (word == "--full")
            full = true;
        else if (word == "--seed" && i + 1 < argc)
            seed = (uint32_t)std::strtoul(argv[++i], nullptr, 10);
        else if (word == "--count" && i + 1 < argc && (count = std::atoi(argv[++i])) > 0)
            continue;
        else
            return usage();
    }
    if (table == shots)
        return usage();
    std::string error;
    bool ok = table ? KLAB_printTable(stdout, &error) : KLAB_printShots(stdout, seed, count, full, &error);
    if (!ok) {
        std::fprintf(stderr, "keeperlab: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
