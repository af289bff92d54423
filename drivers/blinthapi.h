// The BLINTH driver interface: the one header a 3D driver library includes.
//
// A driver is a shared object in the install folder's "blinth/" that exports
// the entries below under their plain C names. The host resolves them by name
// into a table of 44 words in a fixed order (BLINTH_ENTRIES), refuses a
// library that lacks a required entry or was built against another version
// of this header (BlinthDriverInfo::apiversion), and calls every entry through
// that table. Records cross the boundary as native structures: pointers are
// real pointers, state values that may carry one are intptr_t.
//
// Coordinates: a pixel's centre lies on integer screen coordinates, so the
// pixel (x, y) is covered by a triangle when the point (x, y) is inside it;
// edges shared by two triangles are drawn once (top-left rule).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Bumped whenever a record or an entry's form below changes.
constexpr uint32_t BLINTH_APIVERSION = 2;

// The 32-byte vertex of every draw entry.
struct BlinthVertex {
    float x, y;      // screen position in pixels
    float z;         // projected depth: 0 at the near plane, 1 at the far plane
    float w;         // 1 / view-space depth (1.0 for plain 2D drawing)
    uint32_t colour; // ARGB 8:8:8:8 (8-bit modes: the low byte is a palette index)
    uint32_t second; // written 0 by all 2D drawing
    float u, v;      // texture coordinates, 0..1 across the texture
};
static_assert(sizeof(BlinthVertex) == 32, "the clip pipeline writes vertices at a stride of 32");

// One video mode of the driver's list (all i32, 40 bytes).
struct BlinthModeInfo {
    int32_t width;
    int32_t height;
    int32_t bits;
    int32_t reserved12;
    int32_t usable;    // 1 = usable
    int32_t pagesnoz;  // largest page count without a z-buffer
    int32_t pagesz;    // largest page count with a z-buffer
    int32_t reserved28[3];
};
static_assert(sizeof(BlinthModeInfo) == 40, "one 40-byte record per mode");

constexpr int BLINTH_TEXTURETYPES = 16;
constexpr int BLINTH_CLUTTYPES = 16;

// Per-type flag word bits of BlinthTextureFormats.
constexpr uint32_t BLINTH_FORMAT_NATIVE = 0x1;    // held without conversion cost
constexpr uint32_t BLINTH_FORMAT_NOALPHA = 0x4;   // alpha bits are not kept

// The texture formats a driver offers, indexed by texture type and by
// colour-table type; a zero flag word means "not offered".
struct BlinthTextureFormats {
    int32_t highesttype;                      // highest texture type with a flag word
    uint32_t typeflags[BLINTH_TEXTURETYPES];
    int32_t highestclut;                      // highest colour-table type with a flag word
    uint32_t clutflags[BLINTH_CLUTTYPES];
    // Low two bits 1: the 16-bit staging tiles of shapes drawn onto driver
    // pages use texture type 6 (ARGB 8888), else type 7 (ARGB 4444).
    uint32_t staging;
};

constexpr uint32_t BLINTH_INFO_SOFTWARE = 0x10; // flags: no 3D hardware

// What BLINTH_about returns; owned by the driver, never freed by the host.
struct BlinthDriverInfo {
    char code[4];           // four-character code as written ("3DFX" and "3DF2" mark a 3dfx board)
    uint32_t apiversion;    // BLINTH_APIVERSION of the header the driver was built with
    uint32_t flags;         // BLINTH_INFO_*
    const BlinthTextureFormats *textureformats;
    int32_t modecount;      // valid mode indexes are 1..modecount
    const BlinthModeInfo *modes; // modes[0] is never considered
    uint32_t boardclass;    // 3: the display layer skips its blending probe
    uint32_t videomemory;   // bytes
    uint32_t framebuffer;   // low byte 1: the frame buffer does not take from videomemory
};

// What BLINTH_lockwindow returns for the selected window.
struct BlinthLockInfo {
    void *pixels;
    int32_t pitch;  // bytes per row
    int32_t format; // texture type of the pixels (4: 5:6:5, 6: ARGB 8888)
    int32_t width;
    int32_t height;
};

// The indexed-mesh record handed over with render state 435 in place of a
// BLINTH_drawtrimesh call: u16 index triples into the vertices.
struct BlinthIndexedMesh {
    uint32_t kind;          // 4
    uint32_t tag;           // 452
    const BlinthVertex *vertices;
    uint16_t vertexcount;
    const uint16_t *indexes;
    uint16_t indexcount;
};

// A window-message handler in the host's own form. A driver only keeps what
// the get-handler service gave it and hands it back.
using BlinthHandler = void (*)();

