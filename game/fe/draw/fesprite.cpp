// The sprite slot block and the drawing of a slot's current frame with its
// top-left corner on the given point.
#include "game/fe/draw/fesprite.h"

#include "engine/gfx/windowdraw.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shapeheader.h"
#include "game/fe/draw/fedrawstate.h"
#include "game/fe/res/feres.h"

#include <cstring>

namespace {

// The shape file's directory: a 16-byte head (signature, size, entry
// count, group), then 8 bytes an entry (name, offset from the file's start).
constexpr int32_t DIRECTORY = 16;
constexpr int32_t DIRECTORY_ENTRY = 8;

struct SpriteSlot {
    int32_t frames;
    int32_t frame;
    uint8_t *data;
};

SpriteSlot *g_slots = nullptr;

uint32_t rd_u32le(const uint8_t *p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}

SpriteSlot *slotAt(int32_t slot)
{
    return g_slots && slot >= 0 && slot < FESPRITE_SLOTS ? &g_slots[slot] : nullptr;
}

} // namespace

void FESPRITE_init()
{
    FESPRITE_shutdown();
    g_slots = (SpriteSlot *)FERES_alloc("femovie", FESPRITE_SLOTS * (int32_t)sizeof(SpriteSlot),
                                        FERES_permanentFlags());
    if (g_slots)
        std::memset(g_slots, 0, FESPRITE_SLOTS * sizeof(SpriteSlot));
}

void FESPRITE_shutdown()
{
    if (g_slots)
        FERES_free(g_slots);
    g_slots = nullptr;
}

int32_t FESPRITE_open(void *data, int32_t size, int32_t frames)
{
    if (!g_slots || !data)
        return -1;
    // A damaged file is refused here, so no directory entry pointing outside
    // it is ever drawn.
    if (!SHAPE_checkfile(data, size))
        return -1;
    for (int32_t i = 0; i < FESPRITE_SLOTS; i++)
        if (!g_slots[i].data) {
            g_slots[i] = {frames, 0, (uint8_t *)data};
            return i;
        }
    return -1;
}

void FESPRITE_draw(int32_t slot, float x, float y)
{
    SpriteSlot *s = slotAt(slot);
    if (!s || !s->data || s->frame < 0 || s->frame >= s->frames)
        return;
    const int32_t entries = (int32_t)rd_u32le(s->data + 8);
    if (s->frame >= entries)
        return;
    ShapeHeader *shape = (ShapeHeader *)(s->data + rd_u32le(s->data + DIRECTORY + s->frame * DIRECTORY_ENTRY + 4));
    ShapeFields fields = SHAPE_fields(shape);
    fields.centrex = fields.centrey = 0;
    SHAPE_setfields(shape, fields);
    WINDOW_drawshape(shape, FEDRAW_round(x), FEDRAW_round(y));
}

void FESPRITE_close(int32_t slot)
{
    SpriteSlot *s = slotAt(slot);
    if (!s || !s->data)
        return;
    FERES_free(s->data);
    *s = {};
}

void FESPRITE_setFrame(int32_t slot, int32_t frame)
{
    if (SpriteSlot *s = slotAt(slot))
        s->frame = frame;
}

int32_t FESPRITE_getFrame(int32_t slot)
{
    const SpriteSlot *s = slotAt(slot);
    return s ? (int16_t)(s->frame & 0xFFFF) : 0;
}

void FESPRITE_noop() {}

int32_t FESPRITE_none()
{
    return 0;
}
