// Who won and what it means. Every rule reads the match as it stands now, so
// the lines said at a whistle and those said in play agree.
#include "game/audio/comm/commresult.h"

#include "game/audio/commentary.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/maud.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"

namespace {

constexpr uint32_t GOLDENGOAL = 2;
constexpr uint32_t SHOOTOUT = 3;
constexpr int32_t TIESECONDLEG = 4;
constexpr uint32_t FEWESTPLAYERS = 6;

const SettingsRecord *S()
{
    return SETTINGS_get();
}

int32_t legCode()
{
    return SETTINGS_getLegKind(S());
}

int32_t roundCode()
{
    return SETTINGS_getRoundKind(S());
}

int32_t competitionType()
{
    return SETTINGS_getCompetitionType(S());
}

// A side that walked off or is down to six players has lost.
bool beaten(int32_t side)
{
    const CommentaryTeamRecord &t = COMM_state()->teams[side];
    // Eleven at the start with five sent off leaves six, and the side is beaten.
    return STATS_isTeamAbandoned((uint32_t)side) || t.playersAtStart - t.sentOff == FEWESTPLAYERS;
}

// Gives the side that is ahead, 0 or 1, or 2 when level; the other results here use the same code.
int16_t higher(uint32_t a, uint32_t b)
{
    return a > b ? 0 : b > a ? 1 : 2;
}

uint32_t goals(int32_t side)
{
    return STATS_get()->goals[side];
}

} // namespace

// Scales the time played so that a full period is 2700: 100 of 300 seconds gives 900. Thresholds
// such as 721 and 2100 are on this scale. On false the output is left unset.
bool COMM_minute(uint32_t *minute)
{
    const MatchStateBlock *b = AI_getState();
    if (b->periodDuration == 0)
        return false;
    *minute = (uint32_t)((uint64_t)b->periodSeconds * 2700 / b->periodDuration);
    return true;
}

// The same on a scale of 900 for a full period.
bool COMM_extraMinute(uint32_t *minute)
{
    const MatchStateBlock *b = AI_getState();
    if (b->periodDuration == 0)
        return false;
    *minute = (uint32_t)((uint64_t)b->periodSeconds * 900 / b->periodDuration);
    return true;
}

uint32_t COMM_period()
{
    return AI_getState()->periodIndex;
}

uint32_t COMM_matchPhase()
{
    return AI_getState()->phase;
}

int32_t COMM_cupMatch()
{
    return cupTie();
}

int32_t COMM_leagueMatch()
{
    return leagueStage();
}

void COMM_getScoreHighLow(int32_t *high, int32_t *low)
{
    uint32_t a = goals(0), b = goals(1);
    *high = (int32_t)(a > b ? a : b);
    *low = (int32_t)(a > b ? b : a);
}

int16_t COMM_matchResult()
{
    // Abandonment and sendings-off outrank the goals. Side 0 is tested first, so if both are
    // beaten side 1 wins.
    if (beaten(0))
        return 1;
    if (beaten(1))
        return 0;
    uint32_t kind = AI_getState()->periodKind;
    // A golden goal is decided by who scored it, without comparing totals.
    if (kind == GOLDENGOAL)
        return (int16_t)COMM_state()->facts.scoredSide;
    if (kind == SHOOTOUT)
        return higher(STATS_get()->shootoutGoals[0], STATS_get()->shootoutGoals[1]);
    return higher(goals(0), goals(1));
}

int16_t COMM_focusSide()
{
    bool human0 = MATCH_getTeam(0)->userControllers != 0, human1 = MATCH_getTeam(1)->userControllers != 0;
    // With exactly one side under human control the commentary looks from that side. Otherwise it
    // takes the leader, and side 0 when level.
    if (human0 != human1)
        return human0 ? 0 : 1;
    if (COMM_cupMatch()) {
        uint32_t r = REF_compareScore();
        if (r != 2)
            return (int16_t)r;
    }
    int16_t r = COMM_matchResult();
    return r != 2 ? r : 0;
}

