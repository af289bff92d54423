// Host threads: POSIX threads that start parked until resumed, report their
// end, and are joined (or detach) when the last reference to them goes.
#pragma once

#include <cstddef>
#include <sys/types.h>

// One started thread. It holds two references when created: the creator's
// (dropped with SYS_threadclose) and the thread's own (dropped when its entry
// returns). A thread whose last reference goes is joined at once when a
// caller drops it; when its own drop is the last, it detaches itself, so no
// ended thread is ever left unreaped.
struct SysThread;

// Starts entry(arg) on a new thread with at least the given stack (0: the
// system's default). The thread is parked until SYS_threadresume, so the
// caller can register it first. Returns null when the system refuses.
SysThread *SYS_threadcreate(void (*entry)(void *), void *arg, size_t stacksize);

// Lets a parked thread run its entry.
void SYS_threadresume(SysThread *thread);

// The system's id of the thread (its kernel thread id), known from creation.
pid_t SYS_threadid(const SysThread *thread);

// 1 once the thread's entry has returned (or the thread was ended).
int SYS_threadhasended(SysThread *thread);

// Waits up to ms milliseconds (negative: no time-out) for the entry to
// return; 1 when it has.
int SYS_threadwait(SysThread *thread, int ms);

// Takes a further reference, for a caller that waits on a thread another
// thread may close meanwhile.
void SYS_threadretain(SysThread *thread);

// Drops a reference; null is ignored.
void SYS_threadclose(SysThread *thread);

// Asks the thread to end at its next wait or sleep (deferred cancellation):
// the nearest the system offers to terminating a thread from outside.
void SYS_threadcancel(SysThread *thread);

// Ends the calling thread at once; its cleanups still run.
[[noreturn]] void SYS_threadexit();

// Joins and frees every thread that has ended and has no reference left;
// returns how many started threads are still running.
int SYS_threadreap();

// How many started threads are neither joined nor detached yet.
int SYS_threadrecords();

// The calling thread's system id.
pid_t SYS_threadself();

// The id of the process's first thread, the one that runs main.
pid_t SYS_threadmainid();

// Applies a scheduling nice value (-20 most favoured .. 19 least) to a thread
// by id, best effort: 1 when the system took it, 0 when it refused.
int SYS_threadsetnice(pid_t tid, int nice);
