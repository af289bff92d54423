// The render core's scene-wide machinery: options, render-state blocks and
// the state cache in front of the driver, layers, view slots and the
// projection, lights and light grids, matrix builders, the scene's life
// cycle and the frame. Model instances and meshes are in r3dmodel.h.
//
// Matrices are row-vector Matrix34s (p' = p x R + t; A x B applies A first);
// view space has x right, y up, z forward, and screen y grows downward.
// Angles are radians. Everything runs on the main thread.
#pragma once

#include "drivers/blinthapi.h"

#include <cstdint>
#include <vector>

// Rows 0-2, 3-5 and 6-8 are the images of the x, y and z axes; 9-11 the translation.
struct Matrix34 {
    float m[12];
};

// A state code: a core state is R3D_CORE + n, a driver state its BLINTH_setstate code.
constexpr uint32_t R3D_CORE = 0x80000000u;
constexpr int32_t R3D_CORESTATES = 24;
constexpr int32_t R3D_DRIVERSTATES = 70;
constexpr int32_t R3D_OPTIONS = 19;

// Core states (n of R3D_CORE + n).
enum : uint32_t {
    R3D_STATE_MESHTEST = 0,      // 1: test each mesh against the view
    R3D_STATE_SORTED = 2,        // 1: queue triangles in the depth-sorted list
    R3D_STATE_CLEAR = 3,         // before the layer: 1 clear the window; 2 clear window 3 (depth)
    R3D_STATE_TEXTURES = 4,      // the binding's texture-handle table (const TextureHandleTable *)
    R3D_STATE_COLOURS = 5,       // the binding's material colour table
    R3D_STATE_TRAILS = 6,        // images drawn of a moving mesh (1: no trail)
    R3D_STATE_CLIPMODE = 8,      // for CLIP_setmode
    R3D_STATE_VERTEXFORMAT = 9,  // for CLIP_setvertexformat
    R3D_STATE_NEARZ = 10,        // f32
    R3D_STATE_FARZ = 11,         // f32
    R3D_STATE_TRAILSTRENGTH = 12, // f32
    R3D_STATE_SPLIT = 13,        // f32 split distance (0: none)
    R3D_STATE_DEPTHSTEP = 14,    // s32 per-triangle depth step
    R3D_STATE_SORTBYSTATE = 15,  // 1: sort the layer's groups by texture and blend
    R3D_STATE_DEPTHBIAS = 16,    // s32, added to output depth as value / 32768; never reset
    R3D_STATE_MORPHPHASE = 17,   // f32 key frames
    R3D_STATE_MORPHRATE = 18,    // f32 key frames per second of scene time (0: off)
    R3D_STATE_MORPHBOUNCE = 19,  // 1: back and forth
    R3D_STATE_FOLLOW = 20,       // the instance whose node this one follows
    R3D_STATE_FOLLOWNODE = 21,   // that node
};

// Driver codes the core reads itself: 1 is the index into the texture-handle
// table (never sent to the driver), 2 culling, 10 blending.
constexpr uint32_t R3D_DRIVER_TEXTUREINDEX = 1;

// The texture handles of a model binding, as core state 4 names them; bit 0
// of a handle marks its groups hidden. An index past the count (or -1)
// names no texture.
struct TextureHandleTable {
    uint32_t count;
    const intptr_t *handles;
};

enum : uint32_t {
    R3D_OPTION_INDEXEDMESH = 0,     // fully visible groups through the indexed-mesh record
    R3D_OPTION_LAYERS = 4,          // number of layers (at the next R3D_beginScene)
    R3D_OPTION_VIEWSLOTS = 5,       // number of view slots (likewise)
    R3D_OPTION_RESETEVERYFRAME = 6, // reset the state cache at the start of every frame
    R3D_OPTION_PRIVATEBUFFERS = 7,  // every mesh gets its own vertex buffer
    R3D_OPTION_NOINDEXEDMESH = 8,   // never the indexed-mesh record
    R3D_OPTION_SYNCGROUPS = 9,      // flush and wait after every primitive group
    R3D_OPTION_SYNCPRESENT = 10,    // R3D_present waits for the driver after the flip
    R3D_OPTION_INDEXMODE = 12,      // 0 u16 triples, 1 u32 triples, 2 u16 with the indexed-mesh record
    R3D_OPTION_VISIBLEBIND = 13,    // R3D_bindTexture touches visible instances only
    R3D_OPTION_SKIPFAR = 15,        // skip the far part of a split layer
    R3D_OPTION_NOLIGHTING = 16,
    R3D_OPTION_NOSORTEDLIST = 18,   // never draw the depth-sorted list
};

