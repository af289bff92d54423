// Display-mode slots and the switch between them, setting the video mode
// through the driver, and closing the display at exit and abort.
#include "engine/gfx/display.h"

#include "engine/blinth/blinth.h"
#include "engine/blinth/blinthstart.h"
#include "engine/debug/abort.h"
#include "engine/gfx/displayprofile.h"
#include "engine/gfx/graphlock.h"
#include "engine/gfx/window.h"
#include "engine/input/key.h"
#include "engine/input/mouse.h"
#include "engine/sys/sys.h"
#include "engine/thread/thread.h"
#include "engine/win/graph.h"

#include <atomic>
#include <cstdio>

namespace {

// Slots 0 and 1 start from this, and DISPLAY_setvideomode takes from it a width, height, depth or
// page count passed as 0.
constexpr DisplayMode DEFAULT_MODE = {640, 480, 16, 2, 16};
constexpr int32_t MOUSE_WHEEL_RANGE = 100;
constexpr int32_t DEEP_ZBUFFER = 24;
// The driver opened when none is loaded at the first mode.
constexpr const char *DEFAULT_DRIVER = "blinth/refz.so";

// slots and current hold modes as they were asked for. DISPLAY_setvideomode writes the size and
// colour depth of the window it really opened into width, height and bits, so the two sets can
// differ.
struct DisplayState {
    DisplayMode slots[DISPLAY_SLOTS] = {DEFAULT_MODE, DEFAULT_MODE};
    DisplayMode current = {};
    int32_t width = 0, height = 0, bits = 0, pages = 0;
    int32_t zbuffer = 0; // depth in bits of the mode last set, 0 without
    // Drops to 0 when a software driver has a matching mode only without a z-buffer.
    int32_t zbufferavailable = 1;
    int32_t fullscreen = 0;
    // Index into the driver's mode table, counted from 1; 0 means no mode is open.
    int32_t currentmode = 0;
    int32_t firstswitch = 1;
    std::atomic<int32_t> marker{0};
    int32_t defaultopened = 0;
    int32_t exitregistered = 0;
    DisplayHooks hooks = {};
};
DisplayState g_display;

// No z-buffer gives 0, a shallow one 1 and a deep one 2: depth 16 gives 1, depths 24 and 32 give
// 2.
int32_t zcodeof(int32_t zbuffer)
{
    return zbuffer == 0 ? 0 : zbuffer < DEEP_ZBUFFER ? 1 : 2;
}

int32_t opendisplay(const DisplayMode &m)
{
    // An installed hook replaces DISPLAY_setvideomode entirely. It is handed the fullscreen word,
    // which DISPLAY_setvideomode reads from the state itself.
    if (g_display.hooks.opendisplay)
        return g_display.hooks.opendisplay(m.width, m.height, m.bits, m.pages, m.zbuffer, g_display.fullscreen);
    return DISPLAY_setvideomode(m.width, m.height, m.bits, m.pages, m.zbuffer);
}

void firstswitch()
{
    DISPLAY_installfocus();
    // The profile reads slot 1's size and may draw a test triangle, so it runs with the display
    // open and before slot 1 can be changed below.
    DISPLAY_profile();
    if (g_display.hooks.resetviewport)
        g_display.hooks.resetviewport();
    g_display.firstswitch = 0;
    DisplayMode &match = g_display.slots[1];
    if (!DISPLAY_closestmode(match.width, match.height, match.bits, match.pages, zcodeof(match.zbuffer))) {
        // Bits and z-buffer depth stay as asked; only size and pages fall back.
        match.width = DEFAULT_MODE.width;
        match.height = DEFAULT_MODE.height;
        match.pages = DEFAULT_MODE.pages;
    }
}

// Pages and z-buffer are left out, so two slots differing only in those count as one mode and
// DISPLAY_setmode does not switch between them.
bool sameas(const DisplayMode &a, const DisplayMode &b)
{
    return a.width == b.width && a.height == b.height && a.bits == b.bits;
}

// No driver yet: the one opened last, else the default, which the close
// takes back.
bool opendefaultdriver()
{
    char name[1024];
    std::snprintf(name, sizeof name, "%s", BLINTH_lastname()[0] ? BLINTH_lastname() : DEFAULT_DRIVER);
    if (!BLINTH_setdriver(name))
        return false;
    // Set for the last-used driver as well as for DEFAULT_DRIVER; DISPLAY_close unloads either
    // one.
    g_display.defaultopened = 1;
    return true;
}

} // namespace

