/*
 * Checks that a joystick index of -1 or of the count itself returns 0 and leaves the caller's
 * values as they were, which holds with or without a joystick attached.
 */
#include "engine/input/joy.h"

#include <gtest/gtest.h>

namespace {

TEST(Joystick, IndexOutsideTheCountReadsNothing)
{
    int count = JOY_count();
    ASSERT_GE(count, 0);
    uint32_t buttons = 77, x = 77;
    EXPECT_EQ(JOY_read(count, &buttons, &x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(JOY_read(-1, &buttons, &x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(buttons, 77u);
    EXPECT_EQ(x, 77u);
    char name[64] = "untouched";
    int count2 = 0;
    uint32_t caps = 0;
    EXPECT_EQ(JOY_oemname(count, name, sizeof name, &count2, &caps), 0);
    EXPECT_STREQ(name, "untouched");
}

} // namespace
