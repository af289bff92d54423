// A stub BLINTH driver for the host's tests: every entry records its call in
// a log and answers success; STUB_control (beside the entries) gives the log
// and the answers to change. Built once per variant: STUB_OMIT_<entry> leaves
// that one export out.
#include "drivers/blinthapi.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

// Draws nothing: apart from BLINTH_about, the driver entries append text to one log and return a
// fixed or configurable answer. Two globals carry everything: the control block, which a test
// reads and writes directly through STUB_control, and the driver's private modes, selected window,
// page and state values. BLINTH_about builds the mode list and copies the control's identity
// fields, so it has to run before a mode is set. A lock in turn needs a mode and a window other
// than 0.
struct StubControl {
    char code[4];
    uint32_t apiversion;
    uint32_t flags;
    uint32_t boardclass;
    int32_t initresult;
    // The answer of BLINTH_setstate for BLINTH_STATE_PERIODIC; other codes get 1.
    int32_t periodic;
    // Non-zero makes the fourth mode a 15-bit one the next time BLINTH_about rebuilds the list.
    int32_t lastmode15;
    int32_t lockfails;
    BlinthTextureFormats formats; // what BLINTH_about offers
    int32_t texturelimit;         // textures talloc gives (handles from 1) until treset
    int32_t texturecount;
    char log[16384];
    // Counts the characters in log without the closing zero; set to 0, it makes the next entry
    // write from the start again.
    int32_t loglength;
    BlinthVertex captured[96]; // the vertices of each draw call, as they were at the call
    int32_t capturedcount;
};

namespace {

// The values go by position, so a field added or moved in StubControl must be matched here. As
// they stand, init answers 1 and the texture limit of 0 makes talloc answer 0 until a test raises
// it.
StubControl g_control = {{'S', 'T', 'U', 'B'}, BLINTH_APIVERSION, 0, 0, 1, 0, 0, 0, {}, 0, 0, {}, 0, {}, 0};

struct Stub {
    // Mode numbers start at 1, so entry 0 stays blank.
    BlinthModeInfo modes[5] = {};
    BlinthTextureFormats formats = {};
    BlinthDriverInfo info = {};
    intptr_t states[512] = {};
    int32_t mode = 0;
    int32_t selected = 0;
    // Backs the locked window. Each accepted mode set refills it and may move it, so a pointer
    // from an earlier lock must not be used afterwards.
    std::vector<uint8_t> page;
    BlinthLockInfo lock = {};
};
Stub g_stub;

void logcall(const char *format, ...) __attribute__((format(printf, 1, 2)));
void logcall(const char *format, ...)
{
    int room = (int)sizeof g_control.log - g_control.loglength;
    // With one byte left only the closing zero fits, so later entries are dropped and the log
    // stays a proper string.
    if (room <= 1)
        return;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(g_control.log + g_control.loglength, (size_t)room, format, args);
    va_end(args);
    // vsnprintf returns the uncut length. With room for 10 and a text of 25, it wrote 9 characters
    // and a zero, so the length grows by 9.
    if (n > 0)
        g_control.loglength += n < room ? n : room - 1;
}

void capture(const BlinthVertex *v)
{
    // Once the array is full, after 32 drawtri calls of three corners each, further vertices are
    // dropped although the calls are still logged.
    if (v && g_control.capturedcount < (int32_t)(sizeof g_control.captured / sizeof g_control.captured[0]))
        g_control.captured[g_control.capturedcount++] = *v;
}

void makemodes()
{
    // The last mode repeats the first, so that two modes can be at one distance.
    const int32_t list[4][3] = {{640, 480, 16}, {640, 480, 32}, {800, 600, 16}, {640, 480, 16}};
    for (int i = 0; i < 4; i++) {
        BlinthModeInfo &m = g_stub.modes[i + 1];
        m = {};
        m.width = list[i][0];
        m.height = list[i][1];
        m.bits = list[i][2];
        m.usable = 1;
        m.pagesnoz = m.pagesz = 3;
    }
    if (g_control.lastmode15)
        g_stub.modes[4].bits = 15;
}

} // namespace

// C linkage and default visibility let the symbol be looked up by its plain name. The caller gets
// the live block, so its changes act on the very next entry that reads them.
extern "C" __attribute__((visibility("default"))) StubControl *STUB_control()
{
    return &g_control;
}

