// Stamina as the team records' condition step calls it.
#pragma once

#include <cstdint>

struct MatchPlayer;

// One stamina update; non-zero when the player's condition changed.
int32_t PLAYER_updateCondition(MatchPlayer *player);
// The follow-up of a changed condition.
void PLAYER_conditionChanged(MatchPlayer *player);
