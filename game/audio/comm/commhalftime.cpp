// The whistle at half-time: the score at once, then a review of the half
// from the statistics (possession, shots, where the ball was, discipline,
// injuries, the aggregate), spoken behind a lead-in only when a review line
// was accepted. A rout here is remembered for the goals after it.
#include "game/audio/comm/commend.h"

#include "game/audio/comm/commchance.h"
#include "game/audio/comm/commplay.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/commentary.h"
#include "game/audio/maud.h"
#include "game/audio/maud/maudstate.h"
#include "game/data/db/msetup.h"
#include "game/match/settings.h"
#include "game/match/stats.h"

namespace {

void q2(uint16_t id)
{
    COMM_queuePhrase(id, 2);
}

uint32_t shots(int32_t side)
{
    const StatsTeamBlock &t = STATS_get()->teams[side];
    return t.shotsOnTarget + t.shotsOffTarget;
}

// 0 or 1 the side with clearly more (by a quarter), 2 even.
uint32_t clearlyMore(uint64_t a, uint64_t b)
{
    return a * 4 > b * 5 ? 0 : b * 4 > a * 5 ? 1 : 2;
}

// Where the half was played and who had the ball and the shots; with no
// time counted in any third there is nothing to share out.
void review(int32_t high, int32_t low)
{
    const StatsTeamBlock *t = STATS_get()->teams;
    uint64_t z[3], total = 0, own[2] = {0, 0};
    for (int32_t i = 0; i < 3; i++) {
        z[i] = (uint64_t)t[0].possession[i] + t[1].possession[i];
        total += z[i];
        own[0] += t[0].possession[i];
        own[1] += t[1].possession[i];
    }
    if (total == 0)
        return;
    uint64_t A = z[0] * 100 / total, M = z[1] * 100 / total, B = z[2] * 100 / total;
    uint32_t P = clearlyMore(own[0], own[1]), Sv = clearlyMore(shots(0), shots(1));
    int32_t g0 = COMM_goalsOf(0), g1 = COMM_goalsOf(1);
    if (high - low < 2 && high >= 1) {
        q2(P < 2 ? 264 : 262);
        q2(Sv < 2 ? 263 : 261);
        if (g0 > 0 && g1 > 0 && COMM_facts().biggestMargin < 2)
            q2(279);
    }
    if (high != low) {
        uint32_t leader = g0 == high ? 0 : 1;
        if (P == leader)
            q2(285);
        else if (P == (leader ^ 1))
            q2(283);
        if (Sv == leader)
            q2(284);
        else if (Sv == (leader ^ 1))
            q2(282);
    }
    if (high < 2 && low < 2) {
        if (shots(0) < 4 && shots(1) < 4)
            q2(265);
        else if (shots(0) >= 7 && shots(1) >= 7)
            q2(266);
    }
    bool lopsided = high >= 4 && low >= 1 && high > 2 * low, bothMany = high >= 4 && low >= 4;
    if (M >= 50 && A < 25 && B < 25) {
        if (high <= 1)
            q2(278);
        else if (lopsided)
            q2(276);
        else if (bothMany)
            q2(277);
    } else if (M < 50) {
        if (high <= 1)
            q2(274);
        else if (lopsided)
            q2(275);
        else if (bothMany)
            q2(273);
    }
}

void discipline()
{
    const CommState *st = COMM_state();
    uint32_t injuries = st->facts.injuryCount;
    uint32_t cautions = st->teams[0].cautions + st->teams[1].cautions;
    uint32_t sentOff = st->teams[0].sentOff + st->teams[1].sentOff;
    if (injuries)
        q2(injuries == 1 ? 271 : 268);
    if (cautions)
        q2(cautions == 1 ? 272 : 269);
    if (sentOff)
        q2(sentOff == 1 ? 270 : 267);
}

void aggregate(bool cup)
{
    const SettingsRecord *s = SETTINGS_get();
    int32_t type = SETTINGS_getCompetitionType(s);
    if (!cup || SETTINGS_getLegKind(s) != 1 || type == 10 || (type != 19 && SETTINGS_getRoundKind(s) == 7))
        return;
    int32_t g0 = COMM_goalsOf(0), g1 = COMM_goalsOf(1);
    int32_t f0 = (int32_t)MSETUP_getSide(0)->firstLegGoals, f1 = (int32_t)MSETUP_getSide(1)->firstLegGoals;
    if (g0 + f0 == g1 + f1)
        q2(g0 + 2 * f0 == f1 + 2 * g1 ? 281 : 280);
}

} // namespace

void COMM_halfTimeSummary()
{
    bool cup = COMM_cupMatch() != 0;
    int32_t high = 0, low = 0;
    COMM_getScoreHighLow(&high, &low);
    MAUD_hookFadeChants(300);
    MAUD_state().chantState = 5;
    if (high > 5 || low > 5)
        COMM_sayPhrase(high > 2 * low ? 977 : 976, 0);
    else
        COMM_sayPhrase(COMM_halfTimeScorePhrase(high, low), 0);
    COMM_clearQueues();
    review(high, low);
    discipline();
    aggregate(cup);
    if (COMM_queueLength(2) != 0) {
        COMM_queuePhrase(952, 1);
        COMM_flushChance();
    }
    if (high >= 7 && high > 2 * low)
        COMM_facts().routedSide = COMM_goalsOf(0) == high ? 1 : 0;
}
