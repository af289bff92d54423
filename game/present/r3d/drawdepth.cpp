// The depth-sorted list: triangles of translucent work queued through a
// layer in batches of up to 64 (each with its vertices, clip codes, texture
// and blend), one 32-bit entry per triangle (depth key in the low half,
// batch and triangle above), sorted farthest first and drawn at the end.
#include "game/present/r3d/draw.h"

#include "engine/blinth/blinth.h"
#include "engine/util/sort.h"
#include "game/present/r3d/vertex.h"

#include <algorithm>

namespace {

constexpr uint32_t UNSET = 0xFFFFFFFFu;

struct SortBatch {
    const BlinthVertex *vertices;
    const uint8_t *codes;   // null: the mesh was wholly in view
    const uint8_t *indexes; // the batch's first u16 triple
    intptr_t texture;
    uint32_t blend;
};

struct DepthList {
    RenderStateBlock states; // culling off
    bool made = false;
    std::vector<SortBatch> batches;
    std::vector<uint32_t> entries, scratch;
    DepthList()
    {
        batches.reserve(R3D_SORTBATCHES);
        entries.reserve(R3D_SORTENTRIES);
        scratch.resize(R3D_SORTENTRIES);
    }
};
DepthList g_list;

// The nearest of the three depths, compared as bit patterns, held to 0..1
// so its key cannot wrap.
uint32_t depthKey(const BlinthVertex &a, const BlinthVertex &b, const BlinthVertex &c)
{
    float z = a.z;
    if (r3d::bits(b.z) < r3d::bits(z))
        z = b.z;
    if (r3d::bits(c.z) < r3d::bits(z))
        z = c.z;
    z = z > 0 ? (z < 1 ? z : 1) : 0;
    return (uint32_t)(z * 65535.0f);
}

// Kept when its screen winding is the one culling keeps (degenerate is not).
bool facing(const BlinthVertex &v0, const BlinthVertex &v1, const BlinthVertex &v2)
{
    return (v2.x - v0.x) * (v0.y - v1.y) < (v2.y - v0.y) * (v0.x - v1.x);
}

} // namespace

uint32_t r3d::driverState(uint32_t code)
{
    const RenderStateCache &c = *R3D_stateCache();
    if (c.driver[code] != UNSET)
        return c.driver[code];
    return c.applied[code] != UNSET ? c.applied[code] : 0;
}

void r3d::beginDepthList()
{
    g_list.batches.clear();
    g_list.entries.clear();
}

uint32_t r3d::depthListEntries()
{
    return (uint32_t)g_list.entries.size();
}

uint32_t r3d::depthListBatches()
{
    return (uint32_t)g_list.batches.size();
}

// A call that does not fit whole is dropped whole.
void r3d::queueDepthList(const BlinthVertex *vertices, const uint8_t *codes, uint32_t triangles, const uint8_t *indexes)
{
    if ((triangles >> 6) + 1 + g_list.batches.size() > R3D_SORTBATCHES ||
        g_list.entries.size() + triangles > R3D_SORTENTRIES)
        return;
    intptr_t texture = R3D_boundTexture();
    uint32_t blend = driverState(BLINTH_STATE_BLEND), cull = driverState(BLINTH_STATE_CULL);
    for (uint32_t first = 0; first < triangles; first += R3D_SORTBATCHSIZE) {
        uint32_t batch = (uint32_t)g_list.batches.size();
        const uint8_t *at = indexes + 6 * (size_t)first;
        g_list.batches.push_back({vertices, codes, at, texture, blend});
        uint32_t n = std::min(R3D_SORTBATCHSIZE, triangles - first);
        for (uint32_t t = 0; t < n; t++) {
            uint32_t i0 = u16(at + 6 * t), i1 = u16(at + 6 * t + 2), i2 = u16(at + 6 * t + 4);
            if (codes && (codes[i0] & codes[i1] & codes[i2]))
                continue;
            if (cull && !facing(vertices[i0], vertices[i1], vertices[i2]))
                continue;
            g_list.entries.push_back(depthKey(vertices[i0], vertices[i1], vertices[i2]) | batch << 16 | t << 26);
        }
    }
}

void r3d::drawDepthList()
{
    std::vector<uint32_t> &entries = g_list.entries;
    SORT_radix16((int32_t)entries.size(), entries.data(), g_list.scratch.data());
    if (R3D_option(R3D_OPTION_NOSORTEDLIST) || entries.empty())
        return;
    if (!g_list.made) {
        R3D_setState(&g_list.states, BLINTH_STATE_CULL, 0);
        g_list.made = true;
    }
    R3D_applyStates(&g_list.states);
    R3D_commitStates();
    uint32_t previous = UNSET;
    for (uint32_t e : entries) {
        uint32_t b = (e >> 16) & (R3D_SORTBATCHES - 1), t = e >> 26;
        const SortBatch &batch = g_list.batches[b];
        const uint8_t *at = batch.indexes + 6 * t;
        uint32_t i[3] = {u16(at), u16(at + 2), u16(at + 4)};
        const BlinthVertex *const v[3] = {&batch.vertices[i[0]], &batch.vertices[i[1]], &batch.vertices[i[2]]};
        if (b != previous) {
            R3D_setTextureBlend(batch.texture, batch.blend);
            previous = b;
        }
        if (batch.codes && (batch.codes[i[0]] | batch.codes[i[1]] | batch.codes[i[2]])) {
            const uint8_t codes[3] = {batch.codes[i[0]], batch.codes[i[1]], batch.codes[i[2]]};
            clipTriangle(v, codes);
        } else {
            BLINTH_drawtri(v[0], v[1], v[2]);
        }
    }
    R3D_applyStates(&g_list.states);
}
