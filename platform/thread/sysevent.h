// Host events: auto-reset events that one thread signals and another waits
// for, alone or as one of several.
#pragma once

// An auto-reset event: a signal wakes one wait and is consumed by it; a
// signal nobody waits for stays until the next wait or test takes it.
struct SysEvent;

// A new event, not signalled; null when out of memory.
SysEvent *SYS_eventcreate();

// Frees an event no one waits on; null is ignored.
void SYS_eventclose(SysEvent *event);

void SYS_eventset(SysEvent *event);

// Waits up to ms milliseconds (0: only looks, negative: no time-out) for any
// of count events and consumes the signal of the first one found signalled,
// in array order. Returns its index, or -1 on time-out or a bad argument
// (count outside 1..SYS_EVENT_MAXWAIT, a null event).
int SYS_eventwaitany(SysEvent *const *events, int count, int ms);

// Most events one wait can watch.
constexpr int SYS_EVENT_MAXWAIT = 64;
