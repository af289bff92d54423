// What the object kinds share: the create step of message 256 and the
// readers of a layout record's kind fields, which lie in the file as
// little-endian slots at their offsets from the record's start.
#pragma once

#include "game/fe/core/feobj.h"

#include <cstdint>
#include <cstring>

// Message 256: a zeroed record of the kind with room for its native part,
// appended to the screen given in a (screen message 5), handed back through
// the request in b. Answers 1 when it was made.
int32_t WIDGET_createObject(intptr_t a, intptr_t b, uint32_t kindsize, FrontEndObject **made = nullptr);

// The kind's native part of an object (null when it has none of that size).
template <typename T> T *WIDGET_part(FrontEndObject *object)
{
    return object && object->kindPart && object->kindSize >= sizeof(T) ? static_cast<T *>(object->kindPart)
                                                                        : nullptr;
}

// A field of the kind part in the file at its record offset (184 and up);
// 0 where the record is too short to hold it.
struct KindBytes {
    const uint8_t *part;
    uint32_t size;

    bool has(uint32_t offset, uint32_t width) const
    {
        return offset >= FEOBJ_COMMONSIZE && offset - FEOBJ_COMMONSIZE + width <= size;
    }
    uint32_t u8(uint32_t offset) const { return has(offset, 1) ? part[offset - FEOBJ_COMMONSIZE] : 0; }
    uint32_t u16(uint32_t offset) const
    {
        return has(offset, 2) ? (uint32_t)(part[offset - FEOBJ_COMMONSIZE] | part[offset - FEOBJ_COMMONSIZE + 1] << 8)
                              : 0;
    }
    uint32_t u32(uint32_t offset) const
    {
        if (!has(offset, 4))
            return 0;
        const uint8_t *p = part + offset - FEOBJ_COMMONSIZE;
        return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    }
    float f32(uint32_t offset) const
    {
        uint32_t bits = u32(offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A NUL-terminated name field, always terminated in out.
    void text(uint32_t offset, uint32_t width, char *out) const
    {
        uint32_t n = 0;
        for (; n + 1 < width && has(offset + n, 1) && part[offset + n - FEOBJ_COMMONSIZE]; n++)
            out[n] = (char)part[offset + n - FEOBJ_COMMONSIZE];
        out[n] = 0;
    }
};

struct TextureEntry;

// The draw decision every kind shares for 262 (a whole draw, b non-zero
// marks the object first) and 283 (the part inside the rectangle in a):
// false when nothing is to be drawn; otherwise the move is settled, the clip
// set and the object's opacity and shape flags made current.
bool WIDGET_beginDraw(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
// The clip reset after the kind drew.
void WIDGET_endDraw();
// 262 and 283: the kind's drawing between the two.
template <typename F> void WIDGET_draw(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b, F draw)
{
    if (WIDGET_beginDraw(object, message, a, b)) {
        draw();
        WIDGET_endDraw();
    }
}
// The object's property animators stepped and applied (every kind's tick).
void WIDGET_stepAnimators(FrontEndObject *object);
// On load: the clip covers the object unless the layout fixed it (flag bit 11).
void WIDGET_loadClip(FrontEndObject *object);
// The texture table's entry of (file, shape id), loaded with the screen
// change; null for a zero id.
TextureEntry *WIDGET_picture(const char *file, uint32_t id);
