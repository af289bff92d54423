// A pass judged when the ball reaches a player after the recorded kick: a
// cross met in front of goal, a keeper's long kick, a through ball or a
// switch of play, a passing move, a pass cut out; the players credited for it.
#include "game/audio/commentary.h"

#include "engine/math/fix.h"
#include "engine/sys/rand.h"
#include "game/audio/comm/commplay.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/comm/commwhere.h"
#include "game/audio/maud.h"
#include "game/audio/maud/maudstate.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/player/search.h"
#include "game/match/stats.h"
#include "game/match/team.h"

#include <cstdlib>

namespace {

// Compared with the match state's phase, which is not the facts' phase that the rules below test.
constexpr uint32_t IN_PLAY = 9;
constexpr uint32_t NAMECALLGAP = 120;

GamePoint kickPoint()
{
    const int32_t *k = COMM_state()->kept.kickPos;
    return {k[0], k[1], k[2]};
}

// The ball's own owner history: the facts' previous owner is lost when the
// receiver takes a loose ball, before the reception events are raised.
MatchPlayer *previousOwner()
{
    return MATCH_getBall()->prevOwner;
}

// Both reception handlers stop here when it fails, before they touch any credit or fact. A name
// called less than 120 ticks ago therefore silences the judgement too.
bool heard()
{
    return COMM_matchPhase() == IN_PLAY && COMM_now() - MAUD_state().lastNameCallTick >= NAMECALLGAP;
}

// The facts' phases in which a cross may be credited.
bool crossPhase(uint32_t p)
{
    return p == 0 || p == 1 || p == 6;
}

void credit(int32_t amount, int32_t counter, const MatchPlayer *p)
{
    STATS_addPlayerCounter(amount, counter, p);
}

void flush()
{
    COMM_flushQueues(0);
}

bool inMiddleThird(const MatchPlayer *p)
{
    return !inOwnThird(p) && !inAttackingThird(p);
}

// The keeper's kick caught by an opponent high up the pitch.
bool keeperKickCutOut(const MatchPlayer *k, const MatchPlayer *r)
{
    // All three must hold: the kicker is a keeper, he stands in his own third, and the receiver is
    // in his attacking third.
    if (!isKeeper(k) || !inOwnThird(k) || !inAttackingThird(r))
        return false;
    COMM_facts().lastInterceptTick = COMM_now();
    if (!inPenaltyArea(r))
        COMM_sayPhrase(COMM_facts().kickKind == 10 ? 991 : 982, 0);
    // True even when the receiver is in the penalty area and nothing was said, so that the caller
    // looks no further.
    return true;
}

// Judges a ball that meets a player at speed 160 or more. The first rule that fits queues at most
// one phrase, and the flush at the end speaks it.
void fastReception(MatchPlayer *k, MatchPlayer *r, uint32_t previous)
{
    CommFacts &f = COMM_facts();
    const MatchBall *b = MATCH_getBall();
    int32_t speed = COMM_ballSpeed();
    bool same = COMM_sameTeam(k, r);
    // Empties what others have queued, so that the flush speaks only about this reception.
    COMM_clearQueues();
    GamePoint at = COMM_at(r), kp = kickPoint();
    if (same && inAttackingThird(r) && isCrossIntoBox(k, r) && crossPhase(previous)) {
        // In the goal area the cross is credited and the phase set, but nothing is said.
        if (!inGoalArea(&at) && (f.kickKind == 1 || f.kickKind == 2))
            COMM_queueOne(f.kickKind == 1 ? 1143 : 1144);
        credit(3, 0, k);
        STATS_setPhase(11);
    } else if (same && isKeeper(k) && f.kickKind == 10) {
        // At 1600 or more, moving more along the pitch than across it, the phrase is 992. The same
        // speed mostly across falls to the next test and gives 990.
        if (speed >= 1600 && std::abs(b->velocity.z) > std::abs(b->velocity.x))
            COMM_queueOne(992);
        else if (speed >= 480)
            COMM_queueOne(990);
    } else if (!same && isKeeper(k) && inOwnThird(k) && inAttackingThird(r)) {
        f.lastInterceptTick = COMM_now();
        if (!inPenaltyArea(r))
            COMM_queueOne(f.kickKind == 10 ? 991 : 982);
    } else if (!same && STATS_isAngledShotChance(k, &kp, r)) {
        COMM_queueOne(513);
    } else if (!inOwnHalf(r) && !inPenaltyArea(r)) {
        // Reached by either side's player when no earlier rule fitted.
        COMM_queueOne(1083);
    }
    flush();
}

// Judges a ball won by the other side. Its early returns end only the judgement;
// COMM_onBallControlled still retires the kick afterwards.
void cutOut(MatchPlayer *k, MatchPlayer *r)
{
    CommFacts &f = COMM_facts();
    MatchPlayer *previous = previousOwner();
    GamePoint kp = kickPoint(), at = COMM_at(r);
    GameDelta d;
    int32_t dist = FX_deltaOct(&kp, &at, &d);
    // Not a pass cut out if the ball was last owned by the receiver's own team, came 176 or less
    // from the kick point, or ran loose for 121 ticks or more.
    if (!previous || previous->team == r->team || dist <= 176 || STATS_getFacts()->looseBallTicks >= 121)
        return;
    // Placed before the rules that return, so that an interception ends the passing move even when
    // nothing is said.
    f.passChain = 0;
    uint32_t ph = COMM_factsPhase();
    if (keeperKickCutOut(k, r))
        return;
    if (STATS_isAngledShotChance(k, &kp, r)) {
        // Forced, unlike the other lines said here.
        COMM_sayPhrase(513, 1);
        return;
    }
    if (isKeeper(previous))
        return;
    if (ph == 5) {
        COMM_sayPhrase(1129, 0);
        return;
    }
    if (isKeeper(k) || isKeeper(r))
        return;
    COMM_clearQueues();
    if (ph == 2) {
        if (!inPenaltyArea(r)) {
            COMM_queueOne(1096);
            credit(-1, 0, k);
        }
    } else if (f.kickKind == 2 && dist >= 481 && COMM_now() - f.lastPassPraiseTick >= 360 && ph != 3) {
        // The credits are given before a phrase is looked for, so they stand even if none is
        // admitted.
        credit(2, 1, r);
        credit(-1, 0, k);
        // Ids are tried from the most particular case down to the plain thirds of the pitch, and
        // the first that fits wins.
        if (dist > 560 && passAimedForward(r, k, d.dx, d.dz)) {
            COMM_queueOne(515);
        } else if (inOwnThird(k) && COMM_playerDistance(k, r) > 1440 && std::abs(d.dz) > std::abs(d.dx) &&
                   !inPenaltyArea(r)) {
            COMM_queueOne(1154);
        } else if (inMiddleThird(r)) {
            // Both go on the queue, and the flush speaks the one said less often so far.
            COMM_queueOne(522);
            COMM_queueOne(526);
        } else if (inAttackingThird(r)) {
            COMM_queueOne(inPenaltyArea(r) ? 1195 : 523);
        } else {
            // Only the receiver's own third is left here.
            COMM_queueOne(inPenaltyArea(r) ? 525 : 524);
        }
    }
    // Must be read before the flush empties the queue. It tells that a phrase was admitted, not
    // that it was spoken.
    if (COMM_queueLength(1))
        f.lastPassPraiseTick = COMM_now();
    flush();
}

// Receptions at ticks 1000, 1200 and 1450 count 1, 2, 3. One at 1800 comes 350 ticks after the
// last and sets the count to 0, so the next one starts again at 1.
void passChainStep(const MatchPlayer *r)
{
    CommFacts &f = COMM_facts();
    if (inOwnThird(r)) {
        f.passChain = 0;
    } else if (f.passChain == 0) {
        f.passChain = 1;
        f.passChainTick = COMM_now();
    } else if (COMM_now() - f.passChainTick < 300) {
        f.passChain++;
        f.passChainTick = COMM_now();
    } else {
        f.passChain = 0;
    }
}

// A pass of some length that no one praised lately: into the box, across the
// pitch, or forward.
void passPraise(MatchPlayer *k, MatchPlayer *r, const GameDelta &d)
{
    CommFacts &f = COMM_facts();
    // from is where the kicker stands now, while d was measured from the point of the kick.
    GamePoint from = COMM_at(k), at = COMM_at(r);
    // Sides with an even number attack towards rising z, the others towards falling z.
    bool forward = (k->team->side & 1) == 0 ? d.dz > 0 : d.dz < 0;
    if (inPenaltyArea(r)) {
        COMM_queueOne(1195);
        credit(3, 0, k);
    } else if (std::abs(d.dz) <= std::abs(d.dx) && std::abs(d.dz) < 160 && std::abs(d.dx) >= 960 &&
               ((from.x > 80 && at.x < -80) || (from.x < -80 && at.x > 80))) {
        // A switch of play: at least 960 across, under 160 along, and from beyond 80 on one side
        // of the middle to beyond 80 on the other.
        COMM_queueOne(1156);
    } else if (forward) {
        MatchPlayer *n = TEAM_nearestToBall(k->team->opponent, 0);
        // Without a nearest opponent the rule is passed over and the length of the pass decides.
        if (inAttackingThird(r) && n && COMM_playerDistance(r, n) > 352) {
            COMM_queueOne(1152);
            credit(1, 0, k);
        } else if (d.distance >= 1280) {
            COMM_queueOne(1149);
            credit(2, 0, k);
        } else if (d.distance >= 1120 && PLAYER_passLaneRating(k, r, &d.distance) == 0) {
            // For 1120 to 1279 only, and only with a lane rating of 0; this line brings no credit.
            // A pass of 1200 with another rating gets 1147 and one credit.
            COMM_queueOne(1150);
        } else {
            COMM_queueOne(1147);
            credit(1, 0, k);
        }
        // Set for a forward pass outside the box whether or not its phrase was admitted.
        f.lastForwardPassTick = COMM_now();
    }
    if (COMM_queueLength(1))
        f.lastPassPraiseTick = COMM_now();
    flush();
}

} // namespace

