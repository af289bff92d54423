// "zantdata install DIR [LANGUAGE]": points the game's registry file (in the
// per-user folder) at the install folder DIR. The language is written when
// given, or when none is set yet ("english"); the 3D driver when none is set
// ("softdraw"). Values set by the user otherwise stay.
#include "tools/zantdata/install_command.h"

#include "platform/registry/registry.h"
#include "tools/zantdata/cli.h"

#include <climits>
#include <cstdlib>
#include <cstdio>
#include <string>

int ZDINSTALL_run(int argc, char **argv)
{
    if (argc != 1 && argc != 2) {
        std::fputs("usage: zantdata install DIR [LANGUAGE]\n", stderr);
        return ZDCLI_USAGE;
    }
    char folder[PATH_MAX];
    if (!realpath(argv[0], folder))
        return ZDCLI_failed(std::string("no install folder ") + argv[0]);
    // The game adds "\" and its file names to the folder within 256 bytes.
    if (std::string(folder).size() > 200)
        return ZDCLI_failed(std::string("install folder path too long: ") + folder);
    char path[PATH_MAX];
    if (!REGFILE_path(path, sizeof path))
        return ZDCLI_failed("no per-user folder (set ZANT_USER_DIR or HOME)");
    // One write: a kill or a second install at the same time leaves either
    // the old values or the new ones, never a mixture.
    const RegfileValue values[] = {
        {"Install Dir", folder, false},
        {"Language", argc == 2 ? argv[1] : "english", argc != 2},
        {"Blinth Driver", "softdraw", true},
    };
    if (!REGFILE_setvalues(values, 3))
        return ZDCLI_failed(std::string("cannot write ") + path);
    return ZDCLI_DONE;
}
