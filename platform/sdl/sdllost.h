// What happens when the display server goes away under a running window.
#pragma once

// Once SDL's video runs on X: a lost connection ends the process at once,
// non-zero, with a message. Without it Xlib ends the process through exit(),
// whose handlers close the window and wait for events on the dead connection
// for ever.
void SDLVID_watchdisplay();
