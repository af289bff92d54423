// Geometric tests between a player, a point and the ball, and the body
// contacts of a player against the opponents.
#include "game/match/player/search.h"

#include "game/match/player/decide.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/controllers.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/player/impact.h"
#include "game/match/tackle.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"
#include "game/sim/rng.h"

#include "engine/math/fix.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kScreenHeight = 145;
constexpr int32_t kScreenReach = 48;
constexpr int32_t kScreenFacing = 340;
constexpr int32_t kScreenSpread = 85;
constexpr int32_t kAttackGap = 480;
constexpr int32_t kPadAcross = 480;
constexpr int32_t kPadAlong = 288;
constexpr int32_t kAhead = 256;
constexpr int32_t kFacingBall = 85;
constexpr int32_t kStepSpeed = 12 * kOne;
constexpr int32_t kStepDone = 0xFAE0; // 0.98
constexpr int32_t kPayload48 = 24;

// The distance and the heading to the ball are asked many times a tick for
// each player and are functions of the difference of the two positions
// alone: each player's last answers are kept with the difference they were
// measured for, both from one table look-up. An ask whose difference is the
// kept one costs one compare of the packed offset; every record starts as
// the answer for the offset (0, 0), so no record is ever empty. At (0, 0) the
// heading kept is the ask's answer, 0 (the arc tangent alone gives 128), so
// the heading's ask needs no test of its own for a player on the ball.
struct BallMeasure {
    uint64_t offset; // dx in the low word, dz in the high
    int32_t distance, heading;
};

uint64_t packOffset(int32_t dx, int32_t dz)
{
    return (uint64_t)(uint32_t)dx | (uint64_t)(uint32_t)dz << 32;
}

void measure(BallMeasure &m, int32_t dx, int32_t dz)
{
    m.offset = packOffset(dx, dz);
    m.distance = FIX_hypotHeading(dx, dz, &m.heading);
    if (!dx && !dz)
        m.heading = 0;
}

struct BallMeasures {
    BallMeasure player[MATCH_PLAYERS];
};

BallMeasures measuredAtZero()
{
    BallMeasures m{};
    for (BallMeasure &r : m.player)
        measure(r, 0, 0);
    return m;
}

BallMeasures g_toBall = measuredAtZero();

// A record's number from its byte offset in the records, as a multiply and a
// shift: the offsets below the records' end all divide exactly this way, so
// the ask needs no wide multiply.
constexpr uint32_t kRecordShift = 24;
constexpr uint32_t kRecordScale = (1u << kRecordShift) / sizeof(MatchPlayer) + 1;

constexpr bool recordScaleDividesEveryOffset()
{
    for (uint32_t byte = 0; byte < sizeof(MatchPlayer) * MATCH_PLAYERS; byte++)
        if (byte * kRecordScale >> kRecordShift != byte / sizeof(MatchPlayer))
            return false;
    return true;
}
static_assert(recordScaleDividesEveryOffset());

// The player's kept answers, or null for a player outside the records. One
// unsigned compare of the byte offset also turns away null and lower
// addresses.
BallMeasure *recordOf(const MatchPlayer *p)
{
    uintptr_t byte = (uintptr_t)p - (uintptr_t)MATCH_playerRecords;
    if (byte >= sizeof(MatchPlayer) * MATCH_PLAYERS)
        return nullptr;
    return &g_toBall.player[(uint32_t)byte * kRecordScale >> kRecordShift];
}

// A new offset, measured out of line and answered from there: the asks
// inline only the compare, and need no frame of their own.
[[gnu::noinline]] int32_t remeasureDistance(BallMeasure &m, int32_t dx, int32_t dz)
{
    measure(m, dx, dz);
    return m.distance;
}

[[gnu::noinline]] int32_t remeasureHeading(BallMeasure &m, int32_t dx, int32_t dz)
{
    measure(m, dx, dz);
    return m.heading;
}

int32_t fold(int32_t a)
{
    return std::abs(FX_wrapHeading(a));
}

const GamePoint &at(MatchPlayer *p)
{
    return *MATCH_getPlayerIntPosition(p);
}

int32_t headingTo(const GamePoint &from, const GamePoint &to)
{
    return FIX_atan2(to.x - from.x, to.z - from.z);
}

