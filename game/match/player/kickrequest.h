// A player's kick request as the player core calls it: whether one is
// pending or executing, clearing it, carrying it out at the contact frame,
// and the kind and receiver of a pending one.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;

int32_t PLAYER_hasKickRequest(const MatchPlayer *player);
void PLAYER_clearKickRequest(MatchPlayer *player);
void PLAYER_initKickRequest(MatchPlayer *player);
// 1 while the kick animation has started, with the request's animation style.
int32_t PLAYER_kickExecuting(const MatchPlayer *player, uint32_t *style);
// 1 when the ball was kicked, 0 when the request was dropped.
int32_t PLAYER_performKick(MatchPlayer *player);
// Where the request aims (whole units).
void PLAYER_kickTarget(const MatchPlayer *player, GamePoint *out);
// The kind of the player's pending kick request and its receiver; -1 none.
int32_t PLAYER_pendingKickKind(const MatchPlayer *player, MatchPlayer **receiver);
