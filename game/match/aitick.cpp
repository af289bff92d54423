// The AI module's fixed-step tick: one simulation step is cut at the next
// timed-queue deadline, and the whole ticks of each piece run every system
// of the match once, in a fixed order, scaled by the ticks they cover.
#include "game/match/ai.h"

#include "game/audio/maud.h"
#include "game/match/aiming.h"
#include "game/match/ball/ballflight.h"
#include "game/match/controllers.h"
#include "game/match/event.h"
#include "game/match/player/movement.h"
#include "game/match/team/formation.h"
#include "game/match/race.h"
#include "game/match/referee.h"
#include "game/match/scenes.h"
#include "game/match/settings.h"
#include "game/match/setplay.h"
#include "game/match/stats.h"
#include "game/match/teamai.h"
#include "game/motion/anim.h"

namespace {

constexpr int32_t kFrameLimit = 6 * AI_ONE;
constexpr int32_t kFastForwardStep = 30 * AI_ONE;
constexpr int32_t kSlowSpeed = 104857; // 1.6 units a tick
constexpr uint32_t kAlternateTicks = 30;
constexpr int32_t kHeldLow = 49;
constexpr int32_t kHeldHigh = 161;

MatchStateBlock &B()
{
    return *AI_getState();
}

// Team AI steps run for both teams, the team of the order flag first.
template <typename Step>
void bothTeams(Step step)
{
    // AI_tick flips the order flag on each full tick, so neither team keeps the advantage of
    // deciding first.
    uint32_t first = B().teamOrder ? 0 : 1;
    step(MATCH_getTeam(first));
    step(MATCH_getTeam(first ^ 1));
}

void countPossession(const MatchBall *ball)
{
    MatchStateBlock &b = B();
    if (b.phase != PHASE_IN_PLAY || !ball->owner)
        return;
    MatchPlayer *owner = ball->owner;
    bool linkedKeeper = owner->position == 0 && owner->team->keeperLink;
    // One tick at or above the slow speed restarts the slow count. A goalkeeper with the keeper
    // link leaves it as it was, though his ticks still count as possession.
    if (!linkedKeeper)
        b.slowPossessionTicks = PLAYER_getSpeed(owner) < kSlowSpeed ? b.slowPossessionTicks + b.frameTicks : 0;
    b.possessionTicks += b.frameTicks;
}

uint32_t possessionTeam(const MatchBall *ball)
{
    if (ball->owner)
        return ball->owner->team->index;
    if (B().lastOwner)
        return B().lastOwner->team->index;
    return 2;
}

// The two heights keep the attachment from flickering: below 49 the ball attaches to its owner,
// from 49 to 160 it stays with him only if it was already his, and from 161 up the ball itself is
// followed.
void updateAttach(const MatchBall *ball)
{
    MatchStateBlock &b = B();
    if (b.attach == ATTACH_FIXED)
        return;
    MatchPlayer *owner = ball->owner;
    if (b.phase != PHASE_IN_PLAY || !owner) {
        b.attach = ATTACH_BALL;
        return;
    }
    int32_t index = MATCH_playerIndex(owner);
    if (ball->pos.y < kHeldLow)
        b.attach = index;
    else if (ball->pos.y >= kHeldHigh || b.attach != index)
        b.attach = ATTACH_BALL;
}

} // namespace

void AI_frame(int32_t amount, int32_t clockAmount)
{
    MatchStateBlock &b = B();
    // Drops the low eight bits, so time advances in steps of 1/256 frame.
    int32_t a = (int32_t)((uint32_t)amount & ~0xFFu);
    if (b.aiFlags & AIFLAG_FROZEN)
        return;
    uint32_t fastForward = AIFLAG_FAST_FORWARD | AIFLAG_FAST_FORWARD_EVENTS;
    if (!(b.aiFlags & fastForward)) {
        if ((b.periodFlags & PERIOD_OVER) || a <= 0)
            return;
        AI_advance(a, clockAmount, kFrameLimit);
        return;
    }
    // Read before the loop, which clears both flags once play is reached; the closing event 36
    // still has to match the state on entry.
    bool eventsOnEntry = (b.aiFlags & AIFLAG_FAST_FORWARD_EVENTS) != 0;
    if (b.aiFlags & AIFLAG_ADD_FRAME) {
        b.queue.carry += a;
        b.aiFlags &= ~AIFLAG_ADD_FRAME;
    } else if (eventsOnEntry) {
        EVENT_raise(35, nullptr);
    }
    EVENT_raise(32, nullptr);
    // Runs many steps within one call until the phase is in play or the period is over. Only
    // reaching play clears the flags and the step count; a finished period leaves them set.
    while (b.aiFlags & fastForward) {
        if (b.phase == PHASE_IN_PLAY) {
            b.aiFlags &= ~fastForward;
            b.fastForwardSteps = 0;
            break;
        }
        if (b.periodFlags & PERIOD_OVER)
            break;
        // The match clock is given 2 frames a step under the plain fast-forward flag, even if both
        // flags are set, and 30 otherwise.
        int32_t clock = (b.aiFlags & AIFLAG_FAST_FORWARD) ? 2 * AI_ONE : kFastForwardStep;
        AI_advance(kFastForwardStep, clock, kFastForwardStep);
        b.fastForwardSteps++;
        EVENT_raise(39, nullptr);
    }
    EVENT_raise(33, nullptr);
    if (eventsOnEntry)
        EVENT_raise(36, nullptr);
}

