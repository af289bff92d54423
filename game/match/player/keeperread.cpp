// The goalkeeper's reading of the ball's predicted flight: where it crosses
// the plane in front of him (cached per flight), whether it comes at his
// goal or plainly misses, and whether an event on the path comes first.
#include "game/match/player/keeper.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/pitch.h"
#include "game/match/player/search.h"
#include "game/match/tackle.h"
#include "game/match/team.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Answers a keeper's questions about the ball from its computed path, which ahead() turns from
// event ticks into points and delays. The goal mouth test, with its margins, feeds the decision
// whether the ball comes at his goal. KEEPER_findCrossing builds a vertical plane near the keeper,
// takes the path's first crossing of it and stores the answer in his team's read state. That
// answer is reused while launchCount is unchanged, crossingDirty is clear and the ball still comes
// at his goal.
constexpr int32_t kPostMark = 32; // beyond the post, on the goal line

uint32_t endOf(const MatchPlayer *k)
{
    // The low bit of side names the end he defends: 1 is the goal at positive z, 0 the one at
    // negative z.
    return k->team->side & 1;
}

// The path tick is known and still to be played: its point and ticks from now.
bool ahead(int32_t tick, GamePoint *point = nullptr, int32_t *fromNow = nullptr)
{
    GamePoint p;
    int32_t n = 0;
    uint32_t flags = 0;
    // A negative tick stands for an unknown event. On failure the outputs stay untouched, so test
    // the result before reading them.
    if (tick < 0 || !BALL_pathPointAt(tick, &p, &n, &flags))
        return false;
    if (point)
        *point = p;
    if (fromNow)
        *fromNow = n;
    return true;
}

bool onEndSide(uint32_t end, int32_t z)
{
    // z 0 belongs to neither end: end 1 starts at 1, end 0 stops at -1.
    return end ? z >= 1 : z < 0;
}

} // namespace

int32_t KEEPER_isAtGoalMouth(uint32_t end, const GamePoint *p)
{
    const PitchGeometry *pitch = PITCH_get();
    // z is tested just for the half, not for closeness to the goal line, so pass a point where the
    // path or its extension meets that line.
    return onEndSide(end, p->z) && p->y <= pitch->crossbarHeight + 48 && std::abs(p->x) <= pitch->goalHalfWidth + 80;
}

int32_t KEEPER_noEventBefore(int32_t t)
{
    const BallPath &path = MATCH_getBall()->path;
    for (int32_t tick : {(int32_t)path.tickFrame, (int32_t)path.tickOut}) {
        int32_t n = 0;
        // The comparison is strict: with t 20, an event 12 ticks away blocks, while one exactly 20
        // away does not.
        if (ahead(tick, nullptr, &n) && n > 0 && n < t)
            return 0;
    }
    return 1;
}

int32_t KEEPER_isBallComingAtGoal(MatchPlayer *k)
{
    MatchBall *ball = MATCH_getBall();
    uint32_t e = endOf(k);
    if (e ? ball->pos.z < 0 : ball->pos.z > 0)
        return 0;
    GamePoint p;
    if (ahead(ball->path.tickFrame, &p) && KEEPER_isAtGoalMouth(e, &p))
        return 1;
    if (ahead(ball->path.tickOut, &p) && KEEPER_isAtGoalMouth(e, &p))
        return 1;
    if (e ? ball->velocity.z <= 0 : ball->velocity.z >= 0)
        return 0;
    if (ahead(ball->path.tickGoalArea) || PITCH_inOwnGoalArea(e, &ball->pos)) {
        const PitchGeometry *pitch = PITCH_get();
        // With no path event in the mouth, the ball's present ground direction is extended as a
        // straight line to the goal line. This runs after the velocity test because the
        // intersection alone would not tell forwards from backwards.
        GamePoint line = {0, 0, e ? pitch->halfLength : -pitch->halfLength}, meet;
        if (FX_intersectLinesInt(&ball->pos, &line, ball->velocity.x, ball->velocity.z, 1, 0, &meet) &&
            KEEPER_isAtGoalMouth(e, &meet))
            return 1;
    }
    return 0;
}

int32_t KEEPER_isShotMissing(MatchPlayer *k)
{
    MatchBall *ball = MATCH_getBall();
    const PitchGeometry *pitch = PITCH_get();
    // A ball last owned by his own side is not judged as a shot, and one due to meet the frame is
    // not yet a miss.
    if (ball->owner || (ball->prevOwner && ball->prevOwner->team == k->team) || ahead(ball->path.tickFrame))
        return 0;
    GamePoint o;
    if (!ahead(ball->path.tickOut, &o))
        return 0;
    uint32_t e = endOf(k);
    if (std::abs(o.x) > pitch->halfWidth - 96)
        return 1;
    // Leaving play more than 96 short of his goal line counts as a miss, which also covers a ball
    // going out at the other end.
    if (e ? o.z < pitch->halfLength - 96 : o.z > 96 - pitch->halfLength)
        return 1;
    if (onEndSide(e, o.z) && o.y <= pitch->crossbarHeight + 48 && std::abs(o.x) <= pitch->goalHalfWidth + 80)
        return 0;
    return ball->pos.y > 287 && o.y > 287 && !PITCH_onPitch(&ball->bouncePoint);
}