// Values are native words: f32 states keep their 32-bit pattern
// (R3D_setStatef), driver states are u32, core states 4, 5, 20 and 21 hold
// addresses.
struct RenderStatePair {
    uint32_t code; // core states without R3D_CORE
    intptr_t value;
};

// Core entries first (coreCount of them), then driver entries.
struct RenderStateBlock {
    uint32_t coreCount = 0;
    std::vector<RenderStatePair> pairs;
};

// What the next commit wants and what the driver, DTEX_settexture and the
// clip pipeline last got.
struct RenderStateCache {
    intptr_t core[R3D_CORESTATES];
    uint32_t driver[R3D_DRIVERSTATES];
    uint32_t applied[R3D_DRIVERSTATES]; // codes 2..69
    uint8_t dirty[R3D_DRIVERSTATES];
    intptr_t texture;
    intptr_t clipMode;
    intptr_t vertexFormat;
};

struct RenderInstance;
using RenderLayerCallback = void (*)(uint32_t layer);

struct RenderLayerEntry {
    RenderInstance *instance;
    uint8_t copyEntry; // 1: the entry draws the instance's copies
};

// A layer owns its block and arrays, not the instances.
struct RenderLayer {
    RenderStateBlock states;
    std::vector<RenderLayerEntry> entries;
    RenderLayerCallback preDraw = nullptr;
    RenderLayerCallback postDraw = nullptr;
    uint8_t enabled = 1;
    std::vector<RenderInstance *> scratch; // one slot per entry ever added, for depth sorting
};

// One set, from R3D_setView, plus the depth range of core states 10 and 11.
struct RenderProjection {
    float width, height;
    float cx, cy;       // (x + w/2) - 0.5 and (y + h/2) - 0.5, integer halves
    float kx, ky;       // slopes cos / sin of the half fields of view
    float sx, sy;       // scales (w - 1) cos f / (2 sin f), likewise for y
    float lodScale;     // 2 tan f
    float targetWidth, targetHeight;
    float focal;        // w / (2 tan f), for ground picking
    float halfWidth, halfHeight;
    float ratio;        // (w / h) / aspect
    float nearZ, farZ;
    float depthScale;   // 1 / (far - near)
    float numerator;    // scales 1/z in every projection
};

// A light's grid of shadow cells on the ground, shared through holders.
struct LightGrid {
    int32_t width, height;
    const uint8_t *cells; // the caller's, row-major, 255 = fully lit
    float x0, z0;         // world position of the corner
    float sizeX, sizeZ;
    float shearX, shearZ; // direction x / y and z / y when the grid was set
    float shadowColour[3];
    int32_t shadowAmbient[3];
    float cellsPerUnitX, cellsPerUnitZ;
    uint8_t placed;       // set by R3D_placeLightGrid; until then no cell is looked up
};

struct LightGridHolder {
    uint32_t references;
    LightGrid *grid;
};

struct RenderLight {
    float direction[3];     // toward the light, unit length
    float colour[3];        // scale factors
    int32_t ambient[3];     // 0-255
    LightGridHolder *grid;  // active
    LightGridHolder *parkedGrid;
    float viewDirection[3]; // direction in view slot 0, every frame
};

// Scene life cycle. Options take effect at the next R3D_beginScene.
void R3D_setOption(uint32_t index, uint32_t value);
uint32_t R3D_option(uint32_t index);
// Resets the state cache, sizes layers (keeping the first ones), view slots
// (every matrix the identity) and camera positions; frame 1, time 0.
void R3D_beginScene();
void R3D_setTime(float seconds);
float R3D_sceneTime();
uint32_t R3D_frameCounter();
// Draws every enabled layer in rising order.
void R3D_renderFrame();
void R3D_present();
// Frees layers, view slots and camera positions; lights stay.
void R3D_freeScene();
// R3D_freeScene, then every light and its grids.
void R3D_endScene();

// Layers: the record (null past the count) and its callbacks.
RenderLayer *R3D_getLayer(uint32_t layer);
uint32_t R3D_layerCount();
void R3D_setLayerCallback(uint32_t layer, RenderLayerCallback callback, uint32_t after);

