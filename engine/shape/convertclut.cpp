// The shared colour tables and the colour table of a shape in a fixed form.
#include "engine/shape/convert.h"

#include "engine/debug/abort.h"
#include "engine/gfx/palette.h"
#include "engine/shape/convertstate.h"
#include "engine/shape/shapetype.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Holds the one conversion state that the indexed row workers read, and turns a shape's colour
// table into ARGB, 5:6:5 or 5:6:5 with alpha. Each getter looks up the attached table, falls back
// to the global palette when there is none, hands the table back in place when its layout already
// fits, and otherwise converts it into the caller's buffer. The conversions reuse the pixel row
// workers, treating a table as a row of pixels. The state starts with the global palette and an
// identity remap, and is shared by all users of the module.
ConvertState makestate()
{
    ConvertState s = {};
    s.table32 = PAL_global();
    for (int32_t i = 0; i < CONV_CLUTENTRIES; i++)
        s.remap[i] = (uint8_t)i;
    return s;
}
ConvertState g_conv = makestate();

// A table's entries as the readers take them: at most 256, none for a negative count.
int32_t entries(const ShapeHeader *clut)
{
    return std::clamp(SHAPE_width(clut), 0, CONV_CLUTENTRIES);
}

// The letter must name an existing worker, since the null that CONV_worker gives for others would
// be called.
void run(char letter, void *destination, const void *source, int32_t count)
{
    CONV_worker(letter)(destination, source, count);
}

// Entries of a table to ARGB words; false for a type that is no table.
bool toargb(const ShapeHeader *clut, uint32_t *out)
{
    const uint8_t *data = SHAPE_pixels(clut);
    int32_t n = entries(clut);
    switch (SHAPE_type(clut)) {
    case SHAPE_CLUT_888: PAL_expand888argb(n, data, out); return true;
    case SHAPE_CLUT_666: PAL_expand666argb(n, data, out); return true;
    case SHAPE_CLUT_565: run('b', out, data, n); return true;
    case SHAPE_CLUT_1555: run('a', out, data, n); return true;
    case SHAPE_CLUT_565A: run('e', out, data, n); return true;
    case SHAPE_CLUT_1555A: run('d', out, data, n); return true;
    case SHAPE_CLUT_8888: std::memcpy(out, data, (size_t)n * 4); return true;
    case SHAPE_CLUT_BGR555: {
        // Red and blue exchanged, then read as 1:5:5:5 (bit 15 stays clear).
        uint16_t swapped[CONV_CLUTENTRIES];
        run('F', swapped, data, n);
        // With bit 15 clear the worker gives alpha 0: an entry 0x7C00 becomes 0x001F and then
        // 0x000000FF.
        run('a', out, swapped, n);
        return true;
    }
    default:
        return false;
    }
}

// A table can be handed back in place only when its readers can take all
// 256 entries from it as words.
bool inplace(const ShapeHeader *clut, size_t to)
{
    // A table of 16 entries fails here and is converted into the buffer, because a reader indexing
    // up to 255 would run past its end.
    return entries(clut) == CONV_CLUTENTRIES && reinterpret_cast<uintptr_t>(SHAPE_pixels(clut)) % to == 0;
}

} // namespace

ConvertState &CONV_state()
{
    return g_conv;
}

uint8_t *CONV_remaptable()
{
    return g_conv.remap;
}

void CONV_setremap(const uint8_t *table)
{
    // Copies 256 bytes, so the caller's table must hold that many.
    std::memcpy(g_conv.remap, table, sizeof g_conv.remap);
}

const uint32_t *getclutptr(const ShapeHeader *shape, uint32_t *buffer)
{
    return CONV_clutargb(SHAPE_clut(shape), buffer);
}

// The result may be the palette or the table itself instead of the buffer, so callers must use the
// returned pointer and keep the table alive with it.
const uint32_t *CONV_clutargb(const ShapeHeader *clut, uint32_t *buffer)
{
    if (!clut)
        return PAL_global();
    int32_t type = SHAPE_type(clut);
    if (type == SHAPE_CLUT_8888 && inplace(clut, 4))
        return reinterpret_cast<const uint32_t *>(SHAPE_pixels(clut));
    // Cleared before converting, so that a full table still writes its own last entry over the
    // zero.
    buffer[255] = 0;
    if (!toargb(clut, buffer))
        DBG_fail(__FILE__, __LINE__, "getclutptr - UNSUPPORTED CLUT TYPE 0x%x\n", (unsigned)type);
    return buffer;
}

const uint16_t *getclut16ptr(const ShapeHeader *shape, uint16_t *buffer)
{
    const ShapeHeader *clut = SHAPE_clut(shape);
    if (!clut) {
        // 'P' keys the palette: entries with alpha below 0x40 become 0, and opaque black becomes
        // 1.
        run('P', buffer, PAL_global(), CONV_CLUTENTRIES);
        return buffer;
    }
    int32_t type = SHAPE_type(clut);
    const uint8_t *data = SHAPE_pixels(clut);
    int32_t n = entries(clut);
    if (type == SHAPE_CLUT_565 && inplace(clut, 2))
        return reinterpret_cast<const uint16_t *>(data);
    buffer[255] = 0;
    uint32_t scratch[CONV_CLUTENTRIES];
    switch (type) {
    case SHAPE_CLUT_888: case SHAPE_CLUT_666: case SHAPE_CLUT_8888:
        toargb(clut, scratch);
        run('P', buffer, scratch, n);
        break;
    case SHAPE_CLUT_565: std::memcpy(buffer, data, (size_t)n * 2); break;
    case SHAPE_CLUT_565A: run('O', buffer, data, n); break;
    case SHAPE_CLUT_1555A:
        // 'O' keeps the low word of each entry, which drops the alpha byte, and 'M' then widens
        // green from five bits to six.
        run('O', scratch, data, n);
        run('M', buffer, scratch, n);
        break;
    case SHAPE_CLUT_1555: run('M', buffer, data, n); break;
    case SHAPE_CLUT_BGR555:
        // 5:5:5 with red and blue exchanged: exchanged back, then widened to 5:6:5.
        run('F', scratch, data, n);
        run('M', buffer, scratch, n);
        break;
    default:
        DBG_fail(__FILE__, __LINE__, "getclut16ptr - UNSUPPORTED CLUT TYPE 0x%x\n", (unsigned)type);
    }
    return buffer;
}

const uint32_t *getclut16aptr(const ShapeHeader *shape, uint32_t *buffer)
{
    const ShapeHeader *clut = SHAPE_clut(shape);
    if (!clut) {
        // 'U' leaves the alpha in the top byte above the 5:6:5 value: 0x80FF0000 becomes
        // 0x8000F800.
        run('U', buffer, PAL_global(), CONV_CLUTENTRIES);
        return buffer;
    }
    int32_t type = SHAPE_type(clut);
    if (type == SHAPE_CLUT_565A && inplace(clut, 4))
        return reinterpret_cast<const uint32_t *>(SHAPE_pixels(clut));
    buffer[255] = 0;
    uint32_t scratch[CONV_CLUTENTRIES];
    if (type == SHAPE_CLUT_565A)
        std::memcpy(buffer, SHAPE_pixels(clut), (size_t)entries(clut) * 4);
    else if (toargb(clut, scratch))
        run('U', buffer, scratch, entries(clut));
    else
        DBG_fail(__FILE__, __LINE__, "getclut16aptr - UNSUPPORTED CLUT TYPE 0x%x\n", (unsigned)type);
    return buffer;
}
