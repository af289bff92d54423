// Impacts between players: an elastic exchange of their horizontal
// velocities weighted by mass, graded into nothing, a stumble or a fall,
// each reaction played in the direction the body is pushed; the same
// reactions for a player hit by the ball.
#include "game/match/player/impact.h"

#include "game/match/controllers.h"
#include "game/match/curves.h"
#include "game/match/event.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/motion/anim.h"
#include "game/motion/animcat.h"
#include "game/motion/animsteer.h"

#include "engine/math/fix.h"

#include <cstdlib>

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kGrounded = 17;  // a root below this is on the ground already
constexpr int32_t kKnee = 48;
constexpr int32_t kLowKnee = 24;
constexpr int32_t kLowBand = 32;
constexpr int32_t kMidBand = 64;
constexpr int32_t kSideBand = 48;
constexpr int32_t kContactReach = 41;
constexpr int32_t kUnaffectedMass = 256;
constexpr int32_t kTickScale = 60 * kOne;
constexpr int32_t kImpactScale = 0x347E51; // 52.4934
constexpr int64_t kFallChange = 144LL * kOne;
constexpr int64_t kStumbleChange = 9LL * kOne;
constexpr int32_t kStumbleRoot = 71;
constexpr int32_t kStumbleSpeed = 15 * kOne;
constexpr int32_t kStumbleTurn = 171;
constexpr int32_t kApart = 43;
constexpr int32_t kQuarter = 256;

// The request bits of one push direction and the number of height bands it is split into: 2 for
// the two side sectors, 3 for the rest.
struct Sector {
    uint32_t bits;
    int32_t kind;
};
constexpr Sector kSectors[8] = {{0x10, 3},  {0x210, 3}, {0x240, 2}, {0x220, 3},
                                {0x20, 3},  {0x120, 3}, {0x140, 2}, {0x110, 3}};

// Rounds to the nearest whole number, halves away from zero, for a positive divisor: -7 / 2 gives
// -4 where plain division gives -3. Both directions of travel are thus rounded alike.
int64_t roundDiv(int64_t n, int64_t d)
{
    return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

int32_t rootHeight(const MatchPlayer *p)
{
    return p->actor ? ANIM_getRootHeight(p->actor) : 0;
}

uint32_t severityBit(int32_t severity)
{
    return severity == IMPACT_FALL ? REACT_FALL : REACT_STUMBLE;
}

uint32_t levelBits(MatchPlayer *p)
{
    return PLAYER_kneeHeight(p) < kLowKnee ? REACT_LEVEL_LOW : REACT_LEVEL_HIGH;
}

int32_t grade(int32_t ox, int32_t oz, int32_t nx, int32_t nz)
{
    int64_t dx = nx - ox, dz = nz - oz;
    // The squared length of the velocity change, kept in 16.16, so the limits are squares too: 144
    // is a change of 12.0 and 9 a change of 3.0. A change of 5.0 gives 25 and a stumble.
    int64_t change = ((dx * dx) >> 16) + ((dz * dz) >> 16);
    return change >= kFallChange ? IMPACT_FALL : change >= kStumbleChange ? IMPACT_STUMBLE : IMPACT_NONE;
}

// The new velocity mirrored about the old direction when it turned by at
// most a quarter turn from it, else reversed; its speed kept.
void mirrorVelocity(int32_t ox, int32_t oz, int32_t *nx, int32_t *nz)
{
    int32_t speed = FIX_hypot(*nx, *nz);
    if (!speed)
        return;
    int32_t was = FIX_atan2(ox, oz), now = FIX_atan2(*nx, *nz);
    // With an old heading of 0, a new one of 100 becomes -100, while 400 is more than a quarter
    // turn away and is reversed to 912, the same as -112.
    int32_t heading = std::abs(FX_wrapHeading(now - was)) <= kQuarter ? 2 * was - now : now + 512;
    int32_t s, c;
    FIX_sincos(heading, &s, &c);
    *nx = FX_mul(speed, s);
    *nz = FX_mul(speed, c);
}

uint32_t request(MatchPlayer *p, int32_t heading, int32_t otherHeight, int32_t severity)
{
    int32_t sector = PLAYER_reactionSector(heading, p->actor ? ANIM_getFacing(p->actor) : 0);
    return kSectors[sector].bits | PLAYER_heightBandBits(p, sector, otherHeight) | levelBits(p) |
           severityBit(severity);
}

} // namespace

int32_t PLAYER_kneeHeight(MatchPlayer *p)
{
    int32_t k = rootHeight(p) - kKnee;
    return k < 0 ? 0 : k;
}

int32_t PLAYER_reactionSector(int32_t heading, int32_t facing)
{
    // The half turn makes this the side the push comes from: pushed along his facing gives -512
    // and sector 0, pushed straight back gives 0 and sector 4. Sectors 2 and 6 are the wide side
    // ones. The limits must stay in rising order, since the first match wins.
    int32_t d = FX_wrapHeading(heading - facing - 512);
    static const int32_t kBelow[7] = {-469, -383, -125, -39, 47, 133, 391};
    for (int32_t s = 0; s < 7; s++)
        if (d < kBelow[s])
            return s;
    return d <= 476 ? 7 : 0;
}

