// The best and worst final standing a team can still reach in its group,
// for the match preview: the group's remaining fixtures are decided in the
// team's favour or against it.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

struct MatchTeamSetup;

// Both play group g of the competition's stage out in place (its standings
// and goal fields change: the caller keeps a copy and puts it back) and
// return the team's 0-based standings index; -1 when the team is not in it.
int32_t TOURN_projectBest(CompetitionRecord *comp, int32_t g, int32_t team);
int32_t TOURN_projectWorst(CompetitionRecord *comp, int32_t g, int32_t team);

// The side's six projected places for the current fixture (side 0 home, 1
// away) into its record; the group is left as it was.
void TOURN_projectPositions(TournamentRecord *cup, MatchTeamSetup *record, int32_t side);
