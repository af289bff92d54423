// The two assistant referees: one on each touch line, each covering one
// half. In play they keep level with the offside line of the team defending
// their half; at restarts they stand at a restart position; they flag
// offsides, corners and goal kicks on their side and point a throw-in's
// direction. Driven by the match's events and updated every tick.
#include "game/match/referee.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/team.h"
#include "game/match/teamai.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int32_t kRunSpeed = 0x40000;    // 4.0
constexpr int32_t kSprintSpeed = 0x58000; // 5.5
constexpr int32_t kAcceleration = 0x18000;
constexpr int32_t kSlowSpeed = 0x4000; // 0.25
// Where both assistants are put at the start of a period and during practice.
constexpr int32_t kFarPoint[3] = {10000, 0, 10000};
constexpr int32_t kTouchLineOut = 48;
constexpr int32_t kDefaultDepth = 864; // level with the penalty area
constexpr int32_t kFreeKickOut = 192;
constexpr int32_t kRestartOffset = 192, kRestartNear = 672, kRestartFar = 480;
constexpr int32_t kCentreBand = 384, kBallFar = 960, kCentreLine = 480;
constexpr int32_t kFollowSlack = 288, kFollowFar = 768, kCatchUp = 384, kAlongFar = 960;
constexpr uint32_t kLookTicks = 120;
constexpr int32_t kFlagRaised = 504, kPointOne = 506, kPointOther = 509;
constexpr int32_t kFaceNegX = 768, kFacePosX = 256, kStandPosX = -255;
constexpr uint32_t kMatchTypePractice = 1;

// States.
enum : uint32_t {
    // Set by LINESMAN_onEvent and read by signal and LINESMAN_update, which choose the gesture and
    // the movement from it.
    kAtRestart = 0,
    kFollowing = 1,
    kThrowIn = 2,
    kOffside = 3,
    kCorner = 4,
    kGoalKick = 5,
    kForCard = 7,
};

// Events write the state, and the next LINESMAN_tick acts on it. Index 0 stands at positive x and
// covers the half at positive z; index 1 is his mirror image. A null actor is a legal condition
// that the functions here test for.
AssistantReferee g_assistants[2];

MatchStateBlock &B()
{
    return *AI_getState();
}

int32_t touchLineX(uint32_t i)
{
    int32_t hw = PITCH_get()->halfWidth;
    return i == 0 ? hw + kTouchLineOut : -kTouchLineOut - hw;
}

int32_t defaultZ(uint32_t i)
{
    int32_t z = PITCH_get()->halfLength - kDefaultDepth;
    return i == 0 ? z : -z;
}

const int32_t *positionOf(const AssistantReferee &a)
{
    return ANIM_getIntPosition(a.actor);
}

bool restartPhase()
{
    uint32_t phase = B().phase;
    return phase == PHASE_THROW_IN || phase == PHASE_CORNER || phase == PHASE_FREE_KICK;
}

// The team whose end word is the assistant's index: it attacks his half.
MatchTeam *teamAttackingHalf(uint32_t i)
{
    for (uint32_t t = 0; t < 2; t++)
        if ((MATCH_getTeam(t)->side & 1) == i)
            return MATCH_getTeam(t);
    return nullptr;
}

// The ball owner's team, else the previous owner's; none when nobody had it.
MatchTeam *possessingTeam()
{
    const MatchBall *ball = MATCH_getBall();
    MatchPlayer *p = ball->owner ? ball->owner : ball->prevOwner;
    return p ? p->team : nullptr;
}

// Where he stands to watch the offside line. Without a team attacking his half, or while that team
// has no lastDefender, he falls back to the default depth.
GamePoint lineTarget(uint32_t i)
{
    const PitchGeometry *pitch = PITCH_get();
    GamePoint p = {touchLineX(i), 0, defaultZ(i)};
    if (B().phase == PHASE_FREE_KICK) {
        p.z = i == 0 ? pitch->halfWidth + kFreeKickOut : -kFreeKickOut - pitch->halfWidth;
        return p;
    }
    MatchTeam *k = teamAttackingHalf(i);
    if (!k || !k->lastDefender)
        return p;
    int32_t z = 0;
    TEAMAI_offsideDepth(k, &z);
    int32_t ballZ = MATCH_getBall()->pos.z;
    // With the line near the centre but the ball far from it, he waits 480 to the ball's side of
    // the halfway line. A line at 100 with the ball at -1200 gives -480.
    if (std::abs(z) <= kCentreBand && std::abs(ballZ) > kBallFar)
        z = ballZ > 0 ? kCentreLine : -kCentreLine;
    p.z = z;
    return p;
}

