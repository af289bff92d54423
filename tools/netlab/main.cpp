// netlab: drives the packet layers over the in-memory wire.
//   netlab layers --layer reliable|unreliable|link [--stream] --packets N
//                 --seed S [--loss P] [--dup P] [--reorder P] [--corrupt P]
//                 [--delay T]
// Faults are percentages of writes, each way; reordering lets a write be
// overtaken by up to 3 later ones; corrupt datagrams are discarded by the
// wire's own checksum, as UDP does, while a stream delivers them.
#include "tools/netlab/netlab.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage()
{
    std::fputs("usage: netlab layers --layer reliable|unreliable|link [--stream] --packets N --seed S\n"
               "                     [--loss P] [--dup P] [--reorder P] [--corrupt P] [--delay T]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || std::string(argv[1]) != "layers")
        return usage();
    NetlabOptions options;
    for (int i = 2; i < argc; i++) {
        std::string word = argv[i];
        bool value = i + 1 < argc;
        if (word == "--stream")
            options.stream = true;
        else if (word == "--layer" && value)
            options.layer = argv[++i];
        else if (word == "--packets" && value)
            options.packets = (int32_t)std::strtol(argv[++i], nullptr, 10);
        else if (word == "--seed" && value)
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (word == "--loss" && value)
            options.loss = std::strtod(argv[++i], nullptr);
        else if (word == "--dup" && value)
            options.duplicate = std::strtod(argv[++i], nullptr);
        else if (word == "--reorder" && value)
            options.reorder = std::strtod(argv[++i], nullptr);
        else if (word == "--corrupt" && value)
            options.corrupt = std::strtod(argv[++i], nullptr);
        else if (word == "--delay" && value)
            options.delay = (int32_t)std::strtol(argv[++i], nullptr, 10);
        else
            return usage();
    }
    if (options.packets < 1 || options.delay < 0)
        return usage();
    return NETLAB_layers(options);
}
