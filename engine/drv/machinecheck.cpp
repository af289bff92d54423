// The display module's machine check: the processor's clock, measured once
// at start-up against the monotonic clock and snapped to the nominal speed
// it was sold as. A short measurement is enough here, since the counter is
// read in nanoseconds; the settings defaults and the match's time source
// read the result.
#include "engine/drv/drv.h"

#include "engine/sys/sysinfo.h"
#include "platform/clock/clock.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int64_t PASS_NS = 25000000; // two passes of 25 ms
constexpr int PASSES = 2;

std::atomic<int64_t> g_cpuhz{-1};

// ZANT_CPU_MHZ (a decimal number of MHz) stands in for the measurement.
int64_t overridehz()
{
    const char *mhz = std::getenv("ZANT_CPU_MHZ");
    if (!mhz)
        return 0;
    double value = std::strtod(mhz, nullptr);
    return value > 0 && value < 1e6 ? std::llround(value * 1e6) : 0;
}

// The last pass counts: the first one wakes the clocks and the caches.
int64_t measurehz()
{
    if (!CLOCK_hascounter())
        return 0;
    int64_t hz = 0;
    for (int pass = 0; pass < PASSES; pass++) {
        int64_t start = CLOCK_counter();
        uint64_t cycles = CLOCK_rdtsc();
        int64_t now = start;
        while (now - start < PASS_NS)
            now = CLOCK_counter();
        uint64_t elapsed = CLOCK_rdtsc() - cycles;
        hz = (int64_t)((double)elapsed * 1e9 / (double)(now - start));
    }
    return hz;
}

} // namespace

int64_t DRV_machinecheck()
{
    int64_t hz = g_cpuhz.load();
    if (hz >= 0)
        return hz;
    int64_t given = overridehz();
    hz = SYS_nominalspeed(given ? given : measurehz());
    g_cpuhz.store(hz);
    return hz;
}

int32_t DRV_cpumhz()
{
    return (int32_t)(DRV_machinecheck() / 1000000);
}
