// Interim team lines: the line step of a team's refresh and the line-up step
// of the period set-up keep nothing yet, so both leave the team as it is.
// The team AI work (its line depths and per-period words) replaces this
// file.
#include "game/match/team/formation.h"
#include "game/match/team/lineup.h"

void FORM_refreshLines(MatchTeam *team)
{
    (void)team;
}

void LINEUP_periodStep(MatchTeam *team)
{
    (void)team;
}
