// The program's version and the internal version box.
#include "game/app/app.h"

#include "engine/str/wstr.h"
#include "engine/sys/sys.h"
#include "game/app/appmessage.h"
#include "game/app/version.h"

#include <cstdio>

namespace {

constexpr int VERSION_UNITS = 128;
char16_t g_versiontext[VERSION_UNITS];

} // namespace

const char *APP_version()
{
    return APP_INTERNAL_VERSION;
}

const char16_t *APP_versiontext()
{
    char narrow[VERSION_UNITS];
    std::snprintf(narrow, sizeof narrow, "%s Internal version %s", APP_NAME, APP_version());
    STR_atow(g_versiontext, narrow);
    return g_versiontext;
}

// The box ends the program; asking for the version is an orderly end.
void APP_showversion()
{
    APP_messagebox(nullptr, APP_versiontext(), APP_OK, APP_ENDALWAYS, 0);
    // Severity 1 ends the program inside the box; this only keeps the promise.
    SYS_exit(0);
}