uint32_t PLAYER_heightBandBits(MatchPlayer *p, int32_t sector, int32_t y)
{
    // The bands move with the body. With a root at 80 the knee value is 32, so a contact at 70 is
    // in the middle band of a three-band sector (64 to 95) and in the lower band of a side sector
    // (below 80).
    int32_t knee = PLAYER_kneeHeight(p);
    if (kSectors[sector & 7].kind == 2)
        return y < knee + kSideBand ? 0x10000 : 0x8000;
    return y < knee + kLowBand ? 0x2000 : y < knee + kMidBand ? 0x4000 : 0x1000;
}

void PLAYER_stumbleHeading(MatchPlayer *p, int32_t severity, int32_t *heading)
{
    // Applies just to a stumble with a low root and a speed of at least 15.0 along one axis. The
    // push heading is then replaced by one 171, about 60 degrees, to one side of his run, so he
    // stumbles on instead of stopping dead.
    if (severity != IMPACT_STUMBLE || !p->actor || rootHeight(p) > kStumbleRoot)
        return;
    int32_t vx = ANIM_getVelocityX(p->actor), vz = ANIM_getVelocityZ(p->actor);
    if (std::abs(vx) < kStumbleSpeed && std::abs(vz) < kStumbleSpeed)
        return;
    int32_t c = (vx || vz) ? ANIM_getMoveHeading(p->actor) : ANIM_getFacing(p->actor);
    int32_t d = FX_wrapHeading(*heading - c);
    *heading = FX_wrapHeadingUp(d < kStumbleTurn ? c - kStumbleTurn : c + kStumbleTurn);
}

void PLAYER_exchangeVelocities(int32_t massA, int32_t massB, int32_t va[2], int32_t vb[2])
{
    int64_t m = massA + massB;
    for (int32_t k = 0; k < 2; k++) {
        // The formula is linear, so the scaling cancels out apart from rounding, and the 64-bit
        // products leave room for it.
        int64_t a = roundDiv((int64_t)va[k] * kTickScale, kImpactScale);
        int64_t b = roundDiv((int64_t)vb[k] * kTickScale, kImpactScale);
        int64_t u = a - b;
        // Equal masses swap their velocities. With masses 90 and 70, A at 4.0 and B at rest, A
        // keeps 0.5 and B gets 4.5. The masses must not add up to 0.
        int64_t na = (massA - massB) * u / m + b;
        int64_t nb = 2 * massA * u / m + b;
        va[k] = (int32_t)roundDiv(na * kImpactScale, kTickScale);
        vb[k] = (int32_t)roundDiv(nb * kImpactScale, kTickScale);
    }
}

int32_t PLAYER_playReaction(MatchPlayer *p, uint32_t req, int32_t heading)
{
    AnimActor *a = p->actor;
    if (!a)
        return 0;
    int32_t anim = ANIM_pickAnimation(req);
    // Nothing has been changed up to here, so a refusal leaves the player as he was, and the
    // caller reports no reaction.
    if (!ANIM_canFollow(a, anim) || p->state == PS_CHALLENGE)
        return 0;
    // The animation is not started here: its number and the heading go along as state arguments,
    // and PLAYER_knockedAnimState plays it.
    PLAYER_setState(p, PS_KNOCKED_ANIM, 1, 0, (uint32_t)anim, (uint32_t)heading);
    bool fall = (req & REACT_FALL) != 0;
    int32_t number = MATCH_playerIndex(p);
    EVENT_raise(fall ? 100 : 101, &number);
    if (p->controller)
        CTRL_feedback(p->controller, fall ? 5 : 4, FX_wrapHeading(heading - ANIM_getFacing(a)), fall ? 15 : 10);
    if (req & REACT_LEVEL_HIGH) {
        int32_t none = 0;
        EVENT_raise(102, &none);
    }
    PLAYER_dropPassLinks(p);
    return 1;
}

int32_t PLAYER_ballHitReaction(MatchPlayer *p, int32_t s, int32_t h, int32_t y)
{
    if (s == IMPACT_NONE || !p->actor || rootHeight(p) < kGrounded)
        return 0;
    int32_t sine, cosine;
    FIX_sincos(h, &sine, &cosine);
    int32_t push = s == IMPACT_FALL ? 3 * kOne : 2 * kOne;
    int32_t px = FX_mul(sine, push), pz = FX_mul(cosine, push);
    // A hit at the legs topples the body against the ball's direction, so the push is reversed.
    if (y < PLAYER_kneeHeight(p) + kLowBand) {
        px = -px;
        pz = -pz;
    }
    // His own movement counts: running at 4.0 along heading 0, a stumble push of 2.0 from the
    // front leaves 2.0, and he still goes down forward.
    int32_t heading = FIX_atan2(ANIM_getVelocityX(p->actor) + px, ANIM_getVelocityZ(p->actor) + pz);
    PLAYER_stumbleHeading(p, s, &heading);
    return PLAYER_playReaction(p, request(p, heading, y, s), heading);
}

