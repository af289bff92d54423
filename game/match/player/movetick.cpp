// The player tick: far-from-play mark, the movement update (avoidance,
// sprint and its fatigue, tiredness, the look and the actor's step), the
// heading, the state handler, the stoppage clearance and the gait flags.
#include "game/match/player/movement.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/curves.h"
#include "game/match/pitch.h"
#include "game/match/player/impact.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/tackle.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

#include "engine/math/fix.h"

#include <cstdlib>

namespace {

constexpr int32_t kOne = 0x10000;
constexpr uint32_t kPhaseKickoff = 0;
constexpr uint32_t kPhaseThrowIn = 1;
constexpr uint32_t kPhaseGoalKick = 3;
constexpr uint32_t kPhasePenalty = 4;
constexpr uint32_t kPhaseShootout = 6;
constexpr uint32_t kPhaseAfterPeriod = 14;
constexpr int32_t kDetourReach = 160;
constexpr int32_t kOwnerSprintGap = 96;
constexpr int32_t kLookAheadGap = 384;
constexpr int32_t kLookAhead = 50;
constexpr int32_t kFarFromBall = 960;
constexpr int32_t kFarAlongLength = 480;
constexpr int32_t kGaitReach = 1920;
constexpr int32_t kDribbleCap = kOne * 3 / 2;
// Fatigue climbs past these marks in turn: at 3800 the speed starts to fall, at 4000 sprinting
// stops, from 4001 he can become exhausted, and he stays so until it is back down to about 1000.
constexpr int32_t kTiredFrom = 3800;
constexpr int32_t kFatigueTop = 4000;
constexpr int32_t kExhaustedFrom = 4001;
constexpr int32_t kRecoveredBelow = 1000;
constexpr int32_t kFatigueStep = 5;
constexpr int32_t kThrowInCircle = 192;
constexpr int32_t kRestartCircle = 480;
constexpr int32_t kSetupMargin = 32;

enum : uint32_t {
    kStatePenaltyTaker = 389,
    kStateShootoutTaker = 391,
    kStateWall = 394,
    kStateKeeperKick = 517,
};

enum : uint32_t {
    kGaitInjured = 0x2,
    kGaitKeeper = 0x4,
    kGaitDribble = 0x8,
    kGaitShield = 0x20,
};

MatchStateBlock &B()
{
    return *AI_getState();
}

const GamePoint &at(MatchPlayer *p)
{
    return *MATCH_getPlayerIntPosition(p);
}

bool fatigueOn()
{
    return SETTINGS_getFatigue(SETTINGS_get()) == 1;
}

// Side 1 owns z >= 0 and side 0 the negative half, so the halfway line itself (z = 0) counts as
// side 1's. The side must be 0 or 1, as it is compared with a truth value.
bool ownHalf(uint32_t side, int32_t z)
{
    return (uint32_t)(z >= 0) == side;
}

int32_t restartRadius(uint32_t phase)
{
    if (phase == kPhaseKickoff)
        return PITCH_get()->centreCircleRadius;
    return phase == kPhaseThrowIn ? kThrowInCircle : kRestartCircle;
}

// The point his eyes follow.
void look(MatchPlayer *p, AnimActor *a, bool sprinting)
{
    const MatchBall *ball = MATCH_getBall();
    GamePoint point;
    // Sprinting far from the ball he looks 50 ahead along his facing; nearer than that, even a
    // sprinter falls through to the cases below.
    if (sprinting && PLAYER_distanceToBall(p) > kLookAheadGap) {
        FX_offsetPolar(&at(p), kLookAhead, ANIM_getFacing(a), &point);
        point.y = ANIM_EYE_HEIGHT;
    } else if (ball->owner == p) {
        point = at(PLAYER_lookTarget(p));
        point.y = ANIM_EYE_HEIGHT;
    } else {
        point = B().phase == PHASE_IN_PLAY ? AI_getAttachPoint() : ball->restartSpot;
        // Only lifts the point: a ball above eye height keeps its own height.
        if (point.y < ANIM_EYE_HEIGHT)
            point.y = ANIM_EYE_HEIGHT;
    }
    ANIM_lookAt(a, &point.x);
}

// The wanted speed of this update: tiredness near the fatigue's top, the
// dribbler's cap and an attribute's limit.
int32_t wantedSpeed(MatchPlayer *p, AnimActor *a)
{
    int32_t w = ANIM_getSpeed(a);
    if (!p->exhausted && p->sprintFatigue >= kTiredFrom && p->sprintFatigue <= kFatigueTop) {
        // The share left is a percentage: fatigue 3800 gives (4000 - 3800) / 4 = 50, so half
        // speed, 3900 gives 25 and 4000 gives 0. The run speed is the floor, so within this band
        // the result never drops below it.
        int32_t tired = (int32_t)((int64_t)w * ((kFatigueTop - p->sprintFatigue) / 4) / 100);
        int32_t run = ANIM_getRunSpeed(a);
        w = tired > run ? tired : run;
    }
    if ((p->flags & PFLAG_AT_FEET) && w > kDribbleCap)
        w = kDribbleCap;
    return w;
}

// A point the detour replaced, and how it is put back after the update.
// Filled in place and read field by field: a record of flags and words
// returned by value was built in bytes and read back in one wide load,
// which the processor cannot forward from the narrow stores.
struct Detour {
    // The caller clears this first. The detour step returns early without touching it when nobody
    // is in the way, and the undo step does nothing unless it is set.
    bool on;
    bool asTarget; // applied as the target point; else as a go-to
    bool hadGoTo;
    GamePoint point;
};

// Asks for a way round other players from the point the actor is heading to, and keeps the old
// point in d. It has to be paired with undoDetour after the actor's step, or the sidestep would
// stay as his destination.
void detourForOthers(MatchPlayer *p, AnimActor *a, Detour &d)
{
    const int32_t *q = ANIM_getActivePoint(a);
    d.point = {q[0], q[1], q[2]};
    d.hadGoTo = ANIM_isGoingTo(a) != 0;
    GamePoint around = d.point;
    if (!PLAYER_avoidPlayers(p, &around))
        return;
    d.on = true;
    GameDelta gap;
    // A small shift, up to 160, just moves the target. A larger one, or a player already on a
    // go-to, gets a go-to instead, so asTarget is never set together with hadGoTo.
    if (FX_deltaOct(&d.point, &around, &gap) <= kDetourReach && !d.hadGoTo) {
        d.asTarget = true;
        PLAYER_moveTo(p, &around);
    } else {
        p->flags &= ~PFLAG_MOVE_REQUEST;
        ANIM_goTo(a, &around.x);
    }
}

// Puts back what the detour replaced, by the same route it was applied: the target point, the
// earlier go-to, or no go-to at all if there was none.
void undoDetour(AnimActor *a, const Detour &d)
{
    if (!d.on)
        return;
    if (d.asTarget)
        ANIM_setTarget(a, &d.point.x);
    else if (d.hadGoTo)
        ANIM_goTo(a, &d.point.x);
    else
        ANIM_clearGoTo(a);
}

} // namespace

