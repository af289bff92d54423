// The render core's model instances, meshes and the lights attached to
// them, over the model files (records and algorithms with the model files).
#pragma once

#include "game/present/r3d/r3d.h"

#include <cstdint>

struct ModelFile;
struct MeshGroup;
struct TextureBinding;

void R3D_finishLoading();

RenderInstance *R3D_createInstance(const ModelFile *file, const char *prefix, uint32_t layer, uint32_t copyLayer,
                                   uint32_t copies, uint32_t flags);
RenderInstance *R3D_createInstanceLods(const ModelFile *file, const char *prefix, uint32_t layer,
                                       uint32_t copyLayer, uint32_t primaryLods, uint32_t secondaryLods,
                                       uint32_t copies, uint32_t flags);
MeshGroup *R3D_addMeshes(const ModelFile *file, const char *prefix, RenderInstance *instance, uint32_t lodSlot,
                         uint32_t secondSet);
void R3D_clearLods(RenderInstance *instance, uint32_t secondSet);
void R3D_enableMeshes(RenderInstance *instance, uint32_t secondSet, const char *prefix, uint32_t enable);
void R3D_setGroupColour(MeshGroup *group, uint32_t argb);
void R3D_setMaterialColour(MeshGroup *group, uint32_t index, float r, float g, float b, uint8_t R, uint8_t G,
                           uint8_t B);
uint32_t R3D_getGroupVertices(MeshGroup *group, const float **positions, const float **normals);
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
void R3D_setNodeMatrices(RenderInstance *instance, uint32_t first, uint32_t count, const float *matrices);
void R3D_setCopyMatrix(RenderInstance *instance, uint32_t copy, const Matrix34 *matrix);
void R3D_useNode(RenderInstance *instance, uint32_t node);
void R3D_bindTexture(RenderInstance *instance, const char *prefix, const TextureBinding *binding);
void R3D_showTextures(RenderInstance *instance, const char *prefix, uint32_t show);

void R3D_addLight(RenderLight *light, RenderInstance *instance);
void R3D_removeLight(RenderLight *light, RenderInstance *instance);
void R3D_setPrelight(RenderLight *light, RenderInstance *instance);
void R3D_prelight(RenderInstance *instance);