int32_t isCrossIntoBox(const MatchPlayer *k, const MatchPlayer *r)
{
    const PitchGeometry *g = PITCH_get();
    // The null tests come first because the later ones read both players. The kick point must lie
    // wider than the penalty area, and the receiver must be within the goal area's width.
    return k && r && k == previousOwner() && inAttackingThird(k) &&
           std::abs(COMM_state()->kept.kickPos[0]) > g->penaltyAreaHalfWidth && inAttackingThird(r) &&
           inPenaltyArea(r) && std::abs(COMM_at(r).x) < g->goalAreaHalfWidth;
}

int32_t passAimedForward(const MatchPlayer *r, const MatchPlayer *k, int32_t dx, int32_t dz)
{
    // best starts far above the limit of 114, so with no fitting team mate the answer is 0.
    int32_t h = FX_wrapHeadingUp(FIX_atan2(dx, dz)), best = 1024;
    GamePoint kp = kickPoint();
    int32_t rz = std::abs(COMM_at(r).z);
    const MatchTeam *t = k->team;
    for (uint32_t i = 0; i < t->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        const MatchPlayer *m = t->players[i];
        // The team mate must be at least 96 further from the halfway line than the receiver, which
        // also rules out the receiver himself.
        if (m == k || isKeeper(m) || std::abs(COMM_at(m).z) - rz < 96 || !inAttackingThird(m))
            continue;
        GamePoint at = COMM_at(m);
        GameDeltaHeading dh;
        FX_deltaOctHeading(&kp, &at, &dh);
        // Only team mates 97 to 2399 from the kick point count.
        if (dh.distance < 97 || dh.distance >= 2400)
            continue;
        int32_t off = std::abs(FX_wrapHeadingUp(h - dh.heading));
        // Keeps the smallest angle off the pass: offsets of 150 and 80 leave 80, which is under
        // 114.
        if (off < best)
            best = off;
    }
    return best < 114;
}

