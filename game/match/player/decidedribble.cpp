// Running with the ball: the way past a challenger or the special move that
// beats him, the opponents in the way forward, breakaways and runs down the
// wing, whether to run onto a dropping ball, and the heading round the man.
#include "game/match/player/decide.h"

#include "engine/math/fix.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/tackle.h"
#include "game/motion/anim.h"
#include "game/sim/draws.h"

#include <algorithm>
#include <cstdlib>

using namespace decide;

namespace {

// Turns the places of the carrier, the challenger and the other opponents into a heading or a
// short dribble vector. DECIDE_dribbleAway aims at the goal or the wing, bends that heading round
// the challenger, then either stores a special move in player->skillMove or passes the plain
// heading through DECIDE_steerOffLines. The cone, breakaway and wing tests return a count or a yes
// or no and leave the vector to their target in out. DECIDE_headingPastChallenger makes a similar
// bend but changes nothing on the player.
constexpr int32_t kStep = 24;
constexpr int32_t kEdge = 64;
constexpr int32_t kWingInside = 192;
constexpr uint32_t kFlagWingRun = 0x400;

// A row fits when its three bands and all its condition bits hold. As DECIDE_dribbleAway fills
// them, the angle is the target's heading less the player's facing, and the facing is the
// challenger's less the player's travel, so values near 512 or -512 mean he comes head on.
struct SkillMoveRow {
    int32_t animation;
    int32_t angleLow, angleHigh;
    int32_t distanceLow, distanceHigh;
    int32_t facingLow, facingHigh;
    uint32_t conditions;
};

// Condition bits.
enum : uint32_t {
    SKILL_NOT_OWN_MIDDLE = 1u << 0,
    SKILL_LEFT_FOR_SIDE = 1u << 1,
    SKILL_RIGHT_FOR_SIDE = 1u << 2,
    SKILL_FACING_FORWARD = 1u << 3,
    SKILL_SLIDE_COMING = 1u << 4,
    SKILL_NOT_WIDE = 1u << 5,
    SKILL_WIDE = 1u << 6,
    SKILL_RARE = 1u << 7,
};

constexpr SkillMoveRow kSkillMoves[5] = {
    {86, -100, 100, 80, 288, -512, -398, SKILL_NOT_OWN_MIDDLE | SKILL_FACING_FORWARD},
    {85, -100, 100, 80, 288, 398, 512, SKILL_NOT_OWN_MIDDLE | SKILL_FACING_FORWARD},
    {87, -171, -14, 0, 192, 256, 512, SKILL_NOT_OWN_MIDDLE | SKILL_FACING_FORWARD | SKILL_NOT_WIDE},
    {88, 14, 171, 0, 192, -512, -256, SKILL_NOT_OWN_MIDDLE | SKILL_FACING_FORWARD | SKILL_NOT_WIDE},
    {84, -384, 384, 48, 192, -512, 512, SKILL_SLIDE_COMING | SKILL_NOT_WIDE},
};

// low < high: low <= v <= high; otherwise v < high or v > low.
bool inBand(int32_t v, int32_t low, int32_t high)
{
    // The second form is for a band across the half-turn seam: with low 400 and high -400, both
    // 450 and -450 pass and 0 fails.
    return low < high ? v >= low && v <= high : v < high || v > low;
}

bool conditionsHold(const MatchPlayer *p, const MatchPlayer *c, uint32_t bits)
{
    const MatchTeam *t = p->team;
    const GamePoint &pos = at(p);
    const int32_t w = pitch().width;
    // Fails only between the halfway line and a third of the pitch length into the own half;
    // nearer the own goal the bit holds again.
    if ((bits & SKILL_NOT_OWN_MIDDLE) && inOwnHalf(t, pos.z) && std::abs(pos.z) < pitch().length / 3)
        return false;
    if ((bits & SKILL_LEFT_FOR_SIDE) && (pos.x < 0) != (t->side == 1))
        return false;
    if ((bits & SKILL_RIGHT_FOR_SIDE) && (pos.x > 0) != (t->side == 1))
        return false;
    if ((bits & SKILL_FACING_FORWARD) && fold(facing(p) - forwardHeading(t)) > 256)
        return false;
    if ((bits & SKILL_SLIDE_COMING) && !(c && TACKLE_isChallengeKind1Pending(c)))
        return false;
    if ((bits & SKILL_NOT_WIDE) && std::abs(pos.x) > 3 * w / 8)
        return false;
    if ((bits & SKILL_WIDE) && std::abs(pos.x) < w / 4)
        return false;
    return !(bits & SKILL_RARE) || RNG_chance(5, 100);
}

int32_t signOf(int32_t v)
{
    return v < 0 ? -1 : 1;
}

// The nearer of two headings to a reference.
int32_t nearerTo(int32_t reference, int32_t a, int32_t b)
{
    return fold(a - reference) <= fold(b - reference) ? a : b;
}

} // namespace

