// The chat box: its record, the messages of the scroll protocol, the chat
// keys, the receive path from the network and the drawing. A received
// message comes from another machine and is checked before it is read:
// too short for its sender index, or naming no machine of the session, it
// is dropped; its text ends at its length.
#include "game/fe/kinds/chatbox.h"

#include "game/app/ctrl.h"
#include "game/comm/fenet.h"
#include "game/comm/netgame.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/chatdoc.h"
#include "game/fe/kinds/editline.h"
#include "game/fe/kinds/kindbase.h"
#include "game/fe/kinds/scroll.h"
#include "game/fe/res/tex.h"
#include "game/fe/text/textid.h"
#include "game/fe/text/textsplit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Shows a scrolling window onto the shared chat document and feeds it from the network. Each tick
// takes at most one key and then drains the posted messages; Enter posts the typed text, and
// WIDGET_chatReceive turns a message into document lines. Every box keeps its own line count and
// scroll offset, while the document and the typed text are shared, so load must bring the box back
// in step with them. The scrolled-back bit decides whether new lines pull the view to the bottom.
constexpr uint8_t KIND_CHAT = 21;
constexpr uint8_t BIT_SCROLLEDBACK = 1u << 1;
constexpr uint8_t BIT_ASLEEP = 1u << 2;
constexpr uint8_t BIT_NEVERSLEEPS = 1u << 3;
constexpr int32_t NET_MYINDEX = 10;
constexpr int32_t NET_PRESENT = 14;
constexpr int32_t NET_POST = 31;
constexpr int32_t NET_TAKEPOSTED = 32;
constexpr int32_t FENET_PLAYER = 6;
constexpr int32_t FENET_HOLDSCONTROLS = 8;
constexpr int32_t CTRL_KEYWORD = 15;
constexpr int32_t PLAYER_BYTES = 70;
constexpr int32_t NAME_UNITS = 25;
constexpr int32_t SPLIT_LINES = 8;
// A message: the sender index, the most typed text and its terminator.
constexpr int32_t MESSAGE_BYTES = 2 + 2 * CHAT_TEXTCHARS + 2;
constexpr float DISPLAY_WIDTH = 640.0f;

// The reader clears this with memset, so members must remain valid when zeroed byte by byte.
struct ChatPart {
    uint8_t bits;
    char backFile[TEX_NAMESIZE];
    uint32_t backId;
    TextureEntry *back;
    char cursorFile[TEX_NAMESIZE];
    uint32_t cursorId;
    TextureEntry *cursor;
    int8_t font;
    uint8_t colour;
    EditLine edit;
    float lineHeight;
    // docLines is this box's own copy of the document's line count: load refreshes it and
    // WIDGET_chatReceive keeps it up to date.
    int16_t displayLines, editLines, maxDocLines, docLines, columns;
    float display[4];
    float editBox[4];
    // Both offsets are distances in display units, not line numbers; a vOffset of 0 shows the
    // oldest line at the top.
    float hOffset, vOffset;
};

int32_t readChat(FrontEndObject *object, const uint8_t *part, uint32_t size, const LayoutReader *)
{
    WidgetRecord bytes{part, size};
    auto *c = static_cast<ChatPart *>(object->kindPart);
    std::memset(c, 0, sizeof *c);
    c->bits = (uint8_t)bytes.u8(184);
    bytes.name(185, c->backFile, TEX_NAMESIZE);
    c->backId = bytes.u32(252);
    bytes.name(260, c->cursorFile, TEX_NAMESIZE);
    c->cursorId = bytes.u32(324);
    c->font = (int8_t)bytes.u8(328);
    c->colour = (uint8_t)bytes.u8(329);
    c->lineHeight = bytes.f32(376);
    // The five counts lie side by side from byte 380, in the order of this array, so docLines
    // comes from byte 386. Load later replaces it with the real count.
    int16_t *words[5] = {&c->displayLines, &c->editLines, &c->maxDocLines, &c->docLines, &c->columns};
    for (int32_t i = 0; i < 5; i++)
        *words[i] = (int16_t)bytes.u16(380 + 2 * i);
    for (int32_t i = 0; i < 4; i++) {
        c->display[i] = bytes.f32(392 + 4 * i);
        c->editBox[i] = bytes.f32(408 + 4 * i);
    }
    c->hOffset = bytes.f32(424);
    c->vOffset = bytes.f32(428);
    return 1;
}

