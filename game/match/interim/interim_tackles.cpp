// Interim tackles: no challenges, so nothing to set up or reset, and a
// goalkeeper letting the ball go hands nothing on; nobody is in a challenge
// and the goalkeeper's handling word is not kept. The duels
// work (tackles and challenges) replaces this file.
#include "game/match/tackle.h"

void TACKLE_initMatch() {}
void TACKLE_resetWords() {}

void KEEPER_onRelease(MatchPlayer *keeper)
{
    (void)keeper;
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

void KEEPER_setFlag0(MatchTeam *team, uint32_t value)
{
    (void)team;
    (void)value;
}
