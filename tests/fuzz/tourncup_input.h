// A user cup fuzz input as the 1336-byte set-up image a saved game carries:
// 8 user-cup bytes (format, teams, groups, qualifiers, tie legs, final legs,
// start month, meetings) at 1288, the user count at 2, six 32-bit seeds at
// 68, then up to 32 team ids (u16) at 1224. A short input leaves zeros.
#pragma once

#include "game/data/tourn/cupsetup.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

inline void tournFuzzSetup(const uint8_t *data, size_t size, CupSetup *setup)
{
    uint8_t image[TOURN_SETUP_SIZE] = {};
    size_t at = 0;
    auto take = [&](size_t to, size_t count) {
        size_t n = size - at < count ? size - at : count;
        if (n)
            std::memcpy(image + to, data + at, n);
        at += n;
    };
    take(1288, 8);
    take(2, 1);
    take(68, 24);
    take(1224, 64);
    image[1] = image[1288] == 0 ? 32 : 31; // the user cup types: a league is 32
    TOURN_readSetup(setup, image);
}
