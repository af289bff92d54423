// Submission of one primitive group: the index width the driver is told,
// then the whole group as one mesh (or the driver's indexed-mesh record),
// triangle by triangle with a growing depth offset, or through the clip
// pipeline when the mesh is partly in view.
#include "game/present/r3d/draw.h"

#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"

namespace {

constexpr uint32_t INDEXED_KIND = 4, INDEXED_TAG = 452;
constexpr uint32_t U16_LIMIT = 0xFFFF;

struct Submit {
    uint8_t narrow = 0; // 1 once the driver was told 2-byte indexes, 0 after 4
    float offset = 0;   // the per-triangle depth offset
};
Submit g_submit;

// The clip pipeline reads index slots of its index size, and sends its own
// meshes and fans with 4-byte indexes, setting state 70 back to that size
// afterwards: u16 indexes (mode 0) are read with a size of 2, which also
// leaves the driver taking 2-byte indexes as the core believes.
struct ClipIndexes {
    int32_t size;
    explicit ClipIndexes(int32_t bytes) : size(bytes)
    {
        if (size != 4)
            CLIP_setindexsize(size);
    }
    ~ClipIndexes()
    {
        if (size != 4)
            CLIP_setindexsize(4);
    }
};

// The group's indexes as u32 triples, converted once.
const uint32_t *triples(RenderMesh *mesh, uint32_t g)
{
    if (mesh->triples.empty())
        mesh->triples.resize(mesh->record->groups.size());
    std::vector<uint32_t> &t = mesh->triples[g];
    const ModelGroupView &group = mesh->record->groups[g];
    if (t.size() != group.indexCount) {
        t.resize(group.indexCount);
        for (uint32_t i = 0; i < group.indexCount; i++)
            t[i] = r3d::u16(group.indexes + 2 * i);
    }
    return t.data();
}

struct Indexes {
    const uint8_t *u16s;   // mode 0
    const uint32_t *u32s;  // modes 1 and 2
    uint32_t at(uint32_t i) const { return u32s ? u32s[i] : r3d::u16(u16s + 2 * i); }
    const void *pointer() const { return u32s ? (const void *)u32s : (const void *)u16s; }
};

// Triangles one by one, each with the running offset added to its depths and taken off again.
void oneByOne(uint32_t triangles, BlinthVertex *vertices, const uint8_t *codes, const Indexes &ix, bool clipped)
{
    float step = (float)(int32_t)R3D_stateCache()->core[R3D_STATE_DEPTHSTEP] / 32768.0f;
    for (uint32_t t = 0; t < triangles; t++) {
        BlinthVertex *v[3] = {&vertices[ix.at(3 * t)], &vertices[ix.at(3 * t + 1)], &vertices[ix.at(3 * t + 2)]};
        float depth[3] = {v[0]->z, v[1]->z, v[2]->z};
        for (BlinthVertex *p : v)
            p->z += g_submit.offset;
        if (clipped) {
            const uint8_t c[3] = {codes[ix.at(3 * t)], codes[ix.at(3 * t + 1)], codes[ix.at(3 * t + 2)]};
            const BlinthVertex *const cv[3] = {v[0], v[1], v[2]};
            r3d::clipTriangle(cv, c);
        } else {
            BLINTH_drawtri(v[0], v[1], v[2]);
        }
        for (int i = 2; i >= 0; i--)
            v[i]->z = depth[i];
        g_submit.offset += step;
    }
}

} // namespace

void r3d::resetTriangleOffset()
{
    g_submit.offset = 0;
}

void r3d::clipTriangle(const BlinthVertex *const vertices[3], const uint8_t codes[3])
{
    ClipIndexes sizes(g_submit.narrow ? 2 : 4);
    CLIP_drawtri(vertices, codes);
}

void r3d::submitGroup(RenderMesh *mesh, uint32_t g, uint8_t code)
{
    const ModelGroupView &group = mesh->record->groups[g];
    uint32_t triangles = group.indexCount / 3;
    if (!triangles)
        return;
    uint32_t mode = R3D_option(R3D_OPTION_INDEXMODE);
    if (mode == 0 && !g_submit.narrow) {
        BLINTH_setstate(BLINTH_STATE_INDEXWIDTH, 2);
        g_submit.narrow = 1;
    } else if (mode == 1 && g_submit.narrow) {
        BLINTH_setstate(BLINTH_STATE_INDEXWIDTH, 4);
        g_submit.narrow = 0;
    }
    Indexes ix = {group.indexes, mode == 0 ? nullptr : triples(mesh, g)};
    VertexBuffer &buffer = *mesh->buffer->buffer;
    BlinthVertex *vertices = buffer.vertices.data();
    bool stepped = (int32_t)R3D_stateCache()->core[R3D_STATE_DEPTHSTEP] != 0;
    uint32_t outputs = mesh->record->sets[0].outputCount;
    if (code == 2 && !stepped) {
        // The record's counts are u16: a larger group goes as a plain mesh.
        if (mode == 2 && R3D_option(R3D_OPTION_INDEXEDMESH) && !R3D_option(R3D_OPTION_NOINDEXEDMESH) &&
            outputs <= U16_LIMIT && group.indexCount <= U16_LIMIT) {
            BlinthIndexedMesh record = {INDEXED_KIND,          INDEXED_TAG, vertices, (uint16_t)outputs,
                                        reinterpret_cast<const uint16_t *>(group.indexes),
                                        (uint16_t)group.indexCount};
            BLINTH_setstate(BLINTH_STATE_MESH, (intptr_t)&record);
        } else {
            BLINTH_drawtrimesh((int32_t)triangles, vertices, ix.pointer());
        }
    } else if (code == 2) {
        oneByOne(triangles, vertices, nullptr, ix, false);
    } else if (!stepped) {
        ClipIndexes sizes(mode == 0 ? 2 : 4);
        CLIP_drawtrimesh((int32_t)triangles, vertices, ix.pointer(), buffer.codes.data());
    } else {
        oneByOne(triangles, vertices, buffer.codes.data(), ix, true);
    }
    if (R3D_option(R3D_OPTION_SYNCGROUPS)) {
        BLINTH_flushwindow();
        BLINTH_sync(0);
    }
}
