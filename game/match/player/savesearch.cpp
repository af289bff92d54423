// The goalkeeper's save search: stepping the predicted ball five ticks at a
// time, the first candidate animation whose contact frame he can reach
// before the rival, at the right height and where he may play it. A row the
// rival wins for good is dropped at once.
#include "game/match/player/intercept.h"

#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/pitch.h"
#include "game/match/tackle.h"
#include "game/motion/animate.h"
#include "game/motion/animsteer.h"

#include "engine/math/fix.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

constexpr int32_t kStep = 5;
constexpr int32_t kLast = 960;
constexpr int32_t kReachHeight = 120;
constexpr int32_t kHeightSlack = 24;

bool g_outOfReachShortcut = true;

int64_t square(int64_t v)
{
    return v * v;
}

// A clip's contact height and start heading are measured the first time a
// row asks for them: most rows of a search that finds nothing are refused
// before they need either.
constexpr int32_t kUnmeasured = INT32_MIN;

int32_t contactHeightOf(SaveCandidate &r)
{
    if (r.contactHeight == kUnmeasured)
        r.contactHeight = Animate_getHeightAt(r.animation, ANIM_FRAME_CONTACT, 1);
    return r.contactHeight;
}

int32_t startHeadingOf(SaveCandidate &r)
{
    if (r.startHeading == kUnmeasured)
        r.startHeading = Animate_getHeadingAt(r.animation, 0);
    return r.startHeading;
}

// The most a row's stand point lies from the ball point: the clip's contact
// distance and a unit's rounding each way.
int32_t standOffset(const SaveCandidate &r)
{
    return std::abs(r.contactDistance) + 2;
}

bool ownHalf(const MatchPlayer *p, int32_t z)
{
    return p->team->side == 1 ? z > 0 : z < 0;
}

bool inWindow(int32_t tick)
{
    const MatchBall *ball = MATCH_getBall();
    return tick >= 0 && BALL_predictIndex(&ball->path, tick - ball->ticksPlayed) >= 0;
}

// A feet row for a goalkeeper who may handle, with the ball outside his area:
// only for a ball that stops (or is still) before it reaches a goal area in
// his half.
bool feetRowAllowed(const MatchPlayer *p)
{
    const MatchBall *ball = MATCH_getBall();
    const BallPath &path = ball->path;
    if (inWindow(path.tickGoalArea)) {
        GamePoint at;
        int32_t ahead;
        uint32_t flags;
        if (BALL_pathPointAt(path.tickGoalArea, &at, &ahead, &flags) && ownHalf(p, at.z))
            return false;
    }
    bool still = ball->velocity.x == 0 && ball->velocity.y == 0 && ball->velocity.z == 0 && ball->pos16.y == 0;
    return inWindow(path.tickRest) || still;
}

// The searching player and his rival, where they stand for the whole search,
// and what holds for the whole search once asked: nothing moves while it runs.
struct Searchers {
    MatchPlayer *player, *rival;
    GamePoint at, rivalAt;
    bool keeper;
    bool rivalReaches; // a rival other than himself, with an actor to measure
    int8_t mayHandle = -1, feetAllowed = -1;
    int32_t reachSpeed = -1, rivalSpeed = -1; // the sprint reaches' bounding speeds, -1 for none
    // Over every row: the fewest frames to contact and the largest stand
    // offset, which together bound each row's greatest reach.
    int32_t leastFrames = INT32_MAX, mostOffset = 0;

    bool mayHandleHere()
    {
        if (mayHandle < 0)
            mayHandle = KEEPER_mayHandle(player) ? 1 : 0;
        return mayHandle != 0;
    }
    bool feetRowAllowedNow()
    {
        if (feetAllowed < 0)
            feetAllowed = feetRowAllowed(player) ? 1 : 0;
        return feetAllowed != 0;
    }
};

// What every row asks of one time, read once: the rival's reach toward the
// ball, the ball's coming apex, where he may handle it and the two face
// headings a stand point can take.
struct AtTime {
    int32_t t;
    int32_t rivalBound; // the rival's sprint reach bound at t, -1 for none
    GamePoint ball, velocity;
    int32_t height; // the ball's, 16.16
    bool rivalRead, apexRead, areaRead, inArea, handleRead, handles;
    int32_t apex;
    bool travelRead, towardRead;
    int32_t travel, toward;
    bool nearRead;
    int64_t nearSquared; // from him to the ball point

    int64_t toBallSquared(const Searchers &s)
    {
        if (!nearRead)
            nearSquared = square(ball.x - s.at.x) + square(ball.z - s.at.z), nearRead = true;
        return nearSquared;
    }

    bool rivalSquaredRead;
    int64_t rivalSquared;
    int32_t rivalReach;

