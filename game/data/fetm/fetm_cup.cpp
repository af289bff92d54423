// The cup's life cycle and its hand-over to a user match: the cup block made
// at front-end entry and freed at its exit, a cup started from a set-up,
// saved into the save block before each user match and rebuilt from it
// afterwards, and the small state words the screens keep about it.
#include "game/data/fetm/fetm.h"
#include "game/data/fetm/fetmint.h"

#include "engine/debug/print.h"
#include "game/data/db/kvdb_files.h"
#include "game/data/db/msetup.h"
#include "game/data/tourn/tourn_init.h"
#include "game/data/tourn/tourn_prepare.h"
#include "game/data/tourn/tourn_project.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/data/tourn/tourn_career.h"
#include "game/data/tourn/tourn_savecup.h"
#include "game/data/tourn/tourn_season.h"
#include "game/fe/core/fe.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/cupdef.h"
#include "game/match/settings.h"
#include "game/sim/rng.h"

#include <cstring>
#include <new>

namespace {

// Keeps the one cup pointer and the small state around it in a single static record, which
// FETM_state shares with the other sources. FETM_createCup provides the block, FETM_startCup has
// the engine fill it from a set-up, and FETM_prepareMatch saves it before setting up a match.
// Afterwards FETM_processRound advances it and FETM_updateCupState derives the state the screens
// read. A null pointer stands for no cup, so it is tested before the cup is used.
FetmState g_fetm;

} // namespace

FetmState &FETM_state()
{
    return g_fetm;
}

int32_t FETM_gameMode()
{
    return SETTINGS_getGameMode(SETTINGS_get());
}

void FETM_createCup()
{
    static const struct {
        const char *format;
        int32_t value;
    } kSizes[] = {
        {"KVTM_CUP = %d\n", KVTM_CUP},
        {"KVTM_COMP = %d\n", KVTM_COMP},
        {"KVTM_ATEAM = %d\n", KVTM_ATEAM},
        {"KVTM_SCHEDULE = %d\n", KVTM_SCHEDULE},
        {"KVTM_TMSL = %d\n", KVTM_TMSL},
        {"KVTM_STAGE = %d\n", KVTM_STAGE},
        {"KVTM_GROUP = %d\n", KVTM_GROUP},
        {"KVTM_RULES = %d\n", KVTM_RULES},
        {"KVTM_TEAMSTAT = %d\n", KVTM_TEAMSTAT},
        {"KVTM_SAVESIZE_PLAYERSTATS = %d\n", KVTM_SAVESIZE_PLAYERSTATS},
        {"KVTM_SAVEBUFFER_MAX = %d\n", KVTM_SAVEBUFFER_MAX},
        {"KVTM_SAVE_PLAYERSTATS_NUM = %d\n", KVTM_SAVE_PLAYERSTATS_NUM},
        {"KVTM_SAVE = %d\n", KVTM_SAVE},
    };
    for (const auto &size : kSizes)
        PRINT_printf(PRINT_GENERAL, size.format, (int)size.value);
    // A repeated call keeps the existing block and its contents; only the set-up's cup type is
    // reset further down.
    if (!g_fetm.cup) {
        void *block = FERES_alloc("TMCUP", KVTM_CUP, 0);
        if (!block)
            return;
        std::memset(block, 0, KVTM_CUP);
        // Constructed in place in the raw block, so there is no matching delete: FETM_purgeCup
        // hands the block back with FERES_free.
        g_fetm.cup = new (block) TournamentRecord{};
        TOURN_setFrontEndState(&g_fetm.screen);
    }
    TOURN_getComp(g_fetm.cup, 0);
    g_fetm.cup->setup.cupType = 0;
}

void FETM_initCup(int32_t returning, int32_t voidMatch)
{
    TOURN_allocStats();
    FETM_createCup();
    if (returning)
        FETM_resumeCup(voidMatch);
}

void FETM_purgeCup()
{
    // Released ahead of the null test, so a purge without a cup still frees the statistics
    // FETM_initCup allocated.
    TOURN_freeStats();
    if (!g_fetm.cup) {
        PRINT_printf(PRINT_ALERT, "POSSIBLE ERROR: FETM_purgeCup ERROR: cannot purge NULL!\n");
        return;
    }
    FERES_free(g_fetm.cup);
    // Without this reset FETM_hasCup would still report a cup and FETM_createCup would reuse freed
    // memory.
    g_fetm.cup = nullptr;
}

int32_t FETM_hasCup()
{
    return g_fetm.cup ? 1 : 0;
}

TournamentRecord *FETM_getCup()
{
    return g_fetm.cup;
}

void FETM_setMatchCallback(void (*callback)())
{
    g_fetm.matchCallback = callback;
}

void FETM_startCup(TournamentRecord *cup, const CupSetup *setup)
{
    if (!cup || !setup)
        return;
    TOURN_initCup(cup, setup);
    if (g_fetm.matchCallback)
        TOURN_setMatchCallback(cup, g_fetm.matchCallback);
    // A new cup starts with competition 0 viewed. The array holds the match's competition at 0,
    // the last played one at 1 and the viewed one at 2.
    g_fetm.screen.comps[2] = 0;
}

void FETM_clearSetupType()
{
    if (g_fetm.cup)
        g_fetm.cup->setup.cupType = 0;
}

