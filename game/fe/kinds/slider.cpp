// The slider: its value maps to the knob's place on the track and back; the
// pointer drags the knob, messages step the value or the knob, and the ends
// bump once. A range of no width holds the minimum with the knob at the
// track's start, so nothing is divided by zero.
#include "game/fe/kinds/slider.h"

#include "game/fe/core/input.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/widget.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/widgetdraw.h"

#include <cmath>

namespace {

// Keeps a value and a knob position in step and changes them from pointer drags or messages. A
// drag moves the knob first and derives the value from it; a message that sets or adds to the
// value goes the other way, through placeKnob. Both paths share the flag that remembers a bump at
// an end, so the end sound is not repeated while the slider stays there. Ticks record the pointer
// and what it is over, and a later press relies on what the last tick recorded.
constexpr int32_t MSG_SET = 1300, MSG_GET = 1301, MSG_ADD = 1302, MSG_SETMAX = 1303;
constexpr int32_t MSG_FORWARD = 1304, MSG_BACK = 1305;
constexpr int32_t SOUND_MOVE = 4, SOUND_END = 6;
constexpr uint32_t CHARACTER_PART = 0xFFFF;

// The five ids are read in the order of the picture enum, so an id's index is also its picture's
// index when the load message fetches the textures.
int32_t readSlider(FrontEndObject *object, const uint8_t *bytes, uint32_t size, const LayoutReader *)
{
    WidgetRecord r{bytes, size};
    auto *s = static_cast<Slider *>(object->kindPart);
    *s = Slider{};
    r.name(184, s->file, sizeof s->file);
    for (uint32_t i = 0; i < 5; i++)
        s->ids[i] = r.u32(248 + 4 * i);
    s->vertical = r.u8(290);
    s->backX = r.f32(292);
    s->backY = r.f32(296);
    s->knobX = r.f32(300);
    s->knobY = r.f32(304);
    s->hitW = r.f32(308);
    s->hitH = r.f32(312);
    s->knobW = r.f32(316);
    s->knobH = r.f32(320);
    s->trackStart = r.f32(324);
    s->trackEnd = r.f32(328);
    s->minimum = (int32_t)r.u32(332);
    s->maximum = (int32_t)r.u32(336);
    s->value = (int32_t)r.u32(340);
    return 1;
}

// Returns a reference, so the callers read and write the coordinate of the track's own direction
// without testing it again.
float &knob(Slider *s)
{
    return s->vertical ? s->knobY : s->knobX;
}

float knobSize(const Slider *s)
{
    return s->vertical ? s->knobH : s->knobW;
}

// How far the knob's near edge can move. A track from 100 to 300 with a knob of 20 leaves 180, as
// the knob's far edge stops at the track's end.
float travel(const Slider *s)
{
    return s->trackEnd - s->trackStart - knobSize(s);
}

int32_t clampValue(const Slider *s, int32_t v)
{
    return v < s->minimum ? s->minimum : (v > s->maximum ? s->maximum : v);
}

// Must be asked before dividing by the range or by the travel. It also holds when the knob is as
// long as the track or longer.
bool noRange(const Slider *s)
{
    return s->maximum == s->minimum || travel(s) <= 0.0f;
}

void valueFromKnob(FrontEndObject *o, Slider *s)
{
    if (noRange(s)) {
        s->value = s->minimum;
    } else {
        // With a track from 100 to 300, a knob of 20 and a range of 0 to 10, a knob at 190 gives
        // 90 / 180 = 0.5 and so the value 5.
        float f = (knob(s) - s->trackStart) / travel(s);
        s->value = clampValue(s, (int32_t)std::lround((float)(s->maximum - s->minimum) * f));
    }
    FEOBJ_markDirty(o);
}

// The inverse step: with that same track and range, value 5 puts the knob at 100 + 0.5 * 180 =
// 190. It ends by reading the value back from the knob, which also marks the object dirty.
void placeKnob(FrontEndObject *o, Slider *s)
{
    float at = s->trackStart;
    if (!noRange(s))
        at += (float)s->value / (float)(s->maximum - s->minimum) * travel(s);
    if (at < s->trackStart)
        at = s->trackStart;
    if (at > s->trackEnd)
        at = s->trackEnd;
    knob(s) = at;
    valueFromKnob(o, s);
}

// The knob moved by some pixels, held inside the track.
void moveKnob(FrontEndObject *o, Slider *s, float delta, int32_t endPriority)
{
    float at = knob(s) + delta;
    float last = s->trackEnd - knobSize(s);
    // Touching an end counts as being there, so a knob that lands exactly on the last place bumps.
    // The value is not updated here; callers follow with valueFromKnob.
    bool atEnd = at <= s->trackStart || at >= last;
    at = at < s->trackStart ? s->trackStart : (at > last ? last : at);
    knob(s) = at;
    if (atEnd) {
        if (!(s->flags & SLIDER_ATEND))
            WIDGET_playSound(o, SOUND_END, endPriority);
        s->flags |= SLIDER_ATEND;
    } else {
        s->flags &= (uint16_t)~SLIDER_ATEND;
        WIDGET_playSound(o, SOUND_MOVE, 0);
    }
}

// Only a step past the range bumps. In a range of 0 to 10, going from 9 to 10 plays the move
// sound, the next step is held at 10 and plays the end sound, and a third is silent.
void addValue(FrontEndObject *o, Slider *s, int32_t delta)
{
    if (o->flags & (FEOBJ_DISABLED | FEOBJ_HIDDEN))
        return;
    int32_t v = s->value + delta;
    if (v > s->maximum || v < s->minimum) {
        v = v > s->maximum ? s->maximum : s->minimum;
        if (!(s->flags & SLIDER_ATEND))
            WIDGET_playSound(o, SOUND_END, 0);
        s->flags |= SLIDER_ATEND;
    } else {
        s->flags &= (uint16_t)~SLIDER_ATEND;
        WIDGET_playSound(o, SOUND_MOVE, 0);
    }
    s->value = v;
    placeKnob(o, s);
}

bool inside(float px, float py, float x, float y, float w, float h)
{
    return px >= x && py >= y && px <= x + w && py <= y + h;
}

void tick(FrontEndObject *o, Slider *s, const uint32_t *pointer)
{
    bool live = !(o->flags & (FEOBJ_DISABLED | FEOBJ_HIDDEN)) && (o->flags & FEOBJ_FOCUSED);
    if (!live || !pointer)
        return;
    s->pointerX = (float)FE_pointerX(*pointer);
    s->pointerY = (float)FE_pointerY(*pointer);
    // What the pointer is over is only worked out while nothing is pressed. During a press the
    // flags stay frozen, so a drag goes on when the pointer slips off the knob, and a press that
    // began elsewhere never drags.
    if (!(o->flags & FEOBJ_PRESSED)) {
        s->flags &= (uint16_t)~(SLIDER_OVERKNOB | SLIDER_OVERBACK);
        // The knob's right and bottom edges are one pixel in.
        if (inside(s->pointerX, s->pointerY, o->x + s->knobX, o->y + s->knobY, s->knobW - 1.0f, s->knobH - 1.0f))
            s->flags |= SLIDER_OVERKNOB;
        if (inside(s->pointerX, s->pointerY, o->x + s->backX, o->y + s->backY, s->hitW, s->hitH))
            s->flags |= SLIDER_OVERBACK;
    } else if (s->flags & SLIDER_OVERKNOB) {
        float delta = s->vertical ? s->pointerY - s->lastY : s->pointerX - s->lastX;
        if (delta != 0.0f) {
            moveKnob(o, s, delta, 2);
            valueFromKnob(o, s);
            // The screen hears of changes made by dragging; the value messages do not send this.
            SCREEN_send(o->owner, SMSG_CHANGED, (intptr_t)o, 0);
        }
    }
    // Stored on each live tick, so the next delta covers one tick of movement and not the whole
    // drag.
    s->lastX = s->pointerX;
    s->lastY = s->pointerY;
}

void draw(FrontEndObject *o, Slider *s)
{
    FEDRAW_drawShape(s->pictures[WIDGET_sliderBack(o)], o->x + s->backX, o->y + s->backY);
    FEDRAW_drawShape(s->pictures[SLIDER_KNOB], o->x + s->knobX, o->y + s->knobY);
}

const FeKindLayout LAYOUT = {readSlider, sizeof(Slider), nullptr, 0};

} // namespace

