// The vertex transform: the flag reduction and its cache, the table of
// per-format routines (plain float code, the matrix formats behind kernels
// that pick their CPU variant), the post routines for outcodes and
// replication, and the vector primitives.
#include "engine/math/xform.h"

#include "drivers/blinthapi.h"
#include "engine/clip/clip.h"
#include "engine/math/view.h"
#include "engine/math/xformstate.h"
#include "engine/sys/sysinfo.h"

#include <cstddef>
#include <cstring>

namespace {

// One set of settings and one cached routine for the whole program, so transforms with different
// settings must not overlap in time.
XformState s_xform;

// The reciprocal of a depth of 0.0001.
constexpr float ZERODEPTHRHW = 10000.0f;

// The three results are computed before the first is stored, so out may be
// either operand.
void store3(float *out, float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

template <typename T> T exchange(T &slot, T value)
{
    T previous = slot;
    slot = value;
    return previous;
}

// A null must drop the cache: the cached routine would otherwise run on and read through it.
// Changing one pointer for another needs no reset, because the routines fetch it at each call. Nor
// does going from null to a pointer: the cache holds reduced flags, so a request that includes the
// flag no longer matches.
template <typename T> T *setpointer(T *&slot, T *value)
{
    if (!value)
        s_xform.cachedflags = 0xFFFFFFFFu;
    return exchange(slot, value);
}

// The per-vertex work of every format. ZeroGuard: a point at exactly +0
// depth takes a large rhw instead of an infinite one.
template <bool Indexed, bool Matrix, bool Translate, bool Project, bool ViewCopy, bool ZeroGuard>
void transform(int32_t count, const uint8_t *in, uint8_t *out)
{
    const XformState &s = s_xform;
    const ViewState &v = *VIEW_state();
    const float *m = s.matrix;
    const float *t = s.translation;
    for (int32_t i = 0; i < count; i++) {
        // k numbers both the input and the output record, so an indexed run leaves its results in
        // place: index 7 reads record 7 and writes record 7.
        const uint32_t k = Indexed ? s.indexlist[i] : (uint32_t)i;
        float p[3];
        // The point is copied out whole before anything is written, which allows in and out to be
        // the same array when the strides agree.
        std::memcpy(p, in + (ptrdiff_t)k * s.instride, sizeof p);
        if (Matrix) {
            // All three sums need the original p, so they go to separate variables first.
            float x = p[0] * m[0] + p[1] * m[3] + p[2] * m[6];
            float y = p[0] * m[1] + p[1] * m[4] + p[2] * m[7];
            float z = p[0] * m[2] + p[1] * m[5] + p[2] * m[8];
            p[0] = x;
            p[1] = y;
            p[2] = z;
        }
        if (Translate) {
            p[0] += t[0];
            p[1] += t[1];
            p[2] += t[2];
        }
        uint8_t *o = out + (ptrdiff_t)k * s.outstride;
        if (!Project) {
            std::memcpy(o, p, sizeof p);
            continue;
        }
        // View copies are packed at 12 bytes per vertex number, whatever the output stride, and
        // hold the point after matrix and translation.
        if (ViewCopy)
            std::memcpy(s.viewoutput + 3 * (size_t)k, p, sizeof p);
        uint32_t zbits;
        // Comparing bits matches +0 alone; -0 has its top bit set and goes to the division.
        std::memcpy(&zbits, &p[2], sizeof zbits);
        const float rhw = ZeroGuard && zbits == 0 ? ZERODEPTHRHW : 1.0f / p[2];
        // With the initial view, (1, 1, 2) has rhw 0.5 and lands at x = 319.5 + 159.75 = 479.25, y
        // = 239.5 - 159.75 = 79.75. Depth is linear in z, 0 at the near distance and 1 at the far
        // one.
        const float q[4] = {v.scalex * p[0] * rhw + v.centrex, v.centrey - v.scaley * p[1] * rhw,
                            (p[2] - v.nearz) * v.depthscale, rhw};
        std::memcpy(o, q, sizeof q);
    }
}

template <bool Indexed, bool Matrix, bool Translate, bool Project, bool ViewCopy>
void plain(int32_t count, const uint8_t *in, uint8_t *out)
{
    transform<Indexed, Matrix, Translate, Project, ViewCopy, true>(count, in, out);
}

// A matrix kernel: the plain variant (single precision is what the x87 one
// ran at; no processor here has 3DNow!, which would be preferred), else SSE.
template <bool Indexed, bool Translate, bool Project> void kernel(int32_t count, const uint8_t *in, uint8_t *out)
{
    // The variant is chosen on each call, while forcex87 was fixed when the flags were reduced.
    // The plain variant runs without ZeroGuard, so depth +0 gives an infinite rhw here.
    const CpuDescription *cpu = SYS_cpudescription();
    if (s_xform.forcex87 || cpu->k3d || !cpu->sse)
        transform<Indexed, true, Translate, Project, false, false>(count, in, out);
    else
        XFORM_ssevertices(Indexed, Translate, Project, count, in, out);
}

// Runs after the format routine because it reads the finished output records. Codes are stored by
// vertex number, so a repeated index just rewrites the same byte.
template <bool Indexed> void outcodes(int32_t count, const uint8_t *, uint8_t *out)
{
    for (int32_t i = 0; i < count; i++) {
        const uint32_t k = Indexed ? s_xform.indexlist[i] : (uint32_t)i;
        CLIP_outcode(reinterpret_cast<const BlinthVertex *>(out + (ptrdiff_t)k * s_xform.outstride),
                     &s_xform.outcodes[k]);
    }
}

void replicate(int32_t count, const uint8_t *, uint8_t *out)
{
    const XformState &s = s_xform;
    // If the flag survived reduce, repoutcodes is known to be set as well.
    const bool codes = (s.cachedflags & XFORM_OUTCODES) != 0;
    int32_t j = 0;
    for (int32_t i = 0; i < count; i++) {
        // j runs on across vertices: counts of 2, 0, 1 put vertex 0 in records 0 and 1, skip
        // vertex 1 and put vertex 2 in record 2. The destination must hold the sum of the counts.
        for (uint32_t c = 0; c < s.repcounts[i]; c++, j++) {
            // Copies the 16 bytes a projected vertex fills; the rest of the destination record
            // stays as it was.
            std::memcpy(s.repoutput + (ptrdiff_t)j * s.outstride, out + (ptrdiff_t)i * s.outstride, 16);
            if (codes)
                s.repoutcodes[j] = s.outcodes[i];
        }
    }
}

void outcodesreplicate(int32_t count, const uint8_t *in, uint8_t *out)
{
    // The codes must exist before replicate copies them.
    outcodes<false>(count, in, out);
    replicate(count, in, out);
}

// Indexed by flags & 31: 0, 1, 16 and 17 do nothing; view copies count only
// with projection.
constexpr XformRoutine VertexFormatTable[32] = {
    nullptr,
    nullptr,
    kernel<false, false, false>,
    kernel<true, false, false>,
    plain<false, false, true, false, false>,
    plain<true, false, true, false, false>,
    kernel<false, true, false>,
    kernel<true, true, false>,
    plain<false, false, false, true, false>,
    plain<true, false, false, true, false>,
    kernel<false, false, true>,
    kernel<true, false, true>,
    plain<false, false, true, true, false>,
    plain<true, false, true, true, false>,
    kernel<false, true, true>,
    kernel<true, true, true>,
    nullptr,
    nullptr,
    kernel<false, false, false>,
    kernel<true, false, false>,
    plain<false, false, true, false, false>,
    plain<true, false, true, false, false>,
    kernel<false, true, false>,
    kernel<true, true, false>,
    plain<false, false, false, true, true>,
    plain<true, false, false, true, true>,
    plain<false, true, false, true, true>,
    plain<true, true, false, true, true>,
    plain<false, false, true, true, true>,
    plain<true, false, true, true, true>,
    plain<false, true, true, true, true>,
    plain<true, true, true, true, true>,
};

// Indexed by ((flags >> 15) & 7) | (flags & 1).
constexpr XformRoutine VertexPostTable[8] = {
    nullptr, nullptr, outcodes<false>, outcodes<true>, replicate, nullptr, outcodesreplicate, nullptr,
};

// Drops each flag whose setting is missing, so the chosen routines need no null tests of their
// own. The order counts: the outcode flag is settled before replication asks whether it needs
// repoutcodes.
uint32_t reduce(uint32_t flags)
{
    XformState &s = s_xform;
    if (!s.translation)
        flags &= ~XFORM_TRANSLATE;
    if (!s.matrix)
        flags &= ~XFORM_MATRIX;
    if (!s.outcodes)
        flags &= ~XFORM_OUTCODES;
    if (!s.viewoutput)
        flags &= ~XFORM_VIEWCOPY;
    // The default is stored in the shared state, so it stays in force for later calls.
    if (s.instride == 0)
        s.instride = XFORM_DEFAULTINSTRIDE;
    if (s.outstride == 0)
        s.outstride = XFORM_DEFAULTOUTSTRIDE;
    // Replication works on the plain order only.
    if (!s.repcounts || !s.repoutput || ((flags & XFORM_OUTCODES) && !s.repoutcodes) || (flags & XFORM_INDEXED))
        flags &= ~XFORM_REPLICATE;
    // An index request has already ruled replication out by now, even where the list is null and
    // the flag is dropped here.
    if (!s.indexlist)
        flags &= ~XFORM_INDEXED;
    return flags;
}

} // namespace

XformState &XFORM_state()
{
    return s_xform;
}

const float *XFORM_add3(const float *a, const float *b, float *out)
{
    store3(out, a[0] + b[0], a[1] + b[1], a[2] + b[2]);
    return a + 3;
}

const float *XFORM_sub3(const float *a, const float *b, float *out)
{
    store3(out, a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    return a + 3;
}

const float *XFORM_cross3(const float *a, const float *b, float *out)
{
    // Right-handed in the algebraic sense: (1, 0, 0) x (0, 1, 0) gives (0, 0, 1).
    store3(out, a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
    return a + 3;
}

const float *XFORM_point3x3(const float *p, const float *m, float *out)
{
    store3(out, p[0] * m[0] + p[1] * m[3] + p[2] * m[6], p[0] * m[1] + p[1] * m[4] + p[2] * m[7],
           p[0] * m[2] + p[1] * m[5] + p[2] * m[8]);
    return p + 3;
}

const float *XFORM_point3x3t(const float *p, const float *m, const float *t, float *out)
{
    store3(out, p[0] * m[0] + p[1] * m[3] + p[2] * m[6] + t[0], p[0] * m[1] + p[1] * m[4] + p[2] * m[7] + t[1],
           p[0] * m[2] + p[1] * m[5] + p[2] * m[8] + t[2]);
    return p + 3;
}

const float *XFORM_point4x4(const float *p, const float *m, float *out)
{
    // The fourth column (m[3], m[7], m[11], m[15]) is not read, so no w is formed and nothing is
    // divided by it.
    store3(out, p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12], p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13],
           p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14]);
    return p + 3;
}

