// The penalty taker, the wall member and the players after play stops and
// around a stoppage.
#include "game/match/setplay/takers.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/aiming.h"
#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/referee.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/kicktarget.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/settings.h"
#include "game/match/stoppage.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animcat.h"
#include "game/motion/animactor.h"
#include "game/motion/animsteer.h"
#include "game/sim/geometry.h"
#include "game/sim/rng.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t AIFLAG_HOLD_ALL = 0x4, AIFLAG_WAIT = 0x20;
// In units a tick these are about 1.53 and 4.58.
constexpr int32_t kWalk = 100500, kToKeeper = 300000; // 16.16 speeds
constexpr int32_t kFastRun = 6 << 16, kStroll = 1 << 16;
// About 30 degrees, at 1024 units to a turn.
constexpr int32_t kAwayFromBall = 85;
// The animation category rows the stoppage reactions draw from, and the
// arm raised to claim a throw-in or corner.
constexpr int32_t kCelebrateRow = 0, kAppealRow = 1, kSlowDownRow = 2, kMissRow = 3;
constexpr int32_t kClaimAnim = 390;
constexpr uint32_t kStateBytesBit0 = 0x100;          // the second flag byte's bit 0

// The wall members' idle animations: choice k plays its start, loops and
// finishes; choice 0 keeps the stance.
struct WallIdle {
    // The counter runs in ticks toward the threshold. Choice is -1 while no idle runs, and
    // otherwise the index into the three tables below.
    int32_t counter, threshold, choice;
};

struct RestartState {
    WallIdle idle[MATCH_PLAYERS];
};

RestartState g_rs;

// Choice 0 has 194 in all three tables, while choices 1 to 7 share one sequence, so seven draws in
// eight give the moving idle.
constexpr int32_t kIdleStart[8] = {194, 190, 190, 190, 190, 190, 190, 190};
constexpr int32_t kIdleLoop[8] = {194, 191, 191, 191, 191, 191, 191, 191};
constexpr int32_t kIdleEnd[8] = {194, 192, 192, 192, 192, 192, 192, 192};

bool practice()
{
    return SETTINGS_getMatchType(SETTINGS_get()) == 1;
}

void raisePlayer(uint32_t id, const MatchPlayer *p)
{
    // The player's index goes in the first word; the other five are zero.
    int32_t payload[6] = {MATCH_playerIndex(p)};
    EVENT_raise(id, payload);
}

void next(MatchPlayer *p)
{
    p->stateStep++;
    // Each step's waits count from its own start, so the ticks are cleared together with the step
    // change.
    p->stateTicks = 0;
}

void faceTo(MatchPlayer *p, const GamePoint &at)
{
    const int32_t point[3] = {at.x, at.y, at.z};
    if (p->actor)
        ANIM_faceToward(p->actor, point);
}

bool facing(const MatchPlayer *p)
{
    // A player without an actor counts as facing, or the steps that wait for the turn would never
    // end.
    return !p->actor || ANIM_isHeadingDone(p->actor);
}

int32_t distanceTo(MatchPlayer *p, const GamePoint &at)
{
    const GamePoint *q = MATCH_getPlayerIntPosition(p);
    // Height is ignored.
    return FX_octDistance(q->x - at.x, q->z - at.z);
}

MatchPlayer *keeperOf(MatchTeam *t)
{
    return t->goalkeeper;
}

// The run-up point: 192 back from the spot toward the halfway line and 96
// to one side.
GamePoint runUp(const GamePoint &spot, int32_t side)
{
    // A spot at z 1500 with side 1 gives x + 96 and z 1308.
    int32_t back = spot.z > 0 ? -192 : 192;
    return {spot.x + side * 96, 0, spot.z + back};
}

