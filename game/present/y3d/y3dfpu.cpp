// The x87 precision setters. On x86-64 every float the game computes goes
// through SSE, which the x87 control word does not govern; the setters still
// keep its bits as the library always has, for any long double arithmetic.
#include "game/present/y3d/y3d.h"

#include <cstdint>

namespace {

constexpr uint16_t PRECISION_DOUBLE = 0x200; // bit 9
constexpr uint16_t PRECISION_BITS = 0x300;   // bits 8 and 9

#if defined(__x86_64__) || defined(__i386__)
uint16_t readcontrol()
{
    uint16_t word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void writecontrol(uint16_t word)
{
    __asm__ volatile("fldcw %0" : : "m"(word));
}
#else
// No x87 here: the word is kept for the library's own sake.
uint16_t g_control = 0x37F;
uint16_t readcontrol()
{
    return g_control;
}
void writecontrol(uint16_t word)
{
    g_control = word;
}
#endif

} // namespace

void Y3D_setFpuPrecision()
{
    writecontrol((uint16_t)(readcontrol() | PRECISION_DOUBLE));
}

void Y3D_setFpuSingle()
{
    writecontrol((uint16_t)(readcontrol() & ~PRECISION_BITS));
}
