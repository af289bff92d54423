#include "platform/display/desktopmode.h"

#include "platform/sdl/sdlvideo.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(DesktopMode, DummyDriverReportsThirtyTwoBits)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(SYS_desktopdepth(), 32);
}

// The question leaves the video as it found it: started for a window that is
// up, stopped when nothing had started it.
TEST(DesktopMode, LeavesTheVideoAsItFoundIt)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDLVID_stop();
    EXPECT_EQ(SYS_desktopdepth(), 32);
    EXPECT_EQ(SDLVID_isup(), 0);
    ASSERT_EQ(SDLVID_start(), 1);
    EXPECT_EQ(SYS_desktopdepth(), 32);
    EXPECT_EQ(SDLVID_isup(), 1);
    SDLVID_stop();
}

} // namespace
