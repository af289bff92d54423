// The attribute curves. A curve with ends y0 (attribute 0) and y1 (6) is
// FX_interpolate(0, 6.0, y0, y1, a): y0 + round(s x a) with the slope s
// truncated toward zero, so an uneven step falls a unit short of y1 (239,
// not 240). Curves over the assistance level span 0..2.0 instead.
#include "game/match/curves.h"

#include "game/match/ball/ball.h"
#include "game/match/pitch.h"

#include "engine/math/fix.h"

namespace {

// 1.0 in 16.16 fixed point.
constexpr int32_t kOne = 0x10000;

// Attribute bytes the curves read.
enum : int32_t {
    kAimAttribute = 1,     // aim, slowdown, repeats
    // Compared between two players by PLAYER_getContestChance, not used on its own.
    kContestAttribute = 3,
    kShotAttribute = 5,
    // Sets the fall time as well as the running speeds.
    kPaceAttribute = 6,
    kMassAttribute = 7,
    kTackleAttribute = 8,
    // Besides range it feeds the goalkeeper's advance, wide depth and catch slack.
    kKeeperRangeAttribute = 9,
    kKeeperPlacingAttribute = 10,
    kKeeperReactionAttribute = 11,
};

// 16.16 value of the curve between y0 and y1 (16.16) at attribute byte a.
int32_t curve(int32_t y0, int32_t y1, int32_t a)
{
    return FX_interpolate(0, 6 * kOne, y0, y1, a * kOne);
}

// Drops the fraction by shifting, so a positive value a hair under a whole number loses a full
// unit.
int32_t whole(int32_t v)
{
    return v >> 16;
}

// A whole-number curve between whole ends.
int32_t wholeCurve(int32_t y0, int32_t y1, const MatchPlayer *player, int32_t byte)
{
    return whole(curve(y0 * kOne, y1 * kOne, player->attributes[byte]));
}

// Runs over the team's difficulty rather than an attribute: ends 320 and 160 give 320, 240 and 160
// at levels 0, 1 and 2.
int32_t levelCurve(int32_t y0, int32_t y1, const MatchPlayer *player)
{
    return whole(FX_interpolate(0, 2 * kOne, y0 * kOne, y1 * kOne, (int32_t)player->team->difficulty * kOne));
}

// True for a team without user controllers at difficulty 2; it adds sprint speed and removes the
// goalkeeper's reaction delay.
bool computerHelped(const MatchTeam *team)
{
    return team->userControllers == 0 && team->difficulty == 2;
}

// trunc16(x / 100) times c, its whole part.
int32_t hundredths(int32_t x, int32_t c)
{
    // x is shifted up to 16.16 first, so it must stay below 32768. The truncated quotient shows in
    // the result: x = 960 with c = 10.0 gives 95, not 96.
    return whole(FX_mul(FIX_div(x * kOne, 100 * kOne), c));
}

} // namespace

int32_t PLAYER_getStamina(const StatsPlayerRow *profile)
{
    return profile->stamina;
}

// An injured player gets a flat 4.0, below the curve's lowest 5.0. Players without a profile are
// treated as fit.
int32_t PLAYER_getRunSpeed(const MatchPlayer *player)
{
    if (player->profile && (player->profile->status & STATUS_INJURED))
        return 4 * kOne;
    return curve(5 * kOne, 6 * kOne, player->attributes[kPaceAttribute]);
}

int32_t PLAYER_getSprintSpeed(const MatchPlayer *player)
{
    if (player->profile && (player->profile->status & STATUS_INJURED))
        return 4 * kOne;
    int32_t speed = curve(6 * kOne + kOne / 2, 9 * kOne, player->attributes[kPaceAttribute]);
    // The extra 0.5 is added after the injury return, so an injured player does not receive it.
    return computerHelped(player->team) ? speed + kOne / 2 : speed;
}

// Both ends are equal, so the result is 0.5 whatever the pace attribute.
int32_t PLAYER_getAcceleration(const MatchPlayer *player)
{
    return curve(kOne / 2, kOne / 2, player->attributes[kPaceAttribute]);
}

// Stays in 16.16, unlike the whole-number curves, and falls from 20.0 to 10.0 as the attribute
// rises.
int32_t PLAYER_getSlowdown(const MatchPlayer *player)
{
    return curve(20 * kOne, 10 * kOne, player->attributes[kAimAttribute]);
}

