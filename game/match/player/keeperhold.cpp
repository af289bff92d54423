// The goalkeeper with the ball in his hands (state 513): he faces the field,
// walks a few steps with it, and throws, kicks or drops it to dribble on his
// user's command, or hands over to the distribution decision; and the throw
// and the long kick toward a receiver that the distribution uses.
#include "game/match/player/keeperhold.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/kick.h"
#include "game/match/controllers.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/player/decide.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/keeper.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/reception.h"
#include "game/match/player/search.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/tackle.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using decide::at;
using decide::facing;
using decide::headingTo;
using decide::octTo;

namespace {

// Carries the keeper from having the ball in his hands to letting it go, in numbered steps: 0
// enters, 1 walks into the area's band, 2 and 3 turn him to face the field, 5 waits for a command,
// 6 waits for play, 7 turns him to the kick. The steps share one record per team for heading,
// distance walked and deadline, and read commands from the match state. KEEPER_throw and
// KEEPER_kickToReceiver only prepare a kick; step 7 hands over to the kick state, so the request
// has to be filled before it.
constexpr int32_t kBand = 80, kBoxBand = 160;
// Headings run 1024 to the full turn, so 72 is about 25 degrees and 43 about 15.
constexpr int32_t kFacingField = 72, kStickTurn = 43;
constexpr int32_t kComputerWalk = 48, kUserWalk = 96;
// Seconds on the period clock. A keeper who must turn first gets 17 in all, because step 3 passes
// to step 5 without setting the deadline again.
constexpr uint32_t kFaceDeadline = 15, kTurnDeadline = 17;
constexpr int32_t kTurnNegative = 271, kTurnPositive = 272;
constexpr uint32_t kCommandDrop = 11, kCommandKickTimeout = 16;
constexpr uint32_t kPracticeMatch = 1, kPhaseInPlay = 9;
constexpr uint32_t kAiFlagTakeControl = 0x8;
constexpr uint32_t kPlayOn = 11;
constexpr int32_t kRollLimit = 720, kThrowLimit = 1200;
constexpr int32_t kKickAhead = 1840, kKickLimit = 2880, kLeadLimit = 320;
constexpr int32_t kThrowAhead = 600, kKickProbe = 1920;
// The throw rejects more than 114 and the kick 115 or more, so both accept a mate up to 114 off
// his heading, about 40 degrees.
constexpr int32_t kThrowCone = 114, kKickCone = 115;

struct HoldModule {
    KeeperHoldState teams[2];
};

HoldModule g_hold;

KeeperHoldState &holdOf(const MatchPlayer *k)
{
    return g_hold.teams[k->team->index & 1];
}

int32_t goalLineZ(const MatchPlayer *k)
{
    return (k->team->side & 1) ? PITCH_get()->halfLength : -PITCH_get()->halfLength;
}

bool inBand(const MatchPlayer *k)
{
    const PitchGeometry *g = PITCH_get();
    const GamePoint &p = at(k);
    return std::abs(p.z) >= g->halfLength - g->penaltyAreaDepth + kBand && std::abs(p.x) <= g->penaltyAreaHalfWidth - kBand;
}

// Clearing walking matters as much as the zero speed: while it is set, the handler sends him to
// walkTarget again on the next tick.
void stop(MatchPlayer *k, KeeperHoldState &h)
{
    k->flags &= ~PFLAG_CHANGED;
    PLAYER_moveTo(k, &at(k));
    if (k->actor) {
        ANIM_setSpeed(k->actor, 0, 0);
        ANIM_setVelocity(k->actor, 0, facing(k));
        if (ANIM_isActing(k->actor))
            ANIM_stop(k->actor);
    }
    h.walking = 0;
}

// Signed, and taken the short way round: facing 1000 with 20 held gives -44, not 980.
int32_t turnLeft(const MatchPlayer *k, const KeeperHoldState &h)
{
    return FX_wrapHeading(facing(k) - h.heldHeading);
}

void faceCentre(MatchPlayer *k)
{
    static const int32_t kCentre[3] = {0, 0, 0};
    if (k->actor)
        ANIM_faceToward(k->actor, kCentre);
}

void playTurn(MatchPlayer *k, int32_t id)
{
    if (k->actor)
        ANIM_playKeepHeading(k->actor, id, nullptr, 0, 1);
}

uint32_t clock()
{
    return AI_getState()->periodSeconds;
}

bool deadlinePassed(const KeeperHoldState &h)
{
    return clock() > h.deadline;
}

void enter(MatchPlayer *k, KeeperHoldState &h)
{
    // A kick he had planned before the catch is over. Left pending, the
    // next state change team AI makes would drop it, and with it the ball
    // from his hands.
    if (PLAYER_hasKickRequest(k)) {
        PLAYER_clearKickRequest(&k->kickRequest);
        // The handler leaves this state unless handHolder is him, so the hold is written back
        // after the request is cleared.
        MATCH_getBall()->handHolder = k;
    }
    h.receiver = nullptr;
    h.targetSet = 0;
    KEEPER_setFlag0(k->team, 1);
    k->flags |= PFLAG_AT_FEET;
    faceCentre(k);
    // faceCentre has to come first, since this reads back the target heading it sets.
    h.heldHeading = k->actor ? ANIM_getTargetHeading(k->actor) : facing(k);
    stop(k, h);
    h.walked = 0;
    h.lastPos = at(k);
    k->flags &= ~PFLAG_HELD;
    MatchStateBlock *b = AI_getState();
    b->restartTaker = k;
    b->takerOfRecord = nullptr;
    TEAM_takeControlFromMate(k, nullptr, 0);
    // A command left over from an earlier hold would otherwise be obeyed as soon as step 5 is
    // reached.
    b->keeperCommand = 0;
    int32_t payload[6] = {MATCH_playerIndex(k)};
    EVENT_raise(136, payload);
    const PitchGeometry *g = PITCH_get();
    // More than 576 out from his goal line he walks back towards a point 144 in front of it,
    // otherwise towards the pitch centre. With a halfLength of 3360, standing at 2700 sends him to
    // 3216.
    if (std::abs(at(k).z) < g->halfLength - 576) {
        int32_t z = g->halfLength - 144;
        h.walkTarget = {0, 0, (k->team->side & 1) ? z : -z};
    } else {
        h.walkTarget = {0, 0, 0};
    }
    h.targetSet = 1;
    PLAYER_moveTo(k, &h.walkTarget);
    h.walking = 1;
    k->stateStep = inBand(k) ? 2 : 1;
}

// Takes the ball out of his hands before he takes it again at his feet, then tells the referee to
// play on. The new state makes the handler return before it touches his heading and flags.
void dropToDribble(MatchPlayer *k, KeeperHoldState &h)
{
    MatchBall *ball = MATCH_getBall();
    h.walking = 1;
    ball->flags &= ~BALL_AT_FEET;
    if (ball->handHolder == k)
        ball->handHolder = nullptr;
    KICK_stopBall();
    PLAYER_keeperTakesBall(k);
    KEEPER_setFlag1(k, 1);
    KEEPER_setFlag0(k->team, 0);
    k->flags &= ~PFLAG_AT_FEET;
    GamePoint drop = {0, -64, 0};
    KICK_launchVector(nullptr, &drop, 0, 0, 0);
    REF_decide(kPlayOn, k->team->index);
    PLAYER_setState(k, PS_DRIBBLE, 1, 0, 0, 0);
}

// A keeper without a controller leaves the choice to DECIDE_distribute. For a user, commands 1 and
// 12 to 15 throw and the rest kick, among them the 16 that holding writes when time runs out.
void release(MatchPlayer *k, KeeperHoldState &h)
{
    int32_t payload[6] = {MATCH_playerIndex(k)};
    EVENT_raise(75, payload);
    uint32_t command = AI_getState()->keeperCommand;
    MatchTeam *t = k->team;
    const MatchBall *ball = MATCH_getBall();
    if (!k->controller) {
        DECIDE_distribute(k, 0);
    } else if (command == 1 || (command >= 12 && command <= 15)) {
        MatchPlayer *r = nullptr;
        if (t->onPitch >= 2) {
            GamePoint probe = {0, 0, 0};
            FX_offsetPolar(&ball->pos, kThrowAhead, facing(k), &probe);
            int32_t d = 0;
            r = TEAM_nearestWithDistance(&probe, t, k->id, &d);
            // The mate nearest to the probe can still stand well off to the side, so his angle
            // from the ball is checked as well.
            if (r && std::abs(FX_wrapHeading(headingTo(ball->pos, at(r)) - facing(k))) > kThrowCone)
                r = nullptr;
        }
        GamePoint target = {0, 0, 0};
        if (r) {
            t->passReceiver = r;
            target = at(r);
            PLAYER_setState(r, PS_BODY_CONTROL, 1, 0, 0, 0);
        } else {
            FX_offsetPolar(&at(k), kThrowLimit, facing(k), &target);
            target.y = 0;
        }
        KEEPER_throw(k, &target);
    } else {
        MatchPlayer *r = nullptr;
        if (t->onPitch >= 2) {
            GamePoint probe = {0, 0, 0};
            FX_offsetPolar(&ball->pos, kKickProbe, facing(k), &probe);
            int32_t d = 0;
            r = TEAM_nearestWithDistance(&probe, t, k->id, &d);
            if (r) {
                int32_t off = std::abs(FX_wrapHeading(headingTo(ball->pos, at(r)) - facing(k)));
                // Inside the cone, a mate nearer than halfLength is replaced by the result of a
                // directional search. A null receiver makes KEEPER_kickToReceiver kick straight
                // ahead.
                if (off >= kKickCone)
                    r = nullptr;
                else if (octTo(ball->pos, at(r)) < PITCH_get()->halfLength)
                    r = PLAYER_findMateInDirection(&ball->pos, k, facing(k), t, 2, 0);
            }
        }
        KEEPER_kickToReceiver(k, r);
    }
    h.receiver = t->passReceiver;
    k->stateStep = 7;
}

void holding(MatchPlayer *k, KeeperHoldState &h)
{
    k->flags |= PFLAG_AT_FEET;
    MatchStateBlock *b = AI_getState();
    // Running out of time overwrites whatever command was set with a kick. A practice match lets a
    // user hold on.
    if (deadlinePassed(h) && SETTINGS_getMatchType(SETTINGS_get()) != (int32_t)kPracticeMatch)
        b->keeperCommand = kCommandKickTimeout;
    if (!k->controller) {
        if (b->aiFlags & kAiFlagTakeControl)
            TEAM_takeControlFromMate(k, nullptr, 0);
    }
    if (!k->controller) {
        // More than 48 walked or a passed deadline moves him on, so a keeper who cannot walk still
        // lets go in the end.
        if (h.walked <= kComputerWalk && !deadlinePassed(h)) {
            h.walking = 1;
            return;
        }
        h.walking = 0;
        k->stateStep = 6;
        return;
    }
    uint32_t command = b->keeperCommand;
    if (command == kCommandDrop) {
        dropToDribble(k, h);
        return;
    }
    if (command == 4 || (command >= 12 && command <= 16)) {
        k->stateStep = 6;
        return;
    }
    if (h.walked <= kUserWalk) {
        h.walking = 1;
        h.receiver = b->selectedReceiver;
        return;
    }
    stop(k, h);
    const ControllerRecord *c = k->controller;
    if (c->direction && std::abs(FX_wrapHeading(c->stickHeading - facing(k))) > kStickTurn && k->actor) {
        ANIM_setTargetHeading(k->actor, c->stickHeading);
        // heldHeading must change before turnLeft is asked, as the turn's direction comes from it.
        // Step 3 returns to this step when the turn is done.
        h.heldHeading = c->stickHeading;
        playTurn(k, turnLeft(k, h) <= 0 ? kTurnNegative : kTurnPositive);
        h.receiver = b->selectedReceiver;
        k->stateStep = 3;
    }
}

void holdTurn(MatchPlayer *k, KeeperHoldState &h)
{
    faceCentre(k);
    if (k->actor)
        h.heldHeading = ANIM_getTargetHeading(k->actor);
    if (std::abs(turnLeft(k, h)) < kFacingField) {
        h.deadline = clock() + kFaceDeadline;
        k->stateStep = 5;
    } else {
        GamePoint onLine = {at(k).x, 0, goalLineZ(k)};
        playTurn(k, PLAYER_isPointNegativeTurn(k, &onLine) ? kTurnNegative : kTurnPositive);
        h.deadline = clock() + kTurnDeadline;
        k->stateStep = 3;
    }
    h.receiver = AI_getState()->selectedReceiver;
}

} // namespace

