// Avoidance: before a player's movement step, a straight path to his target
// that would cross another player's circle is replaced by a tangent point
// around it (or the point just outside the circle when the target lies
// inside it).
#include "game/match/player/impact.h"

#include "game/match/ball/ball.h"
#include "game/match/paircache.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

#include "engine/math/fix.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int32_t kNearBall = 800;
constexpr int32_t kNear = 160;
constexpr int32_t kBodyRadius = 48;
constexpr int32_t kCoincide = 2;
constexpr int32_t kHeadOn = 85;
constexpr int32_t kQuarter = 256;

enum : uint32_t {
    kStateWall = 394,
};

int32_t length(const GamePoint &a, const GamePoint &b)
{
    GameDelta d;
    return FX_deltaLength(&a, &b, &d);
}

int32_t headingFrom(const GamePoint &a, const GamePoint &b)
{
    return FIX_atan2(b.x - a.x, b.z - a.z);
}

bool same(const GamePoint &a, const GamePoint &b)
{
    return a.x == b.x && a.z == b.z;
}

int32_t fold(int32_t a)
{
    return std::abs(FX_wrapHeading(a));
}

GamePoint nearerTo(const GamePoint &t, const GamePoint &a, const GamePoint &b)
{
    return length(t, a) <= length(t, b) ? a : b;
}

// The walk out of a circle gives an offset from the centre that depends on
// the radius and the heading alone (the sine and cosine read the heading's
// low ten bits), and the scan asks it for the same body radius every tick:
// each heading's offset is kept for the last radius asked.
constexpr uint32_t kHeadings = 1024;

struct CircleOffsets {
    int32_t radius;
    uint8_t known[kHeadings];
    int32_t dx[kHeadings], dz[kHeadings];
};
CircleOffsets g_circle;

} // namespace

void PLAYER_pointOutsideCircle(const GamePoint *c, int32_t radius, int32_t heading, GamePoint *out)
{
    CircleOffsets &kept = g_circle;
    if (kept.radius != radius) {
        kept.radius = radius;
        std::memset(kept.known, 0, sizeof kept.known);
    }
    uint32_t i = (uint32_t)heading & (kHeadings - 1);
    if (!kept.known[i]) {
        // Each step is FX_offsetPolar's point n out along the heading, all
        // from one sine and cosine.
        int32_t s, k;
        FIX_sincos(heading, &s, &k);
        for (int32_t n = radius;; n++) {
            int32_t dx = FX_mul(n, s), dz = FX_mul(n, k);
            if (FIX_hypot(dx, dz) > radius) {
                kept.dx[i] = dx;
                kept.dz[i] = dz;
                kept.known[i] = 1;
                break;
            }
        }
    }
    *out = {c->x + kept.dx[i], 0, c->z + kept.dz[i]};
}

int32_t PLAYER_pathClear(const GamePoint *from, const GamePoint *to, const GamePoint *c, int32_t radius)
{
    int64_t sx = to->x - from->x, sz = to->z - from->z;
    int64_t cx = c->x - from->x, cz = c->z - from->z;
    int64_t len2 = sx * sx + sz * sz;
    int64_t t = sx * cx + sz * cz;
    int64_t dx, dz;
    if (len2 == 0 || t <= 0) {
        dx = cx, dz = cz;
    } else if (t >= len2) {
        dx = c->x - to->x, dz = c->z - to->z;
    } else {
        // The closest point of the segment, in whole units.
        dx = cx - sx * t / len2;
        dz = cz - sz * t / len2;
    }
    return dx * dx + dz * dz > (int64_t)radius * radius;
}

