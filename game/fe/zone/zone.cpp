// The zone manager's pool of three lists (this frame, the last frame, the
// merged union), the split of overlapping rectangles and the per-frame copy.
#include "game/fe/zone/zone.h"

#include "engine/debug/abort.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/mem/heap.h"
#include "game/fe/draw/fedraw.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace {

constexpr int32_t EMPTY_LOW = 0x7FFFFFFF;
constexpr int32_t EMPTY_HIGH = -0x7FFFFFFF - 1;
// The whole first picture reaches both display pages.
constexpr int32_t FULL_FLIPS = 2;

struct ZoneList {
    Zone *zones;
    int32_t count;
};

struct ZoneState {
    Zone *pool = nullptr;
    int32_t capacity = 0;
    ZoneList current{}, previous{}, merged{};
    Zone *open = nullptr;
    bool overflow = false; // merging ran out of room this flip
    void (*callback)() = nullptr;
    int32_t fullflips = 0;
};
ZoneState g_zone;

void clearZone()
{
    WINDOW_clear(0);
}

// An abort handler that returns leaves the call without effect.
bool requirePool(const char *function)
{
    if (!g_zone.pool)
        DBG_fail("fe\\zone", __LINE__, "%s - ZONE MANAGER NOT INITIALIZED.  MUST CALL ZONE_init().\n", function);
    return g_zone.pool != nullptr;
}

bool overlaps(const Zone &a, const Zone &b)
{
    return std::min(a.right, b.right) >= std::max(a.left, b.left) &&
           std::min(a.bottom, b.bottom) >= std::max(a.top, b.top);
}

void append(const Zone &r)
{
    ZoneList &m = g_zone.merged;
    if (m.count < g_zone.capacity)
        m.zones[m.count++] = r;
    else
        g_zone.overflow = true;
}

bool isEmpty(const Zone &r)
{
    return r.right < r.left || r.bottom < r.top;
}

void insert(const Zone &r, int32_t from)
{
    if (g_zone.overflow)
        return;
    const ZoneList &m = g_zone.merged;
    int32_t i = from;
    while (i < m.count && !overlaps(m.zones[i], r))
        i++;
    if (i == m.count) {
        append(r);
        return;
    }
    const Zone e = m.zones[i];
    // The cuts start at 0, so what lies at negative coordinates is dropped.
    const Zone parts[4] = {
        {std::max(r.left, 0), std::max(r.top, 0), r.right, std::min(r.bottom, e.top - 1)},
        {std::max(r.left, 0), std::max(r.top, e.bottom + 1), r.right, std::min(r.bottom, 0x7FFFFFFF)},
        {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, e.left - 1), r.bottom},
        {std::max(r.left, e.right + 1), std::max(r.top, 0), std::min(r.right, 0x7FFFFFFF), r.bottom},
    };
    for (const Zone &p : parts)
        if (!isEmpty(p))
            insert(p, 0);
}

Zone bounds(const ZoneList &a, const ZoneList &b)
{
    Zone box{EMPTY_LOW, EMPTY_LOW, EMPTY_HIGH, EMPTY_HIGH};
    for (const ZoneList *list : {&a, &b})
        for (int32_t i = 0; i < list->count; i++) {
            const Zone &z = list->zones[i];
            if (isEmpty(z))
                continue;
            box = {std::min(box.left, z.left), std::min(box.top, z.top), std::max(box.right, z.right),
                   std::max(box.bottom, z.bottom)};
        }
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    return box;
}

void emptyCurrent()
{
    g_zone.current.count = 0;
    g_zone.open = nullptr;
}

void setZoneClip(const Zone &z)
{
    // Right and bottom are exclusive in a clip; the bounds saturate rather
    // than wrap for the whole-window zone.
    const int32_t right = z.right == 0x7FFFFFFF ? z.right : z.right + 1;
    const int32_t bottom = z.bottom == 0x7FFFFFFF ? z.bottom : z.bottom + 1;
    WINDOW_setclip(z.left, z.top, right, bottom);
}

} // namespace

void ZONE_init(void (*callback)(), int32_t capacity)
{
    if (capacity < 1)
        capacity = 1;
    // No release at program exit: the pool is a block of the engine's
    // heaps, which go before the exit handlers run.
    if (g_zone.pool)
        ZONE_free();
    g_zone.capacity = capacity;
    char name[32];
    std::snprintf(name, sizeof name, "QOZone %d", capacity);
    g_zone.pool = (Zone *)MEM_alloc(name, capacity * 3 * (int32_t)sizeof(Zone), 0);
    if (!g_zone.pool) {
        DBG_fail("fe\\zone", __LINE__, "ZONE_init - no memory for %d zones\n", capacity);
        return;
    }
    g_zone.current = {g_zone.pool, 0};
    g_zone.previous = {g_zone.pool + capacity, 0};
    g_zone.merged = {g_zone.pool + 2 * capacity, 0};
    ZONE_setCallback(callback);
    g_zone.fullflips = FULL_FLIPS;
    emptyCurrent();
    ZONE_new();
    ZONE_addRect(0, 0, 0x7FFFFFFF, 0x7FFFFFFF);
}

