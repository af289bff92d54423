// A group's fixtures: the round-robin generator of the user cups and the
// schedule tables of the built-in competitions.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

// Group g of competition 0's stage, m = its meetings, by the pair tables,
// dated from the cup's calendar. A group of fewer than 2 teams gets no
// fixture and draws nothing; one of more than 32 teams, or one whose
// fixtures would run past the fixture array, is refused and reported.
// The fixtures generated, or -2.
int32_t TOURN_generateRoundRobin(TournamentRecord *cup, int32_t group);
// Group g's fixtures from its schedule table; the fixtures made, -2 when the
// table would run past the fixture array (nothing written, reported).
int32_t TOURN_fixturesFromSchedule(CompetitionRecord *comp, int32_t group);
// Sets or clears the user-match bit of the fixture and of its pair.
void TOURN_setFixtureUserFlag(CompetitionRecord *comp, FixtureRecord *fixture, int32_t flag);

// The pair tables: entry k of the 496 ordered pairs of 32 slots (table 1 for
// groups that meet once, table 2 for more).
struct TournPair {
    uint8_t a, b;
};
TournPair TOURN_pairTableEntry(int32_t table, int32_t k);
