// The terms the on-ball scoring and rules and the kicks share: where a point
// lies for a team (its halves, thirds, quarters and boxes, measured toward
// the goal it attacks), the folded angle, the players' positions and
// headings, and the tuning tables by mentality and by team style.
#pragma once

#include "game/match/pitch.h"
#include "game/match/team.h"
#include "game/motion/animsteer.h"
#include "game/sim/geometry.h"

#include <cstdint>
#include <cstdlib>

namespace decide {

// Indexed by mentality 0..4.
constexpr int32_t kShotDistance[5][5] = {
    {200, 200, 200, 200, 200}, // below 288
    {150, 150, 150, 150, 150}, // below 576
    {80, 60, 50, 0, 0},        // below 960
    {20, 10, 5, 0, 0},         // below 1344
    {10, 5, 0, 0, 0},          // 1344 and beyond
};
constexpr int32_t kShotAngle[5][5] = {
    {40, 20, 5, 0, 0},           // below 14
    {50, 35, 20, 20, 20},        // below 43
    {100, 90, 60, 60, 60},       // below 114
    {100, 100, 95, 95, 95},      // 114..170
    {100, 100, 100, 100, 100},   // 171 and wider
};
constexpr int32_t kPassGood[5] = {88, 88, 88, 88, 88};
constexpr int32_t kPassAcceptable[5] = {75, 75, 75, 75, 75};
constexpr int32_t kPassMinimum[5] = {60, 60, 60, 60, 60};
constexpr int32_t kShotBase[5] = {120, 130, 145, 155, 160};
constexpr int32_t kClassBonus[3][5] = {
    {100, 100, 80, 50, 40},
    {0, 10, 30, 30, 40},
    {0, 5, 10, 10, 10},
};
// By difficulty 0..2: the pass thresholds are raised at difficulty 0.
constexpr int32_t kDifficultyBonus[3] = {20, 0, 0};

// Indexed by team style 0..2.
constexpr int32_t kShortPass[3] = {0, 20, 0};
constexpr int32_t kMediumPass[3] = {20, 60, 30};
constexpr int32_t kLongerPass[3] = {40, 50, 30};
constexpr int32_t kLongPass[3] = {20, 5, 70};
// [central 0 / wide 1][receiver deep own, own near centre, opponent near centre, deep opponent].
constexpr int32_t kZone[2][4][3] = {
    {{0, 20, 0}, {20, 40, 0}, {20, 40, 10}, {50, 50, 50}},
    {{40, 40, 40}, {20, 0, 20}, {30, 20, 40}, {30, 20, 35}},
};

constexpr int32_t kPenaltyHalfWidth = 1056;
constexpr int32_t kGoalHalfWidth = 201;
constexpr int32_t kPenaltyDepth = 864;

inline int32_t fold(int32_t angle)
{
    return std::abs(FX_wrapHeading(angle));
}

inline int32_t index3(uint32_t v)
{
    return v > 2 ? 2 : (int32_t)v;
}

inline int32_t index5(uint32_t v)
{
    return v > 4 ? 4 : (int32_t)v;
}

inline const PitchGeometry &pitch()
{
    return *PITCH_get();
}

inline const GamePoint &at(const MatchPlayer *p)
{
    return *MATCH_getPlayerIntPosition(const_cast<MatchPlayer *>(p));
}

inline int32_t facing(const MatchPlayer *p)
{
    return p->actor ? ANIM_getFacing(p->actor) : 0;
}

inline int32_t travel(const MatchPlayer *p)
{
    return p->actor ? ANIM_getTravelHeading(p->actor) : 0;
}

inline int32_t moveSpeed(const MatchPlayer *p)
{
    return p->actor ? ANIM_getMoveSpeed(p->actor) : 0;
}

inline int32_t octTo(const GamePoint &a, const GamePoint &b)
{
    return FX_octDistance(b.x - a.x, b.z - a.z);
}

inline int32_t headingTo(const GamePoint &a, const GamePoint &b)
{
    GameDeltaHeading d;
    return FX_deltaHeading(&a, &b, &d);
}

// 512 for a team defending the +z goal, else 0.
inline int32_t forwardHeading(const MatchTeam *t)
{
    return t->side == 1 ? 512 : 0;
}

// The z of the goal line the team attacks.
inline int32_t attackedLine(const MatchTeam *t)
{
    return t->side == 1 ? -pitch().halfLength : pitch().halfLength;
}

inline GamePoint attackedGoalCentre(const MatchTeam *t)
{
    return {0, 0, attackedLine(t)};
}

// z measured toward the goal the team attacks: negative is forward.
inline int32_t depth(const MatchTeam *t, int32_t z)
{
    return t->side == 1 ? z : -z;
}

inline bool inOwnHalf(const MatchTeam *t, int32_t z)
{
    return (z >= 0) == (t->side == 1);
}

// Beyond the third line (L/6 from the centre) on the team's own side.
inline bool inOwnThird(const MatchTeam *t, int32_t z)
{
    return t->side == 1 ? z > pitch().thirdLines[1] : z < pitch().thirdLines[0];
}

inline bool inAttackingThird(const MatchTeam *t, int32_t z)
{
    return t->side == 1 ? z < pitch().thirdLines[0] : z > pitch().thirdLines[1];
}

// Inside the penalty area of the half the team attacks.
inline bool inAttackedBox(const MatchTeam *t, const GamePoint &p)
{
    return PITCH_inPenaltyArea(&p) && !inOwnHalf(t, p.z);
}

inline bool inOwnBox(const MatchTeam *t, const GamePoint &p)
{
    return PITCH_inPenaltyArea(&p) && inOwnHalf(t, p.z);
}

// On the pitch, lines included.
inline bool insidePitch(const GamePoint &p)
{
    return std::abs(p.x) <= pitch().halfWidth && std::abs(p.z) <= pitch().halfLength;
}

inline int32_t goodThreshold(const MatchTeam *t)
{
    return kPassGood[index5(t->mentality)] + kDifficultyBonus[index3(t->difficulty)];
}

inline int32_t acceptableThreshold(const MatchTeam *t)
{
    return kPassAcceptable[index5(t->mentality)] + kDifficultyBonus[index3(t->difficulty)];
}

inline int32_t minimumThreshold(const MatchTeam *t)
{
    return kPassMinimum[index5(t->mentality)] + kDifficultyBonus[index3(t->difficulty)];
}

} // namespace decide