// States in a block (null: the frame's default block).
void R3D_setState(RenderStateBlock *block, uint32_t code, intptr_t value);
void R3D_setStatef(RenderStateBlock *block, uint32_t code, float value);
// The value's address, or null when the block does not hold the code.
intptr_t *R3D_findState(RenderStateBlock *block, uint32_t code);
RenderStateBlock *R3D_defaultStates();
// Swaps the block with the cache: applying it again restores both.
void R3D_applyStates(RenderStateBlock *block);
// Sends what changed: texture, clip mode and format, then driver codes 2..69 in rising order.
void R3D_commitStates();
void R3D_resetStates();
const RenderStateCache *R3D_stateCache();
// The handle the current table and driver state 1 name (bit 0 kept), or 0.
intptr_t R3D_boundTexture();
float R3D_coreStatef(uint32_t n);
// DTEX_settexture, remembered as the current texture; DTEX_settexture's result.
int32_t R3D_setTexture(intptr_t texture);
// Past the tables, for sorted drawing: each value sent only when it differs
// from what was last sent. A value sent is marked dirty, so the next commit
// puts the table's value back.
void R3D_setTextureBlend(intptr_t texture, uint32_t blend);
void R3D_setTextureBlendCull(intptr_t texture, uint32_t blend, uint32_t cull);
// Driver state code now, past the tables in the same way (code below the
// driver states' count).
void R3D_sendState(uint32_t code, intptr_t value);

// Views.
void R3D_setView(int32_t x, int32_t y, int32_t width, int32_t height, float halfFov, float aspect);
const RenderProjection *R3D_projection();
// Copies the matrix (a rotation and translation) and derives the camera position.
void R3D_setViewMatrix(uint32_t slot, const Matrix34 *matrix);
uint32_t R3D_viewSlotCount();
// A slot past the count reads the identity and the origin.
const Matrix34 *R3D_viewMatrix(uint32_t slot);
const float *R3D_cameraPosition(uint32_t slot);

// Builders: one scratch matrix, overwritten by the next builder call.
const Matrix34 *R3D_identity();
const Matrix34 *R3D_matrixFromAngles(float a, float b, float c, float tx, float ty, float tz);
const Matrix34 *R3D_cameraMatrix(float pitch, float yaw, float roll, float px, float py, float pz);
const Matrix34 *R3D_multiply(const Matrix34 *a, const Matrix34 *b);
// Moves count points (3 f32 each) in place: p' = (x m0 + y m1 + z m2 + m9,
// x m3 + y m4 + z m5 + m10, x m6 + y m7 + z m8 + m11).
void R3D_movePoints(float *points, uint32_t count, const Matrix34 *m);

// Points are 3 f32; in and out may be the same array.
void R3D_transformPoints(uint32_t slot, int32_t count, const float *in, float *out);
// Screen x, screen y and depth (z - near) / (far - near).
void R3D_projectPoints(int32_t count, const float *in, float *out);
// As R3D_projectPoints into 8-word records, 1/z in word 3; words 4-7 untouched.
void R3D_projectPointsRhw(int32_t count, const float *in, float *out);
// Into driver vertices' x, y, z and rhw; colours and u, v untouched.
void R3D_transformVertices(uint32_t slot, int32_t count, const float *in, BlinthVertex *out);
void R3D_transformProject(uint32_t slot, int32_t count, const float *in, float *out);
// 1 and the ground point (world y = 0) under the screen point; 0 when the
// view ray does not go down to the ground.
int32_t R3D_pickGround(uint32_t slot, float screenX, float screenY, float *outX, float *outZ);
// The world point at that view depth under the screen point.
void R3D_unproject(uint32_t slot, float screenX, float screenY, float depth, float *outX, float *outY, float *outZ);

// Lights: all kept in one list until R3D_endScene.
RenderLight *R3D_createLight();
uint32_t R3D_lightCount();
RenderLight *R3D_light(uint32_t index);
void R3D_setLightDirection(RenderLight *light, float x, float y, float z);
void R3D_setLightAngles(RenderLight *light, float a, float b, float c);
void R3D_setLightColour(RenderLight *light, float r, float g, float b);
void R3D_setLightAmbient(RenderLight *light, int32_t r, int32_t g, int32_t b);
// A new grid over the caller's cells replaces (releases) the active one.
void R3D_setLightGrid(RenderLight *light, int32_t width, int32_t height, const uint8_t *cells);
// A size of 0 keeps the old one.
void R3D_placeLightGrid(RenderLight *light, float x0, float z0, float sizeX, float sizeZ);
void R3D_setLightGridColours(RenderLight *light, float r, float g, float b, int32_t ar, int32_t ag, int32_t ab);
// On: the parked grid becomes active; off: the active grid is parked.
void R3D_enableLightGrid(RenderLight *light, int32_t on);
// Holders are freed with their last reference.
void R3D_retainLightGrid(LightGridHolder *holder);
void R3D_releaseLightGrid(LightGridHolder *holder);
// The cell under a point (shadow cast along the light's shear), clamped to
// the grid; 255 without a grid or before it is placed.
uint8_t R3D_lightGridCell(const LightGrid *grid, float x, float y, float z);