void KEEPER_initHold()
{
    std::memset(&g_hold, 0, sizeof g_hold);
}

KeeperHoldState *KEEPER_getHold(uint32_t team)
{
    return &g_hold.teams[team & 1];
}

int32_t KEEPER_isWalking(const MatchPlayer *k)
{
    return (int32_t)holdOf(k).walking;
}

int32_t KEEPER_inBoxBand(MatchPlayer *k)
{
    const PitchGeometry *g = PITCH_get();
    const GamePoint &p = at(k);
    return std::abs(p.z) > g->penaltyLine + kBoxBand && std::abs(p.x) < g->penaltyAreaHalfWidth - kBoxBand;
}

void KEEPER_throw(MatchPlayer *k, const GamePoint *point)
{
    GamePoint t = *point;
    t.y = 0;
    GameDelta d;
    int32_t distance = FX_deltaOct(&at(k), &t, &d);
    // Near targets are rolled along the ground, but only from well inside the area; the others are
    // thrown.
    if (distance < kRollLimit && KEEPER_inBoxBand(k)) {
        GameDeltaHeading v = {distance, d.dx, d.dz, headingTo(at(k), t)};
        GamePoint offset = {d.dx, 0, d.dz};
        PLAYER_planKick(k, &v, KICKOP_PASS_GROUND, 0, &offset, 40, 0, 0, 10, 10);
        return;
    }
    GameDeltaHeading v = {distance, d.dx, d.dz, headingTo(at(k), t)};
    // A far target is pulled in along the same heading: 1500 away becomes 1200.
    if (distance >= kThrowLimit) {
        FX_polarToVector(kThrowLimit, v.heading, &v);
        t = {at(k).x + v.dx, 0, at(k).z + v.dz};
        distance = kThrowLimit;
    }
    PLAYER_requestKick(&k->kickRequest, &v, &t, distance / 12 + MATCH_getBall()->pos.y, -1, 0, 10, 9);
}

