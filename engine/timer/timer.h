// The tick timer: a fixed rate of ticks (100 a second unless configured), a
// drift-free schedule kept by a timer-source thread, a high-priority tick
// thread that advances the counters and runs up to eight tick callbacks, and
// the main thread's waits on the counter.
#pragma once

#include <cstdint>

using TimerFn = void (*)();

// (Re)starts the timer at rate ticks a second (0: 100); returns the running
// rate, or 0 when it could not start (reported through the abort slot).
int TIMER_init(int rate);

// Stops the timer and ends its threads; registered to run at exit.
void TIMER_shutdown();

// Ticks a second while running, 0 while stopped.
int TIMER_rate();

// The tick counter (reset by TIMER_init and TIMER_reset) and the
// free-running counter beside it, which is never reset.
int32_t TIMER_ticks();
int32_t TIMER_freeticks();

// The counters wrap: distances and sums of counts go through these, so a
// wait or a due tick stays right across the wrap.
inline int32_t TIMER_since(int32_t now, int32_t then)
{
    return (int32_t)((uint32_t)now - (uint32_t)then);
}
inline int32_t TIMER_after(int32_t count, int32_t n)
{
    return (int32_t)((uint32_t)count + (uint32_t)n);
}

// Ticks since the previous call; the current count becomes the new mark.
int32_t TIMER_elapsed();

// Tick counter, mark and deadline to 0.
void TIMER_reset();

void TIMER_setdeadline(int32_t n);
// 1 once the tick counter has reached the deadline (signed difference).
int TIMER_deadlinepassed();
// Polls the system until the deadline has passed; returns 1.
int TIMER_waitdeadline();
// Polls the system until n ticks have passed; returns how many ticks late
// the wait ended.
int32_t TIMER_wait(int32_t n);

// Sleeps until the free-running counter has moved on from seen: at most 10
// ms, so a wait loop looks again even while the timer is stopped.
void TIMER_nexttick(int32_t seen);

// While held the tick thread is not woken, so the counters stand still.
void TIMER_hold();
void TIMER_release();

// Tick callbacks run on the tick thread, in slot order, and must be short.
// Adding one already present, or a ninth, changes nothing.
void TIMER_addtick(TimerFn function);
// Once this returns the callback does not run again, and no run of it is
// still in progress: a removal from any other thread waits for a run that
// has begun (what the callback uses may be freed right after). A removal
// from inside a tick callback (on the tick thread, or in
// TIMER_simulatetick) does not wait, as the run in progress is its own.
// The timer holds no lock across a callback; a remover must not hold one the
// callback waits for.
void TIMER_removetick(TimerFn function);

// Advances the counters and runs the tick callbacks once, as a tick would,
// on the calling thread: for tests and tools, while the timer is stopped.
void TIMER_simulatetick();

// The schedule the timer-source thread keeps: the next due time in whole
// milliseconds of the monotonic clock, the 1/65536 ms carried between ticks,
// and the period as 16.16 milliseconds (65536000 / rate). Public so that
// tests can step it against a clock of their own.
struct TimerSchedule {
    int64_t due;
    uint32_t fraction;
    uint32_t period;
};

// One step of the schedule, given the clock's reading now (ns): advances the
// due time by one period; a schedule more than a second behind restarts
// from now instead of firing a burst. Returns when the next tick is to come
// (ns): the ideal due time, or 1 ms from now when that has passed already.
int64_t TIMER_schedulestep(TimerSchedule *schedule, int64_t nowns);
