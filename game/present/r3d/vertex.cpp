// The mesh transform and the trail step: the vertex program walked block by
// block, each sub's blended matrix made once, each run handed to the kernel
// of the transform's jobs; and the same program walked again for trails.
#include "game/present/r3d/vertex.h"

#include "engine/clip/clip.h"
#include "game/present/r3d/vertexkernel.h"

#include <array>
#include <utility>

namespace {

using r3d::KernelFn;

// The first index is the job mask itself and the second is 0 for run 1, 1 for more copies. The
// pack expands in mask order, so KERNELS[jobs] needs no lookup.
template <size_t... F>
constexpr std::array<std::array<KernelFn, 2>, R3D_JOBS> kernelTable(std::index_sequence<F...>)
{
    return {{{r3d::kernel<F, false>, r3d::kernel<F, true>}...}};
}
// Every combination of jobs, each with its run-1 and its k-copy kernel.
constexpr auto KERNELS = kernelTable(std::make_index_sequence<R3D_JOBS>());

// The sub's matrix, element by element over the 12 words: op 1 is A; op n
// is the last matrix plus each weight times the difference of the others from it.
void subMatrix(const Matrix34 *world, const uint8_t *nodes, uint32_t op, const uint8_t *weights, float *out)
{
    // The last node has no stored weight; its share is what the others leave of 1. With op 2 and a
    // weight of 0.25 the result is 0.25 A + 0.75 B.
    const float *last = world[nodes[op - 1]].m;
    for (int j = 0; j < 12; j++)
        out[j] = last[j];
    for (uint32_t i = 0; i + 1 < op; i++) {
        float w = r3d::f32(weights + 4 * i);
        const float *a = world[nodes[i]].m;
        for (int j = 0; j < 12; j++)
            out[j] += w * (a[j] - last[j]);
    }
}

// The codes of the runs together: none in view, some not wholly, or all wholly.
struct Combined {
    // Runs coded 2 and 0 combine to 1, 2 and 2 to 2. With no runs added the result is 0.
    bool any = false, partly = false;
    void add(uint8_t code)
    {
        any = any || code != 0;
        partly = partly || code != 2;
    }
    uint8_t result() const { return !any ? 0 : partly ? 1 : 2; }
};

} // namespace

// At most one of the three colour jobs is chosen, with lighting first. The result must stay below
// R3D_JOBS, as it indexes KERNELS.
uint32_t r3d::transformJobs(const RenderMesh *mesh, uint8_t incoming, bool motion)
{
    const MeshRecordView &record = *mesh->record;
    const ModelSetView &set = record.sets[0];
    const RenderInstance *owner = mesh->owner;
    uint32_t jobs = motion ? (uint32_t)R3D_JOB_MOTION : 0u;
    // A mesh known to be fully in view skips the clip tests, and its buffer's codes are then not
    // rewritten.
    if (incoming != 2)
        jobs |= R3D_JOB_CLIP;
    bool lit = owner->lightCount && set.normals && record.materials && mesh->binding && !mesh->binding->lit.empty() &&
               !R3D_option(R3D_OPTION_NOLIGHTING);
    if (lit)
        jobs |= R3D_JOB_LIGHT;
    else if (!mesh->privateBuffer && set.colourCount == 1)
        jobs |= R3D_JOB_SINGLE;
    else if (!mesh->privateBuffer && set.colourCount > 1)
        jobs |= R3D_JOB_COLOURS;
    // A private buffer keeps the u, v it already holds, and likewise its colours when the mesh is
    // not lit.
    if (!mesh->privateBuffer && (!mesh->uvs.empty() || set.uvs))
        jobs |= R3D_JOB_UVS;
    return jobs;
}

