// Clock estimate for processors without a time-stamp counter: how often a loop
// can read the tick counter in a quarter of a second.
#include "engine/sys/sysinfo.h"

#include "engine/sys/measurepass.h"
#include "platform/clock/clock.h"

#include <cmath>

namespace {

// Interim tick counter until the loop is rewired to the engine's tick timer
// (TIMER_ticks, TIMER_wait and its rate): 100 ticks a second derived from the
// monotonic counter.
constexpr int32_t kInterimRate = 100;

int32_t interimTicks()
{
    return (int32_t)(CLOCK_counter() / (CLOCK_frequency() / kInterimRate));
}

void interimWait(int32_t ticks)
{
    const int32_t target = interimTicks() + ticks;
    while (interimTicks() - target < 0) {
    }
}

} // namespace

double SYS_loopfactor(const CpuDescription *cpu)
{
    // Millions of cycles per pass, by processor generation; the first row
    // that holds decides.
    if (cpu->amd)
        return 4.6134934e-5;
    if (cpu->p6)
        return 4.134203e-5;
    if (cpu->pentium)
        return 5.7443423e-5;
    if (cpu->cyrix)
        return 5.7298996e-5;
    return 5.840005e-5;
}

int64_t SYS_loopspeed()
{
    const int32_t span = kInterimRate / 4;
    int64_t kept[4];
    for (int pass = 0; pass < 5; pass++) {
        interimWait(1);
        const int32_t start = interimTicks();
        int64_t count = 0;
        while (interimTicks() - start < span)
            count++;
        // The first pass only warms up.
        if (pass > 0)
            kept[pass - 1] = count;
    }
    const double factor = SYS_loopfactor(SYS_cpudescription());
    return std::llround((double)measurepass::believed(kept, 4) * 4 * factor * 1000000);
}