int32_t DECIDE_pickSkillMove(MatchPlayer *player, MatchPlayer *challenger, int32_t distance, int32_t targetAngle,
                             int32_t challengerFacing)
{
    if (PLAYER_isInjured(player))
        return -1;
    // The caller passes plain differences of two headings, which can lie outside the half turn
    // either way that the bands are written for.
    targetAngle = FX_wrapHeading(targetAngle);
    challengerFacing = FX_wrapHeading(challengerFacing);
    int32_t choice = -1;
    uint32_t found = 0;
    for (const SkillMoveRow &r : kSkillMoves) {
        if (!inBand(targetAngle, r.angleLow, r.angleHigh) || !inBand(distance, r.distanceLow, r.distanceHigh) ||
            !inBand(challengerFacing, r.facingLow, r.facingHigh) || !conditionsHold(player, challenger, r.conditions))
            continue;
        // Picks evenly among the fitting rows in one pass: the first is always taken, the second
        // replaces it half the time, the third a third of the time. Each fitting row costs one
        // random draw.
        found++;
        if (RNG_next() % found == 0)
            choice = r.animation;
    }
    return choice;
}

void DECIDE_dribbleAway(MatchPlayer *player, MatchPlayer *challenger, int32_t distance, int32_t challengerHeading,
                        int32_t outnumbered, GameDeltaHeading *out)
{
    MatchTeam *t = player->team;
    const GamePoint &p = at(player);
    const PitchGeometry &g = pitch();
    int32_t sideX = p.x < 0 ? -(g.halfWidth - kWingInside) : g.halfWidth - kWingInside;
    GamePoint target = attackedGoalCentre(t);
    // Pressed deep in his own half in front of the goal, he heads for the wing at a third line
    // instead of upfield through the middle; this goes before the wing-run flag.
    if (distance < 320 && inOwnHalf(t, p.z) && std::abs(p.z) >= g.length / 4 && std::abs(p.x) < kPenaltyHalfWidth)
        target = {sideX, 0, g.thirdLines[t->side & 1]};
    else if (t->flags & kFlagWingRun)
        target = {sideX, 0, attackedLine(t)};
    int32_t h = headingTo(p, target);
    // The angle to clear the challenger by: about 80 degrees inside 160 units, otherwise from the
    // distance but at least 85, about 30 degrees.
    int32_t off = distance < 160 ? 228 : std::max(FIX_asinratio(128, distance / 2), 85);
    int32_t rel = FX_wrapHeading(h - challengerHeading);
    // Outnumbered with the target well off the challenger's line, he turns his back on him and
    // leans towards the target. Challenger at 0, target at 300, distance 100: away is -512, the
    // lean is -228, and -740 wraps to 284.
    if (outnumbered && std::abs(rel) > 185) {
        int32_t away = challengerHeading - 512;
        FX_polarToVector(kStep, FX_wrapHeading(away + signOf(FX_wrapHeading(h - away)) * off), out);
        return;
    }
    // He passes the challenger on the target's side: challenger at 0, target at 50, distance 100
    // gives 228. If the target is over 160 off, the bend starts from the target's heading and is
    // at most 100, so a target at 200 gives 300.
    int32_t base = challengerHeading;
    if (std::abs(rel) > 160) {
        base = h;
        off = std::min(off, 100);
    }
    int32_t heading = rel <= 0 ? base - off : base + off;

    player->skillMove = PLAYER_NO_SKILL_MOVE;
    int32_t move = -1;
    // At difficulty 2 the two challenge kinds get a fixed answer at close range, with no random
    // draw, and the bent heading stays.
    if (t->difficulty == 2 && challenger && TACKLE_isChallengeKind0(challenger) && distance <= 96) {
        move = 87;
    } else if (t->difficulty == 2 && challenger && TACKLE_isChallengeKind1Pending(challenger) && distance <= 144) {
        move = p.x < 0 ? 85 : 86;
    } else if (challenger) {
        move = DECIDE_pickSkillMove(player, challenger, distance, h - facing(player),
                                    facing(challenger) - travel(player));
        // A move from the table goes straight at the target, without the bend. Difficulty 0 drops
        // most of these moves afterwards, but the straight heading remains.
        if (move >= 0)
            heading = h;
        if (move >= 0 && t->difficulty == 0 && RNG_chance(15, 16))
            move = -1;
    }
    if (move >= 0) {
        player->skillMove = (uint16_t)move;
    } else {
        int32_t before = heading;
        heading = DECIDE_steerOffLines(player, heading);
        if (heading != before && fold(heading - h) >= 172 && fold(heading - travel(player)) <= 85 && player->actor)
            PLAYER_setRunSpeed(player, ANIM_getRunSpeed(player->actor));
    }
    FX_polarToVector(kStep, FX_wrapHeading(heading), out);
}

