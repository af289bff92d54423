// The ball running into players' bodies: asked for every played tick of a
// loose ball.
#pragma once

#include <cstdint>

// 1 when a player touched the ball on this tick (it may have been launched
// again), else 0.
int32_t BALL_contactTest();
// No body contact is tested before AI tick now + n (a later tick already
// set stays).
void BALL_blockContactFor(int32_t n);
// True when the ball's sweep of this frame deflected off the player.
struct MatchPlayer;
int32_t BALL_hitBody(MatchPlayer *player);
