// Interim team lines: the line step of a team's refresh keeps nothing yet,
// so it leaves the team as it is. The team AI work (its line depths)
// replaces this file.
#include "game/match/team/formation.h"

void FORM_refreshLines(MatchTeam *team)
{
    (void)team;
}