int32_t wallChooser(int32_t current, int32_t proposed, int32_t *out)
{
    (void)current;
    (void)out;
    // The animation calls this without saying whose it is, so the player is taken from the match
    // state's current player.
    MatchPlayer *p = AI_getState()->currentPlayer;
    int32_t n = MATCH_playerIndex(p);
    if (n < 0)
        return proposed;
    WallIdle &w = g_rs.idle[n];
    if (w.choice < 0)
        return proposed;
    if (w.counter < w.threshold)
        return kIdleLoop[w.choice];
    // The end clip must be looked up before choice becomes -1, which is no valid index. The
    // counter is not cleared, so the new wait of 180 to 435 ticks is measured from the start of
    // this idle.
    int32_t end = kIdleEnd[w.choice];
    w.threshold = 180 + (int32_t)(RNG_next() & 255);
    w.choice = -1;
    if (p->actor)
        p->actor->chooser = nullptr;
    return end;
}

} // namespace

void PLAYER_handlePenalty(MatchPlayer *p)
{
    MatchStateBlock *b = AI_getState();
    uint32_t pending = p->state == PS_SHOOTOUT_PENALTY ? 6 : 4;
    // The kick is dropped once the phase is neither in play nor the one this penalty belongs to,
    // or when everyone is told to hold.
    if ((b->phase != PHASE_IN_PLAY && b->phase != pending) || (b->aiFlags & AIFLAG_HOLD_ALL)) {
        SETPIECE_release(p);
        PLAYER_setDefaultState(p);
        return;
    }
    TakerRecord &r = *SETPIECE_getTaker();
    MatchBall *ball = MATCH_getBall();
    const GamePoint spot = ball->restartSpot;
    MatchPlayer *keeper = keeperOf(p->team->opponent);
    switch (p->stateStep) {
    case 0: {
        b->restartTaker = p;
        r.penaltyReady = 0;
        p->flags |= PFLAG_HELD;
        BALL_take(p, 0);
        BALL_setPosition(&spot, 1, 0);
        // The first run-up side is random. The point is stored in the taker record because later
        // steps measure their distance to it.
        GamePoint to = runUp(spot, (RNG_next() & 1) ? 1 : -1);
        PLAYER_moveTo(p, &to);
        PLAYER_clearKickRequest(&p->kickRequest);
        r.standX = to.x, r.standZ = to.z;
        r.deadline = 0;
        SETPIECE_noteHolderPosition(p);
        // The fouled user takes the kick; a taker a user has stays his.
        if (p->team->userControllers && !SETPIECE_bindPenaltyController(p))
            SETPIECE_bindTaker(p, PS_PENALTY, true);
        next(p);
        break;
    }
    case 1: {
        faceTo(p, spot);
        GamePoint to = {r.standX, 0, r.standZ};
        // He must be both turned to the spot and within 16 units of his place.
        if (facing(p) && distanceTo(p, to) <= 16)
            next(p);
        break;
    }
    case 2: {
        faceTo(p, ball->pos);
        if (p->stateTicks < 5)
            break;
        // The side now follows where he actually stands, so he does not cross behind the ball.
        GamePoint to = runUp(spot, MATCH_getPlayerIntPosition(p)->x < 0 ? -1 : 1);
        r.standX = to.x, r.standZ = to.z;
        p->flags &= ~0x40u;
        PLAYER_setRunSpeed(p, 3 << 16);
        faceTo(p, spot);
        PLAYER_moveTo(p, &to);
        EVENT_raise(29, nullptr);
        next(p);
        break;
    }
    case 3: {
        faceTo(p, spot);
        GamePoint to = {r.standX, 0, r.standZ};
        if (distanceTo(p, to) > 24)
            break;
        p->flags &= ~kStateBytesBit0;
        // The wait flag holds him here however long it lasts; without it he still stands for 60
        // ticks.
        if ((b->aiFlags & AIFLAG_WAIT) || p->stateTicks < 60)
            break;
        if (!r.deadline)
            r.deadline = AI_getTickCount() + 1800;
        raisePlayer(77, p);
        next(p);
        break;
    }
    case 4:
        // The kick cannot start while the opposing goalkeeper is still held. A team without a
        // goalkeeper does not block it.
        if (keeper && (keeper->flags & PFLAG_HELD))
            break;
        // Opens the aim that AIM_penaltyAimEnabled reports. Clearing the same flag in the next
        // step is the signal to shoot.
        r.penaltyReady = 1;
        r.autoKick = 0;
        next(p);
        break;
    case 5:
        // The user's run-up command: the run-up point is taken again from
        // where he stands, and he faces the ball.
        if (r.runUpRequest) {
            r.runUpRequest = 0;
            GamePoint to = runUp(spot, MATCH_getPlayerIntPosition(p)->x < 0 ? -1 : 1);
            r.standX = to.x, r.standZ = to.z;
            faceTo(p, ball->pos);
        }
        if (p->team->userControllers) {
            faceTo(p, ball->pos);
            // A user who lets the time run out has the kick taken for him, except in practice,
            // where there is no limit.
            if (r.penaltyReady && AI_getTickCount() > r.deadline && !practice()) {
                r.penaltyReady = 0;
                r.autoKick = 1;
            }
        } else if (p->stateTicks > 60) {
            r.penaltyReady = 0;
        }
        // Once the flag is down, control falls through and the shot is set up in the same tick.
        if (r.penaltyReady)
            break;
        next(p);
        [[fallthrough]];
    default: {
        GameDelta vec;
        int32_t peak = 0, height = 0;
        KICK_aimShot(p, &vec, &peak, &height, p->controller ? (int32_t)r.autoKick : 7);
        r.kicker = p;
        // The aimed vector has no heading, which the kick request needs, so it is worked out from
        // dx and dz.
        GameDeltaHeading v = {vec.distance, vec.dx, vec.dz, FIX_atan2(vec.dx, vec.dz)};
        PLAYER_requestKick(&p->kickRequest, &v, nullptr, peak, height, 0, 3, 2);
        PLAYER_setState(p, PS_KICK, 1, 0, 1, 0);
        break;
    }
    }
}

