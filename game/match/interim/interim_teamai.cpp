// Interim team AI: no roles, runs or marking; its steps do nothing, so the
// players stand where they were placed. The team AI work (team AI and open
// play) replaces this file.
#include "game/match/teamai.h"

void TEAMAI_supportRuns(MatchTeam *team)
{
    (void)team;
}

void TEAMAI_tick(MatchTeam *team)
{
    (void)team;
}

void TEAMAI_tickPlayers(MatchTeam *team)
{
    (void)team;
}

void TEAMAI_substituteInjured() {}

void TEAMAI_assignRoles(MatchTeam *team)
{
    (void)team;
}

void TEAMAI_clearStateFlags(MatchTeam *team)
{
    (void)team;
}

void TEAMAI_cancelOffsideTrap(MatchTeam *team)
{
    (void)team;
}

void TEAMAI_refreshWords(MatchTeam *team)
{
    (void)team;
}

void TEAMAI_setAttackingSide(MatchPlayer *player, int32_t gained)
{
    (void)player;
    (void)gained;
}
