// A goalkeeper's save: the line on how he dealt with it at once, then, for a
// real chance, what it says about him, the shooter and the match, what a
// goal would have meant and the score, all in one flush; the effects of the
// save, and a saved penalty.
#include "game/audio/comm/commsave.h"

#include "game/audio/comm/commchance.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/comm/commwhere.h"
#include "game/audio/commentary.h"
#include "game/audio/maud.h"
#include "game/audio/maud/maudstate.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/match/settings.h"
#include "game/motion/anim.h"

#include <iterator>

namespace {

// From this goal distance on, the distant-shot lines may apply; closingLine's close-range lines
// need less than CLOSE_SHOT.
constexpr int32_t FAR_SHOT = 1824;
constexpr int32_t CLOSE_SHOT = 720;
constexpr int32_t HARD_SHOT = 0x1B0000; // 27.0
constexpr int32_t NET_ANIMATION = 471;
// A gap this long or longer between saves starts the streak again at 1. streakLine has its own,
// shorter limit of 300.
constexpr uint32_t STREAK_TICKS = 420;

CommFacts &F()
{
    return COMM_state()->facts;
}

// Queue 1 takes the words on the save itself, 2 the follow-ups, 3 the link, 4 the score and 5 what
// a goal would have meant. finish sends them off together.
void q1(uint16_t id)
{
    COMM_queuePhrase(id, 1);
}

void q2(uint16_t id)
{
    COMM_queuePhrase(id, 2);
}

bool playsNetAnimation(const MatchPlayer *keeper)
{
    return keeper->actor && ANIM_getAnimId(keeper->actor) == NET_ANIMATION;
}

// The first period up to minute 720; with no period length there is no
// minute, and it counts as later.
bool earlyFirstPeriod()
{
    uint32_t m = 0;
    return COMM_period() == 0 && COMM_minute(&m) && m <= 720;
}

// One save as the routine sees it.
struct Save {
    MatchPlayer *keeper;
    MatchPlayer *shooter;
    uint32_t kind;
    int32_t handling;
    uint32_t extra;
    uint32_t k, s; // the keeper's and the shooter's team
    uint32_t prev; // the match facts' previous phase
    bool owned, keeperOwns;
    bool fromKind4, realChance = true, shotRecorded, loose, distantShot, parried;
};

// STOP ends the save without words, STREAK goes through streakLine and closingLine, and CLOSING
// skips streakLine. MAIN and ANGLED pick a branch, which then returns one of the first three.
enum Next { STOP, STREAK, CLOSING, MAIN, ANGLED };

// Kinds 5, 6, 8 and 10 are settled here. The others get the distant-shot line or are sent on to
// mainBranch or angledBranch.
Next immediateByKind(Save &v)
{
    CommFacts &f = F();
    const GamePoint *kickPos = (const GamePoint *)COMM_state()->kept.kickPos;
    bool angled = f.kicker && STATS_isAngledShotChance(v.shooter, kickPos, v.keeper);
    switch (v.kind) {
    case 5:
        // Kind 5 stays silent when somebody has the ball or when the last spoken save was under 30
        // ticks ago.
        if (v.owned || COMM_ticksSince(f.lastSaveTick) < 30)
            return STOP;
        q1(v.prev == 3 ? 1253 : v.fromKind4 ? 1266 : 1275);
        return STREAK;
    case 6:
        if (v.owned)
            return STOP;
        q1(v.prev == 3 ? 1253 : 1290);
        return STREAK;
    case 8: {
        if (!v.keeperOwns)
            return STOP;
        int32_t side = (int32_t)(v.shooter->team->side & 1);
        // True unless the run began 160 units or more into the opponents' half: for side 0 a start
        // at -300 passes and one at 200 does not.
        bool ownSide = side == 0 ? f.runStartZ < 160 : f.runStartZ > -160;
        if (v.shooter == f.dribbler && ownSide)
            q1(1298);
        q1(1297);
        // Clearing realChance keeps the immediate line but drops the follow-ups and the
        // competition line.
        v.realChance = false;
        return STREAK;
    }
    case 10: {
        if (!v.keeperOwns)
            return STOP;
        uint32_t outcome = STATS_getFacts()->flightOutcome;
        if (angled)
            q1(1247);
        else if ((outcome < 1 || outcome > 4) && MATCH_getBall()->prevOwner != v.keeper && !playsNetAnimation(v.keeper))
            q1(987);
        else
            q1(1279);
        v.realChance = false;
        return STREAK;
    }
    default:
        break;
    }
    if (v.shooter == f.kicker) {
        // The end the shooter attacks is the opposite of his own side's number.
        int32_t end = (int32_t)(v.shooter->team->side & 1) ^ 1;
        if (COMM_goalDistance(MATCH_getPlayerIntPosition(v.shooter), end) >= FAR_SHOT) {
            if (v.prev == 2)
                return ANGLED;
            if (!angled && v.prev != 5) {
                // Kind 2 with handling 0 gives 1277; the same kind with handling 2, or a kind such
                // as 3, gives 1278.
                q1(v.handling != 2 && (v.kind == 2 || v.kind == 7) ? 1277 : 1278);
                v.distantShot = true;
                return CLOSING;
            }
        }
    }
    // mainBranch needs a recorded shot that was not angled and a previous phase other than 2; the
    // rest go to angledBranch.
    return v.prev != 2 && v.shotRecorded && !angled ? MAIN : ANGLED;
}

// Kinds 0, 1 and 3 need a ball nobody owns, while 2, 4 and 7 need the keeper to have it; otherwise
// the save ends in silence.
Next mainBranch(Save &v)
{
    switch (v.kind) {
    case 0:
    case 1: {
        if (v.owned)
            return STOP;
        bool zero = v.kind == 0;
        if (v.prev == 3)
            q1(zero ? 1261 : 1260);
        else if (v.fromKind4)
            q1(zero ? 1271 : 1270);
        else {
            if (v.loose)
                q1(zero ? 1301 : 1293);
            q1(zero ? 1299 : 1291);
        }
        break;
    }
    case 2:
    case 7:
        if (!v.keeperOwns)
            return STOP;
        if (v.handling == 0) {
            if (v.kind == 7)
                q1(1295);
            else
                q1(v.fromKind4 ? 1267 : v.prev == 3 ? 1254 : 1296);
            // Parried sends the save past streakLine and later rules out followUp and the
            // competition line.
            v.parried = true;
        } else if (v.handling == 2) {
            q1(v.fromKind4 ? 1269 : v.prev == 3 ? 1257 : 1273);
        } else {
            q1(v.fromKind4 ? 1268 : v.prev == 3 ? 1257 : 1272);
        }
        // Kind 7 gets 1295 whatever the handling: alone at handling 0, otherwise after the
        // handling line.
        if (v.kind == 7 && v.handling != 0)
            q1(1295);
        break;
    case 3:
        if (v.owned)
            return STOP;
        q1(v.extra ? 1244 : 1245);
        if (v.loose)
            q1(1246);
        if (v.fromKind4)
            q1(1270);
        q1(1242);
        break;
    case 4:
        if (!v.keeperOwns)
            return STOP;
        q1(v.extra ? 1240 : 1241);
        q1(1239);
        break;
    default:
        break;
    }
    // The hard-shot line comes on top of the one above, and needs a launch speed of at least 27.0
    // and a handling of 1 or more.
    if (!v.fromKind4 && COMM_launchSpeed() >= HARD_SHOT && v.prev != 3 && v.handling >= 1)
        q1(1274);
    return v.parried ? CLOSING : STREAK;
}

Next angledBranch(Save &v)
{
    switch (v.kind) {
    case 0:
    case 1:
    case 3:
        if (v.owned)
            return STOP;
        q1(v.prev == 2 ? 1294 : 1276);
        break;
    case 2:
    case 4: {
        if (!v.keeperOwns)
            return STOP;
        const GamePoint *kickPos = (const GamePoint *)COMM_state()->kept.kickPos;
        if (v.prev == 2) {
            q1(1235);
        } else if (STATS_isAngledShotChance(v.shooter, kickPos, v.keeper)) {
            q1(1262);
            int32_t side = (int32_t)(v.keeper->team->side & 1);
            int32_t x = MATCH_getPlayerIntPosition(v.shooter)->x;
            // The sign of x is read from the keeper's end, so the two ends mirror each other. At x
            // = -200 a side 0 keeper gives 1263 and a side 1 keeper 1264; at x = 0 neither is
            // said.
            if ((side == 0 && x < 0) || (side == 1 && x > 0))
                q1(1263);
            else if ((side == 0 && x > 0) || (side == 1 && x < 0))
                q1(1264);
        } else {
            q1(1238);
        }
        break;
    }
    default:
        break;
    }
    return STREAK;
}

// Must run before closingLine and finish, because it reads the looseness and the tick that the
// previous save left behind. A second save after 350 ticks still counts in the streak but gets no
// line here.
void streakLine(const Save &v)
{
    const CommFacts &f = F();
    if (f.saveStreak < 2 || COMM_ticksSince(f.lastSaveTick) >= 300 || !COMM_carried()->lastSaveWasLoose)
        return;
    if (v.loose)
        q1(1233);
    else if (v.keeperOwns && f.saveStreak == 2 && v.kind != 8 && v.kind != 10)
        q1(1234);
}

void closingLine(const Save &v)
{
    const CommFacts &f = F();
    // Stored ahead of the early return so that the next save's streakLine finds this one's state
    // even when no closing line fits.
    COMM_carried()->lastSaveWasLoose = v.loose;
    if (v.shooter != f.kicker || v.fromKind4 || v.kind == 8 || v.kind == 10)
        return;
    int32_t end = (int32_t)(v.shooter->team->side & 1) ^ 1;
    if (v.shotRecorded && COMM_goalDistance(MATCH_getPlayerIntPosition(v.shooter), end) < CLOSE_SHOT) {
        if (!v.owned)
            q1(1237);
        else if (v.keeperOwns)
            q1(1236);
    }
    if (!v.distantShot && !v.parried && v.keeperOwns && (f.kickKind == 5 || f.kickKind == 6))
        q1(1265);
}

// The tests are mostly independent, so several lines can land in queue 2 for one save. They read
// the streak and the moment ticks before finish updates or clears them.
void followUp(const Save &v)
{
    const CommFacts &f = F();
    const CommentaryTeamRecord *teams = COMM_state()->teams;
    uint32_t streak = f.saveStreak, saves = COMM_teamSaves(v.k), otherSaves = COMM_teamSaves(v.s);
    int32_t gs = COMM_goalsOf(v.s), gk = COMM_goalsOf(v.k);
    uint32_t period = COMM_period();
    if (streak >= 2)
        q2(streak == 2 ? 488 : streak == 3 ? 489 : 490);
    // A shooter without a tally just goes without these lines.
    if (const CommentaryPlayerTally *t = MAUD_tallyOf(v.shooter)) {
        if (t->savedShots > 3 && t->goals == 0)
            q2(458);
        if (t->goals >= 3)
            q2(t->goals == 3 ? 459 : t->goals == 4 ? 460 : t->goals == 5 ? 461 : 462);
    }
    if (MAUD_teamCount((int32_t)v.s) == 1)
        q2(period == 0 ? (earlyFirstPeriod() ? 443 : 442) : 444);
    if (saves == 1 && teams[v.k].blocksAndSaves == 1)
        q2(gs > 0 ? 445 : period == 0 ? (earlyFirstPeriod() ? 447 : 446) : 448);
    if (AI_getState()->periodSeconds < 20)
        q2(484);
    if (period >= 1 && MAUD_playerCount(v.shooter) == 1)
        q2(457);
    // These ticks are set by the ball-carrier code, so the line ties the save to a man beaten or a
    // run clear within the last 240 ticks.
    if (COMM_ticksSince(f.beatMomentTick) < 240 || COMM_ticksSince(f.clearMomentTick) < 240)
        q2(449);
    if (COMM_ticksSince(f.lastInterceptTick) < 300)
        q2(451);
    uint32_t onK = MATCH_getTeam(v.k)->onPitch, onS = MATCH_getTeam(v.s)->onPitch;
    if (onK != onS)
        q2(onK < onS ? 452 : 453);
    // More than three saves for each goal let in: with 2 goals it takes 7 saves.
    if (gs > 1 && saves > 3 * (uint32_t)gs)
        q2(454);
    if (f.advantageActive)
        q2(487);
    const GamePoint *kickPos = (const GamePoint *)COMM_state()->kept.kickPos;
    if (v.shooter == f.kicker && COMM_tightAngle(kickPos, PITCH_get()->goalAreaHalfWidth + 80))
        q2(485);
    const CommentaryPlayerTally *kt = MAUD_tallyOf(v.keeper);
    bool marked = kt && kt->incidentMark;
    // An incident mark on the keeper's tally holds back this line and the two after it.
    if (!marked && gs > (int32_t)saves && gs >= 2)
        q2(483);
    if (!marked && gs > gk && saves > otherSaves && saves >= 5)
        q2(455);
    if (!marked && gs < gk && saves > otherSaves && saves >= 5)
        q2(456);
    if (v.handling != 0 && v.kind != 7 && v.keeperOwns)
        q2(450);
    // At least three saves and nothing conceded. At 0-0 with a save at the other end, the second
    // period gives 437; leading 1-0 there gives 439. Early in the first period nothing is said.
    if (saves > 2 && gs == 0) {
        bool shutOut = gk == 0 && otherSaves > 0;
        if (period >= 1)
            q2(shutOut ? 437 : 439);
        else if (!earlyFirstPeriod())
            q2(shutOut ? 438 : 440);
    }
}

// Each test reads the keeper's side's projections.
constexpr CommRankRow GROUP_ROWS[] = {
    {[](const CommRanks &r) { return r.wL <= r.Q; }, 465, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.bW > r.Q; }, 466, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.level && r.wD <= r.Q; }, 464, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.d == 1 && r.wW <= r.Q && r.Q < r.wD; }, 464, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.d == 1 && r.bD > r.Q; }, 463, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.level && r.bD <= r.Q && r.Q < r.bL; }, 463, COMM_RANK_STOP},
};

