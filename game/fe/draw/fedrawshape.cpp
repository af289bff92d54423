// Shapes of the 2D layer: texture entries drawn by the blitter the shape
// flags choose, mirrored or stretched, or as texture-page quads in 3D mode;
// the mouse cursor held back while a model preview shows; and the object
// kinds' draw decision.
#include "game/fe/draw/fedraw.h"

#include "engine/gfx/displayprofile.h"
#include "engine/gfx/windowdraw.h"
#include "engine/shape/shapescale.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/draw/fedrawstate.h"
#include "game/fe/res/tex.h"
#include "game/present/tpage/tpage.h"
#include "game/present/y3d/y3d.h"

#include <strings.h>

namespace {

constexpr uint16_t NO_SLOT = 0xFFFF;
constexpr const char *CURSOR_FILE = "fecursor.fsh";
// Marked for the cursor under the software renderer.
constexpr int32_t SOFT_CURSOR_RECT[4] = {351, 310, 225, 85};

constexpr uint32_t key(const char (&k)[5])
{
    return (uint32_t)(uint8_t)k[0] << 24 | (uint32_t)(uint8_t)k[1] << 16 | (uint32_t)(uint8_t)k[2] << 8 |
           (uint32_t)(uint8_t)k[3];
}

// The shapes that have pictures of their own while a replay plays behind a menu.
struct ReplayKey {
    const char *file;
    uint32_t from, to; // from 0: any key
};
constexpr ReplayKey REPLAY_KEYS[] = {
    {"rtarrow.fsh", key("BTNN"), key("RITN")},  {"rtarrow.fsh", key("BTNH"), key("RITH")},
    {"rtarrow.fsh", key("BTNP"), key("RITD")},  {"ltarrow.fsh", key("BTNN"), key("LEFN")},
    {"ltarrow.fsh", key("BTNH"), key("LEFH")},  {"ltarrow.fsh", key("BTNP"), key("LEFD")},
    {"slider.fsh", key("BARN"), key("SCRN")},   {"slider.fsh", key("BARH"), key("SCRH")},
    {"iconback.fsh", key("BTNN"), key("BACN")}, {"iconback.fsh", key("BTNH"), key("BACH")},
    {"iconback.fsh", key("BTNP"), key("BACD")}, {"circl1.fsh", 0, key("CIR5")},
    {"circl2.fsh", 0, key("CIR6")},             {"circl3.fsh", 0, key("CIR7")},
    {"circl4.fsh", 0, key("CIR8")},             {"circl5.fsh", 0, key("CIR9")},
    {"circl6.fsh", 0, key("CIR0")},
};

void keyText(uint32_t k, char out[5])
{
    for (int32_t i = 0; i < 4; i++)
        out[i] = (char)(k >> (24 - 8 * i));
    out[4] = 0;
}

// The cursor is drawn last, over the model preview, by the frame's end.
bool deferCursor(TextureEntry *entry, float x, float y)
{
    FedrawLayer &layer = FEDRAW_layer();
    if (!layer.modeldrawing || strcasecmp(entry->name, CURSOR_FILE) != 0 || SCREEN_anyPopupOpen())
        return false;
    if (layer.cursor && layer.cursor->shape) {
        const float w = (float)SHAPE_width(layer.cursor->shape) + 1, h = (float)SHAPE_height(layer.cursor->shape) + 1;
        for (int32_t i = 0; i < 3; i++)
            FEDRAW_markDirty((float)layer.cursorx[i] - layer.offsetx, (float)layer.cursory[i] - layer.offsety, w - 1,
                             h - 1);
        if (DISPLAY_issoftware())
            FEDRAW_markDirty((float)SOFT_CURSOR_RECT[0] - layer.offsetx, (float)SOFT_CURSOR_RECT[1] - layer.offsety,
                             (float)SOFT_CURSOR_RECT[2] - 1, (float)SOFT_CURSOR_RECT[3] - 1);
    }
    layer.cursorring = (layer.cursorring + 1) % 3;
    layer.cursorx[layer.cursorring] = (int32_t)(x + layer.offsetx);
    layer.cursory[layer.cursorring] = (int32_t)(y + layer.offsety);
    layer.cursor = entry;
    return true;
}

void drawShape3d(TextureEntry *entry, float x, float y)
{
    const bool replay = FEDRAW_layer().mode3d; // 3D mode is on exactly while a replay plays behind a menu
    if (entry->slot == 0 || entry->slot == NO_SLOT || replay) {
        char name[5];
        keyText(replay ? FEDRAW_replayKey(entry->name, entry->id) : entry->id, name);
        entry->slot = TPAGE_findSlot(name);
    }
    if (entry->slot == NO_SLOT)
        return;
    const TextureSlot *slot = TPAGE_getSlot((int32_t)entry->slot);
    if (!slot)
        return;
    Y3D_drawShape(x, y, 0.0f, (float)slot->width, (float)slot->height, (int32_t)entry->slot, 0.0f, 0.0f,
                  (float)slot->width, (float)slot->height);
}

} // namespace

