// SDL events to window messages, and the device state kept beside them.
#include "platform/sdl/sdlevents.h"

#include "platform/sdl/sdlframe.h"
#include "platform/sdl/sdlkeys.h"
#include "platform/sdl/winmsg.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// Turns SDL events into window messages and keeps the key and mouse state that device readers
// poll. An event goes from SDLEV_pump to SDLEV_translate, which picks a handler by type; the
// handler updates g_events before it calls the sink, so the sink already sees the new state. Keys
// are one atomic per code and the mouse totals sit behind a lock, because reads may come from
// another thread. Positions in mouse messages go through SDLFRAME_toframe, while the movement
// totals stay in SDL's own units.
struct EventState {
    SDL_Window *window = nullptr;
    std::atomic<uint8_t> keys[256] = {};
    // Presses the device reads have not seen yet: a key pressed and let go
    // between two reads still reads as down once.
    std::atomic<uint8_t> pressed[256] = {};
    // Movement is read by whichever thread samples the devices.
    std::mutex mouselock;
    SdlMouseDelta mouse = {};
};
EventState g_events;

void send(SdlMessageSink sink, SDL_Window *window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    // The message is a temporary that ends with this call, so a sink that queues messages must
    // copy it.
    sink(SdlMessage{window, message, wparam, lparam});
}

SDL_Window *windowof(uint32_t id)
{
    // Id 0 and the id of a window already gone both fall back to the SDLEV_setwindow window, so
    // the result may be null.
    SDL_Window *window = id ? SDL_GetWindowFromID(id) : nullptr;
    return window ? window : g_events.window;
}

uintptr_t heldbuttons(uint32_t sdlbuttons)
{
    uintptr_t held = 0;
    if (sdlbuttons & SDL_BUTTON_LMASK)
        held |= WINMOUSE_LEFT;
    if (sdlbuttons & SDL_BUTTON_RMASK)
        held |= WINMOUSE_RIGHT;
    if (sdlbuttons & SDL_BUTTON_MMASK)
        held |= WINMOUSE_MIDDLE;
    // The buttons come from the event, but Shift and Ctrl are read as SDL holds them now.
    SDL_Keymod mods = SDL_GetModState();
    if (mods & KMOD_SHIFT)
        held |= WINMOUSE_SHIFT;
    if (mods & KMOD_CTRL)
        held |= WINMOUSE_CONTROL;
    return held;
}

void keyevent(const SDL_KeyboardEvent &key, SdlMessageSink sink)
{
    int code = SDLKEY_dicode(key.keysym.scancode);
    bool down = key.type == SDL_KEYDOWN;
    // Code 0 means no DirectInput code, so slot 0 of the arrays is left alone.
    if (code) {
        g_events.keys[code] = down ? 0x80 : 0;
        if (down)
            g_events.pressed[code] = 1;
    }
    int vkey = SDLKEY_vkey(key.keysym.scancode, (key.keysym.mod & KMOD_NUM) ? 1 : 0);
    if (!code && !vkey)
        return;
    // An extended key differs from its keypad twin only by 0x80: Left is 0xCB and keypad 4 is 0x4B
    // (75). The flag set below keeps them apart once the code is masked.
    uint32_t lparam = 1 | (uint32_t)(code & WINKEY_SCANMASK) << WINKEY_SCANSHIFT;
    if (code & 0x80)
        lparam |= WINKEY_EXTENDED;
    if (!down)
        lparam |= WINKEY_WASDOWN | WINKEY_RELEASED;
    else if (key.repeat)
        lparam |= WINKEY_WASDOWN;
    // Keys pressed with Alt held, Alt itself and F10 are system keys.
    bool system = (key.keysym.mod & KMOD_ALT) || vkey == 18 || vkey == 121;
    uint32_t message = down ? (system ? WINMSG_SYSKEYDOWN : WINMSG_KEYDOWN) : (system ? WINMSG_SYSKEYUP : WINMSG_KEYUP);
    send(sink, windowof(key.windowID), message, (uintptr_t)vkey, (intptr_t)lparam);
}