const FeKindLayout *WIDGET_sliderLayout()
{
    return &LAYOUT;
}

int32_t WIDGET_sliderHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return WIDGET_create(object, a, b, sizeof(Slider));
    Slider *s = WIDGET_part<Slider>(object);
    if (!s)
        return FEOBJ_defaultHandler(object, message, a, b);
    bool usable = !(object->flags & (FEOBJ_DISABLED | FEOBJ_HIDDEN));
    switch (message) {
    case OMSG_DESTROY:
        FEOBJ_free(object);
        return 0;
    case OMSG_LOAD:
        WIDGET_loadClip(object);
        knob(s) = s->trackStart;
        s->flags = 0;
        for (int32_t i = 0; i < 5; i++)
            s->pictures[i] = WIDGET_texture(s->file, s->ids[i]);
        return 0;
    case OMSG_UNLOAD:
        for (TextureEntry *&p : s->pictures)
            p = nullptr;
        return 0;
    case OMSG_DRAW:
    case OMSG_OVERLAP:
        WIDGET_draw(object, message, a, s, draw);
        return 0;
    case OMSG_TICK:
        tick(object, s, reinterpret_cast<const uint32_t *>(a));
        WIDGET_tickProperties(object);
        return 0;
    case OMSG_PRESS:
        if (usable) {
            object->flags |= FEOBJ_PRESSED;
            // The drag starts from where the pointer was at the last tick, so the first delta does
            // not include movement from before the press.
            if (((uint32_t)b & FE_POINTERLEFT) && (s->flags & SLIDER_OVERKNOB)) {
                s->lastX = s->pointerX;
                s->lastY = s->pointerY;
            }
            // The low 16 bits are removed before the actions see the word.
            FEOBJ_runActions(object, OMSG_PRESS, a, (intptr_t)((uint32_t)b & ~CHARACTER_PART));
        }
        return 0;
    case OMSG_RELEASE:
        if (usable)
            FEOBJ_markDirty(object);
        return FEOBJ_defaultHandler(object, message, a, b);
    case OMSG_UNFOCUS:
        s->flags &= (uint16_t)~(SLIDER_OVERKNOB | SLIDER_OVERBACK);
        object->flags &= ~FEOBJ_FOCUSED;
        FEOBJ_markDirty(object);
        SCREEN_clearFocus();
        FEOBJ_runActions(object, OMSG_UNFOCUS, 0, 0);
        return 0;
    case MSG_SET:
        s->value = clampValue(s, (int32_t)b);
        placeKnob(object, s);
        return 0;
    case MSG_GET:
        return s->value;
    case MSG_ADD:
        addValue(object, s, (int32_t)b);
        return 0;
    // A lower maximum can leave the value outside the range, so it is clamped before the knob is
    // placed.
    case MSG_SETMAX:
        s->maximum = (int32_t)b;
        s->value = clampValue(s, s->value);
        placeKnob(object, s);
        return 0;
    case MSG_FORWARD:
    case MSG_BACK:
        // The amount is in pixels, and the knob then snaps to the place of the nearest value. With
        // a travel of 180 and a range of 0 to 10, 12 pixels from the start give value 1 and a knob
        // at 18, while 5 pixels round to 0 and the knob returns.
        moveKnob(object, s, message == MSG_FORWARD ? (float)b : -(float)b, 2);
        valueFromKnob(object, s);
        placeKnob(object, s);
        return 0;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}

// Focus is tested before the press, so a slider that is both focused and pressed shows the focused
// picture.
int32_t WIDGET_sliderBack(const FrontEndObject *o)
{
    if (o->state == 1)
        return SLIDER_BACKON;
    if (o->flags & FEOBJ_FOCUSED)
        return SLIDER_BACKFOCUSED;
    if (o->flags & FEOBJ_PRESSED)
        return SLIDER_BACKON;
    if (o->flags & FEOBJ_DISABLED)
        return SLIDER_BACKDISABLED;
    return SLIDER_BACKNORMAL;
}