int32_t PLAYER_resolveImpact(MatchPlayer *a, MatchPlayer *b, const GamePoint *posA, const GamePoint *posB,
                             int32_t reactA, int32_t reactB, int32_t *resultA, int32_t *resultB)
{
    *resultA = *resultB = 0;
    if (!a->actor || !b->actor)
        return 0;
    // A player whose root is below 17 is already on the ground and cannot be knocked down again,
    // but he can still bring the other one down.
    if (rootHeight(a) < kGrounded)
        reactA = IMPACT_NONE;
    if (rootHeight(b) < kGrounded)
        reactB = IMPACT_NONE;
    if (reactA == IMPACT_NONE && reactB == IMPACT_NONE)
        return 0;
    GamePoint pa = posA ? *posA : *MATCH_getPlayerIntPosition(a);
    GamePoint pb = posB ? *posB : *MATCH_getPlayerIntPosition(b);
    if (!posA)
        pa.y = rootHeight(a);
    if (!posB)
        pb.y = rootHeight(b);
    int32_t dx = pb.x - pa.x, dz = pb.z - pa.z;
    if (std::abs(dx) >= kContactReach || std::abs(dz) >= kContactReach)
        return 0;
    int32_t va[2] = {ANIM_getVelocityX(a->actor), ANIM_getVelocityZ(a->actor)};
    int32_t vb[2] = {ANIM_getVelocityX(b->actor), ANIM_getVelocityZ(b->actor)};
    // The offset is shifted to 16.16 to match the velocities, and 64 bits hold the squares. With B
    // 30 ahead along x, A at 5.0 and B at 2.0, the next gap is 27, so they are closing.
    int64_t nowX = (int64_t)dx << 16, nowZ = (int64_t)dz << 16;
    int64_t nextX = nowX + vb[0] - va[0], nextZ = nowZ + vb[1] - va[1];
    if (nextX * nextX + nextZ * nextZ > nowX * nowX + nowZ * nowZ)
        return 0; // moving apart
    bool lowA = pa.y < PLAYER_kneeHeight(b) + kLowBand;
    bool lowB = pb.y < PLAYER_kneeHeight(a) + kLowBand;
    int32_t na[2] = {va[0], va[1]}, nb[2] = {vb[0], vb[1]};
    // A player who is not to react enters with mass 256 in place of his own.
    PLAYER_exchangeVelocities(reactA ? PLAYER_getMass(a) : kUnaffectedMass,
                              reactB ? PLAYER_getMass(b) : kUnaffectedMass, na, nb);
    // Graded on the plain exchange, before the height rule below. That rule gives the low player
    // his old velocity back, which would grade as no change at all.
    int32_t sa = reactA == IMPACT_GRADED ? grade(va[0], va[1], na[0], na[1]) : reactA;
    int32_t sb = reactB == IMPACT_GRADED ? grade(vb[0], vb[1], nb[0], nb[1]) : reactB;
    // One player came in low on the other. With roots at 30 and 80, the first is below the other's
    // limit of 64 while the second is above the first's limit of 32. The low one keeps his course,
    // and the other falls the mirrored way.
    if (lowA != lowB) {
        if (lowA) {
            na[0] = va[0], na[1] = va[1];
            mirrorVelocity(vb[0], vb[1], &nb[0], &nb[1]);
        } else {
            nb[0] = vb[0], nb[1] = vb[1];
            mirrorVelocity(va[0], va[1], &na[0], &na[1]);
        }
    }
    int32_t ha = FIX_atan2(na[0], na[1]), hb = FIX_atan2(nb[0], nb[1]);
    PLAYER_stumbleHeading(a, sa, &ha);
    PLAYER_stumbleHeading(b, sb, &hb);
    // Two bodies pushed almost the same way are spread to 43 apart: headings 100 and 110 miss 33,
    // split into 16 and 17, and become 84 and 127. The sign of the gap keeps each on his own side.
    if (!ANIM_isActing(a->actor) && !ANIM_isActing(b->actor)) {
        int32_t gap = FX_wrapHeading(hb - ha);
        if (std::abs(gap) < kApart) {
            int32_t missing = kApart - std::abs(gap);
            int32_t half = missing / 2, rest = missing - half;
            if (gap >= 0) {
                ha -= half;
                hb += rest;
            } else {
                ha += half;
                hb -= rest;
            }
        }
    }
    int32_t played = 0;
    if (reactA && sa) {
        *resultA = PLAYER_playReaction(a, request(a, ha, pb.y, sa), ha) ? sa : 0;
        played |= *resultA != 0;
    }
    if (reactB && sb) {
        *resultB = PLAYER_playReaction(b, request(b, hb, pa.y, sb), hb) ? sb : 0;
        played |= *resultB != 0;
    }
    return played;
}