const BlinthDriverInfo *BLINTH_about()
{
    makemodes();
    BlinthDriverInfo &i = g_stub.info;
    std::memcpy(i.code, g_control.code, 4);
    i.apiversion = g_control.apiversion;
    i.flags = g_control.flags;
    g_stub.formats = g_control.formats;
    i.textureformats = &g_stub.formats;
    i.modecount = 4;
    // The pointer includes the blank entry 0, so the 4 counted modes sit at indexes 1 to 4.
    i.modes = g_stub.modes;
    i.boardclass = g_control.boardclass;
    i.videomemory = 8u << 20;
    i.framebuffer = 0;
    return &i;
}

int32_t BLINTH_is() { logcall("is\n"); return 1; }
int32_t BLINTH_init() { logcall("init\n"); return g_control.initresult; }
int32_t BLINTH_restore() { logcall("restore\n"); g_stub.mode = 0; return 1; }
int32_t BLINTH_selectdisplay(int32_t d) { logcall("selectdisplay %d\n", d); return 1; }

int32_t BLINTH_setvideomode(int32_t mode, int32_t pages, int32_t z)
{
    logcall("setvideomode %d %d %d\n", mode, pages, z);
    // Refused before anything changes, so the previous mode and its page stay in force.
    if (mode < 1 || mode > 4)
        return 0;
    g_stub.mode = mode;
    const BlinthModeInfo &m = g_stub.modes[mode];
    // Takes four bytes a pixel whatever the depth: 640 by 480 gives 1228800 bytes, of which a
    // 16-bit mode uses half.
    g_stub.page.assign((size_t)m.width * m.height * 4, 0);
    // The callback was stored as a plain state value. It runs after the mode and page are in
    // place, so it may query or lock the driver from inside the call.
    if (auto callback = reinterpret_cast<BlinthHostCallback>(g_stub.states[BLINTH_STATE_CALLBACK]))
        callback(BLINTH_STATE_MODE, mode);
    return 1;
}

int32_t BLINTH_talloc(int32_t w, int32_t h, int32_t t, int32_t c, int32_t m)
{
    logcall("talloc %d %d %d %d %d\n", w, h, t, c, m);
    // With a limit of 2, successive calls give 1, 2 and then 0. BLINTH_tfree does not lower the
    // count; treset does.
    return g_control.texturecount < g_control.texturelimit ? ++g_control.texturecount : 0;
}

#ifndef STUB_OMIT_BLINTH_tfree
int32_t BLINTH_tfree(int32_t handle) { logcall("tfree %d\n", handle); return 1; }
#endif
int32_t BLINTH_tupdate(int32_t handle, const void *, const void *) { logcall("tupdate %d\n", handle); return 1; }
int32_t BLINTH_treset()
{
    logcall("treset\n");
    g_control.texturecount = 0;
    return 1;
}

int32_t BLINTH_window(int32_t id)
{
    logcall("window %d\n", id);
    if (id < 0 || id > 3)
        return 0;
    g_stub.selected = id;
    return 1;
}

int32_t BLINTH_clearwindow() { logcall("clearwindow\n"); return 1; }
int32_t BLINTH_flushwindow() { logcall("flushwindow\n"); return 1; }
int32_t BLINTH_pageflip() { logcall("pageflip\n"); return 1; }
int32_t BLINTH_sync(int32_t v) { logcall("sync %d\n", v); return 1; }
int32_t BLINTH_clip(int32_t l, int32_t t, int32_t r, int32_t b) { logcall("clip %d %d %d %d\n", l, t, r, b); return 1; }

// Pointers are logged as "p" so that the log reads the same on every run.
int32_t BLINTH_setstate(int32_t code, intptr_t value)
{
    bool pointer = code == BLINTH_STATE_SERVICES || code == BLINTH_STATE_GAMEWINDOW || code == BLINTH_STATE_CALLBACK ||
                   code == BLINTH_STATE_MESH;
    // An indexed mesh: its counts and first vertex.
    if (code == BLINTH_STATE_MESH && value) {
        // The mesh is read during the call only. It leaves two log lines, this one and the usual
        // setstate line with "p".
        const auto *mesh = reinterpret_cast<const BlinthIndexedMesh *>(value);
        logcall("indexedmesh %u %u %u %u\n", mesh->kind, mesh->tag, mesh->vertexcount, mesh->indexcount);
        capture(mesh->vertices);
    }
    if (pointer)
        logcall("setstate %d %s\n", code, value ? "p" : "0");
    else
        logcall("setstate %d %ld\n", code, (long)value);
    // A code outside 0 to 511 is logged but not stored.
    if (code >= 0 && code < 512)
        g_stub.states[code] = value;
    return code == BLINTH_STATE_PERIODIC ? g_control.periodic : 1;
}

