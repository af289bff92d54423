// Interim front end: no screens yet. An update counts itself and reads the
// menu owner's port, so Escape (special key 1) quits the program, as closing
// the window does. As the in-match menus it keeps the screens asked for; one
// stays open a set number of updates or until the pause key (special key 1)
// and then closes the menus, the controllers screen at once; the frame is a cleared display, so a person sees a window
// that answers.
#include "game/fe/fe.h"
#include "game/fe/fontman.h"
#include "game/fe/screen.h"

#include "engine/win/graph.h"
#include "game/app/ctrl.h"
#include "game/match/shell.h"
#include "game/sim/rng.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t SPECIAL_ESCAPE = 1;

struct FeState {
    int initialised = 0;
    int inmatch = 0;
    int32_t exitcode = 0;
    uint32_t updates = 0;
    FeAudioLevelHook audiolevel = nullptr;
    std::vector<std::string> screens;
    int32_t open = 0;
    uint32_t menuFrames = 120;
    uint32_t left = 0;
    int32_t armed = 0; // the pause key was up since the screen opened
    int32_t pending = 0;
    uint32_t topsends = 0;
    uint32_t textcolour = 0xFFFFFFFFu;
    int32_t backdrop = 1;
};
FeState g_fe;

// The window was closed: the user quits the program.
void onwindowquit()
{
    FE_setExitCode(1);
}

} // namespace

void FE_init(int inmatch)
{
    g_fe.inmatch = inmatch;
    g_fe.screens.clear();
    g_fe.open = 0;
    g_fe.initialised = 1;
    g_fe.exitcode = 0;
    GRAPH_setquitcallback(onwindowquit);
}

void FE_registerScreens() {}

void FE_shutdown()
{
    g_fe.initialised = 0;
}

void FE_update()
{
    g_fe.updates++;
    g_fe.pending = 0;
    uint8_t port[CTRL_PORTBYTES] = {};
    CTRL_command(4, port, 0);
    int32_t special = CTRL_command(13, nullptr, 0);
    if (!g_fe.open) {
        if (special == SPECIAL_ESCAPE && !g_fe.inmatch)
            FE_setExitCode(1);
        return;
    }
    bool timed = g_fe.left > 0;
    if (timed)
        g_fe.left--;
    bool key = special == SPECIAL_ESCAPE && g_fe.armed;
    if (special != SPECIAL_ESCAPE)
        g_fe.armed = 1;
    if ((timed && g_fe.left == 0) || key) {
        g_fe.open = 0;
        PAUSE_openMenu(0, 0);
    }
}

int32_t FE_assignmentsChanged()
{
    return 0;
}

int32_t FE_screenOpen()
{
    return g_fe.open;
}

void FE_setMenuFrames(uint32_t frames)
{
    g_fe.menuFrames = frames;
}

uint32_t FE_screenCount()
{
    return (uint32_t)g_fe.screens.size();
}

const char *FE_screenName(uint32_t index)
{
    return index < g_fe.screens.size() ? g_fe.screens[index].c_str() : nullptr;
}

uint32_t FE_updateCount()
{
    return g_fe.updates;
}

int32_t FE_exitCode()
{
    return g_fe.exitcode;
}

void FE_setExitCode(int32_t code)
{
    g_fe.exitcode = code;
}

// No screens yet: a request is queued until the next update serves it.
void FE_gotoScreen(const char *name, int remember)
{
    (void)remember;
    if (!name)
        return;
    g_fe.screens.push_back(name);
    // The controllers screen has nothing to ask headless: it closes at once.
    if (std::strcmp(name, "pmcontr") == 0) {
        PAUSE_openMenu(0, 0);
        return;
    }
    g_fe.open = 1;
    g_fe.armed = 0;
    g_fe.left = g_fe.menuFrames;
    g_fe.pending = 1;
}

int32_t FE_requestsPending()
{
    return g_fe.pending;
}

void FE_sendTopScreen(intptr_t argument)
{
    FEOBJ_send(SCREEN_top(), 8, argument, 0);
    g_fe.topsends++;
}

uint32_t FE_topScreenSends()
{
    return g_fe.topsends;
}

void FE_clearPreviousScreen() {}

void FE_setAudioLevelHook(FeAudioLevelHook hook)
{
    g_fe.audiolevel = hook;
}

void FE_readPreferences() {}

int32_t FE_isInMatch()
{
    return g_fe.initialised && g_fe.inmatch;
}

void FE_seedRandom()
{
    RNG_seed(1000);
}

void FM_init(int fonts, int cache, int flag)
{
    (void)fonts;
    (void)cache;
    (void)flag;
}

void FM_setColour(uint32_t argb)
{
    g_fe.textcolour = argb;
}

uint32_t FM_colour()
{
    return g_fe.textcolour;
}

FeObject *SCREEN_top()
{
    return nullptr;
}

void SCREEN_closeTop() {}

namespace {
uint32_t g_redraws = 0;
} // namespace

void SCREEN_redrawAll()
{
    g_redraws++;
}

uint32_t SCREEN_redrawCount()
{
    return g_redraws;
}

void SCREEN_setBackdropEnabled(int32_t on)
{
    g_fe.backdrop = on;
}

int32_t SCREEN_backdropEnabled()
{
    return g_fe.backdrop;
}

int32_t FEOBJ_send(FeObject *object, int32_t message, intptr_t a, intptr_t b)
{
    (void)object;
    (void)message;
    (void)a;
    (void)b;
    return 0;
}

FeObject *WIDGET_soundObject()
{
    return nullptr;
}

FeObject *FEOBJ_findChild(FeObject *parent, uint32_t id)
{
    (void)parent;
    (void)id;
    return nullptr;
}

void FE_applyAudioSettings() {}
