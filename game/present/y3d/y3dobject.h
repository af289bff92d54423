// Y3D objects: skinned meshes loaded from Y3D object files into numbered
// slots, one current object at a time, their materials and colours, and the
// queue that draws objects by depth. The records are native: the indexes a
// file holds (a vertex's normal, a face corner's vertex and material) stay
// indexes, checked at load and resolved on use.
#pragma once

#include "drivers/blinthapi.h"

#include <cstdint>

constexpr int32_t Y3D_SLOTS = 512;
constexpr int32_t Y3D_LASTOBJECT = 510;
constexpr int32_t Y3D_MAXELEMENTS = 128;
constexpr int32_t Y3D_QUEUESIZE = 128;
constexpr int32_t Y3D_NAMESIZE = 16;

// Vertex flags.
constexpr uint32_t Y3D_VERTEX_BLENDED = 0x2; // follows two bones
// Element flags.
constexpr uint32_t Y3D_ELEMENT_ASLEEP = 0x1;
constexpr uint32_t Y3D_ELEMENT_DOUBLESIDED = 0x4;
constexpr uint32_t Y3D_ELEMENT_BOXTEST = 0x40;
// Material flags.
constexpr uint32_t Y3D_MATERIAL_LIGHTCOLOUR = 0x40;
constexpr uint32_t Y3D_MATERIAL_TEXTURED = 0x80;
constexpr uint32_t Y3D_MATERIAL_SCALED = 0x200;
constexpr uint32_t Y3D_MATERIAL_SCALEDNOW = 0x400;
// Object flags.
constexpr uint32_t Y3D_OBJECT_LIT = 0x1;
constexpr uint32_t Y3D_OBJECT_SHADING = 0xC;

struct Y3dVertex {
    float position1[3]; // in the space of bone 1
    float weight1;
    int32_t bone1;
    float position2[3];
    float weight2;
    int32_t bone2;
    uint32_t flags;
    int32_t normal;     // index in the normal array
    float red, green, blue; // light colour, 0..255
    uint32_t base;      // ARGB added to the light colour
    uint32_t spare;
};

struct Y3dNormal {
    float x, y, z;
    uint32_t spare;
    int32_t bone;
    float intensity; // written at draw time
};

struct Y3dBone {
    float matrix[16];
    int32_t given; // the matrix was set whole
    float position[3];
    float angles[3];
    float further[3];
    uint8_t block[16];
    int32_t parent; // -1 for a root
    uint32_t spare;
    // What the skeleton update makes of the placement, view included; kept
    // apart so that a given matrix survives the update.
    float result[16];
};

struct Y3dMaterial {
    uint32_t colour; // 0x00RRGGBB
    intptr_t texture;
    float uoffset, voffset;
    int32_t textureWidth, textureHeight;
    int32_t pageWidth, pageHeight;
    uint8_t spare[16];
    char name[Y3D_NAMESIZE];
    uint32_t flags;
    float red, green, blue;
};

struct Y3dCorner {
    int32_t vertex; // index in the vertex array
    float u, v;
    int32_t vertexIndex;
};

struct Y3dFace {
    Y3dCorner corner[3];
    int32_t material; // index in the material array
    intptr_t texture;
    uint8_t spare[8];
};

struct Y3dElement {
    uint32_t flags;
    int32_t visibility; // -1 outside, 0 partly inside, 1 inside
    int32_t bone;       // of the bounding box
    uint8_t spare[16];
    float box[6];       // x0, x1, y0, y1, z0, z1 in the bone's space
    uint8_t spare2[8];
    uint32_t *vertexMask;
    uint32_t *normalMask;
    uint16_t *faceList; // 0, count, then the face numbers
    Y3dFace *faces;
    int32_t faceCount;
    char name[Y3D_NAMESIZE];
    uint32_t spare3;
};

struct Y3dObject {
    float position[3];
    float angles[3];
    Y3dVertex *vertices;
    Y3dNormal *normals;
    Y3dBone *bones;
    Y3dMaterial *materials;
    Y3dElement *elements;
    int32_t vertexCount, normalCount, boneCount, materialCount, elementCount;
    BlinthVertex *target;
    uint32_t *vertexMarks;
    uint32_t *normalMarks;
    uint32_t spare;
    uint32_t *sortedFaces;
    uint32_t spare2;
    uint32_t flags;
    int32_t sorted;             // sort the software path's faces
    const float *attachedPosition; // drawn among the faces, or null
    int32_t attachedObject;
    Y3dObject *cloneOf;
    int32_t clones;
    uint32_t spare3;
    Y3dFace *faces;
    const uint8_t *remap;       // software path's palette remap, or null
    char name[Y3D_NAMESIZE];
    int32_t faceCount;          // faces of all elements: the sorted list's room
};

// A file image of size bytes; filter: zero-terminated names ending with an
// empty one, or null for every element. The object's number; a bad file is
// the creation module's fatal error (0 when the ending returns).
int32_t Y3D_loadObject(const void *file, uint32_t size, const char *filter);
int32_t Y3D_createObject(Y3dObject *cloneSource, Y3dVertex *vertices, int32_t vertexCount, Y3dNormal *normals,
                         int32_t normalCount, Y3dBone *bones, int32_t boneCount, Y3dMaterial *materials,
                         int32_t materialCount, Y3dElement *elements, int32_t elementCount, Y3dFace *faces,
                         BlinthVertex *sharedTarget, const char *name);
// The first empty slot, 0 when every one is taken.
int32_t Y3D_firstFreeSlot();
void Y3D_freeObject(int32_t number);
void Y3D_selectObject(int32_t number);
Y3dObject *Y3D_currentObject();
int32_t Y3D_currentObjectId();
Y3dObject *Y3D_object(int32_t number);
Y3dElement *Y3D_findElement(Y3dObject *object, const char *name);
void Y3D_compileElement(Y3dObject *object, const char *name);
// Builds no table: the per-direction visibility it would ask for is empty.
void *Y3D_compileViews(Y3dObject *object, const char *name);
void Y3D_reportLeaks();

void Y3D_clearQueue();
// Refused (0) when the depth is negative or the queue is full.
int32_t Y3D_queueObject(float depth);
int32_t Y3D_queueLength();
void Y3D_flushQueue();

void Y3D_setMaterialTexture(const char *name, int32_t slot);
void Y3D_setMaterialColour(const char *name, uint32_t colourWord, uint32_t colour);
// Texels of the image to fractions of the page, for every textured material
// not yet scaled; the inverse for one material.
void Y3D_scaleMaterialUVs(Y3dObject *object);
void Y3D_unscaleMaterialUVs(Y3dObject *object, Y3dMaterial *material);
void y3d_updatematerialrgb();
void Y3D_setObjectColour(uint32_t colour);
void Y3D_resetObjectColour();
