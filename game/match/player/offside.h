// The offside bookkeeping of open play: at a pass the attackers beyond the
// line are marked with their distance and place, a marked player taking the
// ball is called offside, and a target can be kept onside.
#pragma once

#include "game/match/team.h"
#include "game/sim/geometry.h"

#include <cstdint>

// Marks beyond this many units beyond the line count.
constexpr int32_t OFFSIDE_MARGIN = 48;

void PLAYER_markOffsides(MatchPlayer *kicker, const GamePoint *target);
int32_t PLAYER_offsideAmount(MatchPlayer *player);
// Run when the player takes the ball.
void PLAYER_checkOffside(MatchPlayer *player);
void PLAYER_onsidePoint(MatchPlayer *player, const GamePoint *target, GamePoint *out);
