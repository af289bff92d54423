// The main loop: each turn polls, lets the lobby link run, enters the front
// end (mode 0), plays the match it asks for (mode 0) or the lobby-started
// one (mode 3), and ends the turn; the quit flag collects every result.
#include "game/app/app.h"

#include "engine/gfx/display.h"
#include "engine/sys/poll.h"
#include "game/app/appfe.h"
#include "game/app/applobby.h"
#include "game/app/apptrace.h"
#include "game/audio/audio.h"
#include "game/audio/srm.h"
#include "game/comm/lobby.h"
#include "game/app/ctrl.h"
#include "game/match/match.h"
#include "game/present/cam.h"

#include <atomic>

namespace {

constexpr int32_t AUDIO_HEAP_BYTES = 3 * 1024 * 1024;
constexpr int32_t DISPLAY_SLOT_MATCH = 1;

struct LoopState {
    std::atomic<int32_t> mode{APP_MODE_NORMAL};
    int32_t quit = 0;
    bool audiostarted = false;
};
LoopState g_loop;

void playMatch(int32_t mode)
{
    if (mode == APP_MODE_LAUNCHED) {
        DISPLAY_waitactive();
        DISPLAY_setmode(DISPLAY_SLOT_MATCH);
        APP_startaudio();
    }
    MATCH_prepare();
    // Loaded: the kick-off's first frame comes next.
    APP_trace("MATCH_play");
    g_loop.quit |= MATCH_play();
    MATCH_unload();
}

} // namespace

int32_t APP_getmode()
{
    return g_loop.mode.load();
}

void APP_setmode(int32_t mode)
{
    g_loop.mode.store(mode);
}

int32_t APP_quitflag()
{
    return g_loop.quit;
}

void APP_resetloop()
{
    g_loop.quit = 0;
    g_loop.mode.store(APP_MODE_NORMAL);
}

void APP_turn()
{
    POLL_system(0);
    LOBBY_poll();
    int32_t quit = 0;
    if (APP_getmode() == APP_MODE_NORMAL) {
        APP_feenter();
        quit = APP_feloop();
        APP_feexit();
    }
    APP_finishturn(quit);
}

void APP_finishturn(int32_t quit)
{
    g_loop.quit |= quit;
    int32_t mode = APP_getmode();
    if (g_loop.quit == 0 && (mode == APP_MODE_NORMAL || mode == APP_MODE_LAUNCHED))
        playMatch(mode);
    APP_endturn();
}

void APP_mainloop()
{
    while (g_loop.quit == 0) {
        APP_turn();
        if (APP_getmode() == APP_MODE_QUIT)
            break;
    }
}

// The first front-end entry starts the audio, and so does a lobby-started
// match; whichever comes first starts it, the other finds it running.
void APP_startaudio()
{
    if (g_loop.audiostarted)
        return;
    g_loop.audiostarted = true;
    SRM_init();
    AUD_setheapsize(AUDIO_HEAP_BYTES);
    AUD_startsystem();
}

int32_t APP_portsarrived()
{
    return CTRL_command(3, nullptr, 0) != 0 ? 1 : 0;
}

int32_t APP_cameraquadrant()
{
    return CAM_sharedQuadrant();
}
