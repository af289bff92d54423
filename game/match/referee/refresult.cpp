// The score comparison and what follows a period: another period, extra
// time, a shoot-out or the final result; and stopping the match at once.
#include "game/match/referee/refshare.h"

#include "game/data/db/msetup.h"
#include "game/match/settings.h"
#include "game/match/shell.h"
#include "game/match/stats.h"

namespace {

constexpr uint32_t kNoTeam = 2;
constexpr uint32_t kTieSecondLeg = 4;
constexpr uint32_t kTieShootout = 2;
constexpr uint32_t kTieNone = 0;
constexpr uint32_t kMatchTypeSinglePeriod = 6;
constexpr uint32_t kShootoutPeriodNumber = 3; // the match then plays on at the period after it
constexpr uint32_t kLateExtraPeriodNumber = 5;

MatchStateBlock &B()
{
    return REF_block();
}

bool shortExtraTime()
{
    return SETTINGS_getShortExtraTime(SETTINGS_get()) != 0;
}

bool goldenGoal()
{
    return SETTINGS_getGoldenGoal(SETTINGS_get()) != 0;
}

uint32_t tieType()
{
    return (uint32_t)SETTINGS_getTieType(SETTINGS_get());
}

void words(uint32_t kind, uint32_t next, uint32_t team, bool final)
{
    MatchStateBlock &b = B();
    b.resultKind = kind;
    b.nextPhase = next;
    b.resultTeam = team;
    if (final)
        b.periodFlags |= PERIOD_FINAL;
}

void anotherPeriod()
{
    words(1, PHASE_NEXT_PERIOD, kNoTeam, false);
}

// The score as it stands goes aside for a shoot-out that starts at 0 : 0.
void startShootout()
{
    MATCH_setPeriodNumber(kShootoutPeriodNumber);
    MatchStats *stats = STATS_get();
    uint32_t *saved = REF_getSavedGoals();
    saved[0] = stats->goals[0];
    saved[1] = stats->goals[1];
    stats->goals[0] = stats->goals[1] = 0;
}

// 0 or 1 the leader, 2 level (or undecided by the thresholds in the second
// leg of a two-leg tie).
uint32_t comparePeriod()
{
    if (tieType() == kTieSecondLeg) {
        uint32_t a = 0, b = 0;
        REF_getComparedGoals(&a, &b);
        return REF_judgeScore(a, b);
    }
    const uint32_t *goals = STATS_get()->goals;
    return goals[0] == goals[1] ? kNoTeam : goals[0] > goals[1] ? 0 : 1;
}

// Level after a period that has no other rule: another period in a tie,
// else a draw.
void levelRuleD()
{
    if (tieType() != kTieNone && (uint32_t)REF_matchType() != kMatchTypeSinglePeriod)
        anotherPeriod();
    else
        words(2, PHASE_DRAWN, kNoTeam, true);
}

void levelRuleC()
{
    B().resultKind = 1;
    if (shortExtraTime())
        words(1, PHASE_DRAWN, kNoTeam, true);
}

bool continueOnLevel()
{
    return MSETUP_getSide(0)->continueOnLevel || MSETUP_getSide(1)->continueOnLevel;
}

void level(uint32_t index)
{
    bool shortRule = shortExtraTime(), golden = goldenGoal();
    switch (index) {
    case 1:
        if (shortRule || golden) {
            anotherPeriod();
        } else if (tieType() == kTieShootout) {
            MATCH_setPeriodNumber(kShootoutPeriodNumber);
            SETTINGS_setResultWord(SETTINGS_get(), 1);
            anotherPeriod();
        } else {
            levelRuleD();
        }
        return;
    case 3:
        if (!continueOnLevel() || !shortRule) {
            levelRuleC();
        } else if (golden) {
            anotherPeriod();
        } else {
            MATCH_setPeriodNumber(kLateExtraPeriodNumber);
            SETTINGS_setResultWord(SETTINGS_get(), 1);
            anotherPeriod();
        }
        return;
    case 5:
        if (shortRule && golden) {
            SETTINGS_setResultWord(SETTINGS_get(), 1);
            anotherPeriod();
        } else {
            levelRuleD();
        }
        return;
    default:
        levelRuleD();
        return;
    }
}

} // namespace

void REF_getComparedGoals(uint32_t *a, uint32_t *b)
{
    const MatchStats *stats = STATS_get();
    *a = stats->goals[0];
    *b = stats->goals[1];
    if (tieType() != kTieSecondLeg)
        return;
    uint32_t first0 = MSETUP_getSide(0)->firstLegGoals, first1 = MSETUP_getSide(1)->firstLegGoals;
    uint32_t total0 = *a + first0, total1 = *b + first1;
    if (total0 != total1) {
        *a = total0;
        *b = total1;
        return;
    }
    // Away goals: team 0 played the first leg away.
    *a = first0;
}

