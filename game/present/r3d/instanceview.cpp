// Where an instance is this frame: the visibility of its box (and of each
// copy's), the level of detail its depth selects, its nodes' world
// matrices, the shadow cell under it, and each mesh's own box test.
#include "game/present/r3d/instance.h"

#include "game/present/r3d/r3dcore.h"

#include <algorithm>

namespace {

// The box outcode of a view-space point against the view's slopes and depth range.
uint8_t cornerCode(float x, float y, float z, const RenderProjection &p)
{
    uint8_t code = 0;
    // Each side is tested by comparing the scaled coordinate with z, so nothing is divided by z
    // and a point behind the eye still gets a code. At z = 10 a kx * x of 12 sets 32, -12 sets 16,
    // and 10 itself sets neither.
    if (p.kx * x > z)
        code |= 32;
    else if (p.kx * x < -z)
        code |= 16;
    if (p.ky * y > z)
        code |= 4;
    else if (p.ky * y < -z)
        code |= 8;
    if (z < p.nearZ)
        return code | 1;
    if (z > p.farZ)
        code |= 2;
    return code;
}

Matrix34 offsetOf(const ModelRecordView *model, uint32_t node)
{
    Matrix34 m;
    const uint8_t *p = model->nodes + r3d::NODE_BYTES * node + 4;
    for (int j = 0; j < 12; j++)
        m.m[j] = r3d::f32(p + 4 * j);
    return m;
}

// Read as signed: a negative value counts back from the node to its parent, and 0 or more is the
// number of a view slot.
int32_t parentOf(const ModelRecordView *model, uint32_t node)
{
    return (int32_t)r3d::u32(model->nodes + r3d::NODE_BYTES * node);
}

// Node 0 hangs from the view slot its parent value names.
const Matrix34 &slotOf(const RenderInstance *instance)
{
    // The cast meets no negative number, since Check::model refuses a file whose node 0 has a
    // negative parent.
    return *R3D_viewMatrix((uint32_t)parentOf(instance->model, 0));
}

// A second pass, run once the slot's world matrices are built. Children chain from world[i + p]
// without its offset, so multiplying it in during the first pass would carry a parent's offset
// into its children. Node 0 takes none.
void applyOffsets(const RenderInstance *instance, const LodSlot &slot, std::vector<Matrix34> &world)
{
    for (uint32_t i = 1; i < instance->nodeCount; i++) {
        if (slot.used[i])
            world[i] = r3d::product(offsetOf(instance->model, i), world[i]);
    }
}

} // namespace

uint8_t r3d::boxVisibility(const uint8_t *box, const Matrix34 &m, float *minZ, float *maxZ)
{
    const RenderProjection &p = *R3D_projection();
    float b[6];
    for (int j = 0; j < 6; j++)
        b[j] = f32(box + 4 * j);
    uint8_t all = 0xFF, any = 0;
    float lo = 0, hi = 0;
    for (int corner = 0; corner < 8; corner++) {
        // The corner's bits pick min or max per axis: corner 5 (binary 101) takes max x, min y and
        // max z.
        float x = b[corner & 1 ? 3 : 0], y = b[corner & 2 ? 4 : 1], z = b[corner & 4 ? 5 : 2];
        float v[3];
        for (int j = 0; j < 3; j++)
            v[j] = x * m.m[j] + y * m.m[3 + j] + z * m.m[6 + j] + m.m[9 + j];
        uint8_t code = cornerCode(v[0], v[1], v[2], p);
        all &= code;
        any |= code;
        lo = corner ? std::min(lo, v[2]) : v[2];
        hi = corner ? std::max(hi, v[2]) : v[2];
    }
    *minZ = lo;
    *maxZ = hi;
    // A bit left in all means the eight corners lie outside one same plane, so the box cannot be
    // in view. Corners outside different planes, such as codes 16 and 32, leave all at 0 and any
    // at 48 and give 1, even for a box that misses the view.
    return all ? 0 : any ? 1 : 2;
}

uint8_t r3d::instanceVisibility(RenderInstance *instance)
{
    uint32_t frame = R3D_frameCounter();
    if (instance->visStamp == frame)
        return instance->visibility;
    const RenderStateCache *cache = R3D_stateCache();
    auto *followed = reinterpret_cast<RenderInstance *>(cache->core[R3D_STATE_FOLLOW]);
    if (followed) {
        // Hung from the other instance's node: its place and its visibility.
        uint32_t node = (uint32_t)cache->core[R3D_STATE_FOLLOWNODE];
        if (node < followed->nodeCount)
            instance->world[0] = followed->world[node];
        RenderStateBlock unfollow;
        // The nested call below reads the same follow state. Were it still set, followed would
        // count as following itself and, unless already stamped this frame, would recurse without
        // end.
        R3D_setState(&unfollow, R3D_CORE + R3D_STATE_FOLLOW, 0);
        R3D_applyStates(&unfollow);
        uint8_t visibility = instanceVisibility(followed);
        R3D_applyStates(&unfollow);
        instance->visibility = visibility;
    } else {
        instance->world[0] = product(instance->local[0], slotOf(instance));
        instance->visibility = boxVisibility(instance->model->box, instance->world[0], &instance->minZ,
                                             &instance->maxZ);
        instance->midZ = (instance->minZ + instance->maxZ) / 2;
    }
    instance->visStamp = frame;
    return instance->visibility;
}