int32_t facingOf(const MatchPlayer *p)
{
    return p->actor ? ANIM_getFacing(p->actor) : 0;
}

bool same(const GamePoint &a, const GamePoint &b)
{
    return a.x == b.x && a.z == b.z;
}

} // namespace

int32_t PLAYER_isScreenedBy(MatchPlayer *a, MatchPlayer *b)
{
    const MatchBall *ball = MATCH_getBall();
    if (ball->owner == b)
        return 1;
    if (ball->owner == a || ball->pos.y >= kScreenHeight)
        return 0;
    int32_t da = PLAYER_distanceToBall(a), db = PLAYER_distanceToBall(b);
    if (db >= da || db > kScreenReach)
        return 0;
    int32_t hb = PLAYER_headingToBall(b);
    return fold(facingOf(b) - hb) <= kScreenFacing && fold(PLAYER_headingToBall(a) - hb) < kScreenSpread;
}

void PLAYER_attackPoint(MatchPlayer *p, GamePoint *out)
{
    int32_t z = PITCH_get()->halfLength - kAttackGap;
    *out = {0, 0, at(p).z < 0 ? -z : z};
    if (const ControllerRecord *c = p->controller) {
        out->x += c->stepX * kPadAcross;
        out->z += c->stepZ * kPadAlong;
    }
}

void PLAYER_randomAttackOffset(MatchPlayer *p, int32_t out[3])
{
    const PitchGeometry *pitch = PITCH_get();
    int32_t across = pitch->width / 3 / 8;
    int32_t x = across > 0 ? (int32_t)(RNG_next() % (uint32_t)across) : 0;
    if (RNG_next() & 1)
        x = -x;
    int32_t third = pitch->length / 3;
    int32_t z = third + (third > 0 ? (int32_t)(RNG_next() % (uint32_t)third) : 0);
    int32_t most = third / 5 - pitch->halfLength + std::abs(at(p).z);
    if (z > most)
        z = most;
    if (z < third)
        z = third;
    if (p->team->side == 1)
        z = -z;
    out[0] = FX_octDistance(x, z);
    out[1] = x;
    out[2] = z;
}

int32_t PLAYER_isKeeperBarredInArea(MatchPlayer *p)
{
    return p->position == 0 && PITCH_inOwnPenaltyArea(p->team->side, &at(p)) && !KEEPER_mayHandle(p);
}

int32_t PLAYER_isPointAhead(MatchPlayer *p, const GamePoint *point)
{
    const GamePoint &pos = at(p);
    return same(pos, *point) || fold(headingTo(pos, *point) - facingOf(p)) <= kAhead;
}

int32_t PLAYER_isPointNegativeTurn(MatchPlayer *p, const GamePoint *point)
{
    const GamePoint &pos = at(p);
    return same(pos, *point) || FX_wrapHeading(headingTo(pos, *point) - facingOf(p)) < 0;
}

int32_t PLAYER_relativeQuadrant(MatchPlayer *p, MatchPlayer *other, const int32_t *heading)
{
    int32_t h;
    if (heading) {
        h = *heading;
    } else {
        const GamePoint pos = at(p);
        h = headingTo(pos, at(other));
    }
    int32_t a = FX_wrapHeading(h - facingOf(p));
    if (std::abs(a) < 128)
        return 0;
    if (std::abs(a) < 385)
        return a > 0 ? 3 : 2;
    return 1;
}

int32_t PLAYER_stepToward(MatchPlayer *p, const GamePoint *point, const GamePoint *target, int32_t ticks,
                          GamePoint *out, int32_t *outHeading)
{
    const GamePoint pos = at(p);
    if (same(pos, *point)) {
        *out = *point;
        *outHeading = headingTo(*point, *target);
        return 1;
    }
    GameDelta d;
    int32_t length = FX_deltaLength(&pos, point, &d);
    int32_t speed = p->actor ? ANIM_getMoveSpeed(p->actor) : 0;
    int32_t a = p->actor ? fold(ANIM_getMoveHeading(p->actor) - headingTo(pos, *point)) : 0;
    int32_t s = FX_mul(FIX_div(speed, kStepSpeed), FIX_cos(a));
    int32_t reach = ticks + (FX_mul(ticks * kOne, s) >> 16);
    if (reach > length)
        reach = length;
    int32_t f = length ? FIX_div(reach, length) : kOne;
    *out = {pos.x + FX_mul(d.dx, f), 0, pos.z + FX_mul(d.dz, f)};
    *outHeading = same(*out, *target) ? 0 : headingTo(*out, *target);
    return f > kStepDone;
}

