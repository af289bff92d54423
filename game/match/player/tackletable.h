// The tackle table: one row per kind of challenge (standing tackle, sliding
// tackle, charge) and relation of the tackler to his victim (side, in front,
// behind, side and facing him), with the animations each plays.
#pragma once

#include <cstdint>

struct MatchPlayer;

enum : uint8_t {
    TACKLE_STANDING = 0,
    TACKLE_SLIDING = 1,
    TACKLE_CHARGE = 2,
};

enum : uint8_t {
    TACKLE_SIDE = 0,
    TACKLE_IN_FRONT = 1,
    TACKLE_BEHIND = 2,
    TACKLE_SIDE_FACING = 3,
};

// Animation fields: ordinary, close and against a shielding victim, each for
// a tackler on the victim's left and right.
enum : uint32_t {
    TACKLEANIM_LEFT = 0,
    TACKLEANIM_RIGHT = 1,
    TACKLEANIM_CLOSE_LEFT = 2,
    TACKLEANIM_CLOSE_RIGHT = 3,
    TACKLEANIM_SHIELD_LEFT = 4,
    TACKLEANIM_SHIELD_RIGHT = 5,
};

// 48 bytes, little-endian, as the table is laid out.
struct TackleRow {
    int32_t anims[6];
    uint8_t kind;
    uint8_t relation;
    uint8_t zero[2];
    uint32_t loose;  // bit 0: the ball is knocked loose rather than taken
    uint32_t ev96[3]; // the animation event's value: ordinary, close, shielding
    uint32_t rootStep; // bit 0: a loose ball leaves along the root step
};
static_assert(sizeof(TackleRow) == 48);

constexpr uint32_t TACKLE_ROWS = 12;

// Row 0..11; null outside.
const TackleRow *TACKLE_row(uint32_t index);
// The first row of the kind and relation, -1 for none.
int32_t TACKLE_findRow(uint32_t kind, uint32_t relation);
// The rows' animation ids resolved through the animation table; run at each
// match set-up, always from the table's own ids.
void TACKLE_fixAnims();
// Where the tackler stands against the victim; in front with no victim.
uint32_t TACKLE_relation(MatchPlayer *tackler, MatchPlayer *victim);
