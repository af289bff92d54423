// The decision engine: a decision is filtered (some cannot interrupt
// others, an advantage or an offside may be waited on), kept pending until
// no step runs and handed to the period's dispatcher; the ring of steps that
// carry it out and the handler table that names them.
#include "game/match/referee/refshare.h"

#include "engine/debug/print.h"
#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/practice.h"
#include "game/match/settings.h"
#include "game/match/teamai.h"

#include <cstdlib>

namespace {

RefereeModule &M()
{
    return REF_module();
}

// Slot 16: the step ends only when a release arrives.
void waitForRelease() {}

// The place in this list is the step's number as REF_pushStep takes it, so entries may not be
// moved. An empty handler ends the run of steps. While a NO_BREAK step runs, REF_decide turns
// every new decision away, the period's end included.
constexpr RefereeHandlerEntry kHandlers[REF_HANDLER_SLOTS] = {
    {nullptr, 0},
    {REF_stepStop, 0},
    {REF_stepRestart, 0},
    {REF_stepCard, 0},
    {REF_stepSendOff, 0},
    {REF_stepSignalOffside, REFSTEPFLAG_NO_BREAK},
    {REF_stepGoal, 0},
    {REF_stepMissed, 0},
    {REF_stepEndPeriod, REFSTEPFLAG_NO_BREAK},
    {PRACT_stepAim, 0},
    {PRACT_stepAttemptOver, 0},
    {PRACT_stepRestart, 0},
    {REF_stepAwaitKick, 0},
    {nullptr, 0},
    {nullptr, 0},
    {REF_stepGoalKickAfterShot, 0},
    {waitForRelease, REFSTEPFLAG_WAITS},
    {REF_stepSubstitutions, 0},
    {REF_stepPause, 0},
    {REF_stepFinalWhistle, 0},
    {nullptr, 0}, // the dispatcher, RefereeHandlerTable::dispatcher
};

void stopWaitTest()
{
    RefereeState &r = M().state;
    r.flags &= ~REFFLAG_WAIT_TEST;
    r.advantageTest = nullptr;
    r.advantageTicks = 0;
}

// The test is called from REF_processPending with the ticks waited so far. It answers 0 to wait
// on, 2 to drop the decision, and anything else to give it.
void startWaitTest(RefereeWaitTest test)
{
    RefereeState &r = M().state;
    r.flags |= REFFLAG_WAIT_TEST;
    r.advantageTest = test;
    r.advantageTicks = 0;
}

// The goal line's centre at the end a team defends.
GamePoint ownGoalCentre(uint32_t team)
{
    return PITCH_get()->goalCentres[REF_endOf(team)];
}

int32_t distanceTo(const GamePoint &a, const GamePoint &b)
{
    // Height is left out; only x and z count.
    return FX_octDistance(a.x - b.x, a.z - b.z);
}

// A new foul of the pending offside's offenders, nearer their own goal.
bool foulReplacesOffside()
{
    const RefereeIncident &pending = M().state.pendingIncident;
    const RefereeIncident &now = M().incident;
    uint32_t team = REF_teamOf(pending.offender);
    // Without a known team for the pending offender, or with a new offender from the other team,
    // the offside stands.
    if (team > 1 || REF_teamOf(now.offender) != team)
        return false;
    GamePoint goal = ownGoalCentre(team);
    // With the offside 2000 from the goal and the foul 1500 from it, the foul takes over; at equal
    // distance the offside stays.
    return distanceTo(now.place, goal) < distanceTo(pending.place, goal);
}

// Whether a decision may replace the one pending.
bool replacesPending(uint32_t d, uint32_t team)
{
    // Asked only while a decision is pending. Cases not named here, such as a goal or a throw-in,
    // cannot be replaced; the period's end is let through by REF_decide without this question.
    switch (M().state.pendingDecision) {
    case REFDECISION_KEEPER_BALL:
        return d == REFDECISION_FOUL;
    case REFDECISION_FOUL:
        switch (REF_judgeAgainstAdvantage(d, team)) {
        case 0:
            return false;
        case 2:
            // The pending foul is given at once; the new decision is not.
            stopWaitTest();
            return false;
        default:
            return true;
        }
    case REFDECISION_INFRINGEMENT:
        if (d == REFDECISION_PLAY_ON)
            return false;
        if (d == REFDECISION_FOUL)
            return foulReplacesOffside();
        return true;
    case REFDECISION_PLAY_ON:
    case REFDECISION_PLAY_ON_KICK:
        return d == REFDECISION_FOUL && REF_block().phase == PHASE_IN_PLAY;
    default:
        return false;
    }
}

// Play may go on while a decision is pending, so what it depends on is copied here and put back by
// REF_processPending just before the dispatcher gets it.
void keepWords(uint32_t d)
{
    RefereeModule &m = M();
    MatchStateBlock &b = REF_block();
    const MatchBall *ball = MATCH_getBall();
    switch (d) {
    case REFDECISION_THROW_IN:
    case REFDECISION_CORNER:
    case REFDECISION_SHOT_GOAL_KICK:
        m.kept.outPoint = ball->outPoint;
        break;
    case REFDECISION_GOAL:
        m.kept.scorer = b.scorer;
        m.kept.ownGoal = b.ownGoalPlayer;
        break;
    case REFDECISION_FOUL: {
        const RefereeIncident &i = m.incident;
        uint32_t victim = REF_teamOf(i.victim);
        // An advantage needs the ball to be farther forward than the foul. A victim's team of end
        // 0 attacks toward positive z: with the foul at z 500 and the ball at 900 the comparison
        // gives 0, equal to its end, and the team may play on. For end 1 the same two places rule
        // it out.
        if (victim < 2 && REF_endOf(victim) == (uint32_t)(i.place.z >= ball->pos.z) &&
            TEAMAI_hasAdvantage(MATCH_getTeam(victim))) {
            EVENT_raise(92, nullptr);
            startWaitTest(REF_foulAdvantageTest);
        }
        // Copied because the module's incident may be written over by a new one while this one
        // waits.
        m.state.pendingIncident = i;
        break;
    }
    case REFDECISION_INFRINGEMENT:
        if (b.phase == PHASE_IN_PLAY)
            startWaitTest(REF_offsideWaitTest);
        m.state.pendingIncident = m.incident;
        break;
    default:
        break;
    }
}

} // namespace

