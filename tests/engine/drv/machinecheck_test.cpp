#include "engine/drv/drv.h"

#include "engine/sys/sysinfo.h"
#include "engine/thread/thread.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Measured once, the same on every later call, and a clock a processor has.
TEST(MachineCheck, MeasuresOnceAPlausibleNominalClock)
{
    unsetenv("ZANT_CPU_MHZ");
    int64_t hz = DRV_machinecheck();
    EXPECT_GT(hz, 100000000);
    EXPECT_LT(hz, 10000000000);
    EXPECT_EQ(hz % 1000000, 0);
    EXPECT_EQ(DRV_machinecheck(), hz);
    EXPECT_EQ(DRV_cpumhz(), (int32_t)(hz / 1000000));
}

// The check started in the background and the processor's detection share
// one measurement: the raw figure is kept (a second measurement would
// differ in its last digits), and both snap it alike.
TEST(MachineCheck, TheCheckAndTheDetectionShareOneMeasurement)
{
    EXPECT_EXIT(
        {
            unsetenv("ZANT_CPU_MHZ");
            THREAD_init(0);
            DRV_startmachinecheck();
            int64_t hz = DRV_machinecheck();
            int64_t raw = SYS_clockhz();
            bool ok = raw > 0 && SYS_clockhz() == raw && SYS_nominalspeed(raw) == hz;
            ok = ok && SYS_cpudescription()->detected == 1 && SYS_cpuinfo() == hz;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
