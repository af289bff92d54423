// Device registration at start-up: keyboard, mouse, and each joystick with
// the pad its name is found under, logged to "user\config.txt".
#include "game/app/config.h"

#include "engine/input/joy.h"
#include "engine/input/mouse.h"
#include "game/app/configfile.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int KIND_KEYBOARD = 1;
constexpr int KIND_MOUSE = 2;
constexpr int KIND_JOYSTICK = 3;
// Pad ids are numbered apart from the kinds, though both pairs happen to be 1 and 2. A joystick's
// id comes from CONFIG_choosepad.
constexpr int PAD_KEYBOARD = 1;
constexpr int PAD_MOUSE = 2;

const char *const USER_PADFILE = "user\\config.dat";
const char *const SYSTEM_PADFILE = "data\\system\\config.dat";
const char *const LOGFILE = "user\\config.txt";

struct ConfigState {
    bool read = false;
};
ConfigState g_config;

} // namespace

PadChoice CONFIG_choosepad(const char *joystick, int32_t buttons)
{
    PadChoice choice = {};
    choice.buttons = CONFIG_clampbuttons(buttons);
    // The user's file is searched first, so its record overrides the system's. A matching record
    // may replace the clamped button count, which the later steps then use.
    choice.id = CONFIG_readpadfile(USER_PADFILE, joystick, &choice.buttons, choice.map);
    if (!choice.id)
        choice.id = CONFIG_readpadfile(SYSTEM_PADFILE, joystick, &choice.buttons, choice.map);
    choice.hasmap = choice.id != 0;
    if (!choice.hasmap)
        std::memset(choice.map, 0, sizeof choice.map);
    if (!choice.id)
        choice.id = CONFIG_padbyname(joystick, choice.buttons);
    // Taken before the fallback below, which also sets an id; otherwise a joystick known only by
    // its button count would be logged as "YES".
    choice.named = choice.id != 0;
    if (!choice.id)
        choice.id = CONFIG_padbybuttons(choice.buttons);
    return choice;
}

namespace {

// A joystick whose second name query fails is neither logged nor registered. A null log skips only
// the log line.
void registerjoystick(int index, std::FILE *log)
{
    char name[CONFIG_NAMESIZE] = "";
    int buttons = 0;
    uint32_t caps = 0;
    // The first query and read wake some drivers; their results are not used.
    JOY_oemname(index, name, sizeof name, &buttons, &caps);
    JOY_read(index, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!JOY_oemname(index, name, sizeof name, &buttons, &caps))
        return;
    PadChoice choice = CONFIG_choosepad(name, buttons);
    if (log)
        std::fprintf(log, "%s\t\"%s\"\n", choice.named ? "YES" : "NO", name);
    // The map lives in this call's local choice, so the pointer is valid only until this function
    // returns.
    CTRL_registerDevice(KIND_JOYSTICK, choice.id, index, CONFIG_readjoystick, choice.hasmap ? choice.map : nullptr);
}

} // namespace

void CONFIG_read()
{
    if (g_config.read)
        return;
    // Set before any work and never undone here, so a log file that cannot be created does not
    // cause a second registration.
    g_config.read = true;
    std::FILE *log = CONFIGFILE_create(LOGFILE);
    CTRL_registerDevice(KIND_KEYBOARD, PAD_KEYBOARD, 0, CONFIG_readkeyboard, nullptr);
    if (MOUSE_present())
        CTRL_registerDevice(KIND_MOUSE, PAD_MOUSE, 0, CONFIG_readmouse, nullptr);
    int count = JOY_count();
    for (int index = 0; index < count; index++)
        registerjoystick(index, log);
    if (log)
        std::fclose(log);
}

// Clears only the flag and unregisters nothing: the next CONFIG_read registers every device again
// and rewrites the log.
void CONFIG_reset()
{
    g_config.read = false;
}