void PLAYER_handleWall(MatchPlayer *p)
{
    MatchStateBlock *b = AI_getState();
    if (b->aiFlags & AIFLAG_HOLD_ALL) {
        PLAYER_setDefaultState(p);
        return;
    }
    int32_t n = MATCH_playerIndex(p);
    // A player without an index shares slot 0 rather than reading outside the array.
    WallIdle &w = g_rs.idle[n < 0 ? 0 : n];
    MatchBall *ball = MATCH_getBall();
    switch (p->stateStep) {
    case 0: {
        p->flags |= PFLAG_HELD;
        GamePoint target = MATCH_getPlayerActivePoint(p);
        // He must be standing still as well as within 8 units, so the stance does not start while
        // he is sliding into place.
        if (p->actor && ANIM_getMoveSpeed(p->actor) == 0 && distanceTo(p, target) <= 8)
            next(p);
        break;
    }
    case 1:
        faceTo(p, ball->restartSpot);
        if (!facing(p))
            break;
        if (p->actor)
            ANIM_play(p->actor, 195, ANIM_getTargetHeading(p->actor), nullptr, 0, 0);
        SETPIECE_release(p);
        // The first idle comes after 120 to 375 ticks, drawn per player so that the wall does not
        // move as one.
        w = {0, 120 + (int32_t)(RNG_next() & 255), -1};
        next(p);
        break;
    case 2:
        w.counter += (int32_t)AI_getFrameTicks();
        if (w.counter > w.threshold && w.choice < 0 && p->actor) {
            // While an idle runs the threshold is its length, 45 to 172 ticks, and no longer the
            // wait before it. wallChooser loops the clip until the counter gets there.
            w.threshold = 45 + (int32_t)(RNG_next() & 127);
            w.choice = (int32_t)(RNG_next() & 7);
            w.counter = 0;
            ANIM_play(p->actor, kIdleStart[w.choice], ANIM_getTargetHeading(p->actor), wallChooser, 0, 0);
        }
        if (b->phase == PHASE_IN_PLAY) {
            // A low threshold makes wallChooser go to the end clip the next time it is asked once
            // the counter has reached 1.
            if (w.choice >= 0)
                w.threshold = 1;
            // Clip 108 needs the ball within 160, the stance clip showing and a random bit;
            // otherwise 193 plays. The random number is drawn only when the ball is near, so the
            // order of these tests affects the match's random sequence.
            bool near = PLAYER_distanceToBall(p) <= 160;
            bool stance = p->actor && ANIM_getAnimId(p->actor) == 194;
            if (p->actor)
                ANIM_play(p->actor, near && (RNG_next() & 4) && stance ? 108 : 193, ANIM_getTargetHeading(p->actor),
                          nullptr, 0, 0);
            p->playerFlags &= ~PLAYERFLAG_IN_WALL;
            next(p);
        }
        break;
    default:
        // The state is kept until the clip has played out, so the default state does not cut it
        // short.
        if (!p->actor || !ANIM_isActing(p->actor)) {
            w.choice = -1;
            PLAYER_setDefaultState(p);
        }
        break;
    }
}

