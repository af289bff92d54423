// Stamina: with the fatigue option on, a player's stamina falls with the
// match time and his sprinting; tiredness lowers three attributes, and a
// player who runs out counts as injured.
#pragma once

#include <cstdint>

struct MatchPlayer;

// The new stamina (0..100), not stored.
int32_t PLAYER_computeStamina(MatchPlayer *player);
// The points attribute index is lowered by (0..3).
int32_t PLAYER_getStaminaPenalty(int32_t index, const MatchPlayer *player);
// Stores the new stamina and lowers the attributes; 1 when it changed.
int32_t PLAYER_updateCondition(MatchPlayer *player);
// The follow-up of a changed condition: the speeds and tiredness again.
void PLAYER_conditionChanged(MatchPlayer *player);
