// The 3D clip pipeline: every projected primitive reaches the driver through
// here. Outcodes against the clip view, trivial reject and accept, accepted
// mesh primitives batched into driver meshes, polygons that straddle a plane
// handed to the clipper of the current mode, and lines clipped on their own.
//
// Vertices are BlinthVertex records (or, with layout 1, BlinthVertex followed
// by a second texture pair); near and far are planes in rhw = 1/z, so a
// vertex is nearer than the near plane when its rhw is larger.
#pragma once

#include "drivers/blinthapi.h"

#include <cstdint>

// Outcode bits: the planes a vertex is outside of.
constexpr uint8_t CLIP_NEAR = 0x01;   // nearer than the near plane, or behind the eye
constexpr uint8_t CLIP_FAR = 0x02;    // beyond the far plane
constexpr uint8_t CLIP_TOP = 0x04;    // y < top
constexpr uint8_t CLIP_BOTTOM = 0x08; // y > bottom
constexpr uint8_t CLIP_LEFT = 0x10;   // x < left
constexpr uint8_t CLIP_RIGHT = 0x20;  // x > right

constexpr int32_t CLIP_SLOTS = 100;     // clip vertex buffer, per layout
constexpr int32_t CLIP_BATCH = 2000;    // vertex numbers of one driver mesh batch
constexpr int32_t CLIP_MAXPOINTS = 10;  // vertices a working polygon may hold

// The clip volume in screen space. Also read by the render core's own
// outcode computation.
struct ClipView {
    float left, top;     // viewport origin
    float right, bottom; // origin + size
    float nearRhw;       // 1 / near distance
    float farRhw;        // 1 / far distance
    float nearDistance;  // 1 / nearRhw
    float depthScale;    // 1 / (far - near)
};

// The 40-byte vertex layout: a driver vertex and a second texture pair.
struct ClipVertex40 {
    BlinthVertex v;
    float u2, v2;
};
static_assert(sizeof(ClipVertex40) == 40, "layout 1 is 40 bytes a vertex");

// Replacement submission functions, in this order; a null entry keeps the
// driver's own entry for that kind.
struct ClipSubmit {
    BlinthQuadFn quad;
    BlinthMeshFn quadmesh;
    BlinthTriFn tri;
    BlinthMeshFn trimesh;
    BlinthLineFn line;
};

// A working polygon of the clippers: slot numbers of the clip vertex buffer
// and their outcodes.
struct ClipList {
    uint8_t slot[CLIP_MAXPOINTS];
    uint8_t code[CLIP_MAXPOINTS];
    int32_t n;
};

struct ClipState {
    int32_t mode;          // 0..7, the clipper's colour rule
    uint8_t acceptmask;    // 255, or 1 (near only) in mode 5
    uint32_t vertexformat; // high half 1: affine u, v; low half 1: z from rhw after clipping
    int32_t indexsize;     // bytes per index slot: 1, 2, 4 or 8
    int32_t layout;        // 0: 32-byte vertices, 1: 40-byte
    ClipSubmit submit;
    BlinthVertex buffer32[CLIP_SLOTS];
    ClipVertex40 buffer40[CLIP_SLOTS];
    uint32_t batch[CLIP_BATCH];
    ClipList lists[2];     // the clippers' polygon before and after a plane
    int32_t lastlist;      // the list the last clipper call ended with
};

// Set-up. The setters return the previous value.
void CLIP_setview(float x, float y, float width, float height, float nearRhw, float farRhw);
int32_t CLIP_setmode(int32_t mode);
uint32_t CLIP_setvertexformat(uint32_t format);
int32_t CLIP_setindexsize(int32_t size);     // other than 1, 2, 4, 8: ignored
int32_t CLIP_setvertexlayout(int32_t layout); // other than 0, 1: ignored
// Copies the table (null: the driver's entries for every kind).
void CLIP_setsubmit(const ClipSubmit *table);
const ClipView *CLIP_view();
const ClipState *CLIP_state();

// Outcodes, stored through code.
void CLIP_outcode(const BlinthVertex *vertex, uint8_t *code);
void CLIP_outcode2d(const BlinthVertex *vertex, uint8_t *code);   // the four edge bits alone
void CLIP_outcodez(const BlinthVertex *vertex, uint8_t *code);    // z < 0: exactly near
void CLIP_outcodenear(const BlinthVertex *vertex, uint8_t *code); // near when z < 0, else 0

// Single primitives: the driver's or the clipper's result (-1: nothing drawn).
int32_t CLIP_drawtri(const BlinthVertex *const vertices[3], const uint8_t codes[3]);
int32_t CLIP_drawtri3(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c);
int32_t CLIP_drawquad(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c, const BlinthVertex *d);
// May rewrite entries 1 and 2 of both arrays (for the quad's second triangle).
int32_t CLIP_drawquadv(const BlinthVertex *vertices[4], uint8_t codes[4]);
int32_t CLIP_drawline(const BlinthVertex *a, const BlinthVertex *b, uint8_t codeA, uint8_t codeB);

// Meshes: count primitives; vertex k at vertices + k x vertex size, the index
// slots of the current index size (a slot's vertex number is its low 16
// bits), one outcode byte per vertex number.
void CLIP_drawtrimesh(int32_t count, const void *vertices, const void *indexes, const uint8_t *codes);
void CLIP_drawquadmesh(int32_t count, const void *vertices, const void *indexes, const uint8_t *codes);
void CLIP_drawquadmesh4(int32_t count, const void *vertices, const void *indexes, const uint8_t *codes);
// One primitive at a time, 32-byte vertices whatever the layout.
void CLIP_drawtris(int32_t count, const void *vertices, const void *indexes, const uint8_t *codes);
void CLIP_drawquads(int32_t count, const void *vertices, const void *indexes, const uint8_t *codes);
void CLIP_drawlinemesh(int32_t count, const void *vertices, const void *indexes, const uint8_t *codes);
// count triangles from count + 2 slots, every odd one turned to keep the winding.
void CLIP_drawtristrip(int32_t count, const void *vertices, const void *indexes, const uint8_t *codes);
// CLIP_drawquadmesh's decisions without drawing: bit 0 set when anything would be drawn.
uint32_t CLIP_testquadmesh(int32_t count, const void *vertices, const void *indexes, const uint8_t *codes);

// The clipper of the current mode on n = 3 or 4 vertices whose codes OR to
// orCode (masked by the accept mask): 0 drawn, -1 nothing left (and for a
// mode without a clipper: 1 and above 7).
int32_t CLIP_polygon(const BlinthVertex *const vertices[], const uint8_t codes[], uint32_t orCode, int32_t n);
