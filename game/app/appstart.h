// The shell's start-up in two halves and its shutdown, so each can be
// watched on its own: the checks before the engine starts, then the engine
// and the game's services.
#pragma once

// Single instance, desktop depth, memory, command line, audio defaults (all
// cleared by "AUDIO"), and the version box for "MVER", which ends the program.
void APP_checkstart(int argc, char **argv);
// The engine platform, the install folder, the 3D object library, the
// application set-up and the lobby registration.
void APP_startengine();
// Everything in reverse; ends the process with exit code 0.
[[noreturn]] void APP_shutdown();
