// The shape row: the pictures of the current language's group side by side,
// left to right from x (the row's width follows them) or right to left.
#include "game/fe/kinds/shaperow.h"

#include "game/fe/core/feobj.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/widgetdraw.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"
#include "game/match/settings.h"

#include <cmath>

namespace {

constexpr int32_t MSG_LANGUAGE = 2400;
constexpr int32_t LAST_LANGUAGE = 13;
constexpr uint32_t PICTURES_AT = 420, PICTURE_BYTES = 16;

// Shared by all shape rows: setting it through one row changes the group the others show as well.
// It must stay within 0..13, because it indexes the groups without a further check.
int32_t g_language = 0;

int32_t readRow(FrontEndObject *object, const uint8_t *bytes, uint32_t size, const LayoutReader *)
{
    WidgetRecord r{bytes, size};
    auto *row = static_cast<ShapeRow *>(object->kindPart);
    *row = ShapeRow{};
    r.name(184, row->file, sizeof row->file);
    int16_t count = (int16_t)r.u16(248);
    row->count = count < 0 ? 0 : (count > SHAPEROW_PICTURES ? SHAPEROW_PICTURES : count);
    row->direction = r.u8(250);
    for (uint32_t g = 0; g < SHAPEROW_GROUPS; g++) {
        int16_t n = (int16_t)r.u16(252 + 2 * g);
        // Clamped so that loops over a group's places stay inside its array; a negative count
        // makes the group empty.
        row->groupCounts[g] = n < 0 ? 0 : (n > SHAPEROW_PERGROUP ? SHAPEROW_PERGROUP : n);
        // Each group's places take eight bytes, two per index. Place 1 of group 2 is read at 284 +
        // 16 + 2 = 302.
        for (uint32_t i = 0; i < SHAPEROW_PERGROUP; i++)
            row->groups[g][i] = (int16_t)r.u16(284 + 8 * g + 2 * i);
    }
    for (uint32_t i = 0; i < SHAPEROW_PICTURES; i++) {
        row->pictures[i].id = r.u32(PICTURES_AT + PICTURE_BYTES * i);
        row->pictures[i].index = -1;
    }
    return 1;
}

// Anything outside 0..13 falls back to language 0, so both -1 and 14 give 0.
int32_t clampLanguage(int32_t language)
{
    return language < 0 || language > LAST_LANGUAGE ? 0 : language;
}

// The picture of the group's i-th place, null outside the row.
TextureEntry *placed(const ShapeRow *row, int32_t group, int32_t i)
{
    // Groups hold indexes into the row's pictures, not shape ids. A negative index or one past the
    // count is an empty place, which adds no width.
    int16_t index = row->groups[group][i];
    return index >= 0 && index < row->count ? row->pictures[index].texture : nullptr;
}

// Sums the widths of the current group and moves the right clip edge with it. A row with another
// direction keeps its width, as its x is not a left edge.
void recomputeWidth(FrontEndObject *o, const ShapeRow *row)
{
    if (row->direction != 0)
        return;
    float width = 0.0f;
    for (int32_t i = 0; i < row->groupCounts[g_language]; i++) {
        if (TextureEntry *t = placed(row, g_language, i))
            width += (float)t->width;
    }
    o->width = width;
    o->clip[2] = width;
}

void load(FrontEndObject *o, ShapeRow *row)
{
    // Set before the width is worked out at the end, which uses it to pick the group.
    g_language = clampLanguage(SETTINGS_getLanguage(SETTINGS_get()));
    const PackageFile *file = FERES_findPackageFile(row->file);
    float tallest = 0.0f;
    for (int32_t i = 0; i < row->count; i++) {
        PictureFrame &p = row->pictures[i];
        p.index = file ? (int16_t)FERES_fileShapeIndex(file, p.id) : -1;
        p.texture = WIDGET_texture(row->file, p.id);
        // The height comes from all the row's pictures, not just the current group, so it stays
        // the same when the language changes.
        if (p.texture && (float)p.texture->height > tallest)
            tallest = (float)p.texture->height;
    }
    o->height = tallest;
    o->clip[3] = tallest;
    o->opacity = 1.0f;
    FEOBJ_runActions(o, OMSG_LOAD, 0, 0);
    recomputeWidth(o, row);
}

void draw(FrontEndObject *o, ShapeRow *row)
{
    // Repeated at each draw because another row or WIDGET_setShapeRowLanguage may have changed the
    // shared language since.
    recomputeWidth(o, row);
    float x = std::round(o->x), y = std::round(o->y);
    for (int32_t i = 0; i < row->groupCounts[g_language]; i++) {
        TextureEntry *t = placed(row, g_language, i);
        float w = t ? (float)t->width : 0.0f;
        // Drawing takes a left edge, so right to left the width comes off before the picture is
        // drawn. From x 300, widths 40 and 30 are drawn at 260 and 230; left to right they are
        // drawn at 300 and 340.
        if (row->direction == 1)
            x -= w;
        FEDRAW_drawShape(t, x, y);
        if (row->direction == 0)
            x += w;
    }
}

const FeKindLayout LAYOUT = {readRow, sizeof(ShapeRow), nullptr, 0};

} // namespace

const FeKindLayout *WIDGET_shapeRowLayout()
{
    return &LAYOUT;
}

// Changes the shared language without marking a row for redraw; the language message does that for
// the row it reaches.
void WIDGET_setShapeRowLanguage(int32_t language)
{
    g_language = clampLanguage(language);
}

int32_t WIDGET_shapeRowHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return WIDGET_create(object, a, b, sizeof(ShapeRow));
    ShapeRow *row = WIDGET_part<ShapeRow>(object);
    if (!row)
        return FEOBJ_defaultHandler(object, message, a, b);
    switch (message) {
    case OMSG_DESTROY:
        FEOBJ_free(object);
        return 0;
    case OMSG_LOAD:
        load(object, row);
        return 0;
    case OMSG_UNLOAD:
        // The textures are just forgotten, not freed; load fetches them again by id.
        for (PictureFrame &p : row->pictures)
            p.texture = nullptr;
        return 0;
    case OMSG_DRAW:
    case OMSG_OVERLAP:
        WIDGET_draw(object, message, a, row, draw);
        return 0;
    case OMSG_TICK:
        WIDGET_tickProperties(object);
        return 0;
    case MSG_LANGUAGE:
        WIDGET_setShapeRowLanguage((int32_t)b);
        recomputeWidth(object, row);
        FEOBJ_markDirty(object);
        return 0;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}
