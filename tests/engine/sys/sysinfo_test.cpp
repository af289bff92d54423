/*
 * Checks how a measured clock is snapped to a rated one, how the processor is detected, and the
 * loop timing and memory figures. Detection keeps its result for the life of the process, so its
 * tests set the environment and call SYS_cpuinfo in a child, which reports through its exit code.
 * ZANT_CPU_MHZ supplies the clock there and spares each child the measurement of about a second.
 */
#include "engine/sys/sysinfo.h"

#include "engine/timer/timer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Both values are in Hz and need 64 bits, as the last row of the table shows.
struct Snap {
    int64_t measured;
    int64_t nominal;
};

// The clocks processors were sold at, from what a measurement gives for them.
const Snap kSnaps[] = {
    {299600000, 300000000}, // a shade under its rating
    {233300000, 233000000},
    {266000000, 267000000},
    {451000000, 450000000},
    {0, 0},                 // no measurement
    {60000000, 60000000},
    {90200000, 90000000},   // the multiple of 30 wins between 53 and 187 MHz
    {120000000, 120000000},
    {133400000, 133000000},
    {166000000, 167000000},
    {200000000, 200000000},
    {275000000, 267000000}, // 8.5 rounds to the even 8, not up to 9
    {349700000, 350000000},
    {433000000, 433000000},
    {466000000, 467000000},
    {475000000, 467000000}, // 14.5 rounds to the even 14
    {499500000, 500000000}, // whole MHz round half up before snapping
    {533000000, 533000000},
    {866000000, 867000000},
    {2096000000, 2100000000},
    {2994000000, 3000000000},
    {4192000000, 4200000000}, // past 32 bits of Hz
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Snap. It makes failures show the measured value instead of raw bytes.
void PrintTo(const Snap &snap, std::ostream *out)
{
    *out << snap.measured << " Hz";
}

class NominalSpeedTest : public testing::TestWithParam<Snap> {};

TEST_P(NominalSpeedTest, SnapsToTheRatedClock)
{
    EXPECT_EQ(SYS_nominalspeed(GetParam().measured), GetParam().nominal);
}

INSTANTIATE_TEST_SUITE_P(Table, NominalSpeedTest, testing::ValuesIn(kSnaps),
                         [](const testing::TestParamInfo<Snap> &info) {
                             // Test names must be unique and hold only letters, digits and
                             // underscores. A repeated or negative measured value in the table
                             // would break that.
                             return "Hz" + std::to_string(info.param.measured);
                         });

// Detection runs once per process, so each case below runs it in a fresh one.
class CpuInfoTest : public testing::Test {
protected:
    // The "threadsafe" style starts the test program anew for the child instead of continuing from
    // a fork, so no earlier detection result is carried over.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CpuInfoTest, FlagsReportTheProcessor)
{
    // The overrides are unset first because the child inherits the environment. Flags are then
    // compared as truth values with the compiler's own processor checks.
    EXPECT_EXIT(
        {
            unsetenv("ISMMX");
            unsetenv("ISKNI");
            unsetenv("ISK3D");
            setenv("ZANT_CPU_MHZ", "1000", 1);
            SYS_cpuinfo();
            const CpuDescription *cpu = SYS_cpudescription();
            __builtin_cpu_init();
            bool ok = cpu->detected == 1;
            ok = ok && (cpu->mmx != 0) == (__builtin_cpu_supports("mmx") != 0);
            ok = ok && (cpu->sse != 0) == (__builtin_cpu_supports("sse") != 0);
            ok = ok && (cpu->intel != 0) == (__builtin_cpu_is("intel") != 0);
            ok = ok && (cpu->amd != 0) == (__builtin_cpu_is("amd") != 0);
            ok = ok && cpu->pentium && cpu->p6 && cpu->tsc; // any x86-64 part
            ok = ok && (cpu->amd || !cpu->k3d);
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(CpuInfoTest, MmxOverrideOfZeroSwitchesMmxOff)
{
    // Every x86-64 processor has MMX, so a zero here can only come from the override.
    EXPECT_EXIT(
        {
            setenv("ISMMX", "0", 1);
            setenv("ZANT_CPU_MHZ", "1000", 1);
            SYS_cpuinfo();
            std::exit(SYS_cpudescription()->mmx == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(CpuInfoTest, OverridesStoreTheirDecimalValues)
{
    // ISK3D sets k3d and ISKNI sets sse. SSE is part of x86-64, so sse == 0 shows that the
    // override beats detection.
    EXPECT_EXIT(
        {
            setenv("ISMMX", "1", 1);
            setenv("ISK3D", "1", 1);
            setenv("ISKNI", "0", 1);
            setenv("ZANT_CPU_MHZ", "1000", 1);
            SYS_cpuinfo();
            const CpuDescription *cpu = SYS_cpudescription();
            std::exit(cpu->mmx == 1 && cpu->k3d == 1 && cpu->sse == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(CpuInfoTest, SecondCallReturnsTheStoredSpeedWithoutMeasuring)
{
    // 451 MHz snaps to 450000000 Hz. The second call must return that same figure although the
    // variable has changed.
    EXPECT_EXIT(
        {
            setenv("ZANT_CPU_MHZ", "451", 1);
            int64_t first = SYS_cpuinfo();
            // A new measurement would now give 300 MHz.
            setenv("ZANT_CPU_MHZ", "299.6", 1);
            int64_t second = SYS_cpuinfo();
            bool ok = first == 450000000 && second == first && SYS_cpudescription()->nominalspeed == first;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(MeasureTsc, GivesAPlausibleClock)
{
    // About one second: the one measurement the other tests skip.
    int64_t hz = SYS_measuretsc();
    EXPECT_GT(hz, 100000000);
    EXPECT_LT(hz, 20000000000);
}

struct FactorCase {
    CpuDescription cpu;
    double factor;
};

TEST(LoopFactor, FirstMatchingProcessorRowDecides)
{
    // Arguments follow the order in which the rows are tried: amd, p6, pentium, cyrix. The
    // remaining fields are zeroed.
    auto with = [](int amd, int p6, int pentium, int cyrix) {
        CpuDescription cpu{};
        cpu.amd = amd;
        cpu.p6 = p6;
        cpu.pentium = pentium;
        cpu.cyrix = cyrix;
        return cpu;
    };
    // Several flags may be set at once, and the earliest match wins: p6, pentium and cyrix
    // together give the p6 factor. With no flag set, the default 5.840005e-5 applies.
    const FactorCase cases[] = {
        {with(1, 1, 1, 0), 4.6134934e-5}, {with(1, 0, 0, 0), 4.6134934e-5}, {with(0, 1, 1, 0), 4.134203e-5},
        {with(0, 1, 1, 1), 4.134203e-5},  {with(0, 0, 1, 0), 5.7443423e-5}, {with(0, 0, 1, 1), 5.7443423e-5},
        {with(0, 0, 0, 1), 5.7298996e-5}, {with(0, 0, 0, 0), 5.840005e-5},
    };
    for (const FactorCase &c : cases)
        EXPECT_EQ(SYS_loopfactor(&c.cpu), c.factor)
            << "amd " << c.cpu.amd << " p6 " << c.cpu.p6 << " pentium " << c.cpu.pentium << " cyrix " << c.cpu.cyrix;
}

TEST(LoopSpeed, CountsAgainstTheRunningTickTimer)
{
    // A stopped timer gives nothing to count against: no speed, and no hang.
    TIMER_shutdown();
    EXPECT_EQ(SYS_loopspeed(), 0);

    // The loop is timed against ticks, so the timer must be running before SYS_loopspeed is
    // called.
    ASSERT_EQ(TIMER_init(100), 100);
    int64_t hz = SYS_loopspeed();
    TIMER_shutdown();
    EXPECT_GT(hz, 0);
}

TEST(Memory, FiguresAreConsistent)
{
    // Free memory changes between calls, so the figures are only held against bounds. The page
    // file figure may be 0, as on a machine without swap.
    const int64_t total = SYS_physmemory();
    EXPECT_GT(total, 0);
    EXPECT_GT(SYS_availphysmemory(), 0);
    EXPECT_LE(SYS_availphysmemory(), total);
    EXPECT_GE(SYS_availpagefile(), 0);
    EXPECT_LE(SYS_unlockedmemory(), total);
    EXPECT_GT(SYS_unlockedmemory(), 0);
}

} // namespace
