// Drawing a popup layout over the match picture: where each object sits on
// the animated transitions and the display, which shapes a layout shows,
// and each object drawn by its kind through the front end's drawing.
#include "game/present/popup.h"

#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/pal/pal.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/draw/rounded.h"
#include "game/fe/text/lang.h"
#include "game/match/ai.h"
#include "game/present/popup/popuplayout.h"
#include "game/present/popup/popuppanel.h"
#include "game/present/scene/scenesource.h"
#include "game/present/tpage/tpage.h"

namespace {

// Puts a popup layout on the screen object by object: each gets a placement (a pixel offset and an
// opacity factor t) from the animation of its transition, then goes to the drawer for its kind.
// POPUP_drawCurrent passes in the current layout together with the field text lookup. The drawers
// rely on the render state POPUP_draw sets before its loop. Shapes pass one more test, which hides
// some by layout, competition or the shoot-out's marks.
constexpr int32_t FEATURES_WORD = 7;
constexpr int32_t FEATURE_BLEND = 0x400;

// Either side in the competition whose pitch logo slot is blanked.
bool logsCompetition()
{
    const SceneSource *source = SCENE_source();
    return source && (source->teams[0].competitionWord == 13 || source->teams[1].competitionWord == 13);
}

bool software()
{
    return DISPLAY_issoftware() != 0;
}

// Tells drawBox4 whether the four corners may keep different alphas; software drawing counts as no
// blending whatever the profile says.
bool hardwareBlend()
{
    return !software() && (DISPLAY_machineprofile()->word[FEATURES_WORD] & FEATURE_BLEND);
}

uint32_t withAlpha(uint32_t argb, int32_t alpha)
{
    return (argb & 0x00FFFFFFu) | ((uint32_t)(alpha & 0xFF) << 24);
}

// Fades a colour's own alpha, not full opacity: alpha 0x80 at t 0.5 gives 64.
int32_t scaledAlpha(uint32_t argb, float t)
{
    return (int32_t)((float)(argb >> 24) * t);
}

void drawShape(const PopupLayout *layout, PopupObject *o, int32_t px, int32_t py, float t)
{
    if (!POPUP_isShapeShown(o->fieldCode, layout->id))
        return;
    PopupShape &s = o->shape;
    // The slot found is kept in the object, so the name is looked up once; a lookup that yields 0
    // is tried again on the next draw.
    if (s.slot == 0)
        s.slot = TPAGE_findSlot(s.shapeName);
    uint32_t white = withAlpha(0xFFFFFFFFu, (int32_t)(t * 255.0f));
    const uint32_t colours[4] = {white, white, white, white};
    int32_t flip = (s.flipH ? 1 : 0) | (s.flipV ? 2 : 0);
    FEDRAW_quad(s.slot, (float)(s.x + px), (float)(s.y + py), (float)s.w, (float)s.h, colours, 1, flip);
}

void drawText(PopupObject *o, PopupFieldSource source, int32_t px, int32_t py, float t)
{
    // Held by reference on purpose: the field source may move the text (the diagram's shirt
    // numbers rewrite x and y), and the position is read only after that call.
    const PopupText &x = o->text;
    const char16_t *text = nullptr;
    // A field code wins over a fixed text id. The string may sit in a buffer shared by all fields,
    // so it is measured and drawn before the source is asked again.
    if (o->fieldCode)
        text = source(o, o->fieldCode);
    else if (x.textID)
        text = LANG_text(x.textID);
    if (!text || t <= 0.0f)
        return;
    FEDRAW_setFont(x.fontID);
    const FeTextColour *slot = FEDRAW_textColourEntry(x.textColourID);
    uint32_t colour = slot ? slot->argb : 0xFFFFFFFFu;
    FM_setColour(withAlpha(colour, (int32_t)(t * 255.0f)));
    float left = 0, top = 0, tw = 0, th = 0;
    FM_measureText(text, &left, &top, &tw, &th);
    // Left for 0 or less, centred for 1, right for anything above. A text 80 wide in a box of 200
    // moves by 0, 60 or 120.
    float dx = x.align <= 0 ? 0.0f : x.align == 1 ? ((float)x.width - tw) * 0.5f : (float)x.width - tw;
    float dy = ((float)x.height - th) * 0.5f;
    // A text taller than its box starts at the box's top instead of rising above it.
    if (dy < 0)
        dy = 0;
    FM_drawText((float)x.x + dx + (float)px, (float)x.y + dy + (float)py, text);
}

void drawBox4(const PopupLayout *layout, const PopupObject *o, int32_t px, int32_t py, float t)
{
    const PopupBox4 &b = o->box4;
    uint32_t c[4];
    for (int32_t k = 0; k < 4; k++) {
        // Software drawing ignores both t and the colour's alpha: a box up to 30 high is opaque, a
        // taller one gets 0x80.
        int32_t alpha = software() ? (b.h <= 30 ? 0xFF : 0x80) : scaledAlpha(b.colour[k], t);
        c[k] = withAlpha(b.colour[k], alpha);
    }
    if (software() && (layout->id == 30 || layout->id == 32 || layout->id == 33))
        for (uint32_t &k : c)
            k = withAlpha(k, (int32_t)(c[0] >> 24));
    if (!hardwareBlend()) {
        // Without hardware blending the quad gets a single alpha, the larger of corners 0 and 2:
        // 0x40 and 0xC0 give 0xC0 everywhere.
        uint32_t a = (c[0] >> 24) > (c[2] >> 24) ? c[0] >> 24 : c[2] >> 24;
        for (uint32_t &k : c)
            k = withAlpha(k, (int32_t)a);
    }
    FEDRAW_quad(0xFFFF, (float)(b.x + px), (float)(b.y + py), (float)b.w, (float)b.h, c, o->kind == 12 ? 1 : 0, 0);
}

void drawRounded(const PopupObject *o, int32_t px, int32_t py, float t)
{
    const PopupRounded &r = o->rounded;
    int32_t alpha = scaledAlpha(r.colour, t);
    // At t 0 the scaled alpha of 0 stands, so a software box stays invisible until its transition
    // has begun; after that the alpha is fixed by kind.
    if (software() && t > 0.0f)
        alpha = o->kind == 24 ? 0x80 : 0xFF;
    uint32_t colour = withAlpha(r.colour, alpha);
    const uint32_t colours[2] = {colour, colour};
    int32_t x = r.x + px, y = r.y + py;
    if (o->kind == 24)
        FEDRAW_roundedBoxFill(r.cornerMask, x, y, r.w, r.h, colours);
    else if (o->kind == 25)
        FEDRAW_roundedBoxCorners(r.cornerMask, x, y, r.w, r.h, colours);
    else
        FEDRAW_roundedBoxArcs(r.cornerMask, x, y, r.w, r.h, colours);
}

} // namespace

