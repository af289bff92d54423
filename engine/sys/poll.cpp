// The system poll: the 16-entry table and the poll itself.
#include "engine/sys/poll.h"

#include "engine/timer/timer.h"

namespace {

// A null callback marks a free entry.
struct PollState {
    PollEntry entries[POLL_ENTRIES] = {};
    int32_t lastcount = 0;
};
PollState g_poll;

} // namespace

void POLL_add(PollFn callback, int32_t period, int32_t firstdelay)
{
    if (!callback)
        return;
    PollEntry *entry = nullptr;
    // Searched in full before a free entry is taken, so registering again reuses the callback's
    // own entry even when an earlier one is free.
    for (auto &at : g_poll.entries) {
        if (at.callback.load() == callback) {
            entry = &at;
            break;
        }
    }
    for (auto &at : g_poll.entries) {
        if (!entry && !at.callback.load())
            entry = &at;
    }
    if (!entry)
        return;
    entry->period.store(period);
    entry->due.store(TIMER_after(TIMER_freeticks(), firstdelay));
    entry->busy.store(0);
    entry->callback.store(callback);
}

void POLL_remove(PollFn callback)
{
    for (auto &entry : g_poll.entries) {
        PollFn present = callback;
        // A failed exchange overwrites present, so it is set afresh for each entry.
        entry.callback.compare_exchange_strong(present, nullptr);
    }
}

int32_t POLL_system(int32_t argument)
{
    int32_t now = TIMER_freeticks();
    if (now == g_poll.lastcount)
        return 0;
    // Stored before the callbacks run: one that polls again within the same tick gets 0, and in a
    // later tick its busy mark keeps it from re-entering itself.
    g_poll.lastcount = now;
    int32_t result = 0;
    for (auto &entry : g_poll.entries) {
        PollFn callback = entry.callback.load();
        if (!callback || entry.busy.load())
            continue;
        // With due 100 and now 103, late is 3; if that run ends at 105 and the period is 10, the
        // next is due at 115.
        int32_t late = TIMER_since(now, entry.due.load());
        if (late < 0)
            continue;
        entry.busy.store(1);
        result |= callback(argument, late);
        // The period counts from the end of the run: a late callback is not
        // run again to catch up.
        entry.due.store(TIMER_after(TIMER_freeticks(), entry.period.load()));
        entry.busy.store(0);
    }
    return result;
}

int32_t POLL_forticks(int32_t n)
{
    int32_t start = TIMER_ticks();
    for (;;) {
        // Taken before the poll, so a tick that passes while callbacks run already differs from
        // seen at the wait below.
        int32_t seen = TIMER_freeticks();
        if (TIMER_since(TIMER_ticks(), start) >= n)
            return 0;
        if (int32_t result = POLL_system(0))
            return result;
        TIMER_nexttick(seen);
    }
}
