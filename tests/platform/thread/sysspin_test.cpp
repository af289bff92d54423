#include "platform/thread/sysspin.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <thread>

namespace {

// Runs body on a thread of its own allowed onto the given number of the
// processors this process may use; false when there are not that many.
template <typename Body> bool onprocessors(int count, Body body)
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < count)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; cpu++) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &set);
            taken++;
        }
    }
    std::thread worker([&] {
        pthread_setaffinity_np(pthread_self(), sizeof set, &set);
        body();
    });
    worker.join();
    return true;
}

TEST(SysSpin, AThreadOnOneProcessorNeverSpins)
{
    ASSERT_TRUE(onprocessors(1, [] {
        SysSpin spin;
        int looks = 0;
        int64_t start;
        for (int i = 0; i < 200; i++) {
            EXPECT_EQ(SYS_spinlimit(&spin), 0);
            EXPECT_FALSE(SYS_spinfor(&spin, &start, [&] { return ++looks > 1000000; }));
        }
        EXPECT_EQ(looks, 0) << "the wait was looked at instead of blocked on at once";
        EXPECT_EQ(SYS_canspin(), 0);
    }));
}

TEST(SysSpin, ASiteLearnsFromHowLongItsWaitsTake)
{
    bool ran = onprocessors(2, [] {
        EXPECT_EQ(SYS_canspin(), 1);
        SysSpin slow;
        // Waits that never end soon (timed out, or slept through) drop the
        // limit to nothing; then only one wait in 64 probes.
        for (int i = 0; i < 40; i++)
            SYS_spinwaited(&slow, CLOCK_counter() - 1000000, false);
        int probes = 0;
        for (int i = 0; i < 640; i++)
            probes += SYS_spinlimit(&slow) > 0;
        EXPECT_EQ(probes, 10);

        // A wait that ends soon is worth a spin of twice its length, up to
        // the most a spin is worth.
        SysSpin quick;
        SYS_spinwaited(&quick, CLOCK_counter() - 5000, true);
        EXPECT_GE(SYS_spinlimit(&quick), 10000);
        EXPECT_LE(SYS_spinlimit(&quick), 40000);
        SYS_spinwaited(&quick, CLOCK_counter() - 30000, true);
        EXPECT_EQ(SYS_spinlimit(&quick), 40000);

        // And a spin that finds its condition reports success at once.
        int64_t start;
        int looks = 0;
        EXPECT_TRUE(SYS_spinfor(&quick, &start, [&] { return ++looks == 3; }));
        EXPECT_EQ(looks, 3);
    });
    if (!ran)
        GTEST_SKIP() << "needs two processors";
}

} // namespace