void KEEPER_kickToReceiver(MatchPlayer *k, MatchPlayer *r)
{
    const MatchBall *ball = MATCH_getBall();
    const PitchGeometry *g = PITCH_get();
    GameDeltaHeading v;
    if (!r) {
        FX_polarToVector(kKickAhead, facing(k), &v);
    } else {
        k->team->passReceiver = r;
        // An estimate of the flight's length in ticks: 1600 away gives 50 plus 20.
        int32_t n = (octTo(at(r), ball->pos) >> 5) + 20;
        int32_t speed = r->actor ? ANIM_getMoveSpeed(r->actor) : 0;
        GameDeltaHeading lead;
        if (speed == 0) {
            int32_t goalZ = (k->team->side & 1) ? -g->halfLength : g->halfLength;
            // A receiver standing still is led 3 a tick towards the goal he attacks, 210 for a
            // flight of 70; a moving one is led along his own run.
            FX_polarToVector(3 * n, FIX_atan2(-at(r).x, goalZ - at(r).z), &lead);
        } else {
            int32_t heading = ANIM_getMoveHeading(r->actor);
            GamePoint step = {0, 0, 0};
            FX_polarDelta((FX_mul(speed, n << 16)) >> 16, heading, &step);
            FX_polarToVector(FX_octDistance(step.x, step.z), heading, &lead);
        }
        int32_t length = std::min(lead.distance, kLeadLimit);
        GamePoint point = {0, 0, 0};
        FX_offsetPolar(&at(r), length, lead.heading, &point);
        // The lead can carry the point off the pitch, so it is held 160 inside the side lines and
        // 320 inside the goal lines.
        point.x = std::clamp(point.x, -(g->halfWidth - 160), g->halfWidth - 160);
        point.z = std::clamp(point.z, -(g->halfLength - 320), g->halfLength - 320);
        FX_deltaOctHeading(&ball->pos, &point, &v);
    }
    if (v.distance > kKickLimit)
        FX_polarToVector(kKickLimit, v.heading, &v);
    int32_t length = v.distance;
    PLAYER_requestKick(&k->kickRequest, &v, nullptr, length / 6 + length / 13, -1, 0, 1, 8);
}