uint32_t REF_judgeScore(uint32_t a, uint32_t b)
{
    const MatchTeamSetup *side[2] = {MSETUP_getSide(0), MSETUP_getSide(1)};
    if (a == b) {
        if (side[0]->levelThreshold >= 0 && (int64_t)a >= side[0]->levelThreshold)
            return 0;
        if (side[1]->levelThreshold >= 0 && (int64_t)b >= side[1]->levelThreshold)
            return 1;
        return kNoTeam;
    }
    uint32_t leader = a > b ? 0 : 1;
    uint32_t goals[2] = {a, b};
    int32_t leaderThreshold = side[leader]->leaderThreshold;
    if (leaderThreshold >= 0 && (int64_t)goals[leader] >= leaderThreshold)
        return leader;
    int32_t trailerThreshold = side[leader ^ 1]->trailerThreshold;
    if (trailerThreshold >= 0 && (int64_t)goals[leader ^ 1] >= trailerThreshold)
        return leader ^ 1;
    return kNoTeam;
}

uint32_t REF_compareScore()
{
    uint32_t a = 0, b = 0;
    REF_getComparedGoals(&a, &b);
    return REF_judgeScore(a, b);
}

// "Outside match type 6, in period kind 0, or in kind 2 at a period index
// other than 3 and 5" is read as: outside match type 6, and in one of those
// periods. So a league match is decided after its second half, while a match
// of type 6, a single period, is decided after its first.
void REF_decidePeriodResult()
{
    MatchStateBlock &b = B();
    const MatchStats *stats = STATS_get();
    if (STATS_isTeamAbandoned(0) || STATS_isTeamAbandoned(1)) {
        words(2, PHASE_WON, stats->goals[0] > stats->goals[1] ? 0 : 1, true);
        return;
    }
    uint32_t kind = b.periodKind, index = b.periodIndex;
    bool playsOn = kind == PERIODKIND_FIRST_HALF || (kind == PERIODKIND_EXTRA_TIME && index != 3 && index != 5);
    if ((uint32_t)REF_matchType() != kMatchTypeSinglePeriod && playsOn) {
        anotherPeriod();
        return;
    }
    uint32_t w = comparePeriod();
    if (w < 2) {
        if (index >= 1 && index <= 3 && shortExtraTime() && goldenGoal() && MSETUP_getSide((int32_t)w)->shootoutOnWin) {
            startShootout();
            anotherPeriod();
            return;
        }
        if ((index == 4 || index == 6) && !shortExtraTime())
            SETTINGS_setResultWord(SETTINGS_get(), 1);
        words(2, PHASE_WON_ON_SCORE, w, true);
        return;
    }
    // Undecided by the thresholds with the goals apart: the result stays.
    if (stats->goals[0] != stats->goals[1])
        return;
    level(index);
}

void REF_decideGoldenGoalResult()
{
    MatchStateBlock &b = B();
    uint32_t w = comparePeriod();
    if (w >= 2)
        return;
    uint32_t index = b.periodIndex;
    if ((index == 2 || index == 3) && goldenGoal() && MSETUP_getSide((int32_t)w)->shootoutOnWin) {
        startShootout();
        words(1, PHASE_NEXT_PERIOD, kNoTeam, false);
        return;
    }
    if (index >= 4 && index <= 6)
        SETTINGS_setResultWord(SETTINGS_get(), 1);
    words(2, PHASE_WON_ON_SCORE, w, true);
}

void REF_setResult(uint32_t kind, uint32_t nextPhase, uint32_t team)
{
    MatchStateBlock &b = B();
    b.resultKind = kind;
    b.nextPhase = nextPhase;
    b.resultTeam = team;
    b.attackingTeam = team;
    if (nextPhase != PHASE_NEXT_PERIOD)
        b.periodFlags |= PERIOD_FINAL;
}

void REF_stopMatch()
{
    MatchStateBlock &b = B();
    b.savedPhase = PHASE_STOPPED;
    b.aiFlags |= AIFLAG_RESTART_SETUP;
    b.resultKind = 2;
    b.nextPhase = PHASE_DRAWN;
    b.resultTeam = b.attackingTeam = kNoTeam;
    b.periodFlags |= PERIOD_STOPPED | PERIOD_DECIDED | PERIOD_FINAL;
    REF_keepersDropBall();
    REF_setTargetForPhase(PHASE_DRAWN);
    AI_setPhase(PHASE_DRAWN, kNoTeam);
    b.periodFlags |= PERIOD_OVER;
}
