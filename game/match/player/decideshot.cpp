// The shot as the computer sees it: five aim points across the attacked
// goal mouth, each graded by the lane to it (the defenders in line, the
// goalkeeper's cover, a chip or a lob over him), the distance and the angle
// between the posts, and whether the turn the shot needs is safe.
#include "game/match/player/decide.h"

#include "engine/math/fix.h"
#include "game/match/curves.h"
#include "game/match/player/decideterms.h"
#include "game/sim/draws.h"

#include <algorithm>
#include <cstdlib>

using namespace decide;

namespace {

constexpr int32_t kLaneLimit = 1728;
constexpr int32_t kWideTurn = 384;
constexpr int32_t kSpreadNear = 1200;
constexpr int32_t kAimCap = 134;
constexpr int32_t kInsidePost = 185;
constexpr int32_t kLobFrom = 172;
// Aim x of records 1..3, one set or the other by a coin flip.
constexpr int32_t kInnerA[3] = {-101, -1, 99};
constexpr int32_t kInnerB[3] = {101, 1, -99};
// Records in the order they are weighed.
constexpr int32_t kOrder[DECIDE_SHOT_POINTS] = {0, 1, 4, 3, 2};
constexpr uint32_t kFlagKeeperOffLine = 0x1;
constexpr uint32_t kAttackLine = 3; // the formation line (role class) of the forwards

int32_t rounded16(int64_t v)
{
    return (int32_t)((v + 32768) >> 16);
}

// The shot's lateral error: the spread drawn from the player's range,
// narrowed near the goal, with a random side.
int32_t lateralError(MatchPlayer *p)
{
    int32_t low = 0, high = 0;
    PLAYER_getShotSpread(p, &low, &high);
    int32_t spread = RNG_range(low, high);
    GamePoint centre = attackedGoalCentre(p->team);
    int32_t d = octTo(at(p), centre);
    if (d < kSpreadNear)
        spread = spread * d / kSpreadNear;
    int32_t error = (int32_t)(((int64_t)FIX_sin(spread) * d) >> 16);
    if (RNG_coinFlip())
        error = -error;
    if (p->team->userControllers == 0 && p->team->difficulty == 2)
        error = 0;
    return error;
}

} // namespace

int32_t DECIDE_turnIsSafe(MatchPlayer *player, MatchPlayer *opponent, int32_t heading)
{
    if (!opponent)
        return 0;
    const GamePoint &p = at(player), &o = at(opponent);
    int32_t t = fold(heading - facing(player));
    int32_t toOpponent = headingTo(p, o);
    int32_t off = fold(toOpponent - travel(opponent));
    int32_t s = moveSpeed(opponent);
    // The product outgrows 32 bits for a fast opponent at a wide turn.
    int64_t reach = ((int64_t)s - ((int64_t)off << (s >> 17)) * 1024) * t;
    int32_t r = rounded16(reach) >> 5;
    r += 48;
    if (inOwnBox(player->team, p))
        r += 32;
    return octTo(p, o) >= r || fold(toOpponent - heading) >= 171;
}

int32_t DECIDE_shotDistanceScore(MatchPlayer *player, int32_t distance, int32_t loft)
{
    int32_t m = index5(player->team->mentality);
    int32_t band = distance < 288 ? 0 : distance < 576 ? 1 : distance < 960 ? 2 : distance < 1344 ? 3 : 4;
    int32_t score = kShotDistance[band][m];
    if (band == 3 && loft >= kLobFrom)
        score += 40;
    if (inAttackedBox(player->team, at(player)))
        score += 50;
    return score;
}

int32_t DECIDE_shotAngleScore(MatchPlayer *player, int32_t heading)
{
    (void)heading;
    const GamePoint &p = at(player);
    int32_t line = attackedLine(player->team);
    GamePoint left = {-kGoalHalfWidth, 0, line}, right = {kGoalHalfWidth, 0, line};
    int32_t angle = fold(headingTo(p, left) - headingTo(p, right));
    int32_t band = angle < 14 ? 0 : angle < 43 ? 1 : angle < 114 ? 2 : angle < 171 ? 3 : 4;
    return kShotAngle[band][index5(player->team->mentality)];
}

