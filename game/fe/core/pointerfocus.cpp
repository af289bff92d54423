// The pointer's part in the focus: the object under the pointer takes it,
// and during a press the pressed object shows itself pressed only while the
// pointer stays inside it.
#include "game/fe/core/input.h"
#include "game/fe/core/screen_state.h"

#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"

namespace {

// Turns pointer positions into focus. SCREEN_pointerMoved stores the position from an input word
// in g_screens, then splits: with no press under way SCREEN_pointerHover looks for an object to
// focus, and during a press the focus stays put while the focused object's flags follow the
// pointer. Both paths use the same hit test on the stored position, so that position must be
// updated first.
constexpr uint8_t KIND_SCROLLBAR = 6;
constexpr uint8_t KIND_SLIDER = 9;

// Both edges count: x 100 with width 10 accepts 100 through 110.
bool contains(const FrontEndObject *o, int32_t x, int32_t y)
{
    int32_t x0 = (int32_t)o->x, y0 = (int32_t)o->y;
    int32_t x1 = (int32_t)(o->x + o->width), y1 = (int32_t)(o->y + o->height);
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// Objects with their own shape answer whether the pointer is on it.
bool hits(FrontEndObject *o, int32_t x, int32_t y)
{
    if (!contains(o, x, y))
        return false;
    if (!(o->flags & FEOBJ_CUSTOMHIT))
        return true;
    float position[2] = {(float)x, (float)y};
    return FEOBJ_send(o, OMSG_HITTEST, (intptr_t)position, 0) != 0;
}

} // namespace

int32_t SCREEN_pointerInside(FrontEndObject *object)
{
    return object && hits(object, g_screens.pointerX, g_screens.pointerY) ? 1 : 0;
}

void SCREEN_pointerMoved(Screen *screen, const uint32_t *word)
{
    // A null word keeps the last position, and the hover or press check still runs against it.
    if (word) {
        int32_t x = FE_pointerX(*word), y = FE_pointerY(*word);
        if (x != g_screens.pointerX || y != g_screens.pointerY) {
            g_screens.pointerX = x;
            g_screens.pointerY = y;
            FE_setInputSource(FE_SOURCE_POINTER);
        }
    }
    if (g_screens.mouse)
        FEOBJ_send(g_screens.mouse, OMSG_SETPOS, (intptr_t)word, 0);
    if (!g_screens.pressing) {
        SCREEN_pointerHover(screen);
        return;
    }
    FrontEndObject *focused = g_screens.focused;
    // Scroll bars and sliders stay pressed when a drag strays outside them.
    if (!focused || focused->kind == KIND_SCROLLBAR || focused->kind == KIND_SLIDER)
        return;
    if (SCREEN_pointerInside(focused))
        focused->flags |= FEOBJ_FOCUSED | FEOBJ_PRESSED;
    else
        focused->flags &= ~(FEOBJ_FOCUSED | FEOBJ_PRESSED);
    FEOBJ_send(focused, OMSG_MARKDIRTY, 0, 0);
}

void SCREEN_pointerHover(Screen *screen)
{
    if (!screen || g_screens.textEntry)
        return;
    // The search runs from the tail because later objects are drawn over earlier ones, so the
    // topmost hit wins.
    FrontEndObject *last = screen->first;
    while (last && last->next)
        last = last->next;
    for (FrontEndObject *o = last; o; o = o->prev) {
        if (!FEOBJ_isActive(o) || FEOBJ_isHidden(o) || FEOBJ_isDisabled(o))
            continue;
        if (!hits(o, g_screens.pointerX, g_screens.pointerY))
            continue;
        if (g_screens.focused != o)
            FEOBJ_send(o, OMSG_FOCUS, (intptr_t)screen, 0);
        FE_setAutoRepeatObject(FEOBJ_isAutoRepeat(o));
        return;
    }
    // Nothing was hit, so the old object is told before the pointer to it is dropped.
    if (FrontEndObject *focused = g_screens.focused) {
        FEOBJ_send(focused, OMSG_UNFOCUS, 0, 0);
        g_screens.focused = nullptr;
    }
}
