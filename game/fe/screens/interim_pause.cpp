// Replaced by the pause menus: every pause screen name is registered with
// one stand-in handler. A stand-in stays open a set number of updates or
// until the pause key (special key 1, once it was up since the screen
// opened) and then closes the menus; the controllers screen has nothing to
// ask headless and closes them at once, without a request.
#include "game/fe/screens/interim_pause.h"

#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/match/shell.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t GROUP_NONE = 25;
constexpr int32_t SPECIAL_PAUSE = 1;
constexpr const char *NAMES[] = {"pmpostg", "pmpausg", "pmpaust",  "pmscene",  "pmobject", "pmspsel",
                                 "pmnumber", "pmmatch", "pmscore",  "pmboksum", "pmchat",   "pmendg",
                                 "pmreplay", "pmhalfst", "pmfullst", "pmsave",   "pmcontr",  "pmmain",
                                 "pmoption", "pmcustom", "pmconfirm"};

struct PauseStandIn {
    std::vector<std::string> screens;
    uint32_t menuFrames = 120;
    uint32_t left = 0;
    int32_t open = 0;
    int32_t armed = 0; // the pause key was up since the screen opened
    int32_t keyThisFrame = 0;
};
PauseStandIn g_pause;

void closeMenus()
{
    g_pause.open = 0;
    PAUSE_openMenu(0, 0);
}

void tick()
{
    if (!g_pause.open)
        return;
    bool timed = g_pause.left > 0;
    if (timed)
        g_pause.left--;
    bool key = g_pause.keyThisFrame && g_pause.armed;
    if (!g_pause.keyThisFrame)
        g_pause.armed = 1;
    g_pause.keyThisFrame = 0;
    if ((timed && g_pause.left == 0) || key)
        closeMenus();
}

int32_t standIn(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    if (message == SMSG_SPECIALKEY)
        g_pause.keyThisFrame = value == SPECIAL_PAUSE;
    else if (message == SMSG_TICK)
        tick();
    return SCREEN_defaultHandler(screen, message, object, value);
}

} // namespace

void PAUSE_registerStandIns()
{
    g_pause.screens.clear();
    g_pause.open = 0;
    for (const char *name : NAMES)
        SCREEN_register(name, standIn, GROUP_NONE);
}

void PAUSE_showScreen(const char *name)
{
    g_pause.screens.push_back(name);
    if (std::strcmp(name, "pmcontr") == 0) {
        closeMenus();
        return;
    }
    g_pause.open = 1;
    g_pause.armed = 0;
    g_pause.keyThisFrame = 0;
    g_pause.left = g_pause.menuFrames;
    FE_gotoScreen(name, 0);
}

void FE_setMenuFrames(uint32_t frames)
{
    g_pause.menuFrames = frames;
}

uint32_t FE_screenCount()
{
    return (uint32_t)g_pause.screens.size();
}

const char *FE_screenName(uint32_t index)
{
    return index < g_pause.screens.size() ? g_pause.screens[index].c_str() : nullptr;
}

int32_t FE_screenOpen()
{
    return g_pause.open;
}

int32_t FE_assignmentsChanged()
{
    return 0;
}
