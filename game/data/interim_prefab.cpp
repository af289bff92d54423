// Interim pre-made competitions, replaced by the tournament engine's season
// start: the team-select screens hand over the league and team, and no
// competition has played a stage yet.
#include "game/data/fetm.h"

namespace {

struct Prefab {
    int32_t league = 0;
    int32_t team = 0;
};
Prefab g_prefab;

} // namespace

void FETM_initPreFabSeason(int32_t league, int32_t team)
{
    g_prefab.league = league;
    g_prefab.team = team;
}

int32_t FETM_firstStagePlayed()
{
    return 0;
}

int32_t FETM_isFirstCompetition()
{
    return 1;
}
