/*
 * Checks that the nanosecond counter does not run backwards and that the time stamp counter moves
 * on with it.
 */
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

TEST(Clock, CounterNeverGoesBack)
{
    ASSERT_EQ(CLOCK_hascounter(), 1);
    EXPECT_EQ(CLOCK_frequency(), 1000000000);
    int64_t previous = CLOCK_counter();
    for (int i = 0; i < 10000; i++) {
        int64_t now = CLOCK_counter();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(Clock, TimeStampCounterAdvances)
{
    uint64_t first = CLOCK_rdtsc();
    int64_t start = CLOCK_counter();
    // Spins for 1000000 counts, one millisecond at this frequency.
    while (CLOCK_counter() - start < 1000000) {
    }
    EXPECT_GT(CLOCK_rdtsc(), first);
}