// The hooks are copied, so the caller's struct need not outlive the call; null clears them all.
void DISPLAY_sethooks(const DisplayHooks *hooks)
{
    g_display.hooks = hooks ? *hooks : DisplayHooks{};
}

void DISPLAY_resetslots()
{
    g_display.slots[0] = DEFAULT_MODE;
    g_display.slots[1] = DEFAULT_MODE;
}

// Returns 1 after going through a switch, 0 for a bad slot or a mode equal to the current one.
// Input is released before the old display closes and set up again once the new one is open.
int32_t DISPLAY_setmode(int32_t slot)
{
    if (slot < 0 || slot >= DISPLAY_SLOTS) {
        DBG_fail(__FILE__, __LINE__, "DISPLAY_setmode - invalid mode slot %d\n", slot);
        return 0;
    }
    const DisplayMode &m = g_display.slots[slot];
    if (sameas(m, g_display.current))
        return 0;
    if (!g_display.firstswitch) {
        KEY_release();
        MOUSE_release();
        if (g_display.hooks.closedisplay)
            g_display.hooks.closedisplay();
    }
    opendisplay(m);
    g_display.marker.store(0);
    // Copied before firstswitch() can rewrite slot 1, so current keeps the values that were
    // requested.
    g_display.current = m;
    MOUSE_init();
    // The size comes from the state, not from m, because the opened window may differ. An
    // opendisplay hook therefore has to report its size through DISPLAY_setsize.
    MOUSE_setarea(0, 0, 0, g_display.width, g_display.height, MOUSE_WHEEL_RANGE);
    KEY_numlockoff();
    KEY_init();
    KEY_isjapanese();
    KEY_setstate(10, (intptr_t)KEY_nextkey);
    if (g_display.firstswitch)
        firstswitch();
    return 1;
}

void DISPLAY_getslot(int32_t slot, int32_t *width, int32_t *height, int32_t *depth)
{
    // A bad slot leaves the outputs untouched, so callers need their own starting values. Null
    // outputs are skipped.
    const DisplayMode *m = DISPLAY_slot(slot);
    if (!m)
        return;
    if (width)
        *width = m->width;
    if (height)
        *height = m->height;
    if (depth)
        *depth = m->bits;
}

// The pointer is to the live slot: writing through it changes what a later DISPLAY_setmode opens.
DisplayMode *DISPLAY_slot(int32_t slot)
{
    return slot >= 0 && slot < DISPLAY_SLOTS ? &g_display.slots[slot] : nullptr;
}

// Only copies the slot's size and depth into the state; the driver's video mode does not change.
void DISPLAY_selectslot(int32_t slot)
{
    if (const DisplayMode *m = DISPLAY_slot(slot))
        DISPLAY_setsize(m->width, m->height, m->bits);
}

const DisplayMode *DISPLAY_currentslotmode()
{
    return &g_display.current;
}

void DISPLAY_setmarker(int32_t value)
{
    g_display.marker.store(value);
}

int32_t DISPLAY_marker()
{
    return g_display.marker.load();
}

int32_t DISPLAY_width() { return g_display.width; }
int32_t DISPLAY_height() { return g_display.height; }
int32_t DISPLAY_bits() { return g_display.bits; }
int32_t DISPLAY_pages() { return g_display.pages; }

void DISPLAY_setsize(int32_t width, int32_t height, int32_t bits)
{
    g_display.width = width;
    g_display.height = height;
    g_display.bits = bits;
}

void DISPLAY_setpages(int32_t pages)
{
    g_display.pages = pages;
}

int32_t DISPLAY_zbuffer() { return g_display.zbuffer; }
void DISPLAY_setzbuffer(int32_t depth) { g_display.zbuffer = depth; }

