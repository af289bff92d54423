// Interim set plays: no set-play data is read and no runner runs. The set
// pieces work (set plays and the run executor) replaces this file.
#include "game/match/setplay.h"

void SETPLAY_load(const void *setPlayData)
{
    (void)setPlayData;
}

void SETPLAY_prepareRunners() {}
void SETPLAY_tick() {}
void SETPLAY_stop() {}
void SETPLAY_onStoppage() {}
