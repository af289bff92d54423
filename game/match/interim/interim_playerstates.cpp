// Interim state handlers: the states whose behaviour belongs to work not
// built yet. Standing (0) and off-ball play (4) walk the player to his
// formation spot, kept onside; facing the ball (1) turns him for 60 ticks.
// The other off-ball, reception, chase and race states, the trap and the
// special moves return to the default state (the team AI work: off-ball
// states, ball reception, the loose-ball chase; the dribble has an interim
// file of its own). The challenge and the set-piece states return to the default state
// (the duels work: tackles; the set pieces work: set-piece takers). The
// goalkeeper's save and distribution states return to 512 (the goalkeeper
// saves work).
#include "game/match/player/statehandlers.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/team/formation.h"
#include "game/match/pitch.h"
#include "game/match/player/movement.h"
#include "game/match/player/offside.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

#include <cstdlib>

namespace {

constexpr uint32_t kFaceTicks = 60;
constexpr int32_t kShieldReach = 320;
constexpr uint32_t kPhaseCard = 10;

void backToDefault(MatchPlayer *p)
{
    PLAYER_setDefaultState(p);
}

// A user's stick steers him; 1 when it did.
bool steer(MatchPlayer *p)
{
    if (!p->controller)
        return false;
    GamePoint point;
    PLAYER_getSteerPoint(p, &point);
    PLAYER_moveTo(p, &point);
    p->flags |= PFLAG_STEERED;
    return true;
}

// To the formation spot, kept onside and on the pitch, slowing near it.
void walkToSpot(MatchPlayer *p)
{
    GamePoint spot = FORM_slotTarget(p), onside;
    PLAYER_onsidePoint(p, &spot, &onside);
    PITCH_clampToPitch(&onside);
    PLAYER_moveTo(p, &onside);
    if (p->actor)
        ANIM_setSpeed(p->actor, PLAYER_offBallSpeed(p, ANIM_getRunSpeed(p->actor)), 0);
}

} // namespace

void PLAYER_handleStand(MatchPlayer *p)
{
    PLAYER_faceBall(p);
    const MatchStateBlock *b = AI_getState();
    uint32_t phase = b->phase;
    bool steered = phase != 4 && phase != 6 && phase != kPhaseCard && steer(p);
    if (phase == PHASE_IN_PLAY) {
        PLAYER_setState(p, PS_PLAY, 0, 0, 0, 0);
        return;
    }
    if (b->aiFlags & AIFLAG_RESTART_SETUP) {
        PLAYER_setState(p, PS_PLAY, 1, 0, 0, 0);
        return;
    }
    if (!steered && !p->controller)
        walkToSpot(p);
}

void PLAYER_handleFaceBall(MatchPlayer *p)
{
    PLAYER_faceBall(p);
    uint32_t phase = AI_getState()->phase;
    if (phase != 4 && phase != 6 && phase != kPhaseCard)
        steer(p);
    if (p->stateTicks >= kFaceTicks)
        PLAYER_setState(p, PS_STAND, 1, 0, 0, 0);
}

void PLAYER_handlePlay(MatchPlayer *p)
{
    PLAYER_faceBall(p);
    uint32_t phase = AI_getState()->phase;
    if (p->controller && phase != 4 && phase != 6) {
        if (phase != kPhaseCard)
            steer(p);
        return;
    }
    walkToSpot(p);
}

void PLAYER_handleMark(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleChallenge(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleSetPiece(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleGreet(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleKeeper(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleCloseDown(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleMarkMan(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handlePressShield(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleVolley(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleFirstTime(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleBodyControl(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleControl(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleChase(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleMeetAerial(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleRunOn(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleShield(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleRace(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleTrapStep(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleTrapPush(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleTrapHold(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleTrapClose(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleSkill(MatchPlayer *p)
{
    backToDefault(p);
}

void PLAYER_handleToChase(MatchPlayer *p)
{
    backToDefault(p);
}

MatchPlayer *PLAYER_shieldChallenger(MatchTeam *team)
{
    MatchPlayer *owner = MATCH_getBall()->owner;
    MatchPlayer *c = team->challenger;
    if (!owner || owner->team == team || owner->state != PS_SHIELD || !c)
        return nullptr;
    return PLAYER_distanceToBall(c) <= kShieldReach ? c : nullptr;
}

uint32_t PLAYER_passLaneCount(MatchPlayer *from, MatchPlayer *to)
{
    (void)from;
    (void)to;
    return 0;
}