// The order matters: the first step moves him on the requests and flags left from the previous
// tick and then clears them, the handler makes new requests for the next update, and the gait is
// chosen last from the state the handler left.
void PLAYER_tick(MatchPlayer *p)
{
    PLAYER_tickBegin(p);
    PLAYER_tickFace(p);
    PLAYER_tickHandler(p);
    PLAYER_setGait(p);
}

void PLAYER_tickBegin(MatchPlayer *p)
{
    MatchStateBlock &b = B();
    b.currentPlayer = p;
    PLAYER_markFarFromPlay(p);
    p->flags &= ~PFLAG_HOLDING;
    // No sidestepping while a restart is being set up, in phases from 14 on, or during either kind
    // of challenge, where he has to keep his line to the other player.
    bool avoid = !(b.aiFlags & AIFLAG_RESTART_SETUP) && b.phase < kPhaseAfterPeriod &&
                 !TACKLE_isChallengeKind1Pending(p) && !TACKLE_isChallengeKind2(p);
    PLAYER_updateMovement(p, p->actor, p->flags & PFLAG_CHANGED, avoid);
    if (p->actor)
        ANIM_putFlags(p->actor, 0);
    // Cleared only after the movement update, which reads all three: the dribbler's cap, the skip
    // and the slowdown. Whatever should hold for the next update must be set again later in this
    // tick.
    p->flags &= ~(PFLAG_AT_FEET | PFLAG_MOVE_HELD | PFLAG_SPEED_LIMIT);
}

