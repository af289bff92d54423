/*
 * Covers process exit, colour packing and environment changes. The exit tests run in child
 * processes, because SYS_exit ends the process that calls it; the parent checks the exit code and
 * what was written to standard error.
 */
#include "engine/sys/sys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void sayGoodbye()
{
    std::fputs("at-exit ran\n", stderr);
}

TEST(SysExit, CarriesTheExitCode)
{
    EXPECT_EXIT(SYS_exit(3), testing::ExitedWithCode(3), "");
    EXPECT_EXIT(SYS_exit(0), testing::ExitedWithCode(0), "");
}

TEST(SysExit, RunsAtExitFunctions)
{
    // Code 99 marks a failed registration, and std::_Exit skips the at-exit functions, so that
    // path cannot print the expected text.
    EXPECT_EXIT(
        {
            if (SYS_atexit(sayGoodbye) != 0)
                std::_Exit(99);
            SYS_exit(5);
        },
        testing::ExitedWithCode(5), "at-exit ran");
}

TEST(SysArgb, KeepsTopNibbleOfEachChannel)
{
    struct Case {
        uint32_t argb;
        uint16_t packed;
    };
    // Each channel keeps its upper four bits: 0x12345678 becomes 1, 3, 5, 7.
    const Case cases[] = {
        {0xFF804020, 0xF842}, // alpha 15, red 8, green 4, blue 2
        {0x00000000, 0x0000},
        {0xFFFFFFFF, 0xFFFF},
        {0x12345678, 0x1357},
        {0x0F0F0F0F, 0x0000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SYS_argbto4444(c.argb), c.packed) << std::hex << c.argb;
}

TEST(SysEnv, SetsAndRefusesOversizedPairs)
{
    EXPECT_EQ(SYS_setenv("ZANT_SYS_TEST", "first"), 0);
    ASSERT_NE(std::getenv("ZANT_SYS_TEST"), nullptr);
    EXPECT_STREQ(std::getenv("ZANT_SYS_TEST"), "first");
    // "name=value" must fit the 512-byte buffer; a longer pair changes nothing.
    std::string huge(600, 'x');
    // A refused pair also returns 0, so only reading the variable back shows that nothing changed.
    EXPECT_EQ(SYS_setenv("ZANT_SYS_TEST", huge.c_str()), 0);
    EXPECT_STREQ(std::getenv("ZANT_SYS_TEST"), "first");
    // "ZANT_SYS_TEST=" is 14 bytes: 497 more and the terminator fill the buffer.
    std::string longest(497, 'y');
    EXPECT_EQ(SYS_setenv("ZANT_SYS_TEST", longest.c_str()), 0);
    EXPECT_EQ(std::getenv("ZANT_SYS_TEST"), longest);
    EXPECT_EQ(SYS_setenv("ZANT_SYS_TEST", (longest + "y").c_str()), 0);
    EXPECT_EQ(std::getenv("ZANT_SYS_TEST"), longest);
}

} // namespace
