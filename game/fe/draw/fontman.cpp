// The font manager's table of font files, its instance cache and the
// per-path settings: which engine font renderer a path uses, whether one
// instance serves every colour, and the half-pixel offset some boards need.
#include "game/fe/draw/fontman.h"

#include "engine/blinth/blinth.h"
#include "engine/dtex/dtex.h"
#include "engine/font/font.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/mem/heap.h"

#include <cstring>
#include <initializer_list>

namespace {

// The machine profile's board word: 2 for a hardware board other than a
// 3dfx, whose texel centres sit half a pixel off.
constexpr int32_t PROFILE_BOARD = 7;
constexpr int32_t BOARD_OTHER = 2;
constexpr int32_t STATE_FONTBLEND = 56;
// Forced on for paths without alpha, and stripped from the foreground to make the background
// colour.
constexpr uint32_t ALPHA = 0xFF000000u;

// A null instance marks a free entry, whose font and path are then -1. An instance belongs to the
// renderer of its path and must be freed under that one.
struct CacheEntry {
    Font *instance;
    int32_t font;
    int32_t path;
    uint32_t colour;
    uint32_t used; // the selection count when last used
};

// With sharedcolour set, one instance is recoloured for each request; alpha lets the requested
// alpha through; x and y are added to every text position.
struct PathSettings {
    int32_t sharedcolour;
    int32_t alpha;
    float x, y;
};

// The manager's whole state. A nonzero fontcapacity also means it has been started, which the
// public calls test. fonts holds borrowed pointers to font data, and current points into cache, so
// it must be cleared when the entries are released.
struct FontManager {
    int32_t fontcapacity = 0;
    int32_t fontsloaded = 0;
    const void **fonts = nullptr;
    int32_t cachecapacity = 0;
    CacheEntry *cache = nullptr;
    CacheEntry *current = nullptr;
    int32_t font = -1, path = -1;
    uint32_t colour = 0;
    PathSettings paths[2] = {};
    uint32_t clock = 0;
    // The clip texts are cut to; unset, the whole display.
    bool clipped = false;
    // Left, top, right, bottom; FM_drawText turns the last two into a width and a height.
    float clip[4] = {};
};
FontManager g_fm;

// Null for an unknown path, which create relies on to refuse making an instance.
const PathSettings *settings(int32_t path)
{
    return path == FM_PATHSOFT || path == FM_PATHDRIVER ? &g_fm.paths[path] : nullptr;
}

bool shared(int32_t path)
{
    const PathSettings *s = settings(path);
    return s && s->sharedcolour;
}

// Switches the engine's one active font renderer; an unknown path leaves it as it was.
void selectDriver(int32_t path)
{
    if (path == FM_PATHDRIVER)
        FONT_setdriver(&FONT_dtexdriver);
    else if (path == FM_PATHSOFT)
        FONT_setdriver(&FONT_softdriver);
}

// Colour counts only where instances are not shared, so a shared match may still carry an old
// colour that the caller must replace.
bool matches(const CacheEntry &e)
{
    return e.instance && e.path == g_fm.path && e.font == g_fm.font && (shared(e.path) || e.colour == g_fm.colour);
}

// An instance of its own gets the colour as foreground and the same RGB with zero alpha as
// background: 0xFF204060 pairs with 0x00204060. A shared one takes it through its corner colours
// instead.
void colour(CacheEntry *e)
{
    if (!shared(e->path)) {
        FONT_setattr(e->instance, FONT_ATTR_FOREGROUND, (int32_t)g_fm.colour);
        FONT_setattr(e->instance, FONT_ATTR_BACKGROUND, (int32_t)(g_fm.colour & ~ALPHA));
    } else {
        FONT_setattr(e->instance, FONT_ATTR_CORNERS, (int32_t)g_fm.colour);
    }
    e->colour = g_fm.colour;
}

// Runs when the selection moves to another entry, to set the driver's blend states and the colour.
void apply(CacheEntry *e)
{
    if (e->path == FM_PATHDRIVER) {
        BLINTH_setstate(BLINTH_STATE_BLEND, 2);
        BLINTH_setstate(STATE_FONTBLEND, 0);
    }
    colour(e);
}

// Leaves the entry's own renderer active, so callers must select theirs again afterwards.
void release(CacheEntry *e)
{
    if (!e->instance)
        return;
    selectDriver(e->path);
    FONT_free(e->instance);
    *e = {nullptr, -1, -1, 0, 0};
}

// A free entry; with none, the one used longest ago (never the current one)
// is freed for it.
CacheEntry *freeEntry()
{
    CacheEntry *oldest = nullptr;
    for (int32_t i = 0; i < g_fm.cachecapacity; i++) {
        CacheEntry *e = &g_fm.cache[i];
        if (!e->instance)
            return e;
        // The current entry is passed over, so with a cache of one that is in use the result is
        // null and the new selection fails.
        if (e != g_fm.current && (!oldest || e->used < oldest->used))
            oldest = e;
    }
    if (oldest)
        release(oldest);
    return oldest;
}

// Makes an instance for the requested font, path and colour. An index outside the loaded fonts is
// refused here, as FM_setFont does not check it.
CacheEntry *create()
{
    if (g_fm.font < 0 || g_fm.font >= g_fm.fontsloaded || !settings(g_fm.path))
        return nullptr;
    CacheEntry *e = freeEntry();
    if (!e)
        return nullptr;
    // Must follow freeEntry, which may have switched renderers to free an old instance.
    selectDriver(g_fm.path);
    Font *instance = FONT_create(g_fm.fonts[g_fm.font]);
    if (!instance)
        return nullptr;
    FONT_setclip(instance, 0.0f, 0.0f, (float)DISPLAY_width(), (float)DISPLAY_height());
    *e = {instance, g_fm.font, g_fm.path, 0, 0};
    colour(e);
    // On the driver's path the new instance is updated between releasing and reloading texture
    // memory; keep the three calls in this order.
    if (g_fm.path == FM_PATHDRIVER) {
        DTEX_releasevram();
        FONT_tupdate(instance);
        DTEX_loadvram();
    }
    return e;
}

// Tries the current entry first, then the rest of the cache, and creates an instance last.
// Repeated draws with the same settings thus touch no engine state.
CacheEntry *selectEntry()
{
    if (!g_fm.fontcapacity)
        return nullptr;
    CacheEntry *e = nullptr;
    if (g_fm.current && matches(*g_fm.current)) {
        e = g_fm.current;
        // A shared entry matches whatever its colour, so it is recoloured on the spot.
        if (shared(e->path) && e->colour != g_fm.colour)
            colour(e);
    } else {
        for (int32_t i = 0; i < g_fm.cachecapacity && !e; i++)
            if (g_fm.cache[i].font != -1 && g_fm.cache[i].path != -1 && matches(g_fm.cache[i]))
                e = &g_fm.cache[i];
        if (!e)
            e = create();
        if (!e)
            return nullptr;
        apply(e);
        g_fm.current = e;
    }
    // Stamps rise with each selection, and the lowest one marks the entry freeEntry gives up.
    e->used = ++g_fm.clock;
    return e;
}

} // namespace