// The slope 40 / 6 is truncated, so attribute 3 gives 89 rather than 90.
int32_t PLAYER_getMass(const MatchPlayer *player)
{
    return wholeCurve(70, 110, player, kMassAttribute);
}

int32_t PLAYER_getFallTime(const MatchPlayer *player)
{
    return wholeCurve(5, 15, player, kPaceAttribute);
}

// The low end is always 0. The high end narrows from 36 to 16, and a falling curve keeps its whole
// values, since the truncated slope leaves it slightly above them: attribute 3 gives 26 and 6
// gives 16.
void PLAYER_getShotSpread(const MatchPlayer *player, int32_t *low, int32_t *high)
{
    *low = wholeCurve(0, 0, player, kShotAttribute);
    *high = wholeCurve(36, 16, player, kShotAttribute);
}

int32_t PLAYER_getShotRange(const MatchPlayer *player)
{
    return wholeCurve(1440, 3840, player, kShotAttribute);
}

// Both slopes are uneven, so attribute 6 yields 1999 and 4999.
void PLAYER_getLongShotRanges(const MatchPlayer *player, int32_t *nearRange, int32_t *farRange)
{
    *nearRange = wholeCurve(1000, 2000, player, kShotAttribute);
    *farRange = wholeCurve(3000, 5000, player, kShotAttribute);
}

// The two curves share one slope, which keeps b 48 above a at every attribute.
void PLAYER_getChallengeDistances(const MatchPlayer *player, int32_t *a, int32_t *b)
{
    *a = wholeCurve(320, 240, player, kTackleAttribute);
    *b = wholeCurve(368, 288, player, kTackleAttribute);
}

int32_t TACKLE_getBallChance(const MatchPlayer *tackler)
{
    return wholeCurve(80, 60, tackler, kTackleAttribute);
}

// Steeper than TACKLE_getBallChance: higher below attribute 3, equal at 3, where both give 70, and
// lower above it.
int32_t TACKLE_getShieldBallChance(const MatchPlayer *tackler)
{
    return wholeCurve(90, 50, tackler, kTackleAttribute);
}

// Depends on the difference alone: equal players give 50, a lead of 2 gives 65 and a deficit of 2
// gives 35. The ends 5 and 95 mean neither player is certain to win.
int32_t PLAYER_getContestChance(const MatchPlayer *a, const MatchPlayer *b)
{
    int32_t difference = (int32_t)a->attributes[kContestAttribute] - (int32_t)b->attributes[kContestAttribute];
    return whole(FX_interpolate(-6 * kOne, 6 * kOne, 5 * kOne, 95 * kOne, difference * kOne));
}

// With a slope of 6 the top attribute reaches 20 + 36 = 56, not 60.
int32_t PLAYER_getAimSkill(const MatchPlayer *player)
{
    // Raw ends: the slope truncates to the whole number 6.
    return curve(20, 60, player->attributes[kAimAttribute]);
}

// Interpolates twice: the attribute sets the chance at n = 0 and at n = 3, then n picks a point
// between them. Attribute 0 runs from 30 to 0, so n = 1 gives 20. A result below zero becomes 0.
int32_t PLAYER_getRepeatChance(const MatchPlayer *player, int32_t n)
{
    int32_t a = player->attributes[kAimAttribute];
    int32_t first = curve(30 * kOne, 90 * kOne, a);
    int32_t last = curve(0, 10 * kOne, a);
    int32_t chance = FX_interpolate(0, 3 * kOne, first, last, n * kOne);
    return chance < 0 ? 0 : whole(chance);
}

