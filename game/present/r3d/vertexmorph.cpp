// Morphing: the drawn positions moved between the mesh's key sets by the
// scene time, looping over the keys or back and forth.
#include "game/present/r3d/vertex.h"

#include <algorithm>
#include <cmath>

namespace {

// t modulo m, floored (0 <= result < m); 0 for a period of 0 or no number.
float wrapped(float t, float m)
{
    if (!(m > 0) || !std::isfinite(t))
        return 0;
    float r = t - std::floor(t / m) * m;
    return r >= 0 && r < m ? r : 0;
}

} // namespace

void r3d::morphStep(MeshRecordView *record)
{
    uint32_t n = (uint32_t)record->sets.size();
    if (n < 2)
        return;
    const RenderStateCache &cache = *R3D_stateCache();
    float t = R3D_sceneTime() * R3D_coreStatef(R3D_STATE_MORPHRATE) + R3D_coreStatef(R3D_STATE_MORPHPHASE);
    float keys = (float)(n - 2);
    // Keys 1 .. n-1; with two sets there is one key to show.
    if ((uint8_t)cache.core[R3D_STATE_MORPHBOUNCE]) {
        t = wrapped(t, 2 * keys);
        if (t >= keys)
            t = 2 * keys - t;
    } else {
        t = wrapped(t, keys);
    }
    t += 1;
    uint32_t i = std::min((uint32_t)t, n - 1);
    makeDrawn(*record);
    float *drawn = record->drawn.data();
    const ModelSetView &a = record->sets[i];
    if (t == (float)i || i + 1 >= n) {
        if (a.vertexCount)
            std::memcpy(drawn, a.positions, 12 * (size_t)a.vertexCount);
        return;
    }
    const ModelSetView &b = record->sets[i + 1];
    float f = t - (float)i;
    uint32_t count = 3 * std::min(a.vertexCount, b.vertexCount);
    for (uint32_t k = 0; k < count; k++) {
        float from = f32(a.positions + 4 * k), to = f32(b.positions + 4 * k);
        drawn[k] = from + (to - from) * f;
    }
}