const FeKindLayout CHAT_LAYOUT = {readChat, sizeof(ChatPart), nullptr, 0};

// Gives null for a null object or one of another kind, so the exported functions can be handed
// either and do nothing.
ChatPart *chatPart(FrontEndObject *chat)
{
    return chat && chat->kind == KIND_CHAT ? WIDGET_part<ChatPart>(chat) : nullptr;
}

bool usable(const FrontEndObject *o)
{
    return !FEOBJ_isHidden(o) && !FEOBJ_isDisabled(o);
}

float bottom(const ChatPart *c)
{
    // The largest useful offset: 10 lines of height 20 in a box 60 high give 200 - 60 = 140. A
    // document shorter than the box gives 0 instead of a negative offset.
    float b = (float)c->docLines * c->lineHeight - c->display[3];
    return b > 0.0f ? b : 0.0f;
}

void toBottomUnlessScrolledBack(ChatPart *c)
{
    // A user reading older lines is not moved when something new arrives.
    if (!(c->bits & BIT_SCROLLEDBACK) && c->docLines > c->displayLines)
        c->vOffset = bottom(c);
}

void setScrolledBack(ChatPart *c, bool back)
{
    c->bits = back ? c->bits | BIT_SCROLLEDBACK : c->bits & (uint8_t)~BIT_SCROLLEDBACK;
}

// Moving down ends the scrolled-back state once it reaches the bottom.
void moveBy(ChatPart *c, float distance)
{
    float offset = c->vOffset + distance;
    float end = bottom(c);
    if (offset < 0.0f)
        offset = 0.0f;
    // With the bottom at 140, a step of 20 from 130 stops at 140 and clears the bit, so the view
    // follows new lines again. A step down that ends short of the bottom leaves the bit as it was.
    if (distance > 0.0f && offset >= end) {
        offset = end;
        setScrolledBack(c, false);
    } else if (distance < 0.0f) {
        setScrolledBack(c, true);
    }
    c->vOffset = offset;
}

int32_t keyValue(const char *value)
{
    // Text without leading digits gives 0, and the callers narrow the result to their field's
    // type.
    return (int32_t)std::strtol(value, nullptr, 10);
}

// Configuration keys: the key's text at the block's start, its value 512
// bytes on.
int32_t property(FrontEndObject *o, ChatPart *c, const char *block)
{
    // The copies have fixed lengths whatever the text's length, so the block must be readable for
    // the whole of both fields, not just up to the terminators.
    char key[64], value[64];
    std::memcpy(key, block, sizeof key - 1);
    key[sizeof key - 1] = 0;
    std::memcpy(value, block + 512, sizeof value - 1);
    value[sizeof value - 1] = 0;
    auto is = [&key](const char *name) { return std::strcmp(key, name) == 0; };
    // File names are copied from the block itself because their fields are sized by TEX_NAMESIZE,
    // not by the 64 bytes of value.
    auto name = [&block](char *out) {
        std::memcpy(out, block + 512, TEX_NAMESIZE - 1);
        out[TEX_NAMESIZE - 1] = 0;
    };
    if (is("FNAME"))
        name(c->backFile);
    else if (is("NSHAPEID") || is("SNAME"))
        c->backId = TEXT_toId(value);
    else if (is("CURFNAME"))
        name(c->cursorFile);
    else if (is("NUMDOCLINES"))
        c->docLines = (int16_t)keyValue(value);
    else if (is("NUMCOLUMNS"))
        c->columns = (int16_t)keyValue(value);
    else if (is("DISABLESLEEP"))
        c->bits |= BIT_NEVERSLEEPS;
    else {
        // The keys from here on are applied but answer 0, as an unknown key does, while those
        // above answer 1.
        if (is("CURSHAPEID"))
            c->cursorId = TEXT_toId(value);
        else if (is("FONTID"))
            c->font = (int8_t)keyValue(value);
        else if (is("NTEXTCOLOURID"))
            c->colour = (uint8_t)keyValue(value);
        else if (is("NUMDISPBOXLINES")) {
            c->displayLines = (int16_t)keyValue(value);
            // The box height follows its line count at once; the edit box's y is only moved to
            // match by the next load.
            c->display[3] = (float)c->displayLines * c->lineHeight;
        } else if (is("NUMEDITBOXLINES")) {
            c->editLines = (int16_t)keyValue(value);
            c->editBox[3] = (float)c->editLines * c->lineHeight;
        } else if (is("DISPBOXWIDTH"))
            c->display[2] = (float)keyValue(value);
        else if (is("EDITBOXWIDTH"))
            c->editBox[2] = (float)keyValue(value);
        else if (is("MAXDOCLINES"))
            c->maxDocLines = (int16_t)keyValue(value);
        return 0;
    }
    (void)o;
    return 1;
}

