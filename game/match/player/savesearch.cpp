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

#include <cstdlib>

namespace {

constexpr int32_t kStep = 5;
constexpr int32_t kLast = 960;
constexpr int32_t kReachHeight = 120;
constexpr int32_t kHeightSlack = 24;

int64_t square(int64_t v)
{
    return v * v;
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

// The ball's coming apex at one time, read once for all the rows that ask.
struct Apex {
    int32_t t;
    bool read, known;
    int32_t height;
    bool get(int32_t *out)
    {
        if (!read) {
            read = true;
            known = BALL_apexHeightAhead(t, 0, &height) != 0;
        }
        *out = height;
        return known;
    }
};

// Whether the row can be played at time t with the ball at b moving by v.
bool usableAt(SaveCandidate &r, MatchPlayer *p, MatchPlayer *rival, int32_t t, const GamePoint &b, const GamePoint &v,
              Apex &coming)
{
    if (t < r.contactFrames)
        return false;
    if (rival != p && rival->actor) {
        const GamePoint &rp = *MATCH_getPlayerIntPosition(rival);
        int64_t d2 = square(b.x - rp.x) + square(b.z - rp.z);
        int32_t reach = ANIM_reachAtSprint(rival->actor, FIX_atan2(b.x - rp.x, b.z - rp.z), t, 1, 1);
        if (d2 < square((int64_t)r.innerMargin + reach)) {
            r.dropped = 1;
            return false;
        }
        if (d2 > square((int64_t)r.outerMargin + reach))
            return false;
    }
    if (r.apexTest) {
        int32_t apex = 0;
        if (!coming.get(&apex)) {
            r.dropped = 1;
            return false;
        }
        if ((apex >> 16) >= r.apexLimit)
            return false;
    }
    if (std::abs(b.y - r.contactHeight) > kHeightSlack)
        return false;
    bool keeper = p->position == 0;
    if (!PITCH_inOwnPenaltyArea(p->team->side, &b) && r.feet && keeper && KEEPER_mayHandle(p) &&
        !feetRowAllowed(p))
        return false;
    const GamePoint pos = *MATCH_getPlayerIntPosition(p);
    PLAYER_contactStandAt(p, r.contactDistance, r.contactHeading, r.startHeading, &b, v.x, v.z,
                          r.alongTravel == 1 ? nullptr : &pos, &r.stand);
    int32_t dx = r.stand.x - pos.x, dz = r.stand.z - pos.z;
    int32_t reach = p->actor ? ANIM_reachAtSprint(p->actor, FIX_atan2(dx, dz), t - r.contactFrames, 1, 1) : 0;
    if ((uint64_t)square(reach) < (uint64_t)(square(dx) + square(dz)))
        return false;
    if (r.onPitch && !PITCH_onPitch(&r.stand))
        return false;
    if (r.hands)
        return keeper && KEEPER_mayHandleAt(p, &b);
    if (r.feet && keeper && KEEPER_mayHandleAt(p, &b))
        return false;
    return true;
}

} // namespace

int32_t PLAYER_findSaveAnimation(MatchPlayer *p, MatchPlayer *rival, SaveCandidate *rows, int32_t count,
                                 int32_t *time, GamePoint *ballPoint, int32_t *startDelay, GamePoint *stand,
                                 int32_t *animation)
{
    for (int32_t i = 0; i < count; i++) {
        SaveCandidate &r = rows[i];
        r.dropped = 0;
        r.contactHeight = Animate_getHeightAt(r.animation, ANIM_FRAME_CONTACT, 1);
        r.startHeading = Animate_getHeadingAt(r.animation, 0);
        r.contactFrames = Animate_getRange(r.animation, 0, ANIM_FRAME_CONTACT, 0, 1, &r.contactDistance,
                                           &r.contactHeading);
        if (r.contactFrames == -1)
            return -1;
    }
    for (int32_t t = kStep; t <= kLast; t += kStep) {
        *time = t;
        GamePoint b;
        uint32_t flags;
        if (!BALL_positionAhead(t, 0, &b, &flags))
            return -1;
        if (b.y >= kReachHeight)
            continue;
        GamePoint v;
        if (!BALL_velocityAhead(t, 0, &v))
            return -1;
        bool left = false;
        Apex coming = {t, false, false, 0};
        for (int32_t i = 0; i < count; i++) {
            SaveCandidate &r = rows[i];
            if (r.dropped)
                continue;
            r.usable = usableAt(r, p, rival, t, b, v, coming) ? 1 : 0;
            left = left || !r.dropped;
        }
        for (int32_t i = 0; i < count; i++) {
            const SaveCandidate &r = rows[i];
            if (r.dropped || !r.usable)
                continue;
            *startDelay = t - r.contactFrames;
            *stand = r.stand;
            *animation = r.animation;
            *ballPoint = b;
            return i;
        }
        if (!left)
            return -1;
    }
    return -1;
}
