// What the object kinds share: the draw decision and clip, the load-time
// clip and pictures, the placement of a text line, the kinds' own text
// copies, and little-endian reads of their layout records.
#pragma once

#include "game/fe/core/feobj.h"

#include <cstdint>

struct TextureEntry;

// Object flag: the layout fixed the clip rectangle (load keeps it).
constexpr uint32_t WIDGET_FIXEDCLIP = 1u << 11;
// Object flag: the clip rectangle is in screen coordinates.
constexpr uint32_t WIDGET_ABSOLUTECLIP = 1u << 7;

// For 262 and 283 (a the rectangle): true when the object draws now, with
// its clip, opacity and shape flags made current.
// Shapes pass always: they draw whenever they are not hidden.
bool WIDGET_beginDraw(FrontEndObject *object, int32_t message, intptr_t a, bool always = false);
void WIDGET_endDraw();
// 262 and 283: the kind's drawing between the two above.
template <typename T>
void WIDGET_draw(FrontEndObject *object, int32_t message, intptr_t a, T *part, void (*draw)(FrontEndObject *, T *),
                 bool always = false)
{
    if (WIDGET_beginDraw(object, message, a, always)) {
        draw(object, part);
        WIDGET_endDraw();
    }
}
// 263's property animators, which every kind runs.
void WIDGET_tickProperties(FrontEndObject *object);
// Clip (0, 0, width, height) unless the layout fixed it.
void WIDGET_loadClip(FrontEndObject *object);
// The texture table's entry of (file, shape id); null for id 0.
TextureEntry *WIDGET_texture(const char *file, uint32_t id);

// A text line in a box 6 wider than the text, aligned in the width (1 centre,
// 2 right), clipped to its box and marked dirty.
void WIDGET_drawTextLine(const char16_t *text, float x, float y, float width, int32_t align);
// A caption aligned by the text's own width (no box), as buttons place it.
void WIDGET_drawCaption(const char16_t *text, float x, float y, float width, int32_t align);

// A copy in a block with room for twice the text's length; null for null.
char16_t *WIDGET_copyText(const char16_t *text, const char *tag);
void WIDGET_freeText(char16_t **text);

// Layout record reads; the part starts at record offset 184. A field past
// the record's end reads as 0: the layout compiler writes a kind's record
// only as long as the fields a layout gave it.
struct WidgetRecord {
    const uint8_t *part;
    uint32_t size;
    bool holds(uint32_t offset, uint32_t bytes) const;
    uint8_t u8(uint32_t offset) const;
    uint16_t u16(uint32_t offset) const;
    uint32_t u32(uint32_t offset) const;
    float f32(uint32_t offset) const;
    // A NUL-terminated name of at most room - 1 characters.
    void name(uint32_t offset, char *out, uint32_t room) const;
};

// The kind's native part, null for an object of another size.
template <typename T> T *WIDGET_part(FrontEndObject *object)
{
    return object && object->kindPart && object->kindSize == sizeof(T) ? static_cast<T *>(object->kindPart)
                                                                         : nullptr;
}

// A kind's answer to 256: a record with its native part, appended to the
// owner screen.
int32_t WIDGET_create(FrontEndObject *unused, intptr_t a, intptr_t b, uint32_t partSize);
