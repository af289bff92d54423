// refz's draw entries: single primitives and the indexed meshes, whose index
// arrays are 2 or 4 bytes wide as render state 70 says (4 until set).
#include "drivers/refz/refz.h"

#include <cstring>

using namespace refz;

namespace {

// Reads the caller's index array in place, without copying it, so it is only good for the duration
// of one draw call.
struct Indexes {
    const uint8_t *bytes;
    int32_t width;
    uint32_t operator[](int64_t i) const
    {
        // Copied bytewise, so the list needs no particular alignment; a 2-byte index widens
        // unsigned, so 0xFFFF reads as 65535, not -1.
        if (width == 2) {
            uint16_t v;
            std::memcpy(&v, bytes + i * 2, 2);
            return v;
        }
        uint32_t v;
        std::memcpy(&v, bytes + i * 4, 4);
        return v;
    }
};

// The gate shared by every mesh entry: on false nothing is drawn, and the entry returns 0. A count
// of zero fails too.
bool indexes(const BlinthVertex *vertices, const void *list, int32_t count, Indexes *out)
{
    if (!vertices || !list || count <= 0)
        return false;
    out->bytes = static_cast<const uint8_t *>(list);
    // Any state value other than 2 is read as 4-byte indexes.
    out->width = driver().states[BLINTH_STATE_INDEXWIDTH] == 2 ? 2 : 4;
    return true;
}

} // namespace

int32_t BLINTH_drawtri(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c)
{
    if (!a || !b || !c)
        return 0;
    // The 1 returned means the corners were accepted, not that pixels changed: drawtriangle
    // silently drops culled, empty or fully clipped triangles.
    drawtriangle(*a, *b, *c);
    return 1;
}

// Drawn as (a, b, c) and (a, c, d).
int32_t BLINTH_drawquad(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c, const BlinthVertex *d)
{
    if (!a || !b || !c || !d)
        return 0;
    drawtriangle(*a, *b, *c);
    drawtriangle(*a, *c, *d);
    return 1;
}

int32_t BLINTH_drawline(const BlinthVertex *a, const BlinthVertex *b)
{
    if (!a || !b)
        return 0;
    // The pixel at b is left out: from x = 10 to x = 13 on one row, 10, 11 and 12 are plotted.
    drawline(*a, *b);
    return 1;
}

int32_t BLINTH_drawpoint(const BlinthVertex *a)
{
    if (!a)
        return 0;
    drawpoint(*a);
    return 1;
}

int32_t BLINTH_drawtrimesh(int32_t count, const BlinthVertex *v, const void *list)
{
    Indexes ix;
    if (!indexes(v, list, count, &ix))
        return 0;
    // The count is in triangles, so the list must hold 3 x count indexes; the 64-bit counter keeps
    // 3 * t from overflowing for large counts.
    for (int64_t t = 0; t < count; t++)
        drawtriangle(v[ix[3 * t]], v[ix[3 * t + 1]], v[ix[3 * t + 2]]);
    return 1;
}

int32_t BLINTH_drawquadmesh(int32_t count, const BlinthVertex *v, const void *list)
{
    Indexes ix;
    if (!indexes(v, list, count, &ix))
        return 0;
    for (int64_t q = 0; q < count; q++) {
        const BlinthVertex &a = v[ix[4 * q]], &b = v[ix[4 * q + 1]], &c = v[ix[4 * q + 2]], &d = v[ix[4 * q + 3]];
        drawtriangle(a, b, c);
        drawtriangle(a, c, d);
    }
    return 1;
}

// Every other triangle of a strip turns the other way: its first two
// corners are swapped so all keep the strip's winding.
int32_t BLINTH_drawtristrip(int32_t count, const BlinthVertex *v, const void *list)
{
    Indexes ix;
    if (!indexes(v, list, count, &ix))
        return 0;
    // Needs count + 2 indexes. Triangle 0 takes entries 0, 1, 2 and triangle 1 takes 2, 1, 3;
    // without the swap, culling would treat odd triangles as facing the other way.
    for (int64_t t = 0; t < count; t++) {
        if (t & 1)
            drawtriangle(v[ix[t + 1]], v[ix[t]], v[ix[t + 2]]);
        else
            drawtriangle(v[ix[t]], v[ix[t + 1]], v[ix[t + 2]]);
    }
    return 1;
}

int32_t BLINTH_drawtrifan(int32_t count, const BlinthVertex *v, const void *list)
{
    Indexes ix;
    if (!indexes(v, list, count, &ix))
        return 0;
    // Entry 0 is the hub of every triangle: a count of 3 reads five indexes and draws (0, 1, 2),
    // (0, 2, 3), (0, 3, 4).
    for (int64_t t = 0; t < count; t++)
        drawtriangle(v[ix[0]], v[ix[t + 1]], v[ix[t + 2]]);
    return 1;
}

int32_t BLINTH_drawlinemesh(int32_t count, const BlinthVertex *v, const void *list)
{
    Indexes ix;
    if (!indexes(v, list, count, &ix))
        return 0;
    for (int64_t l = 0; l < count; l++)
        drawline(v[ix[2 * l]], v[ix[2 * l + 1]]);
    return 1;
}

int32_t BLINTH_drawlinestrip(int32_t count, const BlinthVertex *v, const void *list)
{
    Indexes ix;
    if (!indexes(v, list, count, &ix))
        return 0;
    // Needs count + 1 indexes; the strip's very last pixel stays undrawn, even when it closes on
    // its start.
    for (int64_t l = 0; l < count; l++)
        drawline(v[ix[l]], v[ix[l + 1]]);
    return 1;
}

int32_t BLINTH_drawpointmesh(int32_t count, const BlinthVertex *v, const void *list)
{
    Indexes ix;
    if (!indexes(v, list, count, &ix))
        return 0;
    for (int64_t p = 0; p < count; p++)
        drawpoint(v[ix[p]]);
    return 1;
}
