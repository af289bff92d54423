// The link to the outside lobby launcher: its shared block and launch file.
#pragma once

#include <cstdint>

using LobbyCallback = int32_t (*)(int32_t request);

// 1 when the launcher's named shared block could be created or opened.
int32_t LOBBY_openshared(const char *id, LobbyCallback callback);
// Run every 100 ticks by the system poll.
int32_t LOBBY_pollshared(int32_t argument, int32_t late);
void LOBBY_closeshared();
void LOBBY_setresult(int32_t word, int32_t code);
// Once per main-loop turn; while the application mode is 2 it may set it to 3 or 0.
void LOBBY_poll();