// Picks a depth 192 away from the restart spot. The throw-in case is chosen by the match phase,
// not by the assistant's own state.
GamePoint restartTarget(uint32_t i)
{
    if (B().phase == PHASE_FREE_KICK)
        return lineTarget(i);
    int32_t s = MATCH_getBall()->restartSpot.z;
    bool throwIn = B().phase == PHASE_THROW_IN;
    int32_t z;
    // In his own half he stands on the goal side of a throw-in and on the centre side of other
    // restarts. For assistant 1 a spot at -1000 gives -1192 for a throw-in and -808 otherwise.
    if (i == 1) {
        if (s < 0)
            z = throwIn ? s - kRestartOffset : s + kRestartOffset;
        else
            z = std::abs(s) < kRestartNear ? s - kRestartOffset : kRestartFar;
    } else {
        if (s > 0)
            z = throwIn ? s + kRestartOffset : s - kRestartOffset;
        else
            z = std::abs(s) < kRestartNear ? s + kRestartOffset : -kRestartFar;
    }
    return {touchLineX(i), 0, z};
}

void faceTravel(AssistantReferee &a)
{
    ANIM_setSpeed(a.actor, kSprintSpeed, 0);
    ANIM_setTargetHeading(a.actor, ANIM_getTravelHeading(a.actor));
}

// He looks at the ball throughout. The look is set once, after his target:
// the speeds and headings set after it move neither him nor the ball, so a
// second look would only write the same words again.
void follow(uint32_t i, AssistantReferee &a)
{
    const GamePoint &ball = MATCH_getBall()->pos;
    GamePoint target = lineTarget(i);
    ANIM_setTarget(a.actor, &target.x);
    ANIM_lookAt(a.actor, &ball.x);
    // Must be read after the target is set, since it is the distance to that target along z.
    int32_t p = ANIM_getTargetDz(a.actor);
    if (std::abs(p) > kFollowSlack) {
        ANIM_setSpeed(a.actor, kRunSpeed, 0);
        if (p > kFollowFar)
            faceTravel(a);
    }
    const int32_t *at = positionOf(a);
    int32_t speed = ANIM_getMoveSpeed(a.actor);
    // At a middling speed and with the ball more than 960 away along the line, he turns to face
    // along the line toward the ball: 0 is positive z, 512 negative z.
    if (speed > kSlowSpeed && speed < kRunSpeed && std::abs(ball.z - at[2]) > kAlongFar)
        ANIM_setTargetHeading(a.actor, ball.z >= at[2] ? 0 : 512);
    MatchTeam *k = teamAttackingHalf(i);
    uint32_t kIndex = k ? k->index : 2;
    MatchTeam *t = possessingTeam();
    if (t && (t->side & 1) != kIndex && std::abs(p) > kCatchUp)
        faceTravel(a);
}

// Waiting at a restart, he faces the pitch and lets his look alternate between a goalkeeper and
// the ball. LINESMAN_update calls this last so that its heading replaces the one toward the ball.
void stand(uint32_t i, AssistantReferee &a)
{
    ANIM_setTargetHeading(a.actor, i == 1 ? kFacePosX : kStandPosX);
    const GamePoint &ball = MATCH_getBall()->pos;
    // An odd count looks at the ball, an even one at the goalkeeper, or at the ball if there is
    // none.
    if (a.lookSwitchCount & 1) {
        ANIM_lookAt(a.actor, &ball.x);
    } else {
        MatchPlayer *keeper = TEAM_getGoalkeeper(MATCH_getTeam(i));
        const GamePoint *look = keeper ? MATCH_getPlayerIntPosition(keeper) : &ball;
        ANIM_lookAt(a.actor, &look->x);
    }
    uint32_t now = B().tickCount;
    // After setUp the time is 0, so the first call past tick 0 switches at once. The test is
    // strict: a switch at tick 500 sets 620, and the next comes at 621 or later.
    if (a.nextLookSwitch < now) {
        a.lookSwitchCount++;
        a.nextLookSwitch = now + kLookTicks;
    }
}

// The state words are cleared even without an actor, so both records start alike. The actor is
// reset where he stands; callers wanting another place must move him themselves.
void setUp(AssistantReferee &a)
{
    a.state = a.signalling = a.nextLookSwitch = a.lookSwitchCount = 0;
    if (!a.actor)
        return;
    ANIM_setRunSpeed(a.actor, kRunSpeed);
    ANIM_setSprintSpeed(a.actor, kSprintSpeed);
    ANIM_setAcceleration(a.actor, kAcceleration);
    ANIM_setTiredness(a.actor, 0);
    ANIM_resetActor(a.actor, 0, ANIM_getIntPosition(a.actor));
}

// The target is moved along with the place; otherwise he would still have his old target to run
// to.
void toFarPoint(AssistantReferee &a)
{
    if (!a.actor)
        return;
    ANIM_setTarget(a.actor, kFarPoint);
    ANIM_placeAt(a.actor, kFarPoint, nullptr);
}

