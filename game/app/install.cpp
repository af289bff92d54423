// The install folder and the language: the registry's values read at
// start-up through the driver services' registry read, the locale tests, and
// full names relative to the install folder.
#include "game/app/install.h"

#include "engine/drv/regquery.h"
#include "engine/file/filesys.h"
#include "game/app/appmessage.h"
#include "game/app/apptext.h"
#include "game/app/languages.h"
#include "platform/fs/filefind.h"
#include "platform/fs/fspath.h"
#include "platform/locale/locale.h"
#include "platform/user/userdir.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

static_assert(sizeof INSTALL_LANGUAGE_TABLE / sizeof INSTALL_LANGUAGE_TABLE[0] == INSTALL_LANGUAGES);

// The system's "Locale" texts of the North American locales.
const char *const g_northamerica[] = {"00000409", "00001009", "00000c0c", "0000080a"};

// Primary language ids (low 10 bits of a language id) to language indexes.
struct SystemLanguage {
    uint32_t primary;
    int32_t language;
};
const SystemLanguage g_system[] = {
    {9, 0}, {12, 2}, {7, 3}, {16, 4}, {10, 5}, {29, 6}, {19, 7}, {22, 8}, {8, 9}, {13, 10}, {17, 11}, {18, 12},
};

struct InstallState {
    int32_t started;
    int32_t attempts;
    int32_t language;
    char folder[INSTALL_PATHSIZE];
};
InstallState g_install;

int32_t findlanguage(const char *name)
{
    for (int32_t i = 0; i < INSTALL_LANGUAGES; i++) {
        if (strcasecmp(name, INSTALL_LANGUAGE_TABLE[i].name) == 0)
            return i;
    }
    return -1;
}

// The registry's language (american for english in North America), -1 when
// missing or unknown.
int32_t registrylanguage()
{
    char value[256];
    if (!DRV_regquery("Language", value, sizeof value))
        return -1;
    int32_t language = findlanguage(value);
    if (language == INSTALL_ENGLISH && INSTALL_isnorthamerica())
        language = INSTALL_AMERICAN;
    return language;
}

[[noreturn]] void notinstalled()
{
    // The box says only that the game is not installed; a per-user folder
    // that cannot be had (so no registry file) is told on standard error.
    char problem[512];
    USERDIR_problem(problem, sizeof problem);
    if (problem[0]) {
        std::fprintf(stderr, "%s\n", problem);
        std::fflush(stderr);
    }
    APP_messagebox(nullptr, APP_messagetext(APP_MSG_NOTINSTALLED, -1), APP_OK, APP_ENDALWAYS);
    __builtin_unreachable();
}

// folder := text followed by "\"; false when it does not fit.
bool setfolder(const char *text)
{
    size_t length = std::strlen(text);
    if (length + 2 > sizeof g_install.folder)
        return false;
    std::memcpy(g_install.folder, text, length);
    g_install.folder[length] = '\\';
    g_install.folder[length + 1] = 0;
    return true;
}

// A value naming a missing path or a file is as wrong as a missing one: the
// folder is made the current folder next, which must not fail.
bool isfolder(const char *path)
{
    FileFind record;
    if (!FILE_findfirst(path, &record))
        return false;
    bool folder = (record.attributes & FILEATTR_DIRECTORY) != 0;
    FILE_findclose(&record);
    return folder;
}

} // namespace

void INSTALL_locate()
{
    g_install.started = 1;
    g_install.attempts = 0;
    char current[INSTALL_PATHSIZE];
    if (!FILESYS_getdirectory(current, sizeof current) || !setfolder(current))
        setfolder("");
    g_install.language = INSTALL_ENGLISH;
    INSTALL_readregistry();
    FILESYS_setdirectory(g_install.folder);
    FSPATH_setinstall(g_install.folder);
}

int32_t INSTALL_readregistry()
{
    int32_t language = registrylanguage();
    if (language < 0)
        notinstalled();
    g_install.language = language;
    char folder[256];
    if (!DRV_regquery("Install Dir", folder, sizeof folder) || !folder[0] || !isfolder(folder) || !setfolder(folder))
        notinstalled();
    return 1;
}

void INSTALL_shutdown() { g_install.started = 0; }

int32_t INSTALL_isstarted() { return g_install.started; }

int32_t INSTALL_language() { return g_install.started ? g_install.language : registrylanguage(); }

int32_t INSTALL_isnorthamerica()
{
    char locale[9];
    LOCALE_text(locale);
    for (const char *each : g_northamerica) {
        if (std::strcmp(locale, each) == 0)
            return 1;
    }
    return 0;
}

int32_t INSTALL_systemlanguage()
{
    uint32_t primary = LOCALE_langid() & 0x3FF;
    for (const SystemLanguage &each : g_system) {
        if (each.primary == primary)
            return each.language;
    }
    return -1;
}

const char *INSTALL_langfile(int32_t language)
{
    return language >= 0 && language < INSTALL_LANGUAGES ? INSTALL_LANGUAGE_TABLE[language].file : nullptr;
}

const char *INSTALL_folder() { return g_install.folder; }

int32_t INSTALL_makepath(char *out, const char *name)
{
    const char *prefix = name[0] == '!' ? "" : g_install.folder;
    const char *rest = name[0] == '!' ? name + 1 : name;
    size_t a = std::strlen(prefix), b = std::strlen(rest);
    if (a + b + 1 > (size_t)INSTALL_PATHSIZE) {
        out[0] = 0;
        return 0;
    }
    std::memcpy(out, prefix, a);
    std::memcpy(out + a, rest, b + 1);
    return 1;
}
