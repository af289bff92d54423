// The render core's model files, model instances, meshes and the lights
// attached to them. A model file is checked once when opened and then read
// in place; instances, meshes, bindings and groups are the core's own.
#pragma once

#include "game/present/r3d/r3d.h"

#include <cstdint>

struct ModelFile;
struct MeshGroup;

// What R3D_bindTexture hands a texture name: the driver texture and the
// rectangle of it the model's u, v (0..1) map onto.
struct TextureBinding {
    intptr_t handle; // bit 0 set: hidden
    float su, sv;    // u, v scale
    float ou, ov;    // u, v offset
};

// data is a relocated model file (RES_relocate's result) of size bytes from
// data on. Checks every record the core will read and gives the file's view,
// or null (with the reason on channel "3d") when the file is damaged. The
// bytes stay the caller's and must outlive the view and its instances.
ModelFile *R3D_openModel(void *data, uint32_t size);
void R3D_closeModel(ModelFile *file);

// After all instances exist: sizes and shares the common vertex buffer.
void R3D_finishLoading();

RenderInstance *R3D_createInstance(ModelFile *file, const char *prefix, uint32_t layer, uint32_t copyLayer,
                                   uint32_t copies, uint32_t flags);
RenderInstance *R3D_createInstanceLods(ModelFile *file, const char *prefix, uint32_t layer, uint32_t copyLayer,
                                       uint32_t primaryLods, uint32_t secondaryLods, uint32_t copies,
                                       uint32_t flags);
MeshGroup *R3D_addMeshes(ModelFile *file, const char *prefix, RenderInstance *instance, uint32_t lodSlot,
                         uint32_t secondSet);
void R3D_clearLods(RenderInstance *instance, uint32_t secondSet);
void R3D_enableMeshes(RenderInstance *instance, uint32_t secondSet, const char *prefix, uint32_t enable);
void R3D_setGroupColour(MeshGroup *group, uint32_t argb);
void R3D_setMaterialColour(MeshGroup *group, uint32_t index, float r, float g, float b, uint8_t R, uint8_t G,
                           uint8_t B);
// The drawn positions and the normals (3 f32 each) of the group's first
// mesh and their count; the positions may be changed, and are drawn so.
uint32_t R3D_getGroupVertices(MeshGroup *group, float **positions, const float **normals);
void R3D_setGroupState(MeshGroup *group, uint32_t code, intptr_t value);
RenderStateBlock *R3D_getInstanceStates(RenderInstance *instance);
void R3D_setBounds(RenderInstance *instance, const float box[6]);
void R3D_setLodRange(RenderInstance *instance, uint32_t secondSet, uint32_t lodSlot, float nearMetric,
                     float farMetric);
void R3D_setLod(RenderInstance *instance, uint32_t lodSlot);
int32_t R3D_setVisible(RenderInstance *instance, uint32_t on);
void R3D_setCopiesVisible(RenderInstance *instance, uint32_t on);
int32_t R3D_isVisible(const RenderInstance *instance);
void R3D_setNodeMatrix(RenderInstance *instance, uint32_t node, const Matrix34 *matrix);
void R3D_setNodeRotation(RenderInstance *instance, uint32_t node, float a, float b, float c);
// Node first + i takes words 0-2, 4-6, 8-10 and 12-14 of matrix i (16 f32 each).
void R3D_setNodeMatrices(RenderInstance *instance, uint32_t first, uint32_t count, const float *matrices);
void R3D_setCopyMatrix(RenderInstance *instance, uint32_t copy, const Matrix34 *matrix);
void R3D_useNode(RenderInstance *instance, uint32_t node);
void R3D_bindTexture(RenderInstance *instance, const char *prefix, const TextureBinding *binding);
void R3D_showTextures(RenderInstance *instance, const char *prefix, uint32_t show);

// An instance holds up to 4 lights; the first one lights it.
void R3D_addLight(RenderLight *light, RenderInstance *instance);
void R3D_removeLight(RenderLight *light, RenderInstance *instance);
void R3D_setPrelight(RenderLight *light, RenderInstance *instance);
// Bakes the prelight light's colours into the meshes' vertex colours.
void R3D_prelight(RenderInstance *instance);
