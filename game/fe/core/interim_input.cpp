// Replaced by the input routing and navigation of the first object kinds:
// each frame reads the menu owner's port and the first special key; outside
// the in-match mode special key 1 (Escape) quits, as the window's close does;
// a special key goes to the top screen as message 17. No navigation yet.
#include "game/fe/core/input.h"

#include "game/app/ctrl.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"

namespace {

constexpr int32_t CTRL_OWNERPORT = 4;
constexpr int32_t CTRL_FIRSTKEY = 13;
constexpr int32_t SPECIAL_ESCAPE = 1;

constexpr int32_t REPEAT_DELAY = 6;

struct InputState {
    uint32_t pointer = 0;
    uint32_t input = 0;
    int32_t repeatDelay = REPEAT_DELAY;
    int32_t repeating = 0;
};
InputState g_input;

} // namespace

void FE_dispatchInput()
{
    uint8_t port[CTRL_PORTBYTES] = {};
    CTRL_command(CTRL_OWNERPORT, port, 0);
    int32_t special = CTRL_command(CTRL_FIRSTKEY, nullptr, 0);
    if (special == 0)
        return;
    if (!FE_isInMatch() && special == SPECIAL_ESCAPE) {
        FE_setExitCode(FE_EXIT_QUIT);
        return;
    }
    if (SCREEN_depth() > 0)
        SCREEN_send(nullptr, SMSG_SPECIALKEY, 0, special);
}

void FE_resetInputState()
{
    g_input = InputState{};
}

uint32_t FE_pointerWord()
{
    return g_input.pointer;
}

uint32_t FE_currentInputWord()
{
    return g_input.input;
}

void FE_setRepeatDelay(int32_t delay)
{
    g_input.repeatDelay = delay;
}

int32_t FE_getRepeatDelay()
{
    return g_input.repeatDelay;
}

int32_t FE_isRepeating()
{
    return g_input.repeating;
}

void FE_stopRepeat()
{
    g_input.repeating = 0;
}

void NAV_init() {}

void NAV_build(Screen *screen)
{
    (void)screen;
}

void NAV_move(Screen *screen, uint32_t value)
{
    (void)screen;
    (void)value;
}

void SCREEN_pointerMoved(Screen *screen, uint32_t value)
{
    (void)screen;
    (void)value;
}

void SCREEN_pointerHover(Screen *screen)
{
    (void)screen;
}

int32_t SCREEN_pointerInside(FrontEndObject *object)
{
    (void)object;
    return 0;
}
