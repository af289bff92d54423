// The gameplay draw the animation controller takes its random choices from:
// one slot holding the gameplay generator's next-value function, so the choices
// stay in the gameplay generator's deterministic sequence.
#pragma once

#include <cstdint>

using AnimRandomFn = uint32_t (*)();

// Installs a generator (null: RNG_next again) and returns the one
// it replaced; tests draw from their own.
AnimRandomFn ANIM_setRandom(AnimRandomFn next);

// The next value of the installed generator, 0..65535.
uint32_t ANIM_random();
