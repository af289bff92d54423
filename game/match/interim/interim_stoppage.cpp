// Interim stoppage words: no walk-off or gathering is asked, no decision or
// goal is remembered and nobody is concerned. The referee work (decisions
// and restarts) replaces this file.
#include "game/match/stoppage.h"

uint32_t REF_stoppageFlags()
{
    return 0;
}

uint32_t REF_lastDecision(uint32_t *team)
{
    *team = 2;
    return 0;
}

uint32_t REF_scoringTeam()
{
    return 2;
}

MatchPlayer *REF_concernedPlayer()
{
    return nullptr;
}
