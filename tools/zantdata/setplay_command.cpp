// The set plays' command and its install writer.
#include "tools/zantdata/setplay_command.h"

#include "tools/zantdata/cli.h"
#include "tools/zantdata/setplay_source.h"

#include <cstdio>
#include <vector>

namespace {

// Builds the set plays' archive in memory and writes it out, either to a path from the command
// line or into an install tree. Both entry points share one helper that reads a folder of sources
// and then packs them. It stops at the first step that fails, so no output file is written unless
// the whole archive was built.
bool build(const std::string &folder, std::vector<uint8_t> *archive, std::string *error)
{
    std::vector<SetPlaySource> plays;
    return SPSRC_readFolder(folder, &plays, error) && SPSRC_archive(plays, archive, error);
}

} // namespace

int SETPLAYW_command(int argc, char **argv)
{
    // argv[0] is already the folder here, so argc counts only the words after the command's name.
    if (argc > 2) {
        std::fputs("usage: zantdata setplays [FOLDER [OUT]]\n", stderr);
        return ZDCLI_USAGE;
    }
    std::string folder = argc > 0 ? argv[0] : std::string(ZANT_ASSETS) + "/setplays";
    std::string output = argc > 1 ? argv[1] : "stplay.dti";
    std::vector<uint8_t> archive;
    std::string error;
    if (!build(folder, &archive, &error))
        return ZDCLI_failed(error);
    if (!ZDCLI_writefile(output, archive))
        return ZDCLI_failed("cannot write " + output);
    return ZDCLI_DONE;
}

bool SETPLAYW_writeInstall(const std::string &root, std::string *error)
{
    std::vector<uint8_t> archive;
    if (!build(std::string(ZANT_ASSETS) + "/setplays", &archive, error))
        return false;
    std::string folder = root + "/data/cmn/be";
    if (ZDCLI_makefolders(folder) && ZDCLI_writefile(folder + "/stplay.dti", archive))
        return true;
    *error = "cannot write " + folder + "/stplay.dti";
    return false;
}