void SETPIECE_resetWalls()
{
    // Choice has to be -1 because 0 is a real idle.
    for (WallIdle &w : g_rs.idle)
        w = {0, 0, -1};
}

void SETPIECE_wallIdle(uint32_t number, int32_t out[3])
{
    // A number out of range reads slot 0.
    const WallIdle &w = g_rs.idle[number < (uint32_t)MATCH_PLAYERS ? number : 0];
    out[0] = w.counter;
    out[1] = w.threshold;
    out[2] = w.choice;
}

void SETPIECE_walkOffPoint(const MatchTeam *team, int32_t out[3])
{
    const GamePoint &e = PITCH_get()->entryPoints[team->side & 1];
    out[0] = e.x;
    out[1] = e.y;
    // The random 0, 16, 32 or 48 along z keeps players from all heading for one point.
    out[2] = e.z + 16 * (int32_t)(RNG_next() & 3);
}

namespace {

bool freeActor(const MatchPlayer *p)
{
    return p->actor && !ANIM_isActing(p->actor);
}

// A runner pulls up (with a slow-down animation when he is fast and free);
// an outfield player who is not walking off and travels away from the ball
// turns toward it.
void slowDown(MatchPlayer *p, bool walk)
{
    int32_t speed = PLAYER_getSpeed(p);
    // A fast player whose actor is busy misses this branch and simply has his speed capped below.
    if (speed > kFastRun && freeActor(p)) {
        ANIM_playKeepHeading(p->actor, ANIM_pickFromTable(kSlowDownRow), nullptr, 0, 0);
        PLAYER_setRunSpeed(p, kStroll);
        return;
    }
    if (speed <= 0)
        return;
    // The smaller value is taken, so a player slower than a stroll is not sped up.
    PLAYER_setRunSpeed(p, std::min(speed, kStroll));
    if (walk || p->position == 0 || !p->actor)
        return;
    // A copy, because it is flattened and clamped to the pitch below and the real ball must not
    // move.
    GamePoint ball = MATCH_getBall()->pos;
    GameDeltaHeading toBall;
    FX_deltaHeading(MATCH_getPlayerIntPosition(p), &ball, &toBall);
    // Wrapping the difference first gives the shorter way round. With the ball at 200 and travel
    // at 100 the gap is 100, more than 85, so he turns.
    if (std::abs(FX_wrapHeading(toBall.heading - ANIM_getTravelHeading(p->actor))) > kAwayFromBall) {
        ball.y = 0;
        PITCH_clampToPitch(&ball);
        PLAYER_moveTo(p, &ball);
    }
}

// Once per team, a free outfield player answers the referee's decision: a
// throw-in or corner given to his team, a goal kick after his own shot from
// the edge of the area, an offside given against the other team.
void reactToDecision(MatchPlayer *p)
{
    MatchTeam *t = p->team;
    if ((t->flags & TEAMFLAG_RESTART_NOTE) || p->position == 0 || !freeActor(p))
        return;
    // Starts at 2, which matches neither team index, so a decision without a team belongs to
    // nobody.
    uint32_t team = 2;
    uint32_t d = REF_lastDecision(&team);
    bool own = team == (t->index & 1);
    int32_t anim = -1;
    if ((d == REFDECISION_THROW_IN || d == REFDECISION_CORNER) && own)
        anim = kClaimAnim;
    else if (d == REFDECISION_SHOT_GOAL_KICK && BALL_lastToucher() == p)
        anim = ANIM_pickFromTable(kMissRow);
    else if (d == REFDECISION_INFRINGEMENT && !own)
        anim = ANIM_pickFromTable(kAppealRow);
    if (anim < 0)
        return;
    ANIM_playKeepHeading(p->actor, anim, nullptr, 0, 0);
    // Marked only after an animation has started, so a player with no fitting reaction leaves the
    // chance to a teammate.
    t->flags |= TEAMFLAG_RESTART_NOTE;
}

} // namespace

