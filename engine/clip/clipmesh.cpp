// The clip pipeline's primitives and meshes: trivial reject (the AND of the
// codes is not 0) and accept (their masked OR is 0), accepted mesh primitives
// batched into driver meshes, the rest to the clipper of the current mode.
#include "engine/clip/clip.h"

#include "engine/clip/clipshared.h"
#include "engine/clip/clipwork.h"

#include <utility>

namespace {

// A batch holds more than this many waiting primitives only when nothing
// needed clipping: a clipped one is drawn first, ahead of those before it.
constexpr int32_t CLIP_FLUSHBEFORE = 200;
// In the quad mesh paths a batch of five or more triangles is sent before a clipped one, while up
// to four may still wait and be drawn after it.
constexpr int32_t CLIP_FLUSHBEFORE_QUADMESH = 4;

// Holds the caller's arrays by pointer together with values copied from the clip state, so a later
// change of index size or accept mask does not reach a mesh already being walked. Codes are looked
// up by vertex number, not by index slot.
struct Mesh {
    const uint8_t *vertices;
    const void *indexes;
    const uint8_t *codes;
    int32_t indexsize;
    int32_t stride;
    // Only these outcode bits make a primitive need clipping. The reject tests do not use the
    // mask, so a bit left out of it can still reject a primitive.
    uint8_t acceptmask;

    uint32_t number(int32_t slot) const { return clip::vertexnumber(indexes, indexsize, slot); }
    const BlinthVertex *at(uint32_t k) const
    {
        // Both factors are widened before the multiplication, so a large vertex number times the
        // stride cannot overflow 32 bits.
        return reinterpret_cast<const BlinthVertex *>(vertices + (size_t)k * (size_t)stride);
    }
};

Mesh mesh(const void *vertices, const void *indexes, const uint8_t *codes, bool layoutstride)
{
    const ClipState &s = clip::state();
    // With layoutstride false the step is the size of BlinthVertex, whatever layout the state has
    // set.
    int32_t stride = layoutstride && s.layout ? (int32_t)sizeof(ClipVertex40) : (int32_t)sizeof(BlinthVertex);
    return {static_cast<const uint8_t *>(vertices), indexes, codes, s.indexsize, stride, s.acceptmask};
}

// The vertex numbers of n slots from first on, and their codes.
struct Primitive {
    uint32_t k[4];
    uint8_t c[4];
};

Primitive primitive(const Mesh &m, int32_t first, int32_t n)
{
    // Zeroed first, so with n = 3 the fourth number and code are 0. n may be at most 4, the size
    // of both arrays.
    Primitive p = {};
    for (int32_t j = 0; j < n; j++) {
        p.k[j] = m.number(first + j);
        p.c[j] = m.codes[p.k[j]];
    }
    return p;
}

// Only the counts live here. The vertex numbers themselves go into the one list in the clip state,
// so two batches cannot be filled at the same time.
struct Batch {
    int32_t numbers = 0;
    int32_t primitives = 0;
};

// The flag quads must match how the list was filled: four numbers for each primitive when true,
// three when false. An empty batch submits nothing.
void flush(Batch &b, const Mesh &m, bool quads)
{
    if (b.primitives) {
        // The list holds numbers counted from the start of the caller's array, so the base goes
        // along unshifted.
        const BlinthVertex *base = reinterpret_cast<const BlinthVertex *>(m.vertices);
        uint32_t *list = clip::state().batch;
        if (quads)
            CLIP_submitquadmesh(b.primitives, base, list);
        else
            CLIP_submittrimesh(b.primitives, base, list);
    }
    // Both counts return to 0, so the next primitive overwrites the list from its start.
    b = {};
}

// One triangle of a mesh: skipped, batched or clipped.
void meshtriangle(const Mesh &m, Batch &b, uint32_t i0, uint32_t i1, uint32_t i2, int32_t flushbefore)
{
    uint8_t codes[3] = {m.codes[i0], m.codes[i1], m.codes[i2]};
    if (codes[0] & codes[1] & codes[2])
        return;
    uint32_t orcode = (uint32_t)(codes[0] | codes[1] | codes[2]) & m.acceptmask;
    if (!orcode) {
        uint32_t *list = clip::state().batch;
        list[b.numbers++] = i0;
        list[b.numbers++] = i1;
        list[b.numbers++] = i2;
        b.primitives++;
        // Tested after adding, so on every entry there is room for three more numbers and the
        // writes above need no check of their own.
        if (b.numbers > CLIP_BATCH - 3)
            flush(b, m, false);
        return;
    }
    if (b.primitives > flushbefore)
        flush(b, m, false);
    const BlinthVertex *v[3] = {m.at(i0), m.at(i1), m.at(i2)};
    // The result is ignored: a triangle clipped away entirely just adds nothing to the mesh.
    CLIP_polygon(v, codes, orcode, 3);
}

// One triangle on its own three codes: rejected, drawn, or clipped.
int32_t triangle(const BlinthVertex *const v[3], const uint8_t codes[3], uint8_t acceptmask)
{
    if (codes[0] & codes[1] & codes[2])
        return -1;
    // The mask is applied only after the reject test. The clipper then gets the masked OR, but the
    // corner codes unmasked.
    uint32_t orcode = (uint32_t)(codes[0] | codes[1] | codes[2]) & acceptmask;
    if (!orcode)
        return CLIP_submittri(v[0], v[1], v[2]);
    return CLIP_polygon(v, codes, orcode, 3);
}

} // namespace

