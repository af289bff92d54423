// "zantdata install DIR [LANGUAGE]": points the game's registry file (in the
// per-user folder) at the install folder DIR, which must hold the game's data.
// The language is written when given (the tree must hold its texts), or when
// none is set yet ("english"); the 3D driver "ref" (the reference driver
// shipped in blinth/) when none is set or an earlier install left
// "softdraw", whose library is not shipped. Values set by the user otherwise
// stay.
#include "tools/zantdata/install_command.h"

#include "game/app/languages.h"
#include "platform/registry/registry.h"
#include "platform/user/userdir.h"
#include "tools/zantdata/cli.h"

#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace {

// The language text files, below the install folder.
constexpr const char *TEXT_FOLDER = "/data/cmn/fe/";

bool isfolder(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isfile(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int refused(const std::string &message)
{
    std::fprintf(stderr, "zantdata install: %s\n", message.c_str());
    return ZDCLI_USAGE;
}

// The game's data is there when the tree holds the texts of a language.
bool holdsdata(const std::string &folder)
{
    for (const InstallLanguage &language : INSTALL_LANGUAGE_TABLE)
        if (isfile(folder + TEXT_FOLDER + language.file))
            return true;
    return false;
}

const InstallLanguage *findlanguage(const char *name)
{
    for (const InstallLanguage &language : INSTALL_LANGUAGE_TABLE)
        if (strcasecmp(name, language.name) == 0)
            return &language;
    return nullptr;
}

} // namespace

int ZDINSTALL_run(int argc, char **argv)
{
    if (argc != 1 && argc != 2) {
        std::fputs("usage: zantdata install DIR [LANGUAGE]\n", stderr);
        return ZDCLI_USAGE;
    }
    char folder[PATH_MAX];
    if (!realpath(argv[0], folder) || !isfolder(folder))
        return refused(std::string(argv[0]) + " is not a folder");
    if (!holdsdata(folder))
        return refused(std::string(folder) + " holds no game data (no language texts in data/cmn/fe/); " +
                       "write it with zantdata data DIR");
    if (argc == 2) {
        const InstallLanguage *language = findlanguage(argv[1]);
        if (!language)
            return refused(std::string("unknown language ") + argv[1]);
        if (!isfile(std::string(folder) + TEXT_FOLDER + language->file))
            return refused(std::string(folder) + " has no texts for " + argv[1] + " (data/cmn/fe/" + language->file +
                           ")");
    }
    // The game adds "\" and its file names to the folder within 256 bytes.
    if (std::string(folder).size() > 200)
        return ZDCLI_failed(std::string("install folder path too long: ") + folder);
    char path[PATH_MAX];
    if (!REGFILE_path(path, sizeof path)) {
        char problem[512];
        USERDIR_problem(problem, sizeof problem);
        return ZDCLI_failed(problem[0] ? problem : "the per-user folder's path is too long");
    }
    // One write: a kill or a second install at the same time leaves either
    // the old values or the new ones, never a mixture.
    // An earlier install's "softdraw" names a library the tree does not hold.
    char driver[256];
    bool replace = REGFILE_get("Blinth Driver", driver, sizeof driver) >= 0 && std::strcmp(driver, "softdraw") == 0;
    const RegfileValue values[] = {
        {"Install Dir", folder, false},
        {"Language", argc == 2 ? argv[1] : "english", argc != 2},
        {"Blinth Driver", "ref", !replace},
    };
    if (!REGFILE_setvalues(values, 3))
        return ZDCLI_failed(std::string("cannot write ") + path);
    return ZDCLI_DONE;
}
