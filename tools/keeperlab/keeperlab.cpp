// keeperlab's reports: a match is loaded from the install tree as the
// headless runner loads it; the table is what its set-up measured.
#include "tools/keeperlab/keeperlab.h"

#include "game/match/ai.h"
#include "game/match/match.h"
#include "game/match/player/keepersaves.h"
#include "game/match/settings.h"
#include "game/sim/rng.h"
#include "tools/zant-match/runner.h"

namespace {

bool loadMatch(uint32_t seed, std::string *error)
{
    if (!RUN_start(error) || !RUN_buildSides(11, 1, error))
        return false;
    SETTINGS_selectMatchCopy(0);
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    RNG_seed(seed);
    MATCH_prepare();
    MATCH_setupPeriod(0);
    return true;
}

void unloadMatch()
{
    MATCH_unload();
    RUN_finish();
}

} // namespace

bool KLAB_printTable(std::FILE *out, std::string *error)
{
    if (!loadMatch(1, error))
        return false;
    std::fprintf(out, "row  animA animB kind standing noHands frames distance headingA headingB height zone mirror\n");
    for (int32_t i = 0; i < KEEPER_SAVE_ROWS; i++) {
        const KeeperSaveRow *r = KEEPER_saveRow(i);
        std::fprintf(out, "%3d  %5u %5u %4u %8u %7u %6d %8d %8d %8d %6d %4u %6u\n", i, r->animA, r->animB, r->kind,
                     r->standing, r->noHands, r->contactFrames, r->contactDistance, r->headingA, r->headingB,
                     r->contactHeight, r->zone, r->mirrorZone);
    }
    unloadMatch();
    return true;
}

bool KLAB_printShots(std::FILE *out, uint32_t seed, int32_t perCell, std::string *error)
{
    (void)out;
    (void)seed;
    (void)perCell;
    *error = "shots are not played yet";
    return false;
}
