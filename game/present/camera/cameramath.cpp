// The camera's angle arithmetic. Positions stay 16.16 integers; floats serve
// only the arc tangents of the view angles.
#include "game/present/camera/cameramath.h"

#include "engine/math/fmath.h"

#include <cmath>

// Integer helpers turn positions and 16-bit angles into new angles with 64-bit intermediates, so
// differences and products cannot overflow before they are narrowed. The functions keep no state;
// callers typically take view angles, clamp them and then follow them. This product rounds halves
// upward: 3 x 32768 gives 1.5, returned as 2.
int32_t CAM_mulRound(int32_t a, int32_t b)
{
    int64_t product = (int64_t)a * b;
    return (int32_t)((product >> 16) + ((product >> 15) & 1));
}

void CAM_viewAngles(const int32_t p[3], const int32_t q[3], uint16_t *heading, uint16_t *pitch)
{
    float dx = (float)((int64_t)p[0] - q[0]) / 65536.0f;
    float dy = (float)((int64_t)p[1] - q[1]) / 65536.0f;
    float dz = (float)((int64_t)p[2] - q[2]) / 65536.0f;
    float h = MATH_atan2rev(dx, dz);
    float v = MATH_atan2rev(dy, MATH_sqrt(dx * dx + dz * dz));
    // Halves round away from zero.
    *heading = (uint16_t)std::lround(32768.0 - (double)h * 65535.0);
    *pitch = (uint16_t)std::lround(65536.0 - (double)v * 65535.0);
}

uint16_t CAM_follow(uint16_t c, uint16_t w, int32_t r, int32_t step)
{
    int32_t d = (int32_t)w - (int32_t)c;
    // Exactly half a turn goes the way that crosses 0.
    if (d > 32768)
        d -= 65536;
    else if (d < -32768)
        d += 65536;
    else if (d == 32768 || d == -32768)
        d = -d;
    int32_t ticks = step >> 16;
    // Both divisions truncate, so a difference below 2 x r gives no move and c rests just short of
    // w. With d = 1000 and r = 8 a tick moves 62. r must not be 0.
    int64_t move = (int64_t)((d / r) / 2) * ticks;
    if ((d >= 0 && move > d) || (d < 0 && move < d))
        move = d;
    return (uint16_t)((int32_t)c + (int32_t)move);
}

uint16_t CAM_arcClamp(uint16_t v, uint16_t low, uint16_t high, int32_t pitch)
{
    if (high >= low) {
        if (pitch && v < 32768)
            return high;
        if (v > high)
            return high;
        if (v < low)
            return low;
        return v;
    }
    // Here the arc passes 0, and the half of the turn v lies in decides which end it meets.
    if (v < 32768)
        return v > high ? high : v;
    return v < low ? low : v;
}

int32_t CAM_angularDistance(int32_t a, int32_t b)
{
    if (a > 49152 && b < 16384)
        return b - a + 65536;
    if (a < 16384 && b > 49152)
        return a - b + 65536;
    return a > b ? a - b : b - a;
}