// The rows are tested from the keeper's side, and those with two halves pair a level score with a
// lead of one, the two scores that one goal would change.
constexpr CommRankRow LEAGUE_ROWS[] = {
    {[](const CommRanks &r) { return r.wL == 1; }, 474, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.wL == 2 && r.bW == 2; }, 475, COMM_RANK_STOP},
    {[](const CommRanks &r) { return r.bW == r.N; }, 473, COMM_RANK_STOP},
    {[](const CommRanks &r) {
         // A row passes when M falls between two neighbouring projections: at a level score, wD =
         // 3, M = 4 and wL = 5 pass, while wD = 4 does not.
         return (r.level && r.wD < r.M && r.M <= r.wL) || (r.d == 1 && r.wW < r.M && r.M <= r.wD);
     },
     476, COMM_RANK_NEXT},
    {[](const CommRanks &r) { return (r.level && r.bD == 1 && r.bL >= 2) || (r.d == 1 && r.bW == 1 && r.bD >= 2); },
     478, COMM_RANK_NEXT},
    {[](const CommRanks &r) { return (r.level && r.bD <= 2 && 2 < r.bL) || (r.d == 1 && r.bW <= 2 && 2 < r.bD); },
     477, COMM_RANK_NEXT},
    {[](const CommRanks &r) { return (r.level && r.wD == 1 && 1 < r.wL) || (r.d == 1 && r.wW == 1 && 1 < r.wD); },
     482, COMM_RANK_ELSE},
    {[](const CommRanks &r) { return (r.level && r.wD == 2 && 2 < r.wL) || (r.d == 1 && r.wW == 2 && 2 < r.wD); },
     481, COMM_RANK_NEXT},
};