void COMM_tieScores(int32_t *a, int32_t *b)
{
    *a = (int32_t)goals(0);
    *b = (int32_t)goals(1);
    // A beaten side counts as losing 0 to 2, whatever the goals.
    if (beaten(0) || beaten(1)) {
        *a = beaten(0) ? 0 : 2;
        *b = beaten(0) ? 2 : 0;
    }
    if (SETTINGS_getTieType(S()) != TIESECONDLEG)
        return;
    int32_t first0 = (int32_t)MSETUP_getSide(0)->firstLegGoals, first1 = (int32_t)MSETUP_getSide(1)->firstLegGoals;
    // On unequal totals the aggregate is returned. On equal ones the pair becomes side 0's
    // first-leg goals against side 1's goals now. With 1-0 before and 1-2 now the totals are 2-2,
    // and the pair 1 against 2 puts side 1 ahead.
    if (*a + first0 != *b + first1) {
        *a += first0;
        *b += first1;
        return;
    }
    *a = first0; // level on aggregate: away goals decide
}

int16_t COMM_compareGoals(int32_t a, int32_t b)
{
    return (int16_t)REF_judgeScore((uint32_t)a, (uint32_t)b);
}

int16_t COMM_tieResult()
{
    if (legCode() == 0)
        return 2;
    int32_t a = 0, b = 0;
    COMM_tieScores(&a, &b);
    int16_t r = COMM_compareGoals(a, b);
    int32_t type = competitionType();
    // For these two types a level score stands as it is.
    if (type == 10 || type == 19)
        return r;
    // COMM_matchResult can still name a winner from a golden goal or a shoot-out.
    if (legCode() == 1 && r == 2)
        return COMM_matchResult();
    return r;
}

namespace {

// Projections: 0 worst after a win, 1 a defeat, 2 a draw; 3..5 the best.
int32_t rankNow(int32_t side, int32_t first)
{
    const int32_t *p = MSETUP_getSide(side)->projections;
    int16_t r = COMM_matchResult();
    // Picks the column for a win, a defeat or a draw. For the best rank first is 3, so a draw
    // reads entry 5; the stored rank counts from 0, hence the added one.
    int32_t which = r == side ? 0 : r == 1 - side ? 1 : 2;
    return p[first + which] + 1;
}

} // namespace

int32_t COMM_bestRankNow(int32_t side)
{
    return rankNow(side, 3);
}

int32_t COMM_worstRankNow(int32_t side)
{
    return rankNow(side, 0);
}

uint16_t COMM_qualifyingPlaces()
{
    int32_t stage = SETTINGS_getCompetitionStage(S());
    if (SETTINGS_getCompetitionKind(S()) != 1 && (stage == 0 || stage == 2))
        return 2;
    // In the remaining cases the fixture number field holds the count of places.
    return (uint16_t)SETTINGS_getFixtureNumber(S());
}

// The total the side must reach in this match to go through, not the goals still to score; its own
// goals so far are not subtracted. -1 means that the question does not arise.
int32_t COMM_goalsNeeded(int32_t side)
{
    int32_t type = competitionType(), leg = legCode();
    bool goldenGoalMode = SETTINGS_getShortExtraTime(S()) && SETTINGS_getGoldenGoal(S());
    if (type == 10 || (type == 19 && roundCode() == 7) || goldenGoalMode || !COMM_cupMatch() || roundCode() == 7 ||
        leg == 0 || leg == 2)
        return -1;
    int32_t other = 1 - side, now = (int32_t)goals(other);
    if (leg == 3)
        return now + 1;
    int32_t ownFirst = (int32_t)MSETUP_getSide(side)->firstLegGoals;
    int32_t otherFirst = (int32_t)MSETUP_getSide(other)->firstLegGoals;
    // The goals that level the aggregate: 1 before against 2, with the other side on 1 now, gives
    // 2 - 1 + 1 = 2. Below 0 the side is ahead even without scoring.
    int32_t n = otherFirst - ownFirst + now;
    if (n < 0)
        return 0;
    // Counts away goals double: side 1's in this match, side 0's in the first leg. In the example
    // above side 1 gets 1 + 4 against 1 + 4, no advantage, so it needs 3.
    bool awayGoalsFavour = side == 1 ? ownFirst + 2 * n > now + 2 * otherFirst
                                     : n + 2 * ownFirst > otherFirst + 2 * now;
    return awayGoalsFavour ? n : n + 1;
}

