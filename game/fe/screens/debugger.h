// "debugger": a developer's stand-in for playing a match, which enters a
// chosen result into the match statistics and resumes the competition.
#pragma once

#include <cstdint>

struct Screen;

constexpr int32_t DEBUGGER_ROWS = 32;

// Card values of a player row.
enum : uint32_t { DEBUG_CARD_NONE, DEBUG_CARD_YELLOW, DEBUG_CARD_TWOYELLOWS, DEBUG_CARD_RED, DEBUG_CARD_YELLOWRED };

struct DebugPlayerRow {
    uint32_t playerId;
    uint32_t listIndex; // in the match side record's player list
    uint32_t goals;
    uint32_t card;
    uint32_t injured;
};

void MENU_registerDebugger();
int32_t debugger(Screen *screen, int32_t message, intptr_t object, intptr_t value);
// The rows of a side as the screen holds them (count in *count).
DebugPlayerRow *DEBUGGER_rows(int32_t side, int32_t *count);
int32_t DEBUGGER_score(int32_t side);
// The discipline byte of a row's card and injury over the old byte.
uint8_t DEBUGGER_discipline(uint8_t old, uint32_t card, uint32_t injured);
