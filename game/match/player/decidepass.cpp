// Every team-mate as a pass target: its class by direction and depth, its
// safety against the opponents in the lane and racing for the point, the
// passer's facing, and the bonuses of its zone and class.
#include "game/match/player/decide.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/curves.h"
#include "game/match/player/search.h"
#include "game/match/player/decideterms.h"
#include "game/sim/draws.h"

#include <algorithm>
#include <cstdlib>

using namespace decide;

namespace {

// A receiver is led by a quarter of his distance from the ball, so this cap takes over from 1344
// units on: at 800 the lead is 200, at 2000 it is 336.
constexpr int32_t kLeadCap = 336;
// Zone value and class bonus together must exceed this before a pass can fill the second column of
// PassBest.
constexpr int32_t kValuable = 140;
constexpr int32_t kShortRange = 1680;
constexpr int32_t kTooShort = 192;
constexpr int32_t kHighBall = 96;
constexpr int32_t kHighBallRange = 2880;
constexpr int32_t kKickoffRange = 1200;
// Compared with the pass length minus the opponent's distance, so an opponent up to 288 beyond the
// target still counts in the lane.
constexpr int32_t kLaneMargin = -288;
// passSafety sets the loft to 0 or to at least 224, so this threshold cleanly parts ground passes
// from lofted ones.
constexpr int32_t kLoftedFrom = 97;
constexpr uint32_t kFlagLowCone = 0x4; // the opponent's narrow lane cone

bool inOpponentBox(const MatchTeam *t, const GamePoint &p)
{
    return inAttackedBox(t, p);
}

// Deep in a half: beyond the quarter line (|z| >= L/4 in the own half,
// |z| > L/4 in the other).
bool deepInOwnHalf(const MatchTeam *t, const GamePoint &p)
{
    return inOwnHalf(t, p.z) && std::abs(p.z) >= pitch().length / 4;
}

bool deepInOpponentHalf(const MatchTeam *t, const GamePoint &p)
{
    return !inOwnHalf(t, p.z) && std::abs(p.z) > pitch().length / 4;
}

// A player's pace toward a point: halfway from his speed now to his sprint.
int32_t paceOf(const MatchPlayer *p)
{
    return (moveSpeed(p) + 2 * PLAYER_getSprintSpeed(p)) / 2;
}

int32_t ticksAt(int32_t pace, int32_t distance)
{
    // Pace is 16.16 fixed point, so the distance is scaled to match, in 64 bits because 32768
    // units would already overflow 32. A distance of 480 at pace 4 * 65536 takes 120 ticks; with
    // no pace the largest int stands for no arrival.
    int64_t d = (int64_t)distance * 65536;
    return pace > 0 ? (int32_t)(d / pace) : 0x7FFFFFFF;
}

int32_t ticksTo(const MatchPlayer *p, const GamePoint &point)
{
    return ticksAt(paceOf(p), octTo(at(p), point));
}

// The foot of the perpendicular from o to the line through a and b.
GamePoint footOnLine(const GamePoint &a, const GamePoint &b, const GamePoint &o)
{
    // Projects o on the line by the dot product over the squared length: from (0,0) to (100,0)
    // with o at (30,40), 3000 * 100 / 10000 gives x = 30. The result is not held between a and b,
    // so the foot may lie beyond either end. Coinciding ends return a, which avoids dividing by
    // zero.
    int64_t dx = b.x - a.x, dz = b.z - a.z;
    int64_t len2 = dx * dx + dz * dz;
    if (len2 == 0)
        return a;
    int64_t dot = (int64_t)(o.x - a.x) * dx + (int64_t)(o.z - a.z) * dz;
    return {a.x + (int32_t)(dot * dx / len2), 0, a.z + (int32_t)(dot * dz / len2)};
}

// Whether o gets to the pass line before the ball does.
bool reachesLine(const MatchPlayer *o, const GamePoint &foot)
{
    const GamePoint &from = at(o);
    int32_t gap = octTo(from, foot);
    if (gap == 0)
        return true;
    // The time allowed is the ball's travel to the foot at 32 units a tick, the same ground speed
    // as the floor in passSafety. An opponent without an actor counts as not reaching the line,
    // and one whose reach only equals the gap does not either.
    int32_t ticks = octTo(MATCH_getBall()->pos, foot) / 32;
    return o->actor && ANIM_reachAtSprint(o->actor, headingTo(from, foot), ticks, 1, 1) > gap;
}

int32_t groundSafety(int32_t tO, int32_t tR, int32_t floor, bool receiverDeep)
{
    // The floor is the ball's own travel time. Raising both arrivals to it stops a player gaining
    // from being there before the ball; if both are early they tie and score 50.
    tO = std::max(tO, floor);
    tR = std::max(tR, floor);
    int32_t diff = tO - tR;
    // A receiver in his own third needs 90 ticks in hand for full safety instead of 40. With 20
    // ticks in hand he scores 61 there and 75 elsewhere.
    int32_t full = receiverDeep ? 90 : 40;
    if (diff >= full)
        return 100;
    if (diff > 0)
        return 50 + 50 * diff / full;
    // Falls from 50 towards 5 as the opponent's advantage grows to 150 ticks; 75 ticks behind
    // scores 28. The lowest result is 5, so losing the race on the ground does not by itself
    // reject the pass.
    if (diff > -150)
        return 50 + 45 * diff / 150;
    return 5;
}

int32_t loftedSafety(int32_t tO, int32_t tR, int32_t floor)
{
    // Arrivals less than 60 ticks apart count as an even contest, judged on the raw times before
    // the ball's flight is considered.
    int32_t diff = tO - tR;
    if (std::abs(diff) < 60)
        return 50;
    if (diff >= 60) {
        // When the receiver is there before the ball, his lead counts only from the ball's
        // arrival. With tR 50, tO 200 and floor 80 it is 120 ticks, not 150, which scores 76; if
        // the opponent is also there in time, 60 remains.
        if (floor >= tR) {
            if (floor >= tO)
                return 60;
            diff = tO - floor;
        }
        return diff <= 300 ? 60 + 40 * diff / 300 : 100;
    }
    // Mirror image of the branch above: with tO 50, tR 200 and floor 80 the deficit is 120 ticks
    // and the score 24. A deficit beyond 300 gives 0.
    if (floor >= tO) {
        if (floor >= tR)
            return 40;
        diff = floor - tR;
    }
    return diff >= -300 ? 40 + 40 * diff / 300 : 0;
}

int32_t distanceBonus(const MatchPlayer *passer, const MatchPlayer *receiver, const PassOption &o, int32_t d)
{
    const MatchTeam *t = passer->team;
    int32_t style = index3(t->style);
    int32_t shortB = kShortPass[style], medium = kMediumPass[style];
    int32_t longer = kLongerPass[style], longB = kLongPass[style];
    const int32_t len = pitch().length;
    // The bands scale with the pitch but stop at fixed lengths, so a larger pitch does not stretch
    // them without limit.
    int32_t nearD = std::min(len / 10, 960), mid = std::min(len / 3, 1680), far = std::min(len / 2, 2640);
    const GamePoint &r = at(receiver);
    // The receiver's place overrides the style tables: in his own third medium passes count double
    // and long ones nothing.
    if (inOwnThird(t, r.z)) {
        longB = 0;
        medium *= 2;
        longer = 10;
    } else if (inOwnHalf(t, r.z) || inAttackingThird(t, at(passer).z)) {
        // The fourth band below reads longer only under mid, where it is 15. longB is read from
        // mid on, so it is 5 at exactly mid and 0 beyond.
        longer = d > mid ? 0 : 15;
        longB = d > mid ? 0 : 5;
    }
    if (d <= 191)
        return shortB;
    if (d < nearD)
        return medium;
    // mid is at most 1680, the ground range, so a loft here means the pass had to be lifted over
    // an opponent in the lane; that halves its bonus.
    if (d < mid)
        return o.loft > 96 ? longer / 2 : longer;
    if (d < far)
        return longB;
    return 0;
}

int32_t zoneValue(const MatchPlayer *receiver)
{
    const MatchTeam *t = receiver->team;
    const GamePoint &r = at(receiver);
    int32_t wide = std::abs(r.x) <= pitch().width / 4 ? 0 : 1;
    // The bands run from the own goal forward: deep own half, rest of it, near part of the other
    // half, deep part. The receiver's present position is used, not the point he is led to.
    int32_t band = deepInOwnHalf(t, r) ? 0 : inOwnHalf(t, r.z) ? 1 : deepInOpponentHalf(t, r) ? 3 : 2;
    return kZone[wide][band][index3(t->style)];
}

int32_t classBonus(const MatchPlayer *passer, const MatchPlayer *receiver, int32_t passClass)
{
    const MatchTeam *t = passer->team;
    int32_t bonus = kClassBonus[passClass][index5(t->mentality)];
    const GamePoint &r = at(receiver), &p = at(passer);
    if (passClass == 0) {
        if (inOpponentBox(t, r)) {
            bonus += 15;
            if (std::abs(r.x) <= 3 * kGoalHalfWidth)
                bonus += 5;
        }
        // The random draw happens only when the passer is already wide in the other half, since
        // the conditions short-circuit. Reordering them would change how many numbers are drawn
        // and so all later random results.
        if (!inOwnHalf(t, p.z) && std::abs(p.x) > pitch().halfWidth - kPenaltyHalfWidth &&
            std::abs(p.z) > pitch().halfLength - kPenaltyDepth + 16 * (int32_t)RNG_randomOf(27))
            bonus += 20;
    } else if (passClass == 2 && inOwnHalf(t, r.z) && !inAttackingThird(t, p.z)) {
        bonus = 0;
    }
    return bonus;
}

int32_t classOf(const MatchPlayer *passer, const GamePoint &point, int32_t d, int32_t a)
{
    const MatchTeam *t = passer->team;
    const GamePoint &p = at(passer);
    const int32_t len = pitch().length;
    bool wide = std::abs(point.x) >= kPenaltyHalfWidth;
    if (inAttackingThird(t, p.z)) {
        int32_t boxDepth = -(pitch().halfLength - kPenaltyDepth);
        // Depth falls towards the attacked goal. The reference is the passer's own depth, or the
        // edge of the box once he is inside it, so a short ball out of the box is not judged from
        // deep within it. More than 384 behind the reference is class 2.
        int32_t reference = std::max(depth(t, p.z), boxDepth);
        if (depth(t, point.z) > reference + 384)
            return 2;
        // Headings run 1024 to the circle, so 171 is about 60 degrees off straight forward.
        if (wide || (depth(t, point.z) > boxDepth && a >= 171))
            return 1;
        return 0;
    }
    // With the target deep in the own half, only a wide ball that gains ground and stays within
    // about 100 degrees of forward escapes class 2.
    if (deepInOwnHalf(t, point)) {
        bool noFurther = depth(t, point.z) >= depth(t, p.z);
        return (noFurther || !wide || a > 284) ? 2 : 0;
    }
    if (a >= 171) {
        // From about 120 degrees the pass is class 2 at any length, from about 100 degrees only
        // from 624 units: a = 300 with d = 700 is class 2, while d = 500 goes on to the tests
        // below.
        if (a >= 341 || (a >= 284 && d >= 624))
            return 2;
        if (!inOwnHalf(t, point.z) && std::abs(point.z) > len / 4 && !wide)
            return 0;
        return d <= 1920 ? 1 : 2;
    }
    return 0;
}

// What one evaluation knows of each opponent: his rounded position and
// distance from the passer, his heading from the passer and his lane's cone,
// and his pace. Nothing moves while the passes are scored, so each is worked
// out once, where the first receiver's scoring asks for it; his position is
// taken (and his rounded copy refreshed) for the same opponents as when every
// receiver asked afresh.
struct Seen {
    // Fields hold garbage until the matching bit in Lanes is set, so read them through the helpers
    // or after a call that has set the bit.
    GamePoint at;
    int32_t distance, heading, cone, pace;
};

struct Lanes {
    // Valid for one passer and one moment, as the distances and headings are taken from him. A
    // record must not outlive a move by anyone.
    uint32_t placed = 0, headed = 0, coned = 0, paced = 0; // a bit per opponent each
    Seen seen[MATCH_TEAM_PLAYERS];
};

__attribute__((noinline)) void place(Lanes &l, uint32_t i, const MatchPlayer *o, const GamePoint &from)
{
    Seen &s = l.seen[i];
    s.at = at(o);
    s.distance = octTo(from, s.at);
    l.placed |= 1u << i;
}

// Opponent i's position and distance from the passer.
inline const Seen &placed(Lanes &l, uint32_t i, const MatchPlayer *o, const GamePoint &from)
{
    if (!(l.placed >> i & 1))
        place(l, i, o, from);
    return l.seen[i];
}

inline int32_t headingOf(Lanes &l, uint32_t i, const GamePoint &from)
{
    // Reads the kept position, so the opponent must have been placed first unless his heading was
    // supplied by the caller of DECIDE_evaluatePasses.
    if (!(l.headed >> i & 1)) {
        l.seen[i].heading = headingTo(from, l.seen[i].at);
        l.headed |= 1u << i;
    }
    return l.seen[i].heading;
}

// The cone of the passer's lane a placed opponent covers.
inline int32_t coneOf(Lanes &l, uint32_t i, const MatchPlayer *o)
{
    if (!(l.coned >> i & 1)) {
        // The covered width is an eighth of the distance held to 64..160, so 800 away gives 100
        // and 400 away gives 64 rather than 50. The resulting angle is then held to 43..128; a
        // flagged opponent uses a fixed 64 with no such limits.
        int32_t dO = l.seen[i].distance;
        l.seen[i].cone = (o->flags & kFlagLowCone) ? FIX_asinratio(64, dO)
                                                   : std::clamp(FIX_asinratio(std::clamp(dO / 8, 64, 160), dO), 43, 128);
        l.coned |= 1u << i;
    }
    return l.seen[i].cone;
}

inline int32_t paceOf(Lanes &l, uint32_t i, const MatchPlayer *o)
{
    if (!(l.paced >> i & 1)) {
        l.seen[i].pace = paceOf(o);
        l.paced |= 1u << i;
    }
    return l.seen[i].pace;
}

// The opponent nearest the point as TEAM_nearestAnyWithDistance finds him
// (any player on the pitch, in slot order, strictly nearer from TEAM_FAR, by
// its own measure), over the evaluation's kept positions; -1 for nobody.
int32_t nearestOpponent(Lanes &l, const MatchTeam *opp, const GamePoint &point, const GamePoint &from)
{
    int32_t best = -1, nearest = TEAM_FAR;
    for (uint32_t i = 0; i < opp->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        const MatchPlayer *o = opp->players[i];
        if ((o->playerFlags & PLAYERFLAG_OFF_PITCH) || o->id == TEAM_NO_ID)
            continue;
        const GamePoint &q = placed(l, i, o, from).at;
        int32_t d = FX_octDistanceNearest(q.x - point.x, q.z - point.z);
        // Strictly nearer keeps the lower slot on a tie. The slot returned has been placed, which
        // lets passSafety read its position directly.
        if (d < nearest) {
            nearest = d;
            best = (int32_t)i;
        }
    }
    return best;
}

// With no evaluation's record (a single pass scored alone) every question is
// asked afresh and the nearest opponent comes from the teams' own search.
int32_t passSafety(MatchPlayer *passer, MatchPlayer *receiver, const GamePoint *point, const GameDeltaHeading *delta,
                   int32_t *loftOut, Lanes *kept)
{
    *loftOut = 0;
    const MatchTeam *t = passer->team;
    if (t->onPitch == 0)
        return 0;
    const int32_t d = delta->distance, h = delta->heading;
    bool isShort = d < kShortRange;
    // About nine sixty-fourths of the length, at least 224: a pass of 1920 gets 240 + 30 = 270. It
    // is written out before the rejections below, so a rejected long pass still reports a loft.
    int32_t lead = std::max(d / 8 + d / 64, 224);
    *loftOut = isShort ? 0 : lead;
    const MatchBall *ball = MATCH_getBall();
    if (d < kTooShort || (ball->pos.y > kHighBall && d > kHighBallRange) ||
        (AI_getState()->phase == 0 && d > kKickoffRange))
        return 0;

    Lanes alone;
    Lanes &l = kept ? *kept : alone;
    MatchTeam *opp = t->opponent;
    const GamePoint from = at(passer), to = at(receiver);
    // The receiver's heading to the point, asked at most once.
    bool onward = false;
    // The heading is worked out on first use, since many passes have no opponent whose test needs
    // it.
    int32_t toPoint = 0;
    auto receiverToPoint = [&] {
        if (!onward) {
            toPoint = headingTo(to, *point);
            onward = true;
        }
        return toPoint;
    };
    int32_t blocker = -1, margin = 0;
    for (uint32_t i = 0; i < opp->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        const MatchPlayer *o = opp->players[i];
        const Seen &s = placed(l, i, o, from);
        // Positive when the opponent is nearer to the passer than the target is. With d = 1000,
        // one at 1100 gives -100 and is examined, one at 1300 gives -300 and is skipped.
        int32_t m = d - s.distance;
        if (m < kLaneMargin)
            continue;
        int32_t cone = coneOf(l, i, o);
        // An opponent beyond the target blocks only if the receiver is not running directly away
        // from him, within about 30 degrees; a chaser from behind is left to the race below. The
        // first match in slot order ends the search, even if another is closer.
        if (fold(headingOf(l, i, from) - h) < cone &&
            (fold(headingTo(s.at, to) - receiverToPoint()) >= 85 || m >= 0)) {
            blocker = (int32_t)i;
            margin = m;
            break;
        }
    }
    // A blocker with the narrow cone neither rejects the pass nor lifts it. For others the ball
    // must have room to rise and drop: 240 from the passer, 240 from the target and at least 1200
    // in all.
    if (blocker >= 0 && !(opp->players[blocker]->flags & kFlagLowCone)) {
        const Seen &b = l.seen[blocker];
        if ((margin < 240 && !inOpponentBox(t, *point)) || margin < 0 || octTo(b.at, *point) <= 240 ||
            d < 1200 || b.distance < 240)
            return 0;
        if (isShort && reachesLine(opp->players[blocker], footOnLine(from, *point, b.at)))
            return 0;
        // The pass now goes over the blocker, which changes both its flight time and the safety
        // scale used. With d = 1440 and the blocker at 900, the loft becomes 224.
        isShort = false;
        *loftOut = lead;
    }

    int32_t tR = ticksTo(receiver, *point);
    // With no opponent found, his arrival is taken as four times the receiver's, so the race
    // formulas still apply.
    int32_t tO = 4 * tR;
    int32_t awayHeading = 0;
    bool anyone = false;
    if (!kept) {
        int32_t nearDistance = 0;
        if (const MatchPlayer *nearest = TEAM_nearestAnyWithDistance(point, opp, TEAM_NO_ID, &nearDistance)) {
            tO = ticksTo(nearest, *point);
            awayHeading = headingTo(from, at(nearest));
            anyone = true;
        }
    } else if (int32_t n = nearestOpponent(l, opp, *point, from); n >= 0) {
        const MatchPlayer *nearest = opp->players[n];
        tO = ticksAt(paceOf(l, (uint32_t)n, nearest), octTo(l.seen[n].at, *point));
        awayHeading = headingOf(l, (uint32_t)n, from);
        anyone = true;
    }
    // Ball travel time: 32 units a tick along the ground, 16 in the air, so 1600 on the ground
    // takes 50 ticks and 1920 lofted takes 120.
    int32_t floor = isShort ? d / 32 : d / 16;
    int32_t safety = *loftOut < kLoftedFrom ? groundSafety(tO, tR, floor, inOwnThird(receiver->team, to.z))
                                            : loftedSafety(tO, tR, floor);
    // Half a turn reverses the heading into one from the nearest opponent back to the passer. A
    // receiver running that way within about 30 degrees comes to meet the ball away from his
    // marker and gains 25, up to 100.
    if (anyone && fold(awayHeading - 512 - receiverToPoint()) < 85)
        safety = std::min(safety + 25, 100);
    return safety;
}

int32_t classifyPass(MatchPlayer *passer, MatchPlayer *receiver, const GamePoint *point, int32_t reduced1,
                     int32_t reduced2, int32_t forwardHeading, PassOption *option, GameDeltaHeading *delta,
                     Lanes *lanes)
{
    FX_deltaOctHeading(&at(passer), point, delta);
    const int32_t d = delta->distance, h = delta->heading;
    int32_t a = fold(h - forwardHeading);
    option->passClass = classOf(passer, *point, d, a);
    option->target = *point;
    // Returns before safety, facing and loft are set, so these keep whatever the caller had put in
    // the option.
    if (option->passClass == 2 && d > pitch().length / 4) {
        option->total = 0;
        return 0;
    }
    int32_t loft = 0;
    int32_t safety = passSafety(passer, receiver, point, delta, &loft, lanes);
    option->loft = loft;
    // A receiver in the attacked box lifts a poor chance to 50, but a pass rejected with 0 stays
    // rejected.
    if (safety >= 1 && safety <= 49 && inOpponentBox(passer->team, at(receiver)))
        safety = 50;
    option->safety = safety;
    int32_t turn = fold(h - facing(passer));
    option->facing = turn < 256 ? 100 : turn < 342 ? reduced1 : reduced2;
    // Multiplying by 655 and shifting by 16 divides by about 100, and the total is then rounded to
    // a multiple of four. Facing 70 with safety 75 gives 52; a product of 1 drops to 0.
    int32_t product = (option->facing * safety * 655 + 32768) >> 16;
    option->total = (product + 2) & ~3;
    return option->total;
}

} // namespace

