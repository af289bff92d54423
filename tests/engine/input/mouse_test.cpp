/*
 * Feeds the mouse code from its two sources and checks what it reports: SDL movement, which is
 * held until the device state is read, and window-side updates of position, buttons and wheel. The
 * access mode decides which source MOUSE_getstate reads. Mouse state, display hooks and the abort
 * handler outlive a test, so the fixture starts and shuts down the mouse around each one, and
 * tests that install a hook remove it again.
 */
#include "engine/input/mouse.h"

#include "engine/gfx/display.h"
#include "engine/input/inputstate.h"
#include "engine/win/graph.h"
#include "engine/win/msgtable.h"
#include "platform/sdl/sdlevents.h"
#include "platform/sdl/winmsg.h"
#include "tests/support/abortcapture.h"
#include "tests/support/sdl_inject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void ignore(const SdlMessage &)
{
}

// The host saw the mouse move by (dx, dy).
void moved(int dx, int dy)
{
    SDLEV_translate(sdlmotion(0, 0, dx, dy), ignore);
}

class Mouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Movement left over from an earlier test would otherwise be added to the first device
        // read.
        SdlMouseDelta discard;
        SDLEV_readmouse(&discard);
        ASSERT_EQ(MOUSE_init(), 1);
    }
    void TearDown() override { MOUSE_shutdown(); }
};

TEST_F(Mouse, WheelMessagesCountWholeSteps)
{
    // Only the difference from this start counts. A step is 120 units, so 240 adds two and -120
    // takes one back.
    int start = MOUSE_wheelcount();
    intptr_t result = -1;
    EXPECT_EQ(GRAPH_dispatch(nullptr, WINMSG_MOUSEWHEEL, WINMSG_pack(0, 240), 0, &result), 1);
    EXPECT_EQ(MOUSE_wheelcount(), start + 2);
    GRAPH_dispatch(nullptr, WINMSG_MOUSEWHEEL, WINMSG_pack(0, -120), 0, &result);
    EXPECT_EQ(MOUSE_wheelcount(), start + 1);
}

TEST_F(Mouse, DeviceMovementIsClippedToTheArea)
{
    MOUSE_setstate(INPUT_STATE_ACCESSMODE, 2);
    MOUSE_setarea(0, 0, 0, 640, 480, 100);
    // 620 + 50 = 670 is cut to 640, and 10 - 30 = -20 to 0.
    MOUSE_setstate(INPUT_STATE_MOUSEX, 620);
    MOUSE_setstate(INPUT_STATE_MOUSEY, 10);
    moved(50, -30);
    // For the device item the integer returned is the address of a MouseState; for the access mode
    // it is the value itself.
    auto *state = reinterpret_cast<MouseState *>(MOUSE_getstate(INPUT_STATE_DEVICE));
    EXPECT_EQ(state->x, 640);
    EXPECT_EQ(state->y, 0);
    EXPECT_EQ(state->accessmode, 2);

    // The stored position is the clipped 640, not 670, so the next 50 gives 690.
    MOUSE_setstate(INPUT_STATE_CLIPPING, 0);
    moved(50, 0);
    state = reinterpret_cast<MouseState *>(MOUSE_getstate(INPUT_STATE_DEVICE));
    EXPECT_EQ(state->x, 690) << "clipping off";

    MOUSE_setstate(INPUT_STATE_COORDMODE, MOUSE_COORD_MOVEMENT);
    moved(-7, 3);
    state = reinterpret_cast<MouseState *>(MOUSE_getstate(INPUT_STATE_DEVICE));
    EXPECT_EQ(state->x, -7);
    EXPECT_EQ(state->y, 3);
    EXPECT_EQ(MOUSE_getstate(INPUT_STATE_COORDMODE), MOUSE_COORD_MOVEMENT);
}

