// The strengths computer scores are drawn from: a table generated at build
// time from the database's sources, strongest first, ended by team 0.
#pragma once

#include <cstdint>

struct TournStrengthRow {
    uint16_t team;
    uint16_t strength;
};

extern const TournStrengthRow TOURN_strengthTable[];
extern const int32_t TOURN_strengthRows; // the rows before the end row

// The team's strength (4..20), 1 for a team the table lacks.
int32_t TOURN_getStrength(int32_t team);