int32_t DECIDE_passSafety(MatchPlayer *passer, MatchPlayer *receiver, const GamePoint *point,
                          const GameDeltaHeading *delta, int32_t *loftOut)
{
    // Without a record nothing is kept between calls, so players may move from one call to the
    // next.
    return passSafety(passer, receiver, point, delta, loftOut, nullptr);
}

int32_t DECIDE_classifyPass(MatchPlayer *passer, MatchPlayer *receiver, const GamePoint *point, int32_t reduced1,
                            int32_t reduced2, int32_t forwardHeading, PassOption *option, GameDeltaHeading *delta)
{
    return classifyPass(passer, receiver, point, reduced1, reduced2, forwardHeading, option, delta, nullptr);
}

void DECIDE_evaluatePasses(MatchPlayer *player, PassOption options[MATCH_TEAM_PLAYERS], PassBest *best,
                           int32_t excludedClass, const OpponentHeadings *headings)
{
    MatchTeam *t = player->team;
    int32_t forward = forwardHeading(t);
    // Starting at -1 lets a pass with total 0 still take a place, so -1 in best means that no
    // candidate was ranked.
    int32_t totals[DECIDE_PASS_CLASSES][2], overall[2] = {-1, -1};
    for (int32_t c = 0; c < DECIDE_PASS_CLASSES; c++) {
        totals[c][0] = totals[c][1] = -1;
        best->byClass[c][0] = best->byClass[c][1] = -1;
    }
    best->overall[0] = best->overall[1] = -1;
    for (int32_t i = 0; i < MATCH_TEAM_PLAYERS; i++)
        options[i] = PassOption{};
    if (t->onPitch == 0) {
        // An empty team reports slot 0 overall but -1 for each class.
        best->overall[0] = best->overall[1] = 0;
        return;
    }
    const MatchStateBlock *b = AI_getState();
    Lanes lanes;
    // Known headings must be taken from this same player and indexed by opponent slot. Positions
    // are still fetched when needed, as their bits stay clear.
    if (headings) {
        lanes.headed = headings->known;
        for (uint32_t i = 0; i < (uint32_t)MATCH_TEAM_PLAYERS; i++)
            if (headings->known >> i & 1)
                lanes.seen[i].heading = headings->heading[i];
    }
    for (uint32_t i = 0; i < t->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *r = t->players[i];
        if (!r || r == player || r->position == 0)
            continue;
        const GamePoint &rp = at(r);
        if (!insidePitch(rp))
            continue;
        GamePoint point = rp;
        if ((t->flags & 0x2) && t->index != b->attackingTeam) {
            point = MATCH_getPlayerActivePoint(r);
        } else {
            // The lead runs towards the attacked goal, which lies at negative z for side 1.
            int32_t lead = std::min(PLAYER_distanceToBall(r) / 4, kLeadCap);
            point.z += t->side == 1 ? -lead : lead;
        }
        point.y = 0;
        PassOption &o = options[i];
        GameDeltaHeading delta;
        classifyPass(player, r, &point, 70, 35, forward, &o, &delta, &lanes);
        // Bonuses cannot revive a rejected pass, and count for an eighth: zone and class worth 160
        // together add 20.
        if (o.total != 0) {
            o.zone = distanceBonus(player, r, o, delta.distance) + zoneValue(r);
            o.classBonus = classBonus(player, r, o.passClass);
            o.total += (o.zone + o.classBonus) >> 3;
        }
        // An excluded pass keeps its scores in options and is only left out of the ranking.
        if (o.passClass == excludedClass)
            continue;
        bool valuable = o.zone + o.classBonus > kValuable;
        int32_t c = o.passClass;
        // Equal totals go to the later slot, here and in the three rankings below.
        if (o.total >= totals[c][0]) {
            totals[c][0] = o.total;
            best->byClass[c][0] = (int32_t)i;
        }
        if (valuable && o.total >= totals[c][1]) {
            totals[c][1] = o.total;
            best->byClass[c][1] = (int32_t)i;
        }
        if (o.total >= overall[0]) {
            overall[0] = o.total;
            best->overall[0] = (int32_t)i;
        }
        if (valuable && o.total >= overall[1]) {
            overall[1] = o.total;
            best->overall[1] = (int32_t)i;
        }
    }
}