// The edit line types into the shared text, as long as the columns allow.
void setupEdit(ChatPart *c)
{
    EditLine &e = c->edit;
    e.text = WIDGET_chatText();
    // The smaller limit wins: 80 columns allow 80 characters, and a column count above
    // CHAT_TEXTCHARS is cut so that typing stays within the shared buffer.
    e.longest = c->columns < CHAT_TEXTCHARS ? c->columns : CHAT_TEXTCHARS;
    e.font = c->font;
    e.cursorPicture = nullptr;
    e.blink = 0;
    e.align = 0;
    e.boxWidth = c->editBox[2];
    e.lineHeight = c->lineHeight;
    e.lines = c->editLines;
    // The shared text may already hold something typed in another box, so the cursor goes to its
    // end.
    e.cursor = (uint16_t)EDIT_length(e.text);
}

int32_t create(intptr_t a, intptr_t b)
{
    FrontEndObject *made = nullptr;
    // The new object comes back through made, and the answer is returned unchanged even when there
    // is no chat part to fill in.
    int32_t answer = WIDGET_createObject(a, b, sizeof(ChatPart), &made);
    ChatPart *c = chatPart(made);
    if (!c)
        return answer;
    made->flags = FEOBJ_ACTIVE | FEOBJ_OWNSOUND | FEOBJ_DIRTY;
    made->sound = -1;
    made->shapeFlags = 9;
    made->x = 0.0f;
    made->y = 416.0f;
    made->width = DISPLAY_WIDTH * 0.5f;
    made->height = 128.0f;
    c->font = 0;
    c->colour = 1;
    c->displayLines = 3;
    c->editLines = 1;
    c->maxDocLines = CHAT_RECORDS;
    c->columns = 80;
    c->lineHeight = 16.0f;
    // These match the defaults above: three lines of 16 make the display 48 high, and the one edit
    // line starts right below it at 48.
    const float display[4] = {0, 0, 320, 48}, edit[4] = {0, 48, 320, 16};
    std::memcpy(c->display, display, sizeof display);
    std::memcpy(c->editBox, edit, sizeof edit);
    EDIT_setup(&c->edit, 1);
    setupEdit(c);
    char block[1024] = {};
    std::strcpy(block, "CURFNAME");
    std::strcpy(block + 512, "..\\global\\CHAT.FSH");
    // The cursor defaults go through the object's own property message, so property must be able
    // to run on a part that has not been loaded.
    FEOBJ_send(made, OMSG_PROPERTY, (intptr_t)block, 0);
    std::memset(block, 0, sizeof block);
    std::strcpy(block, "CURSHAPEID");
    std::strcpy(block + 512, "CRSR");
    FEOBJ_send(made, OMSG_PROPERTY, (intptr_t)block, 0);
    return answer;
}

