// refz's exported entries: its information record and mode list, the video
// mode and its pages, window selection and locking, clears, flips, clipping,
// rectangles and render states. Drawing is in refz_raster.cpp, textures in
// refz_texture.cpp.
#include "drivers/refz/refz.h"

#include <algorithm>
#include <cstring>

namespace refz {

namespace {

#ifdef REFZ_SOFTDRAW
constexpr int32_t DEPTHS[] = {8, 16, 32};
constexpr const char *CODE = "SOFT";
constexpr uint32_t INFOFLAGS = BLINTH_INFO_SOFTWARE;
#else
constexpr int32_t DEPTHS[] = {16, 32};
constexpr const char *CODE = "REFZ";
constexpr uint32_t INFOFLAGS = 0;
#endif
constexpr int32_t DEPTHCOUNT = (int32_t)(sizeof DEPTHS / sizeof DEPTHS[0]);
constexpr int32_t MODES = 5 * DEPTHCOUNT;
constexpr int32_t MAX_PAGES = 3;
constexpr int32_t DEFAULT_PAGES = 2;
constexpr intptr_t ALPHA_REFERENCE = 16;

struct Tables {
    BlinthModeInfo modes[MODES + 1];
    BlinthTextureFormats formats;
    BlinthDriverInfo info;
};

// Five 4:3 sizes at each depth (16 and 32 bits; softdraw 8 as well), three
// pages with or without depth.
Tables maketables()
{
    static const int32_t sizes[5][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    Tables t = {};
    for (int32_t i = 0; i < MODES; i++) {
        BlinthModeInfo &m = t.modes[i + 1];
        m.width = sizes[i / DEPTHCOUNT][0];
        m.height = sizes[i / DEPTHCOUNT][1];
        m.bits = DEPTHS[i % DEPTHCOUNT];
        m.usable = 1;
        m.pagesnoz = MAX_PAGES;
        m.pagesz = MAX_PAGES;
    }
    // Indexed 8-bit with an ARGB table, 1:5:5:5, 5:6:5, 8888 and 4:4:4:4, each
    // held as it is; alpha is kept wherever the type has it.
    for (int32_t type : {2, 3, 4, 6, 7})
        t.formats.typeflags[type] = BLINTH_FORMAT_NATIVE;
    t.formats.highesttype = 7;
    t.formats.clutflags[4] = BLINTH_FORMAT_NATIVE;
    t.formats.highestclut = 4;
    t.formats.staging = 1;
    std::memcpy(t.info.code, CODE, 4);
    t.info.apiversion = BLINTH_APIVERSION;
    t.info.flags = INFOFLAGS;
    t.info.textureformats = &t.formats;
    t.info.modecount = MODES;
    t.info.modes = t.modes;
    t.info.boardclass = 0;
    t.info.videomemory = VIDEO_MEMORY;
    t.info.framebuffer = 1;
    return t;
}

Tables &tables()
{
    static Tables t = maketables();
    // The record points into itself: fix the pointers after the copy.
    t.info.textureformats = &t.formats;
    t.info.modes = t.modes;
    return t;
}

// The state is made at load and freed at unload, never by the static
// destructors: the host gives the display back from an exit handler of its
// own, which runs after the destructors of a driver it loaded later, and
// that give-back still needs the pages and the presenter.
Driver &g_driver = *new Driver;

__attribute__((destructor)) void freedriver()
{
    delete &g_driver;
}

void resetstates()
{
    Driver &d = g_driver;
    intptr_t services = d.states[BLINTH_STATE_SERVICES];
    intptr_t window = d.states[BLINTH_STATE_GAMEWINDOW];
    intptr_t windowed = d.states[BLINTH_STATE_WINDOWED];
    intptr_t callback = d.states[BLINTH_STATE_CALLBACK];
    std::memset(d.states, 0, sizeof d.states);
    d.states[BLINTH_STATE_SERVICES] = services;
    d.states[BLINTH_STATE_GAMEWINDOW] = window;
    d.states[BLINTH_STATE_WINDOWED] = windowed;
    d.states[BLINTH_STATE_CALLBACK] = callback;
    d.states[BLINTH_STATE_CLEARCOLOUR] = (intptr_t)0xFF000000u;
    d.states[BLINTH_STATE_DEPTH] = 1;
    d.states[BLINTH_STATE_DEPTHWRITE] = 3;
    // Vertex alpha blends from the start: the host's probe of that ability
    // draws before it sets any state.
    d.states[BLINTH_STATE_BLEND] = 2;
    d.states[BLINTH_STATE_ALPHAREF] = ALPHA_REFERENCE;
    d.states[BLINTH_STATE_INDEXWIDTH] = 4;
}

void makepage(Page &p, int32_t width, int32_t height, int32_t format, int32_t bytes)
{
    p.width = width;
    p.height = height;
    p.format = format;
    p.bytes = bytes;
    p.pitch = width * bytes;
    p.pixels.assign((size_t)p.pitch * (size_t)height, 0);
}

void freepages()
{
    Driver &d = g_driver;
    for (Page &p : d.colour)
        p = Page();
    d.depth = Page();
    d.mode = 0;
    d.selected = 0;
}

void fill(Page &p, uint32_t value)
{
    int32_t l, t, r, b;
    cliprect(p, &l, &t, &r, &b);
    for (int32_t y = t; y < b; y++) {
        uint8_t *row = p.pixels.data() + (size_t)y * p.pitch;
        if (p.bytes == 1) {
            std::fill(row + l, row + r, (uint8_t)value);
        } else if (p.bytes == 2) {
            uint16_t *px = reinterpret_cast<uint16_t *>(row);
            std::fill(px + l, px + r, (uint16_t)value);
        } else {
            uint32_t *px = reinterpret_cast<uint32_t *>(row);
            std::fill(px + l, px + r, value);
        }
    }
}

// The part of a w x h rectangle at (x, y) inside the page, as a first
// column and row of the rectangle and the count of each; false when none.
bool rectpart(const Page &p, int32_t x, int32_t y, int32_t w, int32_t h, int32_t *cx, int32_t *cy, int32_t *cw,
              int32_t *ch)
{
    int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    int64_t x1 = std::min<int64_t>((int64_t)x + w, p.width), y1 = std::min<int64_t>((int64_t)y + h, p.height);
    if (w <= 0 || h <= 0 || x1 <= x0 || y1 <= y0)
        return false;
    *cx = x0 - x;
    *cy = y0 - y;
    *cw = (int32_t)(x1 - x0);
    *ch = (int32_t)(y1 - y0);
    return true;
}

} // namespace

Driver &driver()
{
    return g_driver;
}

const uint32_t *palette()
{
    static const uint32_t *grey = [] {
        static uint32_t ramp[256];
        for (uint32_t i = 0; i < 256; i++)
            ramp[i] = 0xFF000000u | i * 0x010101u;
        return ramp;
    }();
    const auto *sent = reinterpret_cast<const uint32_t *>(g_driver.states[BLINTH_STATE_PALETTE]);
    return sent ? sent : grey;
}

Page *page(int32_t window)
{
    Driver &d = g_driver;
    if (!d.mode)
        return nullptr;
    switch (window) {
    case WINDOW_FRONT:
        return &d.colour[d.front];
    case WINDOW_BACK:
        return &d.colour[1 - d.front];
    case WINDOW_DEPTH:
        return d.hasdepth ? &d.depth : nullptr;
    default:
        return nullptr;
    }
}

void cliprect(const Page &p, int32_t *left, int32_t *top, int32_t *right, int32_t *bottom)
{
    const Driver &d = g_driver;
    *left = std::clamp(d.clipleft, 0, p.width);
    *top = std::clamp(d.cliptop, 0, p.height);
    *right = std::clamp(d.clipright, *left, p.width);
    *bottom = std::clamp(d.clipbottom, *top, p.height);
}

} // namespace refz

using namespace refz;

const BlinthDriverInfo *BLINTH_about()
{
    return &tables().info;
}

int32_t BLINTH_is()
{
    return 1;
}

int32_t BLINTH_init()
{
    Driver &d = driver();
    resetstates();
    resettextures();
    d.started = 1;
    return 1;
}

int32_t BLINTH_restore()
{
    Driver &d = driver();
    presentclose();
    freepages();
    resettextures();
    d.started = 0;
    return 1;
}

int32_t BLINTH_selectdisplay(int32_t)
{
    return 1;
}

int32_t BLINTH_setvideomode(int32_t mode, int32_t pages, int32_t zbuffer)
{
    Driver &d = driver();
    if (!d.started || mode < 1 || mode > MODES)
        return 0;
    if (pages <= 0)
        pages = DEFAULT_PAGES;
    if (pages > MAX_PAGES)
        return 0;
    const BlinthModeInfo &m = tables().modes[mode];
    int32_t bytes = m.bits / 8;
    int32_t format = m.bits == 32 ? FORMAT_8888 : m.bits == 8 ? FORMAT_INDEX8 : FORMAT_565;
    for (Page &p : d.colour)
        makepage(p, m.width, m.height, format, bytes);
    // Any z argument asks for a depth page: the codes 1 and 2 or a depth in bits.
    d.hasdepth = zbuffer > 0;
    d.depth = Page();
    if (d.hasdepth) {
        makepage(d.depth, m.width, m.height, FORMAT_565, 2);
        std::fill(d.depth.pixels.begin(), d.depth.pixels.end(), 0xFF);
    }
    d.front = 0;
    d.locked = 0;
    d.pages = pages;
    d.mode = mode;
    d.selected = 0;
    d.clipleft = d.cliptop = 0;
    d.clipright = m.width;
    d.clipbottom = m.height;
    if (auto callback = reinterpret_cast<BlinthHostCallback>(d.states[BLINTH_STATE_CALLBACK]))
        callback(BLINTH_STATE_MODE, mode);
    return 1;
}

int32_t BLINTH_window(int32_t id)
{
    Driver &d = driver();
    if (id == 0) {
        d.selected = 0;
        return 1;
    }
    if (!page(id))
        return 0;
    d.selected = id;
    return 1;
}

int32_t BLINTH_clearwindow()
{
    Driver &d = driver();
    Page *p = page(d.selected);
    if (!p)
        return 0;
    uint32_t colour = (uint32_t)d.states[BLINTH_STATE_CLEARCOLOUR];
    fill(*p, d.selected == WINDOW_DEPTH ? DEPTH_FAR : packpixel(p->format, colour));
    return 1;
}

int32_t BLINTH_flushwindow()
{
    return 1;
}

int32_t BLINTH_pageflip()
{
    Driver &d = driver();
    if (!d.mode)
        return 0;
    d.front = 1 - d.front;
    presentfront();
    return 1;
}

int32_t BLINTH_sync(int32_t)
{
    return 1;
}

int32_t BLINTH_clip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Driver &d = driver();
    d.clipleft = left;
    d.cliptop = top;
    d.clipright = right;
    d.clipbottom = bottom;
    return 1;
}

