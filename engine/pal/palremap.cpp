// 8-bit textures and the shared palette: their colour tables feed the
// quantizer's histogram before the build, and map their pixels onto the
// built palette after it; and the brightness-scaled tables for fades and
// shadows.
#include "engine/pal/palstate.h"

#include "engine/gfx/palette.h"
#include "engine/shape/convertstate.h"
#include "engine/shape/shapetype.h"


namespace {

uint8_t g_shaperemap[256];

int32_t basetype(const ShapeHeader *shape)
{
    return SHAPE_type(shape) & 0x7F;
}

// A colour-table block's entries as ARGB, each table type read in its own
// layout (6:6:6, 5:6:5, 1:5:5:5, with alpha bytes, ...) by the shape
// converter's readers; entries past the table's own count stay 0.
struct ClutColours {
    uint32_t buffer[256] = {};
    const uint32_t *entries = buffer;
    explicit ClutColours(const ShapeHeader *clut) { entries = CONV_clutargb(clut, buffer); }
};

// A 3-byte entry names a colour, never a transparency.
uint32_t opaque(const ShapeHeader *clut, uint32_t c)
{
    int32_t type = SHAPE_type(clut);
    return type == SHAPE_CLUT_888 || type == SHAPE_CLUT_666 ? c | 0xFF000000u : c;
}

// The entries a colour table really holds, at most 256.
int32_t clutcount(const ShapeHeader *clut)
{
    int32_t n = SHAPE_width(clut);
    return n < 0 ? 0 : n > 256 ? 256 : n;
}

} // namespace

void PAL_addshapecolours(const ShapeHeader *shape, int32_t weight)
{
    if (PAL_state().built || !PAL_eightbitmode() || !shape || basetype(shape) != SHAPE_TYPE_8)
        return;
    const ShapeHeader *clut = SHAPE_clut(shape);
    if (!clut)
        return;
    int32_t width = SHAPE_width(shape), height = SHAPE_height(shape);
    if (width <= 0 || height <= 0)
        return;
    uint32_t used[256] = {};
    const uint8_t *pixels = SHAPE_pixels(shape);
    for (int64_t i = 0, n = (int64_t)width * height; i < n; i++)
        used[pixels[i]]++;
    int32_t entries = clutcount(clut);
    const ClutColours colours(clut);
    for (int32_t i = 0; i < entries; i++) {
        if (!used[i])
            continue;
        uint32_t c = colours.entries[i];
        PAL_addhistogram((uint8_t)(c >> 16), (uint8_t)(c >> 8), (uint8_t)c, (int32_t)(used[i] * (uint32_t)weight));
    }
}

const uint8_t *PAL_shaperemaptable(const ShapeHeader *shape)
{
    if (!PAL_eightbitmode() || !shape)
        return nullptr;
    const ShapeHeader *clut = nullptr;
    switch (basetype(shape)) {
    case SHAPE_CLUT_888: case SHAPE_CLUT_8888: clut = shape; break;
    case SHAPE_TYPE_4: case SHAPE_TYPE_8: clut = SHAPE_clut(shape); break;
    default: break;
    }
    if (!clut)
        return nullptr;
    // Entries the table does not hold are never used by its pixels; they
    // answer as transparent rather than being read from past its end.
    int32_t entries = clutcount(clut);
    const ClutColours colours(clut);
    for (int32_t i = 0; i < 256; i++)
        g_shaperemap[i] = (uint8_t)PAL_nearest(i < entries ? opaque(clut, colours.entries[i]) : 0);
    g_shaperemap[PAL_SHADOW] = PAL_SHADOW;
    g_shaperemap[PAL_TRANSPARENT] = PAL_TRANSPARENT;
    return g_shaperemap;
}

void PAL_remapshape(ShapeHeader *shape)
{
    if (!shape)
        return;
    ShapeFields f = SHAPE_fields(shape);
    if (f.position & SHAPE_REMAPPEDFLAG)
        return;
    f.position |= SHAPE_REMAPPEDFLAG;
    SHAPE_setfields(shape, f);
    const uint8_t *table = PAL_shaperemaptable(shape);
    if (table && f.width > 0 && f.height > 0)
        SHAPE_remappixels(SHAPE_pixels(shape), table, f.width * f.height);
}

void PAL_buildfadetable(float scale, float cap, uint8_t *out)
{
    const PalState &s = PAL_state();
    if (!s.built || !out)
        return;
    int32_t capvalue = (int32_t)(256.0f * cap);
    for (int32_t i = 0; i < 256; i++) {
        uint32_t c = s.palette[i];
        int32_t h, sat, v;
        PAL_rgbtohsv((int32_t)(c >> 16 & 255), (int32_t)(c >> 8 & 255), (int32_t)(c & 255), &h, &sat, &v);
        if (v > capvalue) {
            v = (int32_t)((float)v * scale);
            if (capvalue != 0 && v > capvalue)
                v = capvalue;
            if (v > 255)
                v = 255;
        }
        int32_t r, g, b;
        PAL_hsvtorgb(h, sat, v, &r, &g, &b);
        out[i] = (uint8_t)PAL_nearest(0xFF000000u | (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b);
    }
}
