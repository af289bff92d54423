#include "engine/drv/drv.h"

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

} // namespace
