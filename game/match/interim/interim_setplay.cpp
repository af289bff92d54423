// Interim set plays: no set-play data is read, no runner runs, no play ever
// starts, no choice cycles and no run-up is requested. The set pieces work
// (set plays and the run executor) replaces this file.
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

void SETPLAY_cycleChoice(MatchTeam *team)
{
    (void)team;
}

MatchPlayer *SETPLAY_runnerOf(MatchTeam *team, int32_t slot)
{
    (void)team;
    (void)slot;
    return nullptr;
}

void SETPLAY_postRunUp(MatchPlayer *taker)
{
    (void)taker;
}
