// The save table and its measurement: the static rows name the animations,
// what the hands do and how the save is reported; everything about reach and
// timing comes from the animations themselves, so the table follows the data.
#include "game/match/player/keepersaves.h"

#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/player/keeper.h"
#include "game/motion/animate.h"

#include <algorithm>

namespace {

// Turns a fixed list of save animations into the table used in play. KEEPER_measureSaves copies
// the fixed fields of a row, then measures its animations for contact timing, distance, height and
// headings, and KEEPER_saveZones turns the reach into goal zones. It needs the ball's radius, the
// pitch geometry and the animation data to be ready. Until it has run, KEEPER_saveRow hands out
// zeroed rows.
struct StaticRow {
    uint16_t animA, animB;
    uint8_t noHands, standing, kind, code, grade;
};

// A row's position is its number in the measured table, so reordering changes what a stored row
// number means. A pair naming the same animation twice is treated as symmetric, and the order
// within a pair matters because the first one supplies the contact timing.
constexpr StaticRow kRows[KEEPER_SAVE_ROWS] = {
    {375, 376, 0, 0, 0, 0, 1}, {377, 378, 0, 0, 0, 3, 2}, {379, 380, 0, 0, 0, 0, 1}, {381, 382, 0, 0, 0, 0, 2},
    {336, 337, 0, 0, 0, 0, 2}, {338, 339, 0, 0, 0, 5, 2}, {340, 341, 0, 0, 0, 0, 1}, {342, 343, 0, 0, 0, 5, 1},
    {344, 345, 0, 0, 0, 3, 2}, {346, 347, 0, 0, 0, 1, 2}, {348, 349, 0, 0, 0, 5, 2}, {350, 351, 0, 0, 0, 1, 1},
    {352, 353, 0, 0, 0, 5, 1}, {354, 355, 0, 0, 0, 5, 1}, {356, 357, 0, 0, 0, 5, 0}, {359, 358, 0, 0, 0, 5, 1},
    {360, 361, 0, 0, 0, 3, 2}, {362, 363, 0, 0, 0, 5, 1}, {364, 365, 0, 0, 0, 5, 0}, {368, 369, 0, 0, 0, 1, 1},
    {370, 371, 0, 0, 0, 6, 1}, {372, 373, 0, 0, 0, 6, 0}, {374, 374, 0, 0, 0, 5, 0}, {329, 329, 0, 1, 1, 2, 1},
    {330, 331, 0, 0, 1, 4, 2}, {332, 333, 0, 0, 1, 2, 2}, {334, 335, 0, 1, 1, 2, 0}, {292, 293, 0, 1, 1, 7, 1},
    {294, 295, 0, 0, 1, 4, 2}, {296, 297, 0, 0, 1, 4, 2}, {298, 299, 0, 0, 1, 2, 1}, {300, 301, 0, 1, 1, 7, 1},
    {302, 302, 0, 1, 1, 7, 0}, {303, 304, 0, 0, 1, 4, 1}, {305, 306, 0, 0, 1, 2, 2}, {307, 308, 0, 0, 1, 4, 2},
    {309, 310, 0, 0, 1, 2, 1}, {311, 312, 0, 0, 1, 2, 1}, {313, 314, 0, 0, 1, 2, 1}, {315, 315, 0, 1, 1, 2, 0},
    {316, 317, 0, 0, 1, 4, 1}, {318, 319, 0, 0, 1, 2, 1}, {320, 321, 0, 1, 1, 2, 0}, {322, 323, 0, 1, 1, 2, 1},
    {324, 325, 0, 0, 1, 2, 1}, {326, 327, 0, 1, 1, 2, 1}, {328, 328, 0, 1, 1, 2, 0}, {226, 226, 1, 0, 1, 9, 1},
    {236, 237, 1, 0, 2, 9, 1}, {231, 232, 1, 0, 2, 9, 1}, {73, 73, 1, 0, 0, 9, 2},
};

struct SaveTable {
    KeeperSaveRow rows[KEEPER_SAVE_ROWS];
};

SaveTable g_saves;

} // namespace

KeeperSaveRow *KEEPER_saveRow(int32_t row)
{
    // A number out of range gives null. The pointer leads into the live table, so writes through
    // it change the row for other readers.
    return row >= 0 && row < KEEPER_SAVE_ROWS ? &g_saves.rows[row] : nullptr;
}

void KEEPER_saveZones(int32_t height, int32_t distance, int32_t symmetric, uint8_t *zone, uint8_t *mirrorZone)
{
    const PitchGeometry *g = PITCH_get();
    int32_t third = g->crossbarHeight / 3, column = g->goalWidth / 3;
    // Rounding in third could otherwise give a fourth band: with a bar at 100, third is 33 and
    // height 99 would land in band 3, so it is capped at 98.
    int32_t h = std::min({height, g->crossbarHeight - 1, 3 * third - 1});
    int32_t d = std::min(distance, 3 * column - 1);
    int32_t r = std::max(h, 0) / third;
    // A reach past the side third (from 335 on a standard goal) would give
    // column -1 and zones outside the goal mouth: it is the side third.
    int32_t c = symmetric ? 1 : std::max((g->goalHalfWidth - d) / column, 0);
    *zone = (uint8_t)((3 - r) * 3 - c);
    *mirrorZone = (uint8_t)((2 - r) * 3 + c + 1);
}

void KEEPER_measureSaves()
{
    int32_t radius = MATCH_getBall()->radius;
    for (int32_t i = 0; i < KEEPER_SAVE_ROWS; i++) {
        const StaticRow &s = kRows[i];
        KeeperSaveRow &row = g_saves.rows[i];
        row = KeeperSaveRow{};
        row.noHands = s.noHands;
        row.standing = s.standing;
        row.kind = s.kind;
        row.code = s.code;
        row.grade = s.grade;
        int32_t a = Animate_getIndex(s.animA), b = Animate_getIndex(s.animB);
        int32_t distance = 0, heading = 0;
        row.contactFrames = (int16_t)Animate_getRange(a, 0, ANIM_FRAME_CONTACT, 0, 1, &distance, &heading);
        row.contactDistance = (int16_t)distance;
        row.headingA = (int16_t)heading;
        // The second animation adds just its heading; frames and distance are taken from the
        // first.
        Animate_getRange(b, 0, ANIM_FRAME_CONTACT, 0, 1, nullptr, &heading);
        row.headingB = (int16_t)heading;
        row.contactHeight = (int16_t)Animate_getHeightAt(s.animA, ANIM_FRAME_CONTACT, 1);
        // The ball's radius is added to the contact height before the band is chosen.
        KEEPER_saveZones(Animate_getHeightAt(a, ANIM_FRAME_CONTACT, 0) + radius, distance, a == b, &row.zone,
                         &row.mirrorZone);
        // Stores the looked-up indices, not the numbers from the fixed list.
        row.animA = (uint32_t)a;
        row.animB = (uint32_t)b;
    }
}