void knockOutTie(int32_t side)
{
    static constexpr uint16_t FIRST_LEG[3] = {470, 471, 472};
    // In the first period of a leg of kind 1, the first-leg phrase stands alone and the goals
    // needed are not looked at.
    if (COMM_period() == 0 && SETTINGS_getLegKind(SETTINGS_get()) == 1) {
        COMM_queuePhrase(COMM_firstLegPhrase(side, FIRST_LEG), 5);
        return;
    }
    int32_t n = COMM_goalsNeeded(side), g = COMM_goalsOf((uint32_t)side);
    // A result of -1 gives no line, and must be caught before the comparisons below.
    if (n == -1)
        return;
    // With 2 needed, 2 goals give 468, 1 goal gives 467 and none gives nothing.
    if (g == n)
        COMM_queuePhrase(468, 5);
    else if (n >= 1 && g == n - 1)
        COMM_queuePhrase(467, 5);
    // Added on top of either line above. The first period of such a leg has already returned, so
    // this speaks from the next period on.
    if (SETTINGS_getLegKind(SETTINGS_get()) == 1 && COMM_awayGoalsBalance(side, 0))
        COMM_queuePhrase(469, 5);
}

void competitionLine(const Save &v)
{
    int32_t side = (int32_t)v.k;
    switch (COMM_competition()) {
    case COMM_COMP_TIE: knockOutTie(side); break;
    case COMM_COMP_GROUP:
        // A count of 99 qualifying places gets no group line.
        if (COMM_qualifyingPlaces() != 99)
            COMM_queueRankRows({GROUP_ROWS, (int32_t)std::size(GROUP_ROWS)}, COMM_ranksOf(side), 5);
        break;
    case COMM_COMP_LEAGUE: COMM_queueRankRows({LEAGUE_ROWS, (int32_t)std::size(LEAGUE_ROWS)}, COMM_ranksOf(side), 5); break;
    case COMM_COMP_NONE: break;
    }
}

