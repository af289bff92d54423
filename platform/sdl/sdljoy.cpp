// Joysticks through SDL: the attached devices, each opened once, and their readings.
#include "platform/sdl/sdljoy.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>

namespace {

// Opens joysticks into a fixed array and reads them by index. SDLJOY_count must run first, since
// SDLJOY_info and SDLJOY_read accept only indexes below the count it has published. Slots are
// added but not removed or reordered, which lets another thread read while the main thread adds
// more.
constexpr int MAX_JOYSTICKS = 16;

// Counting opens joysticks on the main thread while the input tick reads
// them: a slot is filled before the count that admits it is published.
struct JoyState {
    bool started = false;
    std::atomic<int> count{0};
    SDL_Joystick *open[MAX_JOYSTICKS] = {};
};
JoyState g_joy;

SDL_Joystick *joystick(int index)
{
    // Acquire pairs with the release store in SDLJOY_count: a thread that sees the new count also
    // sees the slot filled before it.
    if (index < 0 || index >= g_joy.count.load(std::memory_order_acquire))
        return nullptr;
    return g_joy.open[index];
}

uint32_t axisvalue(SDL_Joystick *stick, int axis)
{
    if (axis >= SDL_JoystickNumAxes(stick))
        return 32768;
    // Shifts SDL's signed range to unsigned: -32768 gives 0, 0 gives 32768 and 32767 gives 65535.
    return (uint32_t)(SDL_JoystickGetAxis(stick, axis) + 32768);
}

uint32_t povvalue(SDL_Joystick *stick)
{
    if (SDL_JoystickNumHats(stick) < 1)
        return SDLJOY_POVCENTRED;
    // Only the first hat counts. Angles run clockwise from up in hundredths of a degree, so right
    // is 9000.
    switch (SDL_JoystickGetHat(stick, 0)) {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return SDLJOY_POVCENTRED;
    }
}

} // namespace

int SDLJOY_count()
{
    if (!g_joy.started) {
        // Set before the start is tried, so a failed start is not repeated at each count.
        g_joy.started = true;
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
            return 0;
    }
    if (!SDL_WasInit(SDL_INIT_JOYSTICK))
        return 0;
    // Devices attached since the last count join the end, so the indexes
    // already handed out keep naming the same joysticks.
    int attached = SDL_NumJoysticks();
    int count = g_joy.count.load(std::memory_order_relaxed);
    for (int i = count; i < attached && count < MAX_JOYSTICKS; i++) {
        if (SDL_Joystick *stick = SDL_JoystickOpen(i)) {
            g_joy.open[count++] = stick;
            // Published one by one, after the slot is written; storing the count first would let a
            // reader fetch a null slot.
            g_joy.count.store(count, std::memory_order_release);
        }
    }
    return count;
}

int SDLJOY_info(int index, char *name, size_t size, int *buttons, uint32_t *axes)
{
    SDL_Joystick *stick = joystick(index);
    if (!stick)
        return 0;
    // Null outputs are skipped, so a caller may ask for just some of the facts.
    if (name && size) {
        const char *text = SDL_JoystickName(stick);
        std::snprintf(name, size, "%s", text ? text : "");
    }
    if (buttons)
        *buttons = SDL_JoystickNumButtons(stick);
    if (axes) {
        static const uint32_t bits[6] = {SDLJOY_HASX, SDLJOY_HASY, SDLJOY_HASZ, SDLJOY_HASR, SDLJOY_HASU, SDLJOY_HASV};
        uint32_t have = 0;
        int count = SDL_JoystickNumAxes(stick);
        for (int i = 0; i < 6 && i < count; i++)
            have |= bits[i];
        if (SDL_JoystickNumHats(stick) > 0)
            have |= SDLJOY_HASPOV;
        *axes = have;
    }
    return 1;
}

int SDLJOY_read(int index, SdlJoyReading *out)
{
    SDL_Joystick *stick = joystick(index);
    if (!stick || !out)
        return 0;
    // Refreshes SDL's joystick state, so the reading does not depend on the event pump having run.
    SDL_JoystickUpdate();
    out->buttons = 0;
    int count = SDL_JoystickNumButtons(stick);
    // The mask has 32 bits, so buttons past the 32nd are left out.
    for (int i = 0; i < count && i < 32; i++) {
        if (SDL_JoystickGetButton(stick, i))
            out->buttons |= 1u << i;
    }
    for (int axis = 0; axis < 6; axis++)
        out->axes[axis] = axisvalue(stick, axis);
    out->pov = povvalue(stick);
    return 1;
}
