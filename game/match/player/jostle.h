// Leaning on a ball carrier: the lean flags of the actors of two players of
// different teams close together.
#pragma once

#include "game/match/team.h"

#include <cstdint>

// Actor lean flags.
enum : uint32_t {
    ANIMFLAG_LEAN_POSITIVE = 0x40,
    ANIMFLAG_LEAN_NEGATIVE = 0x80,
    ANIMFLAG_LEANS = 0xC0,
};

// 1 when a leans on b (b's lean flag set).
int32_t PLAYER_checkJostle(MatchPlayer *a, MatchPlayer *b);
void PLAYER_updateJostle(MatchPlayer *player);
void PLAYER_clearJostle(MatchPlayer *player);