int32_t DISPLAY_fullscreen() { return g_display.fullscreen; }
// Read at the next mode set: bit 0 set makes DISPLAY_setvideomode pass 0 to BLINTH_start, clear
// makes it pass 1.
void DISPLAY_setfullscreen(int32_t word) { g_display.fullscreen = word; }
int32_t DISPLAY_zbufferavailable() { return g_display.zbufferavailable; }
int32_t DISPLAY_currentmode() { return g_display.currentmode; }
void DISPLAY_setcurrentmode(int32_t mode) { g_display.currentmode = mode; }

// Loads and starts a driver if needed, picks its closest mode and opens it. Returns 0 on failure,
// otherwise the result of WINDOW_display.
int32_t DISPLAY_setvideomode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t zbuffer)
{
    if (!width)
        width = DEFAULT_MODE.width;
    if (!height)
        height = DEFAULT_MODE.height;
    if (!depth)
        depth = DEFAULT_MODE.bits;
    if (!pages)
        pages = DEFAULT_MODE.pages;
    // A z-buffer of 1 means as deep as the colour, so this has to follow the depth default: depth
    // 0 with z-buffer 1 becomes 16 and 16, z code 1.
    if (zbuffer == 1)
        zbuffer = depth;
    int32_t zcode = zcodeof(zbuffer);

    g_display.defaultopened = 0;
    if (!BLINTH_isloaded() && !opendefaultdriver())
        return 0;
    g_display.width = width;
    g_display.height = height;
    if (!BLINTH_start((g_display.fullscreen & 1) ? 0 : 1))
        return 0;
    // True at the first open and again after DISPLAY_close, which clears the release hook; hence
    // the hook is set each time, while the exit routine is registered once.
    if (g_display.currentmode == 0) {
        GFX_lockinit();
        if (!g_display.exitregistered) {
            g_display.exitregistered = 1;
            SYS_atexit(DISPLAY_close);
        }
        DBG_setreleasehook(DISPLAY_abortclose);
        WINDOW_hookdriver();
    }
    int32_t mode = DISPLAY_closestmode(width, height, depth, pages, zcode);
    const BlinthDriverInfo *info = BLINTH_about();
    // A software driver may offer the size only without a z-buffer. Clearing zcode here also makes
    // the recorded z-buffer depth 0.
    if (!mode && info && (info->flags & BLINTH_INFO_SOFTWARE)) {
        mode = DISPLAY_closestmode(width, height, depth, pages, 0);
        if (mode) {
            zcode = 0;
            g_display.zbufferavailable = 0;
        }
    }
    // With no match at all the driver's first mode is tried, so the opened size can differ from
    // the request.
    if (!mode)
        mode = 1;
    int32_t result = 0;
    if (BLINTH_setvideomode(mode, pages, zcode) && info) {
        result = WINDOW_display();
        WINDOW_setnone();
        // The mode number, depth, pages and z-buffer change only on success; after a failure they
        // still describe the earlier mode.
        if (result) {
            const Window *shown = WINDOW_displayrecord();
            g_display.currentmode = mode;
            DISPLAY_setsize(shown->width, shown->height, shown->bits);
            GRAPH_state()->bitsperpixel = shown->bits;
            g_display.pages = pages;
            g_display.zbuffer = zcode ? zbuffer : 0;
        }
    }
    return result;
}

// Can run again at exit after an earlier close: with currentmode and defaultopened at 0, only the
// release hook is cleared. The display is restored before the driver is unloaded.
void DISPLAY_close()
{
    if (g_display.currentmode) {
        WINDOW_setnone();
        DISPLAY_restore(1);
    }
    if (g_display.defaultopened) {
        BLINTH_setdriver(nullptr);
        g_display.defaultopened = 0;
    }
    g_display.currentmode = 0;
    DBG_setreleasehook(nullptr);
}

// Off the main thread no video call may be made: the lock alone keeps the
// driver and the other threads still while the box is up.
int DISPLAY_abortclose()
{
    // Returns 0 here because no lock is taken; 1 below tells the caller that the graphics lock is
    // now held.
    if (THREAD_ismain(THREAD_MAIN)) {
        DISPLAY_close();
        return 0;
    }
    if (!GFX_haslock())
        return 0;
    GFX_lock(1);
    return 1;
}

const DisplayHooks *DISPLAY_gethooks()
{
    return &g_display.hooks;
}