    int64_t rivalToBallSquared(const Searchers &s)
    {
        if (!rivalSquaredRead) {
            const GamePoint &rp = s.rivalAt;
            rivalSquared = square(ball.x - rp.x) + square(ball.z - rp.z), rivalSquaredRead = true;
        }
        return rivalSquared;
    }
    int32_t rivalReachNow(const Searchers &s)
    {
        if (!rivalRead) {
            const GamePoint &rp = s.rivalAt;
            rivalReach = ANIM_reachAtSprint(s.rival->actor, FIX_atan2(ball.x - rp.x, ball.z - rp.z), t, 1, 1);
            rivalRead = true;
        }
        return rivalReach;
    }
    // Whether the rival's distance to the ball point is under (or over) his
    // reach and the margin. A reach with a bound lies between 0 and it, so a
    // distance outside that span answers without measuring the reach.
    bool rivalWithin(const Searchers &s, int32_t margin)
    {
        int64_t d2 = rivalToBallSquared(s);
        if (margin >= 0 && rivalBound >= 0 && d2 >= square((int64_t)margin + rivalBound))
            return false;
        return d2 < square((int64_t)margin + rivalReachNow(s));
    }
    bool rivalBeyond(const Searchers &s, int32_t margin)
    {
        int64_t d2 = rivalToBallSquared(s);
        if (margin >= 0 && rivalBound >= 0) {
            if (d2 <= square(margin))
                return false;
            if (d2 > square((int64_t)margin + rivalBound))
                return true;
        }
        return d2 > square((int64_t)margin + rivalReachNow(s));
    }
    int32_t apexHeight()
    {
        if (!apexRead)
            apex = BALL_apexOfStep(height, velocity.y), apexRead = true;
        return apex;
    }
    bool inOwnArea(const MatchPlayer *p)
    {
        if (!areaRead)
            inArea = PITCH_inOwnPenaltyArea(p->team->side, &ball) != 0, areaRead = true;
        return inArea;
    }
    // A goalkeeper allowed to handle the ball where it is then.
    bool keeperHandles(const Searchers &s)
    {
        if (!handleRead)
            handles = s.keeper && KEEPER_mayHandleAt(s.player, &ball), handleRead = true;
        return handles;
    }
    // Facing against the ball's travel, or standing on the line to the ball.
    int32_t face(MatchPlayer *p, const GamePoint &pos, bool alongTravel)
    {
        if (alongTravel) {
            if (!travelRead)
                travel = PLAYER_contactFaceHeading(p, &ball, velocity.x, velocity.z, nullptr), travelRead = true;
            return travel;
        }
        if (!towardRead)
            toward = PLAYER_contactFaceHeading(p, &ball, velocity.x, velocity.z, &pos), towardRead = true;
        return toward;
    }
};

// The most a stand point of the row can lie from him at time t and still be
// in reach: his greatest sprint reach by its contact frame and the stand
// offset. A ball point farther than this leaves the row no stand point.
int64_t mostReachOf(const SaveCandidate &r, const Searchers &s, int32_t t)
{
    return PLAYER_sprintReachBound(s.reachSpeed, t - r.contactFrames) + standOffset(r);
}

// Whether the row may still be played at this time after the tests asked
// at every time: too early for its contact frame, and the rival's test,
// which drops a row for good.
bool survivesRival(SaveCandidate &r, Searchers &s, AtTime &now)
{
    if (now.t < r.contactFrames)
        return false;
    if (s.rivalReaches && now.rivalWithin(s, r.innerMargin)) {
        r.dropped = 1;
        return false;
    }
    return true;
}

// Whether the row can be played at this time. The rival test comes first
// because it drops a row for good; the rest only refuse this time, so the
// cheap ones are asked before the apex, the stand point and the sprint reach.
// (The apex is known at every time the search asks a row: it comes from the
// step read with the ball's point.)
bool usableAt(SaveCandidate &r, Searchers &s, AtTime &now)
{
    int32_t t = now.t;
    const GamePoint &b = now.ball;
    if (!survivesRival(r, s, now))
        return false;
    if (std::abs(b.y - contactHeightOf(r)) > kHeightSlack)
        return false;
    if (r.hands) {
        if (!now.keeperHandles(s))
            return false;
    } else if (r.feet && now.keeperHandles(s)) {
        return false;
    }
    if (r.apexTest && (now.apexHeight() >> 16) >= r.apexLimit)
        return false;
    if (r.feet && s.keeper && !now.inOwnArea(s.player) && s.mayHandleHere() && !s.feetRowAllowedNow())
        return false;
    // A stand point lies within the clip's contact distance of the ball
    // point (and a unit's rounding), so a ball point farther than that beyond
    // his greatest reach leaves every stand point out of reach: most times of
    // a search that finds nothing end here, before the stand point and the
    // reach are worked out.
    if (s.reachSpeed >= 0) {
        if (now.toBallSquared(s) > square(mostReachOf(r, s, t)))
            return false;
    }
    // A rival too far from the ball point only refuses this time.
    if (s.rivalReaches && now.rivalBeyond(s, r.outerMargin))
        return false;
    MatchPlayer *p = s.player;
    bool along = r.alongTravel == 1;
    PLAYER_contactStandFrom(now.face(p, s.at, along), along ? 0 : 1, r.contactDistance, r.contactHeading,
                            startHeadingOf(r), &b, &r.stand);
    if (r.onPitch && !PITCH_onPitch(&r.stand))
        return false;
    int32_t dx = r.stand.x - s.at.x, dz = r.stand.z - s.at.z;
    int32_t reach = p->actor ? ANIM_reachAtSprint(p->actor, FIX_atan2(dx, dz), t - r.contactFrames, 1, 1) : 0;
    return (uint64_t)square(reach) >= (uint64_t)(square(dx) + square(dz));
}

