// The object kinds' shared drawing steps and record reads.
#include "game/fe/kinds/widgetdraw.h"

#include "game/fe/core/anim.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"

#include <algorithm>
#include <cstring>

namespace {

// Shared steps that object kinds use to draw, load, create and read their records.
// WIDGET_beginDraw decides whether an object draws and sets the clip, opacity and shape flags. The
// kind's drawing follows, and WIDGET_endDraw must close it only after a true answer. Between the
// two, a file-wide rectangle tells WIDGET_drawTextLine how far a partial redraw reaches.
// WidgetRecord turns a layout record's bytes into fields, with bounds checked in one place.
constexpr float WHOLE = 1.0e9f;
constexpr int32_t TEXT_BOXEXTRA = 6;
constexpr uint32_t GROUP_CLASS = 1;

// Only the low two bits of align count, and 0 and 3 both mean left. With width 100 and used 40,
// centre gives 30 and right gives 60; used wider than width gives a negative offset.
float alignOffset(float width, float used, int32_t align)
{
    if ((align & 3) == 1)
        return (width - used) * 0.5f;
    if ((align & 3) == 2)
        return width - used;
    return 0.0f;
}

// The rectangle of the redraw in progress (283), which a text line's own
// box must stay inside; none during a whole draw.
bool g_inRect = false;
FeRect g_rect{};

} // namespace

bool WIDGET_beginDraw(FrontEndObject *object, int32_t message, intptr_t a, bool always)
{
    const FeRect *rect = message == OMSG_OVERLAP ? reinterpret_cast<const FeRect *>(a) : nullptr;
    g_inRect = rect != nullptr;
    if (rect)
        g_rect = *rect;
    int32_t state = FEDRAW_buttonState(object, rect ? &rect->x0 : nullptr);
    // State 3 stops every draw. State 0 stops only a whole draw without always, so a rectangle
    // redraw still goes ahead.
    if (state == 3 || (!rect && state == 0 && !always))
        return false;
    if (!rect)
        FEOBJ_settleMove(object);
    if (object->flags & WIDGET_ABSOLUTECLIP) {
        if (!FEOBJ_clipTo(object, rect))
            return false;
    } else {
        FEOBJ_setClip(object, rect ? *rect : FeRect{-WHOLE, -WHOLE, WHOLE, WHOLE});
    }
    FEDRAW_setOpacity(object->opacity);
    FEDRAW_setShapeFlags(object->shapeFlags);
    return true;
}

void WIDGET_endDraw()
{
    // Text drawn after this must not be cut to a finished redraw's rectangle.
    g_inRect = false;
    FEDRAW_resetClip();
}

void WIDGET_tickProperties(FrontEndObject *object)
{
    ANIM_updateProperties(object);
    ANIM_applyProperties(object);
}

void WIDGET_loadClip(FrontEndObject *object)
{
    if (object->flags & WIDGET_FIXEDCLIP)
        return;
    object->clip[0] = 0.0f;
    object->clip[1] = 0.0f;
    object->clip[2] = object->width;
    object->clip[3] = object->height;
}

TextureEntry *WIDGET_texture(const char *file, uint32_t id)
{
    return id && file && file[0] ? TEX_add(file, id, GROUP_CLASS) : nullptr;
}

