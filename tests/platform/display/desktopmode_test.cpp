#include "platform/display/desktopmode.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(DesktopMode, DummyDriverReportsThirtyTwoBits)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(SYS_desktopdepth(), 32);
}

} // namespace
