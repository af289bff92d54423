// Interim formations: no formation data is read and no team shape is kept,
// so every step here leaves the players where they stand. The team shape
// work (formations and marking) replaces this file.
#include "game/match/formation.h"

void FORM_init(const void *formationData)
{
    (void)formationData;
}

void FORM_setCellSize() {}
void FORM_reset() {}
void FORM_orientTeams() {}

void FORM_update(uint32_t phase)
{
    (void)phase;
}

void FORM_recompute(MatchTeam *team)
{
    (void)team;
}

void FORM_refreshLines(MatchTeam *team)
{
    (void)team;
}
