// The choice cycler: steps between its available choices, shows the current
// one's picture for its state and its caption.
#include "game/fe/kinds/cycler.h"

#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/widgetdraw.h"
#include "game/fe/text/lang.h"

namespace {

// Keeps a table of at most 32 choices and the index of the current one, and draws the picture and
// caption colour that fit the object's state. The layout reader fills the table, loading looks up
// the pictures and marks choices with a file name available, and unloading drops the pictures
// again. Stepping and direct selection change just the index, which drawing then uses to find the
// picture. Messages that break out of the handler's switch share the redraw request at its end,
// and the others return early.
constexpr int32_t MSG_SETCAPTIONID = 600, MSG_SETCAPTIONID2 = 905;
constexpr int32_t MSG_SETCAPTION = 601, MSG_SETCAPTION2 = 904;
constexpr int32_t MSG_NEXT = 900, MSG_PREVIOUS = 901, MSG_SETCHOICE = 902, MSG_GETCHOICE = 903;
constexpr int32_t MSG_LOCK = 906, MSG_UNLOCK = 907, MSG_AVAILABLE = 908, MSG_UNAVAILABLE = 909;
constexpr uint32_t CHOICES_AT = 220, CHOICE_BYTES = 100;
constexpr uint32_t CHARACTER_PART = 0xFFFF;

int32_t readCycler(FrontEndObject *object, const uint8_t *bytes, uint32_t size, const LayoutReader *)
{
    WidgetRecord r{bytes, size};
    // Read as signed, so a byte of 200 becomes -56 and the record is refused below.
    int8_t count = (int8_t)r.u8(216);
    // Checks the whole choice table before the kind part is touched: three choices need 300 bytes
    // from offset 220.
    if (count < 0 || count > CYCLER_CHOICES || (count > 0 && !r.holds(CHOICES_AT, (uint32_t)count * CHOICE_BYTES)))
        return 0;
    auto *c = static_cast<ChoiceCycler *>(object->kindPart);
    *c = ChoiceCycler{};
    c->locked = r.u16(184) & 1;
    c->font = (int16_t)r.u16(186);
    c->captionId = r.u16(188);
    c->align = r.u16(196);
    for (uint32_t s = 0; s < 4; s++)
        c->colours[s] = r.u16(198 + 2 * s);
    c->captionX = r.f32(208);
    c->captionY = r.f32(212);
    c->count = count;
    // Stored unchecked; step and draw test it with inRange before indexing.
    c->current = (int8_t)r.u8(217);
    for (int32_t i = 0; i < count; i++) {
        // Choice 2 starts at 420, with its file name at 422 and its picture ids from 488.
        uint32_t at = CHOICES_AT + CHOICE_BYTES * (uint32_t)i;
        CyclerChoice &choice = c->choices[i];
        choice.flags = r.u16(at);
        r.name(at + 2, choice.file, sizeof choice.file);
        for (uint32_t s = 0; s < 4; s++)
            choice.ids[s] = r.u32(at + 68 + 4 * s);
    }
    return 1;
}

bool inRange(const ChoiceCycler *c, intptr_t index)
{
    return index >= 0 && index < c->count;
}

// Steps until an available choice, at most once round.
void step(ChoiceCycler *c, int32_t direction)
{
    if (c->locked || c->count <= 0)
        return;
    // An index outside the table counts as 0, so the first choice tried going forward is 1.
    int32_t at = inRange(c, c->current) ? c->current : 0;
    for (int32_t n = 0; n < c->count; n++) {
        // Adding count keeps the remainder from going negative: back from 0 among 5 choices gives
        // (0 - 1 + 5) % 5 = 4. The last pass tries the starting choice again, and if none is
        // available the index stays as it was.
        at = (at + direction + c->count) % c->count;
        if (c->choices[at].flags & CHOICE_AVAILABLE) {
            c->current = (int8_t)at;
            return;
        }
    }
}

void draw(FrontEndObject *o, ChoiceCycler *c)
{
    int32_t s = WIDGET_cyclerState(o);
    if (inRange(c, c->current))
        FEDRAW_drawShape(c->choices[c->current].pictures[s], o->x, o->y);
    // A caption set as text wins over the caption id.
    const char16_t *caption = c->caption ? c->caption : (c->captionId ? LANG_text(c->captionId) : nullptr);
    if (caption) {
        FEDRAW_setFont(c->font);
        FEDRAW_setTextColour(c->colours[s]);
        WIDGET_drawTextLine(caption, o->x + c->captionX, o->y + c->captionY, o->width, c->align & 3);
    }
}

void load(ChoiceCycler *c)
{
    for (int32_t i = 0; i < c->count; i++) {
        CyclerChoice &choice = c->choices[i];
        // This sets the flag and never clears it, so a choice with a file name that was made
        // unavailable earlier is available again after a load. One without a name keeps its flag.
        if (choice.file[0])
            choice.flags |= CHOICE_AVAILABLE;
        for (int32_t s = 0; s < 4; s++)
            choice.pictures[s] = WIDGET_texture(choice.file, choice.ids[s]);
    }
}

// Forgets the pointers without freeing the entries; a later load looks them up again.
void unload(ChoiceCycler *c)
{
    for (int32_t i = 0; i < c->count; i++) {
        for (TextureEntry *&picture : c->choices[i].pictures)
            picture = nullptr;
    }
}

const FeKindLayout LAYOUT = {readCycler, sizeof(ChoiceCycler), nullptr, 0};

} // namespace