constexpr CommScoreRow LATE_SCORE = {1284, 1280, 1281, 1282, 1283};
constexpr CommScoreRow SCORE = {1289, 1286, 1285, 1287, 1288};

void scoreLine(const Save &v, bool goals)
{
    // Read once, before the link is queued. A competition line in queue 5 makes both the link and
    // the score certain; without one, each depends on a draw, except that late on or in extra time
    // the score follows the link directly.
    bool q5 = COMM_queueLength(5) > 0;
    if (goals && (COMM_draw(50) || q5)) {
        COMM_queuePhrase(COMM_LINKPHRASE, 3);
        // The difference is taken from the keeper's side, so a positive number means his team
        // leads.
        int32_t d = COMM_goalsOf(v.k) - COMM_goalsOf(v.s);
        if (COMM_isLateGame() || STATS_isExtraTime())
            COMM_queuePhrase(COMM_scorePhrase(LATE_SCORE, d), 4);
        else if (COMM_draw(50) || q5)
            COMM_queuePhrase(COMM_scorePhrase(SCORE, d), 4);
    }
    // Reached with no score queued, including at 0-0, where the block above is skipped.
    if (COMM_queueLength(4) == 0 && COMM_closeWithoutScore())
        COMM_state()->kept.noFollowUp = 1;
}

