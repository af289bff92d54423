// The shared words and rules of the chances that did not go in.
#include "game/audio/comm/commchance.h"

#include "engine/sys/rand.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/maud.h"
#include "game/audio/maud/maudstate.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"

#include <cstdlib>
#include <iterator>

namespace {

CommCarriedWords g_carried = {0, 0, 2};
CommQueueWatch g_watch = nullptr;

constexpr uint32_t SHOOTOUT_FLAGGED = SHOOTOUT_MUST_SCORE | SHOOTOUT_DECIDED;

} // namespace

CommCarriedWords *COMM_carried()
{
    return &g_carried;
}

uint32_t COMM_teamIndex(const MatchPlayer *p)
{
    return p && p->team ? p->team->index & 1 : 2;
}

uint32_t COMM_ticksSince(uint32_t tick)
{
    return COMM_now() - tick;
}

int32_t COMM_goalsOf(uint32_t team)
{
    return (int32_t)STATS_get()->goals[team & 1];
}

uint32_t COMM_teamSaves(uint32_t team)
{
    return STATS_get()->blockedShots[team & 1];
}

int32_t COMM_inShootout()
{
    return AI_getState()->periodKind == PERIODKIND_SHOOTOUT;
}

int32_t COMM_shootoutFlagged()
{
    return (AI_getState()->shootout.flags & SHOOTOUT_FLAGGED) != 0;
}

int32_t COMM_launchSpeed()
{
    const GamePoint &v = MATCH_getBall()->path.launchVel;
    return FX_octDistance(v.x, v.z);
}

int32_t COMM_goalDistance(const GamePoint *point, int32_t end)
{
    GamePoint goal = PITCH_get()->goalCentres[end & 1];
    GameDelta d;
    return FX_deltaOct(point, &goal, &d);
}

int32_t COMM_tightAngle(const GamePoint *kick, int32_t xLimit)
{
    const PitchGeometry *p = PITCH_get();
    return std::abs(kick->z) >= p->halfLength - p->goalAreaDepth && std::abs(kick->x) >= xLimit;
}

int32_t COMM_profileFlag(const MatchPlayer *p)
{
    return p && p->profile && (p->profile->profile & 1);
}

void COMM_crowdReaction(uint16_t cue)
{
    MAUD_hookFadeChants(60);
    MAUD_crowdCue(cue);
}

void COMM_woodworkReaction()
{
    MAUD_setMood70();
    COMM_crowdReaction(6);
}

void COMM_clearMomentWords()
{
    CommFacts &f = COMM_state()->facts;
    f.beatMomentTick = f.clearMomentTick = f.missMomentTick = f.skillMomentTick = 0;
    f.restartMomentTick = f.setPieceMomentTick = f.lastAttackThirdTick = f.lastInterceptTick = 0;
}

CommRanks COMM_ranksOf(int32_t side)
{
    const MatchTeamSetup *s = MSETUP_getSide(side);
    const int32_t *p = s->projections;
    CommRanks r{};
    r.wW = p[0] + 1, r.wL = p[1] + 1, r.wD = p[2] + 1;
    r.bW = p[3] + 1, r.bL = p[4] + 1, r.bD = p[5] + 1;
    r.Q = COMM_qualifyingPlaces();
    r.N = MSETUP_getSide(0)->tableSize;
    r.M = r.N - SETTINGS_getFixtureFlag(SETTINGS_get()) + 1;
    r.d = COMM_goalsOf((uint32_t)side) - COMM_goalsOf((uint32_t)side ^ 1);
    r.level = r.d == 0 && !COMM_inShootout();
    return r;
}

void COMM_queueRankRows(const CommRankTable &table, const CommRanks &r, uint16_t queue)
{
    for (int32_t i = 0; i < table.count; i++) {
        const CommRankRow &row = table.rows[i];
        if (!row.holds(r))
            continue;
        COMM_queuePhrase(row.phrase, queue);
        if (row.then == COMM_RANK_STOP)
            return;
        if (row.then == COMM_RANK_ELSE)
            i++;
    }
}

CommCompetition COMM_competition()
{
    if (cupTie()) {
        int32_t round = SETTINGS_getRoundKind(SETTINGS_get());
        return round == 1 || round == 2 ? COMM_COMP_GROUP : COMM_COMP_TIE;
    }
    return leagueStage() ? COMM_COMP_LEAGUE : COMM_COMP_NONE;
}

uint16_t COMM_firstLegPhrase(int32_t side, const uint16_t phrases[3])
{
    uint32_t own = MSETUP_getSide(side)->firstLegGoals, other = MSETUP_getSide(side ^ 1)->firstLegGoals;
    return phrases[own < other ? 0 : own == other ? 1 : 2];
}