const FeKindLayout *WIDGET_cyclerLayout()
{
    return &LAYOUT;
}

int32_t WIDGET_cyclerHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    // Creation is handled before the part is fetched, because the object has no part yet.
    if (message == OMSG_CREATE)
        return WIDGET_create(object, a, b, sizeof(ChoiceCycler));
    ChoiceCycler *c = WIDGET_part<ChoiceCycler>(object);
    if (!c)
        return FEOBJ_defaultHandler(object, message, a, b);
    switch (message) {
    case OMSG_DESTROY:
        WIDGET_freeText(&c->caption);
        FEOBJ_free(object);
        return 0;
    case OMSG_LOAD:
        WIDGET_loadClip(object);
        object->opacity = 1.0f;
        load(c);
        return 0;
    case OMSG_UNLOAD:
        unload(c);
        return 0;
    case OMSG_DRAW:
    case OMSG_OVERLAP:
        WIDGET_draw(object, message, a, c, draw);
        return 0;
    case OMSG_TICK:
        WIDGET_tickProperties(object);
        return 0;
    case OMSG_PRESS:
    case OMSG_RELEASE:
        // The low 16 bits are cleared before the default handling: 0x0001000D goes on as
        // 0x00010000.
        return FEOBJ_defaultHandler(object, message, a, (intptr_t)((uint32_t)b & ~CHARACTER_PART));
    case OMSG_TOGGLE:
        // A locked cycler swallows the toggle, so the default handling can't change its state.
        return c->locked ? 0 : FEOBJ_defaultHandler(object, message, a, b);
    case OMSG_HITTEST:
        return 1;
    case MSG_SETCAPTIONID:
    case MSG_SETCAPTIONID2:
        c->captionId = (uint16_t)b;
        // Drops the text caption, which would otherwise keep hiding the new id when drawing.
        WIDGET_freeText(&c->caption);
        break;
    case MSG_SETCAPTION:
    case MSG_SETCAPTION2:
        // The old text is released before its pointer is overwritten, or it would be lost.
        WIDGET_freeText(&c->caption);
        c->caption = WIDGET_copyText(reinterpret_cast<const char16_t *>(a), "otext");
        break;
    case MSG_NEXT:
        step(c, 1);
        break;
    case MSG_PREVIOUS:
        step(c, -1);
        break;
    case MSG_SETCHOICE:
        // An index outside the choices would name no choice: ignored.
        if (inRange(c, b))
            c->current = (int8_t)b;
        break;
    case MSG_GETCHOICE:
        return c->current;
    case MSG_LOCK:
        c->locked = 1;
        // State 1 would keep showing the on picture, so locking also leaves that state.
        object->state = 0;
        return 0;
    case MSG_UNLOCK:
        c->locked = 0;
        return 0;
    case MSG_AVAILABLE:
    case MSG_UNAVAILABLE:
        if (inRange(c, b)) {
            if (message == MSG_AVAILABLE)
                c->choices[b].flags |= CHOICE_AVAILABLE;
            else
                c->choices[b].flags &= (uint16_t)~CHOICE_AVAILABLE;
        }
        return 0;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
    // Reached by the caption and choice messages, even when a step found nothing or an index was
    // ignored.
    FEOBJ_markDirty(object);
    return 0;
}

int32_t WIDGET_cyclerState(const FrontEndObject *o)
{
    if (o->state == 1)
        return CYCLER_ON;
    if (o->flags & FEOBJ_DISABLED)
        return CYCLER_DISABLED;
    if (o->flags & FEOBJ_PRESSED)
        return CYCLER_ON;
    if (o->flags & FEOBJ_FOCUSED)
        return CYCLER_FOCUSED;
    return CYCLER_NORMAL;
}
