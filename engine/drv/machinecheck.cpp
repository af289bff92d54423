// The display module's machine check: the processor's clock, measured once
// at start-up against the monotonic clock and snapped to the nominal speed
// it was sold as. A short measurement is enough here, since the counter is
// read in nanoseconds; it runs on a thread of its own while start-up goes
// on (the window is made meanwhile), and the first reader waits for it: the
// settings defaults and the match's time source.
#include "engine/drv/drv.h"

#include "engine/sys/sys.h"
#include "engine/sys/sysinfo.h"
#include "platform/clock/clock.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {

constexpr int64_t PASS_NS = 25000000; // two passes of 25 ms
constexpr int PASSES = 2;

struct CheckState {
    std::mutex guard;
    std::thread measuring;
    std::atomic<int64_t> cpuhz{-1};
};
CheckState g_check;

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

void check()
{
    int64_t given = SYS_givenhz();
    g_check.cpuhz.store(SYS_nominalspeed(given ? given : measurehz()));
}

// An error end leaves through exit() without the shutdown: the thread is
// joined then too.
void joinatexit()
{
    DRV_machinecheck();
}

} // namespace

void DRV_startmachinecheck()
{
    std::lock_guard<std::mutex> hold(g_check.guard);
    if (g_check.cpuhz.load() >= 0 || g_check.measuring.joinable())
        return;
    static bool registered = false;
    if (!registered) {
        registered = true;
        SYS_atexit(joinatexit);
    }
    g_check.measuring = std::thread(check);
}

// The measuring thread is joined by the first reader, whether or not it has
// finished by then.
int64_t DRV_machinecheck()
{
    std::lock_guard<std::mutex> hold(g_check.guard);
    if (g_check.measuring.joinable())
        g_check.measuring.join();
    else if (g_check.cpuhz.load() < 0)
        check();
    return g_check.cpuhz.load();
}

int32_t DRV_cpumhz()
{
    return (int32_t)(DRV_machinecheck() / 1000000);
}
