// The scroll bar: it owns no content, only its pictures and the sizes its
// first target reported; every tick it asks again, places its thumb and,
// while the thumb is dragged, tells every target the new position.
#include "game/fe/kinds/scroll.h"

#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/widget.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/kindbase.h"
#include "game/fe/res/tex.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t KIND_SCROLL = 6;
constexpr int32_t PICTURES = 8;
constexpr int32_t TARGETS = 8;
constexpr int32_t TRACK_END = 6; // pixels of the track taken by each end
constexpr uint32_t SHAPE_STRETCH = 1u << 6;
// The five low state bits, which name the part under the pointer. Masking with them leaves the
// proportional and at-end bits untouched.
constexpr uint16_t HIT_BITS = 0x1F;
constexpr int32_t SOUND_MOVE = 4;
constexpr int32_t SOUND_END = 6;
// The order is that of the picture ids in the layout record, so the unused entries hold their
// places: without them the thumb would not be read from slot 7.
enum { PIC_TRACK, PIC_FIRST, PIC_FIRSTDOWN, PIC_UNUSED1, PIC_SECOND, PIC_SECONDDOWN, PIC_UNUSED2, PIC_THUMB };

struct Vec {
    float x, y;
};

// Places are relative to the bar's corner and drawPicture adds the object's position. Both axes
// are stored, with along and alongOf picking the one the bar scrolls on.
struct ScrollPart {
    char file[TEX_NAMESIZE];
    uint32_t ids[PICTURES];
    TextureEntry *pictures[PICTURES];
    uint8_t vertical;
    Vec origin, trackAt, firstAt, secondAt, thumbAt, length, trackSize, firstSize, secondSize, thumbSize;
    uint32_t targets[TARGETS];
    int8_t targetCount;
    uint16_t state;
    uint16_t content, visible;
    int16_t position;
    Vec pointer, previous;
};

Vec readVec(const WidgetRecord &bytes, uint32_t offset)
{
    return {bytes.f32(offset), bytes.f32(offset + 4)};
}

int32_t readScroll(FrontEndObject *object, const uint8_t *part, uint32_t size, const LayoutReader *)
{
    WidgetRecord bytes{part, size};
    auto *s = static_cast<ScrollPart *>(object->kindPart);
    std::memset(s, 0, sizeof *s);
    bytes.name(184, s->file, TEX_NAMESIZE);
    for (int32_t i = 0; i < PICTURES; i++)
        s->ids[i] = bytes.u32(248 + 4 * i);
    s->vertical = bytes.u8(312) ? 1 : 0;
    // The order here is the order in the record: ten pairs of floats from byte 316, eight bytes
    // each, ending at 396 where the target ids begin.
    Vec *fields[] = {&s->origin,   &s->trackAt,   &s->firstAt,    &s->secondAt,   &s->thumbAt,
                     &s->length,   &s->trackSize, &s->firstSize, &s->secondSize, &s->thumbSize};
    for (uint32_t i = 0; i < sizeof fields / sizeof fields[0]; i++)
        *fields[i] = readVec(bytes, 316 + 8 * i);
    for (int32_t i = 0; i < TARGETS; i++)
        s->targets[i] = bytes.u32(396 + 4 * i);
    // Read as a signed byte, so 200 becomes -56 and then 0; a larger positive count is cut to the
    // eight target slots.
    int8_t count = (int8_t)bytes.u8(428);
    s->targetCount = count < 0 ? 0 : count > TARGETS ? TARGETS : count;
    // Of the stored state just the proportional bit is kept, as the others describe the pointer
    // and thumb at run time.
    s->state = (uint16_t)(bytes.u16(430) & SCROLL_PROPORTIONAL);
    return 1;
}

const FeKindLayout SCROLL_LAYOUT = {readScroll, sizeof(ScrollPart), nullptr, 0};

float &along(Vec &v, const ScrollPart *s)
{
    return s->vertical ? v.y : v.x;
}

float alongOf(const Vec &v, const ScrollPart *s)
{
    return s->vertical ? v.y : v.x;
}

