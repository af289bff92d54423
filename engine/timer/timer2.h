// The secondary timer: a thread woken at every tick of the tick timer that
// runs up to eight callbacks under its lock (the network and serial code).
#pragma once

#include "engine/timer/timer.h"

// Starts the secondary timer on first use, then adds the function unless it
// is present or all eight slots are taken.
void TIMER_addcallback(TimerFn function);

// Removes the function and closes the gap; when no callback is left the
// secondary timer stops. Safe from any thread, a callback included.
void TIMER_removecallback(TimerFn function);

// Called by the tick timer at every tick.
void TIMER_wakesecondary();

// For tests: how many secondary threads have not yet ended (0 once a stop
// has finished, 1 while the timer runs).
int TIMER_secondaryrunning();
