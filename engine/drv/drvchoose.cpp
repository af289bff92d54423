// Choosing the BLINTH driver and the match resolution at start-up.
#include "engine/drv/drvchoose.h"

#include "engine/blinth/blinth.h"
#include "engine/drv/drv.h"
#include "engine/drv/regquery.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/sys/sys.h"
#include "platform/proc/libcheck.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Turns registry values into a driver library and a match display mode at start-up.
// DRV_choosedriver sets the environment, derives a driver name, records whether it is a software
// driver, builds and checks the library path, and hands it to BLINTH_setdriver; a failed check is
// reported on standard error and through the message hook instead. DRV_readresolution fills
// display slot 1 and adapts it to the software flag, so it has to run after the driver choice.
constexpr const char *DEFAULT_DRIVER = "softdraw";
constexpr int32_t MAX_WIDTH = 16384;
constexpr int32_t MAX_HEIGHT = 8192;
constexpr int32_t MESSAGE_NOTINSTALLED = 0;
constexpr int32_t BUTTONS_OK = 1, SEVERITY_ENDALWAYS = 1;
constexpr int32_t FOLDER_SIZE = 256;

// With anycase set, what follows the length of given in becomes is appended to the registry's
// spelling, so becomes has to begin with given. Without it the match is exact and the whole name
// is replaced.
struct NameRule {
    const char *given;
    bool anycase;
    const char *becomes;
};
// "voodoo2" asks for the Voodoo 2 library when Glide is installed; there is
// no Glide here, so it always falls back.
constexpr NameRule g_rules[] = {
    {"dx", true, "dx7"},
    {"voodoo2", false, "voodoo"},
};

struct EnvSetting {
    const char *name;
    const char *value;
};
constexpr EnvSetting g_environment[] = {
    {"SST_VIDEO_24BPP", ""}, {"FX_GLIDE_SHAMELESS_PLUG", ""}, {"FX_GLIDE_NO_SPLASH", "1"},
    {"SST_DUALHEAD", "1"},   {"SSTV2_DUALHEAD", "1"},         {"BLINTH_SHAMELESSPLUG", "0"},
};

void copyname(char out[DRV_NAMESIZE], const char *name)
{
    std::snprintf(out, DRV_NAMESIZE, "%s", name);
}

} // namespace

// A value of 32 bytes or more is not cut but dropped for the default. Rules match whole names, so
// "dx7" passes unchanged, and safe mode comes last to override them.
void DRV_drivername(const char *registry, int32_t safemode, char out[DRV_NAMESIZE])
{
    copyname(out, DEFAULT_DRIVER);
    if (registry && std::strlen(registry) < (size_t)DRV_NAMESIZE) {
        copyname(out, registry);
        for (const NameRule &rule : g_rules) {
            bool same = rule.anycase ? strcasecmp(registry, rule.given) == 0 : std::strcmp(registry, rule.given) == 0;
            if (same) {
                // "DX" keeps its letters: "DX7".
                if (rule.anycase)
                    std::snprintf(out, DRV_NAMESIZE, "%s%s", registry, rule.becomes + std::strlen(rule.given));
                else
                    copyname(out, rule.becomes);
                break;
            }
        }
    }
    if (safemode)
        copyname(out, DEFAULT_DRIVER);
}

int32_t DRV_driverpath(const char *folder, const char *name, char *out, size_t size)
{
    size_t length = folder ? std::strlen(folder) : 0;
    // Added just when a non-empty folder lacks one: "/games" and "dx7" give
    // "/games/blinth/dx7z.so", and an empty folder gives "blinth/dx7z.so".
    const char *separator = length && folder[length - 1] != '/' && folder[length - 1] != '\\' ? "/" : "";
    int n = std::snprintf(out, size, "%s%sblinth/%s%s.so", folder ? folder : "", separator, name, "z");
    if (n < 0 || (size_t)n >= size) {
        if (size)
            out[0] = 0;
        return 0;
    }
    return 1;
}

int32_t DRV_parseresolution(const char *text, int32_t *width, int32_t *height)
{
    int w = 0, h = 0;
    char tail = 0;
    // The %c catches leftovers: "640x480" converts 2 items, "640x480x16" converts 3 and "640"
    // converts 1; the last two are refused with the outputs untouched.
    if (!text || std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2)
        return 0;
    if (w < 1 || w > MAX_WIDTH || h < 1 || h > MAX_HEIGHT)
        return 0;
    *width = w;
    *height = h;
    return 1;
}

int32_t DRV_safemode()
{
    return 0;
}

void DRV_choosedriver()
{
    for (const EnvSetting &each : g_environment)
        SYS_setenv(each.name, each.value);
    char value[DRV_NAMESIZE];
    bool read = DRV_regquery("Blinth Driver", value, sizeof value) != 0;
    char name[DRV_NAMESIZE];
    DRV_drivername(read ? value : nullptr, DRV_safemode(), name);
    DISPLAY_setsoftware(std::strstr(name, "soft") != nullptr);

    // The install folder is not known to the file layers yet: it is read here.
    char folder[FOLDER_SIZE];
    if (!DRV_regquery("Install Dir", folder, sizeof folder))
        folder[0] = 0;
    // Room for the longest parts: folder 255, separator 1, "blinth/" 7, name 31 and "z.so" 4 make
    // 298, plus the terminator, within 320.
    char path[FOLDER_SIZE + 64];
    std::FILE *probe = DRV_driverpath(folder, name, path, sizeof path) ? std::fopen(path, "rb") : nullptr;
    if (!probe) {
        // Say which registry value is at fault: a missing driver is most
        // often a missing or wrong value, not a missing file.
        if (!folder[0])
            std::fprintf(stderr, "DRV_choosedriver - the registry has no \"Install Dir\" value: no driver library \"%s\"\n", path);
        else if (read)
            std::fprintf(stderr, "DRV_choosedriver - the registry's \"Blinth Driver\" value \"%s\" names no driver library \"%s\"\n", value, path);
        else
            std::fprintf(stderr, "DRV_choosedriver - no driver library \"%s\"\n", path);
        std::fflush(stderr);
        if (DrvMessageHook hook = DRV_messagehook())
            hook(MESSAGE_NOTINSTALLED, 0, BUTTONS_OK, SEVERITY_ENDALWAYS);
        return;
    }
    std::fclose(probe);
    char why[96];
    if (!SYS_checklibraryfile(path, why, sizeof why)) {
        std::fprintf(stderr, "DRV_choosedriver - the driver library \"%s\" %s: not installed correctly\n", path, why);
        std::fflush(stderr);
        if (DrvMessageHook hook = DRV_messagehook())
            hook(MESSAGE_NOTINSTALLED, 0, BUTTONS_OK, SEVERITY_ENDALWAYS);
        return;
    }
    BLINTH_setdriver(path);
}

void DRV_readresolution()
{
    // Reset first, or the defaults would replace the size read below. A missing or malformed value
    // leaves the slot's default size.
    DISPLAY_resetslots();
    char text[DRV_NAMESIZE];
    DisplayMode *match = DISPLAY_slot(1);
    int32_t width, height;
    if (DRV_regquery("Blinth Resolution", text, sizeof text) && DRV_parseresolution(text, &width, &height)) {
        match->width = width;
        match->height = height;
    }
    // Slot 0 loses its depth buffer along with the match's slot, but just the match's slot is set
    // to 8 bits.
    if (DISPLAY_issoftware()) {
        match->bits = 8;
        match->zbuffer = 0;
        DISPLAY_slot(0)->zbuffer = 0;
        if (DRV_safemode())
            match->height = 480;
    }
}