int32_t CLIP_drawtri(const BlinthVertex *const vertices[3], const uint8_t codes[3])
{
    // The accept test alone: a triangle wholly outside one plane is left to the clipper.
    uint32_t orcode = (uint32_t)(codes[0] | codes[1] | codes[2]) & clip::state().acceptmask;
    if (!orcode)
        return CLIP_submittri(vertices[0], vertices[1], vertices[2]);
    return CLIP_polygon(vertices, codes, orcode, 3);
}

int32_t CLIP_drawtri3(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c)
{
    const BlinthVertex *v[3] = {a, b, c};
    uint8_t codes[3];
    // Takes no codes from the caller; each corner's is worked out here first.
    for (int i = 0; i < 3; i++)
        CLIP_outcode(v[i], &codes[i]);
    return triangle(v, codes, clip::state().acceptmask);
}

int32_t CLIP_drawquad(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c, const BlinthVertex *d)
{
    const BlinthVertex *v[4] = {a, b, c, d};
    uint8_t codes[4];
    for (int i = 0; i < 4; i++)
        CLIP_outcode(v[i], &codes[i]);
    if (codes[0] & codes[1] & codes[2] & codes[3])
        return -1;
    uint8_t mask = clip::state().acceptmask;
    if (!((codes[0] | codes[1] | codes[2] | codes[3]) & mask))
        return CLIP_submitquad(a, b, c, d);
    // The quad is split along a-c into (a, b, c) and (a, c, d), both keeping the quad's winding.
    const BlinthVertex *second[3] = {a, c, d};
    uint8_t secondcodes[3] = {codes[0], codes[2], codes[3]};
    triangle(v, codes, mask);
    // The result is that of the second triangle alone; the first one's is dropped.
    return triangle(second, secondcodes, mask);
}

// When the quad is not accepted whole, both arrays are overwritten, so the caller must not use
// them afterwards as the original quad. There is no reject test for the whole quad, only the one
// each half gets in triangle().
int32_t CLIP_drawquadv(const BlinthVertex *vertices[4], uint8_t codes[4])
{
    uint8_t mask = clip::state().acceptmask;
    if (!((codes[0] | codes[1] | codes[2] | codes[3]) & mask))
        return CLIP_submitquad(vertices[0], vertices[1], vertices[2], vertices[3]);
    triangle(vertices, codes, mask);
    // The second triangle (0, 2, 3) in the caller's arrays.
    vertices[1] = vertices[2];
    // The order matters: entry 2 must be copied down before it is replaced. Corners 0, 1, 2, 3 end
    // up as 0, 2, 3, 3, of which the first three are used.
    vertices[2] = vertices[3];
    codes[1] = codes[2];
    codes[2] = codes[3];
    return triangle(vertices, codes, mask);
}

void CLIP_drawtrimesh(int32_t count, const void *vertices, const void *indexes, const uint8_t *codes)
{
    Mesh m = mesh(vertices, indexes, codes, true);
    Batch b;
    for (int32_t i = 0; i < count; i++)
        meshtriangle(m, b, m.number(3 * i), m.number(3 * i + 1), m.number(3 * i + 2), CLIP_FLUSHBEFORE);
    // Sends what is still waiting; without it the last accepted triangles would not be drawn.
    flush(b, m, false);
}

// Accepted quads are submitted at once, ahead of any triangles still waiting. Only halves of the
// other quads reach the batch.
void CLIP_drawquadmesh(int32_t count, const void *vertices, const void *indexes, const uint8_t *codes)
{
    Mesh m = mesh(vertices, indexes, codes, true);
    Batch b;
    for (int32_t i = 0; i < count; i++) {
        auto [k, c] = primitive(m, 4 * i, 4);
        if (c[0] & c[1] & c[2] & c[3])
            continue;
        if (!((c[0] | c[1] | c[2] | c[3]) & m.acceptmask)) {
            CLIP_submitquad(m.at(k[0]), m.at(k[1]), m.at(k[2]), m.at(k[3]));
            continue;
        }
        // Each half is tested again on its own codes. If only corner 3 is outside, (0, 1, 2) is
        // batched and (0, 2, 3) is clipped.
        meshtriangle(m, b, k[0], k[1], k[2], CLIP_FLUSHBEFORE_QUADMESH);
        meshtriangle(m, b, k[0], k[2], k[3], CLIP_FLUSHBEFORE_QUADMESH);
    }
    flush(b, m, false);
}

