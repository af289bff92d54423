// The competition's teams and players in the database's shared id lists
// (for the team and player screens), and the competition's top scorer.
#pragma once

#include "game/data/tourn/tourn_record.h"
#include "game/present/interim/interim_topscorer.h"

#include <cstdint>

// Competition n's teams, standings order, group after group (a play-off
// stage lists its first-round ties only); the team list's count.
int32_t TOURN_listTeams(TournamentRecord *cup, int32_t n);
// The squad players of the teams TOURN_listTeams lists, in the same order.
int32_t TOURN_listCompetitionPlayers(TournamentRecord *cup, int32_t n);
int32_t TOURN_listTrackedTeams();
int32_t TOURN_listTrackedPlayers();
// The tracked teams marked met in the cup's save block.
int32_t TOURN_listMetTeams(TournamentRecord *cup);
// Ranks the tracked teams' players by goals into the info block; leaves
// the player list holding them.
void TOURN_findTopScorer(TournamentRecord *cup, TopScorerInfo *info);
