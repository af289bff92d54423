// The box's screen: its build from the shared state, the handler that
// turns a button into an answer, and the time-out of a timed box.
#include "game/fe/kinds/msgbox_internal.h"

#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/widget.h"

namespace {

constexpr int32_t OMSG_SETTEXT = 601;
constexpr int32_t SMSG_BUTTON = 31;
constexpr uint32_t GROUP_COMMON = 20;
constexpr int32_t SOUND_PRIORITY = 2;
// A release reaches the default handling only for the press code, the
// directions and the pointer's left button.
constexpr uint32_t RELEASES_KEPT = FE_PRESSCODE | FE_DIRECTIONBITS | FE_POINTERLEFT;

constexpr uint32_t fourcc(const char (&s)[5])
{
    return (uint32_t)s[0] << 24 | (uint32_t)s[1] << 16 | (uint32_t)s[2] << 8 | (uint32_t)s[3];
}

enum Show : int8_t { HIDE = 0, SHOW = 1 };

// One row of the kind table: each button shown or hidden with its caption
// (0 keeps the layout's), the button that takes the focus (0 none, -1 the
// focus cleared, 'keep' when the kind leaves it), the three sounds (BTN1,
// BTN2, BTN3; -1 leaves them).
struct KindRow {
    int8_t show[3];
    uint16_t caption[3];
    uint32_t focus;
    int32_t sounds[3];
};

constexpr uint32_t NO_FOCUS = 0;
constexpr uint32_t CLEAR_FOCUS = 1;

constexpr KindRow KIND_TABLE[11] = {
    {{HIDE, HIDE, SHOW}, {0, 0, 1108}, fourcc("BTN3"), {7, 7, 2}},
    {{SHOW, SHOW, HIDE}, {1120, 1107, 0}, fourcc("BTN1"), {2, 0, 7}},
    {{HIDE, HIDE, SHOW}, {0, 0, 1102}, fourcc("BTN3"), {7, 7, 0}},
    {{HIDE, HIDE, SHOW}, {0, 0, 1120}, fourcc("BTN3"), {7, 7, 2}},
    {{HIDE, HIDE, SHOW}, {0, 0, 1107}, fourcc("BTN3"), {7, 7, 0}},
    {{SHOW, SHOW, HIDE}, {1120, 1107, 0}, fourcc("BTN1"), {2, 0, 7}},
    {{HIDE, HIDE, HIDE}, {0, 0, 0}, CLEAR_FOCUS, {7, 7, 7}},
    {{SHOW, SHOW, HIDE}, {0, 0, 0}, NO_FOCUS, {-1, -1, -1}},
    {{SHOW, SHOW, HIDE}, {1120, 1107, 0}, fourcc("BTN2"), {2, 0, 7}},
    {{HIDE, HIDE, HIDE}, {0, 0, 0}, CLEAR_FOCUS, {7, 7, 7}},
    {{SHOW, SHOW, HIDE}, {1116, 1102, 0}, fourcc("BTN1"), {2, 0, 7}},
};
constexpr uint32_t BUTTONS[3] = {fourcc("BTN1"), fourcc("BTN2"), fourcc("BTN3")};
constexpr int32_t KIND_TIMED = 6;
constexpr int32_t KIND_LIST = 11;

// Where the lines in use go, by their number (none and one alike).
constexpr uint32_t PLACES[7][6] = {
    {fourcc("LIN2")},
    {fourcc("LIN2")},
    {fourcc("LIN4"), fourcc("LIN5")},
    {fourcc("LIN1"), fourcc("LIN2"), fourcc("LIN3")},
    {fourcc("LIN6"), fourcc("LIN1"), fourcc("LIN2"), fourcc("LIN3")},
    {fourcc("LIN6"), fourcc("LIN1"), fourcc("LIN2"), fourcc("LIN3"), fourcc("LIN8")},
    {fourcc("LIN7"), fourcc("LIN6"), fourcc("LIN1"), fourcc("LIN2"), fourcc("LIN3"), fourcc("LIN8")},
};

// The three sounds are kept in the order BTN1, BTN3, BTN2.
int32_t soundSlot(int32_t button)
{
    return button == 0 ? 0 : button == 1 ? 2 : 1;
}

void send(Screen *screen, uint32_t id, int32_t message, intptr_t a, intptr_t b)
{
    if (FrontEndObject *o = FEOBJ_findChild(screen, id))
        FEOBJ_send(o, message, a, b);
}

void focus(Screen *screen, uint32_t id)
{
    if (FrontEndObject *o = FEOBJ_findChild(screen, id))
        FEOBJ_send(o, OMSG_FOCUS, (intptr_t)screen, 0);
}

int32_t answerOf(uint32_t id)
{
    switch (id) {
    case fourcc("BTN1"):
    case fourcc("BTN3"):
        return MSGBOX_YES;
    case fourcc("BTN2"):
        return MSGBOX_NO;
    case fourcc("CTN1"):
        return 3;
    case fourcc("CTN2"):
        return 4;
    case fourcc("CTN3"):
        return 5;
    default:
        return -1;
    }
}

// The box closes by a back request, then the answer goes out: a callback
// gets it once the queue has run, so that it may open the next box.
void close(int32_t answer)
{
    MessageBoxState *box = MSGBOX_mutableState();
    box->timed = 0;
    FE_gotoScreen(nullptr, 0);
    if (MsgBoxCallback callback = box->callback) {
        FE_processRequests();
        callback(answer);
    } else if (box->owner) {
        SCREEN_send(box->owner, SMSG_ANSWER, (intptr_t)box->replyTag, answer);
    }
}

void checkTimeout()
{
    const MessageBoxState *box = MSGBOX_state();
    if (box->timed && FE_frameClock() > box->deadline)
        close(MSGBOX_TIMEOUT);
}

void buttonActivated(FrontEndObject *button)
{
    if (!button)
        return;
    int32_t answer = answerOf(button->id);
    if (answer < 0)
        return;
    const MessageBoxState *box = MSGBOX_state();
    for (int32_t b = 0; b < 3; b++) {
        if (button->id == BUTTONS[b])
            WIDGET_playSound(box->sounds[soundSlot(b)], SOUND_PRIORITY);
    }
    close(answer);
}

} // namespace

