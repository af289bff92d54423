// The player indicators: markers on the ground under players, icons over
// their heads, arrows at the screen's edge toward players out of view, the
// controlled player's energy gauge and name in a bottom corner, the
// set-piece target and the names over controlled players.
#include "game/present/overlay/overlaydraw.h"

#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "engine/dtex/dtex.h"
#include "engine/gfx/display.h"
#include "engine/pal/pal.h"
#include "game/app/resmanifest.h"
#include "game/fe/draw/fedraw.h"
#include "game/match/ai.h"
#include "game/match/settings.h"
#include "game/present/r3d/r3d.h"
#include "game/present/scene/scene.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/tpage/tpage.h"

#include <cmath>
#include <cstring>

namespace {

// Three layer callbacks walk the scene's persons and hand their indicators to ICON_drawIndicator,
// which filters by kind, looks up colour and picture, and lets drawKind choose the shape. The
// ground and overhead layers take separate kinds, so no indicator is drawn twice. On an 8-bit
// display, ICON_load first asks the palette for the indicator colours, and ICON_buildRemaps later
// turns them into lookup tables. Until that has run, pictures are drawn without a remap.
constexpr int32_t KINDS = 15;
constexpr int32_t RES_INDICATOR_SHAPES = 21, RES_INDICATOR_LAYOUT = 22;
constexpr uint32_t LAYER_GROUND = 7, LAYER_NAMES = 9, LAYER_OVERHEAD = 12;
constexpr float PI = 3.14159265f;

// Indexed by indicator kind. Entry 0 is a filler that the loading loop skips, and kinds 2 and 3
// share one picture.
constexpr const char *SLOT_NAMES[KINDS] = {"-",    "poss", "plyr", "plyr", "dftc", "psav", "pcxx", "kyaa",
                                           "kydd", "kyww", "ofsc", "psre", "ftem", "injr", "trgt"};

constexpr int32_t COLOURS = 10;
constexpr intptr_t STATE_TEXTUREREMAP = 301, STATE_REMAPMODE = 306;

struct Icons {
    uint16_t slots[KINDS];
    uint16_t gaugeFrame;
    // Full colours after loading. On an 8-bit display ICON_buildRemaps replaces their low byte
    // with a palette index.
    uint32_t frameColour, barColour, nameBoxColour;
    // On an 8-bit display: each indicator colour's remap of the indicator
    // pictures (every entry to the colour's nearest, 255 kept transparent).
    bool remapped;
    uint8_t remaps[COLOURS][256];
};

bool eightBit()
{
    return DISPLAY_bits() == 8;
}

Icons g_icons;

// Gives the depth in view space besides the screen point, so that the caller can drop points
// behind the camera.
bool project(float x, float y, float z, float out[3], float *viewZ)
{
    float in[3] = {x, y, z}, view[3];
    R3D_transformPoints(0, 1, in, view);
    *viewZ = view[2];
    R3D_transformProject(0, 1, in, out);
    return true;
}

// Centred on cx, cy. An angle of exactly 0 takes the plain overlay path, and others build the
// turned quad here.
void screenQuad(uint16_t slot, float cx, float cy, float size, uint32_t colour, float angle)
{
    if (angle == 0.0f) {
        OVERLAY_quad(slot, cx - size / 2, cy - size / 2, size, size, colour);
        return;
    }
    const TextureSlot *s = TPAGE_getSlot(slot);
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (s && s->page) {
        TPAGE_bindSlot(slot);
        float pw = (float)s->page->width, ph = (float)s->page->height;
        // Half a texel is kept clear at each edge so that neighbouring pictures on the page do not
        // bleed in. A slot at u 32, 16 wide, on a 256 wide page runs from 32.5/256 to 47.5/256.
        u0 = ((float)s->u + 0.5f) / pw, v0 = ((float)s->v + 0.5f) / ph;
        u1 = ((float)s->u + 0.5f + (float)s->width - 1) / pw, v1 = ((float)s->v + 0.5f + (float)s->height - 1) / ph;
    } else {
        // Without a page the quad is drawn in plain colour, not with whatever texture was bound
        // last.
        DTEX_settexture(0);
    }
    float c = std::cos(angle), sn = std::sin(angle), h = size / 2;
    const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    BlinthVertex v[4];
    uint8_t codes[4];
    const BlinthVertex *order[4];
    for (int32_t k = 0; k < 4; k++) {
        // Screen y grows downwards, so a positive angle turns the picture clockwise.
        float x = cx + corners[k][0] * c - corners[k][1] * sn, y = cy + corners[k][0] * sn + corners[k][1] * c;
        v[k] = {x, y, 0.000625f, 0.1f, colour, 0, uv[k][0], uv[k][1]};
        // The clipper takes an outcode for each corner along with the vertices.
        CLIP_outcode2d(&v[k], &codes[k]);
        order[k] = &v[k];
    }
    CLIP_drawquadv(order, codes);
}

// Projects the person's ground position, pulls it in to the margin, and turns the arrow along the
// line from the screen's centre.
void edgeArrow(uint16_t slot, float x, float z, uint32_t colour)
{
    if (AI_getState()->periodKind == 3)
        return;
    float in[3] = {x, 0, z}, view[3], out[3];
    R3D_transformPoints(0, 1, in, view);
    // Behind the camera the depth is negative and the perspective divide would swap the sides.
    // Negating x and y first keeps the arrow on the person's own side.
    if (view[2] < 0)
        view[0] = -view[0], view[1] = -view[1];
    R3D_projectPoints(1, view, out);
    float W = (float)DISPLAY_width(), H = (float)DISPLAY_height();
    float px = out[0], py = out[1];
    // A person straight to the right gives angle 0, so the picture is drawn unturned when it
    // points right.
    float a = std::atan2(py - H / 2, px - W / 2);
    // The margin is for the arrow's centre: at 26 pixels in, an unturned arrow of size 26 stays 13
    // pixels off the edge.
    ICON_clipToMargin(W, H, 26, &px, &py);
    screenQuad(slot, px, py, 26, colour, a);
}

// Lays a square of 60 world units flat at height 0. The turn is a fraction of a full circle, so
// 0.25 is 90 degrees.
void groundQuad(uint16_t slot, float cx, float cz, float turn, uint32_t colour)
{
    float c = std::cos(turn * 2 * PI), s = std::sin(turn * 2 * PI);
    const float corners[4][2] = {{-30, -30}, {30, -30}, {30, 30}, {-30, 30}};
    float world[12];
    for (int32_t k = 0; k < 4; k++) {
        world[3 * k] = cx + corners[k][0] * c - corners[k][1] * s;
        world[3 * k + 1] = 0;
        world[3 * k + 2] = cz + corners[k][0] * s + corners[k][1] * c;
    }
    float view[12];
    R3D_transformPoints(0, 4, world, view);
    // One corner in front of the camera is enough to draw, as the clipper cuts the rest. With none
    // in front the quad is dropped.
    bool front = false;
    for (int32_t k = 0; k < 4; k++)
        front = front || view[3 * k + 2] > 0.01f;
    if (!front)
        return;
    BlinthVertex v[4];
    R3D_transformVertices(0, 4, world, v);
    const TextureSlot *rec = TPAGE_getSlot(slot);
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (rec && rec->page) {
        TPAGE_setSlotTexture(slot);
        float pw = (float)rec->page->width, ph = (float)rec->page->height;
        u0 = ((float)rec->u + 0.5f) / pw, v0 = ((float)rec->v + 0.5f) / ph;
        u1 = ((float)rec->u + 0.5f + (float)rec->width - 1) / pw, v1 = ((float)rec->v + 0.5f + (float)rec->height - 1) / ph;
    } else {
        DTEX_settexture(0);
    }
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    // Colour and texture coordinates are filled in after the transform has written the vertices.
    for (int32_t k = 0; k < 4; k++)
        v[k].colour = colour, v[k].u = uv[k][0], v[k].v = uv[k][1];
    CLIP_drawquad(&v[0], &v[1], &v[2], &v[3]);
}

void nameBox(const char16_t *name, bool home)
{
    FEDRAW_setFont(2);
    FEDRAW_setTextColour(0);
    int32_t l = 0, t = 0, w = 0, h = 0;
    FEDRAW_measureText(name, &l, &t, &w, &h);
    // An empty name leaves no box behind.
    if (w <= 0 || h <= 0)
        return;
    float H = (float)DISPLAY_height(), W = (float)DISPLAY_width();
    // The away box always ends 7 pixels from the right edge and grows to the left: on a 640 wide
    // screen a 50 pixel name gives a box from 576 to 633.
    float boxX = home ? 9 : W - 105 + 2 + 96 - (float)w - 7;
    float textX = home ? 11 : boxX;
    OVERLAY_quad(OVERLAY_NOSLOT, boxX, H - 38, (float)(w + 7), (float)(h + 4), g_icons.nameBoxColour);
    FEDRAW_drawText(name, textX, H - 35);
    DTEX_settexture(0);
}

// Group 0 goes to the left corner and other groups to the right. Without a person the gauge goes
// left and has no name.
void energyGauge(const ScenePerson *person, float value)
{
    bool home = !person || person->group == 0;
    float W = (float)DISPLAY_width(), H = (float)DISPLAY_height();
    OVERLAY_quad(g_icons.gaugeFrame, home ? 9 : W - 105, H - 58, 96, 18, g_icons.frameColour);
    // A full gauge is 84 pixels, which leaves 6 on either side inside the 96 pixel frame. A value
    // of 0.5 gives 42.
    OVERLAY_quad(OVERLAY_NOSLOT, home ? 15 : W - 99, H - 53, (float)(int32_t)(value * 84), 6, g_icons.barColour);
    if (person)
        nameBox(person->name, home);
}

bool fullToggle()
{
    return SETTINGS_getHudFlagD(SETTINGS_get()) != 0;
}

void groundLayer(uint32_t)
{
    const MatchSceneDescription *scene = WORLD_sceneDescription();
    // Stops at SCENE_PERSONS even when the scene's count is larger.
    for (int32_t k = 0; k < scene->personCount && k < SCENE_PERSONS; k++) {
        const ScenePerson &p = scene->persons[k];
        if (!p.visible)
            continue;
        // A person carries up to three indicators at once, and the first of them has no value of
        // its own.
        const int32_t kinds[3][3] = {{p.indicatorA, p.indicatorAColour, 0},
                                     {p.indicatorB, p.indicatorBColour, 1},
                                     {p.indicatorC, p.indicatorCFlag, 2}};
        const float values[3] = {0, p.indicatorBValue, p.indicatorCValue};
        for (int32_t i = 0; i < 3; i++) {
            int32_t kind = kinds[i][0];
            // Kinds 1 to 5 and 13 lie on the ground. The overhead layer handles 6 to 12.
            if ((kind >= 1 && kind <= 5) || kind == 13)
                ICON_drawIndicator(&p, p.position[0], p.position[2], kind, kinds[i][1], values[i]);
        }
    }
    // The set-piece target belongs to no person, so it passes null and fixed kind, colour and
    // value.
    if (scene->setPieceCursorShown)
        ICON_drawIndicator(nullptr, scene->setPieceCursor[0], scene->setPieceCursor[2], 14, 2, 0);
}

void overheadLayer(uint32_t)
{
    const MatchSceneDescription *scene = WORLD_sceneDescription();
    for (int32_t k = 0; k < scene->personCount && k < SCENE_PERSONS; k++) {
        const ScenePerson &p = scene->persons[k];
        if (!p.visible)
            continue;
        const int32_t kinds[3][2] = {{p.indicatorA, p.indicatorAColour},
                                     {p.indicatorB, p.indicatorBColour},
                                     {p.indicatorC, p.indicatorCFlag}};
        const float values[3] = {0, p.indicatorBValue, p.indicatorCValue};
        for (int32_t i = 0; i < 3; i++) {
            int32_t kind = kinds[i][0];
            bool over = (kind >= 6 && kind <= 9) || kind == 12;
            // The edge arrows, kinds 10 and 11, appear only for a person the scene did not draw.
            bool edge = (kind == 10 || kind == 11) && !p.drawn;
            if (over || edge)
                ICON_drawIndicator(&p, p.position[0], p.position[2], kind, kinds[i][1], values[i]);
        }
    }
}

void namesLayer(uint32_t)
{
    const MatchSceneDescription *scene = WORLD_sceneDescription();
    float W = (float)DISPLAY_width(), H = (float)DISPLAY_height();
    for (int32_t k = 0; k < scene->personCount && k < SCENE_PERSONS; k++) {
        const ScenePerson &p = scene->persons[k];
        if (!p.visible || !p.controlled)
            continue;
        float out[3];
        R3D_transformProject(0, 1, p.position, out);
        FEDRAW_setFont(2);
        int32_t l = 0, t = 0, w = 0, h = 0;
        FEDRAW_measureText(p.name, &l, &t, &w, &h);
        // Centres the name on the projected position and starts it 8 pixels below.
        float x = out[0] - (float)w / 2, y = out[1] + 8;
        // A name that is partly on the screen is still drawn, and one wholly outside is skipped.
        if (x + (float)w > 0 && x < W && y + (float)h > 0 && y < H)
            FEDRAW_drawText(p.name, x, y);
    }
    DTEX_settexture(0);
}

} // namespace

