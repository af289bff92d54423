// The front end's core: start-up and shutdown in their fixed order, one frame
// per FE_update (requests first, then input, the prompt flow and the ticks),
// the frame clock, the exit code and the in-match flag.
#include "game/fe/core/fe.h"
#include "game/fe/core/fecore_state.h"

#include "engine/win/graph.h"
#include "game/app/ctrl.h"
#include "game/comm/fenet.h"
#include "game/comm/netgame.h"
#include "game/data/save/save.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/input.h"
#include "game/fe/core/screen.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fesprite.h"
#include "game/fe/draw/fesprite.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"
#include "game/fe/screens/msgflow.h"
#include "game/fe/screens/picker.h"
#include "game/match/settings.h"
#include "game/sim/rng.h"

#include <cstring>

namespace {

// Runs the front end from FE_init through repeated FE_update calls to FE_shutdown, with its state
// held in g_core. Each update advances the clock, handles screen requests, input and the message
// flow, then ticks the stacked screens and the overlay. The exit code is only recorded here, for a
// caller to poll through FE_exitCode.
constexpr int32_t TEXTURE_ENTRIES = 500;
constexpr uint32_t FRAME_UNITS = 3;
constexpr int32_t CTRL_LOCALPORT = 11;
constexpr int32_t NET_STOPSESSION = 7;
constexpr int32_t NET_MYINDEX = 10;
constexpr int32_t FENET_OWNSPORT = 8;
constexpr uint32_t RANDOM_SEED = 1000;

// Closing the window quits whatever port asked for it.
void onWindowQuit()
{
    // Writes the code directly, without the port comparison, picker clean-up or session stop of
    // FE_setExitCode.
    g_core.exitcode = FE_EXIT_QUIT;
}

} // namespace

FeCore g_core;

void FE_init(int32_t inmatch)
{
    // The shell's hook and the counters its tests read outlive a stay.
    FeCore kept = g_core;
    // Drops the request queue, screen names and clock of an earlier stay; the three fields
    // restored below are the only ones carried over.
    g_core = FeCore{};
    g_core.audiohook = kept.audiohook;
    g_core.updates = kept.updates;
    g_core.topsends = kept.topsends;
    g_core.inmatch = inmatch ? 1 : 0;
    g_core.initialised = 1;
    TEX_init(TEXTURE_ENTRIES);
    // The table needs its capacity before kinds are registered, since FEOBJ_registerKind ignores
    // rows that do not fit.
    FEOBJ_initKinds(FEOBJ_KINDS);
    FEOBJ_registerAllKinds();
    SCREEN_init();
    SAVE_initFrontEnd();
    MSGFLOW_init();
    FESPRITE_init();
    FE_clearInputState();
    g_core.exitcode = 0;
    PICKER_freeAll();
    FEDRAW_initZones();
    SETTINGS_setLoadedFlag(SETTINGS_get(), 1);
    // Hooked up after the exit code is reset, so a window close reported through it is not wiped
    // by this function.
    GRAPH_setquitcallback(onWindowQuit);
}

void FE_shutdown()
{
    // Makes a second shutdown, or one without a start-up, do nothing.
    if (!g_core.initialised)
        return;
    PICKER_freeAll();
    SCREEN_shutdown();
    FEDRAW_freeZones();
    FESPRITE_shutdown();
    FEOBJ_freeKinds();
    TEX_shutdown();
    SAVE_shutdown();
    FEDRAW_unloadFonts();
    g_core.initialised = 0;
}

void FE_update()
{
    g_core.updates++;
    g_core.clock += FRAME_UNITS;
    g_core.previousStart = g_core.frameStart;
    g_core.frameStart = g_core.clock;
    // On the first frame the clock goes from 0 to 3 and the previous start is 0, so the frame time
    // is 3, as on later frames.
    g_core.frameTime = g_core.frameStart - g_core.previousStart;
    // Screen changes come before input, so this frame's input is dispatched after the queued
    // requests were handled.
    FE_processRequests();
    FE_dispatchInput();
    MSGFLOW_update();
    // Read once, so the screens and the overlay get the same word. They receive the address of
    // this local, which is valid only during the call.
    uint32_t pointer = FE_pointerWord();
    for (int32_t i = SCREEN_depth() - 1; i >= 0; i--) {
        Screen *screen = SCREEN_at(i);
        // A leaving screen still ticks, but through the default handler directly instead of
        // SCREEN_send.
        if (screen->flags & SCREEN_LEAVING)
            SCREEN_defaultHandler(screen, SMSG_TICK, (intptr_t)&pointer, g_core.frameTime);
        else
            SCREEN_send(screen, SMSG_TICK, (intptr_t)&pointer, g_core.frameTime);
    }
    SCREEN_send(SCREEN_overlay(), SMSG_TICK, (intptr_t)&pointer, g_core.frameTime);
}

uint32_t FE_updateCount()
{
    return g_core.updates;
}

void FE_setExitCode(int32_t code)
{
    bool mine = CTRL_command(CTRL_LOCALPORT, nullptr, 0) == NETGAME_control(NET_MYINDEX, nullptr, 0);
    // Quitting is accepted only when the two answers above agree; other codes are stored
    // regardless.
    if (code != FE_EXIT_QUIT || mine) {
        g_core.exitcode = code;
        PICKER_freeAll();
    }
    // Runs even when the quit code was not stored.
    if (FENET_control(FENET_OWNSPORT, nullptr, 0))
        NETGAME_control(NET_STOPSESSION, nullptr, 0);
}

int32_t FE_exitCode()
{
    return g_core.exitcode;
}

int32_t FE_isInMatch()
{
    // Also 0 before start-up and after shutdown, whatever the flag holds.
    return g_core.initialised && g_core.inmatch;
}

uint32_t FE_frameClock()
{
    return g_core.clock;
}

uint32_t FE_frameTime()
{
    return g_core.clock;
}

uint32_t FE_lastRequestTime()
{
    return g_core.lastActivity;
}

void FE_noteActivity()
{
    g_core.lastActivity = g_core.clock;
}

void FE_sendTopScreen(uint32_t value)
{
    // Counted even when no screen is open and nothing is sent.
    g_core.topsends++;
    if (SCREEN_depth() > 0)
        SCREEN_send(nullptr, SMSG_DRAW, 0, value);
}

uint32_t FE_topScreenSends()
{
    return g_core.topsends;
}

void FE_inputBits(uint32_t *out)
{
    if (out)
        *out = FE_pointerWord();
}

void FE_seedRandom()
{
    RNG_seed(RANDOM_SEED);
}