PopupPlacement POPUP_getPlacement(const PopupLayout *layout, const PopupObject *object)
{
    const PopupState &p = POPUP_state();
    // An object without a transition, or a layout that is not the current one, keeps its own
    // coordinates at full opacity, and the display offsets below are not applied either.
    if (layout != p.layout || !object->transition)
        return {0, 0, 1.0f};
    const PopupAnim &a = p.anim[object->transition->index % 10];
    PopupPlacement out;
    out.t = a.t < 0.0f ? 0.0f : a.t > 2.0f ? 2.0f : a.t;
    // Animated positions are 16.16 fixed point: 0x00180000 becomes 24 pixels.
    out.x = a.x >> 16;
    out.y = a.y >> 16;
    int32_t W = DISPLAY_width(), H = DISPLAY_height();
    // Layouts are placed as a 640 by 448 picture. On an 800 by 600 display the first group moves
    // by 160, 76 (right edge, middle), layout 27 by 0, 76, and the rest by 80, 152 (centred,
    // bottom edge).
    switch (layout->id) {
    case 0:
    case 25:
    case 28:
        out.x += W - 640, out.y += (H - 448) / 2;
        break;
    case 27:
        out.y += (H - 448) / 2;
        break;
    default:
        out.x += (W - 640) / 2, out.y += H - 448;
        break;
    }
    return out;
}

int32_t POPUP_shapeShownFor(int32_t code, int32_t layoutId, const int32_t kicks[10])
{
    // Three groups of ten codes, one code per kick in each. Code 124 is group 1, kick 3, and shows
    // only when that mark is 1; a mark of 1 also keeps the group 0 shape, while a mark of 2 shows
    // group 2 alone.
    if (code >= 111 && code <= 140) {
        int32_t group = (code - 111) / 10, v = kicks[(code - 111) % 10];
        if (v == 0 || v == 3)
            return group == 0;
        if (v == 1)
            return group <= 1;
        if (v == 2)
            return group == 2;
        return 1;
    }
    if (layoutId == 12 && (code == 75 || code == 76))
        return 0;
    if (layoutId == 13 && (code == 77 || code == 74))
        return 0;
    // Exactly one of 152 and 153 is hidden on layout 25, so the two shapes replace each other.
    if (layoutId == 25 && code == (logsCompetition() ? 152 : 153))
        return 0;
    return 1;
}

int32_t POPUP_isShapeShown(int32_t code, int32_t layoutId)
{
    // The shoot-out's marks as the referee keeps them, side 0's five kicks
    // then side 1's (0 not taken, 1 missed, 2 scored, 3 the next to kick).
    const ShootoutRecord &s = AI_getState()->shootout;
    int32_t kicks[10];
    for (int32_t k = 0; k < 10; k++)
        kicks[k] = (int32_t)s.markers[k / 5][k % 5];
    return POPUP_shapeShownFor(code, layoutId, kicks);
}

void POPUP_draw(PopupLayout *layout, PopupFieldSource source)
{
    if (!layout)
        return;
    FEDRAW_set3DMode(1);
    FM_setPath(FM_PATHDRIVER);
    BLINTH_setstate(9, 0);
    BLINTH_setstate(40, 7);
    BLINTH_setstate(10, 2);
    if (software()) {
        BLINTH_setstate(6, 0);
        PAL_setremap(nullptr);
    } else {
        BLINTH_setstate(6, 1);
    }
    // The array is in z order, so a later object is drawn over an earlier one.
    for (int32_t k = 0; k < layout->objectCount; k++) {
        PopupObject *o = layout->objects[k];
        PopupPlacement at = POPUP_getPlacement(layout, o);
        switch (o->kind) {
        case 0:
            drawShape(layout, o, at.x, at.y, at.t);
            break;
        case 1:
            drawText(o, source, at.x, at.y, at.t);
            break;
        case 12:
        case 13:
            drawBox4(layout, o, at.x, at.y, at.t);
            break;
        case 24:
        case 25:
        case 27:
            drawRounded(o, at.x, at.y, at.t);
            break;
        default:
            break;
        }
    }
    // State 40 was raised to 7 for the panel and goes to 3 here; the other states stay as set
    // above.
    CLIP_setmode(3);
    BLINTH_setstate(40, 3);
    if (software())
        PAL_clearremap();
}

void POPUP_drawCurrent()
{
    PopupState &p = POPUP_state();
    if (p.layout)
        POPUP_draw(p.layout, POPUP_fieldText);
}