// Whether the ball point at this time lies beyond the reach of every row:
// then each is refused, and only the test that drops rows for good is asked
// of them. The reach bound grows with the ticks, so the fewest frames and
// the largest stand offset bound every row at once.
bool outOfEveryReach(const Searchers &s, AtTime &now)
{
    if (!g_outOfReachShortcut || s.reachSpeed < 0 || s.leastFrames == INT32_MAX)
        return false;
    int64_t most = PLAYER_sprintReachBound(s.reachSpeed, now.t - s.leastFrames) + (int64_t)s.mostOffset;
    return now.toBallSquared(s) > square(most);
}

} // namespace

void PLAYER_setSaveSearchShortcut(int32_t on)
{
    g_outOfReachShortcut = on != 0;
}

int32_t PLAYER_sprintReachSpeed(const AnimActor *a)
{
    // The speeds and the acceleration stay where no product in the reach can
    // wrap and its time to full speed fits its 16.16 division; a state
    // outside that gets no bound and is measured in full.
    constexpr int32_t kMostSpeed = 16 << 16, kLeastAcceleration = 32;
    if (!a || a->moveSpeed < 0 || a->sprintSpeed < 0 || a->moveSpeed > kMostSpeed || a->sprintSpeed > kMostSpeed)
        return -1;
    if (a->acceleration != 0 && (a->acceleration < kLeastAcceleration || a->acceleration > kMostSpeed))
        return -1;
    return std::max(a->moveSpeed, a->sprintSpeed);
}

int32_t PLAYER_sprintReachBound(int32_t speed, int32_t ticks)
{
    // The reach covers at most the greater of the present and the sprint
    // speed for every tick (a turn only takes time off), and each rounding
    // of its products adds under half a unit of 16.16.
    if (speed < 0)
        return -1;
    return ticks <= 0 ? 1 : (int32_t)(((int64_t)speed * ticks) >> 16) + 1;
}

int32_t PLAYER_findSaveAnimation(MatchPlayer *p, MatchPlayer *rival, SaveCandidate *rows, int32_t count,
                                 int32_t *time, GamePoint *ballPoint, int32_t *startDelay, GamePoint *stand,
                                 int32_t *animation)
{
    for (int32_t i = 0; i < count; i++) {
        SaveCandidate &r = rows[i];
        r.dropped = 0;
        r.contactHeight = r.startHeading = kUnmeasured;
        r.contactFrames = Animate_getRange(r.animation, 0, ANIM_FRAME_CONTACT, 0, 1, &r.contactDistance,
                                           &r.contactHeading);
        if (r.contactFrames == -1)
            return -1;
    }
    Searchers who = {p, rival, *MATCH_getPlayerIntPosition(p), *MATCH_getPlayerIntPosition(rival), p->position == 0,
                     rival != p && rival->actor};
    who.reachSpeed = PLAYER_sprintReachSpeed(p->actor);
    if (who.rivalReaches)
        who.rivalSpeed = PLAYER_sprintReachSpeed(rival->actor);
    for (int32_t i = 0; i < count; i++) {
        who.leastFrames = std::min(who.leastFrames, rows[i].contactFrames);
        who.mostOffset = std::max(who.mostOffset, standOffset(rows[i]));
    }
    for (int32_t t = kStep; t <= kLast; t += kStep) {
        *time = t;
        BallAhead ahead;
        if (!BALL_stateAhead(t, &ahead))
            return -1;
        if (ahead.point.y >= kReachHeight)
            continue;
        AtTime now = {};
        now.t = t;
        now.ball = ahead.point;
        now.velocity = ahead.step;
        now.height = ahead.height;
        now.rivalBound = PLAYER_sprintReachBound(who.rivalSpeed, t);
        bool outOfReach = outOfEveryReach(who, now);
        // The first usable row in the caller's order wins at the earliest
        // time, so the rows after it need not be asked.
        bool left = false;
        for (int32_t i = 0; i < count; i++) {
            SaveCandidate &r = rows[i];
            if (r.dropped)
                continue;
            if (outOfReach) {
                survivesRival(r, who, now);
                r.usable = 0;
            } else {
                r.usable = usableAt(r, who, now) ? 1 : 0;
            }
            if (r.usable) {
                *startDelay = t - r.contactFrames;
                *stand = r.stand;
                *animation = r.animation;
                *ballPoint = now.ball;
                return i;
            }
            left = left || !r.dropped;
        }
        if (!left)
            return -1;
    }
    return -1;
}
