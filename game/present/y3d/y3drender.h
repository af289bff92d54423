// Y3D object rendering: the current object through the active camera and
// lights, elements culled by their boxes, only what is seen transformed and
// lit; the software driver's path sorts the faces by depth instead.
#pragma once

#include <cstdint>

struct Y3dObject;
struct Y3dLight;

// The matrix, when given, places the object before the view.
void Y3D_renderObject(const float *matrix);
void Y3D_renderSorted(Y3dObject *object);
void Y3D_drawElements(Y3dObject *object);
void Y3D_lightNormals(Y3dObject *object, const Y3dLight *light);
void Y3D_transformLit(Y3dObject *object);
void Y3D_transformUnlit(Y3dObject *object);
void Y3D_transformRigid(Y3dObject *object);
// Ascending, as signed words.
void Y3D_sortKeys(int32_t *keys, int32_t count);
// The texture last selected is forgotten (each frame's start).
void Y3D_forgetTexture();

// Sorted-face key fields.
constexpr uint32_t Y3D_KEY_FACE = 0xFFFF;      // face number; 0xFFFF the attached object
constexpr uint32_t Y3D_KEY_INSIDE = 0x10000;   // the element was wholly visible
constexpr uint32_t Y3D_KEY_TWOSIDED = 0x20000; // the element is double-sided
constexpr int32_t Y3D_KEY_DEPTHSHIFT = 18;
