// The player state machine as the team records and the AI module call it:
// state changes, placing a player, the kick request, and the module's
// set-up and resets.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;

constexpr uint32_t PLAYERSTATE_KICKOFF = 4;
constexpr uint32_t PLAYERSTATE_FALLEN = 131;

// Placing modes of PLAYER_place.
enum : int32_t {
    PLACE_HOLD = 0,
    PLACE_SCENE = 6,
    PLACE_ENTRY = 8,
};

void PLAYER_initModule();
void PLAYER_resetModule();
void PLAYER_resetForPeriod();
// A request to change state (runNow and force are flags).
void PLAYER_setState(MatchPlayer *player, uint32_t state, uint32_t runNow, uint32_t force, int32_t arg,
                     int32_t arg2);
// At point (whole units) facing the ball, or without one at the spot the mode names.
void PLAYER_place(MatchPlayer *player, const GamePoint *point, int32_t mode);
int32_t PLAYER_hasKickRequest(const MatchPlayer *player);
void PLAYER_clearKickRequest(MatchPlayer *player);
// The team's play-start step when play begins.
void PLAYER_playStart(MatchPlayer *player);
// The kind of the player's pending kick request and its receiver; -1 none.
int32_t PLAYER_pendingKickKind(const MatchPlayer *player, MatchPlayer **receiver);
