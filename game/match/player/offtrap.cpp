// Running onto a team-mate's planned pass, and the players' part in the
// offside trap and the press: stepping up to the trap line, pressing the
// pressed opponent, and the press command itself.
#include "game/match/trap.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/player/closedown.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/movement.h"
#include "game/match/player/offside.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/player/statehandlers.h"
#include "game/match/tackle.h"
#include "game/match/team.h"
#include "game/motion/animsteer.h"

namespace {

constexpr uint32_t kTrapOn = 1, kPress = 4;
constexpr int32_t kPressGap = 96;
constexpr int32_t kPressReach = 192;
constexpr int32_t kPressBall = 32;

const GamePoint &at(MatchPlayer *p)
{
    return *MATCH_getPlayerIntPosition(p);
}

// The update must come first, as PLAYER_setRunSpeed is given the chaseSpeed it has just stored.
void chaseSpeed(MatchPlayer *p)
{
    PLAYER_updateChaseSpeed(p);
    PLAYER_setRunSpeed(p, p->chaseSpeed);
}

void endTrap(MatchTeam *team)
{
    // Runs over all team slots rather than only those on the pitch, so no player keeps the flag
    // once the trap is off.
    for (uint32_t i = 0; i < (uint32_t)MATCH_TEAM_PLAYERS; i++)
        team->players[i]->flags &= ~PFLAG_TRAP;
    team->trapState = 0;
}

// The ended trap states: 2 and 3 would keep going, nothing sets them.
void trapEnded(MatchPlayer *p)
{
    MatchTeam *t = p->team;
    if (t->trapState == 2 || t->trapState == 3)
        return;
    // One player reaching this ends the trap for his whole team, but only he is sent to the
    // default state here.
    endTrap(t);
    PLAYER_setDefaultState(p);
}

void leavePress(MatchPlayer *p)
{
    MatchTeam *t = p->team;
    // The presser count drops only while the press is on and he still carries the flag. As the
    // flag is cleared next, leaving twice cannot count him out twice.
    if (t->trapState == kPress && (p->flags & PFLAG_TRAP) && t->pressers > 0)
        t->pressers--;
    p->flags &= ~PFLAG_TRAP;
    PLAYER_setDefaultState(p);
}

bool keeperHolding(const MatchPlayer *o)
{
    const MatchBall *b = MATCH_getBall();
    return o->position == 0 && b->owner == o && b->handHolder == o;
}

} // namespace

void PLAYER_handleRunOn(MatchPlayer *p)
{
    const MatchBall *b = MATCH_getBall();
    MatchPlayer *owner = b->owner;
    // The run lasts only while a team-mate has the ball; a loose ball, an opponent's ball or his
    // own ends it.
    if (!owner || owner == p || owner->team != p->team) {
        PLAYER_setDefaultState(p);
        return;
    }
    PLAYER_faceBall(p);
    GamePoint target;
    // A requested kick gives its own target. Without one he heads for the owner in play, or for
    // the restart spot at a stoppage, and either way the point is then kept onside.
    if (PLAYER_hasKickRequest(owner))
        PLAYER_kickTarget(owner, &target);
    else
        target = AI_getState()->phase == PHASE_IN_PLAY ? at(owner) : b->restartSpot;
    target.y = 0;
    GamePoint onside;
    PLAYER_onsidePoint(p, &target, &onside);
    PLAYER_moveTo(p, &onside);
}

void PLAYER_handleTrapStep(MatchPlayer *p)
{
    MatchTeam *t = p->team;
    // A player under a user's control also drops out. The order count is guarded against zero
    // because it would otherwise go below it.
    if (t->trapState != kTrapOn || t->trapHold || p->controller) {
        if (t->trapOrders > 0)
            t->trapOrders--;
        p->flags &= ~PFLAG_TRAP;
        PLAYER_setDefaultState(p);
        return;
    }
    p->flags |= PFLAG_TRAP;
    PLAYER_handlePlay(p);
    // PLAYER_handlePlay may have moved him to another state; the trap target must then not
    // override that state's movement.
    if (p->state != PS_TRAP_STEP || !p->actor)
        return;
    GamePoint target = MATCH_getPlayerActivePoint(p);
    target.y = 0;
    // Upfield is negative z for side 1. With the line at 600 a target at 900 is pulled up to 600,
    // while one at 400 is already beyond it and stays.
    bool beyond = t->side == 1 ? target.z < t->trapLine : target.z > t->trapLine;
    if (!beyond)
        target.z = t->trapLine;
    chaseSpeed(p);
    PLAYER_moveTo(p, &target);
}

