// The free-kick wall as the set plays read it: its middle (0) and its two
// ends (1 toward +x, 2 toward -x); 0 while no wall stands.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

int32_t TEAMAI_wallPoint(int32_t which, GamePoint *out);
