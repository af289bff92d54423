// The bar gauge: in stretch mode one bar picture stretched over the filled
// part, otherwise up to eight segment pictures (first, middles, last) in its
// direction. A maximum of 0 maps every value to an empty gauge.
#include "game/fe/kinds/gauge.h"

#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/widgetdraw.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"
#include "game/fe/text/textid.h"

namespace {

// Shows a value as a filled share of a maximum. The record gives file, picture id, value and
// direction; OMSG_LOAD then collects the pictures, and a draw picks the stretched bar or the
// segments by the object's shape flag. Messages change the value between draws and mark the object
// for redrawing. The pictures are gathered for one of the two modes, so the flag has to stand
// before the load.
constexpr int32_t MSG_SETBAR = 1100, MSG_SETWORD = 1101, MSG_SETVALUE = 1102, MSG_ADDVALUE = 1103;
constexpr uint32_t SHAPE_STRETCH = 1u << 6;
constexpr int32_t SEGMENTS = 7;
constexpr int32_t DEFAULT_MAXIMUM = 100;

// The whole part is reset before the record's fields go in; the pictures are not looked up until
// OMSG_LOAD.
int32_t readGauge(FrontEndObject *object, const uint8_t *bytes, uint32_t size, const LayoutReader *)
{
    WidgetRecord r{bytes, size};
    auto *g = static_cast<BarGauge *>(object->kindPart);
    *g = BarGauge{};
    r.name(184, g->file, sizeof g->file);
    g->barId = r.u32(248);
    g->word = r.u16(252);
    g->maximum = (int32_t)r.u32(328);
    g->value = (int32_t)r.u32(332);
    g->direction = r.u8(336);
    return 1;
}

bool stretch(const FrontEndObject *o)
{
    return (o->shapeFlags & SHAPE_STRETCH) != 0;
}

// Stretch mode takes the one picture named by barId, and none for id 0. Otherwise the file's
// shapes are taken in file order up to GAUGE_PICTURES, and a file that is not found gives none.
void load(FrontEndObject *o, BarGauge *g)
{
    g->count = 0;
    if (stretch(o)) {
        if (g->barId)
            g->pictures[g->count++] = WIDGET_texture(g->file, g->barId);
    } else {
        const PackageFile *file = FERES_findPackageFile(g->file);
        int32_t shapes = file ? FERES_fileShapeCount(file) : 0;
        for (int32_t n = 0; n < shapes && g->count < GAUGE_PICTURES; n++) {
            char name[8] = {};
            FERES_fileShapeName(file, n, name);
            g->pictures[g->count++] = WIDGET_texture(g->file, TEXT_toId(name));
        }
    }
    // Set on each load, in place of the maximum read from the record.
    g->maximum = DEFAULT_MAXIMUM;
}

// The filled share of a length; nothing while the maximum is not positive.
float filled(const BarGauge *g, float length)
{
    // A value of 25 out of 100 fills 50 of a length of 200.
    return g->maximum > 0 ? (float)g->value * length / (float)g->maximum : 0.0f;
}

void drawStretch(const FrontEndObject *o, const BarGauge *g)
{
    TextureEntry *bar = g->count ? g->pictures[0] : nullptr;
    if (!bar)
        return;
    // Both lengths are worked out, but each direction uses one and keeps the object's full size
    // across it.
    float w = filled(g, o->width), h = filled(g, o->height);
    switch (g->direction) {
    case GAUGE_RIGHT:
        FEDRAW_drawShapeQuad(bar, o->x, o->y, w, o->height);
        break;
    case GAUGE_LEFT:
        // Filling left grows from the right edge, inside the object.
        FEDRAW_drawShapeQuad(bar, o->x + o->width - w, o->y, w, o->height);
        break;
    case GAUGE_UP:
        // The top moves down by the unfilled part, which keeps the bar's foot on the object's
        // lower edge.
        FEDRAW_drawShapeQuad(bar, o->x, o->y + o->height - h, o->width, h);
        break;
    // Any other direction fills downwards from the top edge.
    default:
        FEDRAW_drawShapeQuad(bar, o->x, o->y, o->width, h);
        break;
    }
}

void drawSegments(const FrontEndObject *o, const BarGauge *g)
{
    // The loop below uses pictures 0, 1 and 2, and the step is picture 0's width, so all three
    // places must be filled and the first must exist.
    if (g->count < 3 || !g->pictures[0])
        return;
    int32_t n = WIDGET_gaugeSegments(g);
    float step = (float)g->pictures[0]->width;
    for (int32_t i = 0; i <= n; i++) {
        // File order is middle, first, last: picture 1 opens the row, 2 closes it and 0 repeats
        // between. Three segments draw 1, 0, 0, 2.
        TextureEntry *picture = g->pictures[i == 0 ? 1 : (i == n ? 2 : 0)];
        float x = o->x, y = o->y;
        if (g->direction == GAUGE_RIGHT)
            x += step * (float)i;
        else if (g->direction == GAUGE_LEFT)
            x += step * (float)(SEGMENTS - 1 - i);
        else if (g->direction == GAUGE_UP)
            y += o->height - (float)(picture ? picture->height : 0);
        FEDRAW_drawShape(picture, x, y);
    }
}

const FeKindLayout LAYOUT = {readGauge, sizeof(BarGauge), nullptr, 0};

} // namespace