void load(FrontEndObject *o, ChatPart *c)
{
    c->docLines = (int16_t)WIDGET_chatDocumentLines();
    // This replaces the height from the record or a layout, so the box heights, the edit box's y
    // and the offset are all worked out again below.
    c->lineHeight = 20.0f;
    bool overlays = o == SCREEN_chatBox();
    // The typed text is dropped if the box loaded before this one was not the overlay's. Going
    // from the overlay to another box keeps it. This must come before setupEdit, which takes the
    // cursor position from the text's length.
    if (CHATDOC_takeOtherLoaded(!overlays))
        WIDGET_chatText()[0] = 0;
    setupEdit(c);
    c->display[3] = (float)c->displayLines * c->lineHeight;
    c->editBox[1] = (float)c->displayLines * c->lineHeight;
    c->editBox[3] = (float)c->editLines * c->lineHeight;
    // The view starts at the newest lines: 10 lines with 3 shown give 7 * 20 = 140.
    c->vOffset = c->docLines > c->displayLines ? (float)(c->docLines - c->displayLines) * c->lineHeight : 0.0f;
    WIDGET_loadClip(o);
    c->back = WIDGET_texture(c->backFile, c->backId);
    c->cursor = WIDGET_texture(c->cursorFile, c->cursorId);
    o->shapeFlags = FE_isInMatch() ? 9 : 137;
    if (!(c->bits & BIT_NEVERSLEEPS))
        c->bits &= (uint8_t)~BIT_ASLEEP;
}

void receiveAll(FrontEndObject *o)
{
    uint8_t message[MESSAGE_BYTES];
    for (;;) {
        // Messages are taken until the queue answers 0 or less, so several that arrived since the
        // last tick are all shown in this one.
        int32_t length = NETGAME_control(NET_TAKEPOSTED, message, (int32_t)sizeof message);
        if (length <= 0)
            return;
        WIDGET_chatReceive(o, message, length);
    }
}

void tick(FrontEndObject *o, ChatPart *c, intptr_t b)
{
    WIDGET_stepAnimators(o);
    Screen *top = SCREEN_top();
    if (!(top && std::strcmp(top->name, "multmain") == 0) && !FE_isInMatch())
        FE_updateChatEnable();
    // The order matters: the blink is stepped for a usable box even without focus, but only a
    // focused one is redrawn for it.
    if (usable(o) && EDIT_blink(&c->edit, (uint32_t)b) && FEOBJ_hasFocus(o))
        FEOBJ_markDirty(o);
    int32_t key = CTRL_command(CTRL_KEYWORD, nullptr, 0);
    FrontEndObject *focused = SCREEN_focusedObject();
    // While this machine holds the controls and another object has the text entry, the key belongs
    // to that object, so the chat box must not type it as well.
    bool otherEntry = FENET_control(FENET_HOLDSCONTROLS, nullptr, 0) && FE_inTextEntry() && focused && focused != o;
    if (key && !otherEntry)
        WIDGET_chatKey(o, key);
    // This runs for hidden and disabled boxes too, so their document keeps growing.
    receiveAll(o);
}

void send(ChatPart *c)
{
    uint8_t message[MESSAGE_BYTES] = {};
    // The index goes out low byte first, as WIDGET_chatReceive reads it.
    auto index = (uint16_t)NETGAME_control(NET_MYINDEX, nullptr, 0);
    message[0] = (uint8_t)index;
    message[1] = (uint8_t)(index >> 8);
    const char16_t *text = WIDGET_chatText();
    int32_t n = 0;
    for (; n < CHAT_TEXTCHARS && text[n]; n++) {
        message[2 + 2 * n] = (uint8_t)text[n];
        message[3 + 2 * n] = (uint8_t)(text[n] >> 8);
    }
    // The length covers the index, the text and a zero terminator from the cleared buffer: "hi" is
    // sent as 2 + 4 + 2 = 8 bytes. The line is not added to the document here; that is left to
    // WIDGET_chatReceive.
    NETGAME_control(NET_POST, message, n * 2 + 4);
    toBottomUnlessScrolledBack(c);
    EDIT_clear(&c->edit);
    WIDGET_chatText()[0] = 0;
}

