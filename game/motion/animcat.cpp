// The category lists and masks, the one-pass uniform draw over a bit set, and
// the follow test.
#include "game/motion/animcat.h"

#include "engine/debug/abort.h"
#include "game/motion/animactor.h"
#include "game/motion/animtable.h"
#include "game/motion/animrand.h"

#include <bit>

namespace {

// Entry i of a list is bit i of the sets below.
constexpr int16_t kFall[20] = {245, 246, 247, 248, 249, 250, 251, 252, 253, 243,
                               262, 263, 264, 265, 266, 267, 268, 269, 270, 255};
// Flags 0x4 and 0x1 of ANIM_pickStumble start from bits 6 and 7 (188, 189), flag 0x8 from the
// first six ids and flag 0x2 from bits 2 to 5, so reordering the list changes what the masks pick.
constexpr int16_t kStumble[8] = {25, 26, 56, 53, 54, 55, 188, 189};
constexpr int16_t kGesture[3] = {102, 100, 244};
// 183, 187 and 285 are listed twice, so each is drawn twice as often as a single id while both of
// its bits survive the masks.
constexpr int16_t kIdle[29] = {184, 185, 179, 187, 291, 196, 197, 183, 183, 187, 281, 280, 278, 279, 282,
                               283, 284, 285, 285, 287, 286, 288, 290, 289, 384, 385, 186, 389, 388};
constexpr int16_t kFollowProtected[26] = {245, 246, 247, 248, 249, 250, 251, 252, 253, 243, 262, 263, 264,
                                          265, 266, 267, 268, 269, 270, 57,  112, 92,  91,  455, 456, 255};

// Bit i of mask admits ids[i], and a mask may leave ids out: 0x24 in the fifth row has bits 2 and
// 5, so a plain draw yields 180 or 181.
struct CategoryRow {
    uint32_t mask;
    int16_t ids[8];
    int32_t count;
};

constexpr CategoryRow kRows[6] = {
    {0xF, {273, 274, 405, 406}, 4},
    {0x3, {81, 82}, 2},
    {0x7, {394, 395, 396}, 3},
    {0xFF, {397, 398, 399, 400, 401, 402, 403, 404}, 8},
    {0x24, {476, 478, 180, 477, 479, 181}, 6},
    {0x4, {481, 483, 469}, 3},
};

// The earlier follows over the later: the first mask that holds the playing
// animation refuses, the first that holds the new one allows.
constexpr uint32_t kFollowPrecedence[3] = {0x3FFFFFF, 0x207C3C6, 0};

// A mask that shares no bit with the set is ignored, so narrowing cannot empty a choice: 0xC0
// narrowed by 0x3 stays 0xC0.
uint32_t narrow(uint32_t set, uint32_t mask)
{
    uint32_t kept = set & mask;
    return kept ? kept : set;
}

// Clearing the lowest bit leaves nothing: no library bit count on the
// animation's hot path.
bool atMostOneBit(uint32_t set)
{
    return (set & (set - 1)) == 0;
}

// The index of the chosen bit, -1 for an empty set.
int32_t drawIndex(uint32_t set, int32_t count)
{
    // Bits without an id are dropped. A count of 32 skips this, since shifting a 32-bit value by
    // its full width is undefined.
    if (count < 32)
        set &= (1u << count) - 1;
    if (!set)
        return -1;
    // A single candidate uses up no random number, so how far the generator advances depends on
    // the set.
    if (atMostOneBit(set))
        return std::countr_zero(set);
    int32_t choice = -1;
    uint32_t k = 1;
    for (int32_t i = 0; i < count; i++) {
        if (!(set & (1u << i)))
            continue;
        // The k-th set bit replaces the choice with a chance of 1 in k, which comes out even: of
        // three bits the last wins 1/3 and the second 1/2 x 2/3 = 1/3. The first is taken for
        // certain, as any value modulo 1 is 0, yet it still costs a draw.
        if (ANIM_random() % k == 0)
            choice = i;
        k++;
    }
    return choice;
}

int32_t indexIn(const int16_t *ids, int32_t count, int32_t id)
{
    for (int32_t i = 0; i < count; i++)
        if (ids[i] == id)
            return i;
    return -1;
}

const CategoryRow *rowOf(int32_t row, const char *caller)
{
    if (row < 0 || row >= (int32_t)(sizeof kRows / sizeof kRows[0])) {
        DBG_fail(__FILE__, __LINE__, "%s - no category row %d\n", caller, row);
        return nullptr;
    }
    return &kRows[row];
}

} // namespace

