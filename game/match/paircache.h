// The player pair cache: for each unordered pair of the 22 players the
// octagonal distance and the heading between them, answered from the cache
// while fresh (under 11 ticks old) and the players far apart (more than 240
// units on both axes), else computed afresh.
#pragma once

#include "game/match/team.h"

#include <cstdint>

constexpr int32_t PAIRCACHE_ENTRIES = MATCH_PLAYERS * (MATCH_PLAYERS - 1) / 2;

struct PlayerPairEntry {
    int32_t heading;       // 10-bit, from the lower-numbered player to the higher
    int32_t distance;      // octagonal, whole units
    uint32_t distanceTick;
    uint32_t headingTick;
    // Set once each value has been computed since the last clear, so a
    // cleared entry never answers as a fresh distance of 0.
    uint32_t known;
};

// Empties the cache (at each kick-off reset).
void PLAYER_clearPairCache();
// Octagonal distance between two players; 0 for a player and himself.
int32_t PLAYER_distanceTo(MatchPlayer *a, MatchPlayer *b);
// Heading from a to b.
int32_t PLAYER_headingTo(MatchPlayer *a, MatchPlayer *b);

// The entry of players i < j (numbers 0..21): 0 for 0, 1; 230 for 20, 21.
int32_t PLAYER_pairIndex(int32_t i, int32_t j);
const PlayerPairEntry *PLAYER_getPairEntry(int32_t index);
