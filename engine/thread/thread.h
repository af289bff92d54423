// Engine threads: every engine thread starts here, is entered in the thread
// table with a serial number and waits for its creator's handshake; beside
// them the main thread's identity, sleeps and waits in timer ticks, and
// auto-reset events.
#pragma once

#include "platform/thread/sysevent.h"
#include "platform/thread/systhread.h"

#include <cstdint>

using ThreadHandle = SysThread *;
using EventHandle = SysEvent *;

// Owned by the caller, one per started thread.
struct ThreadRecord {
    ThreadHandle handle;
    int stacksize;
    int priority; // engine scale, -3 (idle) .. 3 (time critical)
    int reserved; // set to 0
    int threadid;
    uint32_t serial;
    int slot; // -1: not in the table (it was full)
};

// Record arguments that name no record: the main thread, the calling thread.
#define THREAD_MAIN ((ThreadRecord *)0)
#define THREAD_CALLER ((ThreadRecord *)-1)

// Sets up the table (size 0: 100 entries) and records the main thread, once;
// registers THREAD_shutdown to run at exit.
void THREAD_init(int tablesize);

// Drops every live entry's handle, joins every thread that has ended and
// frees the table.
void THREAD_shutdown();

// Starts entry on a new thread (stack 0: default; priority on the engine
// scale; reserved is ignored) and returns once the thread runs; the handle,
// or null when the system refused (the record is then untouched). With the
// table full the thread still runs, unregistered.
ThreadHandle THREAD_create(void (*entry)(), int stacksize, int priority, int reserved, ThreadRecord *record);
ThreadHandle THREAD_createarg(void (*entry)(void *), void *arg, int stacksize, int priority, int reserved,
                              ThreadRecord *record);

// Ends the thread (THREAD_CALLER: the calling thread, which does not return)
// and frees its table entry. Another thread ends at its next wait or sleep.
void THREAD_kill(ThreadRecord *record);

// Frees the record's table entry (its handle is dropped).
void THREAD_forget(ThreadRecord *record);
// Frees the entry of the thread with that id.
void THREAD_forgetid(int threadid);

ThreadHandle THREAD_handle(ThreadRecord *record);
int THREAD_id(ThreadRecord *record);

// THREAD_MAIN: 1 when the caller is the main thread; THREAD_CALLER: always 1;
// a record: 1 when the caller is that record's thread.
int THREAD_ismain(ThreadRecord *record);

// By record, THREAD_MAIN or THREAD_CALLER. Values off the scale mean normal
// (0). The value is recorded and applied best effort: a priority the system
// refuses is not an error.
int THREAD_getpriority(ThreadRecord *record);
void THREAD_setpriority(ThreadRecord *record, int priority);

// 1 once the record's thread has returned from its entry.
int THREAD_hasended(ThreadRecord *record);

// 0 when the record has no thread. ticks 0: waits until the thread has
// ended, then 1; otherwise waits at most that many ticks and returns whether
// it has ended.
int THREAD_waitend(ThreadRecord *record, int ticks);

// Sleeps; 0 ms only yields.
void THREAD_sleep(int ms);
// Sleeps ticks x 1000 / rate ms (rate 100 while the timer is stopped).
void THREAD_sleepticks(int ticks);

EventHandle THREAD_eventcreate();
void THREAD_eventset(EventHandle event);
void THREAD_eventclose(EventHandle event);
// Looks without waiting: 1 when signalled, which consumes the signal.
int THREAD_eventtest(EventHandle event);
// Waits without time-out; 1 when signalled, 0 on a bad handle.
int THREAD_eventwait(EventHandle event);
// Waits ticks x 1000 / rate ms (rate 100 while the timer is stopped); 1 when
// signalled.
int THREAD_eventwaitticks(EventHandle event, int ticks);
// Waits for any of the events: the one signalled, null on time-out or
// failure. waitany has no time-out.
EventHandle THREAD_eventwaitmany(int count, EventHandle *events, int ms);
EventHandle THREAD_eventwaitany(int count, EventHandle *events);

// Sets the calling thread's last-error code (errno).
void THREAD_setlasterror(int code);
