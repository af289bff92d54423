/*
 * Checks that GRAPH_extkeycode gives a navigation key and its keypad twin the same code for both
 * key-down messages, and 0 for other keys and messages.
 */
#include "engine/win/extkey.h"

#include "platform/sdl/winmsg.h"

#include <gtest/gtest.h>

namespace {

TEST(ExtKeyCode, NavigationKeysAndFunctionKeys)
{
    // Virtual key 101 has a code but no twin in the list.
    const struct {
        int virtualkey, code;
    } cases[] = {
        {33, 18688}, {105, 18688}, {34, 20736}, {99, 20736}, {35, 20224}, {97, 20224}, {36, 18176},
        {103, 18176}, {37, 19200}, {100, 19200}, {38, 18432}, {104, 18432}, {39, 19712}, {102, 19712},
        {40, 20480}, {98, 20480}, {45, 20992}, {96, 20992}, {46, 21248}, {101, 19456}, {112, 15104},
        {113, 15360}, {121, 17408}, {122, 34560}, {123, 34816}, {'A', 0}, {13, 0}, {110, 0}, {124, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GRAPH_extkeycode(WINMSG_KEYDOWN, c.virtualkey), c.code) << c.virtualkey;
        EXPECT_EQ(GRAPH_extkeycode(WINMSG_SYSKEYDOWN, c.virtualkey), c.code) << c.virtualkey;
        EXPECT_EQ(GRAPH_extkeycode(WINMSG_KEYUP, c.virtualkey), 0) << c.virtualkey;
    }
    // In a character message 33 is an exclamation mark, not a key.
    EXPECT_EQ(GRAPH_extkeycode(WINMSG_CHAR, 33), 0);
}

} // namespace
