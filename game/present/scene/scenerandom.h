// The scene's own pseudo-random numbers for its objects' looks (props' idle
// phases, raindrops): seeded at scene load, apart from the match's generator
// and from RAND_next, so a frame drawn or not never changes what follows.
#pragma once

#include <cstdint>

void WORLD_seedRandom(uint32_t seed);
// 0..32767.
int32_t WORLD_random();
