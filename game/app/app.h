// The program's spine: start-up in a fixed order, the main loop that
// alternates between the front end and the match, and the shutdown.
#pragma once

#include <cstdint>

// Application modes.
enum : int32_t {
    APP_MODE_NORMAL = 0,
    APP_MODE_LOBBY = 2, // back to the lobby: no front end, no match
    APP_MODE_LAUNCHED = 3, // a lobby-started game: the match without the front end
    APP_MODE_QUIT = 4,
};

// Starts every module, runs the main loop and shuts down; the process ends
// inside (through the shutdown, a message box or the single-instance check).
int APP_main(int argc, char **argv);

int32_t APP_getmode();
// The lobby launcher link sets the mode (3 or 0 from mode 2).
void APP_setmode(int32_t mode);

// One turn of the main loop (poll, lobby link, front end, match, end of
// turn); the main loop repeats it while the quit flag is 0 and the mode is not 4.
void APP_turn();
// A turn's rest once its front end has ended with that quit result: the
// match it asked for, then the turn's end.
void APP_finishturn(int32_t quit);
void APP_mainloop();
int32_t APP_quitflag();
// The quit flag and the mode as at start (for tests and tools that run turns).
void APP_resetloop();

// The stream request manager and the sound system, started once per run.
void APP_startaudio();

// 1 when the input-device manager reports a fresh controller port table.
int32_t APP_portsarrived();
// The match camera's quadrant while the camera system runs, else 0.
int32_t APP_cameraquadrant();

// "1.0.0"; the version box ("ZANT 2001 Internal version 1.0.0"), which ends
// the program.
const char *APP_version();
const char16_t *APP_versiontext();
[[noreturn]] void APP_showversion();
