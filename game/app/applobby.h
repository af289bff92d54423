// The shell's glue to the outside lobby launcher.
#pragma once

#include <cstdint>

// Opens the launcher's shared block; only then adds its poll entry.
void APP_lobbyregister();
// The launcher's callback: request 1 back to the lobby (mode 2, result 2),
// request 2 quit (mode 4, result 35), anything else result 1.
int32_t APP_lobbyevent(int32_t request);
void APP_lobbyleave();
// After each turn: a lobby-started game returns to mode 0, stops the network
// game and reports result 19 to the launcher.
void APP_endturn();
