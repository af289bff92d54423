// The line-up's built-in tables: the position order, the fill and
// forward-first lane orders, the corner lists, each position's substitute
// and refit preferences, and the partner tables with their fallbacks.
#pragma once

#include <cstdint>

constexpr int32_t LINEUP_POSITIONS = 36;
constexpr int32_t LINEUP_PASSES = 5; // preference sets; a sixth pass takes anyone

struct PositionPreference {
    uint32_t substitute[LINEUP_PASSES]; // position classes, bit n for class n
    uint64_t refit[LINEUP_PASSES];      // position ids, bit n for id n
};

extern const PositionPreference LINEUP_preferences[LINEUP_POSITIONS];
extern const uint8_t LINEUP_positionOrder[LINEUP_POSITIONS];
extern const uint8_t LINEUP_fillOrder[16];
extern const uint8_t LINEUP_forwardFirstOrder[16];
extern const uint8_t LINEUP_cornerListA[16];
extern const uint8_t LINEUP_cornerListB[16];
// By mentality table (P0, P1, P2), lane, partner number: a lane, -1 none.
extern const int8_t LINEUP_partnerTables[3][16][4];
// By first-choice lane (1..15) and partner number: further lanes, -1 ends.
extern const int8_t LINEUP_partnerFallbacks[16][4][8];
