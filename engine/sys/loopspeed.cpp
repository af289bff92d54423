// Clock estimate for processors without a time-stamp counter: how often a loop
// can read the tick counter in a quarter of a second.
#include "engine/sys/sysinfo.h"

#include "engine/sys/measurepass.h"
#include "engine/timer/timer.h"

#include <cmath>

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
    // Without a running tick timer the counter stands still and there is
    // nothing to count against.
    const int rate = TIMER_rate();
    if (rate <= 0)
        return 0;
    const int32_t span = rate / 4 > 0 ? rate / 4 : 1;
    int64_t kept[4];
    for (int pass = 0; pass < 5; pass++) {
        TIMER_wait(1);
        const int32_t start = TIMER_ticks();
        int64_t count = 0;
        while (TIMER_since(TIMER_ticks(), start) < span)
            count++;
        // The first pass only warms up.
        if (pass > 0)
            kept[pass - 1] = count;
    }
    const double factor = SYS_loopfactor(SYS_cpudescription());
    return std::llround((double)measurepass::believed(kept, 4) * 4 * factor * 1000000);
}