int32_t DECIDE_steerOffLines(MatchPlayer *player, int32_t heading)
{
    const MatchTeam *t = player->team;
    const GamePoint &p = at(player);
    const PitchGeometry &g = pitch();
    heading = FX_wrapHeading(heading);
    int32_t s = FIX_sin(heading), c = FIX_cos(heading);
    bool nearTouch = std::abs(p.x) > g.halfWidth - kEdge, nearGoal = std::abs(p.z) > g.halfLength - kEdge;
    // Near both lines at once the goal line decides, and only in the own half; in the corner at
    // the attacked end the heading is left alone.
    if (nearTouch && !nearGoal) {
        // Only a heading towards the line is turned. Near the touchline at positive x, 200 becomes
        // 0 and 300 becomes 512; an exact 256 is a tie and becomes 0.
        if (s != 0 && (s > 0) == (p.x > 0))
            return nearerTo(heading, 0, 512);
    } else if (nearGoal && (inOwnHalf(t, p.z) || std::abs(p.x) <= kGoalHalfWidth)) {
        if (c != 0 && (c > 0) == (p.z > 0))
            return nearerTo(heading, 256, -256);
    }
    return heading;
}

int32_t DECIDE_forwardCone(MatchPlayer *player, GameDeltaHeading *out, int32_t *total, OpponentHeadings *headings)
{
    const GamePoint &p = at(player);
    GamePoint goal = attackedGoalCentre(player->team);
    FX_deltaOctHeading(&p, &goal, out);
    int32_t narrow = 0, nearby = 0;
    const MatchTeam *opp = player->team->opponent;
    for (uint32_t i = 0; i < opp->onPitch; i++) {
        const MatchPlayer *o = opp->players[i];
        if (o->position == 0 || (o->actor && ANIM_isStarting(o->actor)))
            continue;
        const GamePoint &op = at(o);
        const int32_t toOpponent = headingTo(p, op);
        // Stored before the distance tests, so far opponents are known too; the keeper and players
        // skipped above get no bit. The bits are only added, so the caller must start with known
        // at 0.
        if (headings && i < (uint32_t)MATCH_TEAM_PLAYERS) {
            headings->heading[i] = toOpponent;
            headings->known |= 1u << i;
        }
        int32_t a = fold(toOpponent - out->heading), d = octTo(p, op);
        // Within 85 an opponent counts at any distance. At angle 150 he counts as nearby from 250
        // units but not from 300, and within 144 units he counts even behind the carrier.
        if (a <= 85)
            narrow++;
        else if ((d <= 288 && a < 199) || d <= 144)
            nearby++;
    }
    *total = narrow + nearby;
    return narrow;
}

int32_t DECIDE_breakaway(MatchPlayer *player, GameDeltaHeading *out)
{
    MatchPlayer *owner = MATCH_getBall()->owner;
    const GamePoint &p = at(player);
    MatchTeam *t = player->team;
    if ((owner && owner != player) || inOwnHalf(t, p.z))
        return 0;
    GamePoint goal = attackedGoalCentre(t);
    FX_deltaOctHeading(&p, &goal, out);
    const GamePoint &spot = pitch().penaltySpots[t->side == 1 ? 0 : 1];
    int32_t nearest = 0;
    if (!TEAM_nearestAnyWithDistance(&spot, t->opponent, TEAM_NO_ID, &nearest))
        return 1;
    // Free when no opponent is nearer the penalty spot than the carrier; a tie goes to the
    // carrier. The vector in out leads to the goal, not to the spot, and is written even when the
    // answer is 0.
    return nearest >= FX_octDistanceNearest(spot.x - p.x, spot.z - p.z);
}

