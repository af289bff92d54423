// The free-kick wall as the set plays read it: its middle (0), the end
// toward the post it covers (1) and the other end (2); 0 while no wall
// stands.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

int32_t TEAMAI_wallPoint(int32_t which, GamePoint *out);