// Moves a point along the line to the screen's centre until it lies inside the margin, and leaves
// points already inside alone. The margin must be under half the width and height. With 640 by 480
// and margin 26, (1280, 480) is first cut to (1176, 454) by the bottom bound, then to about (614,
// 313.5) by the right one.
void ICON_clipToMargin(float W, float H, float m, float *x, float *y)
{
    float cx = W / 2, cy = H / 2;
    // Each half-plane in turn: y >= m, x >= m, y <= H - m, x <= W - m.
    struct Plane {
        int32_t axis; // 0 x, 1 y
        float bound;
        bool below; // the kept side is value >= bound
    } planes[4] = {{1, m, true}, {0, m, true}, {1, H - m, false}, {0, W - m, false}};
    for (const Plane &p : planes) {
        float v = p.axis ? *y : *x, c = p.axis ? cy : cx;
        bool outside = p.below ? v < p.bound : v > p.bound;
        // A coordinate equal to the centre's would make the division below divide by zero.
        if (!outside || v == c)
            continue;
        float t = (p.bound - c) / (v - c);
        *x = cx + (*x - cx) * t;
        *y = cy + (*y - cy) * t;
        // Stores the bound itself, so rounding cannot leave the point slightly outside.
        if (p.axis)
            *y = p.bound;
        else
            *x = p.bound;
    }
}

