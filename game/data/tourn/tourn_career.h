// Careers: up to three seasons with one club in one national league (or the
// three editions of cup types 12 and 20). A season's end ranks the club,
// swaps the relegated and promoted teams, decides next season's continental
// entry, draws that competition's lists from the other leagues and records
// the honours; the next season is the same set-up with new seeds.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

void TOURN_initSeason(TournamentRecord *cup, const CupSetup *setup);
int32_t TOURN_seasonEnd(TournamentRecord *cup);
// 1 when the next season was built, 0 when the career is over.
int32_t TOURN_nextSeason(TournamentRecord *cup);
void TOURN_clearHonours();
// Whether the league is the first division of the club's league.
int32_t TOURN_isUserLeague(int32_t leagueId);
// Whether a career is running and the league is the one its season is at:
// its teams are the season's league list, which promotion and relegation
// change.
int32_t TOURN_isSeasonLeague(int32_t leagueId);
void TOURN_setCupWinnerBits(TournamentRecord *cup);
void TOURN_loadLowerDivision();
// List B := the teams of the region league.
void TOURN_loadRegionTeams();
void TOURN_buildContinentalA(TournamentRecord *cup);
void TOURN_buildContinentalB(TournamentRecord *cup);
void TOURN_buildContinentalC(TournamentRecord *cup);
void TOURN_setSeasonHonours();
