// The nearest-player searches: every one scans the team's players on the
// pitch in slot order from TEAM_FAR and keeps a candidate only when strictly
// nearer, so a tie keeps the earlier slot. They measure max + min/2 (the
// half truncated), their own measure, not the player code's octagon.
#include "game/match/team.h"

#include "engine/math/fix.h"
#include "game/match/ball/ball.h"
#include "game/match/player/search.h"
#include "game/match/pitch.h"

#include <cstdlib>

namespace {

// What a search leaves out.
enum : uint32_t {
    SKIP_EXCLUDED = 0x01,   // player flag 0x1
    SKIP_CONTROLLED = 0x02, // players a user controls
    SKIP_KEEPERS = 0x04,
    SKIP_RESERVED = 0x08,   // the team's reserved player
};

// The weights of the receiver score by the angle a / 16 (a 0..512).
constexpr uint16_t kReceiverWeights[33] = {
    1180,  1185,  1201,  1227,  1266,  1319,  1387,  1476,  1589,  1733,  1919,
    2158,  2469,  2879,  3416,  4115,  5000,  6075,  7318,  8684,  10123, 11586,
    13030, 14421, 15731, 16936, 18017, 18957, 19744, 20366, 20817, 21089, 21180,
};
// Up to this distance TEAM_nearestFacingGoal takes a player whatever his heading; the angle test
// starts beyond it.
constexpr int32_t kFacingReach = 96;
// Headings run 1024 to the full turn, so 171 allows about 60 degrees either side of the goal
// heading.
constexpr int32_t kFacingSpread = 171;
constexpr int32_t kReceiverNear = 160;
constexpr int32_t kReceiverNearScale = 19660; // 0.3 in 16.16

enum class Measure { Rounded, Target, Ball, Length };

struct Search {
    uint32_t skips;
    uint32_t id;
    uint32_t allowedId; // a controlled player with this id is not skipped
    Measure measure;
    // Stays null for the Ball and Length measures, which do not read it; Rounded and Target
    // dereference it.
    const GamePoint *point;
    int32_t z;
    bool standing;       // the challenger and fallen players are left out too
    bool facing;         // so is a player beyond reach not facing the goal's way
    int32_t goalHeading; // with facing: the heading from the ball to the goal
};

bool skipped(const Search &s, const MatchTeam *team, const MatchPlayer *p)
{
    // These two tests ignore skips, so even a search with skips 0 leaves out players off the pitch
    // and the caller's own id.
    if ((p->playerFlags & PLAYERFLAG_OFF_PITCH) || p->id == s.id)
        return true;
    if ((s.skips & SKIP_EXCLUDED) && (p->playerFlags & PLAYERFLAG_EXCLUDED))
        return true;
    if ((s.skips & SKIP_CONTROLLED) && p->controller && p->id != s.allowedId)
        return true;
    if ((s.skips & SKIP_KEEPERS) && p->position == 0)
        return true;
    return (s.skips & SKIP_RESERVED) && p == team->reserved;
}

template <Measure M>
int32_t measureBy(const Search &s, MatchPlayer *p)
{
    if constexpr (M == Measure::Ball) {
        return PLAYER_distanceToBall(p);
    } else if constexpr (M == Measure::Length) {
        return std::abs(MATCH_getPlayerIntPosition(p)->z - s.z);
    } else if constexpr (M == Measure::Target) {
        GamePoint t = MATCH_getPlayerActivePoint(p);
        return FX_octDistanceNearest(t.x - s.point->x, t.z - s.point->z);
    } else {
        const GamePoint *q = MATCH_getPlayerIntPosition(p);
        return FX_octDistanceNearest(q->x - s.point->x, q->z - s.point->z);
    }
}

// The angle between two headings folded into 0..512.
int32_t fold(int32_t a, int32_t b)
{
    // The shorter way round, whichever sign the difference has: 1000 against 10 differs by 990 but
    // folds to 34. The table lookup in TEAM_bestReceiver relies on the 512 limit.
    int32_t d = std::abs(FX_wrapHeading(a - b));
    return d > 512 ? 1024 - d : d;
}

// One loop per measure, the search taken by value: the rounding each
// measure stores into the player records cannot then overwrite the search's
// words, so they stay in registers. The point itself is read each time, as
// it may be one of those records.
template <Measure M>
MatchPlayer *scanBy(const Search s, MatchTeam *team, int32_t *distance)
{
    MatchPlayer *best = nullptr;
    // A player must be nearer than TEAM_FAR to be found; when none is, the result is null and
    // *distance gets TEAM_FAR.
    int32_t nearest = TEAM_FAR;
    // Capped at MATCH_TEAM_PLAYERS, so a larger count cannot run the loop past the slots.
    uint32_t count = team->onPitch < (uint32_t)MATCH_TEAM_PLAYERS ? team->onPitch : (uint32_t)MATCH_TEAM_PLAYERS;
    for (uint32_t i = 0; i < count; i++) {
        MatchPlayer *p = team->players[i];
        if (skipped(s, team, p))
            continue;
        // States 128 to 255 are the fallen ones: the division gives 1 for that block alone.
        if (s.standing && (p == team->challenger || p->state / 128 == 1))
            continue;
        int32_t d = measureBy<M>(s, p);
        // The distance is tested first, so the heading is worked out just for players beyond 96.
        // At 90 a player passes at any angle; at 200 he is dropped at an angle of 172 and kept at
        // 171.
        if (s.facing && d > kFacingReach && fold(PLAYER_headingToBall(p), s.goalHeading) > kFacingSpread)
            continue;
        if (d < nearest) {
            nearest = d;
            best = p;
        }
    }
    if (distance)
        *distance = nearest;
    return best;
}

MatchPlayer *scan(const Search &s, MatchTeam *team, int32_t *distance)
{
    switch (s.measure) {
    case Measure::Ball:
        return scanBy<Measure::Ball>(s, team, distance);
    case Measure::Length:
        return scanBy<Measure::Length>(s, team, distance);
    case Measure::Target:
        return scanBy<Measure::Target>(s, team, distance);
    case Measure::Rounded:
    default:
        return scanBy<Measure::Rounded>(s, team, distance);
    }
}

// The plain search, which callers then adjust by setting single fields. The initialiser is
// positional, so it must follow the field order of Search.
Search at(const GamePoint *point, uint32_t id, uint32_t skips, Measure how = Measure::Rounded)
{
    return Search{skips, id, TEAM_NO_ID, how, point, 0, false, false, 0};
}

} // namespace

