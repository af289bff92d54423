// The static text (kind 1), its own copy of a language text or of one it
// was given, drawn aligned or wrapped into lines; and the text item
// (kind 22), up to 32 lines of their own colours with a reveal counter.
#include "game/fe/kinds/text.h"

#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/widgetdraw.h"
#include "game/fe/res/feres.h"
#include "game/fe/text/lang.h"
#include "game/fe/text/textsplit.h"

#include <cstring>

namespace {

// Shows text from copies the objects own, either one string or a list of lines. Messages replace,
// add or free the copies, and drawing only reads them. The static text remembers whether its
// string came from a language id or was handed over, which decides what a reread does. The text
// item adds a counter that runs up or down on its ticks until it comes to rest.
constexpr int32_t MSG_SETTEXTID = 600;
constexpr int32_t MSG_SETTEXT = 601;
constexpr int32_t MSG_REREAD = 602;
constexpr int32_t MSG_REVEALUP = 2300, MSG_REVEALDOWN = 2301, MSG_CLEARLINES = 2302, MSG_ADDLINE = 2303;
constexpr uint8_t WRAP = 0x80;
constexpr int32_t SPLIT_LINES = 128;
constexpr float LINE_GAP = 2.0f;
constexpr uint8_t REVEAL_UP = 1, REVEAL_DOWN = 2, REVEAL_IDLE = 4;

// Static text.

int32_t readStatic(FrontEndObject *object, const uint8_t *bytes, uint32_t size, const LayoutReader *)
{
    WidgetRecord r{bytes, size};
    auto *t = static_cast<StaticText *>(object->kindPart);
    *t = StaticText{};
    t->textId = (int16_t)r.u16(184);
    t->font = (int8_t)r.u8(192);
    t->align = r.u8(193);
    t->colour = r.u8(194);
    return 1;
}

// The old copy is freed first, so with an id of 0 or less the object ends up with no text.
void takeLanguageText(StaticText *t)
{
    WIDGET_freeText(&t->text);
    if (t->textId > 0)
        t->text = WIDGET_copyText(LANG_text(t->textId), "otext");
}

void drawStatic(FrontEndObject *o, StaticText *t)
{
    if (!t->text)
        return;
    FEDRAW_setFont(t->font);
    FEDRAW_setTextColour(t->colour);
    if (!(t->align & WRAP)) {
        WIDGET_drawTextLine(t->text, o->x, o->y, o->width, t->align);
        return;
    }
    // The array starts out empty and receives the lines from the splitter, which must be given
    // back through TEXT_freeSplit with the same count.
    char16_t *lines[SPLIT_LINES] = {};
    int32_t count = 0;
    TEXT_split(t->text, o->width, &count, lines, 0, SPLIT_LINES);
    float y = o->y;
    for (int32_t i = 0; i < count; i++) {
        // An empty line is passed over and takes no height, so the next one moves up into its
        // place.
        if (!lines[i] || !lines[i][0])
            continue;
        int32_t left = 0, top = 0, w = 0, h = 0;
        FEDRAW_measureText(lines[i], &left, &top, &w, &h);
        WIDGET_drawTextLine(lines[i], o->x, y, o->width, t->align);
        y += (float)h + LINE_GAP;
    }
    TEXT_freeSplit(count, lines);
}

// Text item.

int32_t readItem(FrontEndObject *object, const uint8_t *bytes, uint32_t size, const LayoutReader *)
{
    WidgetRecord r{bytes, size};
    auto *t = static_cast<TextItem *>(object->kindPart);
    *t = TextItem{};
    t->font = (int8_t)r.u8(316);
    t->align = r.u8(317);
    // Counter, length and mode all come from the record, so an item can begin counting on its
    // first tick without a reveal message.
    t->counter = r.u8(356);
    t->length = r.u8(357);
    t->mode = r.u8(358);
    t->lineHeight = r.u8(360);
    return 1;
}

// Goes over all the slots and not just the used ones, then resets the count so that new lines
// start at slot 0.
void freeLines(TextItem *t)
{
    for (char16_t *&line : t->lines)
        WIDGET_freeText(&line);
    t->count = 0;
}

void tickItem(FrontEndObject *o, TextItem *t)
{
    if (t->mode == REVEAL_UP) {
        // With length 5 a count from 0 goes 1, 2, 3, 4, and the fifth tick reaches 5, is set back
        // to 4 and goes idle. Length 0 rests at 0 so that the subtraction cannot wrap.
        if (++t->counter >= t->length) {
            t->counter = (uint8_t)(t->length ? t->length - 1 : 0);
            t->mode = REVEAL_IDLE;
        }
        FEOBJ_markDirty(o);
    } else if (t->mode == REVEAL_DOWN) {
        // From length 5 the counter takes five ticks to reach 0. The test keeps the unsigned
        // counter from wrapping when the length was 0.
        if (t->counter > 0)
            t->counter--;
        if (t->counter == 0)
            t->mode = REVEAL_IDLE;
        FEOBJ_markDirty(o);
    }
}

void drawItem(FrontEndObject *o, TextItem *t)
{
    FEDRAW_setFont(t->font);
    for (int32_t i = 0; i < t->count; i++) {
        FEDRAW_setTextColour(t->colours[i]);
        // Lines stand a fixed distance apart whatever their measured height: with a line height of
        // 20 the third is drawn 40 below the top.
        WIDGET_drawCaption(t->lines[i], o->x, o->y + (float)(i * t->lineHeight), o->width, t->align);
    }
}

const FeKindLayout STATIC_LAYOUT = {readStatic, sizeof(StaticText), nullptr, 0};
const FeKindLayout ITEM_LAYOUT = {readItem, sizeof(TextItem), nullptr, 0};

} // namespace

