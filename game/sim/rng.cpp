// The gameplay random generator: six 16-bit words added with carries like a
// multi-word counter. The draw order is part of a match's behaviour.
#include "game/sim/rng.h"

namespace {

// The first six characters of "ArCaDe-CoInOp" give the low bits of each word.
constexpr char kSeedText[] = "ArCaDe-CoInOp";

struct RngState {
    // 32-bit storage: right after seeding the words still carry the seed in
    // their upper bits, and the first draw's carries may exceed 1.
    uint32_t s[6] = {0xAFE5, 0xF527, 0xD2F5, 0x56B7, 0x0ACD, 0x1638};
};

RngState rng;

} // namespace

void RNG_seed(uint32_t seed)
{
    // seed x 2^25 modulo 2^32 keeps only the seed's low seven bits, so seeds
    // 0 and 128 run the same sequence. Peers seed through this very rule (the
    // host's drawn value is exchanged and every machine seeds with it), so it
    // must not be widened: a wider seed would split machines that agree today.
    for (int i = 0; i < 6; i++)
        rng.s[i] = (seed << 25) + (uint32_t)(int32_t)(signed char)kSeedText[i];
}

uint32_t RNG_next()
{
    uint32_t *s = rng.s;
    uint32_t t = s[5] + s[4];
    uint32_t carry = t >> 16;
    uint32_t v = t & 0xFFFF;
    s[4] = v;
    // s3, s2, s1, s0 in turn: each takes the carry and the word before it.
    t = s[3] + carry + v;
    v = t & 0xFFFF;
    s[3] = v;
    t = s[2] + (t >> 16) + v;
    v = t & 0xFFFF;
    s[2] = v;
    t = s[1] + (t >> 16) + v;
    v = t & 0xFFFF;
    s[1] = v;
    t = s[0] + (t >> 16) + v;
    v = t & 0xFFFF;
    s[0] = v;
    // Count: s5 is the lowest digit; a wrap carries into s4, then s3 ... s0.
    s[5] = (s[5] + 1) & 0xFFFF;
    if (s[5] == 0) [[unlikely]] {
        for (int i = 4; i >= 0; i--) {
            s[i] = (s[i] + 1) & 0xFFFF;
            if (s[i] != 0)
                break;
        }
    }
    return s[0];
}

int32_t RNG_range(int32_t low, int32_t high)
{
    uint32_t span = (uint32_t)high - (uint32_t)low + 1u;
    uint32_t value = RNG_next();
    // A span of 0 is the whole 32-bit range (low = high + 1): every draw fits,
    // and the modulo would divide by zero.
    if (span != 0)
        value %= span;
    return (int32_t)(value + (uint32_t)low);
}

void RNG_getState(uint32_t out[6])
{
    for (int i = 0; i < 6; i++)
        out[i] = rng.s[i];
}

void RNG_setState(const uint32_t words[6])
{
    for (int i = 0; i < 6; i++)
        rng.s[i] = words[i];
}
