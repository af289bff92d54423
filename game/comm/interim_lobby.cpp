// Interim lobby launcher link: no launcher's shared block exists, so the
// shell adds no poll entry and the application mode stays as the shell sets it.
#include "game/comm/lobby.h"

int32_t LOBBY_openshared(const char *id, LobbyCallback callback)
{
    (void)id;
    (void)callback;
    return 0;
}

int32_t LOBBY_pollshared(int32_t argument, int32_t late)
{
    (void)argument;
    (void)late;
    return 0;
}

void LOBBY_closeshared() {}

void LOBBY_setresult(int32_t word, int32_t code)
{
    (void)word;
    (void)code;
}

void LOBBY_poll() {}
