// The vertex pipeline: a mesh's source vertices turned into the driver
// vertices of its buffer by its vertex program (skinned by one to four node
// matrices, projected, clip-coded, lit, coloured, given u, v), the trail
// images of moving meshes, the per-frame lit colour tables, prelighting and
// morphing. Nothing outside game/present/r3d uses this but tests and benchmarks.
#pragma once

#include "game/present/r3d/instance.h"

#include <bit>
#include <cstdint>

// Jobs of one transform, which select its kernel.
enum : uint32_t {
    R3D_JOB_MOTION = 0x01,  // keep last frame's screen position, store the motion delta, alpha 0xFF
    R3D_JOB_CLIP = 0x02,    // clip codes (the mesh is not known to be fully in view)
    R3D_JOB_LIGHT = 0x04,   // per-vertex lighting by the first light
    R3D_JOB_SINGLE = 0x08,  // the set's one colour into every output vertex
    R3D_JOB_COLOURS = 0x10, // one colour per output vertex from the set
    R3D_JOB_UVS = 0x20,     // one u, v pair per output vertex (the mesh's own, else the set's)
    R3D_JOBS = 0x40,
};

namespace r3d {

// The jobs the mesh's transform would do now (motion as given).
uint32_t transformJobs(const RenderMesh *mesh, uint8_t incoming, bool motion);
// Transforms the drawn set into the mesh's buffer through the world
// matrices; incoming is the mesh's visibility. The new clip code (0 out, 1
// partly, 2 fully in view), also stored with the mesh and its frame.
uint8_t transformMesh(RenderMesh *mesh, const Matrix34 *world, uint8_t incoming, bool motion);
// One trail image: every source vertex's first output vertex moved by its
// delta and its alpha halved, the further copies moved with it; the image's code.
uint8_t trailStep(RenderMesh *mesh);
// The binding's LitColours under the instance's first light, once a frame.
void updateLitTable(RenderInstance *instance, ModelBinding *binding);
// A LitColour of one MaterialColour record under a light colour and ambient.
LitColour litColour(const uint8_t *material, const float colour[3], const int32_t ambient[3]);

// Comparisons on a float's bit pattern read as a signed integer.
inline int32_t bits(float f)
{
    return std::bit_cast<int32_t>(f);
}

// trunc(scaled) + base, held to 0..255 (a product past the range cannot
// overflow the conversion).
inline uint32_t channel(float scaled, int32_t base)
{
    int32_t t = scaled < 256.0f ? (scaled > -256.0f ? (int32_t)scaled : -256) : 256;
    t += base;
    return t < 0 ? 0 : t > 255 ? 255 : (uint32_t)t;
}

// The colour of a vertex whose normal meets the light at d: the unlit
// colour when d is not above 0.
inline uint32_t shade(float d, const LitColour &lit)
{
    if (bits(d) < 1)
        return lit.packed;
    return lit.alpha | channel(d * lit.r, lit.R) << 16 | channel(d * lit.g, lit.G) << 8 | channel(d * lit.b, lit.B);
}
// The morph of the drawn positions for the scene time and core states 17-19.
void morphStep(MeshRecordView *record);

} // namespace r3d
