// Engine random numbers: the generator of presentation and audio choices
// (gameplay draws from its own generator, so these never change a match).
#pragma once

#include <cstdint>

// The next value. Unseeded, the generator runs the sequence RAND_seed(0) gives.
uint32_t RAND_next();

// Sets the whole state from seed.
void RAND_seed(uint32_t seed);