MatchPlayer *TEAM_nearestOutfieldTo(const GamePoint *point, MatchTeam *team, uint32_t id)
{
    return scan(at(point, id, SKIP_EXCLUDED | SKIP_CONTROLLED | SKIP_KEEPERS | SKIP_RESERVED), team, nullptr);
}

MatchPlayer *TEAM_nearestTo(const GamePoint *point, MatchTeam *team, uint32_t id, uint32_t allowedId,
                            int32_t noKeeper)
{
    Search s = at(point, id, SKIP_EXCLUDED | SKIP_CONTROLLED | SKIP_RESERVED | (noKeeper ? SKIP_KEEPERS : 0u));
    s.allowedId = allowedId;
    return scan(s, team, nullptr);
}

MatchPlayer *TEAM_nearestToPoint(const GamePoint *point, MatchTeam *team, uint32_t allowedId, int32_t noKeeper)
{
    return TEAM_nearestTo(point, team, TEAM_NO_ID, allowedId, noKeeper);
}

// The looser search behind TEAM_nearestAvailable: goalkeepers and the reserved player count here.
MatchPlayer *TEAM_nearestFallback(const GamePoint *point, MatchTeam *team, uint32_t id)
{
    return scan(at(point, id, SKIP_EXCLUDED | SKIP_CONTROLLED), team, nullptr);
}

MatchPlayer *TEAM_nearestAvailable(const GamePoint *point, MatchTeam *team, uint32_t id, uint32_t unused)
{
    (void)unused;
    // The strict search goes first, so a goalkeeper or the reserved player comes back just when no
    // outfield player qualifies. Both searches can fail, so the result may be null.
    MatchPlayer *p = TEAM_nearestOutfieldTo(point, team, id);
    return p ? p : TEAM_nearestFallback(point, team, id);
}

MatchPlayer *TEAM_nearestToBall(MatchTeam *team, uint32_t id)
{
    return scan(at(nullptr, id, SKIP_EXCLUDED, Measure::Ball), team, nullptr);
}

// Compares z alone; a player far off to the side but level with z counts as distance 0.
MatchPlayer *TEAM_nearestAlongLength(int32_t z, MatchTeam *team, uint32_t id)
{
    Search s = at(nullptr, id, SKIP_EXCLUDED, Measure::Length);
    s.z = z;
    return scan(s, team, nullptr);
}

MatchPlayer *TEAM_nearestWithDistance(const GamePoint *point, MatchTeam *team, uint32_t id, int32_t *distance)
{
    return scan(at(point, id, SKIP_EXCLUDED), team, distance);
}