// The scroll messages of the protocol, on the machine holding the controls.
int32_t scroll(FrontEndObject *o, ChatPart *c, int32_t message, intptr_t b)
{
    if (!FENET_control(FENET_HOLDSCONTROLS, nullptr, 0))
        return 0;
    switch (message) {
    case SCROLL_SETX:
        c->hOffset = (float)(int32_t)b;
        break;
    case SCROLL_SETX + 1:
        if (!usable(o))
            return 0;
        c->vOffset = (float)(int32_t)b;
        // Setting the offset to the exact bottom resumes following: with 10 lines of 20 and 3
        // shown, 140 clears the bit and 120 sets it.
        setScrolledBack(c, c->vOffset != (float)(c->docLines - c->displayLines) * c->lineHeight);
        FEOBJ_markDirty(o);
        break;
    case SCROLL_UP:
        moveBy(c, -c->lineHeight);
        break;
    case SCROLL_DOWN:
        moveBy(c, c->lineHeight);
        break;
    case SCROLL_PAGEUP:
        moveBy(c, -c->display[3]);
        break;
    case SCROLL_PAGEDOWN:
        moveBy(c, c->display[3]);
        break;
    case SCROLL_SNAP:
        // Rounds down to a whole line, so 50 becomes 40 at a line height of 20. The guard prevents
        // a division by zero.
        if (c->lineHeight > 0.0f)
            c->vOffset = std::floor(c->vOffset / c->lineHeight) * c->lineHeight;
        break;
    default:
        break;
    }
    // The screen is told even when the offset did not move, for example at either end of the
    // document.
    SCREEN_send(nullptr, SMSG_CHANGED, (intptr_t)o, 0);
    return 0;
}

void draw(FrontEndObject *o, ChatPart *c)
{
    FEDRAW_drawShape(c->back, o->x, o->y);
    FEDRAW_setClip(o->x + c->display[0], o->y + c->display[1], o->x + c->display[2], o->y + c->display[3]);
    FEDRAW_setFont(c->font);
    FEDRAW_setTextColour(c->colour);
    if (c->lineHeight > 0.0f) {
        auto first = (int32_t)std::lround(c->vOffset / c->lineHeight);
        float within = std::fmod(c->vOffset, c->lineHeight);
        for (int32_t i = 0; i <= c->displayLines; i++) {
            const char16_t *line = WIDGET_chatDocumentLine(first + i);
            if (line && line[0])
                FEDRAW_drawText(line, o->x + c->display[0] + c->hOffset,
                                o->y + c->display[1] + (float)i * c->lineHeight - within);
        }
    }
    FEDRAW_setClip(o->x + c->editBox[0], o->y + c->editBox[1], o->x + c->editBox[0] + c->editBox[2],
                   o->y + c->editBox[1] + c->editBox[3]);
    // The edit line holds copies of these, and the box's values may have changed through
    // properties since setupEdit.
    c->edit.font = c->font;
    c->edit.colour = c->colour;
    EDIT_draw(&c->edit, o->x + c->editBox[0], o->y + c->editBox[1], 1);
}

