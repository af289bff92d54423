// Page textures: created once for pages that were given shapes, and the
// pending slots drawn into them. Only slots marked since the last upload are
// drawn, so a later shape costs one slot, not its page.
#include "game/present/tpage/tpage.h"
#include "game/present/tpage/tpagestate.h"

#include "engine/gfx/display.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/shapedraw.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/gfx/windowglue.h"
#include "engine/pal/pal.h"
#include "engine/shape/shapescale.h"
#include "engine/shape/shapetype.h"
#include "game/present/scene/renderparams.h"

namespace {

// A page of this type is created with INDEXED_CLUT as its colour table type, other pages with 0.
constexpr int32_t INDEXED_TYPE = 2;
constexpr int32_t INDEXED_CLUT = 4;
constexpr int32_t SURFACE_HEAPFLAGS = 16;
constexpr int32_t PALETTE_ENTRIES = 256;

bool eightbit()
{
    return DISPLAY_bits() == 8;
}

// The page keeps its texture as an integer, with 0 for none, so the handle is cast back here for
// the texture manager's calls.
DtexTexture *texture(const TexturePage &page)
{
    return reinterpret_cast<DtexTexture *>(page.texture);
}

// The fields are read, changed and written back whole, so the other bits of position survive.
void markrecoloured(ShapeHeader *shape)
{
    ShapeFields fields = SHAPE_fields(shape);
    fields.position |= SHAPE_REMAPPEDFLAG;
    SHAPE_setfields(shape, fields);
}

// The palette shape's colours, tinted once, become the palette the shape is
// drawn with.
void loadpalette(ShapeHeader *paletteShape)
{
    // The table is recoloured in place, which is why the const is cast away.
    auto *clut = const_cast<ShapeHeader *>(SHAPE_clut(paletteShape));
    if (!clut)
        return;
    uint8_t *colours = SHAPE_pixels(clut);
    bool wide = SHAPE_type(clut) == SHAPE_CLUT_8888;
    // Tinting overwrites the stored colours, so a second pass would tint them twice; the flag on
    // the palette shape prevents that when several slots share it.
    if (WORLD_getTextureTint() && !(SHAPE_position(paletteShape) & SHAPE_REMAPPEDFLAG)) {
        for (int32_t i = 0; i < PALETTE_ENTRIES; i++) {
            uint8_t *c = colours + i * (wide ? 4 : 3);
            if (wide) {
                // Bytes are joined lowest first: 10 20 30 FF in hex becomes 0xFF302010, and the
                // loop below splits the result the same way.
                uint32_t argb = (uint32_t)c[0] | (uint32_t)c[1] << 8 | (uint32_t)c[2] << 16 | (uint32_t)c[3] << 24;
                argb = WORLD_tintColour(argb);
                for (int b = 0; b < 4; b++)
                    c[b] = (uint8_t)(argb >> (8 * b));
            } else {
                // Three-byte entries hold red first: 10 20 30 in hex becomes 0xFF102030. The
                // opaque alpha is there for the tint call alone and is not stored.
                uint32_t argb = WORLD_tintColour(0xFF000000u | (uint32_t)c[0] << 16 | (uint32_t)c[1] << 8 | c[2]);
                c[0] = (uint8_t)(argb >> 16);
                c[1] = (uint8_t)(argb >> 8);
                c[2] = (uint8_t)argb;
            }
        }
        markrecoloured(paletteShape);
    }
    if (wide)
        PAL_setentries32(0, PALETTE_ENTRIES, reinterpret_cast<const uint32_t *>(colours));
    else
        PAL_setentries(0, PALETTE_ENTRIES, colours);
}

// Draws into the current window, so uploadpage must have set the page's surface first. The clip
// keeps a shape from spilling into neighbouring slots.
void drawslot(const TpageState &state, const TexturePage &page, TextureSlot &slot)
{
    WINDOW_setclip(slot.u, slot.v, slot.u + slot.width, slot.v + slot.height);
    ShapeHeader *shape = slot.shape;
    if (!shape)
        return;
    // Saved because a slot with a separate palette shape has this link cut for the draw; the last
    // step puts it back, so the shape leaves as it came.
    uint32_t next = SHAPE_nextoffset(shape);
    if (slot.paletteShape) {
        // Without its own colour table the shape takes the current palette.
        SHAPE_setnextoffset(shape, 0);
        if (!eightbit())
            loadpalette(slot.paletteShape);
    }
    // On an 8-bit display the colours come through a remap table, and this picks the matching draw
    // call below.
    bool remapped = false;
    if (eightbit()) {
        if (const uint8_t *table = PAL_shaperemaptable(slot.paletteShape ? slot.paletteShape : shape)) {
            PAL_setvgacopy(table);
            remapped = true;
        }
    }
    if (WORLD_getTextureTint())
        TPAGE_tintShape(shape);
    if (page.mipmaps)
        state.services.update(texture(page), SHAPE_pixels(shape), nullptr);
    // The destination offsets count from the slot's corner: u 64 with destX 2 draws at x 66.
    int32_t x = slot.u + slot.destX, y = slot.v + slot.destY;
    if (SHAPE_width(shape) == slot.destWidth && SHAPE_height(shape) == slot.destHeight) {
        if (remapped)
            SHAPE_draw(shape, x, y);
        else
            WINDOW_blitshape(shape, x, y);
    } else if (remapped) {
        SHAPE_drawscaled8(shape, x, y, slot.destWidth, slot.destHeight);
    } else {
        SHAPE_drawscaled(shape, x, y, slot.destWidth, slot.destHeight);
    }
    if (slot.paletteShape)
        SHAPE_setnextoffset(shape, next);
}

// An early return leaves both the page's changed flag and its slots' pending flags set, so the
// next TPAGE_upload tries the page again.
void uploadpage(TpageState &state, TexturePage &page, int32_t index)
{
    intptr_t info[6] = {};
    if (!state.services.getinfo(texture(page), info) || !info[1])
        return;
    Window *surface = WINDOW_fromshape(reinterpret_cast<ShapeHeader *>(info[1]), SURFACE_HEAPFLAGS);
    if (!surface)
        return;
    WINDOW_set(surface);
    for (int32_t i = 0; i < state.slotCount; i++) {
        TextureSlot &slot = state.slots[i];
        // Slots refer to their page by address within the page table, so ownership is a pointer
        // comparison.
        if (slot.page != &state.pages[index] || !(slot.flags & TPAGE_PENDING))
            continue;
        drawslot(state, page, slot);
        // A slot without a shape is cleared too, although drawslot drew nothing for it.
        slot.flags &= ~TPAGE_PENDING;
    }
    // The surface stops being the current window before it is freed, so no later drawing can reach
    // a freed window.
    WINDOW_setnone();
    WINDOW_free(surface);
    state.services.markused(texture(page));
    page.flags &= ~TPAGE_CHANGED;
}

} // namespace

