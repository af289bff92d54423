// Routing between the competition screens: after a match, after a round and
// when the viewed competition changes, the next screen follows from the game
// mode, the cup type, the stage kind of the competition shown, whether it
// or the whole cup is finished, and the engine's stop flag. Every move is a
// screen request by name.
#include "game/data/fetm/fetm.h"
#include "game/data/fetm/fetmint.h"

#include "game/data/db/kvdb_files.h"
#include "game/data/save/save.h"
#include "game/data/tourn/tourn_career.h"
#include "game/data/tourn/tourn_random.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/data/tourn/tourn_savecup.h"
#include "game/data/tourn/tourn_season.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/controller.h"
#include "game/fe/screens/cupdef.h"
#include "game/fe/screens/fevideo.h"
#include "game/match/settings.h"

#include <cstdio>

namespace {

// Turns the state of the active cup into a screen name and requests it through FETM_goto. Most
// routes advance the cup first and then choose by stage kind and completion, because advancing can
// change both. The shared FetmState links the calls: comps[0] holds the competition played and
// comps[2] the one viewed, both as numbers into the record from FETM_getCup. The public routes
// check that a cup exists before they use it, so the file-local helpers take it for granted. The
// hook declared here stays set between calls.
FetmGotoHook g_gotoHook;

TournamentRecord *cup()
{
    return FETM_getCup();
}

// Kind 0 leads to the "stand" screens; the "knock" screens take kind 1 or any nonzero kind,
// depending on the caller.
int32_t kindOf(int32_t n)
{
    return TOURN_getStageKind(cup(), n);
}

bool finished()
{
    return TOURN_isFinished(cup()) != 0;
}

// A number without a competition record counts as not complete, so its running screen is chosen
// rather than the final one.
bool stageComplete(int32_t n)
{
    CompetitionRecord *c = TOURN_getComp(cup(), n);
    return c && c->stage.stageComplete;
}

bool compComplete(int32_t n)
{
    CompetitionRecord *c = TOURN_getComp(cup(), n);
    return c && c->complete;
}

bool tournamentMode(int32_t mode)
{
    return mode == 13 || mode == 14 || mode == 15;
}

// The screens of cup types 5..26 after a match: the round played on, then
// the competition shown that the match was in, or the one now current.
void finishLeagueRound()
{
    CONTROLLER_resetAssignments();
    // Must run before completion is tested below, since processing the round can finish the
    // competition just played.
    FETM_processRound();
    FetmState &s = FETM_state();
    int32_t played = s.screen.comps[0];
    // While the played competition goes on, the view moves to the current one. Once it is complete
    // the view stays on it, so that its final screen is shown first.
    if (!compComplete(played)) {
        s.screen.comps[2] = (uint16_t)FETM_getCurrentComp();
    } else {
        if (played < 3)
            s.screen.compAnnounced[played] = 1;
        s.screen.comps[2] = (uint16_t)played;
    }
    FETM_gotoModeStageType();
}

// Type 32 has only standings screens. For type 31 the stage kind of competition 0, read after the
// advance, decides between knockout and standings.
void finishUserCup(bool resetAfterAdvance)
{
    TOURN_advance(cup());
    if (resetAfterAdvance)
        CONTROLLER_resetAssignments();
    if (TOURN_getType(cup()) == 32) {
        FETM_goto(finished() ? "ccfstan" : "ccstand");
        return;
    }
    bool knockout = kindOf(0) == 1;
    if (!finished())
        FETM_goto(knockout ? "ccknock" : "ccstand");
    else
        FETM_goto(knockout ? "ccfknoc" : "ccfstan");
}

// Any nonzero kind counts as a knockout here, where finishUserCup accepts kind 1 only.
void finishTournament()
{
    TOURN_advance(cup());
    bool tree = kindOf(0) != 0;
    if (!finished())
        FETM_goto(tree ? "touknock" : "toustand");
    else
        FETM_goto(tree ? "toufknoc" : "toufstan");
}

} // namespace

void FETM_setGotoHook(FetmGotoHook hook)
{
    g_gotoHook = hook;
}

// The hook hears the name before the request is made and cannot hold it back, as it returns
// nothing that is looked at.
void FETM_goto(const char *screen)
{
    if (g_gotoHook)
        g_gotoHook(screen);
    FE_gotoScreen(screen, 0);
}

// Modes other than 7, 8, 11 and 13 to 15 request nothing, so callers in such a mode stay on their
// screen.
void FETM_gotoModeStageType()
{
    if (!cup())
        return;
    int32_t mode = FETM_gameMode();
    int32_t v = FETM_state().screen.comps[2];
    bool tree = kindOf(v) != 0;
    if (tournamentMode(mode) || mode == 7 || mode == 8) {
        const char *prefix = tournamentMode(mode) ? "tou" : mode == 7 ? "cc" : "cl";
        // Static so that the pointer stays valid after the return; the next call overwrites the
        // text.
        static char name[16];
        if (finished()) {
            FETM_goto("matchsel");
            return;
        }
        // Mode 8 with kind 0 gives "clstand", mode 14 with kind 1 gives "touknock".
        std::snprintf(name, sizeof name, "%s%s", prefix, tree ? "knock" : "stand");
        FETM_goto(name);
    } else if (mode == 11) {
        // Here completion of the viewed stage picks the final screen; whether the whole cup is
        // finished plays no part.
        if (tree)
            FETM_goto(stageComplete(v) ? "cmpfknoc" : "cmpknock");
        else
            FETM_goto(stageComplete(v) ? "cmpfstan" : "cmpstand");
    }
}

