// Face animation, until it is built: never enabled, no channels read.
#pragma once

#include <cstdint>

int32_t FACE_isEnabled();
// The actor's 17 face points (x, y, z in 1/1024) of this frame; < 0 when
// its channels cannot be read.
int32_t FACE_mixFrame(int32_t actor, int16_t *points);