int32_t message(const ScrollPart *s, int32_t horizontal)
{
    return horizontal + (s->vertical ? 1 : 0);
}

bool usable(const FrontEndObject *o)
{
    return !FEOBJ_isDisabled(o) && !FEOBJ_isHidden(o);
}

// Every target on the bar's own screen; a missing one is skipped.
template <typename F> void forEachTarget(FrontEndObject *o, ScrollPart *s, F visit)
{
    for (int32_t i = 0; i < s->targetCount; i++) {
        if (FrontEndObject *target = FEOBJ_findChild(o->owner, s->targets[i]))
            visit(target);
    }
}

// Gives the first target that exists, so if the first id is not on the screen the second one
// answers for the content.
FrontEndObject *firstTarget(FrontEndObject *o, ScrollPart *s)
{
    FrontEndObject *found = nullptr;
    forEachTarget(o, s, [&found](FrontEndObject *t) {
        if (!found)
            found = t;
    });
    return found;
}

void load(FrontEndObject *o, ScrollPart *s)
{
    o->clip[0] = o->clip[1] = 0.0f;
    o->clip[2] = o->width;
    o->clip[3] = o->height;
    for (int32_t i = 0; i < PICTURES; i++)
        s->pictures[i] = WIDGET_texture(s->file, s->ids[i]);
    // The origin and length from the record are replaced by values worked out from the track size.
    // A vertical track 112 high gives an origin of 6 and a length of 100.
    if (s->vertical) {
        s->origin = {0.0f, (float)TRACK_END};
        s->length = {s->trackSize.x, s->trackSize.y - 2.0f * TRACK_END};
    } else {
        s->origin = {(float)TRACK_END, 0.0f};
        s->length = {s->trackSize.x - 2.0f * TRACK_END, s->trackSize.y};
    }
    s->thumbAt = s->origin;
}

float thumbLength(const ScrollPart *s)
{
    return alongOf(s->thumbSize, s);
}

// How far the thumb's leading edge can move: a length of 100 with a thumb of 20 leaves 80. It is
// zero when the thumb fills the track, so check it before dividing by it.
float travel(const ScrollPart *s)
{
    return alongOf(s->length, s) - thumbLength(s);
}

// With content equal to visible, or no content under a proportional
// thumb, there is nothing to place: the thumb stays at the track origin.
void placeThumb(ScrollPart *s)
{
    float origin = alongOf(s->origin, s);
    float &thumb = along(s->thumbAt, s);
    if (s->state & SCROLL_PROPORTIONAL) {
        // Scales by the whole length because the thumb itself covers the visible share. With
        // origin 6, length 100, content 200 and visible 50, the thumb is 25 long; position 150
        // puts it at 6 + 75 = 81, and it ends at 106, the track's end.
        thumb = s->content ? origin + (float)s->position * alongOf(s->length, s) / (float)s->content : origin;
    } else {
        // A thumb of fixed size moves over the free travel instead. With content 200, visible 50,
        // origin 6 and travel 80, position 75 of a range of 150 gives 6 + 40 = 46.
        int32_t range = (int32_t)s->content - (int32_t)s->visible;
        thumb = range > 0 ? origin + (float)s->position * travel(s) / (float)range : origin;
    }
}

// Refreshes the sizes from the first target found; if there is none, the last known values stay.
void askTargets(FrontEndObject *o, ScrollPart *s)
{
    FrontEndObject *target = firstTarget(o, s);
    if (!target)
        return;
    auto content = (uint16_t)FEOBJ_send(target, message(s, SCROLL_CONTENTWIDTH), 0, 0);
    auto visible = (uint16_t)FEOBJ_send(target, message(s, SCROLL_VISIBLEWIDTH), 0, 0);
    auto position = (int16_t)FEOBJ_send(target, message(s, SCROLL_OFFSETX), 0, 0);
    if (content != s->content || visible != s->visible || position != s->position)
        FEOBJ_markDirty(o);
    // Content is never stored smaller than visible, so the scroll range cannot go below zero and
    // short content simply does not scroll.
    s->content = content < visible ? visible : content;
    s->visible = visible;
    s->position = position;
    // The thumb covers the share of the content that is visible: 100 * 50 / 200 = 25. With no
    // content the size is left alone, which also avoids a division by zero.
    if ((s->state & SCROLL_PROPORTIONAL) && s->content)
        along(s->thumbSize, s) = alongOf(s->length, s) * (float)s->visible / (float)s->content;
    // While the bar is pressed the pointer decides where the thumb is. Placing it from the
    // target's whole-number position would pull it away from the pointer between ticks.
    if (!FEOBJ_isPressed(o))
        placeThumb(s);
}

