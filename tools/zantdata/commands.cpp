// The subcommands of zantdata:
//   pack IN OUT                          OUT is IN packed (type 0x10)
//   big -k 1|2 -o OUT [NAME=]FILE ...    a BIG archive of the files, each named
//                                        NAME or its file name
//   crc FILE [OUT]                       FILE with the CRC trailer appended
//                                        (written to OUT, else in place)
//   list ARCHIVE                         kind, size, then offset, size and name
//                                        of each entry
//   anims TABLE OUT [ARCHIVE]            the animate table from its text rows
//   motions [SCRIPTS [OUT]]              the motion archive from clip scripts
//   scenes [OUT]                         the scene archive with the authored scenes
//   data DIR                             the install tree's data folder below DIR
//   fe DIR [--preview PDIR]              the front end's data below DIR (and its
//                                        pictures as PNG in PDIR)
//   layout SOURCE OUT                    one layout source compiled to ".lbi"
//   install DIR [LANGUAGE]               the registry file pointing at DIR
//   aimain [OUT]                         the match tuning file (default
//                                        aimain.ini)
//   bank MANIFEST OUT                    a sample bank from its manifest
//   stream MANIFEST OUT                  a stream file (".str") from its manifest
//   seq SCORE OUT                        a note sequence from its score
//   crowd MANIFEST OUT                   a crowd-layer file ("CRDl") from its manifest
//   cues TEXT OUT                        a cue parameter file ("audsfx.w") from its text
//   speech PHRASES OUTDIR [--db DIR] [--jobs N] [--cache DIR] [--builtin]
//                                        the commentator's voice and its archive
//   formation [SOURCE [OUT]]             the formation data "formdata.kpr"
//   camera [SOURCE [OUT]]                the match camera data "camera.dat"
//   camrep [SOURCE [OUT]]                the replay scripts and scenes "camrep.dat"
//   y3d SOURCE OUT                       a Y3D object file from its text source
//   formation-table SOURCE OUT           the game's built-in formation tables
//   movie SCRIPT OUT.mad                 a movie from its script
//                                        (C++), a step of the build
//   setplays [FOLDER [OUT]]              the set plays' archive "stplay.dti"
//   strength-table SOURCES OUT           the competitions' strength table
//                                        (C++), a step of the build
//   popups [FOLDER [OUT]]                the popup archive "popups.big"
#include "tools/zantdata/commands.h"

#include "engine/file/big.h"
#include "engine/file/bigfile.h"
#include "engine/mem/heap.h"
#include "tools/zantdata/aimain_command.h"
#include "tools/zantdata/anims_command.h"
#include "tools/zantdata/audio/audio_data.h"
#include "tools/zantdata/audio/cue_writer.h"
#include "tools/zantdata/audio/speech_data.h"
#include "tools/zantdata/bank_command.h"
#include "tools/zantdata/stream_command.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/crc_trailer.h"
#include "tools/zantdata/data_command.h"
#include "tools/zantdata/fe/fe_command.h"
#include "tools/zantdata/fe/layout_command.h"
#include "tools/zantdata/setplay_command.h"
#include "tools/zantdata/db_command.h"
#include "tools/zantdata/camera_writer.h"
#include "tools/zantdata/chore/camrep_writer.h"
#include "tools/zantdata/y3d/y3d_writer.h"
#include "tools/zantdata/fontdefault_command.h"
#include "tools/zantdata/formation_command.h"
#include "tools/zantdata/install_command.h"
#include "tools/zantdata/motions_command.h"
#include "tools/zantdata/scene_writer.h"
#include "tools/zantdata/pack_writer.h"
#include "tools/zantdata/padconfig_command.h"
#include "tools/zantdata/strength_command.h"
#include "tools/zantdata/popups/popups_writer.h"
#include "tools/zantdata/movie/movie_writer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char *kUsageText = "usage: zantdata pack IN OUT\n"
                                   "       zantdata big -k 1|2 -o OUT [NAME=]FILE ...\n"
                                   "       zantdata crc FILE [OUT]\n"
                                   "       zantdata list ARCHIVE\n"
                                   "       zantdata anims TABLE OUT [ARCHIVE]\n"
                                   "       zantdata motions [SCRIPTS [OUT]]\n"
                                   "       zantdata scenes [OUT]\n"
                                   "       zantdata camrep [SOURCE [OUT]]\n"
                                   "       zantdata padconfig OUT\n"
                                   "       zantdata font-default OUT.cpp [FACE.ttf]\n"
                                   "       zantdata data DIR\n"
                                   "       zantdata fe DIR [--preview PDIR]\n"
                                   "       zantdata layout SOURCE OUT\n"
                                   "       zantdata install DIR [LANGUAGE]\n"
                                   "       zantdata aimain [OUT]\n"
                                   "       zantdata bank MANIFEST OUT\n"
                                   "       zantdata stream MANIFEST OUT.str\n"
                                   "       zantdata cues TEXT OUT\n"
                                   "       zantdata db OUT\n"
                                   "       zantdata formation [SOURCE [OUT]]\n"
                                   "       zantdata camera [SOURCE [OUT]]\n"
                                   "       zantdata y3d SOURCE OUT\n"
                                   "       zantdata formation-table SOURCE OUT\n"
                                   "       zantdata setplays [FOLDER [OUT]]\n"
                                   "       zantdata strength-table SOURCES OUT\n"
                                   "       zantdata popups [FOLDER [OUT]]\n"
                                   "       zantdata movie SCRIPT OUT.mad\n"
                                   "Every input is a regular file of at most 256 MB.\n";