int32_t ANIM_pickRandomBit(uint32_t set, const int16_t *ids, int32_t count)
{
    int32_t index = drawIndex(set, count);
    return index < 0 ? 0 : ids[index];
}

int32_t ANIM_pickAnimation(uint32_t flags)
{
    uint32_t set;
    if (flags & 0x1)
        set = 0x803FF;
    else if (flags & 0x2)
        set = 0x7FC00;
    else
        return 0;
    // Each narrowing stops the choice once a single fall is left.
    const uint32_t steps[3][4] = {
        {0x100000, 0x3C39, 0x200000, 0xFC3C6},
        {0x10, 0x10647, 0x20, 0x8E008},
        {0x100, 0x450A2, 0x200, 0x28914},
    };
    // Within a step the first matching flag wins. Flags 0x100011 start from 0x803FF; step 0 leaves
    // 0x39 (245, 248, 249, 250), step 1 leaves 0x1, and the loop ends with 245 chosen without a
    // draw.
    for (int step = 0; step < 3 && !atMostOneBit(set); step++) {
        if (flags & steps[step][0])
            set = narrow(set, steps[step][1]);
        else if (flags & steps[step][2])
            set = narrow(set, steps[step][3]);
        else if (step == 1 && (flags & 0x40))
            set = narrow(set, 0x6D9B6);
    }
    return ANIM_pickRandomBit(set, kFall, 20);
}

int32_t ANIM_pickStumble(uint32_t flags)
{
    uint32_t set;
    if (flags & 0x4)
        set = 0xC0;
    else if (flags & 0x8)
        set = 0x3F;
    else if (flags & 0x1)
        set = 0xC0;
    else if (flags & 0x2)
        set = 0x3C;
    else
        return 0;
    if (!atMostOneBit(set)) {
        if ((flags & 0x40) && !(flags & 0x30))
            set = narrow(set, 0x3);
        if (flags & 0x100000)
            set = narrow(set, 0x3);
        // Flags 0x102 reach this with 0x3C and leave 0x28, a draw between 53 and 55.
        if (flags & 0x100)
            set = narrow(set, 0x69);
        else if (flags & 0x200)
            set = narrow(set, 0x96);
    }
    return ANIM_pickRandomBit(set, kStumble, 8);
}

int32_t ANIM_pickGesture(uint32_t flags)
{
    // Each mask is a single bit, so nothing is drawn at random: flag 0x1 gives 100, flag 0x2 gives
    // 102, neither gives 244.
    uint32_t mask = (flags & 0x1) ? 0x2 : (flags & 0x2) ? 0x1 : 0x4;
    return ANIM_pickRandomBit(narrow(0x7, mask), kGesture, 3);
}

int32_t ANIM_pickIdle(uint32_t flags)
{
    uint32_t set = 0x1FFFFFFF;
    if (flags & 0x200)
        set = narrow(set, 0x1FFFFFEF);
    else if (flags & 0x400)
        set = narrow(set, 0x1E38F1D2);
    else
        set = narrow(set, 0x0746D78F);
    if (!(flags & 0x20))
        set = narrow(set, ~0x19E00C64u);
    if (flags & 0x40)
        set = narrow(set, 0x02000101);
    return ANIM_pickRandomBit(set, kIdle, 29);
}

int32_t ANIM_pickFromTable(int32_t row)
{
    const CategoryRow *r = rowOf(row, "ANIM_pickFromTable");
    return r ? ANIM_pickRandomBit(r->mask, r->ids, r->count) : 0;
}

int32_t ANIM_pickPairFromTable(int32_t row, int32_t second)
{
    const CategoryRow *r = rowOf(row, "ANIM_pickPairFromTable");
    if (!r)
        return 0;
    // The second half of a row runs parallel to the first: in row 0, 273 pairs with 405 and 274
    // with 406. Each call draws afresh, so two calls, one per half, need not return ids that
    // belong together.
    int32_t half = r->count / 2;
    int32_t index = drawIndex(r->mask, half);
    if (index < 0)
        return 0;
    return r->ids[second ? index + half : index];
}

int32_t ANIM_canFollow(const AnimActor *actor, int32_t newId)
{
    if (!(actor->control & ANIM_CTRL_START) || !actor->entry)
        return 1;
    int32_t current = indexIn(kFollowProtected, 26, actor->entry->id);
    if (current < 0)
        return 1;
    int32_t next = indexIn(kFollowProtected, 26, newId);
    if (next < 0)
        return 0;
    for (uint32_t mask : kFollowPrecedence) {
        if (mask & (1u << current))
            return 0;
        if (mask & (1u << next))
            return 1;
    }
    return 0;
}