int32_t DECIDE_wingRun(MatchPlayer *player, GameDeltaHeading *out)
{
    const MatchTeam *t = player->team;
    const PitchGeometry &g = pitch();
    const GamePoint &p = at(player);
    int32_t limit = t->style == 1 ? g.halfWidth - g.width / 6 : g.width / 4;
    if (std::abs(p.x) < limit)
        return 0;
    GamePoint end = {p.x < 0 ? -(g.halfWidth - kWingInside) : g.halfWidth - kWingInside, 0, attackedLine(t)};
    FX_deltaOctHeading(&p, &end, out);
    const MatchTeam *opp = t->opponent;
    for (uint32_t i = 0; i < opp->onPitch; i++) {
        const MatchPlayer *o = opp->players[i];
        if (o->position == 0 || (o->flags & PFLAG_HURT) || PLAYER_isInjured(o))
            continue;
        const GamePoint &op = at(o);
        // Blocked only by a man in the first half of the way and within 43, about 15 degrees, of
        // the line to the corner.
        if (octTo(p, op) < out->distance / 2 && fold(headingTo(p, op) - out->heading) <= 43)
            return 0;
    }
    return 1;
}

int32_t DECIDE_shouldRunOnto(MatchPlayer *player, MatchPlayer *chaser)
{
    const MatchTeam *t = player->team;
    // Difficulty 0 and 1 refuse half the time, each on its own bit of the draw; higher levels draw
    // nothing here.
    if (t->difficulty <= 1 && !((RNG_next() >> (4 * t->difficulty)) & 1))
        return 0;
    int32_t tick = BALL_timeToEvent(BALL_EVENT_BOUNCE);
    const GamePoint *landing = BALL_pointOfEvent(BALL_EVENT_BOUNCE);
    if (tick < 0 || !landing)
        return 0;
    const GamePoint &p = at(player);
    int32_t mine = octTo(p, *landing);
    int32_t ticks = std::max(tick - MATCH_getBall()->ticksPlayed, 0);
    int32_t reach = player->actor ? ANIM_reachAtSprint(player->actor, headingTo(p, *landing), ticks, 1, 1) : 0;
    // He may fall up to 96 units short of the landing point and still go. Without an actor the
    // reach is 0, so the ball must drop within 96 of him.
    if (reach - mine < -96)
        return 0;
    int32_t theirs = chaser ? octTo(at(chaser), *landing) : 0x7FFFFFFF;
    // In the attacked box he always goes. In his own box he goes only if the chaser is less than
    // 48 farther from the ball than he is, so without a chaser he stays.
    if (std::abs(landing->x) <= kPenaltyHalfWidth && std::abs(landing->z) > pitch().penaltyLine)
        return !inOwnHalf(t, landing->z) || theirs - mine < 48;
    // Outside the box the nearer man goes. One who is 100 units behind the chaser still tries one
    // time in 16, and from 144 behind never.
    if (mine < theirs)
        return 1;
    if (mine - theirs >= 144)
        return 0;
    return RNG_chance(1, 16);
}

int32_t DECIDE_headingPastChallenger(MatchPlayer *player)
{
    const MatchTeam *t = player->team;
    const GamePoint &p = at(player);
    const PitchGeometry &g = pitch();
    GamePoint target = attackedGoalCentre(t);
    if (t->flags & kFlagWingRun)
        target = {p.x < 0 ? -(g.halfWidth - kWingInside) : g.halfWidth - kWingInside, 0, attackedLine(t)};
    int32_t goal = headingTo(p, target);
    const MatchPlayer *c = t->opponent->challenger;
    if (!c)
        return FX_wrapHeading(goal);
    int32_t d = octTo(p, at(c)), hc = headingTo(p, at(c));
    int32_t off = std::max(d < 160 ? 228 : FIX_asinratio(128, d / 2), 85);
    // The target is clear of the challenger, so he only leans 85 away from him: challenger at 0
    // and target at 200 gives 115 or 285, and 285 lies nearer the opposite heading.
    if (fold(goal - hc) > 160)
        return FX_wrapHeading(nearerTo(hc + 512, goal - std::min(off, 85), goal + std::min(off, 85)));
    return FX_wrapHeading(nearerTo(goal, hc - off, hc + off));
}
