// The pause menus' controller screen: the controller-select handler inside
// the match; when it closes, the match takes the assignments again.
#include "game/fe/screens/pause/pause.h"

#include "game/fe/screens/controller.h"
#include "game/fe/screens/screenkit.h"
#include "game/match/shell.h"

int32_t PAUSE_controllersScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER: PAUSE_setupScreen(screen); break;
    case SMSG_LEAVE: MATCH_hookControllerAssign(); break;
    case SMSG_SPECIALKEY:
        if (value == 1 && PAUSE_fromOwner()) {
            PAUSE_close();
            MATCH_hookControllerAssign();
        }
        break;
    default: break;
    }
    return fcontr(screen, message, object, value);
}
