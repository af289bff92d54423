// The gameplay draws by name: every chance the simulation takes is one of
// these on the gameplay generator, so each costs exactly one RNG_next
// and machines that agree on the sequence agree on every choice.
#pragma once

#include "game/sim/rng.h"

#include <cstdint>

// A coin flip: 1 on heads.
inline uint32_t RNG_coinFlip()
{
    return RNG_next() & 1;
}

// A k-in-n draw: 1 with chance k/n. n must be positive.
inline uint32_t RNG_chance(uint32_t k, uint32_t n)
{
    return RNG_next() % n < k ? 1u : 0u;
}

// A random of n: 0..n-1. n must be positive.
inline uint32_t RNG_randomOf(uint32_t n)
{
    return RNG_next() % n;
}

// A percentage draw against a limit: 1 when the draw of 0..99 is at or below
// the limit, so a limit of 0 still comes up one time in a hundred.
inline uint32_t RNG_percentAtOrBelow(uint32_t limit)
{
    return RNG_next() % 100 <= limit ? 1u : 0u;
}
