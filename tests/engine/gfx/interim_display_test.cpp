/*
 * Takes the display through a first mode set, a slot change and the end of the program. The first
 * mode set makes the window and opens keyboard and mouse; later slots reuse that window. Display
 * state outlives a test, so those that open a window finish with GRAPH_close, and the misuse test
 * counts on that when it expects no window.
 */
#include "engine/gfx/display.h"

#include "engine/input/key.h"
#include "engine/input/mouse.h"
#include "engine/win/graph.h"
#include "engine/win/keyhook.h"
#include "tests/support/abortcapture.h"
#include "tests/support/sdl_inject.h"

#include <gtest/gtest.h>

namespace {

TEST(InterimDisplay, FirstModeMakesTheWindowAndOpensKeyboardAndMouse)
{
    sdldummy();
    EXPECT_EQ(DISPLAY_isinactive(), 0) << "no window yet";
    EXPECT_EQ(DISPLAY_currentslot(), -1);
    EXPECT_EQ(DISPLAY_setmode(0), 1);
    ASSERT_NE(GRAPH_window(), nullptr);
    EXPECT_EQ(GRAPH_state()->clientwidth, 640);
    EXPECT_EQ(GRAPH_state()->clientheight, 480);
    EXPECT_EQ(GRAPH_state()->fullscreen, 0);
    EXPECT_EQ(KEY_isinitialised(), 1);
    EXPECT_EQ(MOUSE_ispresent(), 1);
    EXPECT_EQ(GRAPH_hookwanted(), 1);
    EXPECT_EQ(DISPLAY_isinactive(), 0);

    // Setting the slot that is already current returns 0 yet still clears the marker, so the
    // marker is raised first to make that visible.
    DISPLAY_setmarker(1);
    EXPECT_EQ(DISPLAY_marker(), 1);
    EXPECT_EQ(DISPLAY_setmode(0), 0) << "already current";
    EXPECT_EQ(DISPLAY_marker(), 0);
    WindowHandle window = GRAPH_window();
    EXPECT_EQ(DISPLAY_setmode(1), 1);
    EXPECT_EQ(GRAPH_window(), window) << "the same window serves every slot";
    EXPECT_EQ(DISPLAY_currentslot(), 1);
    EXPECT_EQ(DISPLAY_restore(1), 0) << "no driver was open";
    DISPLAY_waitactive(); // active already: returns at once
    GRAPH_close();
}

// At the program's end the window is inactive for good, whatever its focus.
TEST(InterimDisplay, EndMakesTheWindowInactiveForGood)
{
    sdldummy();
    ASSERT_EQ(DISPLAY_setmode(0), 1);
    ASSERT_EQ(DISPLAY_isinactive(), 0);
    DISPLAY_endactive();
    EXPECT_EQ(DISPLAY_isinactive(), 1);
    GRAPH_close();
    EXPECT_EQ(DISPLAY_isinactive(), 1) << "and with the window gone";
}

TEST(InterimDisplay, SlotOutsideTheTableIsMisuse)
{
    capturedaborts().clear();
    DBG_setabort(captureabort);
    EXPECT_EQ(DISPLAY_setmode(3), 0);
    EXPECT_EQ(DISPLAY_setmode(-1), 0);
    DBG_setabort(nullptr);
    // The count shows that -1 was reported as well, and guards the index below.
    ASSERT_EQ(capturedaborts().size(), 2u);
    EXPECT_EQ(capturedaborts()[0], "DISPLAY_setmode - invalid mode slot 3\n");
    EXPECT_EQ(GRAPH_window(), nullptr);
}

} // namespace
