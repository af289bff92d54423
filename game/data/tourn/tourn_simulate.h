// Computer-played results, the forfeit of a side that cannot field seven,
// the 2-bit history a rebuilt cup replays, and the player statistics of
// every match.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

// Result thresholds: the draw and upset limits of p (0..99).
constexpr uint16_t TOURN_DRAW_NORMAL = 20;
constexpr uint16_t TOURN_UPSET_NORMAL = 35;
constexpr uint16_t TOURN_DRAW_CLOSE = 50;
constexpr uint16_t TOURN_UPSET_CLOSE = 70;
constexpr uint16_t TOURN_DRAW_USER = 40;
constexpr uint16_t TOURN_UPSET_USER = 60;
constexpr uint16_t TOURN_CLOSENESS = 3;

void TOURN_simulateResult(TournamentRecord *cup, FixtureRecord *fixture);
void TOURN_simulateFixture(TournamentRecord *cup);
int32_t TOURN_checkForfeit(TournamentRecord *cup, CompetitionRecord *comp, FixtureRecord *fixture);
void TOURN_recordHistory(TournamentRecord *cup, int32_t code);
void TOURN_storeUserResult(TournamentRecord *cup);
void TOURN_recordSimulatedStats(TournamentRecord *cup, int32_t simulated);
// A user match's goals, cards and injuries from the match's statistics
// block, by the two side records' player lists.
void TOURN_recordMatchStats(TournamentRecord *cup);

// One player's match into the statistics table: 1 when it counted for him.
int32_t TOURN_updatePlayerStats(TournamentRecord *cup, int32_t player, int32_t team, int32_t goals,
                                int32_t yellowCards, int32_t redCards, int32_t injury, int32_t unused, int32_t mode);