void MSGBOX_register()
{
    SCREEN_register("message", MSGBOX_handler, GROUP_COMMON);
    SCREEN_register("compete", MSGBOX_handler, GROUP_COMMON);
}

void MSGBOX_build(Screen *screen)
{
    MessageBoxState *box = MSGBOX_mutableState();
    uint32_t focusId = NO_FOCUS;
    if (box->kind >= 0 && box->kind < KIND_LIST) {
        const KindRow &row = KIND_TABLE[box->kind];
        for (int32_t b = 0; b < 3; b++) {
            send(screen, BUTTONS[b], row.show[b] ? OMSG_SHOW : OMSG_HIDE, 0, 0);
            if (row.show[b] && row.caption[b])
                send(screen, BUTTONS[b], OMSG_SETCAPTION, 0, row.caption[b]);
            if (row.sounds[b] >= 0)
                box->sounds[soundSlot(b)] = row.sounds[b];
        }
        focusId = row.focus;
        if (box->kind == KIND_TIMED) {
            box->timed = 1;
            box->deadline = FE_frameClock() + box->timeout;
        }
        if (focusId == CLEAR_FOCUS)
            SCREEN_clearFocus();
    } else if (box->kind == KIND_LIST) {
        send(screen, fourcc("VIEW"), OMSG_SETTEXT, (intptr_t)box->lines[0], 0);
        const uint32_t compare[3] = {fourcc("CMP1"), fourcc("CMP2"), fourcc("CMP3")};
        for (int32_t i = 0; i < 3; i++)
            send(screen, compare[i], OMSG_SETTEXT, (intptr_t)box->lines[i + 1], 0);
        if (!box->lines[2][0])
            send(screen, fourcc("CTN2"), OMSG_HIDE, 0, 0);
        if (!box->lines[3][0])
            send(screen, fourcc("CTN3"), OMSG_HIDE, 0, 0);
        focusId = fourcc("CTN1");
    }
    int32_t used = 0;
    for (int32_t i = 0; i < MSGBOX_LINES; i++) {
        if (box->lines[i][0])
            used = i + 1;
    }
    for (int32_t i = 0; i < used || (i == 0 && used == 0); i++)
        send(screen, PLACES[used][i], OMSG_SETTEXT, (intptr_t)box->lines[i], 0);
    if (box->suspend)
        SCREEN_send(screen, SMSG_BROADCAST, 0, 1);
    if (focusId != NO_FOCUS && focusId != CLEAR_FOCUS)
        focus(screen, focusId);
}

int32_t MSGBOX_handler(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        MSGBOX_build(screen);
        break;
    case SMSG_RELEASE:
        if (!((uint32_t)value & RELEASES_KEPT))
            return 0;
        break;
    case SMSG_BUTTON:
        buttonActivated(reinterpret_cast<FrontEndObject *>(object));
        checkTimeout();
        break;
    case SMSG_TICK:
        checkTimeout();
        break;
    default:
        break;
    }
    return SCREEN_defaultHandler(screen, message, object, value);
}