uint32_t FEDRAW_replayKey(const char *file, uint32_t k)
{
    for (const ReplayKey &row : REPLAY_KEYS)
        if (file && strcasecmp(file, row.file) == 0 && (row.from == 0 || row.from == k))
            return row.to;
    return k;
}

void FEDRAW_drawShape(TextureEntry *entry, float x, float y)
{
    if (!entry)
        return;
    if (deferCursor(entry, x, y))
        return;
    const FedrawLayer &layer = FEDRAW_layer();
    x += layer.offsetx;
    y += layer.offsety;
    if (layer.mode3d) {
        drawShape3d(entry, x, y);
        return;
    }
    if (!entry->shape)
        return;
    uint32_t flags = FEDRAW_getShapeFlags();
    if (FEDRAW_is8bit() && (flags & FEDRAW_CENTREDBLEND))
        flags = (flags & ~FEDRAW_CENTREDBLEND) | FEDRAW_ALTBLIT;
    else if (!FEDRAW_is8bit() && (flags & FEDRAW_ALTBLIT))
        flags = (flags & ~FEDRAW_ALTBLIT) | FEDRAW_CENTREDBLEND;
    if (flags & (FEDRAW_MIRRORX | FEDRAW_MIRRORY)) {
        FEDRAW_drawShapeQuad(entry, x - layer.offsetx, y - layer.offsety, (float)entry->width, (float)entry->height);
        return;
    }
    const int32_t ix = FEDRAW_round(x), iy = FEDRAW_round(y);
    if (flags & FEDRAW_CENTREDBLEND)
        WINDOW_drawshape(entry->shape, ix, iy);
    else if (flags & FEDRAW_ALTBLIT)
        WINDOW_blitkeyedcentred(entry->shape, ix, iy);
    else
        WINDOW_blitshapecentred(entry->shape, ix, iy);
}

void FEDRAW_drawShapeQuad(TextureEntry *entry, float x, float y, float w, float h)
{
    const FedrawLayer &layer = FEDRAW_layer();
    if (!entry || !entry->shape || layer.mode3d)
        return;
    // The engine's stretch mirrors an axis given a negative size, which is
    // the corner exchange of the mirror flags on an upright rectangle.
    const uint32_t flags = FEDRAW_getShapeFlags();
    const int32_t ix = FEDRAW_round(x + layer.offsetx), iy = FEDRAW_round(y + layer.offsety);
    const int32_t iw = FEDRAW_round(w), ih = FEDRAW_round(h);
    SHAPE_drawscaled(entry->shape, ix, iy, flags & FEDRAW_MIRRORX ? -iw : iw, flags & FEDRAW_MIRRORY ? -ih : ih);
}

int32_t FEDRAW_buttonState(const FrontEndObject *object, const float *rect)
{
    if (object->flags & (FEOBJ_HIDDEN | FEOBJ_SUSPENDED))
        return 3;
    if (rect)
        return 2;
    return object->flags & FEOBJ_DIRTY ? 1 : 0;
}
