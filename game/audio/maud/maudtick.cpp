// The cues' step once a match tick: the commentary's view of the ball owner
// and of a shot past the keeper, then the ambience (crowd mood and chants,
// distant crowd, murmur bursts, thunder), the timers and the speech tracker.
#include "game/audio/maud/maudstate.h"

#include "engine/sys/rand.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/comm/commwhere.h"
#include "game/audio/commentary.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/stats.h"
#include "game/match/team.h"

#include <cstdlib>

namespace {

constexpr int32_t kDistantSamples = 33;
constexpr uint16_t kBurstEffects[] = {36, 37, 38, 39, 40, 41, 42, 43, 45, 46, 47, 48, 49};
constexpr int32_t kBurstCount = (int32_t)(sizeof kBurstEffects / sizeof kBurstEffects[0]);

bool ambienceAllowed()
{
    uint32_t type = MAUD_matchType();
    return AI_getState()->phase == PHASE_IN_PLAY && AI_getState()->periodKind != 3 && type != 1 && type != 3;
}

// A draw that is neither of the last two, which then shift.
int32_t drawFresh(int32_t recent[2], int32_t (*draw)())
{
    int32_t v;
    // Ends because both pools hold more than two different values, 33 samples and 13 effects; a
    // pool of two or fewer could loop for ever.
    do
        v = draw();
    while (v == recent[0] || v == recent[1]);
    recent[1] = recent[0];
    recent[0] = v;
    return v;
}

int32_t drawDistant()
{
    return (int32_t)(RAND_next() % kDistantSamples);
}

int32_t drawBurst()
{
    return kBurstEffects[RAND_next() % kBurstCount];
}

// Interpolates and rounds to the nearest whole number, halves away from zero. Negative spans are
// negated first because integer division truncates. From 10 to 5 at 1 of 2 the span is -10, the
// quotient -(12 / 4) = -3 and the result 7. The denominator must be positive.
int32_t roundLerp(int32_t from, int32_t to, int32_t num, int32_t den)
{
    int64_t span = (int64_t)(to - from) * num * 2;
    int64_t q = span >= 0 ? (span + den) / (2 * den) : -((-span + den) / (2 * den));
    return from + (int32_t)q;
}

void distantCrowd()
{
    MaudState &s = MAUD_state();
    const CueParams &c = *MAUD_params();
    if (!ambienceAllowed() || (MATCH_getBall()->flags & BALL_OUT))
        return;
    // Zero means no wait has been drawn. The draw includes both ends of the interval, so the
    // maximum must not be below the minimum, and it is kept until the sound plays.
    if (s.distantDue == 0)
        s.distantDue = (uint32_t)c.distantInterval[0] +
                       RAND_next() % (uint32_t)(c.distantInterval[1] - c.distantInterval[0] + 1);
    uint32_t now = AI_getTickCount();
    if (now - s.distantLast < s.distantDue)
        return;
    s.distantLast = now;
    s.distantDue = 0;
    int32_t range = c.distantPan;
    // Gives whole values from -range to range, both included: a range of 30 draws from 61 values.
    int32_t pan = (int32_t)(RAND_next() % (uint32_t)(2 * range + 1)) - range;
    int32_t d = std::abs(MAUD_ballPoint().z), length = PITCH_get()->length;
    // The volume limits slide with the ball's distance from the centre line. With a near low of
    // 60, a far low of 20 and a length of 100, a ball at 50 gives a low of 40. A pitch without
    // length uses the near pair, which avoids dividing by zero.
    int32_t low = length ? roundLerp(c.distantNear[0], c.distantFar[0], d, length) : c.distantNear[0];
    int32_t high = length ? roundLerp(c.distantNear[1], c.distantFar[1], d, length) : c.distantNear[1];
    int32_t v = low + (int32_t)(RAND_next() % (uint32_t)(high - low + 1));
    int32_t volume = v * c.distantScale / 100;
    int32_t sample = drawFresh(s.distantRecent, drawDistant);
    MAUD_hookSample(1, sample, pan, volume);
}

// Takes 80 to 100 percent of the effect's base level, then the common scale, truncating at each
// division. A base of 90 with a draw of 7 gives 90 * 87 / 100 = 78, and a scale of 50 makes that
// 39.
int32_t variedVolume(int32_t effect)
{
    const CueParams &c = *MAUD_params();
    return (c.effectBase[effect] * (80 + (int32_t)(RAND_next() % 21)) / 100) * c.effectScale / 100;
}

void murmurBursts()
{
    MaudState &s = MAUD_state();
    uint32_t now = AI_getTickCount();
    // A zero count means waiting for the next burst; otherwise the chosen effect is being
    // repeated. Choosing and playing never happen in the same call.
    if (s.burstCount == 0) {
        if (now < s.burstLast + s.burstInterval)
            return;
        // The wait restarts before the ambience test, so a burst that falls due at a forbidden
        // moment is skipped, not held back until play resumes. The new wait is 300 to 720 ticks.
        s.burstLast = now;
        s.burstInterval = 300 + RAND_next() % 421;
        if (!ambienceAllowed())
            return;
        int32_t effect = drawFresh(s.burstRecent, drawBurst);
        s.burstEffect = (uint16_t)effect;
        // A negative pan wraps in the unsigned field, -90 being held as 65446, and the cast to
        // int16_t at the playing call restores it.
        s.burstPan = (uint16_t)((int32_t)(RAND_next() % 181) - 90);
        s.burstVolume = (uint16_t)variedVolume(effect);
        bool repeats = effect == 36 || effect == 37 || effect == 39 || effect == 43 || effect == 45 ||
                       effect == 48 || effect == 49;
        // Repeating effects play 1 to 4 times, the others once; the next step raises 48 and 49 to
        // 5 to 8 times.
        s.burstCount = (uint16_t)(repeats ? 1 + RAND_next() % 4 : 1);
        if (effect == 48 || effect == 49)
            s.burstCount += 4;
        return;
    }
    if (now < s.repeatLast + s.repeatInterval)
        return;
    s.repeatLast = now;
    s.repeatInterval = 15 + (RAND_next() & 15);
    // Bank 1 sends no sample, yet the count still runs down so that the next burst can be chosen.
    if (s.soundBank != 1)
        MAUD_hookSample(0, s.burstEffect, (int16_t)s.burstPan, s.burstVolume);
    s.burstCount--;
}

void thunder()
{
    MaudState &s = MAUD_state();
    // Zero marks the first wait, 600 to 5400 ticks; after that the waits are 3600 to 7200 ticks.
    if (s.thunderInterval == 0)
        s.thunderInterval = 600 + RAND_next() % 4801;
    uint32_t now = AI_getTickCount();
    if (now < s.thunderLast + s.thunderInterval)
        return;
    s.thunderLast = now;
    s.thunderInterval = 3600 + RAND_next() % 3601;
    int32_t effect = RAND_next() % 100 < 50 ? 50 : 51;
    int32_t pan = (int32_t)(RAND_next() % 41) - 20;
    int32_t volume = variedVolume(effect);
    // Rain is tested only after the wait has been renewed, so a dry spell uses up its due times
    // and rain that starts later does not set off an overdue clap at once.
    if (!MAUD_inRain())
        return;
    MAUD_hookSample(0, effect, pan, volume);
    MAUD_addTimer(COMM_idleLine, 180);
}

// The ball loose: a player who ran with it is no longer the dribbler once
// someone else kicked it; a shot past the keeper is noted for the goal line.
void looseBall(const MatchBall *ball)
{
    CommState &c = *COMM_state();
    CommFacts &f = c.facts;
    if (f.dribbler != f.kicker) {
        f.dribbler = nullptr;
        f.runStartZ = 0;
        f.lastBeater = nullptr;
    }
    MatchPlayer *keeper = f.kicker ? TEAM_getGoalkeeper(f.kicker->team->opponent) : nullptr;
    bool past = false;
    if (f.kicker && STATS_getFacts()->flagA && goalPredicted(1) && keeper) {
        const GamePoint *k = MATCH_getPlayerIntPosition(keeper);
        // The low bit of the keeper's side tells which way is behind him, so the comparison turns
        // round with it.
        past = (keeper->team->side & 1) ? ball->pos.z > k->z : ball->pos.z < k->z;
    }
    if (!past) {
        c.kept.shotInFlight = 0;
        return;
    }
    // The side is judged only on the first tick past the keeper; a later change of the ball's x
    // does not alter it.
    if (c.kept.shotInFlight)
        return;
    c.kept.shotInFlight = 1;
    const GamePoint *k = MATCH_getPlayerIntPosition(keeper);
    // Less than 32 units to either side sets neither flag. The x test is mirrored by the sign of
    // the keeper's z, so a flag means the same side of the goal as seen by a keeper at either end.
    if (std::abs(ball->pos.x - k->x) >= 32) {
        if ((ball->pos.x < k->x && k->z > 0) || (ball->pos.x > k->x && k->z < 0))
            c.kept.shotSideA = 1;
        else
            c.kept.shotSideB = 1;
    }
}

void ownedBall(MatchPlayer *owner)
{
    MaudState &s = MAUD_state();
    CommState &c = *COMM_state();
    CommFacts &f = c.facts;
    c.kept.shotInFlight = c.kept.shotSideA = c.kept.shotSideB = 0;
    const MatchFacts *facts = STATS_getFacts();
    // Once the recorded owner has held the ball for more than 60 ticks, this call is made on every
    // tick and the change-of-owner work below is passed over.
    if (facts->owner && facts->ownerTicks > 60) {
        COMM_onBallCarrier(facts->owner);
        return;
    }
    if (owner == s.lastOwner)
        return;
    MatchPlayer *last = s.lastOwner;
    if (isKeeper(owner) || (last && last->team != owner->team))
        f.passChain = 0;
    // Has to be worked out before the last owner and the dribbler are overwritten below. The
    // dribbler being set and equal to the last owner also proves that the last owner is not null.
    f.passedBy = f.dribbler && f.dribbler == last && facts->previousPhase == 6 && last->team == owner->team
                     ? f.dribbler
                     : nullptr;
    s.lastOwner = owner;
    f.lastBeater = nullptr;
    f.runStartZ = MATCH_getPlayerIntPosition(owner)->z;
    f.dribbler = nullptr;
    c.kept.noFollowUp = 0;
    MAUD_playerCall(owner);
    // A fouler is remembered only while he himself is the new owner, and only in the attacking
    // third.
    if (f.lastKeeperFouler != owner)
        f.lastKeeperFouler = nullptr;
    if (f.lastDefenderFouler != owner)
        f.lastDefenderFouler = nullptr;
    if (!inAttackingThird(owner))
        f.lastKeeperFouler = f.lastDefenderFouler = nullptr;
}

} // namespace