double XFORM_dot3(const float *a, const float *b)
{
    // Each product of two floats is exact in double; rounding can enter only in the sums.
    return (double)a[0] * b[0] + (double)a[1] * b[1] + (double)a[2] * b[2];
}

const float *XFORM_setmatrix(const float *matrix)
{
    // Marked even when the pointer is the same, so that setting a matrix rewritten in place
    // refreshes a kernel's copy.
    if (matrix)
        s_xform.matrixchanged = 1;
    return setpointer(s_xform.matrix, matrix);
}

const float *XFORM_setmatrix2(const float *translation)
{
    if (translation)
        s_xform.translationchanged = 1;
    return setpointer(s_xform.translation, translation);
}

int32_t XFORM_setinstride(int32_t bytes)
{
    // Other strides leave the cache alone, since the routines read the stride at each call. A 0 is
    // stored as the default, never as 0.
    if (bytes == 0)
        s_xform.cachedflags = 0xFFFFFFFFu;
    return exchange(s_xform.instride, bytes != 0 ? bytes : XFORM_DEFAULTINSTRIDE);
}

int32_t XFORM_setoutstride(int32_t bytes)
{
    if (bytes == 0)
        s_xform.cachedflags = 0xFFFFFFFFu;
    return exchange(s_xform.outstride, bytes != 0 ? bytes : XFORM_DEFAULTOUTSTRIDE);
}

