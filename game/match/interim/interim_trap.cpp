// Interim offside trap and press: the trap command (with 5 players in the
// team and 2 in the opponents) only puts the team in trap state 1 (no player
// is marked to step up), no pressers are picked (the pressed opponent is only
// noted) and the per-tick step does nothing. Cancelling is whole. The
// team AI's next round (offside trap and pressing) replaces this file.
#include "game/match/trap.h"

#include "game/match/player/playerflags.h"
#include "game/match/team.h"
#include "game/match/teamai.h"

void TRAP_start(MatchTeam *team)
{
    if (team->onPitch >= 5 && team->opponent->onPitch >= 2)
        team->trapState = 1;
}

void TRAP_pickPressers(MatchTeam *team, MatchPlayer *target)
{
    team->pressers = 0;
    team->pressedOpponent = target;
    team->presserToRelease = nullptr;
}

void TRAP_tick(MatchTeam *team)
{
    (void)team;
}

void TEAMAI_cancelOffsideTrap(MatchTeam *team)
{
    for (uint32_t i = 0; i < (uint32_t)MATCH_TEAM_PLAYERS; i++)
        team->players[i]->flags &= ~PFLAG_TRAP;
    team->trapState = 0;
}

uint32_t TEAMAI_trapIcon(const MatchTeam *team)
{
    (void)team;
    return 0;
}
