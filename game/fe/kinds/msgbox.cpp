// The message box's shared state and its openers.
#include "game/fe/kinds/msgbox_internal.h"

#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/text/lang.h"
#include "game/fe/text/textsplit.h"

#include <cstdint>

namespace {

// Equal to MSGBOX_LINES, so each line the split can return has a slot.
constexpr int32_t SPLIT_MAX = 6;
constexpr int32_t FONT_FRONTEND = 2;
constexpr int32_t FONT_MATCH = 0;
constexpr float WIDTH_FRONTEND = 409.0f;
constexpr float WIDTH_MATCH = 348.0f;
constexpr int32_t KIND_QUESTION = 1;
constexpr int32_t KIND_LIST = 11;
constexpr int32_t TEXT_EXIT = 3107;
constexpr int32_t TEXT_QUIT = 3111;
constexpr int32_t TEXT_SURE = 1014;

// There is one state for all boxes, so opening a box overwrites the fields of the one before. The
// screen reads it when it is entered, not when the opener runs.
MessageBoxState g_box;

// A line slot holds 100 characters: a longer text (narrow characters can
// fill a line of the box with more) is cut there.
void setLine(int32_t line, const char16_t *text)
{
    // `line` must be 0 to 5. A slot has 101 units, so the zero still fits after 100 characters,
    // and a null text gives an empty line.
    char16_t *slot = g_box.lines[line];
    int32_t n = 0;
    for (; text && n < MSGBOX_LINECHARS && text[n]; n++)
        slot[n] = text[n];
    slot[n] = 0;
}

// What every opener does before its text: the owner's focus and toggles
// reset, the lines emptied, the box's fields stored.
void prepare(Screen *owner, int32_t kind, uint32_t timeout, uint32_t replyTag, int32_t suspend)
{
    // Only MSGBOX_build turns this on again, for kind 6. The callback is not reset here: one set
    // earlier also gets the answer of this box.
    g_box.timed = 0;
    if (FrontEndObject *focused = SCREEN_focusedChild(owner))
        FEOBJ_send(focused, OMSG_UNFOCUS, 0, 0);
    SCREEN_clearToggles(owner);
    // Clearing the first character is enough, because a line counts as unused when it starts with
    // zero.
    for (int32_t i = 0; i < MSGBOX_LINES; i++)
        g_box.lines[i][0] = 0;
    g_box.secondFocus = 0;
    g_box.kind = kind;
    g_box.owner = owner;
    // A length of time, not a moment: the deadline is worked out from it when the screen is built.
    g_box.timeout = timeout;
    g_box.replyTag = replyTag;
    g_box.suspend = suspend;
}

// Call this last, once the state is complete. A screen named by the caller is opened as it is;
// only the standard "message" screen can get the second button as default focus.
void open(const char *screen)
{
    if (screen) {
        FE_gotoScreen(screen, 1);
        return;
    }
    int32_t k = g_box.kind;
    if (k == 7 || k == 8 || k == 2 || k == 4)
        g_box.secondFocus = 1;
    FE_gotoScreen("message", 1);
}

} // namespace

void MSGBOX_show(Screen *owner, const char16_t *text, int32_t kind, uint32_t timeout, uint32_t replyTag,
                 const char *screen, int32_t suspend)
{
    prepare(owner, kind, timeout, replyTag, suspend);
    bool match = FE_isInMatch() != 0;
    // Font and line width are chosen as a pair: font 0 with 348 in a match, font 2 with 409
    // otherwise.
    FEDRAW_setFont(match ? FONT_MATCH : FONT_FRONTEND);
    char16_t *lines[SPLIT_MAX] = {};
    int32_t count = 0;
    // A null text leaves the count at 0, and the box opens with empty lines.
    if (text)
        TEXT_split(text, match ? WIDTH_MATCH : WIDTH_FRONTEND, &count, lines, 1, SPLIT_MAX);
    for (int32_t i = 0; i < count && i < MSGBOX_LINES; i++)
        setLine(i, lines[i]);
    // The lines have been copied into the shared state by now, so the split's own memory can go.
    TEXT_freeSplit(count, lines);
    open(screen);
}

void MSGBOX_showIds(Screen *owner, const char16_t *line0, const char16_t *line1, const char16_t *line2,
                    int32_t unused0, int32_t unused1, uint32_t replyTag, const char *screen)
{
    (void)unused0;
    (void)unused1;
    prepare(owner, KIND_QUESTION, 0, replyTag, 0);
    setLine(0, line0);
    setLine(1, line1);
    setLine(2, line2);
    open(screen);
}

// The first line goes to the "VIEW" item and the other three to the choices. A null or empty line2
// or line3 hides its button, "CTN2" or "CTN3".
void MSGBOX_showList(Screen *owner, const char16_t *line0, const char16_t *line1, const char16_t *line2,
                     const char16_t *line3, uint32_t replyTag, const char *screen)
{
    prepare(owner, KIND_LIST, 0, replyTag, 0);
    const char16_t *texts[4] = {line0, line1, line2, line3};
    for (int32_t i = 0; i < 4; i++)
        setLine(i, texts[i]);
    open(screen);
}

void MSGBOX_exitPrompt(Screen *owner, uint32_t replyTag, const char *screen)
{
    MSGBOX_showIds(owner, LANG_text(TEXT_EXIT), LANG_text(TEXT_SURE), nullptr, 0, 0, replyTag, screen);
}

void MSGBOX_quitPrompt(Screen *owner, uint32_t replyTag)
{
    MSGBOX_showIds(owner, LANG_text(TEXT_QUIT), LANG_text(TEXT_SURE), nullptr, 0, 0, replyTag, nullptr);
}

// While a callback is set, it gets the answer from the box's buttons and time-out in place of the
// owner. Pass null to have the owner answered again.
void MSGBOX_setCallback(MsgBoxCallback callback)
{
    g_box.callback = callback;
}

// Sends MSGBOX_TIMEOUT to the owner whatever was pressed, passing over any callback, and only then
// asks to go back. A box closed by a button does it the other way round.
void MSGBOX_replyToOwner()
{
    if (g_box.owner)
        SCREEN_send(g_box.owner, SMSG_ANSWER, (intptr_t)g_box.replyTag, MSGBOX_TIMEOUT);
    FE_gotoScreen(nullptr, 0);
}

void MSGBOX_applyDefaultFocus(Screen *screen)
{
    if (!g_box.secondFocus || !screen)
        return;
    // The object id "BTN2", first letter in the highest byte: 0x42544E32.
    screen->defaultFocus = (uint32_t)'B' << 24 | (uint32_t)'T' << 16 | (uint32_t)'N' << 8 | (uint32_t)'2';
    // The request is used up, so a second call changes nothing until another box asks for it.
    g_box.secondFocus = 0;
}

MessageBoxState *MSGBOX_mutableState()
{
    return &g_box;
}

const MessageBoxState *MSGBOX_state()
{
    return &g_box;
}