void PLAYER_handleWalkOff(MatchPlayer *p)
{
    uint32_t stop = REF_stoppageFlags();
    bool walk = stop & 0x8, gather = stop & 0x10;
    MatchBall *ball = MATCH_getBall();
    switch (p->stateStep) {
    case 0: {
        if (!walk)
            faceTo(p, ball->pos);
        uint32_t scorer = REF_scoringTeam();
        int32_t to[3];
        int32_t speed = kWalk;
        // Outfield players of the scoring side run to where their own goalkeeper stands at this
        // moment. The goalkeeper himself, or a side without one, walks to the centre spot.
        if (walk && gather && (p->team->index & 1) == scorer) {
            GamePoint at = {0, 0, 0};
            if (p->position != 0 && keeperOf(p->team))
                at = *MATCH_getPlayerIntPosition(keeperOf(p->team)), speed = kToKeeper;
            to[0] = at.x, to[1] = 0, to[2] = at.z;
        } else {
            // This draws a random number even when walk is off and the point goes unused, so
            // skipping the call would shift later draws.
            SETPIECE_walkOffPoint(p->team, to);
        }
        if (walk) {
            GamePoint t = {to[0], 0, to[2]};
            PLAYER_moveTo(p, &t);
            PLAYER_setRunSpeed(p, speed);
        }
        next(p);
        break;
    }
    case 1:
        if (!gather) {
            faceTo(p, ball->pos);
            slowDown(p, walk);
            reactToDecision(p);
        }
        next(p);
        break;
    default:
        if (p->actor && !ANIM_isActing(p->actor))
            faceTo(p, ball->pos);
        // He waits 181 ticks from the start of this step; practice skips the wait.
        if (!practice() && p->stateTicks < 181)
            break;
        if (gather)
            PLAYER_setRunSpeed(p, 0);
        // The restart taker stays in this state, so the default state does not take him away from
        // his restart.
        if (AI_getState()->restartTaker != p)
            PLAYER_setDefaultState(p);
        break;
    }
}

void PLAYER_handleStoppage(MatchPlayer *p)
{
    MatchStateBlock *b = AI_getState();
    if (b->phase == PHASE_IN_PLAY) {
        if (!p->actor || !ANIM_isActing(p->actor)) {
            // His own position becomes the target, which cancels a run begun during the stoppage.
            PLAYER_moveTo(p, MATCH_getPlayerIntPosition(p));
            PLAYER_setDefaultState(p);
        }
        return;
    }
    if (b->phase != 13)
        return;
    MatchPlayer *concerned = REF_concernedPlayer();
    bool quiet = b->periodKind == PERIODKIND_SHOOTOUT || practice();
    // This runs each tick in phase 13, so teammates follow the concerned player as he moves, and
    // he draws a new celebration whenever the last one ends.
    if (concerned && concerned->team == p->team) {
        if (p == concerned) {
            if (freeActor(p))
                ANIM_playKeepHeading(p->actor, ANIM_pickFromTable(kCelebrateRow), nullptr, 0, 0);
        } else if (!quiet) {
            PLAYER_moveTo(p, MATCH_getPlayerIntPosition(concerned));
        }
    } else if (p->position != 0 && !quiet) {
        GamePoint centre = {0, 0, 0};
        PLAYER_moveTo(p, &centre);
        PLAYER_setRunSpeed(p, 0x18000);
    }
}
