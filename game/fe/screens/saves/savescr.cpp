// "save" and "load": the browser with the job and the completion of each.
// A loaded game goes on to the competition screen of its game mode.
#include "game/fe/screens/saves.h"
#include "game/fe/screens/saves/browser.h"

#include "game/data/fetm/fetm.h"
#include "game/data/save/save.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_season.h"
#include "game/fe/core/fe.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/screens/screenkit.h"
#include "game/match/settings.h"

namespace {

// Binds the shared slot browser to two screens. On entry each creates the block and gives it a job
// and a completion function; each tick then advances the browser, which calls the completion with
// the job's result. That function shows a notice or, after a good load, opens the screen for the
// loaded game mode, and its return value tells the browser whether to scan, wait or rest. Messages
// that need no special treatment go through common, which also frees the block on leaving.
constexpr uint32_t GROUP_LOAD = 18;
constexpr uint32_t GROUP_SAVE = 19;
constexpr intptr_t CODE_ACTIVATE = 0x40000;
constexpr int32_t SMSG_CELLS = 19;

int32_t stageKind(int32_t n)
{
    TournamentRecord *cup = FETM_getCup();
    // Without a cup the kind is 0, which knockout rejects, so callers fall to the standings
    // screen.
    return cup ? TOURN_getStageKind(cup, n) : 0;
}

int32_t currentStageKind()
{
    TournamentRecord *cup = FETM_getCup();
    // Looks at the stage now being played, where stageKind is given a fixed number by its callers.
    return cup ? TOURN_getStageKind(cup, TOURN_getCurrentComp(cup)) : 0;
}

bool knockout(int32_t kind)
{
    return kind == 1 || kind == 2;
}

void requestApply()
{
    // A request already standing is left as it is, so repeated calls make only one.
    if (!SAVE_isApplyRequested())
        SAVE_requestApply();
}

// The screen a loaded game of the mode opens.
const char *loadedScreen(int32_t mode)
{
    // Picks the screen and also prepares the state it needs, so call it once per load. In mode 11,
    // for example, it sets the mode, requests the apply, makes the current competition the viewed
    // one, and returns "cmpknock" if the current stage kind is 1 or 2, otherwise "cmpstand". Modes
    // without a case, 16 among them, open "fteam" with nothing prepared.
    switch (mode) {
    case 7: FE_setGameMode(7); return stageKind(0) == 1 ? "ccknock" : "ccstand";
    case 8: FE_setGameMode(8); return "clstand";
    case 9:
        FE_setGameMode(9);
        requestApply();
        return knockout(stageKind(0)) ? "pfcknock" : "pfcstand";
    case 11:
        FE_setGameMode(11);
        requestApply();
        FETM_setViewedComp(FETM_getCurrentComp());
        return knockout(currentStageKind()) ? "cmpknock" : "cmpstand";
    case 12: requestApply(); return "u22knock";
    case 13:
    case 14:
    case 15: requestApply(); return knockout(stageKind(0)) ? "touknock" : "toustand";
    default: return "fteam";
    }
}

bool forgetsFocus(int32_t mode)
{
    // The same modes for which loadedScreen calls requestApply; keep the two in step when adding
    // one.
    return mode == 9 || mode == 11 || mode == 12 || (mode >= 13 && mode <= 15);
}

int32_t saveDone(Screen *screen, SaveBrowserState *s, int32_t result)
{
    // The last argument of each notice is the tag that SAVEBR_answer acts on: 11 rests, 3 takes
    // the yes or no for overwriting, 0 asks for a new scan. The return of 2 parks the browser
    // until that yes or no arrives.
    switch (result) {
    case 1: SAVEBR_notice(screen, s, 1159, 0, 11); return 1;
    case -8: SAVEBR_notice(screen, s, 1198, 8, 3); return 2;
    case SAVE_WRITEFAILED: SAVEBR_notice(screen, s, 1068, 0, 0); return 0;
    default: SAVEBR_notice(screen, s, 1071, 0, 0); return 0;
    }
}

int32_t loadDone(Screen *screen, SaveBrowserState *s, int32_t result)
{
    if (result != 1) {
        SAVEBR_notice(screen, s, 1070, 0, 0);
        // The browser scans again on 1 only in save mode, so here it rests; the new scan comes
        // when the notice with tag 0 is answered.
        return 1;
    }
    // Read after the job has finished, so it is the mode in the settings once loading is over.
    int32_t mode = SETTINGS_getGameMode(SETTINGS_get());
    const char *next = loadedScreen(mode);
    // Done before the next screen is requested, so that screen does not start from remembered
    // focus.
    if (forgetsFocus(mode))
        SCREEN_forgetAllFocus();
    FE_gotoScreen(next, 0);
    return 0;
}

bool chosenFromList(intptr_t object, intptr_t value)
{
    return SCREENKIT_objectId(object) == FEID("TXT1") && value == CODE_ACTIVATE;
}

// What both screens do alike; 0 when the message is the screen's own.
int32_t common(Screen *screen, SaveBrowserState *s, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_LEAVE: SAVEBR_free(); return 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    // For this message, object carries the notice's tag and value the button chosen.
    case SMSG_ANSWER: SAVEBR_answer(screen, s, object, value); return 1;
    case SMSG_ACTIVATED:
        // Activating anything but the list is swallowed: the message counts as handled and nothing
        // happens.
        if (s && chosenFromList(object, value))
            SAVEBR_choose(screen, s);
        return 1;
    case SMSG_LISTSELECTION:
        // The sender is the list itself, so its pointer goes straight to the cell painting.
        SAVEBR_updateCells(screen, s, reinterpret_cast<FrontEndObject *>(object));
        return 1;
    case SMSG_CELLS: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("IBAC") || id == FEID("FRWD"))
            SAVEBR_updateCells(screen, s, nullptr);
        // Clearing the highlight does not use the message up; the default handler still gets it.
        return SCREEN_defaultHandler(screen, message, object, value);
    }
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

