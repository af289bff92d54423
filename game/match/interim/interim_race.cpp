// Interim interception race: nobody races for a loose ball, and nobody
// moves to meet it, so no team has a winner or a lead. The team AI work
// (loose-ball chase and interception race) replaces this file.
#include "game/match/race.h"

void RACE_analyse() {}

MatchPlayer *RACE_winner(const MatchTeam *team)
{
    (void)team;
    return nullptr;
}

int32_t RACE_margin(const MatchTeam *team)
{
    (void)team;
    return 0;
}

int32_t RACE_value(const MatchTeam *team)
{
    (void)team;
    return 0;
}
