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

// The entry of each ordered pair of player numbers (the diagonal unused),
// kept as the entry's byte offset: the decisions ask hundreds of times a
// tick, and a look-up is cheaper than the triangle's arithmetic.
struct PairTable {
    uint16_t offset[MATCH_PLAYERS][MATCH_PLAYERS];
};

constexpr PairTable makePairTable()
{
    PairTable t{};
    for (int32_t i = 0; i < MATCH_PLAYERS; i++)
        for (int32_t j = i + 1; j < MATCH_PLAYERS; j++)
            t.offset[i][j] = t.offset[j][i] =
                (uint16_t)((i * MATCH_PLAYERS - (i + 2) * (i + 1) / 2 + j) * sizeof(PlayerPairEntry));
    return t;
}

constexpr PairTable kPairs = makePairTable();
static_assert(sizeof cache <= UINT16_MAX);

// Beyond kNearAxis either way: v + kNearAxis wraps below 0 or passes
// 2 x kNearAxis, one compare instead of a magnitude and a compare.
bool farOnAxis(int32_t v)
{
    return (uint32_t)v + (uint32_t)kNearAxis > 2u * (uint32_t)kNearAxis;
}

struct Pair {
    PlayerPairEntry *entry;
    bool aFirst; // a is the lower-numbered player
    int32_t dx, dz;
    // Every term is read, and the answer taken on one branch: which pairs are
    // near, stale or unknown is as good as random to the branch predictor.
    bool fresh(uint32_t tick, uint32_t known) const
    {
        return (bool)(entry->known & known) & (AI_getTickCount() - tick < kFreshTicks) & farOnAxis(dx) &
               farOnAxis(dz);
    }
};

// Inline: returned through registers, not a record in memory that the
// caller reads back at once.
[[gnu::always_inline]] inline Pair pairOf(MatchPlayer *a, MatchPlayer *b)
{
    int32_t i = numberOf(a), j = numberOf(b);
    const GamePoint pa = *MATCH_getPlayerIntPosition(a);
    const GamePoint pb = *MATCH_getPlayerIntPosition(b);
    auto *entry = (PlayerPairEntry *)((char *)cache + kPairs.offset[i][j]);
    return Pair{entry, i < j, pb.x - pa.x, pb.z - pa.z};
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
