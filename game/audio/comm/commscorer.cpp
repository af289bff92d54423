// The goal commentary's second half: the tension line that replaces all
// else on a tense finish, or the lines on the scorer and his goal count with
// their link, and the score and situation lines kept for the delayed score
// update; the replay's phrase.
#include "game/audio/comm/commgoal.h"

#include "game/audio/comm/commchance.h"
#include "game/audio/comm/commplay.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/comm/commwhere.h"
#include "game/audio/maud.h"
#include "game/audio/maud/maudstate.h"
#include "game/match/ai.h"
#include "game/match/curves.h"
#include "game/match/pitch.h"
#include "game/match/stats.h"
#include "game/match/team.h"

#include <cstdlib>

namespace {

// Scales a whole number to 16.16 fixed point for the shot speed tests: FX(12) is 786432. An
// argument of 32768 or more would overflow int32_t.
constexpr int32_t FX(int32_t whole)
{
    return whole * 65536;
}

// Adds goals, woodwork hits and saved shots, so 1 goal, 2 hits and 1 saved shot make 4. A null
// tally counts as 0, so callers need not check the lookup first.
uint32_t attempts(const CommentaryPlayerTally *t)
{
    return t ? t->goals + t->woodworkHits + t->savedShots : 0;
}

// Totals the attempts of a whole squad. The mask keeps the index inside the two team records.
uint32_t sideAttempts(uint32_t side)
{
    uint32_t sum = 0;
    for (const CommentaryPlayerTally &t : COMM_state()->teams[side & 1].tallies)
        sum += attempts(&t);
    return sum;
}

// The replay's phrase when the tension line took the place of the rest.
uint16_t tenseReplay(const CommGoal &g)
{
    const CommFacts &f = COMM_facts();
    const MatchBall *ball = MATCH_getBall();
    uint32_t phase = COMM_factsPhase(), outcome = STATS_getFacts()->flightOutcome;
    int32_t H = PITCH_get()->crossbarHeight, W = PITCH_get()->goalHalfWidth, apex = MAUD_ballApex();
    bool wide = std::abs(g.cx) >= W / 2;
    // From here the first test that holds returns, so the order is the priority: moving a test
    // changes the phrase for goals that fit several.
    if (phase == 2)
        return 189;
    if (g.scorer != g.keeper && (outcome == 3 || (!ball->owner && ball->prevOwner == g.keeper)))
        return 203;
    if (phase == 1)
        return 192;
    // Settles all long shots, so the tests below see only shots from under 1440 in the attacking
    // third.
    if (g.shotDist >= 1440 || !inAttackingThird(g.scorer))
        return g.keeperDist > 480 ? 198 : 191;
    // The scorer must have made the run himself. The limit on its start is mirrored by side: above
    // -160 for an odd side, below 160 for an even one.
    if (g.scorer == f.dribbler && ((g.scorer->team->side & 1) ? f.runStartZ > -160 : f.runStartZ < 160))
        return 199;
    if ((ball->owner && AI_getState()->possessionTicks >= 180) || (phase == 6 && !STATS_getFacts()->flagA))
        return 188;
    if (ball->prevOwner2 == g.keeper && g.scorer == f.lastKeeperFouler)
        return 208;
    if (COMM_ticksSince(f.skillMomentTick) < 180)
        return 186;
    if (phase == 11 && AI_getState()->possessionTicks <= 180)
        return 190;
    if (outcome == 2)
        return 201;
    if (outcome == 1)
        return 204;
    if (f.kicker && (f.kickKind == 5 || f.kickKind == 6))
        return 194;
    if (COMM_ticksSince(f.clearMomentTick) < 240)
        return 205;
    if (inGoalArea(&g.shotPos))
        return 187;
    // The height bands follow the crossbar in whole numbers: with a bar at 90, this test starts at
    // 60 and the next one ends at 22.
    if (g.cy >= 2 * H / 3 && wide && g.speed > FX(12))
        return 209;
    if (g.cy <= H / 4 && g.speed > FX(12))
        return 200;
    if (g.speed < FX(6) && apex < 32 && g.cy < 16)
        return 207;
    // A fast shot gives the same phrase as a long one with the keeper far off, but only if the
    // keeper was neither of the last two owners.
    if (g.speed >= FX(15) && g.keeperDist >= 480 && ball->prevOwner != g.keeper && ball->prevOwner2 != g.keeper)
        return 198;
    if (g.cy > H - 32)
        return 196;
    if (std::abs(g.cx) > W - 32)
        return 197;
    // Catches whatever is left, so the function always returns a phrase; a speed of exactly 27
    // still gives 193.
    return g.speed <= FX(27) ? 193 : 195;
}

// Puts the main line in queue 2 and its link in queue 4, where 0 means no link. Later steps read
// both queue lengths to see whether a line or a link was chosen, so the queue numbers matter
// beyond the order of speech.
void pair(uint16_t a, uint16_t b)
{
    COMM_queuePhrase(a, 2);
    if (b)
        COMM_queuePhrase(b, 4);
}

// Called at exactly three goals. A tally that is also 3 means no attempt beyond the goals was
// counted; otherwise the role class chooses. Each branch fills queue 2, which keeps goalCount
// silent afterwards.
void hatTrick(const CommGoal &g, uint32_t tally)
{
    if (tally == 3)
        pair(218, 920);
    else if (g.scorer->roleClass == 2)
        pair(213, 914);
    else if (g.scorer->roleClass == 1)
        pair(178, 898);
    else
        pair(224, 925);
}

// What led to the goal or marks the scorer out, the first that holds; some
// keep their own replay phrase.
void scorerLine(const CommGoal &g, uint32_t goals, uint32_t tally)
{
    CommFacts &f = COMM_facts();
    const MatchPlayer *S = g.scorer;
    // Either tally may be null, so each use below is guarded; a keeper without one is treated as
    // having no incident mark.
    const CommentaryPlayerTally *own = MAUD_tallyOf(S), *keeper = MAUD_tallyOf(g.keeper);
    uint32_t phase = COMM_factsPhase(), m = 0;
    bool minute = COMM_minute(&m);
    const MatchTeam *sc = MATCH_getTeam(g.scoring), *co = MATCH_getTeam(g.scoring ^ 1);
    // savesAgainst is the count for the side opposite the scoring one, savesFor for the scoring
    // side itself.
    uint32_t savesAgainst = COMM_teamSaves(g.scoring ^ 1), savesFor = COMM_teamSaves(g.scoring);
    if (f.passedBy && f.passedBy != S && !isKeeper(S) && AI_getState()->possessionTicks < 180) {
        pair(166, 0);
        f.replayPhrase = 1222;
    } else if (S == f.lastBeater) {
        // One beaten opponent gives 167, two or more 168.
        pair(f.beatCount < 2 ? 167 : 168, 0);
        f.replayPhrase = 1222;
    } else if (COMM_ticksSince(f.restartMomentTick) < 420 && phase != 2)
        pair(169, 891);
    else if (COMM_ticksSince(f.setPieceMomentTick) < 420 && phase != 3)
        pair(170, 892);
    else if (COMM_ticksSince(f.lastInterceptTick) < 300)
        pair(171, 893);
    else if (COMM_ticksSince(f.lastForwardPassTick) < 240)
        pair(172, 0);
    else if (S == f.lastDefenderFouler) {
        pair(173, 894);
        f.replayPhrase = 1221;
    } else if (COMM_ticksSince(f.lastAttackThirdTick) < 300)
        pair(174, 895);
    else if (S->profile && PLAYER_getStamina(S->profile) < 35)
        pair(180, 900);
    else if (COMM_period() == 1 && !f.lateGameFlag && minute && m < 2100 && !COMM_inShootout() && g.d == 0 &&
             f.routedSide == g.s)
        pair(181, 901);
    else if (AI_getState()->matchSeconds < 20)
        pair(257, 933);
    else if (g.quickGoal) {
        // Being in this branch ends the chain even when no inner test holds. With another previous
        // scorer side and g.d at 2, nothing is queued here, and goalCount or the fallback line has
        // to fill queue 2.
        if (g.previousScorerSide == g.scoring)
            pair(175, 896);
        else if (g.d == 0)
            pair(179, 899);
        else if (std::abs(g.d) == 1)
            pair(232, 0);
    } else if (COMM_profileFlag(S))
        pair(210, 907);
    else if (own && own->incidentMark)
        pair(231, 932);
    else if (COMM_ticksSince(f.beatMomentTick) < 240 || COMM_ticksSince(f.clearMomentTick) < 240) {
        pair(184, 904);
        f.replayPhrase = 1222;
    } else if (f.passChain >= 3 && COMM_ticksSince(f.passChainTick) < 360)
        pair(214, 0);
    else if (f.lastSaveTeam == g.scoring && COMM_ticksSince(f.lastSaveTick) < 1800)
        pair(215, 917);
    else if (goals > 3 && goals == tally)
        pair(219, 921);
    else if (tally >= 4 * goals)
        pair(220, 922);
    else if (own && own->woodworkHits >= 3 && goals == 1)
        pair(221, 923);
    else if (g.G == 1 && savesAgainst >= 2 && !COMM_isEarlyFirstHalf())
        pair(177, 0);
    else if (!(keeper && keeper->incidentMark) && savesAgainst > savesFor)
        pair(212, 0);
    else if (!(keeper && keeper->incidentMark) && g.G > (int32_t)savesAgainst && g.G >= 2)
        pair(211, 908);
    else if (sc->onPitch > co->onPitch)
        pair(258, 937);
}

// The goal-count lines: the side's first attempt of note, the scorer's
// every attempt gone in, or his count of the match.
void goalCount(const CommGoal &g, uint32_t goals, uint32_t tally)
{
    // Gives way to a line already in queue 2, so a count is spoken only when scorerLine found
    // nothing to say.
    if (COMM_queueLength(2) != 0)
        return;
    if (sideAttempts(g.scoring) == 1) {
        if (sideAttempts(g.scoring ^ 1) != 0)
            pair(182, 902);
        else
            pair(183, 903);
        return;
    }
    // Row goals - 1 serves counts 1 to 8, so five goals read row 4, phrases 226 and 927. More than
    // 8 must be caught before the lookup or it would run past the table; 0 queues nothing.
    static constexpr uint16_t BY_COUNT[8][2] = {{222, 0},   {223, 924}, {224, 925}, {225, 926},
                                                {226, 927}, {227, 928}, {228, 929}, {229, 930}};
    if (goals == 1 && tally == 1)
        pair(216, 918);
    else if (goals == 2 && tally == 2)
        pair(217, 919);
    else if (goals > 8)
        pair(230, 931);
    else if (goals >= 1)
        pair(BY_COUNT[goals - 1][0], BY_COUNT[goals - 1][1]);
}

uint16_t scoreLine(int32_t d)
{
    static constexpr CommScoreRow LATE = {911, 912, 909, 910, 913};
    static constexpr CommScoreRow EARLIER = {916, 935, 936, 915, 906};
    return COMM_scorePhrase(COMM_isLateGame() ? LATE : EARLIER, d);
}

} // namespace

