// A competition fuzz input as a set-up: the cup type (byte 0, any value),
// the user count (byte 1), six 16-bit seeds, up to 32 user team ids (u16),
// then the user-cup fields as the user cup's input reads them. A short
// input leaves zeros.
#pragma once

#include "tests/fuzz/tourncup_input.h"

inline void tournSeasonSetup(const uint8_t *data, size_t size, CupSetup *setup)
{
    size_t at = 0;
    auto byte = [&]() -> uint32_t { return at < size ? data[at++] : 0; };
    auto half = [&]() { uint32_t lo = byte(); return lo | byte() << 8; };
    uint32_t type = byte(), users = byte();
    uint32_t seeds[TOURN_SEEDS];
    for (uint32_t &s : seeds)
        s = half();
    uint16_t teams[TOURN_SETUP_TEAMS];
    for (uint16_t &t : teams)
        t = (uint16_t)half();
    tournFuzzSetup(data + at, size - at, setup);
    setup->cupType = (uint8_t)type;
    setup->userTeamCount = (uint8_t)users;
    for (int32_t i = 0; i < TOURN_SEEDS; ++i)
        setup->seeds[i] = seeds[i];
    for (int32_t i = 0; i < TOURN_SETUP_TEAMS; ++i)
        setup->userTeams[i] = teams[i];
}
