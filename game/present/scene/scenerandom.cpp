/*
 * Steps a 32-bit linear congruential generator and hands out 15 bits of its state.
 */
#include "game/present/scene/scenerandom.h"

namespace {

uint32_t g_state = 1;

} // namespace

void WORLD_seedRandom(uint32_t seed)
{
    g_state = seed;
}

int32_t WORLD_random()
{
    g_state = g_state * 1103515245u + 12345u;
    return (int32_t)(g_state >> 16 & 0x7FFF);
}