// Fills the queues, stores the phrases for later and flushes last. The order matters: the scorer's
// line comes before the goal count, and the fallback after both, because each looks at what queue
// 2 already holds.
void COMM_goalScorerLines(CommGoal &g)
{
    CommFacts &f = COMM_facts();
    if (g.sayTense) {
        // Drops whatever was queued before, so 873 is the only line left to flush. The early
        // return leaves scoreLinePhrase and situationPhrase at their former values.
        COMM_clearQueues();
        COMM_queuePhrase(873, 1);
        f.replayPhrase = tenseReplay(g);
        COMM_flushChance();
        return;
    }
    // Counted on 32 unsigned bits: a side ahead after its goal wraps to a
    // large difference and is as silent as one three behind.
    uint32_t behind = (uint32_t)COMM_goalsOf(g.s ^ 1) - (uint32_t)COMM_goalsOf(g.s);
    // With 1 goal against 3 the difference is 2 and the count may be spoken; with 2 against 1 it
    // wraps to 4294967295 and is not.
    bool sayTallies = !COMM_isLateGame() && behind <= 2;
    const StatsPlayerRow *profile = g.scorer->profile;
    uint32_t goals = profile ? profile->goals : 0;
    uint32_t tally = attempts(MAUD_tallyOf(g.scorer));
    if (goals == 3)
        hatTrick(g, tally);
    else
        scorerLine(g, goals, tally);
    if (sayTallies)
        goalCount(g, goals, tally);
    // Guarantees a main line when neither the scorer nor his count produced one.
    if (COMM_queueLength(2) == 0)
        COMM_queuePhrase(162, 2);
    // A waiting link in queue 4 always brings 1039 with it. COMM_draw is called only when queue 4
    // is empty.
    if (COMM_queueLength(4) != 0 || COMM_draw(30))
        COMM_queuePhrase(1039, 3);
    f.scoreLinePhrase = scoreLine(g.d);
    f.situationPhrase = COMM_goalSituation(g);
    COMM_flushChance();
}
