// The gameplay random generator: one deterministic sequence that every machine
// of a network game seeds alike and draws from in the same order. Separate from
// the engine's own generator (engine/sys/rand.h), which serves presentation.
#pragma once

#include <cstdint>

// Replaces the whole state from seed. Only seed modulo 128 reaches the state.
void RNG_seed(uint32_t seed);

// The next value, 0 to 65535.
uint32_t RNG_next();

// RNG_next() modulo (high - low + 1) + low, the modulo taken unsigned: a value
// from low to high inclusive.
int32_t RNG_range(int32_t low, int32_t high);

// The six state words s0..s5, for tests and the determinism guard.
void RNG_getState(uint32_t out[6]);

// Replaces the whole state with six given words (a seed wider than
// RNG_seed's seven bits, made by the caller).
void RNG_setState(const uint32_t words[6]);