void FETM_prepareMatch()
{
    TournamentRecord *cup = g_fetm.cup;
    if (!cup)
        return;
    // The competition is noted and the cup saved ahead of TOURN_prepareMatch, so the save holds
    // the cup as it stood before the match was prepared.
    FETM_noteMatchComp();
    TOURN_saveCup(cup, nullptr, SETTINGS_get()->bytes, SETTINGS_SIZE, 0);
    g_fetm.saved = 1;
    TOURN_prepareMatch(cup);
    // Mode 1 overrides the settings after the save and the preparation, so the saved settings do
    // not contain these values. The lowest random bit makes the time of day 0 or 1.
    if (FETM_gameMode() == 1) {
        SettingsRecord *s = SETTINGS_get();
        SETTINGS_setTimeOfDay(s, (int32_t)(RNG_next() & 1));
        SETTINGS_setWeather(s, 0);
        SETTINGS_setHalfLength(s, 0);
        SETTINGS_setHalfLengthMinutes(s, 1);
    }
}

int32_t FETM_isSaved()
{
    return g_fetm.saved;
}

void FETM_keepProjections()
{
    TournamentRecord *cup = g_fetm.cup;
    if (!cup)
        return;
    int32_t type = TOURN_getType(cup);
    // These cup types, and stages of a kind other than 0, leave the previously kept projections as
    // they are.
    if (type == 1 || type == 2 || type == 3 || type == 33 || type == 40)
        return;
    if (FETM_getCurrentStageKind(cup) != 0)
        return;
    for (int32_t side = 0; side < 2; side++) {
        MatchTeamSetup *record = MSETUP_getSide(side);
        TOURN_projectPositions(cup, record, side);
        // Both sides share one array, six values each: value 2 of side 1 is at 1 * 6 + 2 = 8.
        // Values are narrowed to eight bits here and widened again by FETM_restoreProjections.
        for (int32_t k = 0; k < 6; k++)
            g_fetm.projections[side * 6 + k] = (int8_t)record->projections[k];
    }
}

void FETM_restoreProjections()
{
    for (int32_t side = 0; side < 2; side++) {
        MatchTeamSetup *record = MSETUP_getSide(side);
        for (int32_t k = 0; k < 6; k++)
            record->projections[k] = g_fetm.projections[side * 6 + k];
    }
}

void FETM_updateCupState()
{
    TournamentRecord *cup = g_fetm.cup;
    FE_setCompetitionRefresh(1);
    if (!cup)
        return;
    // Finished takes precedence over a stop, so a finished cup whose stop is set is not reported
    // as pending.
    g_fetm.cupState = TOURN_isFinished(cup) ? FETM_FINISHED : cup->stop ? FETM_PENDING : FETM_GOON;
}

int32_t FETM_getCupState()
{
    return g_fetm.cupState;
}

void FETM_processRound()
{
    TournamentRecord *cup = g_fetm.cup;
    if (!cup)
        return;
    TOURN_advance(cup);
    int32_t type = TOURN_getType(cup);
    if (FETM_gameMode() != 11 || type == 12 || type == 20)
        return;
    // In mode 11 a stop does not hold up the cup: it is cleared before each further advance, until
    // the cup is finished or an advance leaves no stop. The winner bits are set only after that.
    while (cup->stop && !TOURN_isFinished(cup)) {
        cup->stop = 0;
        TOURN_advance(cup);
    }
    TOURN_setCupWinnerBits(cup);
}

int32_t FETM_getCurrentComp()
{
    return g_fetm.cup ? TOURN_getCurrentComp(g_fetm.cup) : 0;
}

void FETM_noteMatchComp()
{
    g_fetm.screen.comps[0] = (uint16_t)FETM_getCurrentComp();
}

void FETM_notePlayedComp()
{
    g_fetm.screen.comps[1] = (uint16_t)FETM_getCurrentComp();
}

int32_t FETM_getCurrentStageKind(TournamentRecord *cup)
{
    return cup ? TOURN_getStageKind(cup, TOURN_getCurrentComp(cup)) : 0;
}

void FETM_clearScreenState()
{
    // Only the news and announcement marks are cleared; the competition numbers in comps stay, so
    // the viewed competition is kept.
    std::memset(g_fetm.screen.news, 0, 18 * sizeof(uint16_t));
    std::memset(g_fetm.screen.compAnnounced, 0, sizeof g_fetm.screen.compAnnounced);
    std::memset(g_fetm.screen.userAnnounced, 0, sizeof g_fetm.screen.userAnnounced);
}

int32_t FETM_getViewedComp()
{
    return g_fetm.screen.comps[2];
}

void FETM_viewComp(int32_t n)
{
    // Numbers outside 0 to 2 are ignored and the former view stays.
    if (n >= 0 && n < 3)
        g_fetm.screen.comps[2] = (uint16_t)n;
}

void FETM_markCompShown(int32_t n)
{
    if (n >= 0 && n < 3)
        g_fetm.screen.compAnnounced[n] = 1;
}

int32_t FETM_getMatchComp()
{
    return g_fetm.screen.comps[0];
}

int32_t FETM_getPlayedComp()
{
    return g_fetm.screen.comps[1];
}

uint16_t *FETM_getNewsWords()
{
    return g_fetm.screen.news;
}
