// The system's requests to end the program (SIGTERM, SIGINT), the host's
// form of a close request: the first is held for the game to take and end
// in order; a second ends the process at once, as the signal would have.
#pragma once

// Installs the handlers (again: nothing more).
void TERMSIG_install();

// 1 when a request came since the last take, else 0 (main thread).
int TERMSIG_take();
