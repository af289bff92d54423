// The lobby launcher glue: the shared block's registration, its callback and
// the end of each main-loop turn.
#include "game/app/applobby.h"

#include "engine/sys/poll.h"
#include "game/app/app.h"
#include "game/comm/lobby.h"
#include "game/comm/netgame.h"

namespace {

// Lets the launcher steer the main loop: its callback only changes the application mode, which the
// loop acts on when it next reads it. The end of a turn puts a launched game back to normal mode
// and reports it as played.
constexpr const char *LOBBY_ID = "ZANT2001";
constexpr int32_t LOBBY_POLL_PERIOD = 100;
constexpr int32_t LOBBY_RESULT_PLAYED = 19;

} // namespace

void APP_lobbyregister()
{
    if (LOBBY_openshared(LOBBY_ID, APP_lobbyevent, nullptr))
        POLL_add(LOBBY_pollshared, LOBBY_POLL_PERIOD, 0);
}

int32_t APP_lobbyevent(int32_t command, int32_t, const uint8_t *, int32_t, void *)
{
    switch (command) {
    case 1:
        APP_setmode(APP_MODE_LOBBY);
        return 2;
    case 2:
        APP_setmode(APP_MODE_QUIT);
        return 35;
    default:
        return 1;
    }
}

void APP_lobbyleave()
{
    LOBBY_closeshared();
}

void APP_endturn()
{
    // Other modes pass through unchanged, so a quit or lobby request made during the turn survives
    // it.
    if (APP_getmode() != APP_MODE_LAUNCHED)
        return;
    APP_setmode(APP_MODE_NORMAL);
    NETGAME_control(7, nullptr, 0);
    LOBBY_setresult(LOBBY_RESULT_PLAYED);
}