int32_t BLINTH_setstate(int32_t code, intptr_t value)
{
    Driver &d = driver();
    switch (code) {
    case BLINTH_STATE_DEPTH:
        if (value != 0 && value != 1)
            return 0; // no w-buffer
        break;
    case BLINTH_STATE_PERIODIC:
        return 0; // nothing to do every tick
    case STATE_TEXTUREBUDGET:
        if (value < 0)
            return 0;
        d.texturebudget = (int64_t)value * 1024;
        return 1;
    case BLINTH_STATE_MESH: {
        const auto *mesh = reinterpret_cast<const BlinthIndexedMesh *>(value);
        if (!mesh)
            return 0;
        for (int32_t i = 0; i + 2 < mesh->indexcount; i += 3)
            drawtriangle(mesh->vertices[mesh->indexes[i]], mesh->vertices[mesh->indexes[i + 1]],
                         mesh->vertices[mesh->indexes[i + 2]]);
        return 1;
    }
    default:
        break;
    }
    if (code < 0 || code >= STATES)
        return 1; // accepted and forgotten
    if (code == BLINTH_STATE_MODE)
        return 1; // read-only
    d.states[code] = value;
    return 1;
}

intptr_t BLINTH_getstate(int32_t code)
{
    Driver &d = driver();
    if (code == BLINTH_STATE_MODE)
        return d.mode;
    if (code == STATE_TEXTUREBUDGET)
        return (intptr_t)(d.texturebudget / 1024);
    return code >= 0 && code < STATES ? d.states[code] : 0;
}

