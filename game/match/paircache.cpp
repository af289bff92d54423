// The pair cache. The decision code asks for distances and headings between
// players many times a tick; distant pairs change little within a few ticks,
// so their answers are reused for up to 10 ticks.
#include "game/match/paircache.h"

#include "game/match/ai.h"

#include "engine/math/fix.h"
#include "game/sim/geometry.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kFreshTicks = 11;
constexpr int32_t kNearAxis = 240;
enum : uint32_t { kKnownDistance = 1, kKnownHeading = 2 };

PlayerPairEntry cache[PAIRCACHE_ENTRIES];

int32_t numberOf(const MatchPlayer *player)
{
    return (int32_t)player->team->index * MATCH_TEAM_PLAYERS + (int32_t)player->slot;
}

// A heading turned by half a turn, wrapped into -511..512.
int32_t reversed(int32_t heading)
{
    return FX_wrapHeadingUp(heading - 512);
}

struct Pair {
    PlayerPairEntry *entry;
    bool aFirst; // a is the lower-numbered player
    int32_t dx, dz;
    bool fresh(uint32_t tick, uint32_t known) const
    {
        return (entry->known & known) && AI_getTickCount() - tick < kFreshTicks && std::abs(dx) > kNearAxis &&
               std::abs(dz) > kNearAxis;
    }
};

Pair pairOf(MatchPlayer *a, MatchPlayer *b)
{
    int32_t i = numberOf(a), j = numberOf(b);
    const GamePoint pa = *MATCH_getPlayerIntPosition(a);
    const GamePoint pb = *MATCH_getPlayerIntPosition(b);
    Pair pair;
    pair.aFirst = i < j;
    pair.entry = &cache[pair.aFirst ? PLAYER_pairIndex(i, j) : PLAYER_pairIndex(j, i)];
    pair.dx = pb.x - pa.x;
    pair.dz = pb.z - pa.z;
    return pair;
}

} // namespace

int32_t PLAYER_pairIndex(int32_t i, int32_t j)
{
    return i * MATCH_PLAYERS - (i + 2) * (i + 1) / 2 + j;
}

const PlayerPairEntry *PLAYER_getPairEntry(int32_t index)
{
    return index >= 0 && index < PAIRCACHE_ENTRIES ? &cache[index] : nullptr;
}

void PLAYER_clearPairCache()
{
    std::memset(cache, 0, sizeof cache);
}

int32_t PLAYER_distanceTo(MatchPlayer *a, MatchPlayer *b)
{
    if (a == b)
        return 0;
    Pair pair = pairOf(a, b);
    PlayerPairEntry &entry = *pair.entry;
    if (pair.fresh(entry.distanceTick, kKnownDistance))
        return entry.distance;
    entry.distance = FX_octDistance(pair.dx, pair.dz);
    entry.distanceTick = AI_getTickCount();
    entry.known |= kKnownDistance;
    return entry.distance;
}

int32_t PLAYER_headingTo(MatchPlayer *a, MatchPlayer *b)
{
    if (a == b)
        return FIX_atan2(0, 0);
    Pair pair = pairOf(a, b);
    PlayerPairEntry &entry = *pair.entry;
    if (pair.fresh(entry.headingTick, kKnownHeading))
        return pair.aFirst ? entry.heading : reversed(entry.heading);
    int32_t h = FIX_atan2(pair.dx, pair.dz);
    entry.heading = pair.aFirst ? h : reversed(h);
    entry.distance = FX_octDistance(pair.dx, pair.dz);
    entry.distanceTick = entry.headingTick = AI_getTickCount();
    entry.known = kKnownDistance | kKnownHeading;
    return h;
}
