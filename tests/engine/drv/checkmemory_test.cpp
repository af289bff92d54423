/*
 * Checks the memory test at start-up and the question it asks when the memory cannot be reserved.
 * A message hook stands in for the user: it records each question and replies from a list the test
 * fills beforehand. The fixture empties both lists and installs the hook before each test, then
 * removes it, as the hook is process-wide.
 */
#include "engine/drv/drv.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Asked {
    int32_t kind, number, buttons, severity;
};
std::vector<Asked> g_asked;
std::vector<int32_t> g_answers;

int32_t answer(int32_t kind, int32_t number, int32_t buttons, int32_t severity)
{
    g_asked.push_back({kind, number, buttons, severity});
    // When the scripted replies run out the answer is 2, ignore. This ends the asking, where a
    // default of retry would loop forever on a reservation that cannot succeed.
    int32_t reply = g_answers.empty() ? 2 : g_answers.front();
    if (!g_answers.empty())
        g_answers.erase(g_answers.begin());
    return reply;
}

class CheckMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_asked.clear();
        g_answers.clear();
        DRV_setmessagehook(answer);
    }
    void TearDown() override { DRV_setmessagehook(nullptr); }
};

TEST_F(CheckMemory, SixtyMegabytesCanBeReservedWithoutAsking)
{
    EXPECT_EQ(DRV_checkmemory(60), 1);
    EXPECT_TRUE(g_asked.empty());
}

// More address space than a 64-bit process has: the mapping always fails.
constexpr int32_t IMPOSSIBLE = 0x7FFFFFFF;

TEST_F(CheckMemory, RetryAsksAgainAndIgnoreGoesOnWithout)
{
    // Each failed try asks once, so two retries and one ignore make three questions, and the
    // result is 0 for going on without the memory.
    g_answers = {1, 1, 2}; // retry, retry, ignore
    EXPECT_EQ(DRV_checkmemory(IMPOSSIBLE), 0);
    ASSERT_EQ(g_asked.size(), 3u);
    for (const Asked &asked : g_asked) {
        EXPECT_EQ(asked.kind, 3);
        EXPECT_EQ(asked.number, IMPOSSIBLE);
        EXPECT_EQ(asked.buttons, 0); // abort, retry, ignore
        EXPECT_EQ(asked.severity, 3); // abort ends the program
    }
}

TEST_F(CheckMemory, InfoFlagsAreKeptForTheSettingsDefaults)
{
    DRV_setinfoflags(0x10);
    EXPECT_EQ(DRV_infoflags(), 0x10u);
    // The flags outlive the test, so they are cleared for the ones that follow.
    DRV_setinfoflags(0);
}

} // namespace
