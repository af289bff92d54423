// The speeds of off-ball runs: toward a formation target (by phase and how
// far the target lies), in support of the ball, and in a chase.
#include "game/match/player/search.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/player/offside.h"
#include "game/match/player/playerstate.h"
#include "game/motion/animsteer.h"

#include "engine/math/fix.h"

#include <cstdlib>

namespace {

constexpr int32_t kOne = 0x10000;
// In whole numbers this is 6553. It is the floor in clampFactor, so neither a support factor nor a
// distance factor can cut a speed below about a tenth.
constexpr int32_t kMinFactor = kOne / 10;
constexpr uint32_t kTeamAttacking = 0x2;
constexpr uint32_t kTeamRegroup = 0x200;
constexpr int32_t kFarTarget = 384;
constexpr int32_t kAheadOfBall = 432;
constexpr int32_t kFactorHalf = kOne / 2;
constexpr int32_t kFactorPlay = 22938;      // 0.35
constexpr int32_t kPerDistanceSet = 655;    // 0.01
constexpr int32_t kPerDistanceNear = 328;   // 0.005
constexpr int32_t kPerDistanceFar = 1966;   // 0.03
// Support rates multiply distances in whole units, not the feet that scaled() gives. A gap of 1000
// units yields 11687, so the factor is 53849, about 0.82.
constexpr int32_t kSupportNear = 765952;    // 11.6875
constexpr int32_t kSupportAhead = 974848;   // 14.875
constexpr int32_t kChaseOwnerNear = 9830;   // 0.15
constexpr int32_t kChaseOwnerFar = 6554;    // 0.1
constexpr int32_t kChaseClose = 1638;       // 0.025

const GamePoint &at(MatchPlayer *p)
{
    return *MATCH_getPlayerIntPosition(p);
}

GamePoint targetOf(MatchPlayer *p)
{
    return MATCH_getPlayerActivePoint(p);
}

int32_t oct(const GamePoint &a, const GamePoint &b)
{
    return FX_octDistance(b.x - a.x, b.z - a.z);
}

// Side 1 owns z >= 0 and side 0 the negative z, so the halfway line itself counts as side 1's
// half. The side must be masked to 0 or 1 first.
bool ownHalf(uint32_t side, int32_t z)
{
    return (uint32_t)(z >= 0) == side;
}

int32_t clampFactor(int32_t f)
{
    return f < kMinFactor ? kMinFactor : f > kOne ? kOne : f;
}

// A whole-unit distance as the 16.16 value of a twelfth-bit scale: the
// distance in feet.
int32_t scaled(int32_t d)
{
    return d << 12;
}

int32_t sprint(MatchPlayer *p)
{
    return p->actor ? ANIM_getSprintSpeed(p->actor) : 0;
}

int32_t wanted(MatchPlayer *p)
{
    return p->actor ? ANIM_getSpeed(p->actor) : 0;
}

// The support speed toward the target t the caller has read. posZ, the
// player's rounded z when the caller has it, is read only with the ball in
// play; without it his position is rounded there, as before.
int32_t supportSpeedFor(MatchPlayer *p, int32_t base, const GamePoint &t, const int32_t *posZ)
{
    const MatchStateBlock *b = AI_getState();
    const MatchBall *ball = MATCH_getBall();
    // A loose ball is judged by where it will bounce, an owned one by where it is.
    const GamePoint &bz = ball->owner ? ball->pos : ball->bouncePoint;
    uint32_t end = p->team->side & 1;
    int32_t f;
    if (b->phase >= 1 && b->phase <= 5) {
        // In his own half only depth counts, measured from the halfway line: a target less deep
        // than the ball slows him. A deeper one makes f negative, and the clamp then gives full
        // base speed.
        if (ownHalf(end, t.z))
            f = FX_mul(std::abs(bz.z) - std::abs(t.z), kSupportNear);
        else
            f = FX_mul((std::abs(ball->pos.z) - std::abs(t.z)) / 2 + oct(t, ball->pos) / 2, kSupportNear);
    } else if (b->phase == PHASE_IN_PLAY) {
        // In play the rule is split differently: in his own half f grows with the whole distance
        // from target to ball, so it cannot be negative. In the other half it is the signed
        // difference in depth.
        int32_t d = ownHalf(end, t.z) ? oct(t, bz) : std::abs(bz.z) - std::abs(t.z);
        int32_t z = posZ ? *posZ : at(p).z;
        // True when both the target and the player lie deeper than the ball, measured by |z|
        // alone. The steeper rate then applies: 1000 units leave a factor of about 0.77 instead of
        // 0.82.
        bool ahead = std::abs(ball->pos.z) < std::abs(t.z) && !(std::abs(z) <= std::abs(ball->pos.z));
        f = FX_mul(d, ahead ? kSupportAhead : kSupportNear);
    } else {
        return base;
    }
    return FX_mul(clampFactor(kOne - f), base);
}

} // namespace

int32_t PLAYER_supportSpeed(MatchPlayer *p, int32_t base)
{
    return supportSpeedFor(p, base, targetOf(p), nullptr);
}