// Handles at most one deadline a call. With a delay of 0x8000 and an amount of 0x10000, half a
// frame is ticked now and the other half is carried into the next call. Time above the limit is
// dropped, and the clock amount is passed on whole either way.
void AI_advance(int32_t amount, int32_t clockAmount, int32_t limit)
{
    AiTimerQueue &q = B().queue;
    int32_t t = amount + q.carry;
    if (limit < t)
        t = limit;
    q.carry = 0;
    if (q.count > 0 && q.entries[q.activeHead].delay <= t) {
        int32_t head = q.activeHead;
        int32_t delay = q.entries[head].delay;
        // The next entry's delay already counts from this deadline, so it needs no adjustment. The
        // entry is freed and the carry stored before the tick runs, so that anything scheduled
        // during the tick meets a consistent queue.
        int32_t next = q.entries[head].next;
        q.activeHead = next;
        if (next >= 0)
            q.entries[next].prev = -1;
        q.entries[head] = {0, -1, q.freeHead};
        q.freeHead = head;
        q.count--;
        q.carry = t - delay;
        AI_tick(delay, clockAmount);
        return;
    }
    // Later delays are relative to the head, so shortening the head moves every deadline.
    if (q.count > 0)
        q.entries[q.activeHead].delay -= t;
    if (t != 0)
        AI_tick(t, clockAmount);
}

void AI_tick(int32_t amount, int32_t clockAmount)
{
    MatchStateBlock &b = B();
    b.tickFraction += (uint32_t)amount;
    b.clockFraction += (uint32_t)clockAmount;
    // Less than a whole tick runs no system; both fractions wait for the next call. A fraction of
    // 0x8000 plus an amount of 0x18000 makes 0x20000: two ticks, nothing left over.
    if (b.tickFraction < (uint32_t)AI_ONE)
        return;
    b.frameTicks = b.tickFraction >> 16;
    b.clockFrames = b.clockFraction >> 16;
    b.tickFraction &= 0xFFFF;
    b.clockFraction &= 0xFFFF;
    b.tickCount += b.frameTicks;
    b.thirtyTicks += b.frameTicks;
    if (SETTINGS_getFatigue(SETTINGS_get()) == 1) {
        b.fatigueCounter += b.frameTicks;
        if (b.fatigueCounter > b.fatigueInterval) {
            TEAM_updateCondition(MATCH_getTeam(0));
            TEAM_updateCondition(MATCH_getTeam(1));
            b.fatigueCounter = 0;
        }
    }
    // Both take the raw 16.16 amount, not the whole ticks the other systems are scaled by.
    if (CUTSCENE_isPlaying())
        CUTSCENE_step(amount);
    else
        ANIM_setTimeStep(amount);
    int32_t *countdown = MOVE_getCountdown();
    if (*countdown > 0)
        *countdown = *countdown > (int32_t)b.frameTicks ? *countdown - (int32_t)b.frameTicks : 0;
    // The words are unsigned: 5 left minus 6 ticks would wrap round instead of stopping at 0.
    if (b.tickCountdown)
        b.tickCountdown = b.tickCountdown > b.frameTicks ? b.tickCountdown - b.frameTicks : 0;
    b.teamOrder ^= 1;
    b.perTickWord = 0;

    CTRL_resetPowerBar(0, 0);
    CTRL_resetPowerBar(1, 0);
    CTRL_pollAll();
    AIM_tick();
    CUTSCENE_update();
    BALL_step();
    REF_tick();
    LINESMAN_tick();
    SETPLAY_tick();
    TEAMAI_supportRuns(MATCH_getTeam(0));
    TEAMAI_supportRuns(MATCH_getTeam(1));

    // The test is strict and the surplus is discarded, so at one tick a step a team's turn comes
    // every 31 ticks, and each team's mentality is updated every 62.
    if (b.thirtyTicks > kAlternateTicks) {
        b.thirtyTicks = 0;
        b.alternatingTeam ^= 1;
        TEAM_updateMentality(MATCH_getTeam(b.alternatingTeam));
    }
    const MatchBall *ball = MATCH_getBall();
    countPossession(ball);
    FORM_update(b.phase, 0);
    if (!ball->owner && b.phase == PHASE_IN_PLAY && (int32_t)b.tickCount > b.chaseTick)
        RACE_analyse();
    // Both teams finish their team step before either team's players take theirs.
    bothTeams(TEAMAI_tick);
    bothTeams(TEAMAI_tickPlayers);
    int32_t matchType = SETTINGS_getMatchType(SETTINGS_get());
    if (matchType != 1 && matchType != 3)
        TEAMAI_substituteInjured();
    // Requests raised by the steps above are served in this same tick; one raised after this point
    // waits for the next.
    if (b.aiFlags & AIFLAG_RECOMPUTE_LINES) {
        AI_refreshTeamLines(0);
        b.aiFlags &= ~AIFLAG_RECOMPUTE_LINES;
    }
    STATS_addPossession(b.frameTicks, possessionTeam(ball), ball->pos.z);
    STATS_onPlayerTick();
    MAUD_tick();
    updateAttach(ball);
}
