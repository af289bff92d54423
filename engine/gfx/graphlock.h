// Display lock: the mark that says a display driver has the display locked,
// and the slot for the driver's lock service.
#pragma once

// The driver's lock service: on = 1 locks the display, 0 unlocks it.
using GraphLockService = void (*)(int on);

// Installs the display driver's lock service; null puts back the empty
// routine (the state before any driver, and after the driver is released).
void GRAPH_setlockservice(GraphLockService service);

// on != 0: the service locks, then the mark is set; on = 0: the mark is
// cleared first, then the service unlocks. So the mark is never set while
// the display is unlocked.
void GRAPH_lockdisplay(int on);

// 1 while the display is locked, else 0. Any thread may ask.
int GRAPH_islocked();