uint8_t *XFORM_setoutcodes(uint8_t *codes)
{
    return setpointer(s_xform.outcodes, codes);
}

const uint32_t *XFORM_setindexlist(const uint32_t *indices)
{
    return setpointer(s_xform.indexlist, indices);
}

float *XFORM_setviewoutput(float *points)
{
    return setpointer(s_xform.viewoutput, points);
}

const uint32_t *XFORM_setrepcounts(const uint32_t *counts)
{
    return setpointer(s_xform.repcounts, counts);
}

void *XFORM_setrepoutput(void *records)
{
    uint8_t *bytes = static_cast<uint8_t *>(records);
    // A typed copy is needed so that the template sees the same pointer type as the slot.
    return setpointer(s_xform.repoutput, bytes);
}

uint8_t *XFORM_setrepoutcodes(uint8_t *codes)
{
    return setpointer(s_xform.repoutcodes, codes);
}

uint32_t XFORM_vertices(uint32_t flags, int32_t count, const void *in, void *out)
{
    XformState &s = s_xform;
    // The request is compared with the reduced flags, so a caller asking for a flag without its
    // setting goes through the reduction on each call and still gets the right routine.
    if (flags != s.cachedflags) {
        flags = reduce(flags);
        s.forcex87 = (flags & XFORM_FORCEX87) != 0;
        s.cachedflags = flags;
        // The low five flags are the table index: matrix with projection is 2 + 8 = 10.
        s.routine = VertexFormatTable[flags & 31];
        // Shifted down by 15, outcodes become 2 and replication 4, and the index flag adds 1:
        // indexed outcodes select entry 3, outcodes with replication entry 6. Indexed replication
        // does not arise, as reduce removes it.
        s.post = flags & (XFORM_OUTCODES | XFORM_REPLICATE)
                     ? VertexPostTable[(flags >> 15 & 7) | (flags & XFORM_INDEXED)]
                     : nullptr;
    }
    // Tested after the cache update, so even an empty call leaves the routine chosen for its
    // flags.
    if (count < 1 || !in || !out)
        return 0;
    const uint8_t *src = static_cast<const uint8_t *>(in);
    uint8_t *dst = static_cast<uint8_t *>(out);
    // Null when the format flags ask for no work. The post routine still runs then, so outcodes
    // can be taken from records already in out.
    if (s.routine)
        s.routine(count, src, dst);
    if (s.post)
        s.post(count, src, dst);
    return s.cachedflags;
}
