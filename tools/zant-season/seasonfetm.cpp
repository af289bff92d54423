// The runner's front-end loop: a pre-made season started and driven the
// way the competition screens drive it, through the tournament front end's
// calls, each user fixture handed over with FETM_prepareMatch and taken back
// with FETM_resumeCup; optionally saved into a slot after each round and
// loaded back from it.
#include "tools/zant-season/seasonrun.h"

#include "game/data/fetm/fetm.h"
#include "game/data/save/save.h"
#include "game/data/tourn/tourn_random.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/data/tourn/tourn_stage.h"
#include "game/match/settings.h"
#include "game/match/stats.h"

#include <cstdio>

namespace {

constexpr int32_t STEP_LIMIT = 20000;

void printRequest(const char *screen)
{
    std::printf("screen %s\n", screen);
}

// A computer score for the user's match, from the fixture alone so that
// every run of a set-up plays the same results.
void scoreUserMatch(const FixtureRecord *f, int32_t step)
{
    MatchStats *stats = STATS_get();
    stats->goals[0] = (uint32_t)((f->homeTeam + step) % 4);
    stats->goals[1] = (uint32_t)((f->awayTeam * 3 + step) % 3);
}

bool userFixtureDue(TournamentRecord *cup)
{
    FixtureRecord *f = cup->fixtureInHand;
    return !cup->stop && f && (f->flagsMinute & 1) && !TOURN_isByeFixture(f);
}

} // namespace

SeasonResult SEASON_playFetm(const FetmRunOptions &o, std::string *error)
{
    SeasonResult result;
    // The program starts from the default settings, and a saved game carries
    // them (with its game mode) only when they are tagged as such.
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    SETTINGS_setGameMode(SETTINGS_get(), o.mode);
    FETM_setGotoHook(printRequest);
    FETM_initCup(0, 0);
    TournamentRecord *cup = FETM_getCup();
    if (!cup) {
        *error = "no cup block";
        return result;
    }
    int32_t team = o.team;
    if (!team) {
        uint16_t ids[256];
        team = TOURN_listLeague(o.league, ids, 256) > 0 ? ids[0] : 0;
    }
    FETM_initPreFabSeason(o.league, team);
    result.init = TOURN_getType(cup) == 255 ? -2 : 1;
    while (result.init > 0 && result.steps < STEP_LIMIT) {
        ++result.steps;
        FETM_updateCupState();
        if (FETM_getCupState() == FETM_FINISHED)
            break;
        FETM_gotoControllers();
        if (TOURN_isFinished(cup))
            break;
        if (userFixtureDue(cup)) {
            scoreUserMatch(cup->fixtureInHand, result.steps);
            FETM_prepareMatch();
            FETM_resumeCup(0);
        } else if (!cup->stop) {
            TOURN_playUserFixture(cup);
        }
        if (o.slot >= 0) {
            if (SAVE_saveGame(0, o.slot) != 1) {
                *error = "the save into slot " + std::to_string(o.slot) + " failed";
                break;
            }
            SAVE_resetDirectory();
            SAVE_readDirectory(0);
            if (SAVE_loadGame(0, o.slot) != 1) {
                *error = "slot " + std::to_string(o.slot) + " does not load back";
                break;
            }
        }
    }
    result.finished = TOURN_isFinished(cup);
    FETM_setGotoHook(nullptr);
    return result;
}
