// The gameplay draw the animation controller takes its random choices from:
// one slot holding the match generator's next-value function, so the choices
// stay in the match's deterministic sequence.
#pragma once

#include <cstdint>

using AnimRandomFn = uint32_t (*)();

// Installs the generator (null: none) and returns the one it replaced.
AnimRandomFn ANIM_setRandom(AnimRandomFn next);

// The next value of the installed generator, 0..65535; drawing with none
// installed is misuse.
uint32_t ANIM_random();
