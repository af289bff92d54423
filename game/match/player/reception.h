// The ball reception states as the joypad's calls for the ball ask them.
#pragma once

#include <cstdint>

struct MatchPlayer;

// Whether the player can get to the loose ball for a first-time kick.
int32_t PLAYER_canReachBall(MatchPlayer *player);