void FM_init(int32_t fonts, int32_t cache, int32_t path)
{
    // The record is cleared, not shut down: what an earlier start held went
    // with its heap.
    g_fm = FontManager{};
    // At least one slot each, which also keeps the started mark nonzero.
    g_fm.fontcapacity = fonts > 0 ? fonts : 1;
    g_fm.cachecapacity = cache > 0 ? cache : 1;
    g_fm.fonts = (const void **)MEM_alloc("FM.fonts", g_fm.fontcapacity * (int32_t)sizeof(void *), 0);
    g_fm.cache = (CacheEntry *)MEM_alloc("FM.cache", g_fm.cachecapacity * (int32_t)sizeof(CacheEntry), 0);
    std::memset(g_fm.fonts, 0, (size_t)g_fm.fontcapacity * sizeof(void *));
    for (int32_t i = 0; i < g_fm.cachecapacity; i++)
        g_fm.cache[i] = {nullptr, -1, -1, 0, 0};
    // The software renderer draws palettised pictures: every colour needs an
    // instance of its own there.
    const int32_t sharedcolour = DISPLAY_issoftware() ? 0 : 1;
    // The offset applies to the driver's path alone; software text stays on whole positions.
    const float half = DISPLAY_machineprofile()->word[PROFILE_BOARD] == BOARD_OTHER ? -0.5f : 0.0f;
    g_fm.paths[FM_PATHSOFT] = {0, 0, 0.0f, 0.0f};
    g_fm.paths[FM_PATHDRIVER] = {sharedcolour, sharedcolour, half, half};
    // The renderer is chosen before the default font is created.
    FM_setPath(path);
    FONT_createdefault();
}

void FM_shutdown()
{
    if (!g_fm.fontcapacity)
        return;
    // Must come before the arrays are freed, because it walks the cache to release the instances.
    FM_flush();
    FONT_freedefault();
    FONT_freeindices();
    MEM_free(g_fm.fonts);
    MEM_free(g_fm.cache);
    g_fm = FontManager{};
}

// Frees every instance and forgets the font files but keeps the arrays, so the manager stays
// usable. Font indexes handed out earlier are void, and fonts must be added again.
void FM_flush()
{
    if (!g_fm.fontcapacity)
        return;
    DTEX_releasevram();
    const int32_t path = g_fm.path;
    for (int32_t i = 0; i < g_fm.cachecapacity; i++)
        release(&g_fm.cache[i]);
    // Releasing entries may have left another path's renderer active.
    selectDriver(path);
    g_fm.fontsloaded = 0;
    g_fm.current = nullptr;
}

