// Manual-reset events and page memory for the file-operation system: its
// devices signal one event after every operation, which any number of
// threads may wait on.
#pragma once

#include <cstddef>
#include <cstdint>

struct FileEvent;

// A manual-reset event, not signalled; null when out of memory.
FileEvent *eventcreatemanual();
void eventset(FileEvent *event);
void eventreset(FileEvent *event);
// Wakes the threads waiting now without leaving the event signalled.
void eventpulse(FileEvent *event);
// Waits without time-out until the event is signalled or pulsed; 1.
int eventwait(FileEvent *event);
// Signals (releasing any waiter), then frees the event.
void eventclose(FileEvent *event);

// The count of sets and pulses so far, and a wait for the count to move past
// a value seen earlier (ms < 0: no time-out): a waiter that takes the stamp
// before it looks at what it waits for cannot miss a signal given between
// the look and the wait, whoever resets the event. 1 when it moved.
uint32_t eventstamp(FileEvent *event);
int eventwaitsince(FileEvent *event, uint32_t stamp, int ms);

// Committed read-write pages: *size is rounded up to whole pages and written
// back. Null when the system refuses.
void *pagealloc(size_t *size);
void pagefree(void *pages, size_t size);
