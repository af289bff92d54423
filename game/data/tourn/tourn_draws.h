// The draws of a cup's first stages: a season's national cup, the fixed
// groups, groups filled from a league, the continental groups and the rated
// draw of 32.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

// Competition 1's sixteen entrants from the entrant league of the cup type.
void TOURN_drawCupEntrants(CompetitionRecord *comp);
void TOURN_fillFixedGroups(CompetitionRecord *comp);
void TOURN_fillGroupsFromLeague(CompetitionRecord *comp, int32_t league, int32_t compIndex, int32_t cupType);
void TOURN_fillContinentalGroups(CompetitionRecord *comp, int32_t league, int32_t compIndex, int32_t cupType);
// The type-34 rating (1..9; 5 for a team the table lacks).
int32_t TOURN_getTeamRating(int32_t team);
// 1, or -2 when league 75 holds fewer than 32 acceptable teams (nothing drawn).
int32_t TOURN_drawRated(CompetitionRecord *comp);
// The ten teams of type 20 into group 0, then their slots shuffled.
void TOURN_fillType20(CompetitionRecord *comp);
// League 62 into groups 0..7 in list order.
void TOURN_fillListOrder(CompetitionRecord *comp, int32_t league);
// The national cup's entrant league of a cup type, 0 for none.
int32_t TOURN_entrantLeague(int32_t cupType);