void PLAYER_handleKeeperHold(MatchPlayer *k)
{
    KeeperHoldState &h = holdOf(k);
    MatchBall *ball = MATCH_getBall();
    if (ball->owner != k || ball->handHolder != k) {
        h.receiver = nullptr;
        PLAYER_setDefaultState(k);
        return;
    }
    MatchStateBlock *b = AI_getState();
    if (k->stateStep >= 1 && h.walking) {
        PLAYER_moveTo(k, &h.walkTarget);
    }
    switch (k->stateStep) {
    case 0:
        enter(k, h);
        break;
    case 1:
        if (inBand(k)) {
            k->stateStep = 2;
            holdTurn(k, h);
        }
        break;
    case 2:
        holdTurn(k, h);
        break;
    case 3:
        k->flags |= PFLAG_AT_FEET;
        if (std::abs(turnLeft(k, h)) < kFacingField) {
            stop(k, h);
            k->stateStep = 5;
        } else if (k->actor && !ANIM_isActing(k->actor)) {
            // The turn animation can end short of the held heading, so it is played again until he
            // is within 72.
            playTurn(k, turnLeft(k, h) <= 0 ? kTurnNegative : kTurnPositive);
        }
        h.receiver = b->selectedReceiver;
        break;
    case 5:
        holding(k, h);
        break;
    case 6:
        if (b->phase == kPhaseInPlay)
            release(k, h);
        break;
    case 7:
        if (k->actor)
            ANIM_setTargetHeading(k->actor, k->kickRequest.vector.heading);
        stop(k, h);
        // The deadline lets the kick go even if he never comes to face it.
        if ((k->actor && ANIM_isFacingTarget(k->actor)) || clock() >= h.deadline) {
            PLAYER_setState(k, PS_KICK, 1, 0, 0, 0);
            return;
        }
        break;
    default:
        break;
    }
    // Once a step has moved him to another state, his flags and heading are no longer this one's
    // to set.
    if (k->state != PS_KEEPER_HOLD)
        return;
    if (k->stateStep >= 2 && k->actor && k->stateStep != 7)
        ANIM_setTargetHeading(k->actor, h.heldHeading);
    if (h.walking)
        k->flags |= PFLAG_CHANGED;
    else
        k->flags &= ~PFLAG_CHANGED;
    h.walked += (uint32_t)octTo(h.lastPos, at(k));
    h.lastPos = at(k);
}
