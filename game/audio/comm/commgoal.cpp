// A goal: what it changes in the match facts the end-of-match lines read,
// then the line on how it was scored (own goal, keeper's goal, rebound,
// header, run, long shot, placement), or the penalty and shoot-out goal's.
// The scorer and score lines follow in the same call.
#include "game/audio/comm/commgoal.h"

#include "game/audio/comm/commchance.h"
#include "game/audio/comm/commplay.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/comm/commtimed.h"
#include "game/audio/comm/commwhere.h"
#include "game/audio/commentary.h"
#include "game/audio/maud.h"
#include "game/audio/maud/maudstate.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/pitch.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/match/settings.h"

#include <cstdlib>

namespace {

// Turns one goal into a CommGoal record, updates the match facts from it, and sends it down one
// path: shoot-out or penalty, extra time, own goal or normal goal. The facts come first because
// the lines read them, and some old values, such as the last goal's tick, are used just before
// they are replaced. A normal goal goes through a long chain of rules where the first match wins,
// then on to the scorer lines, which do the flush. The other paths flush for themselves or leave
// the speaking to another call.
constexpr uint32_t PENALTY_PHASE = 4;
constexpr int32_t FAR_GOAL = 1440;
constexpr int32_t KEEPER_STRANDED = 480;
// 16.16 fixed point: FX(12, 5) is 786432 + 32768 = 819200, that is 12.5. Tenths that do not divide
// evenly are cut down.
constexpr int32_t FX(int32_t whole, int32_t tenths)
{
    return whole * 65536 + tenths * 65536 / 10;
}

void q(uint16_t id, uint16_t queue = 1)
{
    COMM_queuePhrase(id, queue);
}

bool emptyOne()
{
    return COMM_queueLength(1) == 0;
}

int32_t crossbar()
{
    return PITCH_get()->crossbarHeight;
}

int32_t halfGoal()
{
    return PITCH_get()->goalHalfWidth;
}

// The rebound: off the keeper, or loose with the keeper its last owner.
bool rebound(const CommGoal &g)
{
    const MatchBall *ball = MATCH_getBall();
    // The second half covers a ball that nobody holds but the keeper touched last. A keeper who
    // scores is never his own rebound.
    return g.scorer != g.keeper &&
           (STATS_getFacts()->flightOutcome == 3 || (!ball->owner && ball->prevOwner == g.keeper));
}

bool tookBallOnOwnSide(const MatchPlayer *s)
{
    const CommFacts &f = COMM_facts();
    if (s != f.dribbler)
        return false;
    // The two sides attack opposite ends, so the sign flips with the side bit. The 160 lets a run
    // that began slightly beyond halfway still count.
    return (s->team->side & 1) ? f.runStartZ > -160 : f.runStartZ < 160;
}

void sideFacts(const CommGoal &g)
{
    CommFacts &f = COMM_facts();
    // A difference of exactly 1 means this goal created the lead, so an equaliser or a third goal
    // in a 3-0 sets none of these facts. Equal numbers on the pitch set neither of the first two.
    const MatchTeam *sc = MATCH_getTeam(g.scoring), *co = MATCH_getTeam(g.scoring ^ 1);
    if (g.d == 1 && sc->onPitch < co->onPitch)
        f.shortHandedLeadSide = g.scoring;
    if (g.d == 1 && sc->onPitch > co->onPitch)
        f.outnumberingLeadSide = g.scoring;
    uint32_t m = 0;
    bool minute = COMM_minute(&m);
    // Only a 1-0 in the first period qualifies. The minute flag matters because m stays 0 when the
    // clock cannot be read, which would otherwise pass as early.
    if (g.C == 0 && g.G == 1 && COMM_period() == 0 && minute && m < 721)
        f.firstGoalSide = g.scoring;
    if (g.d == 1 && COMM_period() == 1 && (f.lateGameFlag || (minute && m >= 2100)))
        f.lateLeadSide = g.scoring;
}

// An own goal at a tense moment: one line says it all.
void tensionInstead(uint16_t replay)
{
    COMM_clearQueues();
    q(874);
    COMM_facts().replayPhrase = replay;
    COMM_flushChance();
}

// Returns false when the call ends here.
bool ownGoal(CommGoal &g)
{
    CommFacts &f = COMM_facts();
    const MatchBall *ball = MATCH_getBall();
    // The side that gains from the own goal, stored only when it takes the lead by it.
    if (g.d == 1)
        f.incidentConcedingSide = g.s ^ 1;
    uint32_t outcome = STATS_getFacts()->flightOutcome;
    // Three cases: the keeper put it in himself, it came off his own side, or it was the other
    // side's doing. The null test on kicker comes before its team is asked for.
    if (ball->owner == g.keeper || (g.scorer == g.keeper && f.kicker == g.keeper)) {
        q(g.tense ? 939 : 940);
        f.replayPhrase = 1232;
    } else if (outcome != 4 && (!f.kicker || COMM_teamIndex(f.kicker) == g.k ||
                                (MAUD_state().lastOwner && COMM_teamIndex(MAUD_state().lastOwner) == g.k))) {
        q(g.tense ? 939 : 941);
        f.replayPhrase = 1232;
    } else {
        q(876);
        f.replayPhrase = 1229;
        if (g.sayTense) {
            tensionInstead(202);
            return false;
        }
    }
    int32_t merit = 0;
    const MatchFacts *facts = STATS_getFacts();
    // The rows hold one whole squad after the other, so side 1 starts at MATCH_SQUAD. The sum over
    // the scorer's team picks between the two sets of lines below.
    for (int32_t i = 0; i < MATCH_SQUAD; i++)
        merit += facts->rows[g.s * MATCH_SQUAD + (uint32_t)i].counters[0];
    q(merit <= 1 ? 185 : 176, 2);
    q(1039, 3);
    q(merit <= 1 ? 905 : 897, 4);
    // Discards everything queued above in favour of the single tense line.
    if (g.sayTense)
        tensionInstead(206);
    else
        COMM_flushChance();
    return false;
}

// How a normal goal was scored, the first rule that holds. Returns false
// when the call ends here.
bool howScored(CommGoal &g)
{
    CommFacts &f = COMM_facts();
    const MatchBall *ball = MATCH_getBall();
    uint32_t phase = COMM_factsPhase(), outcome = STATS_getFacts()->flightOutcome;
    const GamePoint *kp = (const GamePoint *)COMM_state()->kept.kickPos;
    GamePoint kpos = COMM_at(g.keeper);
    int32_t H = crossbar(), W = halfGoal(), apex = MAUD_ballApex();
    const PitchGeometry *pitch = PITCH_get();
    const MatchTeam *sc = MATCH_getTeam(g.scoring), *co = MATCH_getTeam(g.scoring ^ 1);
    bool attackingThird = inAttackingThird(g.scorer) != 0;
    if (phase == 2)
        q(864);
    else if (isKeeper(g.scorer) && g.scorer != g.keeper && phase != 3) {
        uint32_t side = g.scorer->team->side & 1;
        // Side 0 scores at positive z and side 1 at negative z, so this is a keeper scoring at the
        // far end. That call is complete here, and returning false keeps the scorer lines from
        // following.
        if ((g.cz > 0 && side == 0) || (g.cz < 0 && side == 1)) {
            q(938);
            q(353, 2);
            COMM_flushChance();
        } else {
            // Left queued for the next flush.
            q(g.tense ? 939 : 941);
            f.replayPhrase = 1229;
        }
        return false;
    } else if (g.tense && !g.sayTense)
        q(860);
    else if (COMM_ticksSince(f.lastSaveTick) < 300)
        q(882);
    else if (rebound(g)) {
        q(g.cy > H - 32 ? 887 : 877);
        f.replayPhrase = 1225;
    } else if (phase == 1) {
        q(f.kicker && f.headerOnTarget ? 866 : 868);
        f.replayPhrase = 1223;
    } else if (phase == 3) {
        q(867);
        f.replayPhrase = 1220;
    } else if (g.shotDist >= FAR_GOAL || !attackingThird) {
        if (g.keeperDist > KEEPER_STRANDED) {
            q(886);
            f.replayPhrase = 1224;
        } else
            q(890);
    } else if (tookBallOnOwnSide(g.scorer)) {
        q(889);
        f.replayPhrase = 1222;
    } else if ((ball->owner && AI_getState()->possessionTicks >= 180) || (phase == 6 && !STATS_getFacts()->flagA)) {
        q(862);
        f.replayPhrase = 1219;
    } else if (f.advantageActive)
        q(856);
    else if (ball->prevOwner2 == g.keeper && g.scorer == f.lastKeeperFouler) {
        q(950);
        f.clearMomentTick = 0;
        f.beatMomentTick = 0;
        f.replayPhrase = 1221;
    } else if (COMM_ticksSince(f.skillMomentTick) < 180) {
        q(857);
        f.replayPhrase = 1221;
    } else if (sc->onPitch == 10 && co->onPitch == 11 && (g.d == 1 || g.d == 0))
        q(g.d == 1 ? 855 : 854);
    else if (phase == 11 && AI_getState()->possessionTicks <= 180)
        q(865);
    else if (outcome == 2 || outcome == 1) {
        q(outcome == 2 ? 875 : 878);
        f.replayPhrase = 1226;
    } else if (COMM_ticksSince(f.lastWoodworkTickA) < 240)
        q(880);
    else if (COMM_ticksSince(f.lastWoodworkTickB) < 240)
        q(881);
    else if (f.kicker && (f.kickKind == 5 || f.kickKind == 6)) {
        q(f.kickKind == 5 ? 863 : 869);
        f.replayPhrase = 1221;
    } else if (attackingThird && std::abs(g.shotPos.z) >= pitch->halfLength - pitch->goalAreaDepth &&
               std::abs(g.shotPos.x) >= pitch->goalAreaHalfWidth + 80)
        q(861);
    else if (COMM_ticksSince(f.clearMomentTick) < 240) {
        q(942);
        f.replayPhrase = 1222;
    } else if (inGoalArea(&g.shotPos))
        q(879);
    else if (g.speed <= FX(3, 0) && apex < 32 && g.cy < 16) {
        q(944);
        f.replayPhrase = 1227;
    } else if (g.speed >= FX(15, 0) && g.keeperDist >= KEEPER_STRANDED && ball->prevOwner != g.keeper &&
               ball->prevOwner2 != g.keeper) {
        q(886);
        f.replayPhrase = 1224;
    } else if (f.kicker && f.kickKind == 1 && apex >= 128 && std::abs(kpos.z) > std::abs(kp->z + 48) &&
               std::abs(kpos.x) + 32 < std::abs(kp->x) && g.shotDist < 640) {
        q(859);
        f.replayPhrase = 1221;
    } else if (g.cy > H - 32)
        q(885);
    else if (std::abs(g.cx) > W - 32)
        q((g.cx < 0 && kpos.z > 0) || (g.cx > 0 && kpos.z < 0) ? 884 : 883);

    // Added to whatever the chain chose, not instead of it. As it fills queue 1, it also keeps the
    // fallback below from running.
    if (f.lateGameFlag && (!COMM_cupMatch() || SETTINGS_getLegKind(SETTINGS_get()) == 3))
        q(g.d == 1 ? 948 : g.d == 0 ? 947 : g.d == -1 ? 945 : g.d < -1 ? 949 : 946);
    // Unlike the chain, these lines add up: a central shot at speed 28 from 1300 queues 871, 872
    // and 870. The plain 870 needs no condition, so every goal that comes here has at least that
    // one offered.
    if (emptyOne()) {
        bool wide = std::abs(g.cx) >= W / 2 && g.speed > FX(12, 0);
        if (g.cy >= 2 * H / 3 && wide)
            q(951);
        else if (g.cy <= H / 4 && wide)
            q(858);
        if (g.shotDist >= 1200 || g.speed >= FX(25, 0))
            q(871);
        if (g.speed > FX(27, 0))
            q(872);
        q(870);
        const CommKeptFacts &kept = COMM_state()->kept;
        if (g.speed >= FX(15, 0) && kept.shotInFlight) {
            if (kept.shotSideA)
                q(943);
            else if (kept.shotSideB)
                q(888);
        }
    }
    return true;
}

void penaltyGoal(CommGoal &g)
{
    CommFacts &f = COMM_facts();
    const MatchBall *ball = MATCH_getBall();
    f.replayPhrase = 1231;
    STATS_addPlayerCounter(-1, 1, g.keeper);
    STATS_addPlayerCounter(5, 0, g.scorer);
    if (COMM_inShootout() && (AI_getState()->shootout.flags & SHOOTOUT_DECIDED)) {
        // The outcome is marked before the call, so a second pass finds it set and does not
        // announce the decision again. No penalty line is queued in this case.
        if (f.lastShotOutcome == 0) {
            f.lastShotOutcome = 1;
            COMM_onShootoutDecided();
        }
        return;
    }
    COMM_clearQueues();
    bool t = COMM_isTenseFinish(COMM_goalsOf(g.s), COMM_goalsOf(g.k)) != 0;
    uint32_t outcome = STATS_getFacts()->flightOutcome;
    int32_t H = crossbar(), kx = COMM_at(g.keeper).x, kz = COMM_at(g.keeper).z;
    if (outcome == 2 || outcome == 1) {
        q(outcome == 2 ? 1188 : 1190);
        if (t) {
            q(411, 2);
            q(1184);
        }
        q(418, 2);
    } else if (outcome == 3 || (!ball->owner && ball->prevOwner == g.keeper)) {
        q(1189);
        if (t)
            q(411, 2);
    } else if (g.cy < 32 && g.speed >= FX(20, 0)) {
        q(1187);
        if (t)
            q(411, 2);
    } else if (g.cy >= 2 * H / 3 && std::abs(g.cx) >= halfGoal() / 2 && g.speed > FX(10, 0)) {
        q(1192);
        if (t) {
            q(411, 2);
            q(1184);
        }
        q(419, 2);
    } else if (std::abs(g.cx) > 32 && std::abs(g.cx - kx) >= 32 && g.speed >= FX(20, 0)) {
        // Compares with where the keeper stands, not with the goal's centre, and swaps sides with
        // the end as for a normal goal. A ball less than 32 from him falls through to the plain
        // line.
        q((g.cx < kx && kz > 0) || (g.cx > kx && kz < 0) ? 1191 : 1186);
        if (t) {
            q(411, 2);
            q(1184);
        }
    } else
        q(t ? 1184 : 1183);
    COMM_flushChance();
}

void goalCall(MatchPlayer *keeper, MatchPlayer *scorer)
{
    CommState *st = COMM_state();
    CommFacts &f = st->facts;
    // These resets come before the null check, so even a goal without a known keeper or scorer
    // clears the previous phrases and the run of misses.
    f.replayPhrase = 1218;
    f.scoreLinePhrase = COMM_NOPHRASE;
    f.situationPhrase = COMM_NOPHRASE;
    f.event106Seen = 0;
    f.missStreak = 0;
    MAUD_clearTimers();
    if (!keeper || !scorer)
        return;
    CommGoal g{};
    g.keeper = keeper;
    g.scorer = scorer;
    g.k = COMM_teamIndex(keeper);
    g.s = COMM_teamIndex(scorer);
    // The own-goal player, kept apart from the player of the last incident
    // (a card's), which stays set long after it.
    g.ownGoal = AI_getState()->ownGoalPlayer != nullptr;
    g.scoring = g.ownGoal ? g.s ^ 1 : g.s;
    uint32_t phase = COMM_factsPhase();
    g.previousScorerSide = f.lastScorerSide;
    // Must be worked out before the next lines overwrite the last goal's tick and side. A last
    // scorer side of 2 means nobody has scored yet, so a first goal is never quick.
    g.quickGoal = phase != PENALTY_PHASE && !g.ownGoal && f.lastScorerSide != 2 &&
                  COMM_ticksSince(f.lastGoalTick) < 1500;
    f.lastGoalTick = COMM_now();
    f.scoredSide = f.lastScorerSide = 1 - g.k;
    int32_t m = COMM_goalsOf(g.s) - COMM_goalsOf(g.k);
    if ((uint32_t)std::abs(m) > f.biggestMargin)
        f.biggestMargin = (uint32_t)std::abs(m);
    // The early lead no longer explains the result once the other side is in front. If side 0
    // scored early and side 1 now makes it 2-1, the early goal is forgotten, along with an
    // own-goal or penalty lead of side 0.
    if (m >= 1 && f.firstGoalSide == g.k) {
        f.firstGoalSide = 2;
        if (f.incidentConcedingSide == g.k)
            f.incidentConcedingSide = 2;
        if (f.penaltyLeadSide == g.k)
            f.penaltyLeadSide = 2;
    }
    g.G = COMM_goalsOf(g.scoring);
    g.C = COMM_goalsOf(g.scoring ^ 1);
    g.d = g.G - g.C;
    g.tense = COMM_isTenseFinish(g.G, g.C) != 0;
    // The draw is made only for a tense goal, and its result is kept so that later steps agree on
    // it.
    g.sayTense = g.tense && COMM_draw(75);
    MAUD_goalCrowd((int32_t)g.s, g.tense);
    // If the scorer is also the last kicker, the spot he kicked from is used, since he may have
    // moved on by now.
    g.shotPos = scorer == f.kicker ? *(const GamePoint *)st->kept.kickPos : COMM_at(scorer);
    g.shotDist = COMM_goalDistance(&g.shotPos, (int32_t)(keeper->team->side & 1));
    const GamePoint &cross = MATCH_getBall()->outPoint;
    g.cx = cross.x;
    g.cy = cross.y;
    g.cz = cross.z;
    GamePoint kpos = COMM_at(keeper);
    g.keeperDist = FX_octDistance(kpos.x - g.cx, kpos.z - g.cz);
    g.speed = COMM_launchSpeed();
    COMM_scheduleScoreUpdate();
    if (!g.ownGoal)
        MAUD_countC0(scorer);
    MAUD_chantCue((int32_t)g.k);

    bool shootout = COMM_inShootout();
    // The shoot-out is tested first because it may follow extra time. A penalty during extra time
    // is not handled here but by the next test, as that goal ends the match.
    if (shootout || (phase == PENALTY_PHASE && !STATS_isExtraTime())) {
        if (!shootout && g.d == 1)
            f.penaltyLeadSide = g.scoring;
        penaltyGoal(g);
        return;
    }
    if (STATS_isExtraTime()) {
        COMM_onGoldenGoalEnd();
        return;
    }
    COMM_clearQueues();
    if (g.ownGoal) {
        ownGoal(g);
        return;
    }
    if (g.s != g.k)
        sideFacts(g);
    // False means the call has already said its lines or left them queued, so the scorer and score
    // lines must not be added.
    if (howScored(g))
        COMM_goalScorerLines(g);
}

} // namespace

void COMM_onGoal(MatchPlayer *keeper, MatchPlayer *scorer)
{
    goalCall(keeper, scorer);
    COMM_facts().advantageActive = 0;
}