const FeKindLayout *WIDGET_staticTextLayout()
{
    return &STATIC_LAYOUT;
}

const FeKindLayout *WIDGET_textItemLayout()
{
    return &ITEM_LAYOUT;
}

int32_t WIDGET_staticTextHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return WIDGET_create(object, a, b, sizeof(StaticText));
    StaticText *t = WIDGET_part<StaticText>(object);
    if (!t)
        return FEOBJ_defaultHandler(object, message, a, b);
    switch (message) {
    case OMSG_DESTROY:
        WIDGET_freeText(&t->text);
        FEOBJ_free(object);
        return 0;
    case OMSG_LOAD:
        WIDGET_loadClip(object);
        object->opacity = 1.0f;
        // A text given before the load is kept; the language text is only fetched when there is
        // none.
        if (!t->text && t->textId > 0)
            takeLanguageText(t);
        return 0;
    // The copy outlives an unload and is freed on destroy, so a later load finds it again.
    case OMSG_UNLOAD:
        return 0;
    case OMSG_DRAW:
    case OMSG_OVERLAP:
        WIDGET_draw(object, message, a, t, drawStatic);
        return 0;
    case OMSG_TICK:
        WIDGET_tickProperties(object);
        return 0;
    case MSG_SETTEXTID:
        t->textId = (int16_t)b;
        if (t->textId > 0)
            takeLanguageText(t);
        else
            WIDGET_freeText(&t->text);
        FEOBJ_markDirty(object);
        return 0;
    case MSG_SETTEXT:
        // An id of 0 marks the text as handed over, so a reread leaves it alone. The old copy is
        // freed before the new one is made, so the argument must not point into this object's own
        // text.
        t->textId = 0;
        WIDGET_freeText(&t->text);
        t->text = WIDGET_copyText(reinterpret_cast<const char16_t *>(a), "otext");
        FEOBJ_markDirty(object);
        return 0;
    // Fetches the text again by its id, as is needed after the language changes. A negative id
    // drops the text.
    case MSG_REREAD:
        if (t->textId > 0)
            takeLanguageText(t);
        else if (t->textId < 0)
            WIDGET_freeText(&t->text);
        FEOBJ_markDirty(object);
        return 0;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}

int32_t WIDGET_textItemHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return WIDGET_create(object, a, b, sizeof(TextItem));
    TextItem *t = WIDGET_part<TextItem>(object);
    if (!t)
        return FEOBJ_defaultHandler(object, message, a, b);
    switch (message) {
    case OMSG_DESTROY:
        freeLines(t);
        FEOBJ_free(object);
        return 0;
    case OMSG_LOAD:
        object->clip[0] = object->clip[1] = 0.0f;
        object->clip[2] = object->width;
        object->clip[3] = object->height;
        // The lines draw in colour 0 after a load, until their colour slots are set.
        std::memset(t->colours, 0, sizeof t->colours);
        return 0;
    case OMSG_UNLOAD:
        freeLines(t);
        // Font and text colour are drawing state outside the object, so they are put back to fixed
        // values here.
        FEDRAW_setFont(0);
        FEDRAW_setTextColour(1);
        return 0;
    // An overlap also asks for another redraw before it draws like an ordinary draw message.
    case OMSG_OVERLAP:
        FEOBJ_markDirty(object);
        [[fallthrough]];
    case OMSG_DRAW:
        WIDGET_draw(object, message, a, t, drawItem);
        return 0;
    case OMSG_TICK:
        tickItem(object, t);
        WIDGET_tickProperties(object);
        return 0;
    case MSG_REVEALUP:
        t->mode = REVEAL_UP;
        t->counter = 0;
        return 0;
    case MSG_REVEALDOWN:
        t->mode = REVEAL_DOWN;
        t->counter = t->length;
        return 0;
    case MSG_CLEARLINES:
        freeLines(t);
        return 0;
    case MSG_ADDLINE:
        // A line beyond the 32 slots is dropped without a copy being made.
        if (t->count < TEXTITEM_LINES) {
            t->lines[t->count++] = WIDGET_copyText(reinterpret_cast<const char16_t *>(a), "ftext_item");
            FEOBJ_markDirty(object);
        }
        return 0;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}
