/*
 * Checks that the desktop depth is returned whether or not it suffices, and that a message goes
 * through the driver layer's hook only when it falls short.
 */
#include "engine/gfx/desktop.h"

#include "engine/drv/drv.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int32_t g_kind, g_buttons, g_severity, g_calls;
int32_t record(int32_t kind, int32_t, int32_t buttons, int32_t severity)
{
    g_kind = kind;
    g_buttons = buttons;
    g_severity = severity;
    g_calls++;
    return 3;
}

// The dummy desktop has 32 bits: enough for 8, too little for 64.
TEST(DesktopDepth, TooShallowADesktopShowsMessageKindTwo)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    DRV_setmessagehook(record);
    g_calls = 0;
    EXPECT_EQ(DISPLAY_checkdesktopdepth(8), 32);
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(DISPLAY_checkdesktopdepth(64), 32);
    // Taken out before the assertions, since a failing ASSERT_EQ returns at once and would leave
    // the hook installed for later tests.
    DRV_setmessagehook(nullptr);
    ASSERT_EQ(g_calls, 1);
    EXPECT_EQ(g_kind, 2);
    EXPECT_EQ(g_buttons, 1);  // OK
    EXPECT_EQ(g_severity, 1); // the program ends
}

} // namespace