uint8_t r3d::transformMesh(RenderMesh *mesh, const Matrix34 *world, uint8_t incoming, bool motion)
{
    MeshRecordView &record = *mesh->record;
    const ModelSetView &set = record.sets[0];
    // A shared-buffer mesh before R3D_finishLoading has nowhere to draw to.
    if (!mesh->buffer || mesh->buffer->buffer->vertices.size() < set.outputCount)
        return mesh->code = 0;
    VertexBuffer &buffer = *mesh->buffer->buffer;
    uint32_t jobs = transformJobs(mesh, incoming, motion);
    // Must come before the walk, since the kernels read the table through w.lit. The light job
    // implies a binding and at least one light.
    if (jobs & R3D_JOB_LIGHT)
        updateLitTable(mesh->owner, mesh->binding);
    const RenderProjection &p = *R3D_projection();
    const ClipView &view = *CLIP_view();
    const RenderStateCache &cache = *R3D_stateCache();
    VertexWalk w{};
    w.positions = drawnPositions(record);
    w.normals = set.normals;
    w.materials = record.materials;
    w.colours = set.colours;
    w.single = set.colourCount == 1 ? u32(set.colours) : 0;
    w.uvs = mesh->uvs.empty() ? set.uvs : reinterpret_cast<const uint8_t *>(mesh->uvs.data());
    // The stream pointers are cursors: kernels take w by reference and leave each one where the
    // next run starts, so runs must go in program order.
    w.out = buffer.vertices.data();
    w.codes = buffer.codes.data();
    w.deltas = buffer.deltas.data();
    w.lit = mesh->binding ? mesh->binding->lit.data() : nullptr;
    w.cx = p.cx;
    w.cy = p.cy;
    w.sx = p.sx;
    w.sy = p.sy;
    w.numerator = p.numerator;
    w.nearZ = p.nearZ;
    w.depthScale = p.depthScale;
    w.strength = R3D_coreStatef(R3D_STATE_TRAILSTRENGTH);
    // Kept as bit patterns because non-negative floats sort like their bits read as signed
    // integers, and a negative float reads as a negative integer.
    w.left = bits(view.left);
    w.right = bits(view.right);
    w.top = bits(view.top);
    w.bottom = bits(view.bottom);
    w.nearRhw = bits(view.nearRhw);
    // Null without lights, which is harmless to the walk: the light job, its one reader, is not
    // chosen then.
    const float *light = mesh->owner->lightCount ? mesh->owner->lights[0]->viewDirection : nullptr;
    const std::array<KernelFn, 2> &kernels = KERNELS[jobs];
    Combined codes;
    r3d::walk(
        record,
        [&](uint32_t op, const uint8_t *nodes, const uint8_t *weights) {
            subMatrix(world, nodes, op, weights, w.m);
            if (jobs & R3D_JOB_LIGHT) {
                // Turns the light into the sub's space instead of turning every normal: n . (R L)
                // equals (n R) . L.
                for (int i = 0; i < 3; i++)
                    w.light[i] = w.m[3 * i] * light[0] + w.m[3 * i + 1] * light[1] + w.m[3 * i + 2] * light[2];
            }
        },
        [&](uint32_t copies, uint32_t length) { codes.add(kernels[copies > 1](w, length, copies)); });
    int32_t bias = (int32_t)cache.core[R3D_STATE_DEPTHBIAS];
    // Without the clip job a run's codes keep their initial all = 0xFF and read as 0, so codes.any
    // says nothing when incoming is 2. That case is tested by itself here and for the mesh's code
    // below.
    if (bias && (incoming == 2 || codes.any)) {
        // Added after the kernels, so the clip codes were made from the unbiased depth. A bias of
        // 64 moves z by about 0.00195.
        float step = (float)bias / 32768.0f;
        for (uint32_t k = 0; k < set.outputCount; k++)
            buffer.vertices[k].z += step;
    }
    mesh->code = incoming == 2 ? 2 : codes.result();
    mesh->stamp = R3D_frameCounter();
    return mesh->code;
}

// Moves the buffer's vertices in place, so each call starts from the image before. The deltas must
// come from an earlier transform with the motion job; they point back to the last position, and a
// strength of 0.25 gets there in four calls.
uint8_t r3d::trailStep(RenderMesh *mesh)
{
    const MeshRecordView &record = *mesh->record;
    if (!mesh->buffer || mesh->buffer->buffer->vertices.size() < record.sets[0].outputCount)
        return 0;
    VertexBuffer &buffer = *mesh->buffer->buffer;
    const RenderProjection &p = *R3D_projection();
    int32_t width = bits(p.targetWidth), height = bits(p.targetHeight);
    BlinthVertex *out = buffer.vertices.data();
    uint8_t *codes = buffer.codes.data();
    const float *delta = buffer.deltas.data();
    Combined combined;
    r3d::walk(
        record, [](uint32_t, const uint8_t *, const uint8_t *) {},
        [&](uint32_t copies, uint32_t length) {
            RunCodes run;
            // Deltas advance once per source vertex, not per copy.
            for (uint32_t i = 0; i < length; i++, delta += 4) {
                BlinthVertex &first = *out;
                first.x += delta[0];
                first.y += delta[1];
                first.z += delta[2];
                first.w += delta[3];
                // Halves alpha and leaves the colour: 0xFF becomes 0x7F, then 0x3F.
                first.colour = (first.colour & 0x00FFFFFFu) | ((first.colour >> 25) << 24);
                uint8_t code = bits(first.x) < 0 ? 0x10 : bits(first.x) > width ? 0x20 : 0;
                code |= bits(first.y) < 0 ? 0x04 : bits(first.y) > height ? 0x08 : 0;
                // The flip also sets bit 0x01, not yet set here, so a vertex behind the eye never
                // codes as in view: 0x10 becomes 0x2D.
                if (bits(first.w) < 0)
                    code ^= 0x3D;
                else if (bits(first.z) < 0)
                    code |= 0x01;
                else if (bits(first.z) >= ONE)
                    code |= 0x02;
                // A run is out when all its vertices share a bit: 0x14 and 0x10 share 0x10, while
                // 0x10 and 0x20 share none and make it partly in view.
                run.all &= code;
                run.any |= code;
                // The first pass writes the vertex onto itself; the others give the copies its
                // position but leave their colour alone.
                for (uint32_t c = 0; c < copies; c++, out++) {
                    out->x = first.x;
                    out->y = first.y;
                    out->z = first.z;
                    out->w = first.w;
                    *codes++ = code;
                }
            }
            combined.add(run.result());
        });
    return combined.result();
}
