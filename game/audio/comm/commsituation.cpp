// The competition situation a goal leaves: how the tie stands on aggregate
// and away goals, whether a group place is won or lost, where the table
// leaves the scoring side. One phrase, said later with the score update.
#include "game/audio/comm/commgoal.h"

#include "game/audio/comm/commchance.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/data/db/msetup.h"
#include "game/match/settings.h"

#include <iterator>

namespace {

// Returns the phrase of the first row that holds, so table order is priority. COMM_NOPHRASE means
// that no row did.
uint16_t firstHolding(const CommRankRow *rows, size_t count, const CommRanks &r)
{
    for (size_t i = 0; i < count; i++)
        if (rows[i].holds(r))
            return rows[i].phrase;
    return COMM_NOPHRASE;
}

// Later rows lean on earlier ones having failed: past the first two, wL > Q and bW <= Q are known
// and not tested again. With Q at 2, d at 1, wL at 4, bW at 2 and bD at 3, the fourth row gives
// 240.
constexpr CommRankRow GROUP_ROWS[] = {
    {[](const CommRanks &r) { return r.wL <= r.Q; }, 242, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.bW > r.Q; }, 243, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.level && r.bL > r.Q && r.Q >= r.bD; }, 240, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.d == 1 && r.Q < r.bD; }, 240, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.d == 1 && r.wW <= r.Q && r.Q < r.wD; }, 241, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.level && r.wD <= r.Q; }, 241, COMM_RANK_STOP},
};

// Narrow rows stand before the wider ones they overlap. With d at 1, wD at 3 and wW at 1, both the
// 256 and 255 rows fit, and 256 must win; 253 precedes 251 for the same reason.
constexpr CommRankRow LEAGUE_ROWS[] = {
    {[](const CommRanks &r) { return r.wL == 1; }, 248, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.wL == 2 && r.bW == 2; }, 249, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.bW == r.N; }, 247, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.d == 1 && r.wD > 1 && r.wW == 1; }, 256, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.level && r.wL >= 2 && r.wD == 1; }, 256, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.d == 1 && r.wD > 2 && r.wW < 3; }, 255, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.level && r.wL >= 3 && r.wD < 3; }, 255, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.d == 1 && r.bD >= 2 && r.bW == 1; }, 253, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.level && r.bL >= 2 && r.bD == 1; }, 253, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.d == 1 && r.bD >= 3 && r.bW < 3; }, 251, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.level && r.bL >= 3 && r.bD <= 2; }, 251, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.d == 1 && r.wW < r.M && r.M <= r.wD; }, 250, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.level && r.wD < r.M && r.M <= r.wL; }, 250, COMM_RANK_STOP},
};

uint16_t tieSituation(const CommGoal &g)
{
    static constexpr uint16_t FIRST_LEG[3] = {244, 245, 246};
    int32_t leg = SETTINGS_getLegKind(SETTINGS_get()), side = (int32_t)g.scoring;
    // In period 0 of leg kind 1 the first-leg phrase is final, even if it is COMM_NOPHRASE; the
    // tests below are not tried.
    if (COMM_period() == 0 && leg == 1)
        return COMM_firstLegPhrase(side, FIRST_LEG);
    int32_t n = COMM_goalsNeeded(side);
    if (n == -1)
        return COMM_NOPHRASE;
    // With n at 3, a g.G of 2 stops here, 3 goes on to the next two tests, and 1 can reach 238 if
    // the game is not late.
    if (n >= 1 && g.G == n - 1)
        return g.d < 0 ? 235 : 239;
    if (g.G == n && g.d <= -1)
        return 234;
    // A negative g.d has already returned 234, so g.d is 0 or more here.
    if (g.G == n && leg == 1)
        return 237;
    if (!COMM_isLateGame() && n >= 2 && g.G <= n - 2 && g.d >= 0)
        return 238;
    if (leg == 1) {
        // Level on aggregate with the away goals even too.
        int32_t fl[2] = {(int32_t)MSETUP_getSide(0)->firstLegGoals, (int32_t)MSETUP_getSide(1)->firstLegGoals};
        int32_t gl[2] = {COMM_goalsOf(0), COMM_goalsOf(1)};
        // The second equation doubles side 0's first-leg goals and side 1's goals now, the away
        // goals of each. First-leg goals of 2 and 1 with 1 and 2 now give 3 each, then 5 each, so
        // both hold. A 1-1 first leg with 0-0 now is level too, but gives 2 against 1 and fails.
        if (fl[side] + g.G == fl[side ^ 1] + g.C && gl[0] + 2 * fl[0] == fl[1] + 2 * gl[1])
            return g.d < 0 ? 233 : 236;
    }
    return COMM_NOPHRASE;
}

} // namespace

uint16_t COMM_goalSituation(const CommGoal &g)
{
    switch (COMM_competition()) {
    case COMM_COMP_TIE: return tieSituation(g);
    case COMM_COMP_GROUP:
        // A count of 99 ends the matter before any ranks are worked out.
        if (COMM_qualifyingPlaces() == 99)
            return COMM_NOPHRASE;
        return firstHolding(GROUP_ROWS, std::size(GROUP_ROWS), COMM_ranksOf((int32_t)g.scoring));
    case COMM_COMP_LEAGUE: return firstHolding(LEAGUE_ROWS, std::size(LEAGUE_ROWS), COMM_ranksOf((int32_t)g.scoring));
    case COMM_COMP_NONE: break;
    }
    return COMM_NOPHRASE;
}