// The right and bottom edges are outside, so areas that touch do not both claim a point. An area
// of zero or negative size contains nothing.
bool inside(Vec p, Vec at, Vec size)
{
    return p.x >= at.x && p.x < at.x + size.x && p.y >= at.y && p.y < at.y + size.y;
}

// The page areas run along the track, before the thumb and after it.
uint16_t hitState(const ScrollPart *s, Vec p)
{
    // The order settles overlaps: arrows win over the thumb, and the thumb over the page areas.
    if (inside(p, s->firstAt, s->firstSize))
        return SCROLL_FIRSTARROW;
    if (inside(p, s->secondAt, s->secondSize))
        return SCROLL_SECONDARROW;
    if (inside(p, s->thumbAt, s->thumbSize))
        return SCROLL_THUMBHELD;
    float origin = alongOf(s->origin, s), thumb = alongOf(s->thumbAt, s);
    float end = origin + alongOf(s->length, s), after = thumb + thumbLength(s);
    Vec before = s->origin, beforeSize = s->length, rest = s->origin, restSize = s->length;
    // With origin 6, length 100 and a thumb 25 long at 31, the area before runs from 6 to 31 and
    // the area after from 56 to 106. A thumb at the origin leaves the first of them empty.
    along(beforeSize, s) = thumb - origin;
    along(rest, s) = after;
    along(restSize, s) = end - after;
    if (inside(p, before, beforeSize))
        return SCROLL_PAGEBEFORE;
    if (inside(p, rest, restSize))
        return SCROLL_PAGEAFTER;
    return 0;
}

Vec pointerAt(const FrontEndObject *o, intptr_t a)
{
    // One word packs both coordinates, x in bits 0 to 10 and y in bits 11 to 21. A null argument
    // counts as the screen's origin.
    uint32_t word = a ? *reinterpret_cast<const uint32_t *>(a) : 0;
    // Shifting up and back down by 21 spreads the sign of the 11-bit value: 0x7FF becomes -1 and
    // 0x3FF stays 1023.
    auto coordinate = [](uint32_t bits) { return (float)((int32_t)(bits << 21) >> 21); };
    return {coordinate(word & 0x7FF) - o->x, coordinate((word >> 11) & 0x7FF) - o->y};
}

// Moves the thumb by the pointer's step since the last tick, holds it within its travel and turns
// its place into a position for the targets.
void drag(FrontEndObject *o, ScrollPart *s)
{
    float moved = alongOf(s->pointer, s) - alongOf(s->previous, s);
    if (moved == 0.0f)
        return;
    float origin = alongOf(s->origin, s), last = origin + travel(s);
    float &thumb = along(s->thumbAt, s);
    float wanted = thumb + moved;
    if (wanted < origin || wanted > last) {
        thumb = wanted < origin ? origin : last;
        // The end sound plays once on reaching an end; further pulling outward is silent until the
        // thumb has moved back within its travel and cleared the bit.
        if (!(s->state & SCROLL_ATEND))
            WIDGET_playSound(SOUND_END, 2);
        s->state |= SCROLL_ATEND;
    } else {
        thumb = wanted;
        s->state &= (uint16_t)~SCROLL_ATEND;
        WIDGET_playSound(SOUND_MOVE, 0);
    }
    float fraction = travel(s) > 0.0f ? (thumb - origin) / travel(s) : 0.0f;
    // For a thumb of fixed size this undoes placeThumb: a thumb at 46 with origin 6 and travel 80
    // is a fraction of 0.5, and of a range of 150 that is 75.
    int32_t range = (s->state & SCROLL_PROPORTIONAL) ? s->content : s->content - s->visible;
    auto position = (intptr_t)std::lround(fraction * (float)range);
    forEachTarget(o, s, [s, position](FrontEndObject *t) {
        FEOBJ_send(t, message(s, SCROLL_SETX), 0, position);
    });
}