void PLAYER_tickFace(MatchPlayer *p)
{
    AnimActor *a = p->actor;
    const MatchBall *ball = MATCH_getBall();
    // The man with the ball at his feet keeps his heading. Others turn to the ball when standing
    // and along their movement when moving.
    if (!a || (ball->owner == p && (ball->flags & BALL_AT_FEET)))
        return;
    if (ANIM_getMoveSpeed(a) == 0)
        ANIM_faceToward(a, &ball->pos.x);
    else
        ANIM_setTargetHeading(a, ANIM_getMoveHeading(a));
}

void PLAYER_tickHandler(MatchPlayer *p)
{
    B().currentPlayer = p;
    // The hook runs before its mode is tested, so a mode it sets itself counts in the same tick.
    // With players held, or no handler, the hook is not run either.
    if (p->stateHandler && !(B().aiFlags & AIFLAG_PLAYERS_HELD) && PLAYER_runHook(p) &&
        (p->flags & PFLAG_HOOK_MODE) != PFLAG_HOOK_B)
        p->stateHandler(p);
    // The phase is read afresh, since the handler may have changed it. This comes after the
    // handler so that it can correct the point the handler chose.
    if (B().phase != PHASE_IN_PLAY)
        PLAYER_positionForStoppage(p);
}

void PLAYER_updateMovement(MatchPlayer *p, AnimActor *a, uint32_t changed, uint32_t avoid)
{
    uint32_t ticks = AI_getFrameTicks();
    // A null player stands for the referee: only his actor is advanced, with no sprint, avoidance
    // or look.
    if (!p) {
        if (AnimActor *referee = REF_getState()->actor)
            ANIM_update(referee, (int32_t)ticks);
        return;
    }
    if (!p->sprintBoost || p->exhausted)
        p->sprintTapGauge = PLAYER_SPRINT_BOOST;
    // A held move skips everything below, so sprint time and fatigue stand still as well.
    if ((p->flags & PFLAG_MOVE_HELD) || !a)
        return;
    Detour detour;
    detour.on = detour.asTarget = false;
    if (avoid)
        detourForOthers(p, a, detour);
    bool sprinting = PLAYER_updateSprint(p) != 0;
    // The owner has outrun his running speed with the ball more than 96 away, so he is given a
    // sprint to reach it. This update's sprint step is already done, so the boost first counts in
    // the next one.
    if (!sprinting && MATCH_getBall()->owner == p && ANIM_getMoveSpeed(a) > ANIM_getRunSpeed(a) &&
        PLAYER_distanceToBall(p) > kOwnerSprintGap)
        p->sprintBoost = PLAYER_SPRINT_BOOST;
    if (changed && p->controller && !sprinting)
        PLAYER_setStickSpeed(p);
    int32_t w = wantedSpeed(p, a);
    int32_t uncapped = w;
    // The slowdown is a percentage in 16.16: 25.0 gives a factor of 75 / 100 = 0.75, so a speed of
    // 4.0 becomes 3.0.
    if (p->flags & PFLAG_SPEED_LIMIT)
        w = FX_mul(w, FIX_div(100 * kOne - PLAYER_getSlowdown(p), 100 * kOne));
    ANIM_setSpeed(a, w, 0);
    look(p, a, sprinting);
    ANIM_update(a, (int32_t)ticks);
    // The slowed speed serves only this step. Left in the actor it would be slowed again next
    // time, 4.0 to 3.0 to 2.25.
    if (p->flags & PFLAG_SPEED_LIMIT)
        ANIM_setSpeed(a, uncapped, 0);
    undoDetour(a, detour);
}

