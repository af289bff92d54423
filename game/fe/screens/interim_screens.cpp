// Interim front-end screens: no screens exist yet. The movie hooks are kept
// so the video screen finds them when it arrives.
#include "game/fe/screens/controller.h"
#include "game/fe/screens/fevideo.h"
#include "game/fe/screens/teamsel.h"
#include "game/fe/screens/tmgmt.h"

namespace {

struct ScreensState {
    FeMovieHook moviehooks[3] = {};
    int columns = 0;
};
ScreensState g_screens;

} // namespace

void TEAMSEL_resetSelection() {}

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

void TMGMT_clearConfirmFlag() {}
