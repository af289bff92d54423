/*
 * Installs handlers in the shared message table and checks refusal when full, replacement, removal
 * and dispatch. A handler returns 1 once it has answered through its result pointer, or 0 to
 * decline. Cases install through the fixture, which records each message so that teardown can
 * clear it before the next case.
 */
#include "engine/win/msgtable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t FIRST = 200000;

// Answers wparam plus one, so 42 for 41 shows that both the argument and the result got through.
int handlera(WindowState *, WindowHandle, uint32_t, uintptr_t wparam, intptr_t, intptr_t *result)
{
    *result = (intptr_t)wparam + 1;
    return 1;
}

int handlerb(WindowState *, WindowHandle, uint32_t, uintptr_t, intptr_t, intptr_t *result)
{
    *result = -7;
    return 1;
}

// Writes a result yet declines, so a 99 leaking into the window procedure's answer would show.
int declines(WindowState *, WindowHandle, uint32_t, uintptr_t, intptr_t, intptr_t *result)
{
    *result = 99;
    return 0;
}

// Removes the handlers a case installed, whatever it asserted.
class Handlers : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A message the case has already removed does no harm here, as removing an absent one only
        // returns 0.
        for (uint32_t message : installed)
            GRAPH_sethandler(message, nullptr);
    }
    bool add(uint32_t message, MessageHandlerFn handler)
    {
        if (!GRAPH_sethandler(message, handler))
            return false;
        installed.push_back(message);
        return true;
    }
    std::vector<uint32_t> installed;
};

TEST_F(Handlers, FullTableRefusesTheNextAndTakesOneAfterARemoval)
{
    // Insert in an order that is not sorted, so the lookups test the order kept.
    int added = 0;
    for (uint32_t i = 0; i < GRAPH_MAXHANDLERS + 1; i++) {
        // The step of 37 scatters the messages without repeating one, since a repeat would replace
        // a handler and take no new slot. With a limit of 128 the offsets run 0, 37, 74, 111, 19.
        uint32_t message = FIRST + (i * 37) % (GRAPH_MAXHANDLERS + 1);
        if (!add(message, handlera))
            break;
        added++;
    }
    ASSERT_GT(added, 0);
    ASSERT_LT(added, GRAPH_MAXHANDLERS + 1) << "the table took more than 128";
    // Offset 500 lies beyond those filled above, so this is a new message and not a replacement.
    uint32_t refused = FIRST + 500;
    EXPECT_EQ(GRAPH_sethandler(refused, handlerb), 0);
    EXPECT_EQ(GRAPH_gethandler(refused), nullptr);
    for (uint32_t message : installed)
        EXPECT_EQ(GRAPH_gethandler(message), handlera) << message;

    EXPECT_EQ(GRAPH_sethandler(installed[3], handlerb), 1) << "replacing works even when full";
    EXPECT_EQ(GRAPH_gethandler(installed[3]), handlerb);
    EXPECT_EQ(GRAPH_sethandler(installed[0], nullptr), 1);
    EXPECT_TRUE(add(refused, handlerb));
    EXPECT_EQ(GRAPH_gethandler(installed[0]), nullptr);
}

TEST_F(Handlers, RemovingAnAbsentHandlerChangesNothing)
{
    ASSERT_TRUE(add(FIRST + 1, handlera));
    EXPECT_EQ(GRAPH_sethandler(FIRST + 2, nullptr), 0);
    EXPECT_EQ(GRAPH_gethandler(FIRST + 1), handlera);
    EXPECT_EQ(GRAPH_sethandler(FIRST + 1, nullptr), 1);
    EXPECT_EQ(GRAPH_sethandler(FIRST + 1, nullptr), 0);
}

TEST_F(Handlers, DispatchReportsWhetherAHandlerAnswered)
{
    ASSERT_TRUE(add(FIRST + 10, handlera));
    ASSERT_TRUE(add(FIRST + 11, declines));
    intptr_t result = 0;
    EXPECT_EQ(GRAPH_dispatch(nullptr, FIRST + 10, 41, 0, &result), 1);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(GRAPH_dispatch(nullptr, FIRST + 11, 0, 0, &result), 0);
    EXPECT_EQ(GRAPH_dispatch(nullptr, FIRST + 12, 0, 0, &result), 0);
    EXPECT_EQ(GRAPH_windowproc(nullptr, FIRST + 10, 1, 0), 2);
    EXPECT_EQ(GRAPH_windowproc(nullptr, FIRST + 11, 0, 0), 0) << "a declined message gets the default answer";
}

} // namespace