// Returns 1 when this update counts as a sprint. It also spends the boost and moves the fatigue,
// so it must run just once per update. The boost falls by the frame's ticks, but the fatigue
// changes by fixed steps per call.
int32_t PLAYER_updateSprint(MatchPlayer *p)
{
    int32_t f = (int32_t)AI_getFrameTicks();
    if (!fatigueOn()) {
        p->sprintFatigue = 0;
        p->exhausted = 0;
        if (!p->sprintBoost)
            return 0;
        p->sprintBoost = p->sprintBoost > f ? p->sprintBoost - f : 0;
        return 1;
    }
    if (!p->sprintBoost) {
        // Both tests use the fatigue before this call's recovery step.
        if (p->sprintFatigue < kRecoveredBelow + 1)
            p->exhausted = 0;
        if (p->sprintFatigue > kFatigueTop)
            p->exhausted = 1;
        p->sprintFatigue = p->sprintFatigue > kFatigueStep ? p->sprintFatigue - kFatigueStep : 0;
        return 0;
    }
    p->sprintBoost = p->sprintBoost > f ? p->sprintBoost - f : 0;
    p->sprintTicks += (uint32_t)f;
    if (!p->exhausted && p->sprintFatigue < kFatigueTop) {
        int32_t over = 0;
        if (p->actor)
            over = (ANIM_getMoveSpeed(p->actor) - ANIM_getRunSpeed(p->actor)) >> 16;
        // Grows by 5 for each whole unit of speed above running, and by at least 5: moving at 7.5
        // against a run of 4.25 leaves 3, so 15. A step from 3995 can thus end at 4010, past the
        // top.
        p->sprintFatigue += kFatigueStep * (over > 1 ? over : 1);
        return 1;
    }
    // A boost still running gives no sprint here, yet he recovers. From 4010 it takes 603 calls to
    // reach 995, where the exhaustion ends. Exactly 4000 without exhaustion takes neither branch
    // and stays as it is.
    if (p->sprintFatigue >= kExhaustedFrom) {
        p->sprintFatigue -= kFatigueStep;
        p->exhausted = 1;
    } else if (p->exhausted) {
        p->sprintFatigue -= kFatigueStep;
        if (p->sprintFatigue < kRecoveredBelow)
            p->exhausted = 0;
    }
    return 0;
}

void PLAYER_markFarFromPlay(MatchPlayer *p)
{
    // Involved is the default; the mark is taken away only at the end, so each early return leaves
    // him involved.
    p->flags |= PFLAG_INVOLVED;
    if (p->state != PS_PLAY || p->controller)
        return;
    const MatchBall *ball = MATCH_getBall();
    // The ask rounds his position into his record: one rounding, not two.
    if (PLAYER_distanceToBall(p) < kFarFromBall || std::abs(ball->pos.z - p->intPosition.z) < kFarAlongLength)
        return;
    MatchTeam *t = p->team;
    uint32_t end = t->side & 1;
    bool behindBall = (uint32_t)(PITCH_get()->thirdLines[end] + ball->pos.z >= 0) != end;
    // Far players stay involved by role: 6 when one of its three conditions holds, 4 by a team
    // flag, 3 and below while their own team has the ball. Other roles lose the mark.
    bool wanted = (p->lineRole == 6 && (behindBall || t->breakawayRunner || (t->flags & 0x400))) ||
                  (p->lineRole == 4 && (t->flags & 0x200)) ||
                  (ball->owner && ball->owner->team == t && p->lineRole <= 3);
    if (!wanted)
        p->flags &= ~PFLAG_INVOLVED;
}

int32_t PLAYER_outsideRestartCircle(const GamePoint *point)
{
    const GamePoint &spot = MATCH_getBall()->restartSpot;
    // A point exactly on the circle counts as outside.
    return FX_octDistance(point->x - spot.x, point->z - spot.z) >= restartRadius(B().phase);
}

