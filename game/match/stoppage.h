// What the players around a stoppage read of the referee's decision: the
// stoppage flag byte (bit 3 walk off, bit 4 gather), the last decision and
// its team, the scoring team of the last goal (2 none), and the player the
// stoppage concerns.
#pragma once

#include <cstdint>

struct MatchPlayer;

uint32_t REF_stoppageFlags();
uint32_t REF_lastDecision(uint32_t *team);
uint32_t REF_scoringTeam();
MatchPlayer *REF_concernedPlayer();
