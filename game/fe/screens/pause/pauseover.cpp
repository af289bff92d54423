// The message-box screens over the pause menus, and the screen that asks
// for a match's goal target.
#include "game/fe/screens/pause/pause.h"

#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/screenkit.h"
#include "engine/gfx/display.h"

namespace {

constexpr uint32_t GROUP_PAUSE = 25;

void centreBox(Screen *screen)
{
    FEDRAW_setDrawOffset((DISPLAY_width() - 640) / 2, FEDRAW_screenYOffset() / 2);
    PAUSE_setupScreen(screen);
    SCREENKIT_show(screen, FEID("RECT"), true);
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
    case SMSG_LEAVE: FEDRAW_setDrawOffset(DISPLAY_width() - 640, FEDRAW_screenYOffset() / 2); break;
    case SMSG_SPECIALKEY:
        // The owner's pause key answers the question as its second button would.
        if (question && value == 1 && PAUSE_fromOwner()) {
            if (FrontEndObject *no = FEOBJ_findChild(screen, FEID("BTN2")))
                return MSGBOX_handler(screen, SMSG_NAVBUTTON, (intptr_t)no, 0);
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

int32_t PAUSE_goalTargetScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    return SCREEN_defaultHandler(screen, message, object, value);
}

} // namespace

void PAUSE_registerOverlays()
{
    SCREEN_register("pmover2", PAUSE_questionOverlay, GROUP_PAUSE);
    SCREEN_register("pmover1", PAUSE_noticeOverlay, GROUP_PAUSE);
}

void PAUSE_registerGolden()
{
    SCREEN_register("pmgold", PAUSE_goalTargetScreen, GROUP_PAUSE);
}
