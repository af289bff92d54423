// The offside trap and the press as team AI runs them: the trap pushes the
// deepest defender up behind the opponents' most advanced player while the
// ball is far enough from him; the press sends two players from different
// sides at one opponent and follows the ball to a new one.
#include "game/match/trap.h"

#include "game/match/ai.h"
#include "game/match/aituning.h"
#include "game/match/ball/ball.h"
#include "game/match/paircache.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/team.h"
#include "game/match/team/teamaishare.h"
#include "game/match/teamai.h"

#include <cstdlib>

namespace {

// Runs one of two modes chosen by trapState, stepping the defence up or pressing an opponent, and
// does nothing but advance the timer in other states. TRAP_tick is the entry for each tick: it
// cancels the step-up when play stops or the team wins the ball, and otherwise hands over to
// stepUp or press. Both modes report a pause through trapHold, and pressing keeps its target and
// number of pressers in the team between ticks. Cancelling clears the players' trap flags and the
// state, but leaves the other trap fields as they were.
constexpr uint32_t kTrapOn = 1, kPress = 4;
constexpr uint32_t kMaxOrders = 5;
constexpr uint32_t kMaxPressers = 2;
// The least gap in heading to the pressed opponent between two pressers, so
// that they come at him from different sides.
constexpr int32_t kPresserGap = 114;

bool hasBall(const MatchTeam *team)
{
    const MatchPlayer *owner = MATCH_getBall()->owner;
    return owner && owner->team == team;
}

// Accepts null and answers false, so callers can pass an owner or last kicker that may not exist.
bool opponentOf(const MatchTeam *team, const MatchPlayer *p)
{
    return p && p->team == team->opponent;
}

// Nearer the team's own goal: lower z for side 0.
int32_t nearerOwnGoal(const MatchTeam *team, int32_t a, int32_t b)
{
    return team->side == 0 ? (a < b ? a : b) : (a > b ? a : b);
}

void stepUp(MatchTeam *team)
{
    const MatchPlayer *a = team->opponent->mostAdvanced;
    if (!a)
        return;
    const MatchBall *b = MATCH_getBall();
    int32_t az = MATCH_getPlayerIntPosition(const_cast<MatchPlayer *>(a))->z;
    // Of the ball's position and the ground point, the one nearer the team's own goal counts, so
    // the gap is measured from the deeper of the two.
    int32_t bz = nearerOwnGoal(team, b->pos.z, TEAMAI_groundPoint().z);
    int32_t d = std::abs(bz - az);
    const AiTuning *tuning = AI_getTuning();
    // Too small a gap only pauses the trap: trapLine keeps its last value and the state stays on,
    // so the step-up can resume on a later tick.
    if (d < tuning->offsideTrapCancelDist) {
        team->trapHold = 1;
        return;
    }
    // The line moves from the opponent towards the ball by the gap beyond the cancel distance, up
    // to the margin. With a cancel distance of 1000, a margin of 300, az -2000 and bz -800, the
    // gap is 1200, the push 200 and the line -1800.
    int32_t push = d - tuning->offsideTrapCancelDist;
    if (push > tuning->offsideTrapMargin)
        push = tuning->offsideTrapMargin;
    int32_t line = bz > az ? az + push : az - push;
    // A line outside the team's own half is replaced by z 0.
    team->trapLine = TEAMAI_inOwnHalf(team, line) ? line : 0;
    MatchPlayer *deepest = team->lastDefender;
    // A player already stepping up or under a controller gets no order. The five orders last for
    // the whole trap, since only TRAP_start resets the count.
    if (deepest && deepest->state != PS_TRAP_STEP && !deepest->controller && team->trapOrders < kMaxOrders) {
        PLAYER_setState(deepest, PS_TRAP_STEP, 0, 0, 0, 0);
        team->trapOrders++;
    }
    team->trapHold = 0;
}

// The opponent the press is after this tick.
MatchPlayer *pressTarget(const MatchTeam *team)
{
    const MatchTeam *o = team->opponent;
    // Slots 1 to 3 name one of the opponents' receivers; otherwise the target follows the ball,
    // from owner to last kicker to the opponents' ball player.
    if (team->pressSlot >= 1 && team->pressSlot <= 3)
        return o->receivers[team->pressSlot - 1];
    const MatchBall *b = MATCH_getBall();
    if (opponentOf(team, b->owner))
        return b->owner;
    if (opponentOf(team, b->lastKicker))
        return b->lastKicker;
    return o->ballPlayer;
}

void press(MatchTeam *team)
{
    const MatchBall *b = MATCH_getBall();
    bool inPlay = AI_getState()->phase == PHASE_IN_PLAY;
    bool slotTarget = team->pressSlot != 0;
    MatchPlayer *target = pressTarget(team);
    MatchPlayer *receiver = team->opponent->passReceiver;
    if (b->owner) {
        // Winning the ball ends the press. A ball held in the hands ends it too, unless a receiver
        // slot was chosen.
        if ((!slotTarget && b->handHolder) || b->owner->team == team) {
            TEAMAI_cancelOffsideTrap(team);
            return;
        }
        if (b->owner != team->pressedOpponent) {
            if (!slotTarget) {
                // A press that follows the ball moves to the new owner at once, with pressers
                // picked afresh by distance to him.
                TRAP_pickPressers(team, b->owner);
            } else if (inPlay && receiver != team->pressedOpponent) {
                TEAMAI_cancelOffsideTrap(team);
                return;
            }
        }
    } else {
        // A press on a chosen receiver lasts in play only while the pass is meant for him. Before
        // that, out of play, the pressers can already be picked below.
        if (inPlay && slotTarget && team->pressedOpponent != receiver) {
            TEAMAI_cancelOffsideTrap(team);
            return;
        }
        if (!target) {
            // With nobody to press, the press waits in its state and forgets the old opponent, so
            // the next target counts as new.
            team->pressedOpponent = nullptr;
            team->trapHold = 1;
            return;
        }
        if (target != team->pressedOpponent)
            TRAP_pickPressers(team, target);
    }
    if (!inPlay && !slotTarget) {
        TEAMAI_cancelOffsideTrap(team);
        return;
    }
    team->trapHold = 0;
    // Retried on each tick while a place is empty, for instance when no second player came from a
    // different enough side. The pick starts over, so the first presser may change as well.
    if (team->pressers < kMaxPressers && team->onPitch >= 3 && team->pressedOpponent)
        TRAP_pickPressers(team, team->pressedOpponent);
    MatchPlayer *release = team->presserToRelease;
    // While the player to release is the team's ball player the request stays pending. Picking
    // pressers earlier in the tick drops it.
    if (release && release != team->ballPlayer) {
        PLAYER_setState(release, PS_TRAP_CLOSE, 0, 0, 0, 0);
        team->presserToRelease = nullptr;
    }
}

bool mayPress(const MatchPlayer *p)
{
    if (p->position == 0 || PLAYER_isInjured(p) || p->controller || !TEAMAI_available(p))
        return false;
    // Players already in a trap state qualify even if they are not interruptible; otherwise
    // refilling the press could lose the man already closing down.
    return (p->state >= PS_TRAP_STEP && p->state <= PS_TRAP_CLOSE) || (p->flags & PFLAG_INTERRUPTIBLE);
}

} // namespace

