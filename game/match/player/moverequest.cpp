// The movement requests the states make (move to, go to, placing), the
// speeds from the attributes and the user's stick, the steer point, the
// movement hook of scripted runs, and the pass links a player is dropped
// from.
#include "game/match/player/movement.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/curves.h"
#include "game/match/team/formation.h"
#include "game/match/pitch.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

#include "engine/math/fix.h"

#include <initializer_list>

namespace {

// Turns the wishes of the player states into calls on the player's animation actor, and keeps the
// matching words on the player: flags, steer offset, sprint boost and hook. Attribute speeds are
// loaded into the actor first; the run and stick speed requests then work against the run speed
// stored there. A scripted hook sits in one of two modes held in the flags, and running it decides
// whether the player may act that step. Speeds are 16.16 fixed point, while positions are whole
// units.
constexpr int32_t kOne = 0x10000;
constexpr uint32_t kPhaseFreeKick = 5;
constexpr int32_t kSteerReach = 192;
// Per frame tick, so a full offset of 192 fades in six ticks after the pad is released.
constexpr int32_t kSteerDecay = 32;
constexpr int32_t kStickStill = 0;
constexpr int32_t kStickLow = kOne / 2;
constexpr int32_t kStickMid = kOne * 3 / 4;
constexpr int32_t kStickLowSpeed = 104858; // 1.6
constexpr int32_t kStickMidSpeed = kOne * 9 / 2;
// 6.75 in 16.16, the least speed of a dribbler whose ball has run more than kDribblerGap away.
constexpr int32_t kDribblerFloor = kOne * 27 / 4;
constexpr int32_t kDribblerGap = 32;
constexpr int32_t kFatigueSpare = 3000;
constexpr int32_t kMaxScaled = 32 * kOne;
constexpr uint32_t kPlacedCleared = 0xFu | PFLAG_HELD | PFLAG_BIT13 | PFLAG_BIT14 | PFLAG_SHIELD | PFLAG_TRAP |
                                    PFLAG_HOLDING;

// One instance serves the whole match, so the dribble vector and counters are shared by all
// players, not kept for each.
struct MovementModule {
    int32_t countdown;
    DribbleState dribble;
};
MovementModule g_move;

// Stops at zero instead of crossing it: with step 32, 20 becomes 0 and -192 becomes -160.
int32_t towardZero(int32_t v, int32_t step)
{
    if (v > 0)
        return v > step ? v - step : 0;
    return v < -step ? v + step : 0;
}

int32_t signOf(int32_t v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

} // namespace

// The pending request is cleared even when there is no actor to move.
void PLAYER_moveTo(MatchPlayer *p, const GamePoint *point)
{
    p->flags &= ~PFLAG_MOVE_REQUEST;
    AnimActor *a = p->actor;
    if (!a)
        return;
    uint32_t phase = AI_getState()->phase;
    if (!(p->flags & PFLAG_INVOLVED) && (p->flags & PFLAG_HOOK_MODE) == PFLAG_HOOK_B && phase == PHASE_IN_PLAY) {
        const GamePoint *pos = MATCH_getPlayerIntPosition(p);
        // The tolerance grows with distance from the ball: 800 away allows 100 units. If both the
        // new point and the actor's active point lie within it, he holds and the actor's target is
        // left alone, which spares distant players tiny moves.
        int32_t reach = PLAYER_distanceToBall(p) / 8;
        const int32_t *active = ANIM_getActivePoint(a);
        if (FX_octDistance(point->x - pos->x, point->z - pos->z) <= reach &&
            FX_octDistance(active[0] - pos->x, active[2] - pos->z) <= reach) {
            p->flags |= PFLAG_HOLDING;
            return;
        }
    }
    GamePoint q = *point;
    // In other phases the target may lie off the pitch.
    if (phase == PHASE_IN_PLAY || phase == kPhaseFreeKick)
        PITCH_clampToPitch(&q);
    ANIM_setTarget(a, &q.x);
    // A standing actor with ground to cover needs a speed or he would stay put; one already moving
    // keeps his.
    if (ANIM_getTargetDistance(a) != 0 && ANIM_getSpeed(a) == 0)
        ANIM_setSpeed(a, ANIM_getRunSpeed(a), 0);
}

// Unlike PLAYER_moveTo it neither clamps the point nor sets a speed, and it hands back the actor's
// own answer, or 0 without an actor.
int32_t PLAYER_goTo(MatchPlayer *p, const GamePoint *point)
{
    p->flags &= ~PFLAG_MOVE_REQUEST;
    return p->actor ? ANIM_goTo(p->actor, &point->x) : 0;
}

void PLAYER_place(MatchPlayer *p, const GamePoint *point, int32_t mode)
{
    GamePoint spot;
    if (!point) {
        p->formationSpot = (uint32_t)FORM_targetFor((uint32_t)mode, p, &spot);
        point = &spot;
    }
    GamePoint at = *point;
    if (p->actor)
        ANIM_placeAt(p->actor, &at.x, &MATCH_getBall()->pos.x);
    p->skillMove = PLAYER_NO_SKILL_MOVE;
    p->markWord = -1;
    // Clearing comes before setting, so the changed and involved marks are set whatever the old
    // flags were.
    p->flags = (p->flags & ~kPlacedCleared) | PFLAG_CHANGED | PFLAG_INVOLVED;
    p->actionCode = 0;
    p->contactBlockTick = 0;
    p->sprintBoost = p->sprintFatigue = p->sprintTapGauge = 0;
    p->exhausted = 0;
    p->steer[0] = p->steer[1] = 0;
    p->chaseSpeed = 0;
    // Entered only after the words above are reset, so the standing state starts without leftover
    // sprint, steer or contact values.
    PLAYER_setState(p, PS_STAND, 0, 0, 0, 0);
    if (p->actor)
        ANIM_resetActor(p->actor, 0, ANIM_getIntPosition(p->actor));
    PLAYER_initKickRequest(&p->kickRequest, p);
}

void PLAYER_getSteerPoint(MatchPlayer *p, GamePoint *out)
{
    const ControllerRecord *c = p->controller;
    // An analog pad takes this branch even when centred, and the offset then drops to zero at once
    // instead of fading.
    if (c && c->analog) {
        int32_t s = 0, k = 0;
        if (c->stickMagnitude)
            FIX_sincos(c->stickHeading, &s, &k);
        p->steer[0] = FX_mul(kSteerReach, s);
        p->steer[1] = FX_mul(kSteerReach, k);
    } else if (c && c->direction) {
        // Each axis gets the full 192, so a diagonal reaches further than a straight push. The
        // offset is doubled below: from x 100, a step of 1 aims at 484.
        p->steer[0] = signOf(c->stepX) * kSteerReach;
        p->steer[1] = signOf(c->stepZ) * kSteerReach;
    } else {
        int32_t step = kSteerDecay * (int32_t)AI_getFrameTicks();
        p->steer[0] = towardZero(p->steer[0], step);
        p->steer[1] = towardZero(p->steer[1], step);
    }
    const GamePoint *pos = MATCH_getPlayerIntPosition(p);
    *out = {pos->x + 2 * p->steer[0], 0, pos->z + 2 * p->steer[1]};
    PITCH_clampToPitch(out);
}

void PLAYER_faceBall(MatchPlayer *p)
{
    AnimActor *a = p->actor;
    if (!a)
        return;
    // At speed 4 or more he faces where he runs; turning to the ball is left for slow or standing
    // players.
    if (ANIM_getMoveSpeed(a) >= 4 * kOne) {
        ANIM_setTargetHeading(a, ANIM_getMoveHeading(a));
        return;
    }
    const GamePoint *pos = MATCH_getPlayerIntPosition(p);
    const GamePoint &ball = MATCH_getBall()->pos;
    // Standing exactly on the ball gives no direction, so heading 0 is used.
    bool onIt = pos->x == ball.x && pos->z == ball.z;
    ANIM_setTargetHeading(a, onIt ? 0 : PLAYER_headingToBall(p));
}

void PLAYER_scaledVelocity(MatchPlayer *p, int32_t speed, int32_t heading, int32_t out[4])
{
    // The cap comes before the sprint doubling, so a request of 40 becomes 32 and, boosted, 64.
    int32_t s = speed < kMaxScaled ? speed : kMaxScaled;
    if (p->sprintBoost && !p->exhausted)
        s *= 2;
    int32_t sine, cosine;
    FIX_sincos(heading, &sine, &cosine);
    out[0] = s;
    out[1] = FX_mul(s, sine);
    out[2] = FX_mul(s, cosine);
    out[3] = heading;
}

void PLAYER_initAnimSpeeds(MatchPlayer *p)
{
    if (p->actor)
        ANIM_setSpeedScale(p->actor, kOne);
    p->sprintBoost = 0;
    p->sprintFatigue = 0;
    PLAYER_refreshAnimSpeeds(p);
}

void PLAYER_refreshAnimSpeeds(MatchPlayer *p)
{
    AnimActor *a = p->actor;
    if (!a)
        return;
    ANIM_setAcceleration(a, PLAYER_getAcceleration(p));
    ANIM_setRunSpeed(a, PLAYER_getRunSpeed(p));
    ANIM_setSprintSpeed(a, PLAYER_getSprintSpeed(p));
    // Must follow the run speed setter above, since it reads that value back from the actor.
    ANIM_setSpeed(a, ANIM_getRunSpeed(a), 0);
    int32_t stamina = p->profile ? PLAYER_getStamina(p->profile) : 100;
    // Maps stamina 100..0 to tiredness 0..14, so 50 gives 7. A player without a profile counts as
    // fully fit.
    ANIM_setTiredness(a, (100 - stamina) * 14 / 100);
}

void PLAYER_setRunSpeed(MatchPlayer *p, int32_t s)
{
    if (PLAYER_isInjured(p) || !p->actor)
        return;
    if (!p->controller) {
        // A tired player without a controller keeps his present speed; users are not held back
        // here.
        if (p->sprintFatigue > kFatigueSpare)
            return;
        MatchTeam *t = p->team;
        if (!t->userControllers && t->difficulty == 0)
            s = FX_mul(s, MATCH_getBall()->owner == p ? 58982 : 52429); // 0.9, 0.8
    }
    ANIM_setSpeed(p->actor, s, 0);
    // Compares the speed after any reduction, so a request for exactly the run speed starts no
    // boost once it has been scaled down.
    if (s >= ANIM_getRunSpeed(p->actor))
        p->sprintBoost = PLAYER_SPRINT_BOOST;
}

void PLAYER_setStickSpeed(MatchPlayer *p)
{
    const ControllerRecord *c = p->controller;
    AnimActor *a = p->actor;
    // A running sprint boost owns the speed, and the stick must not pull it down.
    if (!c || !a || p->sprintBoost)
        return;
    if (!c->analog || !(p->flags & PFLAG_STEERED)) {
        ANIM_setSpeed(a, ANIM_getRunSpeed(a), 0);
        return;
    }
    // Used up by this call: unless it is set again, the next one falls back on the full run speed.
    p->flags &= ~PFLAG_STEERED;
    int32_t m = c->stickMagnitude;
    int32_t w;
    // Magnitude is 16.16: 0.4 gives 1.6, 0.6 gives 4.5, and 0.9 gives nine tenths of the run
    // speed.
    if (m == kStickStill)
        w = 0;
    else if (m < kStickLow)
        w = kStickLowSpeed;
    else if (m < kStickMid)
        w = kStickMidSpeed;
    else
        w = FX_mul(m, ANIM_getRunSpeed(a));
    // Applies even with the stick released, so the dribbler still catches up with the ball.
    if (p->state == PS_DRIBBLE && PLAYER_distanceToBall(p) > kDribblerGap && w < kDribblerFloor)
        w = kDribblerFloor;
    ANIM_setSpeed(a, w, 0);
}

int32_t PLAYER_getSpeed(MatchPlayer *p)
{
    return p->actor ? ANIM_getSpeed(p->actor) : 0;
}

// Returns 0 if a hook is already installed, 1 if hook B was taken and 2 if hook A was. Hook B
// needs an interruptible player; otherwise, or when forced, hook A is stored.
int32_t PLAYER_setHook(MatchPlayer *p, PlayerMoveHook hookB, PlayerMoveHook hookA, uint32_t argument,
                       uint32_t forceA)
{
    if (p->flags & PFLAG_HOOK_MODE)
        return 0;
    if ((p->flags & PFLAG_INTERRUPTIBLE) && !forceA) {
        PLAYER_setHookB(p, hookB, argument);
        return 1;
    }
    PLAYER_setHookA(p, hookA, argument);
    return 2;
}

// Accepts a player who can't be interrupted; PLAYER_runHook then waits until he can be.
int32_t PLAYER_setHookA(MatchPlayer *p, PlayerMoveHook hook, uint32_t argument)
{
    p->hookA = hook;
    p->hookArgument = argument;
    p->flags = (p->flags & ~PFLAG_HOOK_MODE) | PFLAG_HOOK_A;
    return 1;
}

int32_t PLAYER_setHookB(MatchPlayer *p, PlayerMoveHook hook, uint32_t argument)
{
    if (!(p->flags & PFLAG_INTERRUPTIBLE))
        return 0;
    p->hookB = hook;
    p->hookArgument = argument;
    p->flags = (p->flags & ~PFLAG_HOOK_MODE) | PFLAG_HOOK_B;
    return 1;
}

int32_t PLAYER_clearHook(MatchPlayer *p)
{
    if (!(p->flags & PFLAG_HOOK_MODE))
        return 0;
    p->flags &= ~PFLAG_HOOK_MODE;
    p->hookA = p->hookB = nullptr;
    p->hookArgument = 0;
    return 1;
}

int32_t PLAYER_runHook(MatchPlayer *p)
{
    // With no mode set, a waiting hook A or a null hook, the player acts freely.
    uint32_t mode = p->flags & PFLAG_HOOK_MODE;
    PlayerMoveHook hook;
    if (mode == 0)
        return 1;
    if (mode == PFLAG_HOOK_A) {
        if (!(p->flags & PFLAG_INTERRUPTIBLE))
            return 1;
        hook = p->hookA;
    } else {
        hook = p->hookB;
    }
    if (!hook)
        return 1;
    // The argument is prefilled but the hook is not: a hook answering 1 or 3 must write its
    // successor, or null is stored and nothing more runs although the mode stays set.
    PlayerHookOut out = {nullptr, p->hookArgument};
    switch (hook(p, p->hookArgument, p->state, &out)) {
    case 1:
        p->hookA = out.hook;
        p->hookArgument = out.argument;
        p->flags = (p->flags & ~PFLAG_HOOK_MODE) | PFLAG_HOOK_A;
        return 1;
    case 2:
        PLAYER_clearHook(p);
        return 1;
    case 3:
        // The only answer that stops the player from acting this step. Any value outside 1..3
        // leaves the hook installed as it was.
        p->hookB = out.hook;
        p->hookArgument = out.argument;
        p->flags = (p->flags & ~PFLAG_HOOK_MODE) | PFLAG_HOOK_B;
        return 0;
    default:
        return 1;
    }
}

DribbleState *PLAYER_getDribbleState()
{
    return &g_move.dribble;
}

void PLAYER_clearDecisionCounters()
{
    g_move.dribble.counters[0] = g_move.dribble.counters[1] = 0;
}

void PLAYER_dropPassLinks(MatchPlayer *p)
{
    MatchTeam *t = p->team;
    // Walks the addresses of the links, so the assignment clears the team and match fields
    // themselves, not copies.
    for (MatchPlayer **link : {&t->passReceiver, &t->pendingReceiver, &t->passPartner, &AI_getState()->passMarker})
        if (*link == p)
            *link = nullptr;
}

int32_t *MOVE_getCountdown()
{
    return &g_move.countdown;
}
