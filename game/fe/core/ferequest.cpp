// Screen-change requests: queued by name during a frame, performed in order
// of arrival at the start of the next one, so that screens never call each
// other and a change never happens inside another screen's message.
#include "game/fe/core/fe.h"
#include "game/fe/core/fecore_state.h"

#include "engine/debug/dbgcon.h"
#include "game/comm/netgame.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/widget.h"
#include "game/fe/core/input.h"
#include "game/fe/core/screen.h"
#include "game/fe/screens/picker.h"

#include <cstdio>
#include <strings.h>

namespace {

constexpr int32_t SOUND_CHANGE = 3;
constexpr uint32_t GOTO_ACTIVATESOUND = 1u << 0;
constexpr uint32_t GOTO_PRESSSOUND = 1u << 1;
constexpr uint32_t GOTO_ALL = GOTO_ACTIVATESOUND | GOTO_PRESSSOUND;
constexpr int32_t NET_BARRIER = 23;
constexpr const char *START_CHAIN[] = {"bootup", "legalscr", "fevideo"};

void copyName(char *to, const char *from)
{
    std::snprintf(to, FE_NAMESIZE, "%s", from);
}

// A screen flagged here gets no more input: FE_dispatchInput returns at once while the top screen
// has SCREEN_LEAVING, so no second press reaches it before the queued change is performed.
void markTopLeaving()
{
    if (Screen *top = SCREEN_at(SCREEN_depth() - 1))
        top->flags |= SCREEN_LEAVING;
}

// Only mode 0 consults the input word and the goto flags; other modes go straight to the name
// test. A name in START_CHAIN is silent in every mode, whatever its letter case.
bool soundAllowed(const char *name, int32_t mode)
{
    if (mode == 0) {
        uint32_t input = FE_currentInputWord();
        bool allowed = false;
        if (input == 0 || input == FE_PRESSCODE)
            allowed = (g_core.gotoFlags & GOTO_PRESSSOUND) != 0;
        else if (input == FE_ACTIVATECODE)
            allowed = (g_core.gotoFlags & GOTO_ACTIVATESOUND) != 0;
        if (!allowed)
            return false;
    }
    for (const char *quiet : START_CHAIN) {
        if (strcasecmp(name, quiet) == 0)
            return false;
    }
    return true;
}

// The slot is handed out without being counted. The caller fills it and then raises count itself.
ScreenRequest *nextEntry()
{
    if (g_core.count >= FE_MAXREQUESTS) {
        g_core.dropped++;
        DBG_printf("FE: request queue full, request dropped\n");
        return nullptr;
    }
    return &g_core.queue[g_core.count];
}

void perform(ScreenRequest &request)
{
    switch (request.command) {
    case FE_REQ_GO:
        PICKER_freeAll();
        PICKER_initAll();
        // Restored before SCREEN_change, so flags set through FE_setGotoFlags last only until the
        // next FE_REQ_GO.
        g_core.gotoFlags = GOTO_ALL;
        // The old current name has to be saved before the next line overwrites it. With remember
        // at 0, "matchsel" becomes the place to return to instead.
        copyName(g_core.previous, request.remember ? g_core.current : "matchsel");
        copyName(g_core.current, request.name);
        SCREEN_change(request.name, 0);
        break;
    case FE_REQ_POPUP:
        SCREEN_change(request.name, 1);
        break;
    case FE_REQ_BACK:
        SCREEN_change(nullptr, 0);
        break;
    default:
        break;
    }
    request.command = FE_REQ_DONE;
}

} // namespace

// A null name asks to go back and an empty one is ignored. Mode 0 goes to the screen and remembers
// the current one, mode 2 goes without remembering it, and other modes open a popup. Only going
// back and mode 0 mark the top screen as leaving.
void FE_gotoScreen(const char *name, int32_t mode)
{
    if (!name) {
        ScreenRequest *entry = nextEntry();
        if (!entry)
            return;
        *entry = ScreenRequest{FE_REQ_BACK, 0, {}};
        markTopLeaving();
        WIDGET_playSound(SOUND_CHANGE, 0);
        g_core.count++;
        return;
    }
    if (!name[0])
        return;
    ScreenRequest *entry = nextEntry();
    if (!entry)
        return;
    copyName(entry->name, name);
    if (mode == 0) {
        entry->command = FE_REQ_GO;
        entry->remember = 1;
        markTopLeaving();
    } else {
        entry->command = mode == 2 ? FE_REQ_GO : FE_REQ_POPUP;
        entry->remember = 0;
    }
    if (soundAllowed(name, mode))
        WIDGET_playSound(SOUND_CHANGE, 0);
    g_core.count++;
}

void FE_processRequests()
{
    if (g_core.count <= 0)
        return;
    // A request a screen change queues joins this batch (the queue's bound
    // ends any chain).
    for (int32_t i = 0; i < g_core.count; i++)
        perform(g_core.queue[i]);
    NETGAME_control(NET_BARRIER, nullptr, 0);
    g_core.count = 0;
    // Both frame marks move up to the present clock, so the time spent changing screens is not
    // counted as one long frame or as idle time.
    g_core.frameStart = g_core.previousStart = g_core.clock;
    g_core.frameTime = 0;
    g_core.lastActivity = g_core.clock;
}

int32_t FE_requestsPending()
{
    return g_core.count > 0;
}

// Being a mode 0 request, this swaps the two names once performed: from "b" with previous "a" it
// leads to "a" with previous "b", so a second call returns to "b".
void FE_gotoPrevious()
{
    if (g_core.previous[0])
        FE_gotoScreen(g_core.previous, 0);
}

void FE_getPreviousScreen(char *buffer)
{
    if (buffer)
        copyName(buffer, g_core.previous);
}

void FE_clearPreviousScreen()
{
    g_core.previous[0] = 0;
}

// This is the live buffer, whose text changes when the next FE_REQ_GO is performed.
const char *FE_currentScreenName()
{
    return g_core.current;
}

void FE_setGotoFlags(uint32_t flags)
{
    g_core.gotoFlags = flags;
}
