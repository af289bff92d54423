// Interim front-end screens: until the start chain exists, a stand-in start
// screen ("standin", a picture, a question and two buttons over the
// backdrop) opens first and "sell" after a match; both pass the common
// special keys on and quit on Escape, and "Yes" (activated 1) quits too.
// Until the team selection
// exists, a match without sides gets the set-up's teams built here; until the
// controller-select screens exist, the eight controller columns are placed
// on a side by CONTROLLER_placeColumn (the headless runner's users), and the
// match's pad reader reads their ports and slots.
#include "game/fe/screens/controller.h"
#include "game/fe/screens/msgflow.h"
#include "game/fe/screens/picker.h"
#include "game/fe/screens/fevideo.h"
#include "game/fe/screens/teamsel.h"
#include "game/fe/screens/tmgmt.h"
#include "game/fe/kinds/msgbox.h"

#include "game/app/ctrl.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/data/db/kvdb_team.h"
#include "game/match/controllers.h"
#include "game/data/db/msetup.h"

namespace {

constexpr int32_t COLUMNS = 8;
constexpr uint32_t GROUP_ARTROOT = 25;
constexpr int32_t SPECIAL_ESCAPE = 1;
constexpr uint8_t KIND_PLAIN = 26;
constexpr intptr_t ACTIVATED_YES = 1;
constexpr int32_t SIDE_NONE = 2;

struct Column {
    int32_t side = SIDE_NONE;
    uint8_t port = 0;
    uint8_t slot = 0;
};

struct ScreensState {
    int columns = 0;
    Column column[COLUMNS];
};
ScreensState g_screens;

} // namespace

void TEAMSEL_resetSelection() {}

void TEAMSEL_buildMatchSides()
{
    const int32_t defaults[2] = {11, 1};
    for (int32_t side = 0; side < 2; side++) {
        int32_t team = MSETUP_getTeam(side);
        MSETUP_buildMatchSide(side, KVDB_getTeam(nullptr, team) ? team : defaults[side]);
    }
}

void FEVIDEO_play(int movie)
{
    if (movie == 0)
        FE_gotoScreen("standin", 0);
}

// No movie screen yet: it is never open.
int FEVIDEO_isOpen()
{
    return 0;
}

void CONTROLLER_initColumns()
{
    g_screens.columns = 1;
    CONTROLLER_resetAssignments();
}

void CONTROLLER_resetAssignments()
{
    for (Column &c : g_screens.column)
        c = Column{};
    CTRL_flushDevices();
}

void CONTROLLER_freeColumns()
{
    g_screens.columns = 0;
}

int32_t CONTROLLER_readPad(int32_t record, void *pad)
{
    if (record < 0 || record >= COLUMNS || g_screens.column[record].side == SIDE_NONE || !pad)
        return 0;
    const Column &c = g_screens.column[record];
    uint8_t table[CTRL_PORTS][CTRL_PORTBYTES] = {};
    CTRL_command(5, table, 0);
    const uint8_t *port = table[c.port];
    uint16_t word = (uint16_t)(port[1 + 2 * c.slot] | (port[2 + 2 * c.slot] << 8));
    auto *input = static_cast<CtrlPadInput *>(pad);
    *input = CtrlPadInput{};
    input->quadrant = (uint8_t)(port[0] >> 6);
    input->directions = word & PAD_DIRECTIONS;
    input->buttons = (uint16_t)(word >> 4);
    return 1;
}

void CONTROLLER_forEachAssignment(ControllerAssign callback)
{
    for (int32_t k = 0; k < COLUMNS; k++)
        callback((uint32_t)k, SIDE_NONE, 0, 0, 0);
    for (int32_t k = 0; k < COLUMNS; k++) {
        const Column &c = g_screens.column[k];
        if (c.side != SIDE_NONE)
            callback((uint32_t)k, (uint32_t)c.side, 0, c.slot, 0);
    }
}

int32_t CONTROLLER_getSide(int32_t column)
{
    return column >= 0 && column < COLUMNS ? g_screens.column[column].side : SIDE_NONE;
}

bool CONTROLLER_placeColumn(int32_t column, int32_t side, int32_t port, int32_t slot)
{
    if (column < 0 || column >= COLUMNS || side < 0 || side > SIDE_NONE || port < 0 || port >= CTRL_PORTS ||
        slot < 0 || slot >= CTRL_SLOTS)
        return false;
    g_screens.column[column] = {side, (uint8_t)port, (uint8_t)slot};
    return true;
}

void PAUSE_applyControllers(const uint8_t *block)
{
    (void)block;
}

void TMGMT_clearConfirmFlag() {}

// No prompt flow and no pickers yet: nothing to start, step or free.
void MSGFLOW_init() {}
void MSGFLOW_update() {}
void PICKER_freeAll() {}
void PICKER_initAll() {}

namespace {

// Input reaches only a top screen with objects: without its layout (an
// install without data) the screen holds one invisible object, so that
// Escape still ends the program.
void keepReachable(Screen *screen)
{
    if (screen->count == 0)
        FEOBJ_create(KIND_PLAIN, screen);
}

int32_t standinScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        keepReachable(screen);
        break;
    case SMSG_SPECIALKEY:
        FE_commonScreenMessage(screen, (int32_t)value);
        if (value == SPECIAL_ESCAPE && !FE_isInMatch())
            FE_setExitCode(FE_EXIT_QUIT);
        return 1;
    case SMSG_ACTIVATED:
        if (value == ACTIVATED_YES && !FE_isInMatch())
            FE_setExitCode(FE_EXIT_QUIT);
        return 1;
    default:
        break;
    }
    return SCREEN_defaultHandler(screen, message, object, value);
}

} // namespace

void FE_registerScreens()
{
    SCREEN_register("standin", standinScreen, GROUP_ARTROOT);
    SCREEN_register("sell", standinScreen, GROUP_ARTROOT);
    MSGBOX_register();
}
