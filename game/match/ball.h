// The match ball as the rest of the match reads it: its one record, its
// owner history, placing, possession and the per-tick step. The ball module
// fills in the flight; until then the ball rests where it is placed.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;

// Ball flag bits.
enum : uint32_t {
    BALLFLAG_OUT = 0x01,
    BALLFLAG_GOAL = 0x02,
    BALLFLAG_ENTERED_GOAL = 0x04,
    BALLFLAG_PLACED = 0x10,
    BALLFLAG_AT_FEET = 0x20,
    BALLFLAG_IN_HANDS = 0x40,
};

struct MatchBall {
    GamePoint velocity;        // 16.16 per tick
    int32_t speed;             // 16.16
    MatchPlayer *lastKicker;   // null after placing
    MatchPlayer *lastToucher;
    uint32_t launchCount;
    GamePoint pos;             // whole units
    GamePoint prevPos;
    GamePoint placedPos;
    GamePoint outPoint;        // where the ball left the field of play
    GamePoint restartSpot;
    GamePoint pos16;           // 16.16
    MatchPlayer *handHolder;
    uint32_t flags;
    MatchPlayer *owner;
    MatchPlayer *prevOwner;
    MatchPlayer *prevOwner2;
};

MatchBall *MATCH_getBall();
// Zeroes the record and its owner history (match load).
void BALL_clear();
void BALL_reset();
void BALL_placeForKickoff();
// Places the ball at rest; the point is whole units unless is16.
void BALL_setPosition(const GamePoint *point, int32_t keepHolder, int32_t is16);
void BALL_take(MatchPlayer *player, int32_t atFeet);
void BALL_release(MatchPlayer *player);
void BALL_step();
