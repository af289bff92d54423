// Drawing a layer in submission order: each visible instance's block around
// its LOD slot's meshes, each copy in view with the second set, each mesh's
// block around its transform and groups, and the trail images of a moving
// mesh.
#include "game/present/r3d/draw.h"

#include "game/present/r3d/r3dcore.h"
#include "game/present/r3d/vertex.h"

#include <algorithm>

namespace {

// A trail image's alpha is halved from 0xFF: after 8 images it is 0, and
// later images add nothing (the count may come from a model file).
constexpr uint32_t MOST_IMAGES = 9;

uint32_t coreWord(uint32_t n)
{
    return (uint32_t)R3D_stateCache()->core[n];
}

bool queuesTriangles()
{
    return (uint8_t)coreWord(R3D_STATE_SORTED) != 0;
}

void morphIfAsked(MeshRecordView *record)
{
    if (record->sets.size() > 1 && R3D_coreStatef(R3D_STATE_MORPHRATE) != 0)
        r3d::morphStep(record);
}

// The mesh drawn, then state 6 - 1 trail images when it moved while fully
// in view both this frame and the last.
void drawMesh(RenderMesh *mesh, const Matrix34 *world, uint8_t code)
{
    if (!mesh->buffer)
        return;
    morphIfAsked(mesh->record);
    VertexBuffer &buffer = *mesh->buffer->buffer;
    uint32_t frame = R3D_frameCounter(), images = std::min(coreWord(R3D_STATE_TRAILS), MOST_IMAGES);
    bool trails = R3D_coreStatef(R3D_STATE_TRAILSTRENGTH) != 0 && images >= 2 && buffer.stamp == frame - 1;
    code = r3d::transformMesh(mesh, world, code, trails);
    if (code == 2)
        buffer.stamp = frame;
    else
        trails = false;
    if (code)
        r3d::drawGroups(mesh, code);
    if (!trails || queuesTriangles())
        return;
    // Trail images draw hidden textures' groups too.
    for (uint32_t image = 1; image < images; image++) {
        uint8_t trail = r3d::trailStep(mesh);
        if (!trail)
            continue;
        for (uint32_t g = 0; g < mesh->record->groups.size(); g++) {
            R3D_applyStates(&mesh->groupStates[g]);
            R3D_commitStates();
            r3d::submitGroup(mesh, g, trail);
            R3D_applyStates(&mesh->groupStates[g]);
        }
    }
}

void drawSlot(LodSlot &slot, const Matrix34 *world, uint8_t visibility)
{
    if ((int32_t)coreWord(R3D_STATE_DEPTHSTEP))
        r3d::resetTriangleOffset();
    for (RenderMesh *mesh : slot.meshes) {
        if (!mesh->enabled)
            continue;
        R3D_applyStates(&mesh->states);
        uint8_t code = (uint8_t)coreWord(R3D_STATE_MESHTEST) == 1 ? r3d::meshVisibility(mesh, world) : visibility;
        if (code)
            drawMesh(mesh, world, code);
        R3D_applyStates(&mesh->states);
    }
}

} // namespace

void r3d::drawGroups(RenderMesh *mesh, uint8_t code)
{
    const MeshRecordView &record = *mesh->record;
    VertexBuffer &buffer = *mesh->buffer->buffer;
    for (uint32_t g = 0; g < record.groups.size(); g++) {
        R3D_applyStates(&mesh->groupStates[g]);
        if (!(R3D_boundTexture() & 1)) {
            if (!queuesTriangles()) {
                R3D_commitStates();
                submitGroup(mesh, g, code);
            } else {
                const ModelGroupView &group = record.groups[g];
                queueDepthList(buffer.vertices.data(), code == 1 ? buffer.codes.data() : nullptr,
                               group.indexCount / 3, group.indexes);
            }
        }
        R3D_applyStates(&mesh->groupStates[g]);
    }
}

uint8_t r3d::prepareMesh(RenderMesh *mesh, const Matrix34 *world, uint8_t incoming)
{
    uint32_t frame = R3D_frameCounter();
    if (mesh->stamp == frame || !mesh->buffer)
        return mesh->buffer ? mesh->code : 0;
    morphIfAsked(mesh->record);
    uint8_t code = transformMesh(mesh, world, incoming, false);
    if (code == 2)
        mesh->buffer->buffer->stamp = frame;
    return code;
}

void r3d::drawMain(RenderInstance *instance)
{
    R3D_applyStates(&instance->states);
    if (instanceVisibility(instance)) {
        instance->lod = selectLod(instance->lods, instance->lod, instance->midZ);
        if (instance->lod < instance->lods.size()) {
            LodSlot &slot = instance->lods[instance->lod];
            nodeMatrices(instance, slot);
            drawSlot(slot, instance->world.data(), instance->visibility);
        }
    }
    R3D_applyStates(&instance->states);
}

// Copies draw without the instance's own block.
void r3d::drawCopies(RenderInstance *instance)
{
    if (!instance->copiesOn)
        return;
    for (InstanceCopy &copy : instance->copies) {
        if (!copyVisibility(instance, &copy))
            continue;
        copy.lod = selectLod(instance->copyLods, copy.lod, copy.midZ);
        if (copy.lod >= instance->copyLods.size())
            continue;
        LodSlot &slot = instance->copyLods[copy.lod];
        copyNodeMatrices(instance, &copy, slot);
        drawSlot(slot, copy.world.data(), copy.visibility);
    }
}

void r3d::drawEntries(RenderLayer *layer)
{
    bool byState = (uint8_t)coreWord(R3D_STATE_SORTBYSTATE) != 0;
    float split = R3D_coreStatef(R3D_STATE_SPLIT);
    if (!byState && split != 0) {
        drawSplit(layer, split / R3D_projection()->lodScale);
        return;
    }
    if (byState) {
        drawSortedByState(layer);
    } else {
        beginDepthList();
        for (const RenderLayerEntry &e : layer->entries) {
            if (!e.instance->visible)
                continue;
            if (e.copyEntry)
                drawCopies(e.instance);
            else
                drawMain(e.instance);
        }
    }
    drawDepthList();
}
