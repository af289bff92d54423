// The message-box screens over the pause menus, and the screen that asks
// for a match's goal target: the first side to that many goals wins.
#include "game/fe/screens/pause/pause.h"
#include "game/fe/screens/pause/pmpract.h"

#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/screenkit.h"
#include "engine/gfx/display.h"
#include "game/audio/commentary.h"
#include "game/audio/maud.h"
#include "game/fe/kinds/listbox.h"
#include "game/match/settings.h"
#include "game/match/shell.h"

namespace {

// Handles the two box layouts and the goal target screen as message handlers registered by name.
// The boxes share one handler that moves the drawing offset on entry, puts it back on leaving and
// passes nearly everything else to the message box code. The goal target screen fills its list on
// entry, then either starts play or abandons the match. Its abandon question opens as one of these
// boxes and comes back to it as an answer message.
constexpr uint32_t GROUP_PAUSE = 25;
constexpr intptr_t CODE_PAUSE = 1;
constexpr uint32_t REQ_RESUME = 3;
constexpr uint32_t EXIT_ABANDON = 3;
constexpr int32_t QUESTION_ABANDON = 1;
constexpr int32_t MOST_GOALS = 10;
const uint32_t LIST_TARGETS = FEID("LIN2");

void centreBox(Screen *screen)
{
    // Halves the spare width to centre the 640-wide layout: a display 1024 wide gives an offset of
    // 192.
    FEDRAW_setDrawOffset((DISPLAY_width() - 640) / 2, FEDRAW_screenYOffset() / 2);
    PAUSE_setupScreen(screen);
    SCREENKIT_show(screen, FEID("RECT"), true);
    // Must follow the set-up, which hides "BACK" while a replay runs or when there is no still
    // picture.
    SCREENKIT_show(screen, FEID("BACK"), true);
}

int32_t overlay(Screen *screen, int32_t message, intptr_t object, intptr_t value, bool question)
{
    switch (message) {
    case SMSG_ENTER:
        centreBox(screen);
        if (question) {
            SCREENKIT_send(screen, FEID("BTN1"), KMSG_CAPTION, 0, 1120);
            SCREENKIT_send(screen, FEID("BTN2"), KMSG_CAPTION, 0, 1107);
        } else {
            SCREENKIT_send(screen, FEID("BTN3"), KMSG_CAPTION, 0, 1108);
        }
        break;
    // Returns to the full spare width, 384 on a display 1024 wide, which is the offset the pause
    // backdrop's position cancels out.
    case SMSG_LEAVE: FEDRAW_setDrawOffset(DISPLAY_width() - 640, FEDRAW_screenYOffset() / 2); break;
    case SMSG_SPECIALKEY:
        // The owner's pause key answers the question as its second button would.
        if (question && value == 1 && PAUSE_fromOwner()) {
            if (FrontEndObject *no = FEOBJ_findChild(screen, FEID("BTN2")))
                return MSGBOX_handler(screen, SMSG_NAVBUTTON, (intptr_t)no, 0);
            // Without a second button the key is still consumed and does not reach the message
            // box.
            return 1;
        }
        break;
    default: break;
    }
    return MSGBOX_handler(screen, message, object, value);
}

int32_t PAUSE_questionOverlay(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    return overlay(screen, message, object, value, true);
}

int32_t PAUSE_noticeOverlay(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    return overlay(screen, message, object, value, false);
}

void goalTargetRows(Screen *screen)
{
    // Emptied first so that entering again does not add a second set of rows. Row 0, selected at
    // the end, stands for one goal.
    SCREENKIT_send(screen, LIST_TARGETS, LIST_EMPTY);
    char16_t row[8];
    for (int32_t n = 1; n <= MOST_GOALS; n++)
        SCREENKIT_send(screen, LIST_TARGETS, LIST_APPEND, (intptr_t)SCREENKIT_formatNumber(u"%d", n, row, 8));
    SCREENKIT_send(screen, LIST_TARGETS, LIST_SELECT, 0, 0);
}

void startToTarget(Screen *screen)
{
    int32_t target = PAUSE_listRowNumber(screen, LIST_TARGETS);
    // A result of zero or less leaves the stored target as it was, but play still resumes.
    if (target > 0)
        SETTINGS_setGoalTarget(SETTINGS_get(), target);
    MATCH_pushRequest(REQ_RESUME);
    MAUD_introCrowd();
    COMM_matchIntroduction();
}

void abandon()
{
    MATCH_setExitCode(EXIT_ABANDON);
    MATCH_pushRequest(REQ_RESUME);
}

int32_t PAUSE_goalTargetScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER: goalTargetRows(screen); break;
    case SMSG_SPECIALKEY:
        // The owner's pause key does the same as "BUT2". Other special keys, and other ports, are
        // swallowed.
        if (value == CODE_PAUSE && PAUSE_fromOwner())
            startToTarget(screen);
        return 1;
    // "BUT1" asks before abandoning, while "BUT3" abandons at once.
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("BUT2"))
            startToTarget(screen);
        else if (id == FEID("BUT1"))
            PAUSE_ask(screen, QUESTION_ABANDON);
        else if (id == FEID("BUT3"))
            abandon();
        return 1;
    }
    case SMSG_ANSWER:
        // PAUSE_ask passes the question's number as the box's tag, and it returns here in object.
        // Any answer but 1 changes nothing here.
        if (object == QUESTION_ABANDON && value == 1)
            MATCH_setExitCode(EXIT_ABANDON);
        break;
    default: break;
    }
    return SCREEN_defaultHandler(screen, message, object, value);
}

} // namespace

void PAUSE_registerOverlays()
{
    // PAUSE_ask and the confirmation screen open these boxes by name, so the strings must match
    // theirs: "pmover2" for questions, "pmover1" for notices.
    SCREEN_register("pmover2", PAUSE_questionOverlay, GROUP_PAUSE);
    SCREEN_register("pmover1", PAUSE_noticeOverlay, GROUP_PAUSE);
}

void PAUSE_registerGolden()
{
    SCREEN_register("pmgold", PAUSE_goalTargetScreen, GROUP_PAUSE);
}