void MAUD_ambientStep()
{
    MaudState &s = MAUD_state();
    uint32_t apex = (uint32_t)MAUD_ballApex();
    // Keeps the highest apex seen; this step never lowers it.
    s.bounceHeight = apex > s.bounceHeight ? apex : s.bounceHeight;
    MAUD_followPhase();
    MAUD_runMoodRoutine();
    MAUD_runChantRoutine();
    distantCrowd();
    murmurBursts();
    thunder();
}

void MAUD_tick()
{
    // Only the owner and loose ball steps wait for open play. The rest runs on every tick, so
    // timers still fall due during stoppages.
    if (AI_getState()->phase == PHASE_IN_PLAY) {
        const MatchBall *ball = MATCH_getBall();
        if (ball->owner)
            ownedBall(ball->owner);
        else
            looseBall(ball);
    }
    COMM_tick();
    MAUD_ambientStep();
    MAUD_runTimers();
    COMM_trackSpeech();
}

void MAUD_resetCrowdState()
{
    MaudState &s = MAUD_state();
    s.mood = s.moodTarget = 50 << 16;
    s.moodStep = 0;
    s.moodSent = -1;
    s.crowdScript = 0;
    s.chantState = s.chantKind = 0;
    s.chantDue = s.chantExtra = 0;
    s.distantDue = s.distantLast = 0;
    // 999 lies outside both pools, so the first draws exclude nothing.
    s.distantRecent[0] = s.distantRecent[1] = 999;
    s.burstEffect = s.burstVolume = s.burstPan = 0;
    s.burstLast = 0;
    s.burstInterval = 300;
    s.repeatLast = s.repeatInterval = 0;
    s.burstRecent[0] = s.burstRecent[1] = 999;
    s.thunderLast = s.thunderInterval = 0;
    s.bounceHeight = 0;
    s.crowdCue13Played = false;
    s.lastOwner = nullptr;
    MAUD_clearDelayedCues();
    if (s.sfxTable && s.crowdTable) {
        // The lengths must match the 212 and 64 bytes MAUD_loadMatchAudio allocates; a reset
        // before that load finds null and skips them.
        for (int32_t i = 0; i < 212; i++)
            s.sfxTable[i] = 0;
        for (int32_t i = 0; i < 64; i++)
            s.crowdTable[i] = 0;
        s.burstCount = 0;
    }
}
