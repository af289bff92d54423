// What the competition screens keep for the tournament front end: the
// team-select screen's marked count, the competition screens' refresh word,
// the team-management screens' state word, and the shared 8-bit text the
// competition screens' title lines end with.
#pragma once

#include <cstdint>

int32_t FE_getTeamSelectCount();
void FE_setTeamSelectCount(int32_t count);
// Set to 1 after a round so that the competition screens rebuild.
void FE_setCompetitionRefresh(int32_t value);
int32_t FE_getCompetitionRefresh();
// Set to 0 when play returns from a competition match.
void FE_setTeamManagementState(int32_t value);
int32_t FE_getTeamManagementState();
// The shared 8-bit text buffer (256 bytes).
char *FE_sharedText();