void FETM_setViewedComp(int32_t n)
{
    FetmState &s = FETM_state();
    if (n == s.screen.comps[2])
        return;
    // With -1 the viewed competition is kept and its screen is requested again.
    if (n != -1)
        s.screen.comps[2] = (uint16_t)n;
    FETM_gotoModeStageType();
}

// Judges by competition 0, not by the viewed one, and does not advance the cup.
void FETM_gotoStageScreen()
{
    if (!cup())
        return;
    int32_t mode = FETM_gameMode();
    int32_t kind = kindOf(0);
    if (mode == 7)
        FETM_goto(kind == 0 ? "ccstand" : "ccknock");
    else if (mode == 12)
        FETM_goto("u22knock");
    else if (tournamentMode(mode))
        FETM_goto(kind == 0 ? "toustand" : "touknock");
}

void FETM_gotoControllers()
{
    int32_t mode = FETM_gameMode();
    if (!cup() || !(mode == 7 || mode == 8 || mode == 9 || mode == 11 || mode == 12 || tournamentMode(mode)))
        return;
    switch (FETM_getCupState()) {
    case FETM_GOON:
        TOURN_advance(cup());
        if (tournamentMode(mode))
            FETM_goto("toucontr");
        else if (mode == 7)
            FETM_goto("cccontr");
        break;
    case FETM_FINISHED: FETM_goto("matchsel"); break;
    // Any other state is treated as a halt: the stop flag is cleared before the advance, and the
    // stage screen is shown instead of the controllers.
    default:
        cup()->stop = 0;
        TOURN_advance(cup());
        FETM_gotoModeStageType();
        break;
    }
}

void FETM_gotoNextScreen()
{
    if (!cup())
        return;
    int32_t mode = FETM_gameMode();
    int32_t kind = kindOf(FETM_state().screen.comps[2]);
    // Taken before the advance, which may change them. If this very advance finishes the cup, the
    // controllers screen still follows, and only the next call takes the finished route.
    bool wasFinished = finished();
    bool wasStopped = cup()->stop != 0;
    TOURN_advance(cup());
    // A stop in a stage of kind 2 needs a second advance once the flag is cleared; the player then
    // sees the stage before choosing controllers.
    if (kind == 2 && wasStopped) {
        cup()->stop = 0;
        TOURN_advance(cup());
        FETM_gotoModeStageType();
        return;
    }
    if (wasFinished) {
        if (mode == 7 || mode == 9 || mode == 12 || tournamentMode(mode))
            FETM_goto("matchsel");
        else if (mode == 11)
            FETM_goto("cmpcontr");
        return;
    }
    switch (mode) {
    case 9: FETM_goto("pfccontr"); break;
    case 11: FETM_goto("cmpcontr"); break;
    case 7: FETM_goto("cccontr"); break;
    case 12: FETM_goto("u22contr"); break;
    default:
        if (tournamentMode(mode))
            FETM_goto("toucontr");
        break;
    }
}

// Works in steps over repeated calls. With 1 viewed and 2 current, one call moves the view to 2
// and shows its screen; the next, if nothing stops the cup, finds them equal and goes to the
// controllers.
void FETM_advanceStage()
{
    TournamentRecord *c = cup();
    if (!c)
        return;
    FetmState &s = FETM_state();
    int32_t type = TOURN_getType(c);
    if ((type == 12 || type == 20) && c->stop) {
        c->stop = 0;
        TOURN_advance(c);
        FETM_goto("cmpknock");
        SCREEN_forgetFocus("cmpknock");
        return;
    }
    int32_t current = TOURN_getCurrentComp(c);
    if (!finished() && !c->stop && current == s.screen.comps[2]) {
        // The competition about to be played is noted for finishLeagueRound, which reads comps[0]
        // after the match.
        s.screen.comps[0] = (uint16_t)current;
        s.screen.comps[2] = (uint16_t)current;
        FETM_goto("cmpcontr");
        TOURN_storeFrontEndState(c);
        return;
    }
    if (finished()) {
        uint16_t &seasonEnd = s.screen.news[FETM_NEWS_SEASONEND];
        // The first call at the season's end only sets this mark and builds the result texts; the
        // call after it starts the next season.
        if (seasonEnd != 1) {
            seasonEnd = 1;
            FETM_buildResultTexts(SCREEN_top());
            return;
        }
        c->stop = 0;
        if (TOURN_nextSeason(c) != 1) {
            FETM_goto("matchsel");
            return;
        }
        FETM_clearScreenState();
        // Set after the screen state is cleared, so that the clearing cannot remove it.
        s.screen.news[FETM_NEWS_SUMMARYPENDING] = 1;
        TOURN_storeFrontEndState(c);
    }
    // Read again because a new season may have begun above.
    current = TOURN_getCurrentComp(c);
    s.screen.comps[2] = (uint16_t)current;
    bool tree = kindOf(current) != 0;
    const char *screen = !compComplete(current) ? (tree ? "cmpknock" : "cmpstand") : (tree ? "cmpfknoc" : "cmpfstan");
    FETM_goto(screen);
    if (!compComplete(current))
        SCREEN_forgetFocus(screen);
    TOURN_storeFrontEndState(c);
}