void WIDGET_drawTextLine(const char16_t *text, float x, float y, float width, int32_t align)
{
    if (!text || !text[0])
        return;
    int32_t left = 0, top = 0, w = 0, h = 0;
    FEDRAW_measureText(text, &left, &top, &w, &h);
    // The extra width also shifts the text: 40 wide, centred in 100, gives a box of 46 and an
    // offset of 27, not 30.
    float box = (float)(w + TEXT_BOXEXTRA);
    float tx = x + alignOffset(width, box, align);
    // Cut to its box, and when redrawn inside a rectangle to that as well:
    // the box alone let a text redrawn inside a small rectangle print its
    // whole self again over what lay beneath, thickening it frame by frame.
    float x0 = tx, y0 = y, x1 = tx + (float)left + box, y1 = y + (float)top + (float)h;
    if (g_inRect) {
        x0 = std::max(x0, g_rect.x0), y0 = std::max(y0, g_rect.y0);
        // The outer max stops the clip inverting when box and rectangle don't meet: a left edge of
        // 50 against a right edge of 30 gives 50 to 50, which is empty.
        x1 = std::max(x0, std::min(x1, g_rect.x1)), y1 = std::max(y0, std::min(y1, g_rect.y1));
    }
    FEDRAW_setClip(x0, y0, x1, y1);
    FEDRAW_drawText(text, tx, y);
    FEDRAW_markDirty(tx, y, (float)left + box, (float)top + (float)h);
}

void WIDGET_drawCaption(const char16_t *text, float x, float y, float width, int32_t align)
{
    if (!text || !text[0])
        return;
    int32_t left = 0, top = 0, w = 0, h = 0;
    FEDRAW_measureText(text, &left, &top, &w, &h);
    FEDRAW_drawText(text, x + alignOffset(width, (float)w, align), y);
}

char16_t *WIDGET_copyText(const char16_t *text, const char *tag)
{
    if (!text)
        return nullptr;
    size_t length = 0;
    while (text[length])
        length++;
    // Five characters get 11 units: ten for text and one for the terminator.
    auto *copy = static_cast<char16_t *>(FERES_alloc(tag, (int32_t)((2 * length + 1) * sizeof(char16_t)), 0));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text, (length + 1) * sizeof(char16_t));
    return copy;
}

void WIDGET_freeText(char16_t **text)
{
    if (*text)
        FERES_free(*text);
    *text = nullptr;
}

bool WidgetRecord::holds(uint32_t offset, uint32_t bytes) const
{
    // The first test keeps the unsigned subtraction from wrapping for offsets in the common part.
    return offset >= FEOBJ_COMMONSIZE && offset - FEOBJ_COMMONSIZE + bytes <= size;
}

uint8_t WidgetRecord::u8(uint32_t offset) const
{
    return holds(offset, 1) ? part[offset - FEOBJ_COMMONSIZE] : 0;
}

uint16_t WidgetRecord::u16(uint32_t offset) const
{
    // Wider reads go byte by byte, so a field cut by the record's end keeps its low bytes and
    // reads 0 above them.
    return (uint16_t)(u8(offset) | u8(offset + 1) << 8);
}

uint32_t WidgetRecord::u32(uint32_t offset) const
{
    return (uint32_t)u16(offset) | (uint32_t)u16(offset + 2) << 16;
}

float WidgetRecord::f32(uint32_t offset) const
{
    uint32_t bits = u32(offset);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void WidgetRecord::name(uint32_t offset, char *out, uint32_t room) const
{
    uint32_t n = 0;
    // Stops one short of room for the terminator, so room must be at least 1.
    for (; n + 1 < room; n++) {
        char c = (char)u8(offset + n);
        if (!c)
            break;
        out[n] = c;
    }
    out[n] = 0;
}

int32_t WIDGET_create(FrontEndObject *unused, intptr_t a, intptr_t b, uint32_t partSize)
{
    (void)unused;
    auto *request = reinterpret_cast<FeCreateRequest *>(b);
    Screen *owner = reinterpret_cast<Screen *>(a);
    FrontEndObject *made = FEOBJ_allocate(request->kind, owner, partSize);
    // Stored before the check, so the caller sees null on failure.
    request->made = made;
    if (!made)
        return 0;
    // Cleared before the append, so the owner screen never receives an object with an unset part.
    if (partSize && made->kindPart)
        std::memset(made->kindPart, 0, partSize);
    if (owner)
        SCREEN_send(owner, SMSG_APPEND, (intptr_t)made, 0);
    return 1;
}