// The early returns come in order of priority: a user's wanted speed, then a sprint back from
// offside, then the sprints of an attacking side. What is left is base, perhaps cut by the support
// factor, then cut again by the distance to the target.
int32_t PLAYER_offBallSpeed(MatchPlayer *p, int32_t base)
{
    if (p->controller)
        return wanted(p);
    // Any positive amount counts here; the margin of 48 applies only when marks are set at a pass.
    if (PLAYER_offsideAmount(p) > 0)
        return sprint(p);
    const MatchStateBlock *b = AI_getState();
    const MatchBall *ball = MATCH_getBall();
    MatchTeam *t = p->team;
    uint32_t end = t->side & 1;
    GamePoint target = targetOf(p);
    const GamePoint &pos = at(p);
    int32_t far = oct(pos, target);
    if (!(t->flags & kTeamAttacking)) {
        base = supportSpeedFor(p, base, target, &pos.z);
    } else {
        // The 432 units are a tolerance behind the ball. Side 1 attacks toward negative z, so with
        // the bounce point at z 100 a player counts as ahead up to z 532; side 0 mirrors this.
        int32_t x = (end == 1 ? kAheadOfBall : -kAheadOfBall) - pos.z + ball->bouncePoint.z;
        bool ahead = (uint32_t)(x >= 0) == end;
        bool atFeet = ball->owner && (ball->flags & BALL_AT_FEET);
        if (ahead && far > kFarTarget && !atFeet)
            return sprint(p);
        if (!(t->flags & kTeamRegroup)) {
            // Reached with a far target and the player ahead only when the ball is at its owner's
            // feet. That case holds back the sprint only while the regroup flag is set.
            if (far > kFarTarget && ahead)
                return sprint(p);
            // From here base carries the support factor, which the distance factor below
            // multiplies once more.
            base = supportSpeedFor(p, base, target, &pos.z);
        } else if (!(p->lineRole2 == 3 && t->lastDefender != p)) {
            return sprint(p);
        }
    }
    // Position 0 drops the base worked out so far, but the sprint returns above still apply to
    // him.
    if (p->position == 0)
        return wanted(p);
    // Sixteen units make a foot, so 384 units become 24.0 in 16.16.
    int32_t d = scaled(far);
    int32_t f = kOne;
    if (b->phase >= 1 && b->phase <= 5) {
        f = kFactorHalf + FX_mul(kPerDistanceSet, d);
    } else if (b->phase == PHASE_IN_PLAY) {
        // At 24 feet the near rate gives 0.35 + 0.12 = 0.47, while the far rate gives 0.35 + 0.72,
        // clamped to 1. A restart would give 0.5 + 0.24 = 0.74. In other phases the factor stays
        // 1.
        bool near = std::abs(ball->pos.z) < std::abs(target.z) && std::abs(pos.z) > std::abs(ball->pos.z);
        f = kFactorPlay + FX_mul(near ? kPerDistanceNear : kPerDistanceFar, d);
    }
    return FX_mul(clampFactor(f), base);
}

void PLAYER_updateChaseSpeed(MatchPlayer *p)
{
    if (!p->actor)
        return;
    int32_t s = ANIM_getSprintSpeed(p->actor), r = ANIM_getRunSpeed(p->actor), v = ANIM_getMoveSpeed(p->actor);
    const MatchBall *ball = MATCH_getBall();
    MatchTeam *o = p->team->opponent;
    // States without a branch below keep the sprint speed as their wish.
    int32_t want = s;
    if (p->state == PS_CLOSE_DOWN) {
        if (!ball->owner) {
            want = (v + 3 * s) / 4;
        } else {
            // The distance used is that of the opponent nearest to this player, measured from that
            // opponent to the ball. The further off he is, the more is added to the owner's speed:
            // 160 units are 10 feet, which adds 1.5 goal side or 1.0 otherwise.
            MatchPlayer *near = TEAM_nearestWithDistance(&at(p), o, TEAM_NO_ID, nullptr);
            int32_t d = near ? scaled(PLAYER_distanceToBall(near)) : 0;
            int32_t ownerSpeed = ball->owner->actor ? ANIM_getMoveSpeed(ball->owner->actor) : 0;
            bool goalSide = std::abs(ball->pos.z) < std::abs(at(p).z);
            want = ownerSpeed + FX_mul(goalSide ? kChaseOwnerNear : kChaseOwnerFar, d);
        }
    } else if (p->state == PS_DRIBBLE) {
        MatchPlayer *near = TEAM_nearestWithDistance(&at(p), o, TEAM_NO_ID, nullptr);
        int32_t d = near ? scaled(PLAYER_distanceToBall(near)) : 0;
        want = s - FX_mul(kChaseClose, d);
    } else if (p->state == PS_CHASE) {
        int32_t e = scaled(PLAYER_distanceToBall(p));
        MatchPlayer *first = TEAM_nearestToBall(o, TEAM_NO_ID);
        // With no opponent found d equals e, so the subtraction is zero and he wants a full
        // sprint.
        int32_t d = first ? scaled(PLAYER_distanceToBall(first)) : e;
        // A rival 10 feet nearer the ball takes 1.5 off the sprint; one 10 feet further away takes
        // off only 0.25.
        want = d < e ? s - FX_mul(kChaseOwnerNear, e - d) : s - FX_mul(kChaseClose, d - e);
    }
    // A quarter of the current speed is blended in, so the chase speed changes gradually. The
    // result is then held between run and sprint speed, which also catches wishes that fell too
    // low or below zero.
    int32_t w = (v + 3 * want) / 4;
    p->chaseSpeed = w < r ? r : w < s ? w : s;
}