void REF_clearQueue()
{
    RefereeStepQueue &q = M().queue;
    // The running place is left empty and the first push goes to slot 1, which is where the next
    // REF_nextStep looks.
    q.read = 0;
    q.write = 1;
    for (uint32_t &slot : q.slots)
        slot = 0;
}

void REF_fillHandlerTable()
{
    RefereeHandlerTable &t = M().table;
    // Only the entries are filled; the dispatcher is a field of its own, which REF_startPeriod
    // sets.
    for (int32_t i = 0; i < REF_HANDLER_SLOTS; i++)
        t.entries[i] = kHandlers[i];
}

void REF_pushStep(uint32_t slot)
{
    RefereeStepQueue &q = M().queue;
    // One place is always left free, so that a full ring can be told from an empty one. A step
    // pushed onto a full ring is dropped without a word to the caller.
    int32_t next = (q.write + 1) % REF_QUEUE_SLOTS;
    // The ring keeps the running step and six waiting ones.
    if (next == q.read)
        return;
    q.slots[q.write] = slot;
    q.write = next;
}

void REF_nextStep()
{
    RefereeModule &m = M();
    RefereeStepQueue &q = m.queue;
    RefereeState &r = m.state;
    // The finished step is wiped, so that when the reader catches up with the writer it finds 0,
    // which has no handler, and the run of steps is over.
    q.slots[q.read] = 0;
    if (q.read != q.write)
        q.read = (q.read + 1) % REF_QUEUE_SLOTS;
    uint32_t s = q.slots[q.read];
    if (s >= (uint32_t)REF_HANDLER_SLOTS)
        s = 0;
    // Cleared before the handler runs, since the steps take a stepNumber of 0 as their first call.
    r.stepTimer = 0;
    r.stepNumber = 0;
    r.stepSlot = s;
    r.stepHandler = m.table.entries[s].handler;
    r.stepFlags = m.table.entries[s].flags;
    if (r.stepFlags & REFSTEPFLAG_WAITS)
        EVENT_raise(123, nullptr);
    // The new step runs at once, not at the next tick. A step that ends in its first call
    // therefore starts its follower inside this call, and a caller must expect the handler and
    // flags to have changed on return.
    if (r.stepHandler)
        r.stepHandler();
}