TEST_F(Mouse, CursorModeReadsTheWindowSide)
{
    EXPECT_EQ(MOUSE_getstate(INPUT_STATE_ACCESSMODE), MOUSE_ACCESS_CURSOR);
    MOUSE_update(100, 50, 1, 1, 1);
    auto *state = reinterpret_cast<MouseState *>(MOUSE_getstate(INPUT_STATE_DEVICE));
    EXPECT_EQ(state->x, 100);
    EXPECT_EQ(state->y, 50);
    EXPECT_EQ(state->buttons[0], 0x70);
    EXPECT_EQ(state->buttons[1], 0);
    MOUSE_update(700, -5, 0, 0, 0);
    int buttons = -1, x = 0, y = 0;
    MOUSE_getpos(&buttons, &x, &y);
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(buttons, 0);
}

TEST_F(Mouse, PresentFillsTheDisplaysCursorSlots)
{
    // Emptied first, so that the slots found filled below come from MOUSE_present.
    DISPLAY_setcursor(nullptr);
    ASSERT_EQ(DISPLAY_cursor()->getpos, nullptr);
    EXPECT_EQ(MOUSE_present(), 1);
    EXPECT_EQ(DISPLAY_cursor()->getpos, &MOUSE_getpos);
    EXPECT_EQ(DISPLAY_cursor()->setpos, &MOUSE_setpos);
    DISPLAY_cursor()->setpos(30, 40);
    int buttons = -1, x = 0, y = 0;
    DISPLAY_cursor()->getpos(&buttons, &x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
}

std::vector<int> g_hooked;
void hookbuttons(int buttons)
{
    g_hooked.push_back(buttons);
}

TEST_F(Mouse, ButtonMessagesReachTheDisplaysButtonHook)
{
    g_hooked.clear();
    DISPLAY_setbuttonhook(hookbuttons);
    // x, y, buttons held, pressed, a button message (0: a move)
    const int messages[][5] = {
        {5, 6, 1, 0, 0},   // a move with the left button held: no call
        {7, 8, 1, 1, 1},   // left down
        {7, 8, 3, 1, 1},   // right down with the left held
        {9, 9, 2, 0, 1},   // left up
        {12, 34, 6, 1, 1}, // middle down with the right held
        {12, 34, 4, 0, 1}, // right up
    };
    for (const auto &m : messages)
        MOUSE_update(m[0], m[1], m[2], m[3], m[4]);
    DISPLAY_setbuttonhook(nullptr);
    EXPECT_EQ(g_hooked, (std::vector<int>{1, 3, 2, 6, 4}));
    MOUSE_update(1, 1, 1, 1, 1);
    EXPECT_EQ(g_hooked.size(), 5u) << "no hook, no call";
}

TEST_F(Mouse, InformationRecordNeverNeedsTheDevice)
{
    // TearDown calls this again, so a repeated shutdown has to be harmless.
    MOUSE_shutdown();
    capturedaborts().clear();
    DBG_setabort(captureabort);
    auto *about = reinterpret_cast<InputAbout *>(MOUSE_getstate(INPUT_STATE_ABOUT));
    // Restored before the ASSERT, which leaves the test at once on failure.
    DBG_setabort(nullptr);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->size, 540u);
    EXPECT_EQ(about->devicetype, INPUT_DEVICE_MOUSE);
    EXPECT_TRUE(capturedaborts().empty());
}

TEST_F(Mouse, BadItemsAndAModeChangeWithoutTheDeviceAreMisuse)
{
    capturedaborts().clear();
    DBG_setabort(captureabort);
    MOUSE_setstate(1, 0);
    MOUSE_getstate(0);
    // With the device released, the mode change below is refused. The release itself adds no
    // message, hence three aborts from four calls.
    MOUSE_release();
    MOUSE_setstate(INPUT_STATE_ACCESSMODE, 5);
    DBG_setabort(nullptr);
    ASSERT_EQ(capturedaborts().size(), 3u);
    EXPECT_EQ(capturedaborts()[0], "[MOUSE] - Invalid setstate\n");
    EXPECT_EQ(capturedaborts()[1], "[MOUSE] - Invalid getstate\n");
    EXPECT_EQ(capturedaborts()[2].rfind("MOUSE_setstate(INPUT_STATE_ACCESSMODE) - Cannot change", 0), 0u);
    EXPECT_EQ(MOUSE_getstate(INPUT_STATE_ACCESSMODE), MOUSE_ACCESS_CURSOR);
}

} // namespace