// Where the driver shows its frame (framewidth x frameheight pixels) in the
// game window: the rectangle at (x, y) of width x height, in the window's
// coordinates. Reported with the notify service whenever it changes, so
// the host can map mouse positions onto the frame.
struct BlinthPresentation {
    int32_t x, y, width, height;
    int32_t framewidth, frameheight;
};

// Codes of the notify service.
enum : int32_t {
    BLINTH_NOTIFY_WINDOWCHANGED = 2, // the window changed (repaint)
    BLINTH_NOTIFY_PRESENTATION = 3,  // value: const BlinthPresentation *, or 0 when nothing is shown
};

// The host's services, handed to the driver with render state 19 before
// BLINTH_init. Any of the driver's threads may call them.
struct BlinthServices {
    int32_t (*poll)();                                         // 0: one pass of the system poll
    void *(*window)();                                         // 1: the game window (an SDL_Window)
    int32_t (*sethandler)(uint32_t message, BlinthHandler handler); // 2
    BlinthHandler (*gethandler)(uint32_t message);             // 3
    int32_t (*directdraw)(void *object);                       // 4: none here; answers non-zero
    void (*lockdisplay)(int32_t on);                           // 5: the graphics lock and its mark
    void (*report)(int32_t kind, const char *text);            // 6: 0 fatal, 2 "general", else "file"
    void (*notify)(int32_t code, intptr_t value);              // 7: BLINTH_NOTIFY_*
};

// The host's callback registered with render state 39 (code 58: the
// current video-mode index changed to value).
using BlinthHostCallback = void (*)(int32_t code, intptr_t value);

// Render-state codes with a meaning fixed between host and driver.
enum : int32_t {
    BLINTH_STATE_TEXTURE = 1,     // current texture handle (0 none)
    BLINTH_STATE_CULL = 2,        // 0 off, 2 back faces culled
    BLINTH_STATE_CLEARCOLOUR = 3, // ARGB of BLINTH_clearwindow
    BLINTH_STATE_DEPTH = 4,       // 0 off, 1 z-buffer, 2 w-buffer
    BLINTH_STATE_BLEND = 10,      // 0 opaque, 1 alpha-tested, 2 blended by the vertex alpha
    BLINTH_STATE_SUSPENDBLEND = 12,
    BLINTH_STATE_WINDOWED = 18,   // 1 windowed, 0 full screen; before BLINTH_init
    BLINTH_STATE_SERVICES = 19,   // const BlinthServices *; before BLINTH_init
    BLINTH_STATE_GAMEWINDOW = 25, // the game window; before BLINTH_init
    BLINTH_STATE_LOADED = 31,     // set to 107 once the driver is loaded
    BLINTH_STATE_ALPHAREF = 36,   // alpha-test reference of blend mode 1
    BLINTH_STATE_PERIODIC = 37,   // non-zero answer: the host calls it again every tick
    BLINTH_STATE_CALLBACK = 39,   // BlinthHostCallback or 0
    BLINTH_STATE_DEPTHWRITE = 40, // 3 writes depth, 7 does not
    BLINTH_STATE_PALETTE = 44,    // 256 ARGB entries of an 8-bit mode
    BLINTH_STATE_MODE = 58,       // read: the current video-mode index
    BLINTH_STATE_REMAPTABLE = 302, // const uint8_t[256]: the palette remap of remap mode 2
    BLINTH_STATE_REMAPMODE = 306,  // 0 off, 1 per-texture table, 2 state 302's table, 4 fonts
    BLINTH_STATE_INDEXWIDTH = 70, // 2 or 4 bytes per index of the mesh entries
    BLINTH_STATE_INACTIVE = 108,  // 1 while the game window is suspended
    BLINTH_STATE_SUSPEND = 112,
    BLINTH_STATE_MESH = 435,      // const BlinthIndexedMesh *: draw it now
};

// The entries' forms.
using BlinthAboutFn = const BlinthDriverInfo *(*)();
using BlinthVoidFn = int32_t (*)();
using BlinthIntFn = int32_t (*)(int32_t);
using BlinthSetvideomodeFn = int32_t (*)(int32_t mode, int32_t pages, int32_t zbuffer);
using BlinthTallocFn = int32_t (*)(int32_t width, int32_t height, int32_t type, int32_t cluttype, int32_t mips);
using BlinthTupdateFn = int32_t (*)(int32_t handle, const void *pixels, const void *clut);
using BlinthClipFn = int32_t (*)(int32_t left, int32_t top, int32_t right, int32_t bottom);
using BlinthSetstateFn = int32_t (*)(int32_t code, intptr_t value);
using BlinthGetstateFn = intptr_t (*)(int32_t code);
using BlinthLockFn = BlinthLockInfo *(*)();
using BlinthUnlockFn = int32_t (*)(BlinthLockInfo *lock);
using BlinthReadrectFn = int32_t (*)(int32_t x, int32_t y, int32_t width, int32_t height, void *out);
using BlinthWriterectFn = int32_t (*)(int32_t x, int32_t y, int32_t width, int32_t height, const void *in);
using BlinthQuadFn = int32_t (*)(const BlinthVertex *, const BlinthVertex *, const BlinthVertex *,
                                 const BlinthVertex *);
