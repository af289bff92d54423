// "zantdata install DIR [LANGUAGE]": points the game's registry file (in the
// per-user folder) at the install folder DIR. The language is written when
// given, or when none is set yet ("english"); the 3D driver "ref" (the
// reference driver shipped in blinth/) when none is set or an earlier install
// left "softdraw", whose library is not shipped. Values set by the user
// otherwise stay.
#include "tools/zantdata/install_command.h"

#include "platform/registry/registry.h"
#include "tools/zantdata/cli.h"

#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool setmissing(const char *name, const char *value)
{
    char current[256];
    return REGFILE_get(name, current, sizeof current) >= 0 || REGFILE_set(name, value);
}

// "softdraw" needs a library the install tree does not hold.
bool setdriver()
{
    char current[256];
    if (REGFILE_get("Blinth Driver", current, sizeof current) >= 0 && std::strcmp(current, "softdraw") != 0)
        return true;
    return REGFILE_set("Blinth Driver", "ref");
}

} // namespace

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
    bool written = REGFILE_set("Install Dir", folder) &&
                   (argc == 2 ? REGFILE_set("Language", argv[1]) : setmissing("Language", "english")) &&
                   setdriver();
    if (!written)
        return ZDCLI_failed(std::string("cannot write ") + path);
    return ZDCLI_DONE;
}
