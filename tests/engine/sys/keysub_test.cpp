#include "engine/sys/keysub.h"

#include "engine/debug/abort.h"
#include "tests/support/abortcapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The tables live for the whole process and slots are never freed: every
// test uses its own keys and functions.
std::array<int, 80> g_calls;

template <int N>
void bound()
{
    g_calls[N]++;
}

template <int... N>
constexpr std::array<KeySubFunction, sizeof...(N)> makeFunctions(std::integer_sequence<int, N...>)
{
    return {bound<N>...};
}
constexpr auto kFunctions = makeFunctions(std::make_integer_sequence<int, 80>());

TEST(KeySub, OneFunctionOnTwoKeysTakesOneSlot)
{
    int32_t a = interpretsub(0x41, kFunctions[70]);
    int32_t b = interpretsub(0x42, kFunctions[70]);
    EXPECT_GE(a, 1);
    EXPECT_LE(a, 64);
    EXPECT_EQ(a, b);
    g_calls[70] = 0;
    EXPECT_EQ(interpretkey(0x41), 1);
    EXPECT_EQ(interpretkey(0x42), 1);
    EXPECT_EQ(g_calls[70], 2);
    // The bindings are process-wide: leave the letters free for the window's tests.
    interpretunsub(0x41);
    interpretunsub(0x42);
}

TEST(KeySub, ExtendedCodesShareTheirHighByte)
{
    ASSERT_GT(interpretsub(0x1234, kFunctions[71]), 0);
    g_calls[71] = 0;
    EXPECT_EQ(interpretkey(0x12FF), 1);
    EXPECT_EQ(interpretkey(0x1200), 1);
    EXPECT_EQ(interpretkey(0x13FF), 0);
    EXPECT_EQ(interpretkey(0x12), 0); // the plain key 0x12 is another byte
    EXPECT_EQ(g_calls[71], 2);

    EXPECT_EQ(interpretunsub(0x12AA), 0x12);
    EXPECT_EQ(interpretkey(0x1234), 0);
    EXPECT_EQ(g_calls[71], 2);
}

TEST(KeySub, UnsubOfAnUnboundKeyChangesNothing)
{
    int32_t index = interpretsub(0x50, kFunctions[72]);
    EXPECT_EQ(interpretunsub(0x51), 0x51);
    g_calls[72] = 0;
    EXPECT_EQ(interpretkey(0x50), 1);
    EXPECT_EQ(interpretkey(0x51), 0);
    EXPECT_EQ(g_calls[72], 1);

    // Unbinding clears the key only: the function keeps its slot.
    EXPECT_EQ(interpretunsub(0x50), 0x50);
    EXPECT_EQ(interpretkey(0x50), 0);
    EXPECT_EQ(interpretsub(0x60, kFunctions[72]), index);
    interpretunsub(0x60);
}

TEST(KeySub, KeysOutsideTheTablesAreRefused)
{
    EXPECT_EQ(interpretsub(-1, kFunctions[73]), 0);
    EXPECT_EQ(interpretsub(INT32_MIN, kFunctions[73]), 0);
    EXPECT_EQ(interpretunsub(-1), -1);
    EXPECT_EQ(interpretunsub(0x10000), 0x10000);
    EXPECT_EQ(interpretsub(0x10000, kFunctions[73]), 0);
    g_calls[73] = 0;
    EXPECT_EQ(interpretkey(-1), 0);
    EXPECT_EQ(interpretkey(0x10000), 0);
    EXPECT_EQ(interpretkey(0xFF), 0);
    EXPECT_EQ(g_calls[73], 0);
}

// Runs in a fresh process so all 64 slots start free. Reports the first
// broken expectation on standard error and as the exit code.
[[noreturn]] void fillEverySlot()
{
    DBG_setabort(captureabort);
    auto fail = [](int code, const char *what) {
        std::fprintf(stderr, "%s\n", what);
        std::exit(code);
    };
    // A refused negative key must not take a slot either.
    if (interpretsub(-7, kFunctions[79]) != 0)
        fail(2, "negative key bound");
    for (int k = 0; k < 64; k++)
        if (interpretsub(k, kFunctions[k]) != k + 1)
            fail(3, "slot order");
    if (!capturedaborts().empty())
        fail(4, "abort before the 65th function");
    if (interpretsub(100, kFunctions[64]) != 0)
        fail(5, "65th function stored an index");
    if (capturedaborts() != std::vector<std::string>{"interpretsub -- MAXIMUM 64 KEYSUBS"})
        fail(6, capturedaborts().empty() ? "no abort" : capturedaborts()[0].c_str());
    if (interpretkey(100) != 0)
        fail(7, "65th function reachable");
    if (interpretsub(101, kFunctions[5]) != 6 || interpretkey(101) != 1 || g_calls[5] != 1)
        fail(8, "a bound function no longer binds");
    std::exit(0);
}

TEST(KeySub, SixtyFifthDistinctFunctionAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(fillEverySlot(), testing::ExitedWithCode(0), "");
}

} // namespace
