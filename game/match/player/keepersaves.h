// The goalkeeper's save table: 51 dives, reaches and blocks, each measured
// from its animation at match set-up (frames to contact, reach, headings,
// height, the goal-mouth zone it covers), and the choice among them.
#pragma once

#include <cstdint>

struct MatchPlayer;

constexpr int32_t KEEPER_SAVE_ROWS = 51;

enum : uint32_t { KEEPER_PARRY = 0, KEEPER_CATCH = 1, KEEPER_SMOTHER = 2 };

struct KeeperSaveRow {
    uint32_t animA, animB; // ids as listed; the indices played once measured
    uint32_t noHands;      // only for a crossing outside his catch area
    uint32_t standing;     // made from where he stands
    uint32_t kind;         // KEEPER_PARRY, KEEPER_CATCH, KEEPER_SMOTHER
    uint8_t code, grade;   // reported in the save events
    int16_t contactFrames, contactDistance, headingA, headingB, contactHeight;
    uint8_t zone, mirrorZone; // 1..9
    uint32_t uses;
};

// Row i of the table (0..50), null outside it.
KeeperSaveRow *KEEPER_saveRow(int32_t row);
// The zone (1..9) a dive reaching distance d at height h (ball radius added)
// covers, and the zone of its mirror image; symmetric dives cover the centre
// third. Reaches beyond the side third count as the side third.
void KEEPER_saveZones(int32_t height, int32_t distance, int32_t symmetric, uint8_t *zone, uint8_t *mirrorZone);
// Measures the table from the installed animations (run at match set-up).
void KEEPER_measureSaves();
