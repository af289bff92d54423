// The frame a driver letterboxes into the window: window points map to the
// frame pixels under them and back, for the mouse messages and the cursor.
#include "platform/sdl/sdlframe.h"

#include "platform/sdl/sdlevents.h"
#include "platform/sdl/winmsg.h"
#include "tests/support/sdl_inject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Never looked into: only compared.
SDL_Window *const SHOWN = reinterpret_cast<SDL_Window *>(0x1000);
SDL_Window *const OTHER = reinterpret_cast<SDL_Window *>(0x2000);

class SdlFrame : public ::testing::Test {
protected:
    // 640 x 480 scaled twice into a 1600 x 960 window, 160 points of bar each side.
    void SetUp() override { SDLFRAME_set(SHOWN, 160, 0, 1280, 960, 640, 480); }
    // The mapping and the event window are kept outside the fixture, so both are dropped before
    // another test can meet them.
    void TearDown() override
    {
        SDLFRAME_clear();
        SDLEV_setwindow(nullptr);
    }
};

TEST_F(SdlFrame, WindowPointsToFramePixelsAndBack)
{
    // A frame pixel is the distance from the bar's edge halved and rounded down: (800 - 160) / 2 =
    // 320, and 1439 gives 639.5 and so 639. For 159 the result -0.5 must become -1, since rounding
    // towards zero would pull the bar into the frame. Points past the far edge are not held back
    // either: 1440 gives 640.
    const struct {
        int wx, wy, fx, fy;
    } cases[] = {
        {160, 0, 0, 0}, {800, 480, 320, 240}, {1439, 959, 639, 479}, {161, 1, 0, 0},
        {159, 0, -1, 0}, // in the bar: outside the frame, for the mouse's clip to hold
        {1440, 960, 640, 480},
    };
    for (const auto &c : cases) {
        int x = c.wx, y = c.wy;
        SDLFRAME_toframe(SHOWN, &x, &y);
        EXPECT_EQ(x, c.fx) << c.wx;
        EXPECT_EQ(y, c.fy) << c.wy;
    }
    for (int f : {0, 1, 319, 639}) {
        // The remainder keeps y within the 480 rows: 639 becomes 159. For 319 the window point is
        // 160 + 638 + 1 = 799, and the way back gives 319.5 and so 319 again.
        int x = f, y = f % 480;
        SDLFRAME_towindow(SHOWN, &x, &y);
        EXPECT_EQ(x, 160 + 2 * f + 1) << "the middle of its 2 x 2 points";
        SDLFRAME_toframe(SHOWN, &x, &y);
        EXPECT_EQ(x, f);
        EXPECT_EQ(y, f % 480);
    }
    int x = 800, y = 480;
    SDLFRAME_toframe(OTHER, &x, &y);
    EXPECT_EQ(x, 800) << "another window is not mapped";
    SDLFRAME_forget(OTHER);
    // x and y are still 800 and 480 here, because the other window left them alone.
    SDLFRAME_toframe(SHOWN, &x, &y);
    EXPECT_EQ(x, 320) << "forgetting another window keeps this one";
    // Scaling from a rectangle without width or height would divide by zero, so such a call drops
    // the mapping and points come back unchanged.
    SDLFRAME_set(SHOWN, 0, 0, 0, 0, 640, 480);
    x = 800;
    SDLFRAME_toframe(SHOWN, &x, &y);
    EXPECT_EQ(x, 800) << "an empty rectangle forgets it";
}

TEST_F(SdlFrame, MouseMessagesCarryFramePixels)
{
    // Names the window whose mapping the translated mouse events go through.
    SDLEV_setwindow(SHOWN);
    std::vector<SdlMessage> seen;
    // The lambda captures nothing, so it reaches the local list through this static pointer, which
    // is set anew on each run.
    static std::vector<SdlMessage> *sink;
    sink = &seen;
    auto record = [](const SdlMessage &m) { sink->push_back(m); };
    SDLEV_translate(sdlmotion(800, 480, 4, 2), record);
    SDL_Event press = {};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.clicks = 1;
    // Falls on the last column: (1438 - 160) / 2 = 639, with 2 / 2 = 1 for the row.
    press.button.x = 1438;
    press.button.y = 2;
    SDLEV_translate(press, record);
    press.type = SDL_MOUSEBUTTONUP;
    press.button.state = SDL_RELEASED;
    SDLEV_translate(press, record);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].message, WINMSG_MOUSEMOVE);
    EXPECT_EQ(WINMSG_low((uint32_t)seen[0].lparam), 320);
    EXPECT_EQ(WINMSG_high((uint32_t)seen[0].lparam), 240);
    EXPECT_EQ(WINMSG_low((uint32_t)seen[1].lparam), 639);
    EXPECT_EQ(WINMSG_high((uint32_t)seen[1].lparam), 1);
    SDLFRAME_clear();
    seen.clear();
    SDLEV_translate(sdlmotion(800, 480, 0, 0), record);
    EXPECT_EQ(WINMSG_low((uint32_t)seen[0].lparam), 800) << "no presentation: window points";
    // Reads away the movement counted above, so that a later test starts from zero.
    SdlMouseDelta discard;
    SDLEV_readmouse(&discard);
}

} // namespace