// Starts a gesture once. The signalling word then blocks repeats until setUp or one of the events
// 0, 4 and 20 clears it, so calling this on each tick doesn't restart the animation.
void signal(uint32_t i, AssistantReferee &a)
{
    if (a.signalling)
        return;
    int32_t heading = i == 1 ? kFacePosX : kFaceNegX;
    if (a.state == kThrowIn) {
        // The direction comes from the team that put the ball out: without
        // one there is nothing to point.
        const MatchPlayer *last = MATCH_getBall()->prevOwner;
        // Signalling stays 0 here, so the next tick tries again.
        if (!last)
            return;
        bool negative = (last->team->side & 1) == 1;
        // The two assistants face opposite ways, so the same direction on the pitch needs the
        // other arm's animation. If a side 1 player had the ball last, assistant 1 plays 506 and
        // assistant 0 plays 509.
        int32_t id = i == 1 ? (negative ? kPointOne : kPointOther) : (negative ? kPointOther : kPointOne);
        ANIM_playFacing(a.actor, id, heading, nullptr, 0, 1);
        a.signalling = 1;
    } else if (a.state == kOffside || a.state == kCorner || a.state == kGoalKick) {
        ANIM_playFacing(a.actor, kFlagRaised, heading, nullptr, 0, 1);
        a.signalling = 1;
    }
}

} // namespace

AssistantReferee *LINESMAN_get(uint32_t index)
{
    return &g_assistants[index & 1];
}

// Returns 1 when both actors exist. On 0 the one that was made is kept, and the other record
// simply has no actor.
uint32_t LINESMAN_create()
{
    uint32_t made = 1;
    for (AssistantReferee &a : g_assistants) {
        // The old actor has to go before the record is zeroed, or the pointer to him would be
        // lost.
        ANIM_freeActor(a.actor);
        std::memset(&a, 0, sizeof a);
        a.actor = ANIM_allocActor(0);
        if (!a.actor)
            made = 0;
    }
    return made;
}

void LINESMAN_destroy()
{
    for (AssistantReferee &a : g_assistants) {
        ANIM_freeActor(a.actor);
        // Clearing the pointer makes the getters answer 0 or null and the tick skip him.
        a.actor = nullptr;
    }
}

void LINESMAN_reset()
{
    for (AssistantReferee &a : g_assistants)
        setUp(a);
}

void LINESMAN_resetForKickoff()
{
    for (AssistantReferee &a : g_assistants)
        if (a.actor)
            ANIM_resetActor(a.actor, 1, kFarPoint);
    // Comes after the move, because setUp resets the actor at his current position, which by now
    // is the far point.
    LINESMAN_reset();
}

void LINESMAN_startPeriod()
{
    LINESMAN_reset();
    for (AssistantReferee &a : g_assistants)
        toFarPoint(a);
}

// Puts them in place at once instead of letting them run: the update picks the target for the
// present state, then the actor is set down on his active point. The phase and restart spot must
// be set before this call.
int32_t LINESMAN_placeForRestart()
{
    for (uint32_t i = 0; i < 2; i++) {
        AssistantReferee &a = g_assistants[i];
        if (!a.actor)
            continue;
        LINESMAN_update(i);
        ANIM_placeAt(a.actor, ANIM_getActivePoint(a.actor), nullptr);
    }
    return 0;
}

void LINESMAN_registerListener()
{
    // These ids match the cases of LINESMAN_onEvent; an id registered without a case there is
    // ignored.
    for (uint32_t id : {53u, 55u, 54u, 0u, 8u, 4u, 20u})
        EVENT_register(id, 0, LINESMAN_onEvent);
}

// Turns match events into states without touching the actors, so the gesture and the run begin
// with the next tick.
int32_t LINESMAN_onEvent(uint32_t id, void *payload)
{
    (void)payload;
    const MatchBall *ball = MATCH_getBall();
    for (uint32_t i = 0; i < 2; i++) {
        AssistantReferee &a = g_assistants[i];
        switch (id) {
        case 0:
            a.state = kFollowing;
            a.signalling = 0;
            break;
        case 4:
            a.state = kForCard;
            a.signalling = 0;
            break;
        case 8: {
            // The defenders are the opponents of the team that had the ball;
            // without one nobody flags.
            MatchTeam *t = possessingTeam();
            if (!t)
                break;
            // The assistant covering the defenders' half flags and the other keeps following. If
            // the side 0 team had the ball, it attacks positive z, so assistant 0 flags.
            a.state = (t->opponent->side & 1) == i ? kFollowing : kOffside;
            break;
        }
        case 20:
            a.state = kAtRestart;
            a.signalling = 0;
            break;
        case 53:
        case 54:
        case 55: {
            int32_t x = a.actor ? positionOf(a)[0] : touchLineX(i);
            // Here the touch line decides, not the half: the assistant on the ball's side of the
            // pitch signals. A ball at exactly x 0 matches neither, and both follow.
            bool sameSide = (ball->pos.x > 0 && x > 0) || (ball->pos.x < 0 && x < 0);
            a.state = !sameSide ? kFollowing : id == 53 ? kThrowIn : id == 54 ? kCorner : kGoalKick;
            break;
        }
        default:
            break;
        }
    }
    return 0;
}