uint8_t r3d::copyVisibility(RenderInstance *instance, InstanceCopy *copy)
{
    uint32_t frame = R3D_frameCounter();
    if (copy->stamp == frame)
        return copy->visibility;
    // The copy's matrix goes between the instance's own and the view slot's; the box is the one
    // all copies share.
    copy->world[0] = product(product(instance->local[0], copy->matrix), slotOf(instance));
    copy->visibility = boxVisibility(instance->model->box, copy->world[0], &copy->minZ, &copy->maxZ);
    copy->midZ = (copy->minZ + copy->maxZ) / 2;
    copy->stamp = frame;
    return copy->visibility;
}

// Overlapping ranges hold the slot the instance is in (hysteresis); the far
// limit belongs to the slot.
uint32_t r3d::selectLod(const std::vector<LodSlot> &slots, uint32_t current, float midZ)
{
    if (slots.empty())
        return 0;
    float metric = R3D_projection()->lodScale * midZ;
    uint32_t c = std::min<uint32_t>(current, (uint32_t)slots.size() - 1);
    // The loops step before they compare, and stop at the end slot even if its limit fails too.
    // With far limits 10, 20, 30 and slot 0 current, a metric of 25 fails at 20, passes at 30 and
    // gives 2; so does 99.
    if (metric > slots[c].farMetric) {
        while (c + 1 < slots.size() && !(metric <= slots[++c].farMetric)) {
        }
    } else if (metric < slots[c].nearMetric) {
        while (c > 0 && !(metric >= slots[--c].nearMetric)) {
        }
    }
    return c;
}

void r3d::nodeMatrices(RenderInstance *instance, const LodSlot &slot)
{
    std::vector<Matrix34> &world = instance->world;
    for (uint32_t i = 1; i < instance->nodeCount; i++) {
        if (!slot.used[i])
            continue;
        int32_t p = parentOf(instance->model, i);
        // A parent of -2 at node 5 means world[3]. Ascending order has it ready, provided the slot
        // also marks that parent used; world[0] must already be set by instanceVisibility.
        world[i] = product(instance->local[i], p < 0 ? world[i + p] : *R3D_viewMatrix((uint32_t)p));
    }
    applyOffsets(instance, slot, world);
    // The shadow cell under the instance's place.
    instance->gridCell = 255;
    if (instance->lightCount && instance->lights[0]->grid) {
        const float *t = instance->local[0].m + 9;
        instance->gridCell = R3D_lightGridCell(instance->lights[0]->grid->grid, t[0], t[1], t[2]);
    }
    instance->nodeStamp = R3D_frameCounter();
}

void r3d::copyNodeMatrices(RenderInstance *instance, InstanceCopy *copy, const LodSlot &slot)
{
    std::vector<Matrix34> &world = copy->world;
    for (uint32_t i = 1; i < instance->nodeCount; i++) {
        if (!slot.used[i])
            continue;
        int32_t p = parentOf(instance->model, i);
        // Only a node hung straight from a view slot takes the copy's matrix here. The others
        // inherit it through their parent's world matrix and would otherwise get it twice.
        world[i] = p < 0 ? product(instance->local[i], world[i + p])
                         : product(product(instance->local[i], copy->matrix), *R3D_viewMatrix((uint32_t)p));
    }
    applyOffsets(instance, slot, world);
}

void r3d::nodeMatricesOnce(RenderInstance *instance)
{
    // With no slot at lod, nothing is built and the stamp stays old, so a later call in the same
    // frame tries again.
    if (instance->nodeStamp != R3D_frameCounter() && instance->lod < instance->lods.size())
        nodeMatrices(instance, instance->lods[instance->lod]);
}

// Stops once the box was seen both in view and not wholly in view.
uint8_t r3d::meshVisibility(const RenderMesh *mesh, const Matrix34 *world)
{
    const MeshRecordView &record = *mesh->record;
    bool in = false, partly = false;
    for (uint32_t i = 0; i < record.nodeUseCount && !(in && partly); i++) {
        float lo, hi;
        // The one box is tested under each listed node's matrix. Codes 2 and 0 together give 1, as
        // does a single 1; an empty list gives 0.
        uint8_t code = boxVisibility(record.box, world[u16(record.nodeUse + 2 * i)], &lo, &hi);
        in = in || code != 0;
        partly = partly || code != 2;
    }
    return !in ? 0 : partly ? 1 : 2;
}
