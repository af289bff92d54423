// Interim front-end screens: no screens exist yet. The movie hooks are kept
// so the video screen finds them when it arrives; until the team selection
// exists, a match without sides gets the set-up's teams built here.
#include "game/fe/screens/controller.h"
#include "game/fe/screens/fevideo.h"
#include "game/fe/screens/teamsel.h"
#include "game/fe/screens/tmgmt.h"

#include "game/data/db/kvdb_team.h"
#include "game/data/db/msetup.h"

namespace {

struct ScreensState {
    FeMovieHook moviehooks[3] = {};
    int columns = 0;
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
    (void)movie;
}

void FEVIDEO_setMovieHook(int hook, FeMovieHook function)
{
    if (hook >= 0 && hook < 3)
        g_screens.moviehooks[hook] = function;
}

void CONTROLLER_initColumns()
{
    g_screens.columns = 1;
}

void CONTROLLER_freeColumns()
{
    g_screens.columns = 0;
}

// No controller columns are assigned without the controller screens.
int32_t CONTROLLER_readPad(int32_t record, void *pad)
{
    (void)record;
    (void)pad;
    return 0;
}

void CONTROLLER_forEachAssignment(ControllerAssignFn assign)
{
    (void)assign;
}

int32_t CONTROLLER_getSide(int32_t port)
{
    (void)port;
    return -1;
}

void CONTROLLER_resetAssignments() {}

void PAUSE_applyControllers(const uint8_t *block)
{
    (void)block;
}

void TMGMT_clearConfirmFlag() {}