int32_t COMM_awayGoalsBalance(int32_t side, int32_t extra)
{
    int32_t g[2] = {COMM_goalsOf(0), COMM_goalsOf(1)};
    int32_t fl[2] = {(int32_t)MSETUP_getSide(0)->firstLegGoals, (int32_t)MSETUP_getSide(1)->firstLegGoals};
    if (fl[side] + g[side] + 1 != fl[side ^ 1] + g[side ^ 1])
        return 0;
    g[side] += extra;
    return g[0] + 2 * fl[0] == fl[1] + 2 * g[1];
}

uint16_t COMM_scorePhrase(const CommScoreRow &row, int32_t d)
{
    if (d == 0)
        return row.level;
    if (d == -1)
        return row.behindOne;
    if (d < -1)
        return row.behindMore;
    return d == 1 ? row.aheadOne : row.aheadMore;
}

int32_t COMM_closeWithoutScore()
{
    COMM_clearQueue(5);
    if (COMM_queueLength(2) == 0)
        return 1;
    if (COMM_draw(33))
        COMM_queuePhrase(1039, 3);
    return 0;
}

bool COMM_draw(uint32_t percent)
{
    return RAND_next() % 100 < percent;
}

namespace {

constexpr CommRankRow MISSED_GROUP_ROWS[] = {
    {[](const CommRanks &r) { return r.wL <= r.Q; }, 387, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.bW > r.Q; }, 388, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.level && r.bD > r.Q; }, 385, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.d == -1 && r.wD <= r.Q; }, 386, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.level && r.wW <= r.Q && r.Q < r.wD; }, 386, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.d < 0 && r.bD <= r.Q && r.Q < r.bL; }, 385, COMM_RANK_STOP},
};

constexpr CommRankRow MISSED_LEAGUE_ROWS[] = {
    {[](const CommRanks &r) { return r.wL == 1; }, 400, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.wL == 2 && r.bW == 2; }, 401, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.bW == r.N; }, 399, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.level && r.bW < r.M && r.M <= r.bD; }, 392, COMM_RANK_NEXT},
    {[](const CommRanks &r) { return r.d < 0 && r.bD < r.M && r.M <= r.bL; }, 392, COMM_RANK_NEXT},
    {[](const CommRanks &r) { return r.d < 0 && r.bL >= 2 && r.bD == 1; }, 395, COMM_RANK_NEXT},
    {[](const CommRanks &r) { return r.level && r.bD >= 2 && r.bW == 1; }, 395, COMM_RANK_NEXT},
    {[](const CommRanks &r) { return r.d < 0 && r.bL >= 3 && r.bD < 3; }, 393, COMM_RANK_NEXT},
    {[](const CommRanks &r) { return r.level && r.bD >= 3 && r.bW < 3; }, 393, COMM_RANK_NEXT},
    {[](const CommRanks &r) { return r.level && r.wW == 1 && 1 < r.wD; }, 398, COMM_RANK_ELSE},
    {[](const CommRanks &r) { return r.level && r.wW == 2 && 2 < r.wD; }, 397, COMM_RANK_NEXT},
    {[](const CommRanks &r) { return r.d == -1 && r.wD == 1 && 1 < r.wL; }, 398, COMM_RANK_ELSE},
    {[](const CommRanks &r) { return r.d == -1 && r.wD == 2 && 2 < r.wL; }, 397, COMM_RANK_NEXT},
};

} // namespace

void COMM_missedChanceCompetition(int32_t side)
{
    static constexpr uint16_t FIRST_LEG[3] = {389, 390, 391};
    switch (COMM_competition()) {
    case COMM_COMP_TIE: {
        int32_t leg = SETTINGS_getLegKind(SETTINGS_get());
        if (AI_getState()->periodIndex == 0 && leg == 1) {
            COMM_queuePhrase(COMM_firstLegPhrase(side, FIRST_LEG), 5);
            break;
        }
        int32_t n = COMM_goalsNeeded(side), g = COMM_goalsOf((uint32_t)side);
        if (n == -1)
            break;
        if (n >= 2 && g <= n - 2)
            COMM_queuePhrase(382, 5);
        else if (n >= 1 && g == n - 1)
            COMM_queuePhrase(383, 5);
        if (leg == 1 && COMM_awayGoalsBalance(side, 1))
            COMM_queuePhrase(384, 5);
        break;
    }
    case COMM_COMP_GROUP:
        if (COMM_qualifyingPlaces() != 99)
            COMM_queueRankRows({MISSED_GROUP_ROWS, (int32_t)std::size(MISSED_GROUP_ROWS)}, COMM_ranksOf(side), 5);
        break;
    case COMM_COMP_LEAGUE:
        COMM_queueRankRows({MISSED_LEAGUE_ROWS, (int32_t)std::size(MISSED_LEAGUE_ROWS)}, COMM_ranksOf(side), 5);
        break;
    case COMM_COMP_NONE: break;
    }
}

void COMM_setQueueWatch(CommQueueWatch watch)
{
    g_watch = watch;
}

int32_t COMM_flushChance()
{
    if (g_watch)
        g_watch(COMM_state()->core);
    return COMM_flushQueues(0);
}
