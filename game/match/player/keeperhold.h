// The goalkeeper holding the ball (state 513) and his distribution.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;

struct KeeperHoldState {
    uint32_t walking;  // walking with the ball
    uint32_t targetSet;
    uint32_t walked;   // octagonal distance walked in this hold
    uint32_t deadline; // period clock after which the hold times out
    int32_t heldHeading;
    GamePoint lastPos;
    GamePoint walkTarget;
    MatchPlayer *receiver;
};

// Both teams' records cleared (match set-up).
void KEEPER_initHold();
KeeperHoldState *KEEPER_getHold(uint32_t team);
int32_t KEEPER_isWalking(const MatchPlayer *keeper);
// He stands more than 160 inside his penalty area's front and side lines.
int32_t KEEPER_inBoxBand(MatchPlayer *keeper);
// A roll or a throw to the point; a long kick toward the receiver (or
// straight ahead without one).
void KEEPER_throw(MatchPlayer *keeper, const GamePoint *target);
void KEEPER_kickToReceiver(MatchPlayer *keeper, MatchPlayer *receiver);
void PLAYER_handleKeeperHold(MatchPlayer *keeper);
