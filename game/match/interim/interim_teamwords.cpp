// Interim team words: the team records' refresh of their words and the
// play-start step keep nothing yet. The team records' next round replaces
// this file.
#include "game/match/teamai.h"

void TEAMAI_refreshWords(MatchTeam *team)
{
    (void)team;
}

void PLAYER_playStart(MatchPlayer *player)
{
    (void)player;
}
