// Plain shapes fill or outline their rectangle in four corner colours (kind
// 28 hands its words to a drawing hook that draws nothing); rounded shapes
// go through the rounded-shape layer; the plain object draws nothing and
// takes focus and actions like any object.
#include "game/fe/kinds/shapes.h"

#include "game/fe/core/feobj.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/rounded.h"
#include "game/fe/kinds/widgetdraw.h"

#include <cmath>

namespace {

// Draws coloured rectangles and rounded shapes for front-end objects, steered by messages. The
// layout readers copy colours and corner bits from a record into the object's kind part; the
// handlers later fetch that part and hand it to a draw function, which picks its drawing call by
// the object's kind. Destroy, unload and tick go to one shared helper before a handler looks at
// its own messages. Creation is tested before anything else, because the part does not exist until
// then.
constexpr uint8_t KIND_FILLED = 12, KIND_OUTLINE = 13;
constexpr uint8_t KIND_ROUNDED = 24, KIND_ROUNDEDCORNERS = 25;

// The part is reset first, then filled from fixed byte positions: colour 2, for example, comes
// from 184 + 4 * 2 = 192. The four words stay in the order in which drawShape hands them on.
int32_t readShape(FrontEndObject *object, const uint8_t *bytes, uint32_t size, const LayoutReader *)
{
    WidgetRecord r{bytes, size};
    auto *s = static_cast<PlainShape *>(object->kindPart);
    *s = PlainShape{};
    for (uint32_t i = 0; i < 4; i++)
        s->colours[i] = r.u32(184 + 4 * i);
    for (uint32_t i = 0; i < 6; i++)
        s->hookWords[i] = r.u32(208 + 4 * i);
    return 1;
}

int32_t readRounded(FrontEndObject *object, const uint8_t *bytes, uint32_t size, const LayoutReader *)
{
    WidgetRecord r{bytes, size};
    auto *s = static_cast<RoundedShape *>(object->kindPart);
    s->corners = r.u32(184);
    s->colours[0] = r.u32(188);
    s->colours[1] = r.u32(192);
    return 1;
}

void drawShape(FrontEndObject *o, PlainShape *s)
{
    const uint32_t *c = s->colours;
    // The fill takes a width and a height, but the outline takes its far corner, hence the minus
    // one: x 10 with width 100 gives a right edge of 109. The outline uses the first colour alone.
    if (o->kind == KIND_FILLED)
        FEDRAW_fillBox(o->x, o->y, o->width, o->height, c[0], c[1], c[2], c[3]);
    else if (o->kind == KIND_OUTLINE)
        FEDRAW_frameBox(o->x, o->y, o->x + o->width - 1.0f, o->y + o->height - 1.0f, c[0]);
}

void drawRounded(FrontEndObject *o, RoundedShape *s)
{
    // Bits above the four corner bits are cut off, so 0x1F still means 15.
    int32_t mask = (int32_t)(s->corners & 15);
    // Place and size are rounded separately: x 10.4 with width 20.4 becomes 10 and 20.
    float x = std::round(o->x), y = std::round(o->y), w = std::round(o->width), h = std::round(o->height);
    if (o->kind == KIND_ROUNDED)
        FEDRAW_roundedShape(mask, x, y, w, h, s->colours);
    else if (o->kind == KIND_ROUNDEDCORNERS)
        FEDRAW_roundedShapeCorners(mask, x, y, w, h, s->colours);
    else
        FEDRAW_roundedShapeArcs(mask, x, y, w, h, s->colours);
}

// What every kind here shares; true when the message was taken.
bool common(FrontEndObject *object, int32_t message, int32_t *answer)
{
    *answer = 0;
    switch (message) {
    // The object is gone after this, so a handler must return at once when the message was taken.
    case OMSG_DESTROY:
        FEOBJ_free(object);
        return true;
    case OMSG_UNLOAD:
        return true;
    case OMSG_TICK:
        WIDGET_tickProperties(object);
        return true;
    default:
        return false;
    }
}

const FeKindLayout SHAPE_LAYOUT = {readShape, sizeof(PlainShape), nullptr, 0};
const FeKindLayout ROUNDED_LAYOUT = {readRounded, sizeof(RoundedShape), nullptr, 0};

} // namespace

const FeKindLayout *WIDGET_shapeLayout()
{
    return &SHAPE_LAYOUT;
}

const FeKindLayout *WIDGET_roundedLayout()
{
    return &ROUNDED_LAYOUT;
}

int32_t WIDGET_shapeHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return WIDGET_create(object, a, b, sizeof(PlainShape));
    PlainShape *s = WIDGET_part<PlainShape>(object);
    int32_t answer = 0;
    // Without a part there is nothing to read or draw, so even destroy is left to the default
    // handler.
    if (!s)
        return FEOBJ_defaultHandler(object, message, a, b);
    if (common(object, message, &answer))
        return answer;
    switch (message) {
    case OMSG_LOAD:
        object->opacity = 1.0f;
        return 0;
    case OMSG_DRAW:
    case OMSG_OVERLAP:
        WIDGET_draw(object, message, a, s, drawShape, true);
        return 0;
    case SHAPE_RECOLOUR:
        for (uint32_t &c : s->colours)
            c = (uint32_t)b;
        FEOBJ_markDirty(object);
        return 0;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}

int32_t WIDGET_roundedHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return WIDGET_create(object, a, b, sizeof(RoundedShape));
    RoundedShape *s = WIDGET_part<RoundedShape>(object);
    int32_t answer = 0;
    if (!s)
        return FEOBJ_defaultHandler(object, message, a, b);
    if (common(object, message, &answer))
        return answer;
    switch (message) {
    case OMSG_LOAD:
        WIDGET_loadClip(object);
        return 0;
    case OMSG_DRAW:
    case OMSG_OVERLAP:
        WIDGET_draw(object, message, a, s, drawRounded);
        return 0;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}

// This kind asks for no part, so the object pointer is tested where the other handlers test the
// part. Draw messages are answered here and never reach the default handler.
int32_t WIDGET_plainHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return WIDGET_create(object, a, b, 0);
    int32_t answer = 0;
    if (object && common(object, message, &answer))
        return answer;
    switch (message) {
    case OMSG_LOAD:
        if (object)
            WIDGET_loadClip(object);
        return 0;
    case OMSG_DRAW:
    case OMSG_OVERLAP:
        return 0;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}