void TPAGE_createPages()
{
    TpageState &state = TPAGE_state();
    for (int32_t i = 0; i < state.pageCount; i++) {
        TexturePage &page = state.pages[i];
        // A page that has its texture keeps it. When creation fails the field stays 0 and the page
        // is tried again on the next call.
        if (page.texture || !(page.flags & TPAGE_CHANGED))
            continue;
        int32_t cluttype = page.type == INDEXED_TYPE ? INDEXED_CLUT : 0;
        page.texture = reinterpret_cast<intptr_t>(
            state.services.create(page.width, page.height, page.type, cluttype, page.mipmaps, page.name));
        if (page.texture)
            state.created = 1;
    }
}

void TPAGE_upload()
{
    TpageState &state = TPAGE_state();
    for (int32_t i = 0; i < state.pageCount; i++) {
        TexturePage &page = state.pages[i];
        // A changed page without a texture is passed over with its flags intact, so it is drawn
        // once TPAGE_createPages has succeeded for it.
        if ((page.flags & TPAGE_CHANGED) && page.texture)
            uploadpage(state, page, i);
    }
}

void TPAGE_loadTextures()
{
    TpageState &state = TPAGE_state();
    // Loading is skipped unless TPAGE_createPages made a texture since the last call; redrawn
    // slots alone do not set the flag.
    if (!state.created)
        return;
    state.created = 0;
    state.services.loadvram();
}

ShapeHeader *TPAGE_pageShape(int32_t page)
{
    TpageState &state = TPAGE_state();
    const TexturePage *record = TPAGE_getPage(page);
    // Entry 1 of the info is the texture's surface shape, the one uploadpage draws into. It can be
    // null even when the query succeeds, so callers must check the result.
    intptr_t info[6] = {};
    if (!record || !record->texture || !state.services.getinfo(texture(*record), info))
        return nullptr;
    return reinterpret_cast<ShapeHeader *>(info[1]);
}
