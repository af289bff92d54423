// The edit box: its record from the layout, activation by toggling, keys
// from releases, the selector and cursor messages, its back and its line.
#include "game/fe/kinds/editbox.h"

#include "game/fe/core/anim.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/input.h"
#include "game/fe/core/layout.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/widget.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"

#include <cstring>
#include <new>

namespace {

// Offsets in the layout's record, from the record's start.
constexpr uint32_t OFF_BACKNAME = 185;
// Follows the 64 bytes of the back's name, which run from 185 to 248.
constexpr uint32_t OFF_CURSORNAME = 249;
constexpr uint32_t OFF_BACKSHAPES = 316;
constexpr uint32_t OFF_CURSORSHAPE = 348;
// Four single bytes, one for each state, ending just before the text position at 356.
constexpr uint32_t OFF_COLOURS = 352;
constexpr uint32_t OFF_TEXTX = 356;
// The line's fields are read relative to this offset, so line[16] is byte 384 of the record.
constexpr uint32_t OFF_LINE = 368;
constexpr uint32_t RECORD_SIZE = 412;
constexpr uint32_t NAME_BYTES = 64;
constexpr int32_t SOUND_TOGGLE = 2;
constexpr int32_t SOUND_END = 6;
constexpr int32_t KEY_BACKSPACE = 8;

// The order is shared by backShape, back and colours, so one state value indexes all three.
enum { BACK_NORMAL, BACK_FOCUSED, BACK_ACTIVE, BACK_DISABLED };

// Joins four bytes, lowest first, so the source needs no alignment: 1, 2, 0, 0 gives 1 + 2 * 256 =
// 513.
uint32_t u32at(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

float f32at(const uint8_t *p)
{
    uint32_t bits = u32at(p);
    float f;
    // Copying the bits gives the float without reading an integer through a float pointer.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

int32_t readBox(FrontEndObject *object, const uint8_t *part, uint32_t size, const LayoutReader *layout)
{
    (void)layout;
    // The size given here leaves out the common part, so that is added back before comparing with
    // the full 412 bytes.
    if (size + FEOBJ_COMMONSIZE < RECORD_SIZE)
        return 0;
    // Turns an offset from the record's start into a place in the kind's own bytes, which begin
    // after the common part.
    auto at = [&](uint32_t offset) { return part + (offset - FEOBJ_COMMONSIZE); };
    // Constructs the part in place with its members initialised, so the filter is null until a
    // message sets one.
    auto *box = new (object->kindPart) EditBoxPart{};
    std::memcpy(box->backName, at(OFF_BACKNAME), NAME_BYTES);
    // A name filling all 64 bytes loses its last one, so that it still ends in a zero.
    box->backName[NAME_BYTES - 1] = 0;
    std::memcpy(box->cursorName, at(OFF_CURSORNAME), NAME_BYTES);
    box->cursorName[NAME_BYTES - 1] = 0;
    for (int32_t i = 0; i < 4; i++) {
        box->backShape[i] = u32at(at(OFF_BACKSHAPES) + 4 * i);
        box->colours[i] = at(OFF_COLOURS)[i];
    }
    box->cursorShape = u32at(at(OFF_CURSORSHAPE));
    box->textX = f32at(at(OFF_TEXTX));
    box->textY = f32at(at(OFF_TEXTX) + 4);
    const uint8_t *line = at(OFF_LINE);
    EditLine &l = box->line;
    l.rule = line[0];
    l.period = (int16_t)(line[8] | line[9] << 8);
    l.font = (int8_t)line[10];
    l.longest = (int16_t)(line[16] | line[17] << 8);
    l.align = line[18];
    l.boxWidth = f32at(line + 20);
    l.lineHeight = f32at(line + 24);
    l.lines = (int16_t)(line[28] | line[29] << 8);
    // A negative length would spoil the size of the buffer that load allocates; 0 still gives room
    // for an empty text.
    if (l.longest < 0)
        l.longest = 0;
    return 1;
}

bool active(const FrontEndObject *object)
{
    return object->state == 1;
}

// Shortens the text in place: two letters and two blanks become two letters, and a text of blanks
// becomes empty. A null text has length 0 and is left alone.
void trimTrailingBlanks(char16_t *text)
{
    int32_t n = EDIT_length(text);
    while (n > 0 && text[n - 1] == u' ')
        text[--n] = 0;
}

// Plays the end sound whether or not a key is repeating, and ends a repeat so that the cursor
// messages stop coming from it.
void stopAtEnd()
{
    if (FE_isRepeating())
        FE_stopRepeat();
    WIDGET_playSound(SOUND_END, 2);
}

void load(FrontEndObject *object, EditBoxPart *box)
{
    // A clip of four zeros means the whole object, so it is widened to the object's width and
    // height.
    if (object->clip[0] == 0.0f && object->clip[1] == 0.0f && object->clip[2] == 0.0f && object->clip[3] == 0.0f) {
        object->clip[2] = object->width;
        object->clip[3] = object->height;
    }
    // A state without a file name or with shape id 0 gets no picture, and draw then leaves its
    // back out.
    for (int32_t i = 0; i < 4; i++)
        box->back[i] = box->backName[0] && box->backShape[i] ? TEX_add(box->backName, box->backShape[i], 0) : nullptr;
    box->line.cursorPicture = box->cursorName[0] ? TEX_add(box->cursorName, box->cursorShape, 0) : nullptr;
    FERES_free(box->line.text);
    // The pointer must be null before EDIT_setup, which returns at once when a text exists and
    // would leave the old cursor and blink in place.
    box->line.text = nullptr;
    EDIT_setup(&box->line, box->line.rule);
    // Room for the longest text, its closing zero and one spare character: a longest of 10
    // allocates 12 characters, 24 bytes.
    int32_t room = box->line.longest + 2;
    box->line.text = static_cast<char16_t *>(FERES_alloc("feoedit", room * (int32_t)sizeof(char16_t), 0));
    if (box->line.text)
        std::memset(box->line.text, 0, (size_t)room * sizeof(char16_t));
    object->state = 0;
}

// Serves both unloading and destruction. The text belongs to the box and is freed, while the
// pictures are merely forgotten.
void unload(EditBoxPart *box)
{
    FERES_free(box->line.text);
    box->line.text = nullptr;
    for (TextureEntry *&entry : box->back)
        entry = nullptr;
    box->line.cursorPicture = nullptr;
}

void setText(FrontEndObject *object, EditBoxPart *box, const char16_t *text)
{
    EditLine &l = box->line;
    // Before loading, or after a failed allocation, there is no buffer and the new text is
    // dropped.
    if (!l.text)
        return;
    // A text longer than the box takes keeps its first characters.
    int32_t n = 0;
    // A null text copies nothing and so empties the box.
    for (; text && text[n] && n < l.longest; n++)
        l.text[n] = text[n];
    l.text[n] = 0;
    bool hebrew = EDIT_textLanguage() == EDIT_HEBREW;
    if (n == 0) {
        l.cursor = 0;
        l.selector = hebrew ? 0 : u' ';
    } else {
        // The cursor is put on the last character, not after it: a text of three characters gives
        // cursor 2. The selector takes that same character, so the next selector step starts from
        // it and replaces it. In Hebrew the cursor stays at 0.
        l.cursor = (uint16_t)(hebrew ? 0 : n - 1);
        l.selector = l.text[l.cursor];
    }
    FEOBJ_markDirty(object);
}

void toggle(FrontEndObject *object, EditBoxPart *box, intptr_t a, intptr_t b)
{
    // The default handling runs first, so the test below sees the state the toggle left behind.
    FEOBJ_defaultHandler(object, OMSG_TOGGLE, a, b);
    EditLine &l = box->line;
    if (active(object)) {
        FE_beginTextEntry();
        int32_t length = EDIT_length(l.text);
        // The cursor goes after the text, but no further than the last place: with a longest of
        // 10, 4 characters give 4 and 10 characters give 9. A longest of 0 gives -1, which becomes
        // 0 below.
        int32_t last = l.longest - 1 < length ? l.longest - 1 : length;
        l.cursor = (uint16_t)(EDIT_textLanguage() == EDIT_HEBREW || last < 0 ? 0 : last);
    } else {
        FE_endTextEntry();
        // Blanks at the end, such as those the selector leaves, are dropped when editing ends.
        if (l.text)
            trimTrailingBlanks(l.text);
    }
    FEOBJ_markDirty(object);
    WIDGET_playSound(SOUND_TOGGLE, 2);
}

// With no rectangle this is the ordinary draw, which needs the dirty mark and clears it. With a
// rectangle it repaints that area whether dirty or not and leaves the mark for the ordinary draw.
int32_t draw(FrontEndObject *object, EditBoxPart *box, const float *rect)
{
    if (FEOBJ_isHidden(object) || FEDRAW_buttonState(object, rect) == 3)
        return 0;
    if (!rect && !FEOBJ_isDirty(object))
        return 0;
    if (!rect)
        FEOBJ_settleMove(object);
    // Being active wins over being disabled, which wins over focus or a press.
    int32_t state = active(object)                                             ? BACK_ACTIVE
                    : FEOBJ_isDisabled(object)                                 ? BACK_DISABLED
                    : (FEOBJ_hasFocus(object) || FEOBJ_isPressed(object)) ? BACK_FOCUSED
                                                                               : BACK_NORMAL;
    FEDRAW_setOpacity(object->opacity);
    FEDRAW_setShapeFlags(object->shapeFlags);
    if (rect) {
        FeRect r{rect[0], rect[1], rect[2], rect[3]};
        FEOBJ_setClip(object, r);
    } else {
        // The object's clip is relative to its position, so both corners are shifted by x and y.
        FEDRAW_setClip(object->x + object->clip[0], object->y + object->clip[1], object->x + object->clip[2],
                       object->y + object->clip[3]);
    }
    if (box->back[state] && (box->back[state]->flags & TEX_LOADED))
        FEDRAW_drawShape(box->back[state], object->x, object->y);
    box->line.colour = box->colours[state];
    // Places the line's box within the object: a box of 120 in a width of 200 moves by 40 when
    // align is 1 and by 80 when it is 2. EDIT_draw then aligns the text within that box by the
    // same setting.
    float offset = box->line.align == 1   ? (object->width - box->line.boxWidth) * 0.5f
                   : box->line.align == 2 ? object->width - box->line.boxWidth
                                          : 0.0f;
    EDIT_draw(&box->line, object->x + box->textX + offset, object->y + box->textY, active(object));
    FEDRAW_resetClip();
    if (!rect)
        FEOBJ_clearDirty(object);
    return 0;
}

int32_t create(Screen *owner, FeCreateRequest *request)
{
    FrontEndObject *made = FEOBJ_allocate(KIND_EDITBOX, owner, sizeof(EditBoxPart));
    if (made) {
        new (made->kindPart) EditBoxPart{};
        // Without an owner the object is still made, but is appended to no screen.
        if (owner)
            SCREEN_send(owner, SMSG_APPEND, (intptr_t)made, 0);
    }
    request->made = made;
    return made ? 1 : 0;
}

} // namespace

const FeKindLayout EDITBOX_layout = {readBox, sizeof(EditBoxPart), nullptr, 0};

// Answers null for a null object, another kind or an object without its part, so the cast is made
// just for edit boxes.
EditBoxPart *EDITBOX_part(FrontEndObject *object)
{
    return object && object->kind == KIND_EDITBOX && object->kindPart ? static_cast<EditBoxPart *>(object->kindPart)
                                                                       : nullptr;
}

int32_t EDITBOX_handler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return create(reinterpret_cast<Screen *>(a), reinterpret_cast<FeCreateRequest *>(b));
    EditBoxPart *box = EDITBOX_part(object);
    if (!box)
        return FEOBJ_defaultHandler(object, message, a, b);
    EditLine &l = box->line;
    switch (message) {
    case OMSG_DESTROY:
        unload(box);
        FEOBJ_free(object);
        return 0;
    case OMSG_LOAD:
        load(object, box);
        return 0;
    case OMSG_UNLOAD:
        unload(box);
        return 0;
    case OMSG_DRAW:
        return draw(object, box, nullptr);
    case OMSG_OVERLAP:
        return draw(object, box, reinterpret_cast<const float *>(a));
    case OMSG_TICK:
        ANIM_updateProperties(object);
        ANIM_applyProperties(object);
        EDIT_blink(&l, (uint32_t)b);
        // blink returns to 0 when the cursor's phase flips, so an active box is redrawn then and
        // not on each tick.
        if (active(object) && l.blink == 0)
            FEOBJ_markDirty(object);
        return 0;
    case OMSG_TOGGLE:
        toggle(object, box, a, b);
        return 0;
    case OMSG_RELEASE:
        if (FEOBJ_isDisabled(object) || FEOBJ_isHidden(object))
            return 0;
        object->flags &= ~FEOBJ_PRESSED;
        // The low 16 bits carry the key and 0 means none: 0x00020041 types the key 0x41.
        if (active(object) && ((uint32_t)b & 0xFFFF)) {
            FEOBJ_markDirty(object);
            EDIT_key(&l, (int32_t)((uint32_t)b & 0xFFFF), box->filter);
        }
        // The actions run after the key has been applied, so they find the changed text. They run
        // for an inactive box too.
        FEOBJ_runActions(object, OMSG_RELEASE, a, b);
        return 0;
    case EDITBOX_GETTEXT:
        if (auto *out = reinterpret_cast<char16_t *>(a)) {
            int32_t n = EDIT_length(l.text);
            // The receiver needs room for the whole text and its closing zero, as no size is
            // passed. With no text n is 0 and the copy is skipped.
            if (n)
                std::memcpy(out, l.text, (size_t)n * sizeof(char16_t));
            out[n] = 0;
            // Trims the receiver's copy; the box keeps its blanks.
            trimTrailingBlanks(out);
        }
        return 0;
    case EDITBOX_SETTEXT:
        setText(object, box, reinterpret_cast<const char16_t *>(a));
        return 0;
    case EDITBOX_CLEAR:
        if (active(object)) {
            EDIT_clear(&l);
            FEOBJ_markDirty(object);
        }
        return 0;
    case EDITBOX_SELECTORBACK:
    case EDITBOX_SELECTORNEXT:
        EDIT_stepSelector(&l, message == EDITBOX_SELECTORNEXT ? 1 : -1);
        FEOBJ_markDirty(object);
        return 0;
    case EDITBOX_BACKSPACE:
        // No filter is needed, because EDIT_key handles backspace before it looks at one.
        EDIT_key(&l, KEY_BACKSPACE, nullptr);
        FEOBJ_markDirty(object);
        return 0;
    case EDITBOX_CURSORBACK: {
        if (l.cursor > 0)
            l.cursor--;
        else
            stopAtEnd();
        int16_t lines = l.lines;
        // With two or more lines EDIT_fit would leave the text uncut, so the count is set to 1 for
        // this call to trim by width, then put back.
        l.lines = 1;
        EDIT_fit(&l);
        l.lines = lines;
        FEOBJ_markDirty(object);
        return 0;
    }
    case EDITBOX_CURSORNEXT: {
        // Taken before the cursor moves, so a step that arrives at the limit is silent and the
        // next one sounds the end.
        bool atLongest = l.cursor >= l.longest;
        // The cursor passes existing characters and stops at the closing zero.
        if (!atLongest && l.text && l.text[l.cursor])
            l.cursor++;
        int16_t lines = l.lines;
        l.lines = 1;
        int32_t cut = EDIT_fit(&l);
        l.lines = lines;
        if (atLongest || cut)
            stopAtEnd();
        FEOBJ_markDirty(object);
        return 0;
    }
    case EDITBOX_SETFILTER:
        box->filter = reinterpret_cast<EditFilter>(a);
        return 0;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}
