// Stage set-up: how a stage's groups and ties get their teams and fixtures
// once its script has run, the qualifier list a stage end collects, and the
// small team helpers the rest of the engine shares.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

constexpr uint8_t TOURN_OPEN_TARGET = 125; // a qualifier any group may take

void TOURN_setUpStage(CompetitionRecord *comp);
void TOURN_setUpGroupStage(CompetitionRecord *comp);
void TOURN_setUpPairStage(CompetitionRecord *comp);
void TOURN_setUpLeagueStage(CompetitionRecord *comp);
void TOURN_setUpPlayoffStage(CompetitionRecord *comp);
void TOURN_setUpTie(CompetitionRecord *comp, int32_t tie);

void TOURN_placeTargetedQualifiers(CompetitionRecord *comp, int32_t group);
void TOURN_placeOpenQualifiers(CompetitionRecord *comp, int32_t group);
void TOURN_placeStoredTeams(CompetitionRecord *comp, int32_t group);
void TOURN_placeSetupTeams(CompetitionRecord *comp);

// The group's standings zeroed, one a team by ascending id.
void TOURN_initStandings(GroupRecord *group);
// The group's fixtures behind the competition's fixtures so far: from its
// schedule table (schedule type 50), else generated; added to the total.
void TOURN_makeGroupFixtures(CompetitionRecord *comp, int32_t group);

// Appends that stop at the list's room; an append past it is reported and
// dropped. 1 when appended.
int32_t TOURN_appendGroupTeam(GroupRecord *group, int32_t team);
int32_t TOURN_appendCupTeam(TournamentRecord *cup, int32_t team);
int32_t TOURN_appendQualifier(CompetitionRecord *comp, int32_t target, int32_t team, int32_t place);

// Stage-end rules, in the order round processing runs them.
void TOURN_collectQualifiers(CompetitionRecord *comp);
void TOURN_collectType12Qualifiers(CompetitionRecord *comp);
void TOURN_addType20Byes(CompetitionRecord *comp);
void TOURN_addBestRunnersUp(CompetitionRecord *comp);
void TOURN_addContinentalEntrants(CompetitionRecord *comp);
void TOURN_applyTeamStorage(CompetitionRecord *comp);
void TOURN_shuffleQualifiers(CompetitionRecord *comp);
void TOURN_pairQualifiersByPlace(CompetitionRecord *comp);

int32_t TOURN_isByeTeam(int32_t team);
void TOURN_setByeResult(FixtureRecord *fixture);
// The team at a place code (14 first); the bye for a place the group lacks.
int32_t TOURN_teamAtPlace(const GroupRecord *group, int32_t placeCode);
int32_t TOURN_isUserTeamEliminated(CompetitionRecord *comp, int32_t team);
void TOURN_resetStage(CompetitionRecord *comp);

// The league's teams copied out of the shared team list (which the next
// listing overwrites): the count, at most max.
int32_t TOURN_listLeague(int32_t league, uint16_t *ids, int32_t max);