int32_t DECIDE_shotLane(MatchPlayer *player, GamePoint *point, const GameDeltaHeading *vector, int32_t *loftOut)
{
    const int32_t d = vector->distance, h = vector->heading;
    MatchTeam *opp = player->team->opponent;
    const GamePoint &p = at(player);
    if (d > kLaneLimit)
        return 0;
    if (fold(h - facing(player)) > kWideTurn) {
        int32_t unused = 0;
        MatchPlayer *nearest = TEAM_nearestAnyWithDistance(&p, opp, TEAM_NO_ID, &unused);
        if (!DECIDE_turnIsSafe(player, nearest, h))
            return 0;
    }
    int32_t raised = std::min(70 + (int32_t)RNG_randomOf(16), d / 2);
    int32_t grade = 100;
    for (uint32_t i = 0; i < opp->onPitch; i++) {
        MatchPlayer *o = opp->players[i];
        const GamePoint &op = at(o);
        int32_t dO = octTo(p, op);
        int32_t a = fold(headingTo(p, op) - h);
        int32_t c = FIX_asinratio(48, dO / 2);
        if (o->position != 0) {
            if (a < std::min(c, 85))
                return 0;
            continue;
        }
        int32_t c2 = FIX_asinratio(240, dO / 2);
        int32_t q = (c2 - c) / 4;
        grade = a >= c2 ? 100 : a <= c ? 20 : a < c + 2 * q ? 40 : a < c + 3 * q ? 60 : 80;
        int32_t close = (opp->flags & kFlagKeeperOffLine) ? 320 : 224;
        bool chipped = false;
        if (dO <= close && RNG_chance(3, 4)) {
            chipped = true;
            if (RNG_coinFlip()) {
                *loftOut = 0;
                point->y = 0;
            } else {
                point->y = raised;
            }
        }
        if (!chipped && grade <= 30) {
            point->y = raised;
            if (d > 768 && dO < d / 2) {
                *loftOut = d / 16 + 172;
                grade *= 2;
            }
        }
    }
    return d > 864 ? grade - grade / 4 : grade;
}

int32_t DECIDE_evaluateShot(MatchPlayer *player, ShotOption options[DECIDE_SHOT_POINTS])
{
    MatchTeam *t = player->team;
    const GamePoint &p = at(player);
    int32_t error = lateralError(player);
    int32_t line = attackedLine(t);
    int32_t cap = std::min(kAimCap + (2 - index3(t->difficulty)) * 32, std::abs(line - p.z) / 2);
    int32_t height = cap > 0 ? (int32_t)RNG_randomOf((uint32_t)cap) : 0;
    const int32_t *inner = RNG_coinFlip() ? kInnerA : kInnerB;
    int32_t xs[DECIDE_SHOT_POINTS] = {kInsidePost, inner[0], inner[1], inner[2], -kInsidePost};
    int32_t range = PLAYER_getShotRange(player);
    int32_t bestTotal = 0, best = -1;
    for (int32_t k : kOrder) {
        ShotOption &o = options[k];
        o = ShotOption{};
        o.aim = {xs[k], height, line};
        o.loft = -1;
        GameDeltaHeading v;
        FX_deltaOctHeading(&p, &o.aim, &v);
        // A point beyond the player's shooting range is no shot for him.
        if (v.distance <= range)
            o.lane = DECIDE_shotLane(player, &o.aim, &v, &o.loft);
        if (o.lane > 0) {
            int32_t turn = fold(v.heading - facing(player));
            o.facing = player->roleClass == kAttackLine ? 100 : turn < 256 ? 100 : turn < 342 ? 70 : 35;
            o.distanceScore = DECIDE_shotDistanceScore(player, v.distance, o.loft);
            o.angleScore = DECIDE_shotAngleScore(player, v.heading);
            o.total = rounded16((int64_t)o.facing * o.lane * 655) + 3;
            int32_t extra = (o.distanceScore + o.angleScore) / 2;
            if (extra != 0)
                o.total += extra;
            o.aim.x += error;
        }
        if (o.total > 0 && o.total >= bestTotal) {
            bestTotal = o.total;
            best = k;
        }
    }
    return best;
}