int32_t FM_addFont(const void *data)
{
    if (!g_fm.fontcapacity || !data || g_fm.fontsloaded >= g_fm.fontcapacity)
        return -1;
    // Only the pointer is kept, and instances are created from it later, so the data must stay in
    // place until the next flush.
    g_fm.fonts[g_fm.fontsloaded] = data;
    return g_fm.fontsloaded++;
}

// Takes effect on the renderer at once, while cached instances of the other path stay for later
// use.
void FM_setPath(int32_t path)
{
    g_fm.path = path;
    selectDriver(path);
}

void FM_setFont(int32_t index)
{
    g_fm.font = index;
}

// Set the path first, since it decides whether alpha survives: on the software path 0x80FF0000 is
// stored as 0xFFFF0000.
void FM_setColour(uint32_t argb)
{
    const PathSettings *s = settings(g_fm.path);
    g_fm.colour = s && s->alpha ? argb : argb | ALPHA;
}

Font *FM_select()
{
    CacheEntry *e = selectEntry();
    return e ? e->instance : nullptr;
}

void FM_drawText(float x, float y, const char16_t *text)
{
    Font *font = FM_select();
    if (!font || !text)
        return;
    // Not null here: an instance exists only for a known path. The clip is set again for each text
    // because cached instances keep the one last given.
    const PathSettings *s = settings(g_fm.path);
    // The driver's path cuts glyphs only to the font's own clip: an object
    // redrawn inside a rectangle must not print its whole text over itself.
    if (g_fm.clipped)
        FONT_setclip(font, g_fm.clip[0], g_fm.clip[1], g_fm.clip[2] - g_fm.clip[0], g_fm.clip[3] - g_fm.clip[1]);
    else
        FONT_setclip(font, 0.0f, 0.0f, (float)DISPLAY_width(), (float)DISPLAY_height());
    FONT_print(font, x + s->x, y + s->y, text);
}

void FM_setClip(float x0, float y0, float x1, float y1)
{
    g_fm.clipped = true;
    g_fm.clip[0] = x0, g_fm.clip[1] = y0, g_fm.clip[2] = x1, g_fm.clip[3] = y1;
}

void FM_resetClip()
{
    g_fm.clipped = false;
}

void FM_measureText(const char16_t *text, float *left, float *top, float *width, float *height)
{
    Font *font = FM_select();
    // With nothing to measure the results are zeroed, and any of the pointers may be null in this
    // case.
    if (!font || !text) {
        for (float *p : {left, top, width, height})
            if (p)
                *p = 0.0f;
        return;
    }
    FONT_measure(font, text, left, top, width, height);
}

// Builds the text once for repeated drawing; the caller owns the record and returns it through
// FM_freeMesh. The path and the offset position are stored with it.
FmMesh *FM_mesh(float x, float y, const char16_t *text)
{
    Font *font = FM_select();
    if (!font || !text)
        return nullptr;
    const PathSettings *s = settings(g_fm.path);
    FmMesh *record = (FmMesh *)MEM_alloc("FM_mesh", (int32_t)sizeof(FmMesh), 0);
    if (!record)
        return nullptr;
    *record = {FONT_createmesh(font, x + s->x, y + s->y, text), x + s->x, y + s->y, g_fm.path};
    return record;
}

void FM_drawMesh(float x, float y, FmMesh *mesh)
{
    if (!mesh || !mesh->mesh)
        return;
    // Uses the path the mesh was made for, which may differ from the one now selected.
    const PathSettings *s = settings(mesh->path);
    const float ox = x + (s ? s->x : 0.0f), oy = y + (s ? s->y : 0.0f);
    if (ox != mesh->x || oy != mesh->y)
        FONT_movemesh(mesh->mesh, ox, oy);
    // A mesh is drawn without going through apply, so the driver's states are set here.
    if (mesh->path == FM_PATHDRIVER) {
        BLINTH_setstate(BLINTH_STATE_BLEND, 2);
        BLINTH_setstate(STATE_FONTBLEND, 0);
    }
    FONT_drawmesh(mesh->mesh);
}

void FM_freeMesh(FmMesh *mesh)
{
    if (!mesh)
        return;
    if (mesh->mesh)
        FONT_freemesh(mesh->mesh);
    MEM_free(mesh);
}

int32_t FM_instanceCount()
{
    int32_t n = 0;
    for (int32_t i = 0; i < g_fm.cachecapacity; i++)
        n += g_fm.cache[i].instance ? 1 : 0;
    return n;
}

// The colour as stored, so with full alpha where the path forces it.
uint32_t FM_requestedColour()
{
    return g_fm.colour;
}