// Judges the first touch. The kicker stays recorded, so COMM_onBallControlled may still judge the
// same kick.
void COMM_onBallMeetsPlayer(MatchPlayer *r)
{
    MatchPlayer *k = COMM_facts().kicker;
    if (!k || !r || k == r || !heard())
        return;
    CommFacts &f = COMM_facts();
    const MatchFacts *m = STATS_getFacts();
    bool same = COMM_sameTeam(k, r);
    // Here the phase before the present one counts, whereas COMM_onBallControlled goes by the
    // present one.
    if (m->previousPhase == 5) {
        if (!same) {
            COMM_sayPhrase(1129, 0);
            return;
        }
        if (inAttackingThird(r))
            f.lastAttackThirdTick = COMM_now();
        if (inPenaltyArea(r))
            COMM_sayPhrase(1133, 0);
        else if (COMM_ballSpeed() >= 1600)
            COMM_sayPhrase(1134, 0);
    } else if (m->phase == 2) {
        if (!same && !inPenaltyArea(r)) {
            COMM_sayPhrase(1096, 0);
            credit(-1, 0, k);
        }
    } else if (COMM_ballSpeed() >= 160) {
        fastReception(k, r, m->previousPhase);
    }
}

void COMM_onBallControlled(MatchPlayer *r)
{
    CommFacts &f = COMM_facts();
    MatchPlayer *k = f.kicker;
    uint32_t ph = COMM_factsPhase();
    if (!k || !r || k == r || ph == 1 || ph == 7 || ph == 8 || !heard())
        return;
    if (COMM_sameTeam(k, r))
        COMM_onTeamReception(k, r);
    else
        cutOut(k, r);
    f.previousKicker = f.kicker;
    // Clearing the kicker keeps one kick from being judged again at the next control.
    f.kicker = nullptr;
}