// Cup types outside the listed ranges have no result screen here and return to match selection.
void FETM_finishMatch()
{
    if (!cup())
        return;
    int32_t type = TOURN_getType(cup());
    if (type >= 5 && type <= 26) {
        finishLeagueRound();
    } else if (type == 31 || type == 32) {
        finishUserCup(false);
    } else if (type >= 34 && type <= 36) {
        finishTournament();
    } else if (type == 37) {
        TOURN_advance(cup());
        FETM_goto(finished() ? "u22fknoc" : "u22knock");
    } else {
        FETM_goto("matchsel");
    }
}

void FETM_resumeCup(int32_t voidMatch)
{
    TournamentRecord *c = cup();
    if (!c)
        return;
    FE_setTeamManagementState(0);
    // A saved cup is loaded before its type and the mode are read, since loading can replace both
    // the record and the settings. Language and audio are then applied from the loaded settings.
    if (FETM_isSaved()) {
        TOURN_loadCup(c, nullptr, SETTINGS_get()->bytes, SETTINGS_SIZE, 0, voidMatch);
        FETM_state().screen = c->setup.frontEnd;
        KVDB_setLanguage(SETTINGS_getLanguage(SETTINGS_get()));
        FE_applyAudioSettings(SETTINGS_get());
    }
    int32_t type = TOURN_getType(c);
    int32_t mode = FETM_gameMode();
    bool apply = false;
    if (type == 1 || type == 4) {
        FETM_goto("fteam");
    } else if (type >= 5 && type <= 26) {
        finishLeagueRound();
        apply = true;
    } else if (type == 31 || type == 32) {
        finishUserCup(true);
        apply = true;
    } else if (type == 33) {
        // Returns at once, so neither the apply request nor the FERES hook below is reached.
        FEVIDEO_play(0);
        return;
    } else if (type >= 34 && type <= 37) {
        TOURN_advance(c);
        CONTROLLER_resetAssignments();
        bool tree = kindOf(0) != 0;
        if (!finished()) {
            // An unfinished cup in mode 12 shows the knockout screen whatever its stage kind.
            FETM_goto(mode == 12 ? "u22knock" : tree ? "touknock" : "toustand");
        } else if (!tree) {
            FETM_goto("toufstan");
        } else if (mode == 12) {
            FETM_goto("u22fknoc");
        } else if (tournamentMode(mode)) {
            FETM_goto("toufknoc");
        }
        apply = true;
    } else if (type == 39) {
        TOURN_advance(c);
        CONTROLLER_resetAssignments();
        if (kindOf(0) == 1)
            FETM_goto(finished() ? "ccfknoc" : "ccknock");
    } else {
        FETM_goto("matchsel");
    }
    if (apply && !SAVE_isApplyRequested())
        SAVE_requestApply();
    FERES_callHook(0);
}

// Gives the order value of the earliest matching fixture in the viewed competition, or 0 when
// there is none. Type 12 answers with the user's group instead.
int32_t FETM_getEarliestRound()
{
    TournamentRecord *c = cup();
    if (!c)
        return 0;
    if (TOURN_getType(c) == 12)
        return TOURN_getUserGroup(c);
    int32_t v = FETM_state().screen.comps[2];
    CompetitionRecord *comp = TOURN_getComp(c, v);
    if (!comp)
        return 0;
    bool complete = comp->stage.stageComplete != 0;
    int32_t best = -1;
    uint32_t bestKey = 0;
    for (int32_t i = 0; i < comp->fixtureTotal && i < TOURN_FIXTURES; i++) {
        const FixtureRecord &f = comp->fixtures[i];
        // Fixtures with this bit set are passed over while the stage runs, but count once it is
        // complete.
        bool booked = (f.flagsMinute & 2) != 0;
        if (booked && !complete)
            continue;
        if (!TOURN_hasTeam(c, 0, f.homeTeam) && !TOURN_hasTeam(c, 0, f.awayTeam))
            continue;
        uint32_t key = TOURN_fixtureDateKey(&f);
        // The test for best < 0 lets the first match in whatever its key. Equal keys keep the
        // lower index: keys 40, 25, 25 choose the second fixture.
        if (best < 0 || key < bestKey) {
            best = i;
            bestKey = key;
        }
    }
    return best < 0 ? 0 : TOURN_fixtureOrderValue(&comp->fixtures[best]);
}
