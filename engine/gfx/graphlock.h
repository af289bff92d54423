// The graphics lock shared by the display driver, the window thread, thread
// creation and the network transports, and the mark that says a display
// driver has the display locked.
#pragma once

// The lock service slot: on = 1 enters, 0 leaves. A do-nothing routine until
// GFX_lockinit, so it may be called before any driver is opened.
using GraphLockService = void (*)(int on);

// Installs a lock service into the slot (null puts back the do-nothing one).
void GRAPH_setlockservice(GraphLockService service);
// Calls the slot.
void GFX_lock(int on);
// Once: makes the engine lock and puts GFX_locksection into the slot; at
// program exit GFX_lockexit puts the do-nothing routine back and deletes it.
void GFX_lockinit();
void GFX_locksection(int on);
void GFX_lockexit();
// 1 while GFX_lockinit's lock exists.
int GFX_haslock();

// on != 0: the slot locks, then the mark is set; on = 0: the mark is
// cleared first, then the slot unlocks. So the mark is never set while
// the display is unlocked.
void GRAPH_lockdisplay(int on);

// 1 while the display is locked, else 0. Any thread may ask.
int GRAPH_islocked();