int32_t PLAYER_isRootNear(MatchPlayer *p, const GamePoint *point, int32_t distance, int32_t height)
{
    if (!p->actor)
        return 0;
    int32_t root[3];
    ANIM_getRootPoint(p->actor, root);
    return std::abs(root[1] - point->y) <= height && FX_octDistance(root[0] - point->x, root[2] - point->z) <= distance;
}

void PLAYER_aimController(MatchPlayer *p, int32_t a, int32_t heading, int32_t c)
{
    if (p->controller)
        CTRL_feedback(p->controller, a, heading - facingOf(p), c);
}

void PLAYER_positionAhead(MatchPlayer *p, int32_t ticks, GamePoint *out)
{
    const GamePoint &pos = at(p);
    int32_t vx = p->actor ? ANIM_getVelocityX(p->actor) : 0;
    int32_t vz = p->actor ? ANIM_getVelocityZ(p->actor) : 0;
    *out = {pos.x + FX_mul(vx, ticks), 0, pos.z + FX_mul(vz, ticks)};
}

int32_t PLAYER_checkBodyContacts(MatchPlayer *p, uint32_t gentle)
{
    MatchTeam *o = p->team->opponent;
    for (uint32_t i = 0; i < o->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *q = o->players[i];
        if (q->playerFlags & PLAYERFLAG_OFF_PITCH)
            continue;
        int32_t ra = 0, rb = 0;
        if (!PLAYER_resolveImpact(p, q, nullptr, nullptr, gentle ? IMPACT_NONE : IMPACT_GRADED, IMPACT_GRADED, &ra,
                                  &rb))
            continue;
        uint8_t payload[kPayload48] = {};
        int32_t number = MATCH_playerIndex(p);
        std::memcpy(payload, &number, sizeof number);
        EVENT_raise(48, payload);
        return 1;
    }
    return 0;
}

int32_t PLAYER_distanceToBall(MatchPlayer *p)
{
    const GamePoint pos = at(p);
    const GamePoint &ball = MATCH_getBall()->pos;
    int32_t dx = ball.x - pos.x, dz = ball.z - pos.z;
    BallMeasure *m = recordOf(p);
    if (!m)
        return FIX_hypot(dx, dz);
    if (m->offset != packOffset(dx, dz))
        return remeasureDistance(*m, dx, dz);
    return m->distance;
}

int32_t PLAYER_headingToBall(MatchPlayer *p)
{
    const GamePoint pos = at(p);
    const GamePoint &ball = MATCH_getBall()->pos;
    int32_t dx = ball.x - pos.x, dz = ball.z - pos.z;
    BallMeasure *m = recordOf(p);
    if (!m)
        return dx || dz ? FIX_atan2(dx, dz) : 0;
    if (m->offset != packOffset(dx, dz))
        return remeasureHeading(*m, dx, dz);
    return m->heading;
}

int32_t PLAYER_isBallMovingAway(MatchPlayer *p)
{
    GamePoint ahead;
    uint32_t flags;
    if (!BALL_positionAhead(1, 0, &ahead, &flags))
        return 0;
    const GamePoint pos = at(p);
    GameDelta d;
    GamePoint now = MATCH_getBall()->pos;
    return FX_deltaLength(&pos, &ahead, &d) > FX_deltaLength(&pos, &now, &d);
}

int32_t PLAYER_isFacingBall(MatchPlayer *p)
{
    const GamePoint &pos = at(p);
    const GamePoint &ball = MATCH_getBall()->pos;
    return same(pos, ball) || fold(headingTo(pos, ball) - facingOf(p)) <= kFacingBall;
}

int32_t PLAYER_passLaneRating(MatchPlayer *passer, MatchPlayer *receiver, const int32_t *distance)
{
    // The decisions already count a lane's pressing opponents: one count.
    return DECIDE_laneCount(passer, receiver, distance ? *distance : 0);
}
