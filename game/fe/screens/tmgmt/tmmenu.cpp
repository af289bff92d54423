// The family's two screens without behaviour of their own, "tmmain" and
// "tmstart": the framework draws and runs them, and their buttons lead to
// the family's screens, since a layout cannot name a screen to open. The
// line-up screens list the edited team's line-up as its sheet holds it.
#include "game/fe/screens/tmgmt.h"
#include "game/fe/screens/tmgmt/tmgmt_internal.h"

#include "game/fe/core/fe.h"
#include "game/fe/screens/picker.h"
#include "game/fe/screens/screenkit.h"

#include <cstdio>
#include <initializer_list>
#include <cstring>

namespace {

struct Lead {
    uint32_t id;
    int32_t column;
};
constexpr Lead LEADS[] = {{FEID("FORM"), TMGMT_FORMATION}, {FEID("POSI"), TMGMT_POSITIONS},
                          {FEID("STRA"), TMGMT_STRATEGY},  {FEID("KICK"), TMGMT_KICKERS},
                          {FEID("LINE"), TMGMT_LINEUP}};

struct MenuState {
    char outside[16] = "matchsel"; // where the family was entered from
};
MenuState g_menu;

constexpr int32_t SLOT_LINEUP = 0;
// Shirt number, name and the position of the slot he stands in.
constexpr intptr_t LINEUP_FORMAT[] = {12, 44, 10, 44, 14, 44, 48};
struct LineupState {
    intptr_t team[2];
    intptr_t setup[32];
};
LineupState g_lineup;

bool inFamily(const char *name)
{
    for (const char *const *row : TeamMgmtScreenRows) {
        for (int32_t c = 0; c < 6; c++) {
            if (std::strcmp(row[c], name) == 0)
                return true;
        }
    }
    return false;
}

void leaveFamily(Screen *screen)
{
    TMGMT_context()->leaving = 0;
    TMGMT_release(screen);
    FE_gotoScreen(g_menu.outside, 0);
}

int32_t menuScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    bool main = std::strcmp(screen->name, "tmmain") == 0;
    if (message == SMSG_ENTER) {
        char previous[32] = {};
        FE_getPreviousScreen(previous);
        if (main && previous[0] && !inFamily(previous))
            std::snprintf(g_menu.outside, sizeof g_menu.outside, "%s", previous);
        TMGMT_prepare(screen);
        if (!main)
            TMGMT_showLineup(screen);
    }
    if (message == SMSG_NAVBUTTON || message == SMSG_BACK) {
        uint32_t id = message == SMSG_BACK ? FEID("IBAC") : SCREENKIT_objectId(object);
        if (id == FEID("IBAC")) {
            if (main)
                leaveFamily(screen);
            else
                TMGMT_goMain();
        }
        for (const Lead &l : LEADS) {
            if (l.id == id) {
                TMGMT_context()->leaving = 1;
                FE_gotoScreen(TMGMT_screenName(l.column), 0);
            }
        }
        return 1;
    }
    return SCREEN_defaultHandler(screen, message, object, value);
}

} // namespace

void TMGMT_showLineup(Screen *screen)
{
    if (!FEOBJ_findChild(screen, FEID("LST1")))
        return;
    LineupState &l = g_lineup;
    int32_t team = (int32_t)TMGMT_context()->team;
    l.team[0] = team;
    l.team[1] = -1;
    int32_t k = 0;
    l.setup[k++] = 0;
    for (intptr_t v : {(intptr_t)PICK_TERMINATOR, (intptr_t)-1, (intptr_t)PICK_TEAMLIST, (intptr_t)l.team,
                       (intptr_t)PICK_OUTPUTMODE, (intptr_t)1, (intptr_t)PICK_OUTPUTID, (intptr_t)FEID("LST1")})
        l.setup[k++] = v;
    for (intptr_t f : LINEUP_FORMAT) {
        l.setup[k++] = PICK_FORMAT;
        l.setup[k++] = f;
    }
    l.setup[k++] = PICK_END;
    l.setup[k] = 0;
    PICKER_freeSlot(SLOT_LINEUP);
    PICKER_create(SLOT_LINEUP, PICKER_LINEUP, 1);
    PICKER_setMatchSide(SLOT_LINEUP, 0, team);
    PICKER_setup(SLOT_LINEUP, 0, l.setup);
}

void tmmain()
{
    SCREEN_register("tmmain", menuScreen, TMGMT_GROUP);
}

void tmstart()
{
    SCREEN_register("tmstart", menuScreen, TMGMT_GROUP);
}