void buttonevent(const SDL_MouseButtonEvent &button, SdlMessageSink sink)
{
    // The index picks both the button byte and the row of messages; other buttons change no state
    // and send nothing.
    int index = button.button == SDL_BUTTON_LEFT ? 0 : button.button == SDL_BUTTON_RIGHT ? 1
                                                   : button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
    bool down = button.type == SDL_MOUSEBUTTONDOWN;
    if (index < 0)
        return;
    uint32_t held = 0;
    {
        // The lock ends before the sink runs, so a sink may call SDLEV_readmouse without locking
        // the mutex twice.
        std::lock_guard<std::mutex> hold(g_events.mouselock);
        g_events.mouse.buttons[index] = down ? 0x80 : 0;
        for (int i = 0; i < 3; i++) {
            if (g_events.mouse.buttons[i])
                held |= i == 0 ? WINMOUSE_LEFT : i == 1 ? WINMOUSE_RIGHT : WINMOUSE_MIDDLE;
        }
    }
    static const uint32_t messages[3][3] = {
        {WINMSG_LBUTTONDOWN, WINMSG_LBUTTONUP, WINMSG_LBUTTONDBLCLK},
        {WINMSG_RBUTTONDOWN, WINMSG_RBUTTONUP, WINMSG_RBUTTONDBLCLK},
        {WINMSG_MBUTTONDOWN, WINMSG_MBUTTONUP, WINMSG_MBUTTONDBLCLK},
    };
    // SDL counts clicks in a row: 1 is a plain press, 2 a double click, and a third press is plain
    // again.
    int form = !down ? 1 : button.clicks == 2 ? 2 : 0;
    SDL_Window *window = windowof(button.windowID);
    int x = button.x, y = button.y;
    SDLFRAME_toframe(window, &x, &y);
    send(sink, window, messages[index][form], held, (intptr_t)WINMSG_pack(x, y));
}

void motionevent(const SDL_MouseMotionEvent &motion, SdlMessageSink sink)
{
    {
        std::lock_guard<std::mutex> hold(g_events.mouselock);
        // Sums the movement over all motion events between two reads, unscaled by the
        // presentation.
        g_events.mouse.dx += motion.xrel;
        g_events.mouse.dy += motion.yrel;
    }
    SDL_Window *window = windowof(motion.windowID);
    int x = motion.x, y = motion.y;
    SDLFRAME_toframe(window, &x, &y);
    send(sink, window, WINMSG_MOUSEMOVE, heldbuttons(motion.state), (intptr_t)WINMSG_pack(x, y));
}

void wheelevent(const SDL_MouseWheelEvent &wheel, SdlMessageSink sink)
{
    // Flipped ("natural") scrolling reports the opposite sign, undone here so that up stays
    // positive. A purely sideways scroll has y 0 and ends below.
    int steps = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    if (!steps)
        return;
    {
        std::lock_guard<std::mutex> hold(g_events.mouselock);
        g_events.mouse.dwheel += steps * WINWHEEL_STEP;
    }
    int x = 0, y = 0;
    // The position comes from SDL's current mouse state, not from the wheel event.
    SDL_GetMouseState(&x, &y);
    SDL_Window *window = windowof(wheel.windowID);
    SDLFRAME_toframe(window, &x, &y);
    // Several steps go out as one message: two steps down carry -240.
    send(sink, window, WINMSG_MOUSEWHEEL, WINMSG_pack(0, steps * WINWHEEL_STEP), (intptr_t)WINMSG_pack(x, y));
}

