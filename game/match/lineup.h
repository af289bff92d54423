// The line-up as the team records call it: seating a team's players from its
// sheet, the line-up step of the period set-up, and the formation codes.
#pragma once

#include <cstdint>

struct MatchTeam;

void LINEUP_initTeam(MatchTeam *team);
void LINEUP_periodStep(MatchTeam *team);
uint32_t LINEUP_formationCode(uint32_t code);
// The squad index of the player now in the slot.
uint32_t LINEUP_getCurrent(const MatchTeam *team, uint32_t slot);