void PLAYER_positionForStoppage(MatchPlayer *p)
{
    MatchStateBlock &b = B();
    if (b.phase == PHASE_IN_PLAY || !p->actor)
        return;
    const GamePoint pos = at(p);
    // A player still in the wrong half at kick-off is left to walk back undisturbed.
    if (b.phase == kPhaseKickoff && !ownHalf(p->team->side, pos.z))
        return;
    const int32_t *active = ANIM_getActivePoint(p->actor);
    GamePoint q = {active[0], active[1], active[2]};
    bool box = b.phase == kPhaseGoalKick ||
               ((b.phase == kPhasePenalty || b.phase == kPhaseShootout) && p->state != kStatePenaltyTaker &&
                p->state != kStateShootoutTaker && p->state != PS_KICK);
    if (box) {
        // Position 0, the keeper, is left where he is. The return below applies to him too, so the
        // circle rule never follows the box rule.
        if (p->position != 0) {
            PITCH_adjustNearBox(p->team->side, &pos, &q);
            PLAYER_moveTo(p, &q);
        }
        return;
    }
    // The side without the restart keeps clear; at kick-off the taking side's players in ordinary
    // play do too.
    bool clear = p->team->index != b.attackingTeam || (p->state == PS_PLAY && b.phase == kPhaseKickoff);
    if (!clear || !(b.aiFlags & AIFLAG_RESTART_PENDING) || p->state == kStateWall)
        return;
    // During setup they stop 32 further out: 224 instead of 192 at a throw-in.
    int32_t r = restartRadius(b.phase) + ((b.aiFlags & AIFLAG_RESTART_SETUP) ? kSetupMargin : 0);
    AnimActor *a = p->actor;
    GamePoint out;
    if (PLAYER_detourAround(&pos, ANIM_getVelocityX(a), ANIM_getVelocityZ(a), ANIM_getFacing(a),
                            &MATCH_getBall()->restartSpot, r, 0, 0, &q, &out))
        PLAYER_moveTo(p, &out);
}

void PLAYER_setGait(MatchPlayer *p)
{
    AnimActor *a = p->actor;
    if (!a)
        return;
    const MatchStateBlock &b = B();
    const MatchBall *ball = MATCH_getBall();
    bool owner = ball->owner == p;
    if (owner && (ball->flags & BALL_AT_FEET)) {
        // Read by the next tick's movement update for the dribbler's speed cap, then cleared
        // there.
        p->flags |= PFLAG_AT_FEET;
        ANIM_setFlags(a, kGaitDribble | ANIM_GAIT_HEAD_FORWARD);
    } else {
        if (owner && p->state == PS_SHIELD) {
            ANIM_setFlags(a, kGaitShield);
        } else if (owner && p->state == kStateKeeperKick) {
            ANIM_setFlags(a, kGaitKeeper);
        } else if (PLAYER_distanceToBall(p) <= kGaitReach) {
            if (p->position == 0) {
                if (b.phase == PHASE_IN_PLAY || p->state == PS_KEEPER_PENALTY)
                    ANIM_setFlags(a, kGaitKeeper);
            } else if (b.phase == PHASE_IN_PLAY) {
                ANIM_setFlags(a, ANIM_GAIT_ALT_IDLE);
            }
        }
        if (b.phase != PHASE_IN_PLAY && ANIM_isHeadingDone(a))
            ANIM_setFlags(a, ANIM_GAIT_HEAD_FORWARD);
        if (PLAYER_isInjured(p))
            ANIM_setFlags(a, kGaitInjured);
        bool stoppage = b.phase != PHASE_IN_PLAY && b.phase != kPhasePenalty && b.phase != kPhaseShootout;
        // He holds still only once fully settled: no distance left, facing his target and not
        // moving. Penalties and shootouts are excluded above.
        if (stoppage && (p->state == PS_PLAY || p->state == PS_KEEPER_POSITION) && a->distance == 0 &&
            ANIM_isFacingTarget(a) && ANIM_getMoveSpeed(a) == 0)
            ANIM_setFlags(a, ANIM_GAIT_HOLD_STILL);
    }
    PLAYER_buildIndicators(p);
    ANIM_reportHandPoint(a);
}