int32_t chatHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    // There is no part yet at creation, so this must come before the part is looked up.
    if (message == OMSG_CREATE)
        return create(a, b);
    ChatPart *c = chatPart(object);
    if (!c)
        return FEOBJ_defaultHandler(object, message, a, b);
    switch (message) {
    case OMSG_PROPERTY:
        return a ? property(object, c, reinterpret_cast<const char *>(a)) : 0;
    case SCROLL_CONTENTWIDTH:
        return (int32_t)object->width;
    case SCROLL_CONTENTWIDTH + 1:
        return (int32_t)((float)c->docLines * c->lineHeight);
    case SCROLL_VISIBLEWIDTH:
        return (int32_t)c->display[2];
    case SCROLL_VISIBLEWIDTH + 1:
        return (int32_t)c->display[3];
    case SCROLL_OFFSETX:
        return (int32_t)std::lround(c->hOffset);
    case SCROLL_OFFSETX + 1:
        return (int32_t)std::lround(c->vOffset);
    case CHAT_CLEAR:
        c->docLines = 0;
        FEOBJ_markDirty(object);
        return 0;
    case OMSG_LOAD:
        load(object, c);
        return 0;
    case OMSG_UNLOAD:
        TEX_release(c->back);
        TEX_release(c->cursor);
        // Cleared after the release so that the part keeps no pointer to textures it has given up.
        c->back = c->cursor = nullptr;
        return 0;
    case OMSG_DESTROY:
        FEOBJ_free(object);
        return 0;
    case OMSG_TICK:
        tick(object, c, b);
        return 0;
    // The low 16 bits are masked off: 0x0001000D runs the actions with 0x00010000, and 0x0000000D
    // does nothing.
    case OMSG_RELEASE:
        // The key itself arrives through the tick; only the rest acts here.
        if ((uint32_t)b & 0xFFFF0000u)
            FEOBJ_runActions(object, OMSG_RELEASE, a, (intptr_t)((uint32_t)b & 0xFFFF0000u));
        return 0;
    case OMSG_DRAW:
    case OMSG_OVERLAP:
        // A sleeping box is not drawn but still ticks, so it goes on receiving lines and can be
        // woken by a key.
        if (!FEOBJ_isDisabled(object) && !(c->bits & BIT_ASLEEP))
            WIDGET_draw(object, message, a, b, [&] { draw(object, c); });
        return 0;
    default:
        // Reached only by numbers the cases above did not take, so queries have been answered
        // before a message is treated as a scroll command.
        if (message >= SCROLL_SETX && message <= SCROLL_SNAP)
            return scroll(object, c, message, b);
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}

// "%s: %s" of the sender's name and the text, each cut to what its field
// holds, so the line never runs past its buffer.
int32_t formatLine(const char16_t *name, const char16_t *text, int32_t textUnits, char16_t *out, int32_t room)
{
    int32_t n = 0;
    for (int32_t i = 0; i < NAME_UNITS && name[i] && n < room - 1; i++)
        out[n++] = name[i];
    for (const char16_t *s = u": "; *s && n < room - 1; s++)
        out[n++] = *s;
    for (int32_t i = 0; i < textUnits && text[i] && n < room - 1; i++)
        out[n++] = text[i];
    out[n] = 0;
    return n;
}

} // namespace

int32_t WIDGET_chatHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    return chatHandler(object, message, a, b);
}

const FeKindLayout *WIDGET_chatLayout()
{
    return &CHAT_LAYOUT;
}

void WIDGET_chatSetLayout(FrontEndObject *chat, const ChatLayout &layout)
{
    ChatPart *c = chatPart(chat);
    if (!c)
        return;
    // Load later sets its own line height and recomputes both heights and the edit box's y. The
    // edit line takes over the new columns and width only at the next setupEdit.
    c->lineHeight = layout.lineHeight;
    c->displayLines = layout.displayLines;
    c->editLines = layout.editLines;
    c->maxDocLines = layout.maxDocLines;
    c->columns = layout.columns;
    c->font = layout.font;
    std::memcpy(c->display, layout.display, sizeof c->display);
    std::memcpy(c->editBox, layout.edit, sizeof c->editBox);
}