void PLAYER_handleTrapPush(MatchPlayer *p)
{
    trapEnded(p);
}

void PLAYER_handleTrapHold(MatchPlayer *p)
{
    trapEnded(p);
}

void PLAYER_handleTrapClose(MatchPlayer *p)
{
    MatchTeam *t = p->team;
    MatchPlayer *o = t->pressedOpponent;
    if (t->trapState != kPress || t->trapHold || !o || !(p->flags & PFLAG_TRAP)) {
        leavePress(p);
        return;
    }
    const MatchBall *b = MATCH_getBall();
    // The team's chaser goes for a loose ball instead of pressing. He only names himself for
    // release here and keeps flag and state for this step.
    if (t->chaser == p && !b->owner) {
        t->presserToRelease = p;
        return;
    }
    GamePoint target = o->actor ? MATCH_getPlayerActivePoint(o) : at(o);
    target.y = 0;
    if (AI_getState()->phase == PHASE_IN_PLAY) {
        // In play he aims 96 units to his own goal's side of the opponent, so he presses from
        // between man and goal.
        target.z += t->side == 1 ? kPressGap : -kPressGap;
    } else {
        GamePoint toward;
        // At a stoppage the gap is measured from the opponent toward the presser himself, so he
        // stops 96 short on whatever side he comes from.
        FX_offsetPolar(&target, kPressGap, FIX_atan2(at(p).x - target.x, at(p).z - target.z), &toward);
        target = {toward.x, 0, toward.z};
    }
    PLAYER_moveTo(p, &target);
    // No chase speed is set against a keeper with the ball in his hands.
    if (!keeperHolding(o))
        chaseSpeed(p);
    bool keeperAtFeet = o->position == 0 && (b->flags & BALL_AT_FEET);
    // From here on it is about a challenge, which needs the pressed man to own the ball and not be
    // a keeper playing it at his feet.
    if (b->owner != o || keeperAtFeet)
        return;
    // He must be within 192 of his pressing point, not of the opponent, with a challenge score of
    // at least 1 and the ball below height 32.
    if (FX_octDistance(target.x - at(p).x, target.z - at(p).z) > kPressReach ||
        CLOSE_challengeScore(p, o, PLAYER_distanceToBall(p)) < 1 || b->pos.y >= kPressBall)
        return;
    // The flag is raised before the attempt and taken back if the tackle does not start; after a
    // successful start it stays set.
    p->flags |= PFLAG_INTERRUPTIBLE;
    if (!TACKLE_try(p, 3)) {
        p->flags &= ~PFLAG_INTERRUPTIBLE;
        return;
    }
    // Counts him out as leavePress does, but without the default state, so the state left by
    // TACKLE_try stands.
    if (t->trapState == kPress && (p->flags & PFLAG_TRAP)) {
        if (t->pressers > 0)
            t->pressers--;
        p->flags &= ~PFLAG_TRAP;
    }
}

void TRAP_startPress(MatchTeam *team, uint32_t slot)
{
    MatchTeam *o = team->opponent;
    if (team->onPitch < 3 || o->onPitch < 2 || slot > 3)
        return;
    const MatchBall *b = MATCH_getBall();
    MatchPlayer *target = nullptr;
    // Slot 0 presses whoever has or is about to get the ball: the opposing owner, else the pending
    // receiver, else the opponents' chaser. Slots 1 to 3 pick a receiver and also work outside
    // play.
    if (slot == 0) {
        if (AI_getState()->phase != PHASE_IN_PLAY)
            return;
        if (b->owner && b->owner->team == o)
            target = b->owner;
        else if (o->pendingReceiver)
            target = o->pendingReceiver;
        else
            target = o->chaser;
    } else {
        target = o->receivers[slot - 1];
    }
    // Nothing has been written yet, so a command without a target leaves a running trap or press
    // as it was.
    if (!target)
        return;
    team->trapState = kPress;
    team->trapTimer = 0;
    team->trapHold = 0;
    // The count restarts at zero before TRAP_pickPressers chooses the men for the new target.
    team->pressers = 0;
    team->pressSlot = slot;
    TRAP_pickPressers(team, target);
}

uint32_t PLAYER_getTrapState(uint32_t index)
{
    const MatchTeam *t = MATCH_getTeam(index & 1);
    // A press on a receiver slot is reported as no trap at all; only a slot 0 press shows as state
    // 4.
    if (t->trapState == kPress && t->pressSlot >= 1 && t->pressSlot <= 3)
        return 0;
    return t->trapState;
}
