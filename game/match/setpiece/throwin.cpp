// The throw-in: the taker stands 48 outside the touchline with the ball in
// his hands, aims, may start a set play, and throws to a team-mate or up
// the line.
#include "game/match/setpiece/takers.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/aiming.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/kicktarget.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/setplay.h"
#include "game/match/setplay/takers.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animsteer.h"
#include "game/sim/rng.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t kReserved = PLAYERFLAG_OFF_PITCH; // the searches pass over him
constexpr uint32_t kAiFlagHoldAll = 0x4;
constexpr uint32_t kAiFlagSuspend = 0x40000;
constexpr uint32_t kHandsActorFlags = 0x408;
constexpr int32_t kStandOut = 48;
constexpr int32_t kFacePositive = 256, kFaceNegative = -256, kAimNegative = -255;
constexpr int32_t kHandsMotion = 3;
constexpr uint32_t kDeadlineTicks = 30 * 60; // the match clock's 30 seconds: a user's time to aim
constexpr uint32_t kComputerWait = 90;
constexpr int32_t kNearGoal = 1200;
constexpr uint32_t kPlayChanceNear = 10, kPlayChanceFar = 15;
constexpr uint32_t kPlayReadyTicks = 600;
constexpr int32_t kMateReach = 3360;
constexpr uint32_t kMateWaitTicks = 300;
constexpr uint32_t kRestartHoldTicks = 300; // no offside from the throw while it runs
constexpr int32_t kUpTheLine = 960;
constexpr int32_t kWideSpread = 720;
constexpr int32_t kShortest = 240, kLongest = 3360;
constexpr int32_t kPeakBase = 96;
constexpr int32_t kKickCodeTaker = 0, kKickCodeTarget = 8;
constexpr uint32_t kMatchTypePractice = 1;
constexpr int32_t kCursorShortest = 160, kCursorLongest = 1920;
constexpr int32_t kThrowRate = 0x8000; // 0.5
constexpr uint32_t kThrowClass = KICKCLASS_KICKOFF, kThrowStyle = KICKSTYLE_FIXED_161;

enum : uint32_t {
    STEP_PLACE = 0,
    STEP_AIM = 1,
    STEP_CHOOSE = 2,
    STEP_PLAY_READY = 3,
    STEP_PLAY_THROW = 4,
    STEP_TARGET = 5,
    STEP_THROW = 6,
};

MatchStateBlock &B()
{
    return *AI_getState();
}

void toStep(MatchPlayer *p, uint32_t step)
{
    p->stateStep = step;
    p->stateTicks = 0;
}

bool served(uint32_t phase)
{
    const MatchStateBlock &b = B();
    if (b.aiFlags & (kAiFlagHoldAll | kAiFlagSuspend))
        return false;
    return phase == PHASE_IN_PLAY || phase == b.savedPhase;
}

// Every tick: the ball in his hands, facing the pitch until he throws.
void holdBall(MatchPlayer *p)
{
    MatchBall *ball = MATCH_getBall();
    if (ball->owner != p)
        BALL_take(p, 0);
    ball->handHolder = p;
    p->flags |= PFLAG_AT_FEET;
    if (!p->actor)
        return;
    ANIM_setFlags(p->actor, kHandsActorFlags);
    if (p->stateStep < STEP_THROW)
        ANIM_setTargetHeading(p->actor, MATCH_getPlayerIntPosition(p)->x < 0 ? kFacePositive : kFaceNegative);
    else
        ANIM_setTargetHeading(p->actor, (int16_t)p->kickRequest.kickHeading);
}

void placeOnTheLine(MatchPlayer *p)
{
    const PitchGeometry *pitch = PITCH_get();
    MatchBall *ball = MATCH_getBall();
    const GamePoint &spot = ball->restartSpot;
    int32_t x = spot.x < 0 ? -(pitch->halfWidth + kStandOut) : pitch->halfWidth + kStandOut;
    int32_t at[3] = {x, spot.y, spot.z};
    if (p->actor) {
        ANIM_teleport(p->actor, at);
        ANIM_setTarget(p->actor, at);
        ANIM_setSpeed(p->actor, 0, 0);
    }
    int32_t hands = Animate_getHeightAt(kHandsMotion, ANIM_FRAME_CONTACT, 0);
    GamePoint held = {spot.x, spot.y + (hands > 0 ? hands : 0), spot.z};
    BALL_setPosition(&held, 1, 0);
}

bool beyondDefendingThird(const MatchPlayer *p)
{
    int32_t z = MATCH_getBall()->pos.z;
    int32_t toward = (p->team->side & 1) ? -z : z;
    return toward > -(PITCH_get()->length / 6);
}

