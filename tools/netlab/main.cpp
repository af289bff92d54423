// netlab: drives the packet layers over the in-memory wire.
//   netlab layers --layer reliable|unreliable|link [--stream] --packets N
//                 --seed S [--loss P] [--dup P] [--reorder P] [--corrupt P]
//                 [--delay T]
//   netlab nullmodem [--corrupt P --seed S] [--seconds N]
//     (P: percent of the relay's transfers that get one byte changed)
//   netlab modem --lines N [--numeric] [--busy] [--no-answer]
//                [--no-dialtone] [--drop-after S] [--seconds N]
//   netlab link --device PATH [--modem --answer | --modem --dial NUMBER]
//               --packets K [--seconds N]
//   netlab lobby host --name NAME [--max N] [--password P]
//   netlab lobby browse [--ticks T]
//   netlab lobby join N|ADDRESS [--password P]
//   netlab lobby players N|ADDRESS [--password P]
//     each with [--protocol udp|ipx|tcp] [--port P] [--seconds S] [--link K]
//   netlab relay --listen PORT --to ADDRESS:PORT --seed S [--loss P] [--dup P]
//                [--reorder N] [--delay TICKS] [--corrupt P] [--seconds S]
// Faults are percentages of writes, each way; reordering lets a write be
// overtaken by up to 3 later ones; corrupt datagrams are discarded by the
// wire's own checksum, as UDP does, while a stream delivers them.
#include "tools/netlab/lines.h"
#include "tools/netlab/launcher.h"
#include "tools/netlab/lobby.h"
#include "tools/netlab/relay.h"
#include "tools/netlab/netlab.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage()
{
    std::fputs("usage: netlab layers --layer reliable|unreliable|link [--stream] --packets N --seed S\n"
               "                     [--loss P] [--dup P] [--reorder P] [--corrupt P] [--delay T]\n"
               "       netlab nullmodem [--corrupt P --seed S] [--seconds N]\n"
               "       netlab modem --lines N [--numeric] [--busy] [--no-answer] [--no-dialtone]\n"
               "                    [--drop-after S] [--seconds N]\n"
               "       netlab link --device PATH [--modem --answer | --modem --dial NUMBER] --packets K\n"
               "                   [--seconds N]\n"
               "       netlab lobby host --name NAME [--max N] [--password P]\n"
               "       netlab lobby browse [--ticks T]\n"
               "       netlab lobby join|players N|ADDRESS [--password P]\n"
               "         each with [--protocol udp|ipx|tcp] [--port P] [--seconds S] [--link K]\n"
               "       netlab relay --listen PORT --to ADDRESS:PORT --seed S [--loss P] [--dup P]\n"
               "                    [--reorder N] [--delay TICKS] [--corrupt P] [--seconds S]\n"
               "       netlab launcher --user-dir DIR --file LAUNCH.XML [--command 1|2] [--timeout S]\n",
               stderr);
    return 2;
}

int nullmodem(int argc, char **argv)
{
    NullmodemOptions options;
    for (int i = 2; i < argc; i++) {
        std::string word = argv[i];
        bool value = i + 1 < argc;
        if (word == "--corrupt" && value)
            options.corrupt = std::strtod(argv[++i], nullptr);
        else if (word == "--seed" && value)
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (word == "--seconds" && value)
            options.seconds = std::strtod(argv[++i], nullptr);
        else
            return usage();
    }
    if (options.corrupt < 0 || options.corrupt > 100)
        return usage();
    return NETLAB_nullmodem(options);
}

int modem(int argc, char **argv)
{
    ModemOptions options;
    for (int i = 2; i < argc; i++) {
        std::string word = argv[i];
        bool value = i + 1 < argc;
        if (word == "--lines" && value)
            options.lines = (int)std::strtol(argv[++i], nullptr, 10);
        else if (word == "--numeric")
            options.numeric = true;
        else if (word == "--busy")
            options.busy = true;
        else if (word == "--no-answer")
            options.noanswer = true;
        else if (word == "--no-dialtone")
            options.nodialtone = true;
        else if (word == "--drop-after" && value)
            options.dropafter = std::strtod(argv[++i], nullptr);
        else if (word == "--seconds" && value)
            options.seconds = std::strtod(argv[++i], nullptr);
        else
            return usage();
    }
    if (options.lines < 1 || options.lines > 16)
        return usage();
    return NETLAB_modem(options);
}

int link(int argc, char **argv)
{
    LinkOptions options;
    for (int i = 2; i < argc; i++) {
        std::string word = argv[i];
        bool value = i + 1 < argc;
        if (word == "--device" && value)
            options.device = argv[++i];
        else if (word == "--modem")
            options.modem = true;
        else if (word == "--answer")
            options.answer = true;
        else if (word == "--dial" && value)
            options.number = argv[++i];
        else if (word == "--packets" && value)
            options.packets = (int32_t)std::strtol(argv[++i], nullptr, 10);
        else if (word == "--seconds" && value)
            options.seconds = std::strtod(argv[++i], nullptr);
        else
            return usage();
    }
    if (options.modem && options.answer == !options.number.empty())
        return usage();
    if (!options.modem && (options.answer || !options.number.empty()))
        return usage();
    return NETLAB_link(options);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::string(argv[1]) == "nullmodem")
        return nullmodem(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "modem")
        return modem(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "link")
        return link(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "relay") {
        RelayOptions options;
        if (!RELAY_parse(argc, argv, &options))
            return usage();
        return NETLAB_relay(options);
    }
    if (argc >= 2 && std::string(argv[1]) == "launcher") {
        LauncherOptions options;
        if (!NLLAUNCH_parse(argc, argv, &options))
            return usage();
        return NETLAB_launcher(options);
    }
    if (argc >= 2 && std::string(argv[1]) == "lobby") {
        LobbyOptions options;
        if (!NLLOBBY_parse(argc, argv, &options))
            return usage();
        return NETLAB_lobby(options);
    }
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
