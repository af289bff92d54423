// Open lanes and open space: how many opponents close the lane between two
// players, and the point past one or two markers into which a player runs.
#include "game/match/player/decide.h"

#include "engine/math/fix.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/search.h"
#include "game/sim/draws.h"

#include <algorithm>
#include <cstdlib>

using namespace decide;

namespace {

constexpr int32_t kTouchMargin = 576;
constexpr int32_t kGoalMargin = 288;
constexpr int32_t kMateNear = 288;

// No outfield opponent stands between the player and the goal line he attacks.
bool endIsFree(const MatchPlayer *p)
{
    const MatchTeam *opp = p->team->opponent;
    int32_t mine = depth(p->team, at(p).z);
    // Depth falls towards the attacked goal line, so a smaller value is further forward. One
    // outfield opponent ahead anywhere across the width is enough to fail; one exactly level is
    // not.
    for (uint32_t i = 0; i < opp->onPitch; i++) {
        const MatchPlayer *o = opp->players[i];
        if (o->position != 0 && depth(p->team, at(o).z) < mine)
            return false;
    }
    return true;
}

void along(const GamePoint &from, int32_t distance, int32_t heading, GamePoint *out)
{
    FX_offsetPolar(&from, distance, heading, out);
    out->y = 0;
}

// The point D away at the heading to the marker turned past him to one side;
// straight forward when that would point backward.
void sideStep(const MatchPlayer *p, const MatchPlayer *marker, int32_t distance, bool positive, GamePoint *out)
{
    const GamePoint &from = at(p), &m = at(marker);
    // This is the angle that puts the point at the same distance from the marker as from the
    // player. A marker 200 away with distance 200 gives about 171, or 60 degrees, an equal-sided
    // triangle.
    int32_t turn = 256 - FIX_asinratio(octTo(from, m), 2 * distance);
    int32_t heading = headingTo(from, m) + (positive ? turn : -turn);
    int32_t forward = forwardHeading(p->team);
    if (fold(heading - forward) > 256)
        heading = forward;
    along(from, distance, heading, out);
}

} // namespace

int32_t DECIDE_laneCount(MatchPlayer *a, MatchPlayer *b, int32_t distance)
{
    const GamePoint &pa = at(a), &pb = at(b);
    int32_t d = distance > 0 ? distance : octTo(pa, pb);
    // Both radii shrink on short lanes so that the two ends do not swallow the lane: d = 400 gives
    // 112 and 160, and from 624 on both are at full size.
    int32_t nearA = std::clamp(d - 288, 48, 288), farB = std::clamp(d - 240, 48, 384);
    const MatchTeam *opp = a->team->opponent;
    // Counts down from 2 for a clear lane to 0 for a closed one. An opponent near both ends is
    // charged at a's end only, and one within 48 costs double unless the quadrant is 1.
    int32_t count = 2;
    for (uint32_t i = 0; i < opp->onPitch && count > 0; i++) {
        MatchPlayer *o = opp->players[i];
        const GamePoint &op = at(o);
        int32_t toA = octTo(op, pa), toB = octTo(op, pb);
        if (toA <= nearA) {
            count--;
            if (toA <= 48 && PLAYER_relativeQuadrant(o, a, nullptr) != 1)
                count--;
        } else if (toB <= farB) {
            count--;
            if (toB <= 48 && PLAYER_relativeQuadrant(o, b, nullptr) != 1)
                count--;
        }
    }
    // A double charge can take the count from 1 to -1.
    return std::max(count, 0);
}

void DECIDE_spaceTarget(MatchPlayer *player, MatchPlayer *markerA, MatchPlayer *markerB, int32_t distance,
                        GamePoint *out)
{
    MatchTeam *t = player->team;
    const GamePoint &p = at(player);
    const PitchGeometry &g = pitch();
    int32_t line = attackedLine(t);
    // From here a single marker is in markerA, so an empty markerA means there is none.
    if (!markerA && markerB) {
        markerA = markerB;
        markerB = nullptr;
    }
    bool done = false;
    if (!markerA || (markerB && inAttackingThird(t, p.z))) {
        GamePoint post = {p.x < 0 ? -kGoalHalfWidth : kGoalHalfWidth, 0, line};
        along(p, distance, headingTo(p, post), out);
        // Runs at the post on the player's own side of the pitch.
        done = true;
    } else if (markerB && depth(t, p.z) < -(g.penaltyLine + 96) && endIsFree(player)) {
        *out = {p.x, 0, p.z + (t->side == 1 ? -distance / 2 : distance / 2)};
        // Leaves at once, so neither the team-mate check nor the pitch limits below apply to this
        // run.
        return;
    } else if (markerB) {
        int32_t ha = headingTo(p, at(markerA)), hb = headingTo(p, at(markerB));
        // A gap wider than 43 between the markers is split: headings 100 and 200 give a run at
        // 150. Otherwise one of the two is chosen at random to be passed on one side.
        if (FX_wrapHeading(hb - ha) > 43) {
            along(p, distance, ha + FX_wrapHeading(hb - ha) / 2, out);
            done = true;
        } else if (RNG_coinFlip()) {
            markerA = markerB;
        }
    }
    if (!done)
        sideStep(player, markerA, distance, RNG_coinFlip() != 0, out);
    out->y = 0;

    MatchPlayer *mate = nullptr;
    int32_t mateDistance = 0x7FFFFFFF;
    for (uint32_t i = 0; i < t->onPitch; i++) {
        MatchPlayer *m = t->players[i];
        // Only mates within 288 of the player matter, and of these the one closest to the chosen
        // point; stepping round him replaces that point.
        if (m == player || octTo(p, at(m)) > kMateNear)
            continue;
        int32_t toPoint = octTo(at(m), *out);
        if (toPoint < mateDistance) {
            mateDistance = toPoint;
            mate = m;
        }
    }
    if (mate)
        sideStep(player, mate, distance, RNG_coinFlip() != 0, out);
    // A target some 70 degrees or more off forward is dropped for half the distance straight ahead
    // as the player faces.
    if (fold(headingTo(p, *out) - forwardHeading(t)) >= 199)
        along(p, distance / 2, facing(player), out);

    GamePoint toGoal;
    along(p, distance, headingTo(p, attackedGoalCentre(t)), &toGoal);
    bool nearGoalLine = std::abs(out->z) > g.halfLength - kGoalMargin;
    bool nearTouch = std::abs(out->x) > g.halfWidth - kTouchMargin;
    // Near the goal line the run turns to the goal, or square across the pitch in the corners of
    // the other half, where the sign follows the side.
    if (nearGoalLine) {
        if (nearTouch && !inOwnHalf(t, p.z))
            along(p, distance, out->x < 0 ? 256 : -256, out);
        else
            *out = toGoal;
    } else if (nearTouch) {
        *out = toGoal;
    }
    // The replacement points can still lie too far out, so the limits are applied last.
    out->x = std::clamp(out->x, -(g.halfWidth - kTouchMargin), g.halfWidth - kTouchMargin);
    out->z = std::clamp(out->z, -(g.halfLength - kGoalMargin), g.halfLength - kGoalMargin);
    out->y = 0;
}