void ZONE_free()
{
    if (g_zone.pool)
        MEM_free(g_zone.pool);
    g_zone.pool = nullptr;
    g_zone.open = nullptr;
    g_zone.current = g_zone.previous = g_zone.merged = {};
}

void ZONE_setCallback(void (*callback)())
{
    g_zone.callback = callback ? callback : clearZone;
}

void ZONE_reset()
{
    emptyCurrent();
    g_zone.previous.count = 0;
    g_zone.fullflips = 0;
}

void ZONE_new()
{
    if (!requirePool("ZONE_new"))
        return;
    ZoneList &c = g_zone.current;
    // A full list grows its last zone instead: nothing is written past the
    // pool, and the area still reaches the display.
    if (c.count == g_zone.capacity) {
        g_zone.open = &c.zones[c.count - 1];
        return;
    }
    g_zone.open = &c.zones[c.count++];
    *g_zone.open = {EMPTY_LOW, EMPTY_LOW, EMPTY_HIGH, EMPTY_HIGH};
}

void ZONE_add(int32_t x, int32_t y)
{
    if (!requirePool("ZONE_add"))
        return;
    if (!g_zone.open)
        ZONE_new();
    Zone &z = *g_zone.open;
    z.left = std::min(z.left, x);
    z.top = std::min(z.top, y);
    z.right = std::max(z.right, x);
    z.bottom = std::max(z.bottom, y);
}

void ZONE_addRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    ZONE_new();
    ZONE_add(x, y);
    // 64-bit sums: the whole-window rectangle ends at the largest coordinate.
    ZONE_add((int32_t)std::min<int64_t>((int64_t)x + width - 1, 0x7FFFFFFF),
             (int32_t)std::min<int64_t>((int64_t)y + height - 1, 0x7FFFFFFF));
}

void ZONE_merge()
{
    g_zone.merged.count = 0;
    g_zone.overflow = false;
    for (const ZoneList *list : {&g_zone.previous, &g_zone.current})
        for (int32_t i = 0; i < list->count; i++)
            if (!isEmpty(list->zones[i]))
                insert(list->zones[i], 0);
    // Out of room: one rectangle round everything, so nothing changed is
    // left uncopied.
    if (g_zone.overflow) {
        g_zone.merged.zones[0] = bounds(g_zone.previous, g_zone.current);
        g_zone.merged.count = 1;
    }
}

void ZONE_flip()
{
    if (!requirePool("ZONE_flip"))
        return;
    // A window of id 255 (the video kind) is copied like any other: the
    // engine's window move for it does nothing but report.
    Window saved[2];
    WINDOW_save(saved);
    Window source = *WINDOW_current();
    ZONE_merge();
    // Nothing changed in this frame or the last: the display is not touched
    // at all, so the host has no new picture to present.
    if (g_zone.merged.count > 0) {
        if (FEDRAW_modelDrawing())
            WINDOW_hidden();
        else
            WINDOW_display();
        for (int32_t i = 0; i < g_zone.merged.count; i++) {
            setZoneClip(g_zone.merged.zones[i]);
            if (source.shape)
                WINDOW_blitshape(source.shape, 0, 0);
        }
    }
    WINDOW_restore(saved);
    WINDOW_save(saved);
    if (g_zone.fullflips > 0) {
        g_zone.callback();
        g_zone.fullflips--;
    } else {
        for (int32_t i = 0; i < g_zone.current.count; i++) {
            setZoneClip(g_zone.current.zones[i]);
            g_zone.callback();
        }
    }
    std::swap(g_zone.current, g_zone.previous);
    emptyCurrent();
    WINDOW_restore(saved);
}

const Zone *ZONE_current(int32_t *count)
{
    *count = g_zone.current.count;
    return g_zone.pool ? g_zone.current.zones : nullptr;
}

const Zone *ZONE_previous(int32_t *count)
{
    *count = g_zone.previous.count;
    return g_zone.pool ? g_zone.previous.zones : nullptr;
}

const Zone *ZONE_merged(int32_t *count)
{
    *count = g_zone.merged.count;
    return g_zone.pool ? g_zone.merged.zones : nullptr;
}
