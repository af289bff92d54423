// The box around what is left of the ball's predicted flight, kept per flight
// and grown with the prediction: a walk of the path against a height or a
// plane that every point lies strictly on one side of can find no crossing,
// so the keeper's reading need not walk it. Slots are only ever appended to
// a flight (a new launch starts the next), so the box of the slots seen so
// far bounds every slot the walks still visit.
#include "game/match/player/keeper.h"

#include "game/match/ball/ball.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

constexpr int32_t kOne = 0x10000;

// A flight is known by its count, its tick and where and how it left: the
// count starts again with each match's ball.
struct PathBox {
    bool valid;
    uint32_t launch, launchTick;
    GamePoint launchPos, launchVel;
    int32_t launchSpin;
    int32_t covered; // the path's tickCount when last grown
    GamePoint lo, hi;
};

PathBox g_box;

bool same(const GamePoint &a, const GamePoint &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

void include(PathBox &b, const PathSlot &s)
{
    b.lo = {std::min(b.lo.x, s.x), std::min(b.lo.y, s.y), std::min(b.lo.z, s.z)};
    b.hi = {std::max(b.hi.x, s.x), std::max(b.hi.y, s.y), std::max(b.hi.z, s.z)};
}

// The box of the slots still to play: all of them for a new flight, then the
// newest ones (they end at the last slot written) as the path grows.
const PathBox &box()
{
    const MatchBall *ball = MATCH_getBall();
    const BallPath &p = ball->path;
    PathBox &b = g_box;
    if (!b.valid || b.launch != ball->launchCount || b.launchTick != p.launchTick || !same(b.launchPos, p.launchPos) ||
        !same(b.launchVel, p.launchVel) || b.launchSpin != p.launchSpin || b.covered > p.tickCount) {
        b = {true, ball->launchCount, p.launchTick, p.launchPos, p.launchVel, p.launchSpin, p.tickCount,
             {INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MIN}};
        for (int32_t i = 0; i < p.ahead; i++)
            include(b, p.slots[(p.now + i) % BALL_PATH_SLOTS]);
        return b;
    }
    int32_t fresh = std::min(p.tickCount - b.covered, p.ahead);
    for (int32_t i = 0; i < fresh; i++)
        include(b, p.slots[(p.last - i + BALL_PATH_SLOTS) % BALL_PATH_SLOTS]);
    b.covered = p.tickCount;
    return b;
}

// The walk's side of a point, as the walk measures it.
int64_t sideOf(const GamePoint &at, const GamePoint &point, const GamePoint &normal)
{
    return (int64_t)FX_mul(at.x - point.x, normal.x) + FX_mul(at.y - point.y, normal.y) +
           FX_mul(at.z - point.z, normal.z);
}

// One axis's least and greatest share of the side over the box: the rounded
// product grows with the offset along the normal's sign.
void axisRange(int32_t lo, int32_t hi, int32_t point, int32_t normal, int64_t *least, int64_t *most)
{
    int32_t a = FX_mul(lo - point, normal), b = FX_mul(hi - point, normal);
    *least += std::min(a, b);
    *most += std::max(a, b);
}

} // namespace

void KEEPER_dropPathBox()
{
    g_box.valid = false;
}

int32_t KEEPER_pathMayCrossHeight(int32_t height)
{
    const PathBox &b = box();
    if (b.lo.y > b.hi.y)
        return 1; // nothing predicted: the walk ends at once
    int32_t y = MATCH_getBall()->pos16.y;
    return !((y < height && b.hi.y < height) || (y > height && b.lo.y > height));
}

int32_t KEEPER_pathMayCrossPlane(const GamePoint *point, const GamePoint *normal)
{
    const PathBox &b = box();
    if (b.lo.x > b.hi.x)
        return 1;
    // The walk halves a normal longer than one on any axis.
    GamePoint n = *normal;
    while (std::abs(n.x) > kOne || std::abs(n.y) > kOne || std::abs(n.z) > kOne)
        n = {n.x / 2, n.y / 2, n.z / 2};
    int64_t here = sideOf(MATCH_getBall()->pos16, *point, n);
    int64_t least = 0, most = 0;
    axisRange(b.lo.x, b.hi.x, point->x, n.x, &least, &most);
    axisRange(b.lo.y, b.hi.y, point->y, n.y, &least, &most);
    axisRange(b.lo.z, b.hi.z, point->z, n.z, &least, &most);
    return !((here > 0 && least > 0) || (here < 0 && most < 0));
}
