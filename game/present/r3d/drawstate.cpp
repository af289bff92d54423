// Drawing a layer sorted by texture and blend state: one record per visible
// primitive group, sorted by its state key, each drawn with the key's
// texture, blend and culling set directly; queued (translucent) meshes go
// to the depth-sorted list as they are met.
#include "game/present/r3d/draw.h"

#include "game/present/r3d/r3dcore.h"

#include <algorithm>

namespace {

constexpr uint64_t HANDLE_BITS = (1ull << 62) - 1;

struct StateRecord {
    uint64_t key;
    RenderMesh *mesh;
    uint16_t group;
    uint8_t code; // the mesh's visibility when the record was made
};

std::vector<StateRecord> g_records;

uint32_t coreWord(uint32_t n)
{
    return (uint32_t)R3D_stateCache()->core[n];
}

void recordMesh(RenderMesh *mesh, uint8_t visibility)
{
    for (uint32_t g = 0; g < mesh->record->groups.size(); g++) {
        R3D_applyStates(&mesh->groupStates[g]);
        intptr_t texture = R3D_boundTexture();
        // A hidden texture's groups are not drawn here either.
        if (!(texture & 1)) {
            uint64_t key = r3d::stateKey(texture, r3d::driverState(BLINTH_STATE_BLEND),
                                         r3d::driverState(BLINTH_STATE_CULL));
            g_records.push_back({key, mesh, (uint16_t)g, visibility});
        }
        R3D_applyStates(&mesh->groupStates[g]);
    }
}

void gather(RenderInstance *instance)
{
    R3D_applyStates(&instance->states);
    if (r3d::instanceVisibility(instance)) {
        instance->lod = r3d::selectLod(instance->lods, instance->lod, instance->midZ);
        if (instance->lod < instance->lods.size()) {
            r3d::nodeMatricesOnce(instance);
            const Matrix34 *world = instance->world.data();
            for (RenderMesh *mesh : instance->lods[instance->lod].meshes) {
                if (!mesh->enabled)
                    continue;
                R3D_applyStates(&mesh->states);
                uint8_t code = (uint8_t)coreWord(R3D_STATE_MESHTEST) == 1 ? r3d::meshVisibility(mesh, world)
                                                                          : instance->visibility;
                if (code && !(uint8_t)coreWord(R3D_STATE_SORTED)) {
                    recordMesh(mesh, code);
                } else if (code) {
                    code = r3d::prepareMesh(mesh, world, code);
                    if (code)
                        r3d::drawGroups(mesh, code);
                }
                R3D_applyStates(&mesh->states);
            }
        }
    }
    R3D_applyStates(&instance->states);
}

} // namespace

uint32_t r3d::stateRecordCount()
{
    return (uint32_t)g_records.size();
}

uint64_t r3d::stateKey(intptr_t texture, uint32_t blend, uint32_t cull)
{
    return (uint64_t)(blend != 0) << 63 | ((uint64_t)texture >> 2 & HANDLE_BITS) << 1 | (uint64_t)(cull != 0);
}

void r3d::decodeStateKey(uint64_t key, intptr_t *texture, uint32_t *blend, uint32_t *cull)
{
    *texture = (intptr_t)((key >> 1 & HANDLE_BITS) << 2);
    *blend = key >> 63 ? 2 : 0;
    *cull = key & 1 ? 2 : 0;
}

// Records with one key keep the order they were made in, so a mesh's
// groups stay together and the order is the same on every run.
void r3d::drawSortedByState(RenderLayer *layer)
{
    beginDepthList();
    g_records.clear();
    for (const RenderLayerEntry &e : layer->entries) {
        if (e.instance->visible)
            gather(e.instance);
    }
    std::stable_sort(g_records.begin(), g_records.end(),
                     [](const StateRecord &a, const StateRecord &b) { return a.key < b.key; });
    for (const StateRecord &r : g_records) {
        uint8_t code = prepareMesh(r.mesh, r.mesh->owner->world.data(), r.code);
        if (!code)
            continue;
        intptr_t texture;
        uint32_t blend, cull;
        decodeStateKey(r.key, &texture, &blend, &cull);
        R3D_setTextureBlendCull(texture, blend, cull);
        submitGroup(r.mesh, r.group, code);
    }
}