// Turns the value backwards, shifted by a quarter, and wraps it into one turn: 0 gives 0.75 and
// 0.5 gives 0.25.
float ICON_markerTurn(float value)
{
    float b = -(value + 0.25f);
    b -= std::floor(b);
    return b;
}

namespace {
void drawKind(const ScenePerson *person, float x, float z, int32_t kind, uint16_t slot, uint32_t colour, float value);
} // namespace

void ICON_drawIndicator(const ScenePerson *person, float x, float z, int32_t kind, int32_t colourIndex, float value)
{
    if (kind <= 0 || kind >= KINDS)
        return;
    // With the setting off, only kinds 1, 2, 7, 8, 9, 12 and 14 are drawn.
    if (!fullToggle() && !(kind == 1 || kind == 2 || kind == 7 || kind == 8 || kind == 9 || kind == 12 || kind == 14))
        return;
    uint32_t colour = WORLD_getIndicatorColour(colourIndex);
    uint16_t slot = g_icons.slots[kind];
    // With the software driver the picture takes the colour through its remap.
    bool remap = g_icons.remapped && kind != 12 && kind != 13 && colourIndex >= 0 && colourIndex < COLOURS;
    // Kinds 12 and 13 and colour numbers outside the tables keep the picture's own palette
    // entries.
    if (remap) {
        BLINTH_setstate(STATE_REMAPMODE, 1);
        // Hands over the table's address, not a copy. The table is part of g_icons and so outlives
        // the draw.
        BLINTH_setstate(STATE_TEXTUREREMAP, (intptr_t)g_icons.remaps[colourIndex]);
    }
    drawKind(person, x, z, kind, slot, colour, value);
    // Turned off again so that later drawing does not go through this colour's table.
    if (remap)
        BLINTH_setstate(STATE_REMAPMODE, 0);
}