const FeKindLayout *WIDGET_gaugeLayout()
{
    return &LAYOUT;
}

int32_t WIDGET_gaugeSegments(const BarGauge *gauge)
{
    // The division drops the remainder: 50 of 100 gives 350 / 100 = 3. The result is held to 1..7,
    // so even an empty gauge draws its first and last pictures.
    int32_t n = gauge->maximum > 0 ? gauge->value * SEGMENTS / gauge->maximum : 0;
    return n < 1 ? 1 : (n > SEGMENTS ? SEGMENTS : n);
}

int32_t WIDGET_gaugeHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return WIDGET_create(object, a, b, sizeof(BarGauge));
    BarGauge *g = WIDGET_part<BarGauge>(object);
    if (!g)
        return FEOBJ_defaultHandler(object, message, a, b);
    switch (message) {
    case OMSG_DESTROY:
        FEOBJ_free(object);
        return 0;
    case OMSG_LOAD:
        WIDGET_loadClip(object);
        object->opacity = 1.0f;
        load(object, g);
        return 0;
    case OMSG_UNLOAD:
        // A count of 0 makes both drawing ways return at once until the next load.
        g->count = 0;
        return 0;
    case OMSG_DRAW:
    case OMSG_OVERLAP:
        // The end call belongs to a begun draw and is left out when the begin refuses.
        if (WIDGET_beginDraw(object, message, a)) {
            if (stretch(object))
                drawStretch(object, g);
            else
                drawSegments(object, g);
            WIDGET_endDraw();
        }
        return 0;
    case OMSG_TICK:
        WIDGET_tickProperties(object);
        return 0;
    case MSG_SETBAR:
        // The new id is looked up at the next OMSG_LOAD.
        g->barId = (uint32_t)a;
        break;
    case MSG_SETWORD:
        g->word = (uint16_t)a;
        break;
    case MSG_SETVALUE:
        g->value = (int32_t)a > g->maximum ? g->maximum : (int32_t)a;
        break;
    case MSG_ADDVALUE: {
        // The sum is held between 0 and the maximum: 95 plus 10 gives 100, and 5 minus 10 gives 0.
        int32_t v = g->value + (int32_t)a;
        g->value = v < 0 ? 0 : (v > g->maximum ? g->maximum : v);
        break;
    }
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
    // The four setting messages break out to here for their redraw; the others have already
    // returned.
    FEOBJ_markDirty(object);
    return 0;
}
