// Texture bindings: driver textures and their rectangles bound to a file's
// texture names, the u, v transform of the groups that use them, and hiding
// and showing them.
#include "game/present/r3d/instance.h"

namespace {

// The transformed u, v of output vertex k of set 0.
void transformed(const ModelSetView &set, uint32_t k, const TextureBinding &b, float *u, float *v)
{
    *u = b.su * r3d::f32(set.uvs + 8 * k) + b.ou;
    *v = b.sv * r3d::f32(set.uvs + 8 * k + 4) + b.ov;
}

// Every group of the mesh whose own block selects texture index takes the
// binding's rectangle; a vertex shared with another texture's group takes
// the last one written.
void transformUvs(RenderMesh *mesh, uint32_t index, const TextureBinding &b)
{
    const MeshRecordView &record = *mesh->record;
    const ModelSetView &set = record.sets[0];
    if (!set.uvs)
        return;
    for (size_t g = 0; g < record.groups.size(); g++) {
        const intptr_t *selected = R3D_findState(&mesh->groupStates[g], R3D_DRIVER_TEXTUREINDEX);
        if (!selected || (uint32_t)*selected != index)
            continue;
        const ModelGroupView &group = record.groups[g];
        if (mesh->privateBuffer) {
            std::vector<BlinthVertex> &v = mesh->buffer->buffer->vertices;
            if (record.groups.size() == 1) {
                for (uint32_t k = 0; k < set.outputCount; k++)
                    transformed(set, k, b, &v[k].u, &v[k].v);
            } else {
                for (uint32_t i = 0; i < group.indexCount; i++) {
                    uint32_t k = r3d::u16(group.indexes + 2 * i);
                    transformed(set, k, b, &v[k].u, &v[k].v);
                }
            }
            continue;
        }
        // A shared buffer is rewritten every frame: the mesh keeps its own pairs.
        if (mesh->uvs.empty()) {
            mesh->uvs.resize(2 * (size_t)set.outputCount);
            std::memcpy(mesh->uvs.data(), set.uvs, 8 * (size_t)set.outputCount);
        }
        for (uint32_t i = 0; i < group.indexCount; i++) {
            uint32_t k = r3d::u16(group.indexes + 2 * i);
            transformed(set, k, b, &mesh->uvs[2 * k], &mesh->uvs[2 * k + 1]);
        }
    }
}

} // namespace

void R3D_bindTexture(RenderInstance *instance, const char *prefix, const TextureBinding *binding)
{
    bool visibleOnly = R3D_option(R3D_OPTION_VISIBLEBIND) != 0;
    if (visibleOnly && !(instance->visible && instance->visibility))
        return;
    for (ModelBinding *b : instance->bindings) {
        for (uint32_t i = 0; i < b->file->textureCount; i++) {
            if (!r3d::startsWith(b->file->textureNames[i], prefix))
                continue;
            b->handles[i] = binding->handle;
            for (LodSlot &slot : instance->lods) {
                for (RenderMesh *m : slot.meshes) {
                    if (visibleOnly && !(m->enabled && m->code))
                        continue;
                    const intptr_t *table = R3D_findState(&m->states, R3D_CORE + R3D_STATE_TEXTURES);
                    if (table && *table == (intptr_t)&b->table)
                        transformUvs(m, i, *binding);
                }
            }
        }
    }
}

void R3D_showTextures(RenderInstance *instance, const char *prefix, uint32_t show)
{
    for (ModelBinding *b : instance->bindings) {
        for (uint32_t i = 0; i < b->file->textureCount; i++) {
            if (r3d::startsWith(b->file->textureNames[i], prefix))
                b->handles[i] = show ? b->handles[i] & ~(intptr_t)1 : b->handles[i] | 1;
        }
    }
}