void finish(const Save &v)
{
    CommFacts &f = F();
    COMM_flushChance();
    // Stamped last because countStreak, immediateByKind and streakLine measure from the previous
    // save. A save that ended in STOP doesn't get this far and leaves the tick alone.
    f.lastSaveTick = COMM_now();
    f.lastSaveTeam = v.k;
    MAUD_hookFadeChants(60);
    if (!v.keeperOwns && !goalPredicted(0) && (v.kind == 5 || v.kind == 6))
        MAUD_crowdCue(6);
    else
        MAUD_crowdCue(v.handling >= 1 ? 8 : 10);
    // The save ends the run that led to it, so the moments, dribbler and start are cleared for the
    // next attack.
    COMM_clearMomentWords();
    f.dribbler = nullptr;
    f.runStartZ = 0;
    f.lastBeater = nullptr;
}

// Sounds depend on the kind alone and are played before the save is judged, so one that gets no
// words is still heard.
void saveEffect(uint32_t kind)
{
    GamePoint b = MAUD_ballPoint();
    switch (kind) {
    case 0:
    case 1:
    case 3:
    case 5: MAUD_ballCollectedEffect(&b); break;
    case 2:
    case 4: MAUD_playEffectAt(&b, 3); break;
    case 6: MAUD_playEffectAt(&b, 19); break;
    case 7: MAUD_playEffectAt(&b, 4); break;
    case 8:
    case 9:
    case 10:
    case 11: MAUD_playEffectAt(&b, 33); break;
    default: break;
    }
}

