// Transparent and opaque 1:1 shape drawing, and windows over shapes.
#include "engine/gfx/shapedraw.h"

#include "engine/gfx/movdfl.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/window.h"
#include "engine/mem/heap.h"
#include "engine/shape/convert.h"
#include "engine/shape/shapetype.h"

namespace {

// Draws shapes into the current window by handing movdfl a table of row copiers, and builds window
// records over a shape's pixels. The positioned and centred forms only work out a corner and pass
// it on. A transparent draw changes the global palette and these shared colours for the length of
// the call, so two such draws must not overlap.
struct ShapeDraw {
    uint32_t colours16[CONV_CLUTENTRIES]; // the 8-to-16 copier's colours, low halves
};
ShapeDraw g_draw;

void keyed8to16(void *destination, const void *source, int32_t count)
{
    MOV_keyed8to16(destination, source, count, g_draw.colours16, CONV_remaptable());
}

} // namespace

void SHAPE_drawtrans(const ShapeHeader *shape, int32_t x, int32_t y)
{
    int32_t key = SHAPE_bits(shape) == 4 ? 0 : 255;
    uint32_t *palette = PAL_global();
    uint32_t kept = palette[key];
    // While the shape is drawn, looking the key index up in the global palette gives 0, a value
    // the transparent copiers leave out. The entry is put back after movdfl, so no return may be
    // added in between.
    palette[key] = 0;
    // A copy, so that the forced copier set below lasts for this draw only and the shared table
    // stays as it was.
    RowTable table = *MOV_transparenttable();
    const Window *w = WINDOW_current();
    // On 4:4:4:4 windows the colours must go through the converters instead.
    if (SHAPE_bits(shape) == 8 && w->bits == 16 && w->type == SHAPE_TYPE_565) {
        uint32_t argb[CONV_CLUTENTRIES] = {}; // entries past a short table: 0
        uint16_t colours[CONV_CLUTENTRIES];
        CONV_worker('P')(colours, getclutptr(shape, argb), CONV_CLUTENTRIES);
        for (int32_t i = 0; i < CONV_CLUTENTRIES; i++)
            g_draw.colours16[i] = colours[i];
        table.forced = keyed8to16;
    }
    movdfl(shape, x, y, &table);
    palette[key] = kept;
}

void SHAPE_drawtrans2(const ShapeHeader *shape, int32_t x, int32_t y)
{
    SHAPE_drawtrans(shape, x, y);
}

void SHAPE_drawtranspos(const ShapeHeader *shape)
{
    SHAPE_drawtrans(shape, SHAPE_posx(shape), SHAPE_posy(shape));
}

void SHAPE_drawtranspos2(const ShapeHeader *shape)
{
    SHAPE_drawtranspos(shape);
}

void SHAPE_drawtranscentre(const ShapeHeader *shape, int32_t x, int32_t y)
{
    SHAPE_drawtrans(shape, x - SHAPE_centrex(shape), y - SHAPE_centrey(shape));
}

void SHAPE_drawtranscentre2(const ShapeHeader *shape, int32_t x, int32_t y)
{
    SHAPE_drawtranscentre(shape, x, y);
}

void SHAPE_draw(const ShapeHeader *shape, int32_t x, int32_t y)
{
    movdfl(shape, x, y, MOV_opaquetable());
}

void SHAPE_drawpos(const ShapeHeader *shape)
{
    SHAPE_draw(shape, SHAPE_posx(shape), SHAPE_posy(shape));
}

void SHAPE_drawcentre(const ShapeHeader *shape, int32_t x, int32_t y)
{
    SHAPE_draw(shape, x - SHAPE_centrex(shape), y - SHAPE_centrey(shape));
}

// The window borrows the shape's pixels, so the shape must outlive it. Height and lower clip edge
// are set by hand because the window was created with 0 rows.
Window *WINDOW_fromshape(ShapeHeader *shape, int32_t heapflags)
{
    int32_t width = SHAPE_width(shape), height = SHAPE_height(shape);
    if (height < 0)
        return nullptr;
    // The window's own pixels are never used: it is made without rows.
    Window *w = WINDOW_create(width, 0, SHAPE_bits(shape), heapflags);
    if (!w)
        return nullptr;
    w->height = height;
    w->clipbottom = height;
    w->type = (uint8_t)SHAPE_type(shape);
    w->shape = shape;
    w->pixels = SHAPE_pixels(shape);
    // Only the record itself is needed. w is still returned afterwards, so the block must not
    // move.
    MEM_resize(w, (int32_t)sizeof(Window));
    return w;
}