// Players flagged PLAYERFLAG_EXCLUDED count too, unlike in TEAM_nearestWithDistance.
MatchPlayer *TEAM_nearestAnyWithDistance(const GamePoint *point, MatchTeam *team, uint32_t id, int32_t *distance)
{
    return scan(at(point, id, 0), team, distance);
}

MatchPlayer *TEAM_nearestByTargetWithDistance(const GamePoint *point, MatchTeam *team, uint32_t id,
                                              int32_t *distance)
{
    return scan(at(point, id, SKIP_EXCLUDED, Measure::Target), team, distance);
}

MatchPlayer *TEAM_nearestByTarget(const GamePoint *point, MatchTeam *team, uint32_t id)
{
    return scan(at(point, id, 0, Measure::Target), team, nullptr);
}

MatchPlayer *TEAM_nearestStanding(const GamePoint *point, MatchTeam *team, uint32_t id)
{
    Search s = at(point, id, SKIP_EXCLUDED);
    s.standing = true;
    return scan(s, team, nullptr);
}

MatchPlayer *TEAM_nearestFacingGoal(MatchTeam *team, uint32_t id)
{
    const MatchBall *ball = MATCH_getBall();
    int32_t half = PITCH_get()->halfLength;
    int32_t goalZ = team->side == 1 ? -half : half;
    Search s = at(nullptr, id, SKIP_EXCLUDED, Measure::Ball);
    s.facing = true;
    // The heading from the ball to the middle of the goal line, at x 0. With halfLength 1000, side
    // 1 and the ball at (100, 400) it is the direction (-100, -1400).
    s.goalHeading = FIX_atan2(-ball->pos.x, goalZ - ball->pos.z);
    return scan(s, team, nullptr);
}

uint32_t TEAM_angleWeight(int32_t angle)
{
    // The clamp keeps the index within 0..32 for any input: 100 reads entry 6, 1387, and 600 reads
    // the last, 21180.
    return kReceiverWeights[(angle < 0 ? 0 : angle > 512 ? 512 : angle) / 16];
}

// The score is distance times angle weight and the lowest wins, so a player at a wide angle must
// be far closer to be chosen. It has its own loop because scan compares plain distances. The
// reserved player is not left out here.
MatchPlayer *TEAM_bestReceiver(MatchTeam *team, uint32_t id)
{
    const MatchBall *ball = MATCH_getBall();
    int32_t half = PITCH_get()->halfLength;
    int32_t goalZ = team->side == 1 ? half : -half;
    // The heading from the middle of that goal line to the ball; a player whose heading to the
    // ball matches it gets the smallest weight.
    int32_t g = FIX_atan2(ball->pos.x, ball->pos.z - goalZ);
    Search s = at(nullptr, id, SKIP_EXCLUDED | SKIP_CONTROLLED | SKIP_KEEPERS, Measure::Ball);
    MatchPlayer *best = nullptr;
    // A score of 0x80000000 or more is not accepted, so null can come back even when a player
    // qualifies.
    uint32_t lowest = 0x80000000u;
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        if (skipped(s, team, p))
            continue;
        int32_t d = measureBy<Measure::Ball>(s, p);
        int32_t a = fold(PLAYER_headingToBall(p), g);
        // The first 160 of the distance count at 0.3, rounded, and the rest in full. At 200 that
        // gives 48 + 40 = 88, scoring 103840 at angle 0 and 1863840 at angle 512.
        int32_t nearPart = (int32_t)(((int64_t)(d < kReceiverNear ? d : kReceiverNear) * kReceiverNearScale + 0x8000) >> 16);
        int32_t farPart = d > kReceiverNear ? d - kReceiverNear : 0;
        uint32_t score = (uint32_t)kReceiverWeights[a / 16] * (uint32_t)(farPart + nearPart);
        if (score < lowest) {
            lowest = score;
            best = p;
        }
    }
    return best;
}

MatchPlayer *TEAM_pickReceiver(const GamePoint *point, MatchTeam *team, uint32_t id)
{
    MatchPlayer *p = TEAM_bestReceiver(team, id);
    return p ? p : TEAM_nearestOutfieldTo(point, team, id);
}

MatchPlayer *TEAM_getGoalkeeper(MatchTeam *team)
{
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++)
        if (team->players[i]->position == 0)
            return team->players[i];
    return nullptr;
}

// Matches squadIndex, not the id that the searches compare, so one must not be passed for the
// other.
MatchPlayer *TEAM_playerById(MatchTeam *team, uint32_t squadIndex)
{
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        if (p->squadIndex == squadIndex)
            return p;
    }
    return nullptr;
}
