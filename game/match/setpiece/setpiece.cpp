// The set-piece group of the state machine: each state to its taker, the
// takers' timers, and the pass a taker plans through the kick request.
#include "game/match/setpiece/takers.h"

#include "engine/math/fix.h"
#include "game/match/ball/ball.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/statehandlers.h"
#include "game/match/team.h"

namespace {

SetPieceTimes g_times[2 * MATCH_TEAM_PLAYERS];

} // namespace

const SetPieceTimes *SETPIECE_getTimes(uint32_t number)
{
    return number < 2 * (uint32_t)MATCH_TEAM_PLAYERS ? &g_times[number] : nullptr;
}

void SETPIECE_resetTimes()
{
    for (SetPieceTimes &t : g_times)
        t = SetPieceTimes{};
}

SetPieceTimes &SETPIECE_timesOf(const MatchPlayer *player)
{
    int32_t n = MATCH_playerIndex(player);
    return g_times[n >= 0 && n < 2 * MATCH_TEAM_PLAYERS ? n : 0];
}

void SETPIECE_planPass(MatchPlayer *taker, const GamePoint &target, int32_t peak, MatchPlayer *receiver)
{
    const GamePoint &ball = MATCH_getBall()->pos;
    int32_t dx = target.x - ball.x, dz = target.z - ball.z;
    GameDeltaHeading v = {FIX_hypot(dx, dz), dx, dz, FIX_atan2(dx, dz)};
    taker->team->passReceiver = receiver;
    KickRequest &r = taker->kickRequest;
    r.player = taker;
    PLAYER_requestKick(&r, &v, nullptr, peak, -1, 0, KICKCLASS_PASS, KICKSTYLE_GROUND);
}

void PLAYER_handleSetPiece(MatchPlayer *p)
{
    switch (p->state) {
    case PS_KICKOFF_TAKER:
        SETPIECE_kickoffTaker(p);
        break;
    case PS_KICKOFF_PARTNER:
        SETPIECE_kickoffPartner(p);
        break;
    case PS_THROW_IN:
        SETPIECE_throwInTaker(p);
        break;
    default:
        // The other takers have handlers of their own in the state table.
        PLAYER_setDefaultState(p);
        break;
    }
}