int32_t KEEPER_hasTime(int32_t m)
{
    MatchBall *ball = MATCH_getBall();
    if (m > -3 || (ball->flags & BALL_GOAL))
        return 0;
    int32_t out = 0, frame = 0;
    bool hasOut = ahead(ball->path.tickOut, nullptr, &out), hasFrame = ahead(ball->path.tickFrame, nullptr, &frame);
    if (!hasOut && !hasFrame)
        return 1;
    // The nearer event decides: out in 90 ticks and frame in 50 gives 50, which is not above 60,
    // so there is no time.
    int32_t n = hasOut && hasFrame ? std::min(out, frame) : hasOut ? out : frame;
    return n > 60;
}

int32_t KEEPER_inCatchArea(MatchPlayer *k, const GamePoint *p, int32_t toLine)
{
    const PitchGeometry *pitch = PITCH_get();
    uint32_t e = endOf(k);
    // Mirrors z so that one set of limits serves both ends.
    int32_t along = e ? p->z : -p->z;
    return std::abs(p->x) <= pitch->penaltyAreaHalfWidth - 16 &&
           along >= pitch->halfLength - pitch->penaltyAreaDepth + 16 &&
           along <= (toLine ? pitch->halfLength : pitch->halfLength - 16) && KEEPER_mayHandle(k);
}

int32_t KEEPER_findCrossing(MatchPlayer *k, GamePoint *c, int32_t *t)
{
    KeeperReadState *r = KEEPER_getReadState(k->team->index);
    MatchBall *ball = MATCH_getBall();
    uint32_t now = AI_getTickCount();
    // While he holds the ball the stored crossing is returned whatever the flight says. The delay
    // can be negative once the crossing has passed, and the point and delay mean something only
    // when the result is 1.
    if ((r->crossLaunch == ball->launchCount && !r->crossingDirty && KEEPER_isBallComingAtGoal(k)) ||
        ball->handHolder == k) {
        *c = r->crossPoint;
        *t = (int32_t)(r->crossTick - now);
        return (int32_t)r->crossFound;
    }
    const PitchGeometry *pitch = PITCH_get();
    GamePoint p = *MATCH_getPlayerIntPosition(k);
    uint32_t e = endOf(k);
    bool onBall = p.x == ball->pos.x && p.z == ball->pos.z;
    int32_t h = onBall ? (e ? 512 : 0) : PLAYER_headingToBall(k);
    int32_t sine = FIX_sin(h), cosine = FIX_cos(h);
    GamePoint q;
    // The plane passes through a point up to 16 units from him toward the ball, or through the
    // ball itself when it is nearer.
    FX_offsetPolar(&p, std::min(PLAYER_distanceToBall(k), 16), h, &q);
    GamePoint normal = {sine, 0, cosine};
    // Turned to a mark beside the post when his lateral line meets the goal
    // line near the goal.
    int32_t lineZ = e ? pitch->halfLength : -pitch->halfLength;
    GamePoint line = {0, 0, lineZ}, meet;
    int32_t mark = pitch->goalHalfWidth + kPostMark;
    if (FX_intersectLinesInt(&p, &line, cosine, -sine, 1, 0, &meet) && std::abs(meet.x) < mark) {
        int32_t side;
        if (std::abs(ball->pos.z - lineZ) > std::abs(p.z - lineZ)) {
            side = meet.x < 0 ? -1 : 1;
            // Keeps the mark on the side his lateral line runs toward: from x 50 to a meeting at
            // 20 it runs to negative x, so the mark beyond the negative post is taken.
            if ((p.x > meet.x && meet.x >= 0) || (p.x < meet.x && meet.x <= 0))
                side = -side;
        } else {
            side = ball->pos.x < 1 ? -1 : 1;
        }
        int32_t mx = side * mark;
        // This vector is perpendicular to the line from him to the mark, so the plane runs along
        // that line.
        GamePoint v = {(lineZ - p.z) << 16, 0, (p.x - mx) << 16};
        // Standing exactly on the mark would give a zero vector with no direction to normalize.
        if (p.x == mx && p.z == lineZ)
            v = onBall ? GamePoint{(p.x < 0 ? -1 : 1) << 16, 0, 0} : GamePoint{sine, 0, cosine};
        FX_normalize(&v, &normal);
    }
    GamePoint q16 = {q.x << 16, 0, q.z << 16};
    GamePoint cross;
    int32_t ticks = 0, positive = 0;
    uint32_t flags = 0;
    // The order matters: a quick test first, then Begin with the plane, then Next for the
    // crossing.
    bool found = KEEPER_pathMayCrossPlane(&q16, &normal) && BALL_planeCrossBegin(&q16, &normal) &&
                 BALL_planeCrossNext(&cross, &ticks, &flags, &positive);
    if (found && (ticks < 1 || KEEPER_noEventBefore(ticks))) {
        r->crossLaunch = ball->launchCount;
        r->crossTick = now + (uint32_t)ticks;
        r->crossPoint = {cross.x >> 16, cross.y >> 16, cross.z >> 16};
        r->crossFound = 1;
        r->crossingDirty = 0;
        *c = r->crossPoint;
        *t = ticks;
        // A fresh crossing fills c and t in either case but reports 1 only in state 515. Later
        // calls answered from the store report 1 in other states too.
        return k->state == 515 ? 1 : 0;
    }
    int32_t rest = 0;
    bool still = ball->pos.y == 0 && ball->velocity.x == 0 && ball->velocity.y == 0 && ball->velocity.z == 0;
    // Stores "no crossing" when the path's rest is known or the ball lies still. A crossing
    // rejected because an event precedes it is not stored, so the next call works it out again.
    if ((ahead(ball->path.tickRest, nullptr, &rest) || still) && (ticks < 1 || KEEPER_noEventBefore(ticks))) {
        r->crossLaunch = ball->launchCount;
        r->crossFound = 0;
        r->crossingDirty = 0;
    }
    return 0;
}
