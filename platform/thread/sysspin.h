// Host spin-then-block: a thread about to block on something another thread
// will do in a moment may look for it a little while first, which saves the
// sleep and the wake (tens of microseconds on a virtual machine). That pays
// only when the other thread can run at the same time, on another processor:
// on one processor the spin only keeps the other thread off the processor it
// needs. So a spin runs only when the caller may use more than one processor,
// and each spin site learns from its waits how long to look: the limit covers
// twice the waits it has seen end soon, and halves after each that did not
// end within the longest spin worth making (as on a loaded machine, where the
// other thread keeps waiting for a processor). A site whose limit has dropped
// to nothing only probes now and then.
#pragma once

#include "platform/clock/clock.h"

#include <atomic>
#include <cstdint>

// One place that waits; lives beside what it waits on. Any thread may use it.
struct SysSpin {
    std::atomic<int32_t> limitns{4000};
    std::atomic<uint32_t> skipped{0};
};

// 1 when the calling thread may run on more than one processor. Looked up
// again every so often, as a thread may be pinned after it started.
int SYS_canspin();

// How long the site may spin now, in nanoseconds (0: block at once).
int32_t SYS_spinlimit(SysSpin *spin);
// Tells the site how long a wait took in all, spin and block, from start
// (a CLOCK_counter reading); ended is false for a wait that timed out.
void SYS_spinwaited(SysSpin *spin, int64_t start, bool ended);

void SYS_spinpause();

// Looks for done() until it holds (true) or the site's limit has passed
// (false: the caller blocks, then reports the whole wait with
// SYS_spinwaited from *start).
template <typename Done> bool SYS_spinfor(SysSpin *spin, int64_t *start, Done done)
{
    *start = CLOCK_counter();
    int32_t limit = SYS_spinlimit(spin);
    if (limit <= 0)
        return false;
    for (;;) {
        for (int i = 0; i < 16; i++) {
            if (done()) {
                SYS_spinwaited(spin, *start, true);
                return true;
            }
            SYS_spinpause();
        }
        if (CLOCK_counter() - *start >= limit)
            return false;
    }
}
