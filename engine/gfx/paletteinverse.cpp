// The inverse colour table: each palette entry in index order claims the
// 5:5:5 cells whose centres lie nearer to it than to every earlier entry
// (so ties stay with the earlier one). Each entry walks only the lines that
// can hold such a cell: a line is skipped when even its nearest point to the
// entry is no nearer than the farthest distance stored along it, and along a
// line the walk leaves the entry's own cell outwards while the distance stays
// below that bound. The result is exact and the work follows the cells won.
#include "engine/gfx/palette.h"

#include "engine/mem/heap.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

constexpr int32_t CELLS = 32;
constexpr uint32_t FAR = UINT32_MAX;

struct InverseModule {
    uint8_t *table = nullptr;
};
InverseModule g_inv;

int32_t centre(int32_t cell)
{
    return cell * 8 + 4;
}

int32_t square(int32_t v)
{
    return v * v;
}

struct Builder {
    uint8_t *table;
    uint32_t *distance;              // per cell
    uint32_t linemax[CELLS * CELLS]; // per (red, green): the largest distance along blue
    uint32_t slicemax[CELLS];        // per red: the largest of its lines

    // Claims the cells of one blue line nearer than stored; whether any changed.
    bool claimline(int32_t line, int32_t base, int32_t blue, uint8_t index)
    {
        uint32_t bound = linemax[line];
        uint32_t *d = distance + line * CELLS;
        uint8_t *t = table + line * CELLS;
        bool changed = false;
        int32_t start = std::clamp(blue >> 3, 0, CELLS - 1);
        for (int32_t step = 1; step >= -1; step -= 2) {
            for (int32_t b = step > 0 ? start : start - 1; b >= 0 && b < CELLS; b += step) {
                uint32_t dd = (uint32_t)(base + square(centre(b) - blue));
                if (dd >= bound)
                    break;
                if (dd < d[b]) {
                    d[b] = dd;
                    t[b] = index;
                    changed = true;
                }
            }
        }
        if (changed)
            linemax[line] = *std::max_element(d, d + CELLS);
        return changed;
    }

    void claim(uint32_t colour, uint8_t index)
    {
        int32_t red = (int32_t)(colour >> 16 & 255), green = (int32_t)(colour >> 8 & 255), blue = (int32_t)(colour & 255);
        for (int32_t r = 0; r < CELLS; r++) {
            int32_t dr = square(centre(r) - red);
            if ((uint32_t)dr >= slicemax[r])
                continue;
            bool changed = false;
            for (int32_t g = 0; g < CELLS; g++) {
                int32_t base = dr + square(centre(g) - green);
                int32_t line = r * CELLS + g;
                if ((uint32_t)base < linemax[line])
                    changed |= claimline(line, base, blue, index);
            }
            if (changed)
                slicemax[r] = *std::max_element(linemax + r * CELLS, linemax + (r + 1) * CELLS);
        }
    }
};

uint8_t *build(const uint32_t *argb)
{
    auto *table = static_cast<uint8_t *>(MEM_alloc("inversetbl", PAL_INVERSESIZE, MEM_defaultflags));
    auto *distance = static_cast<uint32_t *>(MEM_alloc("inversetmp", PAL_INVERSESIZE * 4, MEM_defaultflags));
    if (!table || !distance) {
        MEM_free(table);
        MEM_free(distance);
        return nullptr;
    }
    Builder b = {table, distance, {}, {}};
    std::fill(distance, distance + PAL_INVERSESIZE, FAR);
    std::fill(table, table + PAL_INVERSESIZE, 0);
    std::fill(std::begin(b.linemax), std::end(b.linemax), FAR);
    std::fill(std::begin(b.slicemax), std::end(b.slicemax), FAR);
    for (int32_t i = 0; i < PAL_ENTRIES; i++)
        b.claim(argb[i], (uint8_t)i);
    MEM_free(distance);
    return table;
}

} // namespace

uint8_t *PAL_buildinverse(const uint32_t *argb)
{
    return argb ? build(argb) : nullptr;
}

uint8_t *PAL_inversefrom666(const uint8_t *rgb666)
{
    uint32_t argb[PAL_ENTRIES];
    PAL_expand666argb(PAL_ENTRIES, rgb666, argb);
    return build(argb);
}

uint8_t *PAL_inversefrom888(const uint8_t *rgb)
{
    uint32_t argb[PAL_ENTRIES];
    PAL_expand888argb(PAL_ENTRIES, rgb, argb);
    return build(argb);
}

int32_t PAL_rebuildinverse()
{
    PAL_freeinversetable();
    uint32_t copy[PAL_ENTRIES];
    std::copy(PAL_global(), PAL_global() + PAL_ENTRIES, copy);
    g_inv.table = build(copy);
    return g_inv.table ? 1 : 0;
}

void PAL_freeinversetable()
{
    MEM_free(g_inv.table);
    g_inv.table = nullptr;
}

const uint8_t *PAL_inversetable()
{
    return g_inv.table;
}