using Bytes = std::vector<uint8_t>;

int usage()
{
    std::fputs(kUsageText, stderr);
    return ZDCLI_USAGE;
}

int packCommand(int argc, char **argv)
{
    if (argc != 2)
        return usage();
    Bytes source, packed;
    std::string error;
    if (!ZDCLI_readfile(argv[0], &source, &error))
        return ZDCLI_failed(error);
    if (!PACKW_pack(source.data(), source.size(), &packed))
        return ZDCLI_failed(std::string("cannot pack ") + argv[0] + " (at most 16 MB)");
    if (!ZDCLI_writefile(argv[1], packed))
        return ZDCLI_failed(std::string("cannot write ") + argv[1]);
    return ZDCLI_DONE;
}

int bigCommand(int argc, char **argv)
{
    int kind = 0;
    std::string output;
    std::vector<BigMember> members;
    std::string error;
    for (int i = 0; i < argc; i++) {
        std::string word = argv[i];
        if (word == "-k" || word == "-o") {
            if (i + 1 == argc)
                return usage();
            std::string value = argv[++i];
            if (word == "-o")
                output = value;
            else if (value == "1" || value == "2")
                kind = value[0] - '0';
            else
                return usage();
            continue;
        }
        size_t equals = word.find('=');
        BigMember member;
        std::string path = equals == std::string::npos ? word : word.substr(equals + 1);
        member.name = equals == std::string::npos ? ZDCLI_basename(word) : word.substr(0, equals);
        if (!ZDCLI_readfile(path, &member.data, &error))
            return ZDCLI_failed(error);
        members.push_back(std::move(member));
    }
    if (!kind || output.empty())
        return usage();
    Bytes archive;
    if (!BIGW_write(kind, members, &archive, &error))
        return ZDCLI_failed(error);
    if (!ZDCLI_writefile(output, archive))
        return ZDCLI_failed("cannot write " + output);
    return ZDCLI_DONE;
}

int crcCommand(int argc, char **argv)
{
    if (argc != 1 && argc != 2)
        return usage();
    Bytes data;
    std::string error;
    if (!ZDCLI_readfile(argv[0], &data, &error))
        return ZDCLI_failed(error);
    if (CRCW_check(data.data(), data.size()))
        return ZDCLI_failed(std::string(argv[0]) + " already ends with a CRC trailer");
    CRCW_append(&data);
    const char *output = argc == 2 ? argv[1] : argv[0];
    if (!ZDCLI_writefile(output, data))
        return ZDCLI_failed(std::string("cannot write ") + output);
    return ZDCLI_DONE;
}

int listCommand(int argc, char **argv)
{
    if (argc != 1)
        return usage();
    size_t held = 0;
    uint64_t size = 0;
    void *header = BIG_readheader(argv[0], 0, &held, &size);
    if (!header)
        return ZDCLI_failed(std::string(argv[0]) + " is not a readable BIG archive");
    uint32_t count = BIG_entrycount(header, held);
    std::printf("kind %d, %u entries, %llu bytes\n", BIG_kind(header, held), count, (unsigned long long)size);
    char name[1024];
    uint32_t offset = 0, length = 0;
    for (int32_t i = 0; BIG_findentry(header, held, size, nullptr, i, &offset, &length); i++) {
        BIG_entryname(header, held, i, name, sizeof name);
        std::printf("%10u %10u %s\n", offset, length, name);
    }
    MEM_free(header);
    return ZDCLI_DONE;
}

struct Command {
    const char *name;
    int (*run)(int argc, char **argv);
};

constexpr Command kCommands[] = {
    {"pack", packCommand},
    {"big", bigCommand},
    {"crc", crcCommand},
    {"list", listCommand},
    {"anims", ANIMS_command},
    {"padconfig", PADCONFIG_command},
    {"font-default", FONTDEFAULT_command},
    {"data", ZDDATA_run},
    {"fe", FE_command},
    {"layout", LAYOUTC_command},
    {"install", ZDINSTALL_run},
    {"motions", MOTIONS_command},
    {"scenes", SCENES_command},
    {"aimain", AIMAIN_command},
    {"bank", BANK_command},
    {"stream", STRW_command},
    {"seq", AUDW_seqcommand},
    {"crowd", AUDW_crowdcommand},
    {"cues", CUEW_command},
    {"speech", SPEECHD_command},
    {"db", DB_command},
    {"formation", FORMW_command},
    {"camera", CAMW_command},
    {"camrep", CAMREPW_command},
    {"popups", POPW_command},
    {"y3d", Y3DW_command},
    {"formation-table", FORMW_tableCommand},
    {"setplays", SETPLAYW_command},
    {"strength-table", STRENGTH_command},
    {"movie", MOVIEW_run},
};

} // namespace

int ZANTDATA_run(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    for (const Command &command : kCommands) {
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(argc - 2, argv + 2);
    }
    return usage();
}