// Steps 2-5: whose shot, and whether it was a chance at all.
bool worthASave(Save &v)
{
    CommFacts &f = F();
    const MatchBall *ball = MATCH_getBall();
    uint32_t phase = COMM_matchPhase();
    if (f.scoredSide != 2 || (phase != 9 && phase != 7))
        return false;
    // The previous owner is the shooter unless there is none or he is the keeper himself; then it
    // is the last man of the other side to kick it. The exclusive or relies on the team index
    // being 0 or 1.
    v.shooter = ball->prevOwner && ball->prevOwner != v.keeper ? ball->prevOwner : ball->lastKickerBySide[v.k ^ 1];
    if (!v.shooter || !v.shooter->team)
        return false;
    v.s = COMM_teamIndex(v.shooter);
    if (v.s == v.k) {
        // The keeper's own side last had the ball, so this is no save; under these conditions it
        // gets 1142 instead.
        if (f.kickKind == 2 && MATCH_getTeam(v.k)->flags != 0 && inPenaltyArea(v.keeper) && v.shooter != f.offender) {
            COMM_sayPhrase(1142, 0);
            return false;
        }
    }
    if (v.kind == 9) {
        COMM_sayPhrase(1142, 0);
        return false;
    }
    if (v.s == v.k)
        return false;
    v.prev = STATS_getFacts()->previousPhase;
    if ((ball->prevOwner == v.keeper && (ball->owner == v.keeper || ball->prevOwner2 == v.keeper)) ||
        (ball->flags & BALL_GOAL) || (!ball->owner && goalPredicted(1)) || v.prev == 7 ||
        (isKeeper(v.shooter) && (v.prev == 8 || v.prev == 9)))
        return false;
    MAUD_setMood80();
    // Penalties are counted here and handed over whole; returning false keeps the open-play lines
    // from being added.
    if (COMM_inShootout() || v.prev == 4) {
        STATS_addPlayerCounter(10, 1, v.keeper);
        MAUD_countC2(v.shooter);
        COMM_onPenaltySave(v.keeper, v.handling, 0);
        return false;
    }
    return true;
}

void countStreak(const Save &v)
{
    CommFacts &f = F();
    CommCarriedWords *c = COMM_carried();
    uint32_t saves = COMM_teamSaves(v.k);
    // The streak moves when the team's count is exactly one above the remembered one. With 2
    // remembered, 3 now and a streak of 1, a gap of 200 ticks makes it 2, and a gap of 420 leaves
    // it at 1.
    if (saves >= 2 && saves == c->previousSaveCount + 1)
        f.saveStreak = COMM_ticksSince(f.lastSaveTick) >= STREAK_TICKS ? 1 : f.saveStreak + 1;
    c->previousSaveCount = saves;
}

void recordAttempt(Save &v)
{
    CommFacts &f = F();
    // A kick of kinds 3 to 6 from the attacking third raises the flag tested below, so it is
    // recorded as a shot unless the previous phase was 2.
    if (f.kicker && inAttackingThird(f.kicker) && f.kickKind >= 3 && f.kickKind <= 6) {
        STATS_setFlagA();
        v.fromKind4 = f.kickKind == 4;
    }
    if (v.prev == 2) {
        v.realChance = false;
    } else if (f.kickKind == 3 || STATS_getFacts()->flagA) {
        STATS_recordShot(v.kind, v.keeper, v.shooter, (uint32_t)v.handling);
        MAUD_countC2(v.shooter);
        v.shotRecorded = true;
    } else {
        v.realChance = false;
    }
    const MatchBall *ball = MATCH_getBall();
    // Ownership is read once here, and the later steps choose their lines from this copy. Loose
    // means that nobody has the ball and no goal is predicted.
    v.owned = ball->owner != nullptr;
    v.keeperOwns = ball->owner == v.keeper;
    v.loose = !v.owned && !goalPredicted(0);
    // Must come before immediateByKind, or words left from earlier play would go out with this
    // save's.
    COMM_clearQueues();
}

} // namespace

