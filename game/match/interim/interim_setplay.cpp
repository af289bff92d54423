// Interim set plays: no set-play data is read, no runner runs and no play
// ever starts. The set pieces work (set plays and the run executor)
// replaces this file.
#include "game/match/setplay.h"

void SETPLAY_load(const void *setPlayData)
{
    (void)setPlayData;
}

void SETPLAY_prepareRunners() {}
void SETPLAY_tick() {}
void SETPLAY_stop() {}
void SETPLAY_onStoppage() {}

int32_t SETPLAY_start(MatchTeam *team, int32_t play)
{
    (void)team;
    (void)play;
    return 0;
}

int32_t SETPLAY_isReady()
{
    return 0;
}
