// The default screen handler (what every screen passes on) and the screen
// redraw: whole, or only the dirty objects with notices to the objects they
// overlap, so that a partial redraw leaves nothing stale.
#include "game/fe/core/screen.h"
#include "game/fe/core/screen_state.h"

#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/widget.h"
#include "game/fe/core/input.h"
#include "game/fe/draw/fedraw.h"

#include <cstring>

namespace {

// Carries out the standard reaction to each screen message and draws the open screens.
// SCREEN_defaultHandler passes lifetime and tick messages on to the screen's objects, turns
// presses and releases into object messages through g_screens.focused and g_screens.pressed, and
// hands drawing to SCREEN_draw. Drawing walks the stack from the bottom up, then the overlay in a
// separate call. A partial pass draws dirty objects and notifies the ones they overlap; a whole
// pass draws regardless of dirty flags.
constexpr uint32_t POINTER_BUTTONS = (1u << 30) | (1u << 31);
constexpr uint32_t NOT_PRESSES = (1u << 24) | (1u << 25);
constexpr int32_t SOUND_ACTION = 7;
constexpr uint8_t KIND_SCROLLBAR = 6;
constexpr uint8_t KIND_SLIDER = 9;

void sendAll(Screen *screen, int32_t message, intptr_t a, intptr_t b)
{
    // The next link is read before the send because a message such as OMSG_DESTROY may end the
    // object's life.
    for (FrontEndObject *o = screen->first, *next = nullptr; o; o = next) {
        next = o->next;
        FEOBJ_send(o, message, a, b);
    }
}

void append(Screen *screen, FrontEndObject *object)
{
    if (!object)
        return;
    // The links are set here whatever they held before, so an object must not still be in another
    // list when it is appended.
    object->owner = screen;
    object->next = nullptr;
    FrontEndObject *last = screen->first;
    while (last && last->next)
        last = last->next;
    object->prev = last;
    if (last)
        last->next = object;
    else
        screen->first = object;
    screen->count++;
}

void press(uint32_t value)
{
    FrontEndObject *focused = g_screens.focused;
    // An input-blocked object swallows the press entirely: pressing stays as it was, so the
    // pointer goes on hovering.
    if (focused && (focused->flags & FEOBJ_INPUTBLOCKED))
        return;
    g_screens.pressing = 1;
    // A word with either NOT_PRESSES bit still marks a press as under way but reaches no object
    // and leaves the pressed object unchanged.
    if (focused && !(value & NOT_PRESSES)) {
        g_screens.pressed = focused;
        FEOBJ_send(focused, OMSG_PRESS, 0, value);
    }
}

void release(Screen *screen, uint32_t value)
{
    FrontEndObject *focused = g_screens.focused;
    if (focused) {
        bool counts = true;
        // Pointer releases must pass a check; releases from other input, and any release during
        // text entry, count without one.
        if ((value & POINTER_BUTTONS) && !g_screens.textEntry) {
            bool inside = focused->kind == KIND_SCROLLBAR || focused->kind == KIND_SLIDER ||
                          SCREEN_pointerInside(focused);
            // The focus can have changed since the press, so being inside is not enough: the
            // object must also be the one that took the press.
            counts = inside && focused == g_screens.pressed && !(focused->flags & FEOBJ_INPUTBLOCKED);
        }
        if (counts) {
            // The release is the released object's, even when the
            // navigation has just moved the focus on: the object the focus
            // lands on never saw the press, and a direction it answers
            // itself would move the focus a second step.
            NAV_move(screen, value);
            uint32_t word = value;
            FEOBJ_send(focused, OMSG_RELEASE, (intptr_t)&word, value);
        } else {
            // A press that ended elsewhere is dropped without OMSG_RELEASE, and whatever lies
            // under the pointer now may take the focus.
            FEOBJ_send(focused, OMSG_UNFOCUS, 0, 0);
            SCREEN_pointerHover(screen);
        }
    }
    g_screens.pressing = 0;
}

bool drawable(const FrontEndObject *o)
{
    return o->width > 0.0f && o->height > 0.0f && !(o->flags & FEOBJ_NOREDRAW);
}

bool drawsBackground(const Screen *screen)
{
    // Only "backgnd" can be left out, and only while drawBackground is zero.
    return g_screens.drawBackground || std::strcmp(screen->name, "backgnd") != 0;
}

// Every object drawn before this one (lower screens, and earlier in its own
// list or in the overlay's) that overlaps it.
void noticeBelow(const FrontEndObject *object, const FeRect &rect, bool overlay)
{
    for (int32_t i = 0; i < g_screens.depth; i++) {
        Screen *screen = &g_screens.stack[i];
        for (FrontEndObject *o = screen->first; o; o = o->next) {
            // Reaching the object ends the whole search, since everything after it is drawn later.
            // An overlay object is not found in the stack, so all open screens are checked before
            // the overlay's own list.
            if (o == object)
                return;
            if (FEOBJ_overlapsRect(o, rect))
                FEOBJ_send(o, OMSG_OVERLAP, (intptr_t)&rect, 0);
        }
    }
    if (!overlay)
        return;
    for (FrontEndObject *o = g_screens.overlay.first; o && o != object; o = o->next) {
        if (FEOBJ_overlapsRect(o, rect))
            FEOBJ_send(o, OMSG_OVERLAP, (intptr_t)&rect, 0);
    }
}

// The clean objects drawn after this one that overlap it.
void noticeAbove(const FrontEndObject *object, const FeRect &rect)
{
    // The flag lives outside both loops, so once the object is passed, every object on the higher
    // screens counts as above it.
    bool after = false;
    for (int32_t i = 0; i < g_screens.depth; i++) {
        for (FrontEndObject *o = g_screens.stack[i].first; o; o = o->next) {
            if (o == object) {
                after = true;
                continue;
            }
            // Dirty objects need no notice, as the same pass comes to them later in drawing order.
            if (after && !FEOBJ_isDirty(o) && FEOBJ_overlapsRect(o, rect))
                FEOBJ_send(o, OMSG_OVERLAP, (intptr_t)&rect, 0);
        }
    }
}

void drawDirty(FrontEndObject *o, bool overlay)
{
    FeRect rect = FEOBJ_rect(o);
    FEDRAW_markDirty(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
    bool notices = !(o->flags & FEOBJ_NOOVERLAP);
    // Objects below are notified before this one draws and those above afterwards, which follows
    // the drawing order. Overlay objects skip the second step because noticeAbove searches the
    // stack, where they are not listed.
    if (notices)
        noticeBelow(o, rect, overlay);
    FEOBJ_send(o, OMSG_DRAW, 0, 0);
    FEOBJ_clearDirty(o);
    if (notices && !overlay)
        noticeAbove(o, rect);
}

bool partial()
{
    // Either a disabled backdrop or a pending full redraw forces a whole pass.
    return g_screens.backdrop && !g_screens.fullRedraw;
}

void drawStack()
{
    if (partial()) {
        for (int32_t i = 0; i < g_screens.depth; i++) {
            Screen *screen = &g_screens.stack[i];
            if (!drawsBackground(screen))
                continue;
            for (FrontEndObject *o = screen->first; o; o = o->next) {
                if (FEOBJ_isDirty(o) && drawable(o))
                    drawDirty(o, false);
            }
        }
        return;
    }
    // One request pays for one whole pass over the stack.
    g_screens.fullRedraw = 0;
    if (g_screens.backdrop)
        FEDRAW_markDirty(0.0f, 0.0f, 640.0f, 480.0f);
    for (int32_t i = 0; i < g_screens.depth; i++) {
        Screen *screen = &g_screens.stack[i];
        if (!drawsBackground(screen))
            continue;
        for (FrontEndObject *o = screen->first; o; o = o->next) {
            // Dirty state and size are not tested here; FEOBJ_NOREDRAW alone keeps an object out.
            if (!(o->flags & FEOBJ_NOREDRAW))
                FEOBJ_send(o, OMSG_DRAW, 0, 0);
        }
    }
}

void drawOverlay()
{
    bool part = partial();
    for (FrontEndObject *o = g_screens.overlay.first; o; o = o->next) {
        if (!part)
            FEOBJ_send(o, OMSG_DRAW, 0, 0);
        else if (FEOBJ_isDirty(o) && !FEOBJ_isHidden(o) && drawable(o))
            drawDirty(o, true);
    }
}

} // namespace

int32_t SCREEN_defaultHandler(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    if (!screen)
        return 1;
    FrontEndObject *target = reinterpret_cast<FrontEndObject *>(object);
    switch (message) {
    case SMSG_REENTER:
        // The message goes back through SCREEN_send, so a screen with its own handler sees the
        // enter there too.
        if (screen->handler)
            SCREEN_send(screen, SMSG_ENTER, 0, 0);
        break;
    case SMSG_DESTROY:
        sendAll(screen, OMSG_DESTROY, 0, 0);
        break;
    case SMSG_RELOAD:
        // Objects load first, so the navigation is built from their loaded state.
        sendAll(screen, OMSG_LOAD, 0, 0);
        NAV_build(screen);
        break;
    case SMSG_LEAVE:
        sendAll(screen, OMSG_UNLOAD, 0, 0);
        break;
    case SMSG_APPEND:
        append(screen, target);
        break;
    case SMSG_APPENDPOINTER:
        if (target) {
            // A property message takes one block: the name at offset 0 and the value at offset
            // 512.
            char block[1024] = {};
            const char *properties[3][2] = {{"FNAME", "fecursor.fsh"}, {"SHAPEID", "CRSR"}, {"FLIPXY", "0"}};
            for (const auto &p : properties) {
                // Clearing the block between pairs keeps the tail of a longer string from
                // surviving behind a shorter one.
                std::memset(block, 0, sizeof block);
                std::strcpy(block, p[0]);
                std::strcpy(block + 512, p[1]);
                FEOBJ_send(target, OMSG_PROPERTY, (intptr_t)block, 0);
            }
        }
        append(screen, target);
        break;
    case SMSG_DRAW:
        SCREEN_draw((uint32_t)value);
        break;
    case SMSG_TICK:
        sendAll(screen, OMSG_TICK, object, value);
        break;
    case SMSG_PRESS:
        press((uint32_t)value);
        break;
    case SMSG_RELEASE:
        release(screen, (uint32_t)value);
        break;
    case SMSG_ACTION:
    case SMSG_BACK:
        WIDGET_playSound(SOUND_ACTION, 0);
        break;
    case SMSG_POINTERMOVED:
        SCREEN_pointerMoved(screen, reinterpret_cast<const uint32_t *>(object));
        // The focus is read after the move, so an object that has just gained it through hovering
        // gets this pointer message as well.
        if (g_screens.focused)
            FEOBJ_send(g_screens.focused, OMSG_POINTER, object, value);
        break;
    case SMSG_DEFAULTFOCUS:
        screen->defaultFocus = (uint32_t)value;
        break;
    case SMSG_SETFOCUS:
        SCREEN_setFocus(screen, target);
        break;
    case SMSG_BROADCAST:
        sendAll(screen, OMSG_SUSPEND, 0, value);
        break;
    case SMSG_SOUND:
        WIDGET_playSound((int32_t)value, 0);
        break;
    default:
        break;
    }
    return 1;
}

void SCREEN_draw(uint32_t value)
{
    // The clip is reset for every value, even one that draws nothing. Value 3 draws nothing
    // itself: it asks for a full redraw, which the next call with 0 carries out.
    FEDRAW_resetClip();
    switch (value) {
    case 0:
        drawStack();
        break;
    case 2:
        drawOverlay();
        break;
    case 3:
        SCREEN_redrawAll();
        break;
    default:
        break;
    }
}
