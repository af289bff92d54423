// Starting a cup: the scripts each cup type runs on which competition, the
// draws that give its first stages their teams, the user team list and the
// tracked team list.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

// 1, or -2 for a refused set-up (a user cup TOURN_checkUserCup refuses, a
// rated draw without enough acceptable teams), reported.
int32_t TOURN_initCup(TournamentRecord *cup, const CupSetup *setup);
// 1, or -2 when the type's script refuses the set-up.
int32_t TOURN_selectScript(CompetitionRecord *comp, int32_t cupType);
void TOURN_addUserTeam(CompetitionRecord *comp, int32_t team);
void TOURN_redrawGroups(TournamentRecord *cup);
void TOURN_restoreDraw(TournamentRecord *cup);
void TOURN_buildTrackedTeams(TournamentRecord *cup);

// The database league a cup type's first competition draws from (its
// league, groups or rated draw), 0 when it has none.
int32_t TOURN_typeLeague(int32_t cupType);