int32_t SAVESCR_saveDone(Screen *screen, SaveBrowserState *state, int32_t result)
{
    return saveDone(screen, state, result);
}

int32_t SAVESCR_loadDone(Screen *screen, SaveBrowserState *state, int32_t result)
{
    return loadDone(screen, state, result);
}

int32_t save(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    SaveBrowserState *s = SAVEBR_state();
    switch (message) {
    case SMSG_ENTER:
        // Replaces the pointer fetched above, which SAVEBR_create may just have freed. If creation
        // fails the screen still opens, with a browser that does nothing.
        if ((s = SAVEBR_create(screen, SAVEBR_SAVE))) {
            s->job = SAVE_saveGame;
            s->done = SAVESCR_saveDone;
        }
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_TICK: {
        // The default handler runs first and its result is kept, so the step sees the widgets
        // after their own tick. The load screen does it the other way round.
        int32_t r = SCREEN_defaultHandler(screen, message, object, value);
        SAVEBR_step(screen, s);
        return r;
    }
    case SMSG_RELEASE: SAVEBR_input(screen, s, message, object, value); return 1;
    case SMSG_BACK:
        // Stops step 18 from starting another scan while the screen is on its way out.
        if (s)
            s->leaving = 1;
        FE_gotoPrevious();
        return 1;
    default: return common(screen, s, message, object, value);
    }
}

int32_t load(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    SaveBrowserState *s = SAVEBR_state();
    switch (message) {
    case SMSG_ENTER:
        // The season is cleared on entering, before any slot is chosen, so it is gone even if the
        // user backs out.
        TOURN_clearSeason();
        if ((s = SAVEBR_create(screen, SAVEBR_LOAD))) {
            s->job = SAVE_loadGame;
            s->done = SAVESCR_loadDone;
        }
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_TICK:
        SAVEBR_step(screen, s);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_RELEASE: SAVEBR_input(screen, s, message, object, value); return 1;
    case SMSG_BACK: SAVEBR_back(); return 1;
    default: return common(screen, s, message, object, value);
    }
}

void SAVESCR_registerLoad()
{
    SCREEN_register("load", load, GROUP_LOAD);
}

void SAVESCR_registerSave()
{
    SCREEN_register("save", save, GROUP_SAVE);
}
