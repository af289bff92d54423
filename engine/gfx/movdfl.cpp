// The 1:1 shape mover and the shape drawer's row tables.
#include "engine/gfx/movdfl.h"

#include "engine/debug/abort.h"
#include "engine/gfx/window.h"
#include "engine/mem/heap.h"
#include "engine/shape/shapetype.h"

#include <algorithm>
#include <cstring>

namespace {

// Clips a shape to the current window and copies its visible part, choosing among three routes
// when the pixel types differ. movdfl picks the route: the shape's own rows go straight to a row
// copier, go through a one-step converter (alone or by way of the staging row), or the whole shape
// is converted first. moverows then runs the chosen functions over the rectangle that clip found.
// The keyed copiers below serve as row functions and leave the destination untouched where a pixel
// is transparent.
constexpr const char *SITE = "pc\\movdfl";
// Rows of the intermediate format that the two-stage copy stages; wider ones
// are converted with the whole shape instead.
constexpr int32_t STAGING_BYTES = 6400;

// One row shared by all draws: it is overwritten for each row, so a copier must finish with it
// before the next is converted.
struct Mover {
    alignas(16) uint8_t staging[STAGING_BYTES];
};
Mover g_mov;

// Loaded through memcpy because a row may start at an address that is not aligned for the word.
uint16_t ld16(const uint8_t *p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

uint32_t ld32(const uint8_t *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The key is tested after remapping: a source index 255 that the table sends to 7 is drawn, and an
// index 3 sent to 255 is skipped.
void remapkeyed8(void *dv, const void *sv, int32_t n)
{
    uint8_t *d = static_cast<uint8_t *>(dv);
    const uint8_t *s = static_cast<const uint8_t *>(sv);
    const uint8_t *remap = CONV_remaptable();
    for (int32_t i = 0; i < n; i++) {
        uint8_t v = remap[s[i]];
        if (v != 255)
            d[i] = v;
    }
}

void remap8(void *dv, const void *sv, int32_t n)
{
    uint8_t *d = static_cast<uint8_t *>(dv);
    const uint8_t *s = static_cast<const uint8_t *>(sv);
    const uint8_t *remap = CONV_remaptable();
    for (int32_t i = 0; i < n; i++)
        d[i] = remap[s[i]];
}

template <int Bytes>
void copyrow(void *d, const void *s, int32_t n)
{
    std::memcpy(d, s, (size_t)n * Bytes);
}

// The copiers stand in MOV_ROW8 to MOV_ROW32 order. The rest means no forced copier, mode 1 and
// the window's own type as target.
constexpr RowTable g_transparent = {
    {remapkeyed8, MOV_keyed16, MOV_keyed16, MOV_keyed24, MOV_keyed32}, nullptr, 1, 0};
constexpr RowTable g_opaque = {{remap8, copyrow<2>, copyrow<2>, copyrow<3>, copyrow<4>}, nullptr, 1, 0};

struct Visible {
    int32_t left, top, width, height; // in the window
    int32_t skipx, skipy;             // in the shape
};

// Right and bottom are exclusive. With x = -10, a width of 100 and a clip from 0 to 640, left is
// 0, right is 90, width is 90 and skipx is 10.
bool clip(const Window &w, int32_t x, int32_t y, int32_t width, int32_t height, Visible *v)
{
    int32_t left = std::max(x, w.clipleft), top = std::max(y, w.cliptop);
    // Summed in 64 bits, since x + width can pass the 32-bit range before the clip cuts it down.
    int64_t right = std::min<int64_t>((int64_t)x + width, w.clipright);
    int64_t bottom = std::min<int64_t>((int64_t)y + height, w.clipbottom);
    if (right <= left || bottom <= top)
        return false;
    *v = {left, top, (int32_t)(right - left), (int32_t)(bottom - top), left - x, top - y};
    return true;
}

// Source rows are stepped as addresses: a fill's shape is a header alone,
// whose rows the fill copiers never read.
void moverows(const ShapeHeader *shape, const Window &w, const Visible &v, RowCopier first, RowCopier row)
{
    int32_t bits = SHAPE_storagebits(SHAPE_type(shape));
    int32_t stride = SHAPE_stride(shape);
    uintptr_t source = reinterpret_cast<uintptr_t>(SHAPE_pixels(shape)) + (uintptr_t)v.skipy * stride +
                       (uintptr_t)v.skipx * bits / 8;
    uint8_t *destination = w.pixels + (int64_t)w.pitch * v.top + (int64_t)v.left * w.storagebits / 8;
    int64_t windowbytes = (int64_t)v.width * w.storagebits / 8;
    int64_t shapebytes = (int64_t)v.width * bits / 8;
    // When neither side has bytes between its rows, the rectangle is one unbroken run and a single
    // call copies it. A staged draw can't do this, as the buffer holds one row.
    if (!first && w.pitch == windowbytes && stride == shapebytes) {
        row(destination, reinterpret_cast<const void *>(source), v.width * v.height);
        return;
    }
    for (int32_t y = 0; y < v.height; y++, source += stride, destination += w.pitch) {
        const void *in = reinterpret_cast<const void *>(source);
        if (first) {
            first(g_mov.staging, in, v.width);
            row(destination, g_mov.staging, v.width);
        } else {
            row(destination, in, v.width);
        }
    }
}

} // namespace

// The slots must match the order of RowTable's rows; -1 makes movdfl draw nothing.
int32_t MOV_rowslot(int32_t bits)
{
    switch (bits) {
    case 8: return MOV_ROW8;
    case 15: return MOV_ROW15;
    case 16: return MOV_ROW16;
    case 24: return MOV_ROW24;
    case 32: return MOV_ROW32;
    default: return -1;
    }
}

void movdfl(const ShapeHeader *shape, int32_t x, int32_t y, const RowTable *table)
{
    int32_t type = SHAPE_type(shape);
    if (!SHAPE_typebits(type)) {
        DBG_fail(SITE, __LINE__, "movdfl - INVALID SHAPE TYPE ($%02x)\n", (unsigned)type);
        return;
    }
    const Window &w = *WINDOW_current();
    int32_t slot = MOV_rowslot(w.bits);
    Visible v;
    if (!w.pixels || slot < 0 || !clip(w, x, y, SHAPE_width(shape), SHAPE_height(shape), &v))
        return;
    int32_t target = table->target ? table->target : w.type;
    int32_t keyed = table->mode != 2;
    RowCopier first = nullptr, row = nullptr;
    bool whole = false;
    // A forced copier bypasses conversion and so receives the shape's pixels in their own format.
    if (!table->forced && type != target) {
        RowCopier step = SHAPE_rowconverter(shape, target, keyed);
        // A 4-bit row cut at an odd column starts inside a byte; a staged
        // row must fit the staging buffer.
        bool oddstart = SHAPE_typebits(type) == 4 && (v.skipx & 1);
        // At 32 bits the buffer holds 1600 pixels: 1601 need 6404 bytes and go the whole-shape
        // way. Mode 2 writes straight to the window, so this limit does not apply to it.
        bool wide = (int64_t)v.width * SHAPE_storagebits(target) / 8 > STAGING_BYTES;
        if (!step || oddstart || (table->mode != 2 && wide))
            whole = true;
        else if (table->mode == 2)
            row = step;
        else
            first = step;
    }
    ShapeHeader *converted = nullptr;
    if (whole) {
        converted = SHAPE_converttype(shape, target, table->mode == 1, keyed);
        if (!converted)
            return;
        shape = converted;
    }
    // Still unset after a staged or whole-shape conversion, or with none. A mode 2 table therefore
    // needs its row copiers too, for when the whole shape is converted.
    if (!row)
        row = table->forced ? table->forced : table->rows[slot];
    moverows(shape, w, v, first, row);
    // Freed only now, because moverows reads its pixels.
    MEM_free(converted);
}

void MOV_keyed16(void *dv, const void *sv, int32_t n)
{
    uint8_t *d = static_cast<uint8_t *>(dv);
    const uint8_t *s = static_cast<const uint8_t *>(sv);
    for (int32_t i = 0; i < n; i++) {
        if (ld16(s + 2 * i))
            std::memcpy(d + 2 * i, s + 2 * i, 2);
    }
}

void MOV_keyed24(void *dv, const void *sv, int32_t n)
{
    uint8_t *d = static_cast<uint8_t *>(dv);
    const uint8_t *s = static_cast<const uint8_t *>(sv);
    for (int32_t i = 0; i < n; i++) {
        if (s[3 * i] | s[3 * i + 1] | s[3 * i + 2])
            std::memcpy(d + 3 * i, s + 3 * i, 3);
    }
}

void MOV_keyed32(void *dv, const void *sv, int32_t n)
{
    uint8_t *d = static_cast<uint8_t *>(dv);
    const uint8_t *s = static_cast<const uint8_t *>(sv);
    for (int32_t i = 0; i < n; i++) {
        // Above 0xFFFFFF means a nonzero top byte: 0x01000000 is copied and 0x00FFFFFF skipped.
        // Alpha only decides this; nothing is blended.
        if (ld32(s + 4 * i) > 0xFFFFFFu)
            std::memcpy(d + 4 * i, s + 4 * i, 4);
    }
}

// The two extra parameters mean it can't stand in a RowTable directly. As the key is tested after
// the remap, colour entry 255 is never read.
void MOV_keyed8to16(void *dv, const void *sv, int32_t n, const uint32_t *colours, const uint8_t *remap)
{
    uint8_t *d = static_cast<uint8_t *>(dv);
    const uint8_t *s = static_cast<const uint8_t *>(sv);
    for (int32_t i = 0; i < n; i++) {
        uint8_t index = remap ? remap[s[i]] : s[i];
        if (index != 255) {
            uint16_t c = (uint16_t)colours[index];
            std::memcpy(d + 2 * i, &c, 2);
        }
    }
}

const RowTable *MOV_transparenttable()
{
    return &g_transparent;
}

const RowTable *MOV_opaquetable()
{
    return &g_opaque;
}
