// Preparing a user match of a competition: the two match-side records (teams,
// squads, standings, form, honours) and the settings record's fixture codes
// (round kind, leg, tie type, extra time, time of day, stadium).
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

// For the current fixture of the current competition.
void TOURN_prepareMatch(TournamentRecord *cup);
void TOURN_setCompetitionCodes(TournamentRecord *cup);
// 1 when it set the deciding-match rules of a best-of-three's last match.
int32_t TOURN_setExtraTimeRules(TournamentRecord *cup, int32_t stage, int32_t group);
// The current fixture's home team; in single-match stages competition 0's first user team.
int32_t TOURN_getHomeTeam(TournamentRecord *cup);
// Whether the side's team had an edited record at the last preparation.
int32_t TOURN_isSideTeamEdited(int32_t side);
// The first-division league of the team's country, 0 when it is in no listed league.
int32_t TOURN_getTeamCountry(int32_t team);
// The national teams' kit classes on the side records and the cup flags.
void TOURN_setNationalTeamKits(int32_t home, int32_t away);
// The time-of-day option the last preparation found, put back after the
// match; nothing when no preparation kept one.
void TOURN_restoreTimeOfDay();