namespace {

void drawKind(const ScenePerson *person, float x, float z, int32_t kind, uint16_t slot, uint32_t colour, float value)
{
    if (kind == 10 || kind == 11) {
        edgeArrow(slot, x, z, colour);
        return;
    }
    if (kind >= 6 && kind <= 9) {
        float out[3], viewZ = 0;
        // Projects a point 170 units above the ground position, where the icon is centred.
        project(x, 170, z, out, &viewZ);
        if (viewZ <= 0)
            return;
        OVERLAY_quad(slot, out[0] - 12.5f, out[1] - 12.5f, 25, 25, colour);
        return;
    }
    if (kind == 12) {
        energyGauge(person, value);
        return;
    }
    // The marker sits 60 units from the person and turns with its direction. A value of 0 puts it
    // at z - 60, and 0.75 at x - 60.
    if (kind == 5) {
        float b = ICON_markerTurn(value);
        float angle = b * 2 * PI;
        groundQuad(slot, x - std::cos(angle) * 60, z + std::sin(angle) * 60, b, colour);
        return;
    }
    groundQuad(slot, x, z, 0, colour);
}

} // namespace

void ICON_load()
{
    // Also clears the remapped flag, so the tables of an earlier load are not used with the new
    // pictures.
    g_icons = Icons{};
    const ResRecord *layout = RES_record(RES_INDICATOR_LAYOUT);
    const char *text = static_cast<const char *>(RES_data(RES_INDICATOR_LAYOUT));
    void *shapes = RES_data(RES_INDICATOR_SHAPES);
    // If a resource is missing no pages are loaded here, but the layers are still hooked.
    if (layout && text && shapes) {
        TPAGE_load(text, layout->size, 0);
        TPAGE_fillFromShapes(shapes);
    }
    OVERLAY_hookLayer(LAYER_GROUND, groundLayer);
    OVERLAY_hookLayer(LAYER_NAMES, namesLayer);
    OVERLAY_hookLayer(LAYER_OVERHEAD, overheadLayer);
    // The slots are looked up by name, so this must follow the loading of the pages.
    for (int32_t k = 1; k < KINDS; k++)
        g_icons.slots[k] = TPAGE_findSlot(SLOT_NAMES[k]);
    g_icons.gaugeFrame = TPAGE_findSlot("fatg");
    g_icons.frameColour = 0xFFFFFFFFu;
    g_icons.barColour = 0xFF1AB807u;
    g_icons.nameBoxColour = 0x661C2D7Au;
    if (eightBit()) {
        uint32_t colours[COLOURS];
        for (int32_t k = 0; k < COLOURS; k++)
            colours[k] = WORLD_getIndicatorColour(k);
        // Only asks for the colours. The tables need the finished palette and are built in
        // ICON_buildRemaps.
        PAL_addcolours(COLOURS, colours);
    }
}

// Call it after the palette is complete, and once for each ICON_load: a second run would look up
// colours whose low byte is already a palette index.
void ICON_buildRemaps()
{
    if (!eightBit())
        return;
    for (int32_t k = 0; k < COLOURS; k++) {
        uint8_t nearest = (uint8_t)PAL_nearest(WORLD_getIndicatorColour(k));
        // Fills entries 0 to 254 with the one nearest index, so the picture becomes a flat shape
        // in that colour.
        std::memset(g_icons.remaps[k], nearest, 255);
        g_icons.remaps[k][255] = 255;
    }
    // On an 8-bit page a vertex colour's low byte is its palette index.
    for (uint32_t *c : {&g_icons.frameColour, &g_icons.barColour, &g_icons.nameBoxColour})
        *c = (*c & 0xFF000000u) | (PAL_nearest(*c) & 0xFFu);
    g_icons.remapped = true;
}

// Null until the tables are built, and for colour numbers outside 0 to 9.
const uint8_t *ICON_remapTable(int32_t colourIndex)
{
    return g_icons.remapped && colourIndex >= 0 && colourIndex < COLOURS ? g_icons.remaps[colourIndex] : nullptr;
}
