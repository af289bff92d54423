// The locomotion table, kept as each mode's standing id and its cells: an id
// and the last bucket that uses it, per moving column.
#include "game/motion/animloco.h"

namespace {

// A cell covers the buckets above the previous cell's lastBucket up to its own. Unused cells are
// zero, and their lastBucket of 0 matches no bucket from 1 up.
struct Cell {
    int16_t id;
    int8_t lastBucket;
};

// Up to ten cells a column, ending at bucket 16.
struct ModeRow {
    int16_t standing;
    Cell columns[4][10];
};

constexpr ModeRow kModes[ANIM_LOCO_MODES] = {
    {1,
     {{{6, 3}, {7, 5}, {8, 7}, {9, 9}, {10, 10}, {11, 11}, {12, 13}, {13, 14}, {14, 15}, {15, 16}},
      {{29, 4}, {30, 16}},
      {{35, 4}, {37, 6}, {39, 7}, {41, 16}},
      {{36, 4}, {38, 6}, {40, 7}, {42, 16}}}},
    {1, {{{16, 3}, {17, 16}}, {{29, 3}, {30, 16}}, {{35, 16}}, {{36, 16}}}},
    {2,
     {{{18, 6}, {19, 10}, {20, 13}, {13, 14}, {14, 15}, {15, 16}},
      {{31, 6}, {30, 16}},
      {{43, 5}, {39, 7}, {41, 16}},
      {{44, 5}, {40, 7}, {42, 16}}}},
    {3,
     {{{21, 6}, {22, 16}},
      {{32, 16}},
      {{45, 5}, {47, 7}, {49, 16}},
      {{46, 5}, {48, 7}, {50, 16}}}},
    {4,
     {{{23, 5}, {24, 7}, {9, 9}, {10, 10}, {11, 11}, {12, 13}, {13, 14}, {14, 15}, {15, 16}},
      {{33, 5}, {34, 16}},
      {{51, 5}, {39, 7}, {41, 16}},
      {{52, 5}, {40, 7}, {42, 16}}}},
    {5,
     {{{6, 3}, {7, 5}, {8, 7}, {9, 9}, {10, 10}, {11, 11}, {12, 13}, {13, 14}, {14, 15}, {15, 16}},
      {{29, 4}, {30, 16}},
      {{35, 4}, {37, 6}, {39, 7}, {41, 16}},
      {{36, 4}, {38, 6}, {40, 7}, {42, 16}}}},
    {1,
     {{{6, 3}, {7, 5}, {8, 7}, {25, 11}, {27, 15}, {15, 16}},
      {{29, 4}, {30, 16}},
      {{53, 4}, {37, 6}, {39, 7}, {41, 16}},
      {{54, 4}, {38, 6}, {40, 7}, {42, 16}}}},
    {1,
     {{{6, 3}, {7, 5}, {8, 7}, {26, 11}, {28, 15}, {15, 16}},
      {{29, 4}, {30, 16}},
      {{55, 4}, {37, 6}, {39, 7}, {41, 16}},
      {{56, 4}, {38, 6}, {40, 7}, {42, 16}}}},
};

// The first cell that reaches the bucket wins, so lastBucket must rise along a column. In mode 0
// going forward, bucket 4 passes {6, 3} and stops at {7, 5}, giving id 7. The listed columns all
// end at 16, so the standing id is not reached for buckets 1 to 16.
constexpr int32_t walkCells(const ModeRow &row, int32_t column, int32_t bucket)
{
    for (const Cell &cell : row.columns[column - 1])
        if (bucket <= cell.lastBucket)
            return cell.id;
    return row.standing;
}

// The cells' walk done once for every mode, column and bucket: the
// locomotion choice asks for an id every tick for every actor.
struct IdTable {
    int16_t id[ANIM_LOCO_MODES][4][ANIM_LOCO_BUCKETS];
};

constexpr IdTable makeIdTable()
{
    IdTable t{};
    for (int32_t mode = 0; mode < ANIM_LOCO_MODES; mode++)
        for (int32_t column = 1; column <= 4; column++)
            for (int32_t bucket = 1; bucket <= ANIM_LOCO_BUCKETS; bucket++)
                t.id[mode][column - 1][bucket - 1] = (int16_t)walkCells(kModes[mode], column, bucket);
    return t;
}

// Being constexpr, the 8 x 4 x 16 ids are worked out by the compiler, and an edit to kModes
// carries over without further steps.
constexpr IdTable kIds = makeIdTable();

} // namespace

int32_t ANIM_locomotionId(int32_t mode, int32_t bucket, int32_t column)
{
    if (mode < 0 || mode >= ANIM_LOCO_MODES)
        mode = 0;
    // A column outside 1 to 4 counts as standing, whatever the bucket. The mode has to be put in
    // range before this, since it already indexes kModes here.
    if (column < 1 || column > 4)
        return kModes[mode].standing;
    bucket = bucket < 1 ? 1 : bucket > ANIM_LOCO_BUCKETS ? ANIM_LOCO_BUCKETS : bucket;
    return kIds.id[mode][column - 1][bucket - 1];
}

int32_t ANIM_locomotionIdByWalk(int32_t mode, int32_t bucket, int32_t column)
{
    // Out-of-range arguments are treated just as in ANIM_locomotionId, so the two agree on those
    // as well.
    const ModeRow &row = kModes[mode >= 0 && mode < ANIM_LOCO_MODES ? mode : 0];
    if (column < 1 || column > 4)
        return row.standing;
    bucket = bucket < 1 ? 1 : bucket > ANIM_LOCO_BUCKETS ? ANIM_LOCO_BUCKETS : bucket;
    return walkCells(row, column, bucket);
}

int32_t ANIM_speedBucket(int32_t speed)
{
    // Adding half a bucket (0x4000) before the shift rounds to the nearest: speed 1.0 is 0x10000,
    // and 0x14000 >> 15 gives 2. Speed 0x2000 rounds to 0 and is lifted to 1, so a slow actor
    // still counts as moving. Negative speeds end at 0.
    int32_t bucket = (speed + 0x4000) >> 15;
    if (speed > 0 && bucket < 1)
        bucket = 1;
    return bucket > ANIM_LOCO_BUCKETS ? ANIM_LOCO_BUCKETS : bucket < 0 ? 0 : bucket;
}
