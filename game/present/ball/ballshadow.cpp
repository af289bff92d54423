// The ball's shadow quad and its texture coordinates, half a texel in from
// the slot's edges so no neighbouring slot bleeds in.
#include "game/present/ball/ball3d.h"

void BALL_shadowCorners(const float position[3], float rowX, float rowZ, float corners[4][3])
{
    float x = position[0] + position[1] * rowX, z = position[2] + position[1] * rowZ;
    const float dx[4] = {-8, -8, 8, 8}, dz[4] = {-8, 8, 8, -8};
    for (int32_t i = 0; i < 4; i++) {
        corners[i][0] = x + dx[i];
        corners[i][1] = 0;
        corners[i][2] = z + dz[i];
    }
}

void BALL_shadowUVs(int32_t x, int32_t y, int32_t w, int32_t h, int32_t pageW, int32_t pageH, float uv[4][2])
{
    float left = ((float)x + 0.5f) / (float)pageW, right = left + (float)(w - 1) / (float)pageW;
    float top = ((float)y + 0.5f) / (float)pageH, bottom = top + (float)(h - 1) / (float)pageH;
    const float u[4] = {left, left, right, right}, v[4] = {bottom, top, top, bottom};
    for (int32_t i = 0; i < 4; i++)
        uv[i][0] = u[i], uv[i][1] = v[i];
}