int32_t WIDGET_chatReceive(FrontEndObject *chat, const uint8_t *message, int32_t length)
{
    ChatPart *c = chatPart(chat);
    if (!c || !message || length < 2)
        return 0;
    int32_t index = message[0] | message[1] << 8;
    if (!NETGAME_control(NET_PRESENT, nullptr, index))
        return 0;
    char16_t text[CHAT_TEXTCHARS + 1];
    // An odd trailing byte is dropped by the division. For the 8 bytes of "hi" this gives 3 units,
    // the last being the sender's terminator, where formatLine stops.
    int32_t units = (length - 2) / 2;
    if (units > CHAT_TEXTCHARS)
        units = CHAT_TEXTCHARS;
    for (int32_t i = 0; i < units; i++)
        text[i] = (char16_t)(message[2 + 2 * i] | message[3 + 2 * i] << 8);
    text[units] = 0;
    // Zeroed first, so a lookup that fills nothing in leaves an empty name instead of stray
    // memory.
    uint8_t player[PLAYER_BYTES] = {};
    FENET_control(FENET_PLAYER, player, index);
    char16_t name[NAME_UNITS + 1];
    for (int32_t i = 0; i < NAME_UNITS; i++)
        name[i] = (char16_t)(player[2 * i] | player[2 * i + 1] << 8);
    name[NAME_UNITS] = 0;
    char16_t line[NAME_UNITS + 2 + CHAT_TEXTCHARS + 1];
    formatLine(name, text, units, line, (int32_t)(sizeof line / sizeof line[0]));

    char16_t *lines[SPLIT_LINES] = {};
    int32_t count = 0;
    FEDRAW_setFont(c->font);
    // The line is wrapped to the display box's width. The limit passed is the size of the lines
    // array, so both must change together.
    TEXT_split(line, c->display[2], &count, lines, 0, SPLIT_LINES);
    for (int32_t i = 0; i < count; i++) {
        // When the oldest line was recycled, the count drops by one here and rises again below, so
        // a full document stays at 100. A scrolled-back view moves up one line height to keep the
        // same text in sight, stopping at 0 once that text itself is gone.
        if (CHATDOC_append(lines[i])) {
            c->docLines--;
            if (c->bits & BIT_SCROLLEDBACK) {
                c->vOffset -= c->lineHeight;
                if (c->vOffset < 0.0f)
                    c->vOffset = 0.0f;
            }
        }
        c->docLines++;
    }
    // The split lines can be freed now because CHATDOC_append has copied their text into its
    // records.
    TEXT_freeSplit(count, lines);
    toBottomUnlessScrolledBack(c);
    FEOBJ_markDirty(chat);
    return count;
}

void WIDGET_chatKey(FrontEndObject *chat, int32_t key)
{
    ChatPart *c = chatPart(chat);
    if (!c || !usable(chat))
        return;
    // Any key wakes the box, the sleep key included, which then puts it back to sleep in its own
    // case below.
    if (!(c->bits & BIT_NEVERSLEEPS))
        c->bits &= (uint8_t)~BIT_ASLEEP;
    FEOBJ_markDirty(chat);
    switch (key) {
    case CHAT_ENTER:
        send(c);
        return;
    case CHAT_HOME:
        c->vOffset = 0.0f;
        setScrolledBack(c, true);
        return;
    case CHAT_UP:
        moveBy(c, -c->lineHeight);
        // moveBy sets the bit only for a distance below zero, so it is set here for a zero line
        // height as well.
        setScrolledBack(c, true);
        return;
    case CHAT_PAGEUP:
        moveBy(c, -c->display[3]);
        setScrolledBack(c, true);
        return;
    case CHAT_END:
        c->vOffset = bottom(c);
        setScrolledBack(c, false);
        return;
    case CHAT_DOWN:
        moveBy(c, c->lineHeight);
        return;
    case CHAT_PAGEDOWN:
        moveBy(c, c->display[3]);
        return;
    case CHAT_SLEEP:
        if (!(c->bits & BIT_NEVERSLEEPS))
            c->bits |= BIT_ASLEEP;
        return;
    default:
        // A key the edit line does not use comes back nonzero and is passed on as the code for the
        // box's release actions.
        if (int32_t refused = EDIT_key(&c->edit, key, nullptr))
            FEOBJ_runActions(chat, OMSG_RELEASE, 0, refused);
        return;
    }
}

uint8_t WIDGET_chatBits(FrontEndObject *chat)
{
    ChatPart *c = chatPart(chat);
    return c ? c->bits : 0;
}
