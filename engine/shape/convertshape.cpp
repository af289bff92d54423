// Converting shapes: the one-step row converter drawing code uses, and
// whole-shape conversion through intermediate blocks "<in>to<out>", each
// followed by the sentinel "CSHP" that the step checks after writing it.
#include "engine/shape/convert.h"

#include "engine/debug/abort.h"
#include "engine/gfx/palette.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/shape/convertstate.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shapetype.h"

#include <cstdio>

namespace {

// Converts shapes by stepping from one pixel type to the next until the target is reached. Drawing
// code asks for a single worker to run on its own rows, while whole-shape conversion allocates a
// block per step, runs the step's worker over the rows and frees the block before it. Both take
// route and worker from the same tables, and both set up the shared colour tables before a step
// from indexed to wider pixels. Later conversions overwrite those tables, so rows must be
// converted before another indexed shape is prepared.
constexpr uint32_t SENTINEL = 0x43534850; // "CSHP"
constexpr int32_t MOST_STEPS = 10;

// Fills the 16-bit table from the 32-bit one for an indexed source of the
// given bits going to a 16-bit type.
void fill16(int32_t target, int32_t sourcebits, int32_t keyed)
{
    ConvertState &s = CONV_state();
    // Fills only the indices the source can hold, 16 for 4 bits and 256 for 8; table32 must
    // already point at that many colours.
    int32_t n = 1 << sourcebits;
    int32_t bits = SHAPE_typebits(target);
    char letter = 0;
    if (target == SHAPE_TYPE_4444)
        letter = 'R';
    else if (bits == 15)
        letter = keyed ? 'I' : 'J';
    else if (bits == 16)
        letter = keyed ? 'P' : 'Q';
    // Other depths, such as 24 and 32 bits, have no letter, because their workers read table32
    // directly.
    if (letter)
        CONV_worker(letter)(s.table16, s.table32, n);
}

// Picks out the steps that look colours up, which need table32 or table16 set first; a step
// between indexed types only moves indices.
bool widens(int32_t from, int32_t to)
{
    return SHAPE_typebits(from) <= 8 && SHAPE_typebits(to) >= 9;
}

int32_t rowbytes(int32_t type, int32_t width)
{
    // Odd depths round up to even, so 15-bit pixels occupy 16 bits: a row of 5 takes 10 bytes,
    // while a 4-bit row of 5 takes 3.
    int32_t bits = (SHAPE_typebits(type) + 1) & ~1;
    return (bits * width + 7) / 8;
}

// One step's block, its header filled from the source; null when out of memory.
ShapeHeader *stepblock(const ShapeHeader *from, int32_t type)
{
    ShapeFields f = SHAPE_fields(from);
    int32_t row = rowbytes(type, f.width);
    char name[32];
    std::snprintf(name, sizeof name, "%dto%d", (int)SHAPE_typebits(f.type), (int)SHAPE_typebits(type));
    // The 4 extra bytes hold the sentinel. The 64-bit sum lets the check below catch a size that
    // does not fit int32_t.
    int64_t size = SHAPE_HEADERSIZE + (int64_t)row * f.height + 4;
    if (size > INT32_MAX)
        return nullptr;
    auto *block = static_cast<ShapeHeader *>(MEM_alloc(name, (int32_t)size, MEM_defaultflags));
    if (!block)
        return nullptr;
    uint32_t position = SHAPE_makeposition(0, SHAPE_posx(from), SHAPE_posy(from));
    SHAPE_setfields(block, {type, 0, f.width, f.height, f.centrex, f.centrey, position});
    MEM_putbe(SHAPE_pixels(block) + (int64_t)row * f.height, SENTINEL, 4);
    return block;
}

} // namespace

ConvRow SHAPE_rowconverter(const ShapeHeader *shape, int32_t target, int32_t keyed)
{
    int32_t from = SHAPE_convformat(SHAPE_type(shape)), to = SHAPE_convformat(target);
    // 4-bit to 5:6:5 passes, as its step gives 120; 4-bit to 24-bit is refused, as its first step
    // gives 8-bit indexed (123).
    if (from < 0 || to < 0 || CONV_steptype(from, to) != target)
        return nullptr;
    ConvRow worker = CONV_cell(keyed, from, to);
    if (widens(SHAPE_type(shape), target)) {
        ConvertState &s = CONV_state();
        // This may point into the shape's own colour table, so the shape must stay alive while the
        // returned worker is in use.
        s.table32 = getclutptr(shape, s.scratch);
        fill16(target, SHAPE_bits(shape), keyed);
    }
    return worker;
}