uint32_t REF_isShowingCard()
{
    return M().state.stepSlot == REFSTEP_CARD ? 1 : 0;
}

void REF_decide(uint32_t d, uint32_t team)
{
    RefereeModule &m = M();
    RefereeState &r = m.state;
    if (r.stepFlags & REFSTEPFLAG_NO_BREAK)
        return;
    // The incident must already be filled in when a foul or an offside is decided; if the
    // judgement turns it down, whatever was pending stays untouched.
    if (d == REFDECISION_FOUL || d == REFDECISION_INFRINGEMENT) {
        if (!REF_judgeIncident())
            return;
        EVENT_raise(90, nullptr);
    } else if (d == REFDECISION_PERIOD_END) {
        // A refusal leaves no trace here; the clock asks again on its later calls.
        if (SETTINGS_getClockRule(SETTINGS_get()) != 1 && REF_mayDelayWhistle())
            return;
    }
    // The period's end replaces any pending decision. Others must pass replacesPending, which can
    // also end the pending foul's wait while refusing the new decision.
    if ((r.flags & REFFLAG_PENDING) && d != REFDECISION_PERIOD_END && !replacesPending(d, team))
        return;
    // Must come before keepWords, which may start a wait for the new decision; the other way
    // round, that wait would be cancelled at once.
    stopWaitTest();
    if (d != REFDECISION_GOAL)
        EVENT_raise(93, nullptr);
    keepWords(d);
    r.pendingDecision = d;
    r.pendingTeam = team;
    r.flags |= REFFLAG_PENDING;
}

void REF_processPending()
{
    RefereeModule &m = M();
    RefereeState &r = m.state;
    if (r.flags & REFFLAG_WAIT_TEST) {
        // This count goes on even while a step is running, because the step is only looked at
        // further down.
        r.advantageTicks += REF_block().frameTicks;
        uint32_t verdict = r.advantageTest ? r.advantageTest(r.advantageTicks) : 1;
        if (verdict == 0)
            return;
        stopWaitTest();
        // The advantage or the wait has settled the matter: the decision is dropped and the
        // dispatcher never hears of it.
        if (verdict == 2) {
            EVENT_raise(93, nullptr);
            r.flags &= ~REFFLAG_PENDING;
            return;
        }
    }
    // The wait may be over, but the decision stays pending until the running steps have ended.
    if (r.stepHandler)
        return;
    // Cleared before the dispatcher is called, so that a decision made from inside it counts as
    // new and is not measured against this one.
    r.flags &= ~REFFLAG_PENDING;
    uint32_t d = r.pendingDecision;
    MatchStateBlock &b = REF_block();
    switch (d) {
    case REFDECISION_THROW_IN:
    case REFDECISION_CORNER:
    case REFDECISION_SHOT_GOAL_KICK:
        MATCH_getBall()->outPoint = m.kept.outPoint;
        break;
    case REFDECISION_GOAL:
        b.scorer = m.kept.scorer;
        b.ownGoalPlayer = m.kept.ownGoal;
        break;
    case REFDECISION_FOUL:
    case REFDECISION_INFRINGEMENT:
        m.incident = r.pendingIncident;
        break;
    default:
        break;
    }
    REF_noteDecision(d, r.pendingTeam);
    if (m.table.dispatcher)
        m.table.dispatcher(d, r.pendingTeam);
}
