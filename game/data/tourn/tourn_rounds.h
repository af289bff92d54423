// Round processing: the due fixtures of every competition in date order,
// the computer's matches booked until the next user fixture or stage end,
// the next stage started, and which user teams are out.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

void TOURN_processRound(TournamentRecord *cup);
// The earliest next fixture of any group still to play becomes current: 1
// when there was one.
int32_t TOURN_nextFixtureInGroups(TournamentRecord *cup);
int32_t TOURN_nextUserFixture(TournamentRecord *cup);
// TOURN_nextUserFixture, then the current fixture.
FixtureRecord *TOURN_findNextFixture(TournamentRecord *cup);
int32_t TOURN_checkCupComplete(TournamentRecord *cup);
void TOURN_startNextStage(CompetitionRecord *comp);

void TOURN_advance(TournamentRecord *cup);
void TOURN_startType28(TournamentRecord *cup, int32_t n);
void TOURN_playUserFixture(TournamentRecord *cup);

void TOURN_checkElimination(CompetitionRecord *comp, int32_t team, int32_t n);
void TOURN_updateEliminations(TournamentRecord *cup);
int32_t TOURN_isOutOfReach(CompetitionRecord *comp, int32_t group, int32_t team, int32_t kind);
int32_t TOURN_allUsersEliminated(TournamentRecord *cup);
int32_t TOURN_areUsersOut(TournamentRecord *cup);
int32_t TOURN_countUsersInStorage(TournamentRecord *cup);
int32_t TOURN_hasUserQualifier(CompetitionRecord *comp);
int32_t TOURN_isTeamInCup(TournamentRecord *cup, int32_t team);
// Season types: cup types 5..20 and 25, whose competitions go on together.
int32_t TOURN_isSeasonType(int32_t cupType);