void windowevent(const SDL_WindowEvent &event, SdlMessageSink sink)
{
    SDL_Window *window = windowof(event.windowID);
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        send(sink, window, WINMSG_ACTIVATEAPP, 1, 0);
        send(sink, window, WINMSG_ACTIVATE, 1, 0);
        send(sink, window, WINMSG_SETFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Cleared before the messages go out, so a sink that reads the keys on losing focus finds
        // none down.
        SDLEV_clearkeys();
        send(sink, window, WINMSG_ACTIVATE, 0, 0);
        send(sink, window, WINMSG_ACTIVATEAPP, 0, 0);
        send(sink, window, WINMSG_KILLFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        send(sink, window, WINMSG_SIZE, 1, 0);
        send(sink, window, WINMSG_ACTIVATE, WINMSG_pack(0, 1), 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    // The three cases share one message, and only the size change carries a size in its event
    // data, so the window is asked instead. With no window the size is 0 by 0.
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int width = 0, height = 0;
        if (window)
            SDL_GetWindowSize(window, &width, &height);
        send(sink, window, WINMSG_SIZE, event.event == SDL_WINDOWEVENT_MAXIMIZED ? 2 : 0,
             (intptr_t)WINMSG_pack(width, height));
        break;
    }
    case SDL_WINDOWEVENT_MOVED:
        send(sink, window, WINMSG_MOVE, 0, (intptr_t)WINMSG_pack(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        send(sink, window, WINMSG_PAINT, 0, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        send(sink, window, WINMSG_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

} // namespace

void SDLEV_translate(const SDL_Event &event, SdlMessageSink sink)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        keyevent(event.key, sink);
        break;
    case SDL_MOUSEMOTION:
        motionevent(event.motion, sink);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        buttonevent(event.button, sink);
        break;
    case SDL_MOUSEWHEEL:
        wheelevent(event.wheel, sink);
        break;
    case SDL_WINDOWEVENT:
        windowevent(event.window, sink);
        break;
    default:
        // SDL_QUIT follows the last window's close event, which already
        // carries the request; text and device events have no message.
        break;
    }
}

int SDLEV_pump(SdlMessageSink sink)
{
    // Without SDL's event system there is no queue to poll.
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return 0;
    SDL_Event event;
    int count = 0;
    // The sink runs inside this loop, so events queued by its work are taken in the same call. The
    // count includes events that gave no message.
    while (SDL_PollEvent(&event)) {
        SDLEV_translate(event, sink);
        count++;
    }
    return count;
}

void SDLEV_setwindow(SDL_Window *window)
{
    // The pointer is borrowed: set another window or null before this one is destroyed, as
    // windowof keeps handing it out.
    g_events.window = window;
}

void SDLEV_readkeys(uint8_t out[256])
{
    for (int code = 0; code < 256; code++) {
        // The held state first: a press after it is latched for the next read.
        uint8_t held = g_events.keys[code].load();
        // The plain load spares untouched keys the costlier exchange. A tap of code 30 between
        // reads leaves held at 0 and the latch at 1: this read gives 0x80, the next 0.
        bool tapped = g_events.pressed[code].load(std::memory_order_relaxed) && g_events.pressed[code].exchange(0);
        out[code] = tapped ? 0x80 : held;
    }
}

uint8_t SDLEV_key(int code)
{
    return code >= 0 && code < 256 ? g_events.keys[code].load(std::memory_order_relaxed) : 0;
}

void SDLEV_clearkeys()
{
    for (auto &key : g_events.keys)
        key.store(0, std::memory_order_relaxed);
    // The latches go too, or a tap from before the focus loss would show up in a later read.
    for (auto &press : g_events.pressed)
        press.store(0, std::memory_order_relaxed);
}

void SDLEV_readmouse(SdlMouseDelta *out)
{
    std::lock_guard<std::mutex> hold(g_events.mouselock);
    *out = g_events.mouse;
    // Only the movement restarts at 0; the button bytes are current state and stay until their
    // release event.
    g_events.mouse.dx = 0;
    g_events.mouse.dy = 0;
    g_events.mouse.dwheel = 0;
}

void SDLEV_setrelative(int on)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}