#ifndef STUB_OMIT_BLINTH_getstate
intptr_t BLINTH_getstate(int32_t code)
{
    logcall("getstate %d\n", code);
    // The mode comes from the last accepted setvideomode, not from a value that setstate stored
    // under this code.
    if (code == BLINTH_STATE_MODE)
        return g_stub.mode;
    return code >= 0 && code < 512 ? g_stub.states[code] : 0;
}
#endif

int32_t BLINTH_settexture(int32_t handle) { logcall("settexture %d\n", handle); return 1; }

BlinthLockInfo *BLINTH_lockwindow()
{
    logcall("lockwindow\n");
    if (g_control.lockfails || !g_stub.mode || g_stub.selected == 0)
        return nullptr;
    const BlinthModeInfo &m = g_stub.modes[g_stub.mode];
    int32_t bytes = m.bits == 32 ? 4 : 2;
    // The row length is in bytes: 640 pixels at 15 or 16 bits give 1280, at 32 bits 2560. There is
    // one lock record, so a second lock overwrites what the first returned.
    g_stub.lock = {g_stub.page.data(), m.width * bytes, m.bits == 32 ? 6 : m.bits == 15 ? 3 : 4, m.width, m.height};
    return &g_stub.lock;
}

int32_t BLINTH_unlockwindow(BlinthLockInfo *) { logcall("unlockwindow\n"); return 1; }

#ifndef STUB_OMIT_BLINTH_readrect
int32_t BLINTH_readrect(int32_t x, int32_t y, int32_t w, int32_t h, void *out)
{
    logcall("readrect %d %d %d %d\n", x, y, w, h);
    // Clears two bytes a pixel in every mode, so a rectangle of 4 by 3 needs 24 bytes at out.
    if (out && w > 0 && h > 0)
        std::memset(out, 0, (size_t)w * h * 2);
    return 1;
}
#endif

int32_t BLINTH_writerect(int32_t x, int32_t y, int32_t w, int32_t h, const void *)
{
    logcall("writerect %d %d %d %d\n", x, y, w, h);
    return 1;
}

// Each corner as x,y u,v, then the first corner's colour.
int32_t BLINTH_drawquad(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c, const BlinthVertex *d)
{
    logcall("drawquad");
    // The line is pieced together from six log calls, with the newline in the last. %g drops
    // trailing zeros, so 1.0 is logged as 1.
    for (const BlinthVertex *v : {a, b, c, d})
        logcall(" %g,%g %g,%g", v->x, v->y, v->u, v->v);
    logcall(" %08x\n", a->colour);
    return 1;
}
int32_t BLINTH_drawquadmesh(int32_t n, const BlinthVertex *, const void *) { logcall("drawquadmesh %d\n", n); return 1; }
#ifndef STUB_OMIT_BLINTH_drawtri
int32_t BLINTH_drawtri(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c)
{
    logcall("drawtri\n");
    capture(a);
    capture(b);
    capture(c);
    return 1;
}
#endif
int32_t BLINTH_drawtrimesh(int32_t n, const BlinthVertex *v, const void *)
{
    logcall("drawtrimesh %d\n", n);
    // Only the first vertex is kept, however large n is.
    capture(v);
    return 1;
}
// The strip, fan, line and point entries log their call but capture nothing; a test that looks at
// vertices has to go through triangles or an indexed mesh.
int32_t BLINTH_drawtristrip(int32_t n, const BlinthVertex *, const void *) { logcall("drawtristrip %d\n", n); return 1; }
int32_t BLINTH_drawtrifan(int32_t n, const BlinthVertex *, const void *) { logcall("drawtrifan %d\n", n); return 1; }
int32_t BLINTH_drawline(const BlinthVertex *, const BlinthVertex *) { logcall("drawline\n"); return 1; }
int32_t BLINTH_drawlinemesh(int32_t n, const BlinthVertex *, const void *) { logcall("drawlinemesh %d\n", n); return 1; }
int32_t BLINTH_drawlinestrip(int32_t n, const BlinthVertex *, const void *) { logcall("drawlinestrip %d\n", n); return 1; }
int32_t BLINTH_drawpoint(const BlinthVertex *) { logcall("drawpoint\n"); return 1; }
int32_t BLINTH_drawpointmesh(int32_t n, const BlinthVertex *, const void *) { logcall("drawpointmesh %d\n", n); return 1; }
#ifndef STUB_OMIT_BLINTH_drawsprite
int32_t BLINTH_drawsprite(const BlinthVertex *, const BlinthVertex *) { logcall("drawsprite\n"); return 1; }
#endif
#ifndef STUB_OMIT_BLINTH_drawspritemesh
int32_t BLINTH_drawspritemesh(int32_t n, const BlinthVertex *, const void *) { logcall("drawspritemesh %d\n", n); return 1; }
#endif