// Sizes are refreshed before the hit test and the drag, since both depend on them. A bar that is
// hidden, disabled or without targets just steps its animators.
void tick(FrontEndObject *o, ScrollPart *s, intptr_t a)
{
    WIDGET_stepAnimators(o);
    if (!usable(o) || !s->targetCount)
        return;
    askTargets(o, s);
    s->pointer = pointerAt(o, a);
    // The part under the pointer is looked up only while the bar is not pressed. A press therefore
    // keeps the part it began on, even if the pointer slides off it.
    if (!FEOBJ_isPressed(o))
        s->state = (uint16_t)((s->state & ~HIT_BITS) | hitState(s, s->pointer));
    else if (s->state & SCROLL_THUMBHELD)
        drag(o, s);
    // Stored after the drag, so each tick counts just its own pointer movement.
    s->previous = s->pointer;
    FEOBJ_markDirty(o);
}

bool scrolls(const FrontEndObject *o, const ScrollPart *s)
{
    return usable(o) && s->content > s->visible;
}

// A direction in b acts as if the matching arrow had been hit, by setting the same bit. The
// scrolling itself waits for release; a press plays the sound and readies a thumb drag.
void press(FrontEndObject *o, ScrollPart *s, intptr_t b)
{
    o->flags |= FEOBJ_PRESSED;
    uint32_t bits = (uint32_t)b;
    if (s->vertical) {
        if (bits & DIR_UP)
            s->state |= SCROLL_FIRSTARROW;
        if (bits & DIR_DOWN)
            s->state |= SCROLL_SECONDARROW;
    } else {
        if (bits & DIR_LEFT)
            s->state |= SCROLL_FIRSTARROW;
        if (bits & DIR_RIGHT)
            s->state |= SCROLL_SECONDARROW;
    }
    if (s->state & (SCROLL_FIRSTARROW | SCROLL_SECONDARROW | SCROLL_PAGEBEFORE | SCROLL_PAGEAFTER))
        WIDGET_playSound(SOUND_MOVE, 0);
    if (s->state & SCROLL_THUMBHELD)
        s->previous = s->pointer;
}

// Page areas first, then the arrows, then the thumb.
int32_t releaseCommand(const ScrollPart *s)
{
    // One command goes out per release, the first row whose bit is set, so the order of the rows
    // is the priority when several bits are set.
    const struct {
        uint16_t bit;
        int32_t horizontal, vertical;
    } commands[] = {
        {SCROLL_PAGEBEFORE, SCROLL_PAGELEFT, SCROLL_PAGEUP},
        {SCROLL_PAGEAFTER, SCROLL_PAGERIGHT, SCROLL_PAGEDOWN},
        {SCROLL_FIRSTARROW, SCROLL_LEFT, SCROLL_UP},
        {SCROLL_SECONDARROW, SCROLL_RIGHT, SCROLL_DOWN},
        {SCROLL_THUMBHELD, SCROLL_SNAP, SCROLL_SNAP},
    };
    for (const auto &c : commands) {
        if (s->state & c.bit)
            return s->vertical ? c.vertical : c.horizontal;
    }
    return 0;
}

// The state bits are left as they are; the next tick replaces the hit bits with what is under the
// pointer.
void release(FrontEndObject *o, ScrollPart *s)
{
    o->flags &= ~FEOBJ_PRESSED;
    int32_t command = releaseCommand(s);
    if (command)
        forEachTarget(o, s, [command](FrontEndObject *t) { FEOBJ_send(t, command, 0, 0); });
}

