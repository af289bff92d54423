// Host spin-then-block: the processor count from the thread's affinity and
// the per-site limits.
#include "platform/thread/sysspin.h"

#include <sched.h>

namespace {

// The longest spin worth making: about what a sleep and a wake cost. A wait
// longer than this is better slept through.
constexpr int64_t kMaxNs = 40000;
// The shortest spin worth starting.
constexpr int64_t kMinNs = 1000;
// A site that stopped spinning probes once in this many waits.
constexpr uint32_t kProbeEvery = 64;
// Calls between two looks at the thread's affinity.
constexpr uint32_t kAffinityEvery = 1024;

struct AffinityCache {
    uint32_t calls = 0;
    bool many = false;
};
thread_local AffinityCache t_affinity;

bool lookmany()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return false;
    return CPU_COUNT(&set) > 1;
}

} // namespace

int SYS_canspin()
{
    AffinityCache &cache = t_affinity;
    if (cache.calls++ % kAffinityEvery == 0)
        cache.many = lookmany();
    return cache.many ? 1 : 0;
}

int32_t SYS_spinlimit(SysSpin *spin)
{
    if (!SYS_canspin())
        return 0;
    int32_t limit = spin->limitns.load(std::memory_order_relaxed);
    if (limit >= kMinNs)
        return limit;
    if (spin->skipped.fetch_add(1, std::memory_order_relaxed) % kProbeEvery != kProbeEvery - 1)
        return 0;
    return (int32_t)kMinNs;
}

void SYS_spinwaited(SysSpin *spin, int64_t start, bool ended)
{
    int64_t took = CLOCK_counter() - start;
    int64_t limit = spin->limitns.load(std::memory_order_relaxed);
    if (ended && took <= kMaxNs) {
        // A wait that ended soon: the next of its kind is worth a spin twice
        // as long. The limit grows at once and shrinks by halves, so one
        // quick wait does not cut a site whose waits are usually longer.
        int64_t wanted = 2 * took < kMinNs ? kMinNs : 2 * took > kMaxNs ? kMaxNs : 2 * took;
        limit = wanted >= limit ? wanted : (limit + wanted) / 2;
    } else {
        limit /= 2;
    }
    spin->limitns.store((int32_t)limit, std::memory_order_relaxed);
}

void SYS_spinpause()
{
    __builtin_ia32_pause();
}