void LINESMAN_tick()
{
    // While the players are held the assistants freeze too, with no gesture, movement or
    // animation.
    if (B().aiFlags & AIFLAG_PLAYERS_HELD)
        return;
    int32_t ticks = (int32_t)B().frameTicks;
    for (uint32_t i = 0; i < 2; i++) {
        AssistantReferee &a = g_assistants[i];
        if (!a.actor)
            continue;
        // The order matters: gesture, then target and speed, then ANIM_update, which advances the
        // actor by the frame's ticks using what was just set.
        signal(i, a);
        LINESMAN_update(i);
        ANIM_toggleFlags(a.actor, 0);
        ANIM_update(a.actor, ticks);
    }
}

// Sets speed, heading, look and target for the current state but doesn't advance the actor;
// LINESMAN_tick and LINESMAN_placeForRestart do that afterwards.
void LINESMAN_update(uint32_t i)
{
    AssistantReferee &a = g_assistants[i & 1];
    if (!a.actor)
        return;
    // Practice has no assistants: a call for either one resets both and sends them to the far
    // point.
    if ((uint32_t)SETTINGS_getMatchType(SETTINGS_get()) == kMatchTypePractice) {
        LINESMAN_reset();
        for (AssistantReferee &each : g_assistants)
            toFarPoint(each);
        return;
    }
    const GamePoint &ball = MATCH_getBall()->pos;
    const int32_t *at = positionOf(a);
    // Defaults that the states below may replace: run speed, and facing the ball.
    ANIM_setSpeed(a.actor, ANIM_getRunSpeed(a.actor), 0);
    ANIM_setTargetHeading(a.actor, FIX_atan2(ball.x - at[0], ball.z - at[2]));
    GamePoint target;
    switch (a.state) {
    case kAtRestart:
        if (restartPhase()) {
            target = restartTarget(i);
        } else {
            target = {touchLineX(i), 0, defaultZ(i)};
            ANIM_setSpeed(a.actor, kRunSpeed, 0);
        }
        ANIM_setTarget(a.actor, &target.x);
        // Follows the target so that standing still overrides the heading toward the ball.
        stand(i, a);
        return;
    case kFollowing:
        follow(i, a);
        return;
    case kThrowIn:
    case kGoalKick:
        ANIM_setSpeed(a.actor, kRunSpeed, 0);
        target = restartTarget(i);
        ANIM_setTarget(a.actor, &target.x);
        return;
    case kCorner:
        ANIM_setSpeed(a.actor, kSprintSpeed, 0);
        follow(i, a);
        return;
    // He gets no new target in these states and just keeps turning toward the ball.
    case kOffside:
    case kForCard:
        return;
    default:
        ANIM_setSpeed(a.actor, kRunSpeed, 0);
        target = restartPhase() ? restartTarget(i) : lineTarget(i);
        ANIM_setTarget(a.actor, &target.x);
        stand(i, a);
        return;
    }
}

// Without an actor this gives 0, which is also a valid coordinate, so a caller can't tell the two
// apart. The other coordinate getters and the facing do the same.
int32_t LINESMAN_getX(uint32_t index)
{
    const AssistantReferee &a = g_assistants[index & 1];
    return a.actor ? ANIM_getPosition(a.actor)[0] : 0;
}

int32_t LINESMAN_getY(uint32_t index)
{
    const AssistantReferee &a = g_assistants[index & 1];
    return a.actor ? ANIM_getPosition(a.actor)[1] : 0;
}

int32_t LINESMAN_getZ(uint32_t index)
{
    const AssistantReferee &a = g_assistants[index & 1];
    return a.actor ? ANIM_getPosition(a.actor)[2] : 0;
}

int32_t LINESMAN_getFacing(uint32_t index)
{
    const AssistantReferee &a = g_assistants[index & 1];
    return a.actor ? ANIM_getFacing(a.actor) : 0;
}

// Null without an actor, as for the pose buffer, so callers must test the result.
MotionState *LINESMAN_getMotion(uint32_t index)
{
    const AssistantReferee &a = g_assistants[index & 1];
    return a.actor ? ANIM_getMotion(a.actor) : nullptr;
}

PoseBuffer *LINESMAN_getPoseBuffer(uint32_t index)
{
    const AssistantReferee &a = g_assistants[index & 1];
    return a.actor ? ANIM_getPoseBuffer(a.actor) : nullptr;
}
