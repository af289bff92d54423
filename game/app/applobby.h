// The shell's glue to the outside lobby launcher.
#pragma once

#include <cstdint>

// Opens the launcher's shared block; only then adds its poll entry.
void APP_lobbyregister();
// The launcher's command handler (command, 0, data, length, user value):
// command 1 a launch (mode 2, result 2), command 2 quit (mode 4, result 35),
// anything else result 1. The data are not looked at.
int32_t APP_lobbyevent(int32_t command, int32_t unused, const uint8_t *data, int32_t length, void *user);
void APP_lobbyleave();
// After each turn: a lobby-started game returns to mode 0, stops the network
// game and reports result 19 to the launcher.
void APP_endturn();
