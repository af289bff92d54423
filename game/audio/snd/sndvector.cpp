// Directions of the sound library from the quarter-sine table.
#include "game/audio/snd/sndvector.h"

#include <cmath>

namespace {

constexpr int32_t ENTRIES = 257;

struct SineTable {
    uint16_t entry[ENTRIES];
    SineTable()
    {
        for (int32_t i = 0; i < ENTRIES; i++) {
            double value = std::floor(65536.0 * std::sin(M_PI * i / 512.0));
            entry[i] = (uint16_t)(value > 65535.0 ? 65535.0 : value);
        }
    }
};

const SineTable &table()
{
    static const SineTable sine;
    return sine;
}

// The sine of x in 1024 units to the turn, from the quarter it falls in.
int32_t sine(int32_t x)
{
    const uint16_t *entry = table().entry;
    int32_t i = x & 255;
    switch ((x >> 8) & 3) {
    case 0:
        return entry[i];
    case 1:
        return entry[256 - i];
    case 2:
        return -entry[i];
    default:
        return -entry[256 - i];
    }
}

} // namespace

uint16_t SND_quartersine(int32_t i)
{
    return i >= 0 && i < ENTRIES ? table().entry[i] : 0;
}

void SND_anglestovector(uint16_t azimuth, int16_t elevation, int32_t out[3])
{
    int32_t a = azimuth >> 6;
    int32_t e = (elevation >> 6) & 0x3FF;
    int64_t cose = sine(1280 - e);
    out[0] = (int32_t)(sine(a) * cose / 65536);
    out[1] = -sine(1024 - e);
    out[2] = (int32_t)(sine(a + 256) * cose / 65536);
}