int32_t PLAYER_detourAround(const GamePoint *P, int32_t vx, int32_t vz, int32_t facing, const GamePoint *C,
                            int32_t R, int32_t wx, int32_t wz, const GamePoint *T, GamePoint *out)
{
    // The heading away from the centre, worked out only on the paths that
    // read it: a plain pass by the circle does not.
    auto away = [&] {
        if (!same(*P, *C))
            return headingFrom(*C, *P);
        if (!same(*T, *C))
            return headingFrom(*C, *T);
        if (vx || vz)
            return FIX_atan2(vx, vz);
        return facing - 512;
    };
    if (length(*C, *P) <= R) {
        PLAYER_pointOutsideCircle(C, R, away(), out);
        return 1;
    }
    GamePoint t1, t2;
    FX_tangentPoints(C, R, P, &t1, &t2);
    PLAYER_pointOutsideCircle(C, R, headingFrom(*C, t1), &t1);
    PLAYER_pointOutsideCircle(C, R, headingFrom(*C, t2), &t2);
    if (same(*P, t1) || same(*P, t2) || same(t1, t2)) {
        int32_t s, c;
        FIX_sincos(away() + kQuarter, &s, &c);
        for (GamePoint *t : {&t1, &t2}) {
            t->x += FX_mul(kCoincide, s);
            t->z += FX_mul(kCoincide, c);
        }
    }
    if (length(*C, *T) <= R) {
        GamePoint x;
        PLAYER_pointOutsideCircle(C, R, same(*T, *C) ? away() : headingFrom(*C, *T), &x);
        if (length(x, *P) < kCoincide)
            x = {P->x, 0, P->z};
        *out = PLAYER_pathClear(P, &x, C, R) ? x : nearerTo(*T, t1, t2);
        return 1;
    }
    *out = {T->x, 0, T->z};
    if (same(*P, *T))
        return 0;
    int32_t toCentre = headingFrom(*P, *C);
    int32_t spread = fold(headingFrom(*P, t1) - toCentre);
    int32_t other = fold(headingFrom(*P, t2) - toCentre);
    if (other > spread)
        spread = other;
    if (fold(headingFrom(*P, *T) - toCentre) > spread || length(*P, *T) <= length(*P, t1))
        return 0;
    if (wx || wz) {
        int32_t moving = FIX_atan2(wx, wz);
        int32_t a = fold(moving - away());
        if (a < kHeadOn) {
            *out = t2;
            return 1;
        }
        if (a < kQuarter) {
            *out = fold(headingFrom(*C, t1) - moving) > fold(headingFrom(*C, t2) - moving) ? t1 : t2;
            return 1;
        }
    }
    *out = nearerTo(*T, t1, t2);
    return 1;
}

namespace {

// The scan over the other players, out of line: most asks end at the entry
// tests, which then save none of the registers the scan needs. Every pair
// distance is asked, in slot order, until a detour is found: a stale entry
// is rewritten by the ask, and later callers read it.
[[gnu::noinline]] int32_t scanOthers(MatchPlayer *p, AnimActor *a, int32_t vx, int32_t vz, GamePoint *target)
{
    const int32_t *active = ANIM_getActivePoint(a);
    *target = {active[0], 0, active[2]};
    const GamePoint pos = *MATCH_getPlayerIntPosition(p);
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam *team = MATCH_getTeam(t);
        // Nothing the scan asks changes who is on the pitch.
        uint32_t n = team->onPitch < (uint32_t)MATCH_TEAM_PLAYERS ? team->onPitch : (uint32_t)MATCH_TEAM_PLAYERS;
        MatchPlayer *const *players = team->players;
        for (uint32_t i = 0; i < n; i++) {
            MatchPlayer *q = players[i];
            if (q == p || !q->actor || q->state == kStateWall || PLAYER_distanceTo(p, q) > kNear)
                continue;
            const GamePoint &at = *MATCH_getPlayerIntPosition(q);
            if (same(at, pos)) {
                target->x += 1;
                return 1;
            }
            GamePoint out;
            if (PLAYER_detourAround(&pos, vx, vz, ANIM_getFacing(a), &at, kBodyRadius, ANIM_getVelocityX(q->actor),
                                    ANIM_getVelocityZ(q->actor), target, &out)) {
                *target = out;
                return 1;
            }
        }
    }
    return 0;
}

} // namespace

int32_t PLAYER_avoidPlayers(MatchPlayer *p, GamePoint *target)
{
    AnimActor *a = p->actor;
    if (!a || (p->flags & PFLAG_MOVE_REQUEST) || MATCH_getBall()->owner == p || ANIM_isActing(a))
        return 0;
    // The tests are questions without side effects, the distance to the
    // ball the dearest: asked last.
    int32_t vx = ANIM_getVelocityX(a), vz = ANIM_getVelocityZ(a);
    if ((vx == 0 && vz == 0 && a->distance == 0) || p->state == PS_PRESS_SHIELD)
        return 0;
    if (!(p->controller || (p->flags & PFLAG_HOOK_MODE) == PFLAG_HOOK_B || p->state == PS_TRAP_CLOSE ||
          PLAYER_distanceToBall(p) <= kNearBall))
        return 0;
    return scanOthers(p, a, vx, vz, target);
}