void COMM_onTeamReception(MatchPlayer *k, MatchPlayer *r)
{
    CommFacts &f = COMM_facts();
    GamePoint kp = kickPoint(), at = COMM_at(r);
    GameDelta d;
    FX_deltaOct(&kp, &at, &d);
    // Too short, not from the ball's last owner, or loose for 61 ticks or more: no pass to judge.
    if (d.distance <= 128 || k != previousOwner() || STATS_getFacts()->looseBallTicks >= 61)
        return;
    uint32_t ph = COMM_factsPhase();
    if (ph == 3) {
        credit(1, 0, k);
        return;
    }
    if (isKeeper(k) && f.kickKind == 10 && d.distance >= 480) {
        // From 480 to 1919 the phrase is 990, from 1920 on 992.
        COMM_sayPhrase(d.distance < 1920 ? 990 : 992, 0);
        return;
    }
    if (isKeeper(k) || isKeeper(r))
        return;
    if (ph == 2) {
        credit(1, 0, k);
        return;
    }
    if (ph == 5) {
        if (inAttackingThird(r))
            f.lastAttackThirdTick = COMM_now();
        if (inPenaltyArea(r))
            COMM_sayPhrase(1133, 0);
        else if (d.distance >= 1600)
            COMM_sayPhrase(1134, 0);
        return;
    }
    COMM_clearQueues();
    if (f.kickKind == 14) {
        COMM_queueOne(1082);
        flush();
        f.lastPassPraiseTick = COMM_now();
        credit(1, 0, k);
        return;
    }
    if (isCrossIntoBox(k, r) && crossPhase(ph)) {
        credit(3, 0, k);
        // The fast reception sets 11 for the same kind of cross.
        STATS_setPhase(10);
        // A receiver inside the goal area does not return here, so a kick of kind 2 goes on to the
        // chain and praise rules.
        if (!inGoalArea(&at)) {
            if (f.kickKind == 1 || f.kickKind == 2)
                COMM_queueOne(f.kickKind == 1 ? 1143 : 1144);
            flush();
            f.lastPassPraiseTick = COMM_now();
            return;
        }
    }
    if (f.kickKind != 2)
        return;
    // Must run before the test below, which counts this pass too.
    passChainStep(r);
    // The limit is drawn as 4, 5 or 6, so a chain of 5 passes on two of the three. The line needs
    // praise less than 300 ticks ago, while passPraise needs at least 420, so the two exclude each
    // other.
    if (COMM_now() - f.lastPassPraiseTick < 300 && f.passChain >= 4 + RAND_next() % 3 && d.distance >= 320 &&
        !inPenaltyArea(r)) {
        COMM_queueOne(1151);
        flush();
        f.lastPassPraiseTick = COMM_now();
        credit(1, 0, k);
        return;
    }
    if (COMM_now() - f.lastPassPraiseTick >= 420 && d.distance >= 801 && !inOwnThird(r))
        passPraise(k, r, d);
}
