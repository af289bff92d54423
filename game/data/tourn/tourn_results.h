// Booking results: standings, the points-and-tie-break sort, series that
// end early, and the winners of a play-off round moving on.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

// Books the competition's current fixture (its score already in it).
void TOURN_enterResult(CompetitionRecord *comp);
void TOURN_updateStandings(CompetitionRecord *comp, int32_t group, FixtureRecord *fixture);
void TOURN_sortStandings(CompetitionRecord *comp, int32_t group);
// The sort with the head-to-head recount.
void TOURN_sortGroup(CompetitionRecord *comp, int32_t group);
// The points-and-rules sort of a group that is not part of the stage (a
// scratch ranking), with the competition's user list for rule 32.
void TOURN_rankGroup(CompetitionRecord *comp, GroupRecord *group);
// 1 + the team's standings index; count + 1 when absent.
int32_t TOURN_getPosition(const GroupRecord *group, int32_t team);
void TOURN_advancePlayoff(CompetitionRecord *comp);
void TOURN_cancelThirdMatch(CompetitionRecord *comp);
void TOURN_cancelReplay(CompetitionRecord *comp);

// The deciding group (group 0, the final of a play-off stage) sorted, and
// its first or second team; -1 outside 0..2.
int32_t TOURN_getWinner(TournamentRecord *cup, int32_t n);
int32_t TOURN_getRunnerUp(TournamentRecord *cup, int32_t n);