void TRAP_start(MatchTeam *team)
{
    // With too few players the call returns without touching the current trap state.
    if (team->onPitch < 5 || team->opponent->onPitch < 2)
        return;
    team->trapState = kTrapOn;
    team->trapOrders = 0;
    team->trapTimer = 0;
    team->trapHold = 0;
}

void TRAP_pickPressers(MatchTeam *team, MatchPlayer *target)
{
    uint32_t n = TEAMAI_count(team);
    // Clears the whole squad array, not just the first n, so no mark from an earlier pick
    // survives. All its entries must be non-null.
    for (uint32_t i = 0; i < (uint32_t)MATCH_TEAM_PLAYERS; i++)
        team->players[i]->flags &= ~PFLAG_TRAP;
    team->pressers = 0;
    team->pressedOpponent = target;
    team->presserToRelease = nullptr;
    // A null target still cleared the old press above, so this call also serves to empty it.
    if (!target)
        return;
    // Nearest first; an insertion sort keeps line-up order between equal
    // distances.
    MatchPlayer *order[MATCH_TEAM_PLAYERS];
    int32_t distance[MATCH_TEAM_PLAYERS];
    for (uint32_t i = 0; i < n; i++) {
        MatchPlayer *p = team->players[i];
        int32_t d = PLAYER_distanceTo(p, target);
        uint32_t j = i;
        // Only strictly greater distances move back, which is what keeps equal ones in order.
        for (; j > 0 && distance[j - 1] > d; j--) {
            order[j] = order[j - 1];
            distance[j] = distance[j - 1];
        }
        order[j] = p;
        distance[j] = d;
    }
    int32_t chosen[kMaxPressers];
    for (uint32_t i = 0; i < n && team->pressers < kMaxPressers; i++) {
        MatchPlayer *p = order[i];
        if (!mayPress(p))
            continue;
        // The nearest eligible player is always taken, as there is nothing to compare him with. If
        // his heading is 300, one at 380 is passed over for being 80 apart, and one at 414 is
        // accepted at exactly 114. The difference is wrapped so that headings on both sides of the
        // wrap point count as close.
        int32_t heading = PLAYER_headingTo(p, target);
        bool apart = true;
        for (uint32_t c = 0; c < team->pressers; c++)
            apart = apart && std::abs(FX_wrapHeading(heading - chosen[c])) >= kPresserGap;
        if (!apart)
            continue;
        p->flags |= PFLAG_TRAP;
        PLAYER_setState(p, PS_TRAP_CLOSE, 0, 0, 0, 0);
        chosen[team->pressers++] = heading;
    }
}

void TRAP_tick(MatchTeam *team)
{
    team->trapTimer += AI_getFrameTicks();
    if (team->trapState == kTrapOn) {
        if (AI_getState()->phase != PHASE_IN_PLAY || hasBall(team)) {
            TEAMAI_cancelOffsideTrap(team);
            return;
        }
        stepUp(team);
    } else if (team->trapState == kPress) {
        press(team);
    }
}

void TEAMAI_cancelOffsideTrap(MatchTeam *team)
{
    for (uint32_t i = 0; i < (uint32_t)MATCH_TEAM_PLAYERS; i++)
        team->players[i]->flags &= ~PFLAG_TRAP;
    // State 0 matches neither branch of TRAP_tick, which stops the trap. Player states are not
    // changed here.
    team->trapState = 0;
}

// The trap marks carry no icon word of their own.
uint32_t TEAMAI_trapIcon(const MatchTeam *team)
{
    (void)team;
    return 0;
}
