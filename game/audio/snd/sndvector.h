// Directions of the sound library: an azimuth and an elevation (65536 to the
// turn) as a 16.16 unit vector, from a quarter-sine table.
#pragma once

#include <cstdint>

// Entry i of 257: min(65535, floor(65536 sin(pi i / 512))).
uint16_t SND_quartersine(int32_t i);

// x = 65536 sin a cos e (right), y = 65536 sin e (up), z = 65536 cos a cos e
// (ahead).
void SND_anglestovector(uint16_t azimuth, int16_t elevation, int32_t out[3]);
