// The object library's maths and scene state: 4 x 4 row-vector matrices
// (p' = p x M; A x B applies A first), the current object's skeleton, 32
// directional lights, 4 cameras with their projection, and point
// projection and visibility.
#pragma once

#include <cstdint>

struct Y3dObject;
struct Y3dElement;

constexpr int32_t Y3D_LIGHTS = 32;
constexpr int32_t Y3D_CAMERAS = 4;

struct Y3dLight {
    float direction[3]; // view space, unit length
    float level;
    float ambient;
    float angles[3];
    uint8_t used;
};

struct Y3dCamera {
    float position[3];
    float angles[3];
    float nearDistance, farDistance; // kept, not used by the projection
    float halfWidth, halfHeight;
    float viewX, viewY;
    float focal;   // factor, then fx once applied
    float focalY;  // fy once applied
    float aspect;
    float zOffset;
    uint8_t used;
    float view[16];
    float inverse[16];
};

// B x A into result (which may be B); with B's m15 = 0, A's rotation and B's
// translation through A.
void Y3D_mulMatrix(const float *a, const float *b, float *result);
void Y3D_transformPoint(const float *p, const float *m, float *out);
void Y3D_transformVector(const float *v, const float *m, float *out);
void Y3D_addWeightedPoint(const float *p, const float *m, float *out, float weight);
void Y3D_matrixFromAngles(float x, float y, float z, float a, float b, float c, float *out);
void Y3D_viewMatrix(float u0, float u1, float u2, float x, float y, float z, float a0, float a1, float a2,
                    float *view, float *inverse);

// Bones of the current object; a number past the count is the motion
// module's fatal error.
int32_t Y3D_boneCount();
uint8_t *Y3D_boneBlock(int32_t n);
void Y3D_setBoneMatrix(int32_t n, const float *matrix);
void Y3D_setBone(int32_t n, float f0, float f1, float f2, float a0, float a1, float a2, float x, float y, float z);
void Y3D_setBoneAngles(int32_t n, float a0, float a1, float a2);
void Y3D_setBoneMatrices(const float *matrices);
void Y3D_updateSkeleton(Y3dObject *object, const float *view);

// Lights 0..31 and cameras 0..3; other numbers are refused (0) and the
// current one stays. Light -1 selects none.
int32_t Y3D_selectLight(int32_t n);
void Y3D_freeLight();
void Y3D_setLightAngles(float p, float q, float r);
void Y3D_turnLight(float dp, float dq, float dr);
void Y3D_setLightLevels(float a, float b);
void Y3D_setLighting(int32_t on);
int32_t Y3D_lighting();
Y3dLight *Y3D_currentLight();
int32_t Y3D_currentLightId();
void Y3D_updateLights();

int32_t Y3D_selectCamera(int32_t n);
Y3dCamera *Y3D_currentCamera();
int32_t Y3D_currentCameraId();
void Y3D_setCameraPosition(float x, float y, float z);
void Y3D_moveCamera(float dx, float dy, float dz);
void Y3D_setCameraAngles(float a0, float a1, float a2);
void Y3D_turnCamera(float d0, float d1, float d2);
void Y3D_setCameraFov(float angle);
void Y3D_setCameraAspect(float factor);
void Y3D_setCameraViewport(float width, float height, float x, float y);
void Y3D_setCameraRange(float nearDistance, float farDistance);
void Y3D_setCameraZOffset(float offset);
void Y3D_applyCamera();
void Y3D_applyViewport();
// The active camera, and the projection centre set at each frame's start.
const Y3dCamera *Y3D_activeCamera();
void Y3D_setProjectionCentre(float cx, float cy);
void Y3D_projectionCentre(float *cx, float *cy);

void Y3D_viewPoint(const float *p, float *out);
void Y3D_viewPoints(const float *points, float *out, int32_t count);
void Y3D_projectPoint(const float *p, float *out);
void Y3D_projectPoints(const float *points, float *out, int32_t count);
void Y3D_viewProjectPoint(const float *p, float *out);
void Y3D_viewProjectPoints(const float *points, float *out, int32_t count);
void Y3D_unprojectPoint(const float *screen, float *out);
void Y3D_viewObjectPosition(float *out);
float Y3D_scaleAtDistance(float d);
float Y3D_sphereVisibility(float radius, const float *centre, float *projected, int32_t *state);
void Y3D_elementVisibility(Y3dObject *object, Y3dElement *element);
