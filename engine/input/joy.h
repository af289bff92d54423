// Joysticks: how many the system has, each one's name, buttons and axes, and
// its position on the 0..65535 scale with 32768 the centre.
#pragma once

#include "platform/sdl/sdljoy.h"

#include <cstddef>
#include <cstdint>

// The number of joysticks the system reports (their capabilities are read
// once). Main thread only; the calls below take any thread and know the
// joysticks of the last count.
int JOY_count();

// The joystick's name (cut to fit size), button count and capability bits
// (SDLJOY_HASX .. SDLJOY_HASPOV: x, y, z, r, u, v, point of view); 0 when the
// index is out of range or it cannot be read.
int JOY_oemname(int index, char *name, size_t size, int *buttons, uint32_t *caps);

// One reading into the outs given (any may be null): buttons as bits, six
// axes and the point of view (hundredths of a degree, 65535 centred). 0
// when the index is out of range (nothing is read) or the read fails.
int JOY_read(int index, uint32_t *buttons, uint32_t *x, uint32_t *y, uint32_t *z, uint32_t *r, uint32_t *u,
             uint32_t *v, uint32_t *pov);