BlinthLockInfo *BLINTH_lockwindow()
{
    Driver &d = driver();
    Page *p = page(d.selected);
    if (!p)
        return nullptr;
    d.lock = {p->pixels.data(), p->pitch, p->format, p->width, p->height};
    d.locked = d.selected;
    return &d.lock;
}

// The front page is what the window shows: a write into it is a write to the
// screen (the front end copies its changed zones there and never flips), so
// giving it back presents it. Nobody locks it when nothing changed.
int32_t BLINTH_unlockwindow(BlinthLockInfo *)
{
    Driver &d = driver();
    const bool front = d.locked == WINDOW_FRONT;
    d.locked = 0;
    if (front)
        presentfront();
    return 1;
}

int32_t BLINTH_readrect(int32_t x, int32_t y, int32_t width, int32_t height, void *out)
{
    Page *p = page(driver().selected);
    int32_t cx, cy, cw, ch;
    if (!p || !out || !rectpart(*p, x, y, width, height, &cx, &cy, &cw, &ch))
        return 0;
    uint8_t *dst = static_cast<uint8_t *>(out);
    size_t outpitch = (size_t)width * p->bytes;
    for (int32_t row = 0; row < ch; row++)
        std::memcpy(dst + (size_t)(cy + row) * outpitch + (size_t)cx * p->bytes,
                    p->pixels.data() + (size_t)(y + cy + row) * p->pitch + (size_t)(x + cx) * p->bytes,
                    (size_t)cw * p->bytes);
    return 1;
}

int32_t BLINTH_writerect(int32_t x, int32_t y, int32_t width, int32_t height, const void *in)
{
    Page *p = page(driver().selected);
    int32_t cx, cy, cw, ch;
    if (!p || !in || !rectpart(*p, x, y, width, height, &cx, &cy, &cw, &ch))
        return 0;
    const uint8_t *src = static_cast<const uint8_t *>(in);
    size_t inpitch = (size_t)width * p->bytes;
    for (int32_t row = 0; row < ch; row++)
        std::memcpy(p->pixels.data() + (size_t)(y + cy + row) * p->pitch + (size_t)(x + cx) * p->bytes,
                    src + (size_t)(cy + row) * inpitch + (size_t)cx * p->bytes, (size_t)cw * p->bytes);
    return 1;
}