int32_t distanceToAttackedGoal(const MatchPlayer *p)
{
    const GamePoint &goal = PITCH_get()->goalCentres[(p->team->side & 1) ^ 1];
    const GamePoint &ball = MATCH_getBall()->pos;
    return FX_octDistance(goal.x - ball.x, goal.z - ball.z);
}

// A computer taker may start one of three set plays.
bool startsSetPlay(MatchPlayer *p)
{
    if (!beyondDefendingThird(p))
        return false;
    uint32_t chance = distanceToAttackedGoal(p) < kNearGoal ? kPlayChanceNear : kPlayChanceFar;
    if ((RNG_next() & 31) >= chance)
        return false;
    return SETPLAY_start(p->team, (int32_t)(RNG_next() % 3)) != 0;
}

// Where a computer taker throws: up the line deep in the opponents' half,
// else a little infield of himself.
GamePoint computerTarget(const MatchPlayer *p)
{
    const GamePoint *at = MATCH_getPlayerIntPosition(const_cast<MatchPlayer *>(p));
    int32_t hl = PITCH_get()->halfLength;
    if (!(p->team->side & 1) && at->z > kUpTheLine)
        return {0, 0, (at->z + hl) / 2};
    if ((p->team->side & 1) && at->z < -kUpTheLine)
        return {0, 0, (at->z - hl) / 2};
    int32_t wide = (int32_t)(RNG_next() % kWideSpread);
    return {at->x < 0 ? -wide : wide, 0, at->z};
}

void release(MatchPlayer *p, const GamePoint *target)
{
    MatchStateBlock &b = B();
    MatchBall *ball = MATCH_getBall();
    SETPLAY_endAim();
    EVENT_raise(25, nullptr);
    b.tickCountdown = kRestartHoldTicks;
    b.takerOfRecord = ball->owner;
    EVENT_raisePlayer(79, ball->owner);
    SETPIECE_getTaker()->kicker = p;
    if (target) {
        const GamePoint *at = MATCH_getPlayerIntPosition(p);
        int32_t dx = target->x - at->x, dz = target->z - at->z;
        int32_t length = std::clamp(FIX_hypot(dx, dz), kShortest, kLongest);
        int32_t heading = FIX_atan2(dx, dz);
        GamePoint aim;
        FX_offsetPolar(at, length, heading, &aim);
        aim.y = 0;
        if (p->actor)
            ANIM_setTargetHeading(p->actor, heading);
        SETPIECE_planPass(p, aim, length / 32 + kPeakBase, KICK_getSetPieceReceiver());
    }
    toStep(p, STEP_THROW);
}

// Out of the state: the hands' flags go.
void leave(MatchPlayer *p)
{
    p->playerFlags &= ~kReserved;
    p->flags &= ~PFLAG_AT_FEET;
    if (p->actor)
        ANIM_clearFlags(p->actor, kHandsActorFlags);
}

MatchPlayer *nearestMate(MatchPlayer *p, int32_t *distance)
{
    return TEAM_nearestWithDistance(MATCH_getPlayerIntPosition(p), p->team, p->id, distance);
}

void faceCursor(MatchPlayer *p)
{
    GamePoint c = AIM_cursor();
    const int32_t at[3] = {c.x, c.y, c.z};
    if (p->actor)
        ANIM_faceToward(p->actor, at);
}

// A user's throw: lofted from the ball toward a point, the team-mate within
// reach of where it comes down named to take it.
void userThrow(MatchPlayer *p, const GameDeltaHeading &v, int32_t peak)
{
    MatchPlayer *owner = MATCH_getBall()->owner ? MATCH_getBall()->owner : p;
    const GamePoint &ball = MATCH_getBall()->pos;
    PLAYER_requestKick(&owner->kickRequest, &v, nullptr, peak, -1, 0, kThrowClass, kThrowStyle);
    SETPIECE_receiverNear(p, {ball.x + v.dx, 0, ball.z + v.dz});
}

// At the cursor, within the throw's reach.
void throwAtCursor(MatchPlayer *p)
{
    const GamePoint &ball = MATCH_getBall()->pos;
    GamePoint c = AIM_cursor();
    int32_t heading = FIX_atan2(c.x - ball.x, c.z - ball.z);
    int32_t length = std::clamp(FIX_hypot(c.x - ball.x, c.z - ball.z), kCursorShortest, kCursorLongest);
    GamePoint to;
    FX_offsetPolar(&ball, length, heading, &to);
    GameDeltaHeading v = {length, to.x - ball.x, to.z - ball.z, heading};
    userThrow(p, v, kPeakBase + length / 8);
}