uint32_t COMM_isEarlyFirstHalf()
{
    uint32_t m = 0;
    return COMM_period() == 0 && COMM_minute(&m) && m < 721 ? 1 : 0;
}

uint32_t COMM_isTenseFinish(int32_t lead, int32_t other)
{
    // Only a level score or a lead of one goal is tense.
    if (lead - other != 0 && lead - other != 1)
        return 0;
    uint32_t m = 0;
    // On the scale of 2700, 2100 leaves the last 600 of the second period; the flag can make it
    // late sooner.
    bool late = COMM_period() == 1 && (COMM_state()->facts.lateGameFlag || (COMM_minute(&m) && m >= 2100));
    if (!late && !STATS_isExtraTime())
        return 0;
    if (AI_getState()->periodKind == SHOOTOUT || AI_getState()->ownGoalPlayer)
        return 0;
    // In such cup matches only these two competition types count as tense.
    if (COMM_cupMatch() && roundCode() != 1 && roundCode() != 2 && legCode() == 1)
        return competitionType() == 10 || competitionType() == 19 ? 1 : 0;
    return 1;
}

uint16_t COMM_halfTimeScorePhrase(int32_t high, int32_t low)
{
    // The scores lie in rows by the higher number, row h starting at h(h+1)/2. For 2-1 this is 954
    // + 3 + 1 = 958.
    return high <= 5 && low >= 0 && low <= high ? (uint16_t)(954 + high * (high + 1) / 2 + low) : 0;
}

uint16_t COMM_fullTimeScorePhrase(int32_t high, int32_t low)
{
    // The same layout up to six goals: 3-1 gives 697 + 6 + 1 = 704.
    return high <= 6 && low >= 0 && low <= high ? (uint16_t)(697 + high * (high + 1) / 2 + low) : 0;
}

uint16_t COMM_scoreUpdatePhrase(int32_t high, int32_t low)
{
    // 0-0 has no line here, so the first id used is 1302, for 1-0.
    return high >= 1 && high <= 5 && low >= 0 && low <= high ? (uint16_t)(1301 + high * (high + 1) / 2 + low) : 0;
}

uint16_t COMM_trailingScorePhrase(int32_t high, int32_t low)
{
    // Leaves out draws and scores to nil, so the rows are shorter: 2-1 gives 1322, and 3-2 gives
    // 1322 + 1 + 1 = 1324.
    return high >= 2 && high <= 5 && low >= 1 && low < high ? (uint16_t)(1322 + (high - 2) * (high - 1) / 2 + low - 1)
                                                           : 0;
}

void COMM_queueFullTimeScore()
{
    int32_t high = 0, low = 0;
    COMM_getScoreHighLow(&high, &low);
    // From seven goals up there is no line for the exact score: 7-7 gives 727, 8-4 gives 726 and
    // 8-3 gives 728.
    uint16_t id = high < 7 ? COMM_fullTimeScorePhrase(high, low) : high == low ? 727 : high <= 2 * low ? 726 : 728;
    COMM_queuePhrase(id, 1);
}

void COMM_queueFormLine(int32_t side, uint16_t queue)
{
    // Indexed by the form value; the 0 at index 14 means no line, and the check below skips it.
    static constexpr uint16_t FORM[16] = {335, 336, 342, 343, 344, 345, 346, 347,
                                          348, 349, 337, 338, 339, 340, 0,   341};
    const MatchTeamSetup *t = MSETUP_getSide(side);
    int32_t type = competitionType();
    if (t->form < 0 || t->form >= 16 || SETTINGS_getShortExtraTime(S()) || type == 10 || type == 19 ||
        t->played < 5 || t->roundsTotal - t->played <= 1 || FORM[t->form] == 0)
        return;
    COMM_queuePhrase(FORM[t->form], queue);
}

void COMM_runPendingDecision()
{
    if (COMM_state()->facts.decisionPending)
        COMM_onDecision();
}