// Counts and sounds come first, then the judging, the recording, the choice of lines and the
// single flush. The order matters: each step reads fields of the Save that the ones before it
// filled in.
void COMM_onKeeperSave(uint32_t keeperIndex, uint32_t saveKind, uint32_t handling, uint32_t extra)
{
    CommFacts &f = F();
    f.missStreak = 0;
    COMM_state()->kept.noFollowUp = 0;
    MatchPlayer *keeper = MATCH_getPlayer(keeperIndex);
    if (!keeper || !keeper->team)
        return;
    Save v{};
    v.keeper = keeper;
    v.kind = saveKind;
    v.handling = (int32_t)handling;
    v.extra = extra;
    v.k = COMM_teamIndex(keeper);
    // Counted before the save is judged, so followUp's test for a first one already includes this
    // save, and silent ones count too.
    COMM_state()->teams[v.k].blocksAndSaves++;
    saveEffect(saveKind);
    if (!worthASave(v))
        return;
    countStreak(v);
    recordAttempt(v);
    Next next = immediateByKind(v);
    if (next == MAIN)
        next = mainBranch(v);
    else if (next == ANGLED)
        next = angledBranch(v);
    // Leaves without finish, so there is no flush or crowd cue, though the streak and the shot
    // have already been counted.
    if (next == STOP)
        return;
    if (next == STREAK)
        streakLine(v);
    closingLine(v);
    // A ball the keeper doesn't hold, with no goal predicted, gets its immediate line but no
    // follow-ups.
    if (v.realChance && !(v.keeperOwns || goalPredicted(0)))
        v.realChance = false;
    if (v.realChance && v.distantShot)
        q2(486);
    else if (v.realChance && !v.parried)
        followUp(v);
    // Until somebody has scored, neither the competition line nor the score is spoken.
    bool goals = COMM_goalsOf(0) + COMM_goalsOf(1) > 0;
    if (v.realChance && !v.distantShot && !v.parried && goals)
        competitionLine(v);
    scoreLine(v, goals);
    finish(v);
}

// A missing keeper is allowed for: he matters just for kind 10, which needs his net animation.
void COMM_onKeeperSaveEffect(uint32_t keeperIndex, uint32_t saveKind)
{
    const MatchPlayer *keeper = MATCH_getPlayer(keeperIndex);
    GamePoint b = MAUD_ballPoint();
    if (saveKind == 3 || saveKind == 4 || (saveKind == 10 && keeper && playsNetAnimation(keeper)))
        MAUD_netEffect(&b, 30);
    else if (saveKind == 6)
        MAUD_playEffectAt(&b, 31);
    else if (saveKind == 8)
        MAUD_netEffect(&b, 15);
}

void COMM_onPenaltySave(MatchPlayer *keeper, int32_t handling, uint32_t woodwork)
{
    CommFacts &f = F();
    // In a flagged shootout the save is noted as outcome 2, unless an outcome is already there,
    // and nothing is said here.
    if (COMM_shootoutFlagged()) {
        if (f.lastShotOutcome == 0)
            f.lastShotOutcome = 2;
        return;
    }
    // A second report within 60 ticks of the last save is dropped.
    if (COMM_ticksSince(f.lastSaveTick) < 60)
        return;
    f.lastSaveTick = COMM_now();
    f.lastSaveTeam = COMM_teamIndex(keeper);
    COMM_clearQueues();
    // Woodwork outranks handling, so it gives 1169 and crowd cue 8 even at handling 0, where a
    // plain save gives 1173 and cue 10.
    uint16_t id = woodwork ? 1169 : handling == 2 ? 1175 : handling != 0 ? 1174 : 1173;
    q1(id);
    COMM_flushChance();
    MAUD_crowdCue(id == 1173 ? 10 : 8);
}
