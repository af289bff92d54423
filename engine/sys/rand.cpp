// Engine random numbers: owns the six-word state, an additive carry chain
// over five words plus a 192-bit counter.
#include "engine/sys/rand.h"

namespace {

struct RandState {
    uint32_t s[6];
};

constexpr RandState seeded(uint32_t seed)
{
    RandState r{};
    r.s[0] = seed + 0xF22D0E56u;
    r.s[1] = r.s[0] - 0x69FBE76Du;
    r.s[2] = r.s[1] + 0x3DF3B646u;
    r.s[3] = r.s[2] + 0x40DDE76Du;
    r.s[4] = r.s[3] - 0x68CD851Fu;
    r.s[5] = r.s[4] + 0xD1A9FBE7u;
    return r;
}

RandState g_rand = seeded(0);

} // namespace

uint32_t RAND_next()
{
    uint32_t *s = g_rand.s;
    // Each word adds the freshly updated word below it and that addition's carry.
    uint32_t old = s[4];
    s[4] += s[5];
    uint32_t c = s[4] < old;
    for (int k = 3; k >= 1; k--) {
        old = s[k];
        s[k] = s[k + 1] + c + s[k];
        c = s[k] < old;
    }
    s[0] += s[1] + c;
    // s0..s5 as one 192-bit counter, s5 lowest, stepped by one.
    for (int k = 5; k >= 0 && ++s[k] == 0; k--) {
    }
    return s[0];
}

void RAND_seed(uint32_t seed)
{
    g_rand = seeded(seed);
}
