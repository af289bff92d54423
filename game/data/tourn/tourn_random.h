// The cup's own random generator and the fixture date key: the two things a
// cup rebuilt from its seeds must reproduce exactly.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

// The six seeds of the set-up become the generator's state.
void TOURN_seedRandom(TournamentRecord *cup, const uint32_t seeds[TOURN_SEEDS]);
// The next number, 0..65535.
uint32_t TOURN_random(TournamentRecord *cup);

// Sorts by year, month, day, hour and minute, then the larger order value first.
uint32_t TOURN_fixtureDateKey(const FixtureRecord *fixture);
int32_t TOURN_fixtureNumber(const FixtureRecord *fixture);
int32_t TOURN_isByeFixture(const FixtureRecord *fixture);

// The packed fields of a fixture.
struct FixtureDate {
    int32_t month;   // 0..11
    int32_t day;     // 1..31
    int32_t year;    // 0..3
    int32_t weekday; // 0..6
    int32_t hour;
    int32_t minute;
};
FixtureDate TOURN_fixtureDate(const FixtureRecord *fixture);
void TOURN_setFixtureDate(FixtureRecord *fixture, const FixtureDate &date);
void TOURN_setFixtureNumber(FixtureRecord *fixture, int32_t number);
void TOURN_setFixtureOrder(FixtureRecord *fixture, int32_t order, int32_t light);
int32_t TOURN_fixtureOrderValue(const FixtureRecord *fixture);
int32_t TOURN_fixtureLight(const FixtureRecord *fixture);
