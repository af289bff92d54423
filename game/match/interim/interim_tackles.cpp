// Interim tackles: no challenges, so nothing to set up or reset and no
// player waits for or makes a challenge. The duels work (tackles and
// challenges) replaces this file.
#include "game/match/tackle.h"

#include "game/match/player/keeper.h"

#include "game/match/ai.h"
#include "game/match/pitch.h"
#include "game/match/team.h"

void TACKLE_initMatch()
{
    KEEPER_clearWords();
    KEEPER_initSaves();
}
void TACKLE_resetWords() {}

uint32_t TACKLE_pendingKind(const MatchPlayer *player)
{
    (void)player;
    return 0;
}

uint32_t TACKLE_runningKind(const MatchPlayer *player)
{
    (void)player;
    return 0;
}

int32_t TACKLE_isChallengeKind0(const MatchPlayer *player)
{
    (void)player;
    return 0;
}

int32_t TACKLE_isChallengeKind1Pending(const MatchPlayer *player)
{
    (void)player;
    return 0;
}
