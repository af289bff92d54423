// The set-piece takers: the players whose states (384..397) take the
// restarts. The kick-off taker and his partner and the throw-in taker have
// their own states; the others stand in until theirs are there.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;

enum : uint32_t {
    PS_KICKOFF_TAKER = 384,
    PS_KICKOFF_PARTNER = 385,
    PS_THROW_IN = 386,
    PS_CORNER_TAKER = 387,
    PS_FREE_KICK_TAKER = 388,
    PS_PENALTY_TAKER = 389,
    PS_GOAL_KICK_TAKER = 390,
    PS_SHOOTOUT_TAKER = 391,
};

// A taker's timers beside his record: the deadline of his throw, the two
// delays of a set play's throw and the tick he threw.
struct SetPieceTimes {
    uint32_t deadline;
    uint32_t firstDelay;
    uint32_t secondDelay;
    uint32_t throwTick;
};

// The player's (by his number 0..21), for the state hash.
const SetPieceTimes *SETPIECE_getTimes(uint32_t number);
void SETPIECE_resetTimes();

void SETPIECE_kickoffTaker(MatchPlayer *player);
void SETPIECE_kickoffPartner(MatchPlayer *player);
void SETPIECE_throwInTaker(MatchPlayer *player);

// Shared by the takers' files.
SetPieceTimes &SETPIECE_timesOf(const MatchPlayer *player);
// A kick toward a point: the request planned from the ball (peak -1 for
// none) and the team's pass receiver named.
void SETPIECE_planPass(MatchPlayer *taker, const GamePoint &target, int32_t peak, MatchPlayer *receiver);