void drawPicture(const FrontEndObject *o, TextureEntry *picture, Vec at, Vec size, bool stretch)
{
    if (stretch)
        FEDRAW_drawShapeQuad(picture, o->x + at.x, o->y + at.y, size.x, size.y);
    else
        FEDRAW_drawShape(picture, o->x + at.x, o->y + at.y);
}

void draw(const FrontEndObject *o, const ScrollPart *s)
{
    drawPicture(o, s->pictures[PIC_TRACK], s->trackAt, s->trackSize, o->shapeFlags & SHAPE_STRETCH);
    bool pressed = FEOBJ_isPressed(o);
    // The arrow bits are also set when the pointer merely rests on an arrow, so the pressed flag
    // is needed too before the down picture is shown.
    bool firstDown = pressed && (s->state & SCROLL_FIRSTARROW);
    bool secondDown = pressed && (s->state & SCROLL_SECONDARROW);
    drawPicture(o, s->pictures[firstDown ? PIC_FIRSTDOWN : PIC_FIRST], s->firstAt, s->firstSize, true);
    drawPicture(o, s->pictures[secondDown ? PIC_SECONDDOWN : PIC_SECOND], s->secondAt, s->secondSize, true);
    // The thumb is left out when all the content is visible, the same test that makes scrolls
    // refuse a press.
    if (s->content > s->visible)
        drawPicture(o, s->pictures[PIC_THUMB], s->thumbAt, s->thumbSize, true);
}

int32_t scrollHandler(FrontEndObject *object, int32_t msg, intptr_t a, intptr_t b)
{
    if (msg == OMSG_CREATE)
        return WIDGET_createObject(a, b, sizeof(ScrollPart));
    auto *s = WIDGET_part<ScrollPart>(object);
    if (!s)
        return FEOBJ_defaultHandler(object, msg, a, b);
    switch (msg) {
    case SCROLL_THUMB:
        // Measured from the bar's corner, not from the start of the travel: a thumb at the
        // beginning of the track answers 6, not 0.
        return (int32_t)std::lround(alongOf(s->thumbAt, s));
    case SCROLL_TRAVEL:
        return (int32_t)travel(s);
    case OMSG_LOAD:
        load(object, s);
        return 0;
    case OMSG_UNLOAD:
        for (TextureEntry *&picture : s->pictures) {
            TEX_release(picture);
            picture = nullptr;
        }
        return 0;
    case OMSG_DESTROY:
        FEOBJ_free(object);
        return 0;
    case OMSG_TICK:
        tick(object, s, a);
        return 0;
    case OMSG_PRESS:
        // With nothing to scroll the press ends here and the default handler does not get it.
        if (!scrolls(object, s))
            return 0;
        press(object, s, b);
        return FEOBJ_defaultHandler(object, msg, a, b);
    case OMSG_RELEASE:
        if (!scrolls(object, s))
            return 0;
        release(object, s);
        return FEOBJ_defaultHandler(object, msg, a, b);
    // Nothing to do, because tick takes the pointer from its own argument.
    case OMSG_POINTER:
        return 0;
    case OMSG_UNFOCUS:
        s->state &= (uint16_t)~HIT_BITS;
        return FEOBJ_defaultHandler(object, msg, a, b);
    case OMSG_DRAW:
    case OMSG_OVERLAP:
        WIDGET_draw(object, msg, a, b, [&] { draw(object, s); });
        return 0;
    default:
        return FEOBJ_defaultHandler(object, msg, a, b);
    }
}

} // namespace

int32_t WIDGET_scrollBarHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    return scrollHandler(object, message, a, b);
}

const FeKindLayout *WIDGET_scrollBarLayout()
{
    return &SCROLL_LAYOUT;
}

uint16_t WIDGET_scrollState(FrontEndObject *bar)
{
    // The kind is checked before the part is read as a ScrollPart, since another kind's part has a
    // different layout.
    auto *s = bar && bar->kind == KIND_SCROLL ? WIDGET_part<ScrollPart>(bar) : nullptr;
    return s ? s->state : 0;
}