// Scales a base range of 2.0 to 5.0 by how far the ball is from the goalkeeper's own goal, so a
// close ball shortens both ends. The attribute has no effect while the curve ends are equal.
void KEEPER_getReactionRange(const MatchPlayer *keeper, int32_t *low, int32_t *high)
{
    const MatchTeam *team = keeper->team;
    int32_t byte = keeper->attributes[kKeeperReactionAttribute];
    int32_t lo = curve(2 * kOne, 2 * kOne, byte), hi = curve(5 * kOne, 5 * kOne, byte);
    if (computerHelped(team))
        lo = hi = 0;
    const GamePoint &ball = MATCH_getBall()->pos;
    int32_t halfLength = PITCH_get()->halfLength;
    // Distance from the ball to his own goal line: side 1 defends the positive z end, the other
    // side the negative.
    int32_t g = team->side == 1 ? halfLength - ball.z : halfLength + ball.z;
    // 48 units make a yard, so a ball 600 units away is at 12.5.
    int32_t yards = FIX_div(FX_octDistance(ball.x, g) * kOne, 48 * kOne);
    int32_t divisor;
    if (team->userControllers)
        divisor = team->difficulty == 0 ? 15 * kOne : team->difficulty == 2 ? 30 * kOne : 25 * kOne;
    else
        divisor = team->difficulty == 0 ? 10 * kOne : team->difficulty == 2 ? 35 * kOne : 25 * kOne;
    int32_t f = FIX_div(yards, divisor);
    // Beyond the divisor's distance the full range applies. At 12.5 yards with a divisor of 25.0
    // the factor is 0.5, giving 1 and 2 after truncation.
    if (f > kOne)
        f = kOne;
    *high = (int16_t)whole(FX_mul(hi, f));
    *low = whole(FX_mul(lo, f));
}

// Here the attribute does count: the low end drops from 3 to 0 while the high end stays at 6, and
// the ball's distance plays no part.
void KEEPER_getFreeKickReactionRange(const MatchPlayer *keeper, int32_t *low, int32_t *high)
{
    *low = wholeCurve(3, 0, keeper, kKeeperReactionAttribute);
    *high = wholeCurve(6, 6, keeper, kKeeperReactionAttribute);
}

int32_t KEEPER_getChallengeRange(const MatchPlayer *keeper)
{
    return wholeCurve(480, 800, keeper, kKeeperRangeAttribute);
}

// Advances 10 units per hundred of distance at attribute 0, rising towards 20 at attribute 6: a
// distance of 1000 gives 100 at attribute 0.
int32_t KEEPER_getAdvance(const MatchPlayer *keeper, int32_t distance)
{
    int32_t c = curve(10 * kOne, 20 * kOne, keeper->attributes[kKeeperRangeAttribute]);
    return hundredths(distance, c);
}

int32_t KEEPER_getWideDepth(const MatchPlayer *keeper)
{
    return wholeCurve(80, 240, keeper, kKeeperRangeAttribute);
}

// Grows with the point's distance from the centre of his own goal, at 40 per hundred for attribute
// 0 down to 15 for attribute 6. A point 500 away gives 200 at attribute 0.
int32_t KEEPER_getDeadBand(const MatchPlayer *keeper, const GamePoint *point)
{
    int32_t halfLength = PITCH_get()->halfLength;
    GamePoint goal = {0, 0, keeper->team->side == 1 ? halfLength : -halfLength};
    GameDelta d;
    int32_t distance = FX_deltaOct(point, &goal, &d);
    int32_t c = curve(40 * kOne, 15 * kOne, keeper->attributes[kKeeperPlacingAttribute]);
    return hundredths(distance, c);
}

// Half the distance to the point plus a share that shrinks from 768 to 256 as the range attribute
// rises.
int32_t KEEPER_getCatchSlack(MatchPlayer *keeper, const GamePoint *point)
{
    GameDelta d;
    int32_t distance = FX_deltaOct(MATCH_getPlayerIntPosition(keeper), point, &d);
    return distance / 2 + wholeCurve(768, 256, keeper, kKeeperRangeAttribute);
}

// Set by the team's difficulty, not by the goalkeeper's attributes; levels other than 0 and 2 take
// the default.
int32_t KEEPER_getReachFactor(const MatchPlayer *keeper)
{
    switch (keeper->team->difficulty) {
    case 0: return kOne / 2;
    case 2: return 45875; // 0.7
    default: return 39321; // 0.6
    }
}

// This distance rises with the level while the next two fall; at level 2 the three meet at 160. At
// level 1 they are 80, 240 and 320.
int32_t PLAYER_getLevelDistance1(const MatchPlayer *player) { return levelCurve(0, 160, player); }
int32_t PLAYER_getLevelDistance2(const MatchPlayer *player) { return levelCurve(320, 160, player); }
int32_t PLAYER_getLevelDistance3(const MatchPlayer *player) { return levelCurve(480, 160, player); }
// Both limits end at 60 for level 2; at level 1 this one is 270 and the next 240.
int32_t PLAYER_getLevelLimit1(const MatchPlayer *player) { return levelCurve(480, 60, player); }
int32_t PLAYER_getLevelLimit2(const MatchPlayer *player) { return levelCurve(420, 60, player); }