using BlinthTriFn = int32_t (*)(const BlinthVertex *, const BlinthVertex *, const BlinthVertex *);
using BlinthLineFn = int32_t (*)(const BlinthVertex *, const BlinthVertex *);
using BlinthPointFn = int32_t (*)(const BlinthVertex *);
// count primitives; indexes 2 or 4 bytes wide as render state 70 says.
using BlinthMeshFn = int32_t (*)(int32_t count, const BlinthVertex *vertices, const void *indexes);

// Every entry in table order: X(word, name, form, required). Words 12-14 and
// 18 have no entry; words 22, 23, 25 and 26 are copies the host makes.
#define BLINTH_ENTRIES(X)                                   \
    X(1, BLINTH_about, BlinthAboutFn, 1)                    \
    X(2, BLINTH_is, BlinthVoidFn, 1)                        \
    X(3, BLINTH_init, BlinthVoidFn, 1)                      \
    X(4, BLINTH_restore, BlinthVoidFn, 1)                   \
    X(5, BLINTH_selectdisplay, BlinthIntFn, 1)              \
    X(6, BLINTH_setvideomode, BlinthSetvideomodeFn, 1)      \
    X(7, BLINTH_talloc, BlinthTallocFn, 1)                  \
    X(8, BLINTH_tfree, BlinthIntFn, 0)                      \
    X(9, BLINTH_tupdate, BlinthTupdateFn, 1)                \
    X(10, BLINTH_treset, BlinthVoidFn, 1)                   \
    X(11, BLINTH_window, BlinthIntFn, 1)                    \
    X(15, BLINTH_clearwindow, BlinthVoidFn, 1)              \
    X(16, BLINTH_flushwindow, BlinthVoidFn, 1)              \
    X(17, BLINTH_pageflip, BlinthVoidFn, 1)                 \
    X(19, BLINTH_sync, BlinthIntFn, 1)                      \
    X(20, BLINTH_clip, BlinthClipFn, 1)                     \
    X(21, BLINTH_setstate, BlinthSetstateFn, 1)             \
    X(24, BLINTH_getstate, BlinthGetstateFn, 0)             \
    X(27, BLINTH_settexture, BlinthIntFn, 1)                \
    X(28, BLINTH_lockwindow, BlinthLockFn, 1)               \
    X(29, BLINTH_unlockwindow, BlinthUnlockFn, 1)           \
    X(30, BLINTH_readrect, BlinthReadrectFn, 1)             \
    X(31, BLINTH_writerect, BlinthWriterectFn, 1)           \
    X(32, BLINTH_drawquad, BlinthQuadFn, 1)                 \
    X(33, BLINTH_drawquadmesh, BlinthMeshFn, 1)             \
    X(34, BLINTH_drawtri, BlinthTriFn, 1)                   \
    X(35, BLINTH_drawtrimesh, BlinthMeshFn, 1)              \
    X(36, BLINTH_drawtristrip, BlinthMeshFn, 1)             \
    X(37, BLINTH_drawtrifan, BlinthMeshFn, 1)               \
    X(38, BLINTH_drawline, BlinthLineFn, 1)                 \
    X(39, BLINTH_drawlinemesh, BlinthMeshFn, 1)             \
    X(40, BLINTH_drawlinestrip, BlinthMeshFn, 1)            \
    X(41, BLINTH_drawpoint, BlinthPointFn, 1)               \
    X(42, BLINTH_drawpointmesh, BlinthMeshFn, 1)            \
    X(43, BLINTH_drawsprite, BlinthLineFn, 0)               \
    X(44, BLINTH_drawspritemesh, BlinthMeshFn, 0)

// The driver side: each entry exported under its plain C name, and nothing
// else (build with -fvisibility=hidden).
#ifdef BLINTH_DRIVER
#define BLINTH_EXPORT extern "C" __attribute__((visibility("default")))
#define BLINTH_DECLARE(word, name, form, required) BLINTH_EXPORT std::remove_pointer_t<form> name;
BLINTH_ENTRIES(BLINTH_DECLARE)
#undef BLINTH_DECLARE
#endif
