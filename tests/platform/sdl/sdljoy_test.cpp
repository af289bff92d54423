/*
 * Attaches a virtual SDL pad with three axes, six buttons and one hat, then reads it back through
 * the SDLJOY calls. Two indexes are in play: SDL's device index opens the stick to drive it, while
 * the SDLJOY index is the count taken before attaching.
 */
#include "platform/sdl/sdljoy.h"

#include "tests/support/sdl_inject.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(SdlJoy, VirtualPadReadsOnTheGamesScale)
{
    int before = SDLJOY_count();
    int device = sdlattachpad("Test Pad (virtual)", 3, 6, 1);
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_EQ(SDLJOY_count(), before + 1);
    int index = before;

    char name[8];
    int buttons = 0;
    uint32_t axes = 0;
    ASSERT_EQ(SDLJOY_info(index, name, sizeof name, &buttons, &axes), 1);
    EXPECT_STREQ(name, "Test Pa") << "cut to fit";
    EXPECT_EQ(buttons, 6);
    EXPECT_EQ(axes, (uint32_t)(SDLJOY_HASX | SDLJOY_HASY | SDLJOY_HASZ | SDLJOY_HASPOV));

    SDL_Joystick *stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualAxis(stick, 0, -32768);
    SDL_JoystickSetVirtualAxis(stick, 1, 32767);
    SDL_JoystickSetVirtualButton(stick, 0, 1);
    SDL_JoystickSetVirtualButton(stick, 5, 1);
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_RIGHT);
    SdlJoyReading reading;
    ASSERT_EQ(SDLJOY_read(index, &reading), 1);
    // Axes move from SDL's signed range to an unsigned one by adding 32768, so -32768 gives 0 and
    // 32767 gives 65535.
    EXPECT_EQ(reading.axes[0], 0u);
    EXPECT_EQ(reading.axes[1], 65535u);
    EXPECT_EQ(reading.axes[3], 32768u) << "an absent axis is centred";
    // Buttons 0 and 5 are bits 1 and 32, together 0x21.
    EXPECT_EQ(reading.buttons, 0x21u);
    EXPECT_EQ(reading.pov, 9000u);
    SDL_JoystickClose(stick);

    EXPECT_EQ(SDLJOY_read(index + 1, &reading), 0);
    EXPECT_EQ(SDLJOY_info(-1, name, sizeof name, &buttons, &axes), 0);
}

} // namespace