// Quads stay whole here: accepted ones are batched as four numbers each, the others clipped as one
// four-cornered polygon.
void CLIP_drawquadmesh4(int32_t count, const void *vertices, const void *indexes, const uint8_t *codes)
{
    Mesh m = mesh(vertices, indexes, codes, true);
    Batch b;
    uint32_t *list = clip::state().batch;
    for (int32_t i = 0; i < count; i++) {
        auto [k, c] = primitive(m, 4 * i, 4);
        if (c[0] & c[1] & c[2] & c[3])
            continue;
        uint32_t orcode = (uint32_t)(c[0] | c[1] | c[2] | c[3]) & m.acceptmask;
        if (!orcode) {
            for (uint32_t n : k)
                list[b.numbers++] = n;
            b.primitives++;
            // Leaves room for the four numbers of the next quad.
            if (b.numbers > CLIP_BATCH - 4)
                flush(b, m, true);
            continue;
        }
        if (b.primitives > CLIP_FLUSHBEFORE)
            flush(b, m, true);
        const BlinthVertex *v[4] = {m.at(k[0]), m.at(k[1]), m.at(k[2]), m.at(k[3])};
        CLIP_polygon(v, c, orcode, 4);
    }
    flush(b, m, true);
}

void CLIP_drawtris(int32_t count, const void *vertices, const void *indexes, const uint8_t *codes)
{
    Mesh m = mesh(vertices, indexes, codes, false);
    for (int32_t i = 0; i < count; i++) {
        auto [k, c] = primitive(m, 3 * i, 3);
        const BlinthVertex *v[3] = {m.at(k[0]), m.at(k[1]), m.at(k[2])};
        CLIP_drawtri(v, c);
    }
}

void CLIP_drawquads(int32_t count, const void *vertices, const void *indexes, const uint8_t *codes)
{
    Mesh m = mesh(vertices, indexes, codes, false);
    for (int32_t i = 0; i < count; i++) {
        auto [k, c] = primitive(m, 4 * i, 4);
        const BlinthVertex *v[4] = {m.at(k[0]), m.at(k[1]), m.at(k[2]), m.at(k[3])};
        // The call may reorder v and c, which are local copies, so the mesh's own codes stay
        // unchanged for other quads sharing these vertices.
        CLIP_drawquadv(v, c);
    }
}

void CLIP_drawlinemesh(int32_t count, const void *vertices, const void *indexes, const uint8_t *codes)
{
    Mesh m = mesh(vertices, indexes, codes, false);
    for (int32_t i = 0; i < count; i++) {
        uint32_t a = m.number(2 * i), b = m.number(2 * i + 1);
        CLIP_drawline(m.at(a), m.at(b), codes[a], codes[b]);
    }
}

// count is the number of triangles, so count + 2 index slots are read.
void CLIP_drawtristrip(int32_t count, const void *vertices, const void *indexes, const uint8_t *codes)
{
    Mesh m = mesh(vertices, indexes, codes, false);
    for (int32_t i = 0; i < count; i++) {
        // Every odd triangle turned round, so the strip keeps one winding.
        auto [k, c] = primitive(m, i, 3);
        if (i & 1) {
            std::swap(k[0], k[2]);
            // The codes must move with their vertices. Triangle 1 covers slots 1, 2, 3 and is
            // passed on as 3, 2, 1.
            std::swap(c[0], c[2]);
        }
        const BlinthVertex *v[3] = {m.at(k[0]), m.at(k[1]), m.at(k[2])};
        CLIP_drawtri(v, c);
    }
}

// Goes through the decisions of CLIP_drawquadmesh without submitting. The result is 0 when nothing
// would be drawn, 1 when only unclipped pieces would, and 3 once a clipped piece remains.
uint32_t CLIP_testquadmesh(int32_t count, const void *vertices, const void *indexes, const uint8_t *codes)
{
    Mesh m = mesh(vertices, indexes, codes, true);
    uint32_t result = 0;
    Batch b;
    auto half = [&](uint32_t i0, uint32_t i1, uint32_t i2) {
        uint8_t c[3] = {codes[i0], codes[i1], codes[i2]};
        if (c[0] & c[1] & c[2])
            return;
        uint32_t orcode = (uint32_t)(c[0] | c[1] | c[2]) & m.acceptmask;
        if (!orcode) {
            // Only counted; the shared list is not written.
            b.numbers += 3;
            b.primitives++;
            if (b.numbers > CLIP_BATCH - 3) {
                result |= 1;
                b = {};
            }
            return;
        }
        if (b.primitives > CLIP_FLUSHBEFORE_QUADMESH) {
            result |= 1;
            b = {};
        }
        const BlinthVertex *v[3] = {m.at(i0), m.at(i1), m.at(i2)};
        // A triangle clipped away adds nothing.
        int32_t left = CLIP_polytest(v, c, orcode, 3);
        // The test keeps out -1, which would set all the bits of the result.
        if (left > 0)
            result |= (uint32_t)left;
    };
    for (int32_t i = 0; i < count; i++) {
        auto [k, c] = primitive(m, 4 * i, 4);
        if (c[0] & c[1] & c[2] & c[3])
            continue;
        if (!((c[0] | c[1] | c[2] | c[3]) & m.acceptmask)) {
            result |= 1;
            continue;
        }
        half(k[0], k[1], k[2]);
        half(k[0], k[2], k[3]);
    }
    if (b.primitives)
        result |= 1;
    return result;
}
