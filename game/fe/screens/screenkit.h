// What every screen handler does with its objects: name them by their
// four-character ids, send them messages when the layout has them (an
// absent object is skipped), and read the id of the button that reported.
#pragma once

#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"

#include <cstdint>

// Screen messages of the screens that the framework's list does not name.
enum : int32_t {
    SMSG_FOCUSMOVED = 19,
    SMSG_INPUTKEY = 26,
    SMSG_NAVBUTTON = 31,
    SMSG_CONTROLLER = 32,
    SMSG_FLOWNOTICE = 34,
    SMSG_ANYINPUT = 39,
};

// Object messages of the kinds that screens send.
enum : int32_t {
    KMSG_SETTEXTID = 600,
    KMSG_SETTEXT = 601,
    KMSG_PICTURE = 700,
    KMSG_CAPTION = 905,
};

constexpr uint32_t FEID(const char (&text)[5])
{
    return (uint32_t)(uint8_t)text[0] << 24 | (uint32_t)(uint8_t)text[1] << 16 | (uint32_t)(uint8_t)text[2] << 8 |
           (uint32_t)(uint8_t)text[3];
}

// The message's result, 0 when the screen has no such object.
inline int32_t SCREENKIT_send(Screen *screen, uint32_t id, int32_t message, intptr_t a = 0, intptr_t b = 0)
{
    FrontEndObject *object = FEOBJ_findChild(screen, id);
    return object ? FEOBJ_send(object, message, a, b) : 0;
}

inline void SCREENKIT_show(Screen *screen, uint32_t id, bool shown)
{
    SCREENKIT_send(screen, id, shown ? OMSG_SHOW : OMSG_HIDE);
}

inline void SCREENKIT_setText(Screen *screen, uint32_t id, const char16_t *text)
{
    SCREENKIT_send(screen, id, KMSG_SETTEXT, (intptr_t)text);
}

// The id of the object a navigation or activation message names (0 for none).
inline uint32_t SCREENKIT_objectId(intptr_t object)
{
    return object ? reinterpret_cast<FrontEndObject *>(object)->id : 0;
}

inline void SCREENKIT_showPointer(bool shown)
{
    if (FrontEndObject *pointer = SCREEN_mousePointer())
        FEOBJ_send(pointer, shown ? OMSG_SHOW : OMSG_HIDE, 0, 0);
}

// The text with its first "%d" replaced by n, cut to fit size units.
inline const char16_t *SCREENKIT_formatNumber(const char16_t *format, int32_t n, char16_t *out, int32_t size)
{
    char digits[16];
    int32_t d = 0;
    uint32_t v = n < 0 ? 0u - (uint32_t)n : (uint32_t)n;
    do {
        digits[d++] = (char)('0' + v % 10);
        v /= 10;
    } while (v && d < 15);
    if (n < 0)
        digits[d++] = '-';
    int32_t k = 0;
    bool done = false;
    for (const char16_t *p = format; p && *p && k < size - 1; p++) {
        if (!done && p[0] == u'%' && p[1] == u'd') {
            while (d > 0 && k < size - 1)
                out[k++] = (char16_t)digits[--d];
            done = true;
            p++;
            continue;
        }
        out[k++] = *p;
    }
    out[k] = 0;
    return out;
}

// The text with its first "%s" replaced by the string, cut to fit size units.
inline const char16_t *SCREENKIT_formatText(const char16_t *format, const char16_t *string, char16_t *out,
                                            int32_t size)
{
    int32_t k = 0;
    bool done = false;
    for (const char16_t *p = format; p && *p && k < size - 1; p++) {
        if (!done && p[0] == u'%' && p[1] == u's') {
            for (const char16_t *q = string; q && *q && k < size - 1; q++)
                out[k++] = *q;
            done = true;
            p++;
            continue;
        }
        out[k++] = *p;
    }
    out[k] = 0;
    return out;
}