ShapeHeader *SHAPE_converttype(const ShapeHeader *shape, int32_t target, int32_t useglobal, int32_t keyed)
{
    // The colours of every indexed step: the table attached to the caller's
    // shape, found once; a packed shape's rows are unpacked without it.
    const ShapeHeader *clut = SHAPE_clut(shape);
    const ShapeHeader *current = shape;
    ShapeHeader *owned = nullptr; // the block current is, when it is ours
    if (SHAPE_type(shape) & 0x80) {
        owned = SHAPE_unpackrows(shape);
        if (!owned)
            return nullptr;
        current = owned;
    }
    ConvertState &s = CONV_state();
    // The step runs before the target test, so a shape already of the target type gets one copying
    // step and the caller still receives a new block. 24-bit to 4-bit takes four steps: 127 to
    // 125, 120, 123 and 122.
    for (int32_t step = 0; step < MOST_STEPS; step++) {
        int32_t type = SHAPE_type(current);
        int32_t from = SHAPE_convformat(type), to = SHAPE_convformat(target);
        if (from < 0 || to < 0) {
            DBG_fail(__FILE__, __LINE__,
                     "SHAPE_converttype - UNABLE TO CONVERT TO TARGET SHAPE TYPE.\nInitial shape type ($%02x). "
                     "Target shape type ($%02x)\n",
                     (unsigned)type, (unsigned)target);
            MEM_free(owned);
            return nullptr;
        }
        int32_t output = CONV_steptype(from, to);
        ConvRow worker = CONV_cell(keyed, from, to);
        if (widens(type, output)) {
            int32_t n = 1 << SHAPE_typebits(type);
            if (useglobal) {
                // The index goes through the remap before the palette: with remap[5] equal to 9,
                // pixels of index 5 take palette colour 9.
                for (int32_t i = 0; i < n; i++)
                    s.scratch[i] = PAL_global()[s.remap[i]];
                s.table32 = s.scratch;
                useglobal = 0;
            } else {
                s.table32 = CONV_clutargb(clut, s.scratch);
            }
            fill16(output, SHAPE_typebits(type), keyed);
        }
        ShapeHeader *next = stepblock(current, output);
        if (!next) {
            MEM_free(owned);
            return nullptr;
        }
        int32_t width = SHAPE_width(current), height = SHAPE_height(current);
        int32_t row = rowbytes(output, width), stride = SHAPE_stride(current);
        const uint8_t *in = SHAPE_pixels(current);
        uint8_t *out = SHAPE_pixels(next);
        // Source rows advance by the shape's own stride and output rows by the computed row size;
        // the two may differ.
        for (int32_t y = 0; y < height; y++)
            worker(out + (int64_t)row * y, in + (int64_t)stride * y, width);
        if (MEM_getbe(out + (int64_t)row * height, 4) != SENTINEL) {
            int32_t inbits = SHAPE_typebits(type), outbits = SHAPE_typebits(output);
            DBG_fail(__FILE__, __LINE__, "convshp - SENTINAL CORRUPTED. %dx%dx%d->%dx%dx%d\n", (int)width, (int)height,
                     (int)inbits, (int)width, (int)height, (int)outbits);
        }
        // Freed only now, because the worker was reading from it. The caller's own shape is never
        // held in owned.
        MEM_free(owned);
        owned = next;
        current = next;
        if (output == target)
            break;
    }
    return owned;
}

ShapeHeader *SHAPE_convert(const ShapeHeader *shape, int32_t target)
{
    return SHAPE_converttype(shape, target, 0, 1);
}

ShapeHeader *SHAPE_convertdepth(const ShapeHeader *shape, int32_t depth)
{
    return SHAPE_converttype(shape, SHAPE_typefordepth(depth), 0, 1);
}