// As aimed at the receiver: the aim's launch at the meter's charge, at the
// throw-in's rate.
void throwAsAimed(MatchPlayer *p)
{
    AIM_setPowerRate(kThrowRate);
    GameDeltaHeading v;
    int32_t apex = 0, curl = 0;
    SETPLAY_aimKick(p, CTRL_getPowerBar(p->team->index), &v, &apex, &curl, 0);
    userThrow(p, v, apex + kPeakBase);
}

void stepTarget(MatchPlayer *p)
{
    SetPieceTimes &times = SETPIECE_timesOf(p);
    // A computer taker throws once his target is set: only a user's
    // commands end the aiming, so waiting while it is enabled, as the user
    // does, would hold a computer throw-in for ever.
    if (!p->controller) {
        if (AIM_mode() == AIM_MODE_RECEIVER) {
            // With nobody near enough he waits, but not for ever.
            int32_t d = 0;
            if ((!nearestMate(p, &d) || d >= kMateReach) && p->stateTicks <= kMateWaitTicks)
                return;
        }
        AIM_setRestartKickCode(kKickCodeTarget);
        GamePoint target = computerTarget(p);
        release(p, &target);
        return;
    }
    bool cursor = AIM_mode() == AIM_MODE_CURSOR;
    if (cursor)
        faceCursor(p);
    else
        SETPLAY_userAim(p);
    // His own throw command set the throw up and ended the aiming.
    if (!AIM_isEnabled()) {
        release(p, nullptr);
        return;
    }
    bool practice = (uint32_t)SETTINGS_getMatchType(SETTINGS_get()) == kMatchTypePractice;
    if (!p->team->userControllers || B().tickCount < times.deadline || practice)
        return;
    if (cursor)
        throwAtCursor(p);
    else
        throwAsAimed(p);
    release(p, nullptr);
}

} // namespace

void SETPIECE_throwInTaker(MatchPlayer *p)
{
    MatchStateBlock &b = B();
    if (!served(b.phase)) {
        SETPLAY_endAim();
        leave(p);
        PLAYER_setDefaultState(p);
        return;
    }
    holdBall(p);
    // A controller bound or moved: the aim starts again from where he faces.
    if ((b.aiFlags & AIFLAG_RECOMPUTE_LINES) && p->stateStep > STEP_AIM && p->actor)
        SETPLAY_beginAim(p, ANIM_getTargetHeading(p->actor), 0);
    SetPieceTimes &times = SETPIECE_timesOf(p);
    switch (p->stateStep) {
    case STEP_PLACE:
        p->playerFlags |= kReserved;
        times = SetPieceTimes{};
        placeOnTheLine(p);
        SETPIECE_noteHolderPosition(p);
        toStep(p, STEP_AIM);
        break;
    case STEP_AIM:
        SETPLAY_beginAim(p, MATCH_getPlayerIntPosition(p)->x < 0 ? kFacePositive : kAimNegative, 1);
        p->playerFlags &= ~kReserved;
        p->flags &= ~PFLAG_HELD;
        AIM_setEnabled(1);
        AIM_setRestartKickCode(kKickCodeTaker);
        times.deadline = b.tickCount + kDeadlineTicks;
        toStep(p, STEP_CHOOSE);
        break;
    case STEP_CHOOSE:
        if (b.aiFlags & AIFLAG_RESTART_SETUP)
            break;
        if (p->controller) {
            toStep(p, STEP_TARGET);
            break;
        }
        if (p->stateTicks < kComputerWait)
            break;
        toStep(p, startsSetPlay(p) ? STEP_PLAY_READY : STEP_TARGET);
        break;
    case STEP_PLAY_READY:
        if (!SETPLAY_isReady() && p->stateTicks < kPlayReadyTicks)
            break;
        times.firstDelay = 60 + RNG_next() % 60;
        times.secondDelay = times.firstDelay + 30 + RNG_next() % 30;
        toStep(p, STEP_PLAY_THROW);
        break;
    case STEP_PLAY_THROW:
        if (p->stateTicks < times.firstDelay)
            break;
        if (SETPLAY_isReady()) {
            // The play's receiver takes the throw.
            MatchPlayer *receiver = KICK_getSetPieceReceiver();
            GamePoint target = receiver ? *MATCH_getPlayerIntPosition(receiver) : computerTarget(p);
            release(p, &target);
        } else if (p->stateTicks >= times.secondDelay) {
            toStep(p, STEP_TARGET);
        }
        break;
    case STEP_TARGET:
        stepTarget(p);
        break;
    default:
        if (!p->actor || ANIM_isFacingTarget(p->actor) || b.tickCount >= times.deadline) {
            times.throwTick = b.tickCount;
            leave(p);
            MatchPlayer *owner = MATCH_getBall()->owner;
            if (owner)
                PLAYER_setState(owner, PS_KICK, 0, 0, 1, 0);
        }
        break;
    }
}
