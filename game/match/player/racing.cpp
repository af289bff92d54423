// The planned interception: a racer finds where he meets the ball, picks an
// approach animation and times it so that its contact frame falls on the
// meeting, then takes the ball (or shoots it, for the team's shot taker).
// The plan lives in his state's scratch words while the flight lasts.
#include "game/match/player/racing.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/contact.h"
#include "game/match/pitch.h"
#include "game/match/player/chase.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/kicktarget.h"
#include "game/match/player/movement.h"
#include "game/match/player/offball.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/player/statehandlers.h"
#include "game/match/race.h"
#include "game/match/paircache.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animplan.h"
#include "game/motion/animsteer.h"

#include <cstdlib>

namespace {

constexpr int32_t kFastApproach = 0x50000; // 5.0
constexpr int32_t kSlowApproach = 0x18000; // 1.5
constexpr int32_t kQuickTurn = 0x58000;    // 5.5
constexpr int32_t kAhead = 15;
constexpr int32_t kFindLimit = 600, kFindStep = 5, kFindHeight = 16;
constexpr int32_t kMaxReplans = 3;
constexpr int32_t kAligned = 6, kTurnNear = 57;
constexpr int32_t kTimedAhead = 6;
constexpr int32_t kStandNear = 32, kStandFar = 64;
constexpr int32_t kContactAfter = 5;
constexpr int32_t kSlowDistance = 112;
constexpr int32_t kNearRival = 160;
constexpr int32_t kExitProbe = 128;
constexpr int32_t kDownTicks = 15;
// Both tables are laid out in pairs, and the last index bit is the side s: an even base picks the
// kind of approach, s the left or right entry of it.
constexpr int32_t kChooserA[12] = {233, 234, 522, 521, 497, 496, 499, 498, 523, 523, 500, 501};
constexpr int32_t kChooserB[6] = {490, 491, 492, 493, 502, 503};

enum : int32_t { kGeneric = 0, kShot = 1, kSlow = 2 };
enum : int32_t { kNoChooser = -1, kA = 0, kB = 1 };

const GamePoint &at(MatchPlayer *p)
{
    return *MATCH_getPlayerIntPosition(p);
}

int32_t now()
{
    return (int32_t)AI_getTickCount();
}

int32_t fold(int32_t a)
{
    return std::abs(FX_wrapHeading(a));
}

int32_t oct(const GamePoint &a, const GamePoint &b)
{
    return FX_octDistance(b.x - a.x, b.z - a.z);
}

void setStep(MatchPlayer *p, uint32_t step)
{
    // The handler's plain increment leaves stateTicks running; only a move made through here
    // restarts it.
    p->stateStep = step;
    p->stateTicks = 0;
}

bool shotTaker(MatchPlayer *p)
{
    return p->team->shotTaker == p && !(p->actor && ANIM_isStarting(p->actor));
}

// The heading the exit of the approach leads along.
int32_t exitHeading(MatchPlayer *p, int32_t fallback, bool *none)
{
    *none = false;
    // A controlled player leaves along his stick. With no stick heading, none is set and the
    // fallback comes back; the callers pass a table index as the fallback, so they must test none
    // before using the result.
    if (p->controller) {
        int32_t h;
        if (PLAYER_stickHeading(p, &h))
            return h;
        *none = true;
        return fallback;
    }
    // Without a controller the exit depends on an opponent within 160 units; failing that, it is
    // 512 for side 1 and 0 for the other.
    int32_t d = TEAM_FAR;
    MatchPlayer *o = TEAM_nearestWithDistance(&at(p), p->team->opponent, TEAM_NO_ID, &d);
    if (o && d <= kNearRival)
        return PLAYER_headingTo(o, p);
    return p->team->side == 1 ? 512 : 0;
}

int32_t chooserA(MatchPlayer *p, int32_t ballHeading, int32_t heading)
{
    int32_t a = FX_wrapHeading(ballHeading - heading);
    // With heading 0, a ball heading of 50 gives side 0 and id 233, and -50 gives side 1 and id
    // 234. A ball heading of 200 passes the narrow test and makes f 4, which is id 497.
    int32_t s = a <= 0 ? 1 : 0;
    if (std::abs(a) < 114)
        return kChooserA[s];
    int32_t f = std::abs(a) < 384 ? 4 + s : 2 + s;
    bool none;
    int32_t x = exitHeading(p, f, &none);
    if (none)
        return kChooserA[f];
    // An exit that would carry him off the pitch within 128 units is ignored, and the choice rests
    // on the ball's heading alone.
    GamePoint probe;
    FX_offsetPolar(&at(p), kExitProbe, x, &probe);
    if (!PITCH_onPitch(&probe))
        return kChooserA[f];
    int32_t r = FX_wrapHeading(x - heading);
    if (std::abs(r) > 427) {
        // For the sharpest exit turns his present speed decides: below 5.5 the pair at 8,
        // otherwise the pair at 10.
        int32_t speed = p->actor ? ANIM_getMoveSpeed(p->actor) : 0;
        return kChooserA[(speed < kQuickTurn ? 8 : 10) + s];
    }
    if (std::abs(r) > 341) {
        // Here the turn is between 342 and 427 either way, so the test comes down to its sign. For
        // side 1, -400 keeps f, while 400 goes against the side and takes entry 7.
        bool sense = s == 1 ? (r >= -483 && r <= 0) : (r >= 0 && r < 485);
        return kChooserA[sense ? f : 6 + s];
    }
    // A mild exit turn gives the same index as f.
    return kChooserA[s + 2 * (std::abs(a) < 384 ? 2 : 1)];
}

int32_t chooserB(MatchPlayer *p, int32_t ballHeading, int32_t heading)
{
    int32_t a = FX_wrapHeading(ballHeading - heading);
    int32_t s = a <= 0 ? 1 : 0;
    bool none;
    int32_t x = exitHeading(p, s, &none);
    if (none)
        return kChooserB[s];
    int32_t r = FX_wrapHeading(x - heading);
    // The side of the exit turn replaces the side of the ball, which survives only when the turn
    // is exactly 0. A turn of 200 gives side 1 and entry 3, and one of -450 gives side 0 and entry
    // 4.
    if (r >= 1)
        s = 1;
    else if (r < 0)
        s = 0;
    if (std::abs(r) > 398)
        return kChooserB[4 + s];
    return kChooserB[std::abs(r) < 172 ? s : s + 2];
}

int32_t choose(MatchPlayer *p, const RacePlan &plan)
{
    int32_t ball = MATCH_getBall()->travelHeading;
    if (plan.chooser == kB)
        return chooserB(p, ball, plan.plannedHeading);
    return chooserA(p, ball, plan.plannedHeading);
}

int32_t travelHeading(MatchPlayer *p)
{
    return p->actor ? ANIM_getTravelHeading(p->actor) : 0;
}

void contactOf(int32_t anim, int32_t *frames, int32_t *dist, int32_t *hd)
{
    *dist = *hd = 0;
    *frames = Animate_getRange(anim, 0, ANIM_FRAME_CONTACT, 0, 1, dist, hd);
}

// Start tick, heading offset and stand point of the plan's animation.
void place(RacePlan &plan)
{
    int32_t frames, dist, hd;
    contactOf(plan.animation, &frames, &dist, &hd);
    // Counting back from the arrival puts the contact frame on the meeting: arrival 500 with
    // contact at frame 20 starts at 480. An animation without a contact frame starts at the
    // arrival itself.
    plan.startTick = plan.arrival - (frames > 0 ? frames : 0);
    // The offset turns the animation so that its first heading is the planned one; the stand point
    // is then the meeting point moved back by the ground it covers before contact. Both depend on
    // the animation, so a change of animation needs a new call.
    plan.headingOffset = FX_wrapHeading(plan.plannedHeading - Animate_getHeadingAt(plan.animation, 0));
    FX_offsetPolarBack(&plan.point, dist, plan.headingOffset + hd, &plan.stand);
    plan.stand.y = 0;
}

bool ownedOrNewFlight(const MatchPlayer *p, const RacePlan &plan)
{
    // The ball being his own does not end the plan; another owner or a later launch does, since
    // the meeting was worked out for one flight.
    const MatchBall *b = MATCH_getBall();
    return (b->owner && b->owner != p) || plan.flight != b->launchCount;
}

int32_t eventAFrames(int32_t anim)
{
    int32_t d, h;
    return anim ? Animate_getRange(anim, 0, ANIM_FRAME_EVENT_A, 0, 1, &d, &h) : 0;
}

// Codes 1 and 12: the ball taken or a new flight (3); before code 4 the
// approach starting too late (2); not yet lined up (1).
int32_t checks(MatchPlayer *p, RacePlan &plan, int32_t code, bool align)
{
    if (ownedOrNewFlight(p, plan))
        return 3;
    if (code < 4 && plan.animation && now() + eventAFrames(plan.animation) > plan.arrival)
        return 2;
    if (align && p->actor) {
        int32_t travel = travelHeading(p);
        if (fold(ANIM_getMoveHeading(p->actor) - travel) > kAligned || fold(ANIM_getFacing(p->actor) - travel) > kAligned)
            return 1;
    }
    return 0;
}

// The result steers PLAYER_handleRace: 0 goes on to the next step in the same tick, 1 waits at
// this step for another tick, 2 asks for a new plan and 3 gives the race up.
int32_t genericCode(MatchPlayer *p, RacePlan &plan, int32_t code)
{
    AnimActor *a = p->actor;
    switch (code) {
    case 1:
        return checks(p, plan, code, true);
    case 2:
        plan.animation = choose(p, plan);
        plan.plannedHeading = travelHeading(p);
        place(plan);
        return 0;
    case 3:
        // The time left is kept at 1 or more, so a start tick that is due or past still gives a
        // usable duration.
        ANIM_planArrival(a, &plan.stand.x, plan.startTick - now() > 1 ? plan.startTick - now() : 1, plan.speed);
        return 0;
    case 4: {
        if (ownedOrNewFlight(p, plan))
            return 3;
        if (plan.animation && now() + eventAFrames(plan.animation) > plan.arrival)
            return 2;
        int32_t wait = plan.startTick - now();
        // The wait is scheduled once, when six ticks or fewer remain; timed keeps later passes
        // through this step from asking again.
        if (!plan.timed && wait <= kTimedAhead) {
            if (wait > 0)
                AI_scheduleTicks(wait);
            plan.timed = 1;
        }
        if (fold(ANIM_getFacing(a) - plan.plannedHeading) > kTurnNear)
            ANIM_setTargetHeading(a, plan.plannedHeading);
        if (now() >= plan.startTick)
            return 0;
        // With his speed locked he waits on even when he is off the stand point; otherwise being
        // more than 32 units away calls for a new plan.
        if (ANIM_isSpeedLocked(a))
            return 1;
        return oct(at(p), plan.stand) > kStandNear ? 2 : 1;
    }
    case 5:
        return 0;
    case 6: {
        // The ball or the stick may have turned during the wait, so the choice is made again just
        // before the start. A different animation has its own contact frame, hence the new start
        // tick and stand point.
        int32_t anim = choose(p, plan);
        if (anim != plan.animation) {
            plan.animation = anim;
            place(plan);
        }
        return 0;
    }
    case 7:
        return oct(at(p), plan.stand) > kStandFar ? 3 : 0;
    case 8:
        // A late start skips the lost ticks so that contact still falls on the arrival: start tick
        // 480 reached at 483 begins 3 ticks in. This has to be set before the animation is played.
        if (now() > plan.startTick)
            ANIM_setNextStartTime(a, now() - plan.startTick);
        ANIM_play(a, plan.animation, plan.headingOffset, nullptr, 0, 1);
        return 0;
    case 9: {
        int32_t left = plan.arrival - now();
        if (left <= 0)
            return 2;
        // What is still missing to the stand point is spread over the ticks left until the
        // arrival, so he slides into place during the animation.
        ANIM_setDrift(a, plan.stand.x - at(p).x, plan.stand.z - at(p).z, left);
        return 0;
    }
    case 10:
        if (plan.arrival - now() > 0)
            AI_scheduleTicks(plan.arrival - now());
        return 0;
    case 11:
        BALL_blockContactFor(plan.arrival + kContactAfter - now());
        return 0;
    case 12:
        if (ownedOrNewFlight(p, plan))
            return 3;
        return now() < plan.arrival ? 1 : 0;
    case 13: {
        MatchBall *b = MATCH_getBall();
        BALL_take(p, 0);
        b->handHolder = p;
        return 0;
    }
    case 14:
        return ANIM_isActing(a) ? 1 : 0;
    default:
        // The change runs the new state's handler at once. The race handler notices that the state
        // is no longer PS_RACE and leaves before it touches the step.
        PLAYER_setState(p, PS_CONTROL, 1, 0, 0, 0);
        return 1;
    }
}

int32_t shotCode(MatchPlayer *p, RacePlan &plan, int32_t code)
{
    KickRequest &r = p->kickRequest;
    // A shot replaces only some of the steps; the waiting, placing and timing in between are those
    // of the generic program.
    switch (code) {
    case 2:
        KICK_prepare(p, (int32_t)p->team->shotMode, MATCH_getBall()->pos.y);
        plan.animation = r.animation;
        plan.plannedHeading = travelHeading(p);
        place(plan);
        return 0;
    case 8:
        PLAYER_startKickAnim(&p->kickRequest);
        return 0;
    case 12:
    case 13:
        // The kick deals with the ball itself, so the wait for the arrival and the taking of the
        // ball are passed over.
        return 0;
    case 14:
        return (r.flags & KICKREQ_EXECUTING) && !(r.flags & KICKREQ_PERFORMED) ? 1 : 0;
    case 15:
        // A shot that was performed uses up the team's order, so both team pointers are cleared;
        // one that never came off leaves them set and sends him back to his default state.
        if (r.flags & KICKREQ_PERFORMED) {
            p->team->shotTaker = nullptr;
            p->team->calledPlayer = nullptr;
            PLAYER_setState(p, PS_KNOCKED_DOWN, 0, 0, kDownTicks, 0);
        } else {
            PLAYER_setDefaultState(p);
        }
        return 1;
    default:
        return genericCode(p, plan, code);
    }
}

int32_t slowCode(MatchPlayer *p, RacePlan &plan, int32_t code)
{
    // Adding 512, half a turn, makes him face the ball as it comes. He holds that heading up to
    // step 2, which stores it as the planned one for the later steps.
    int32_t incoming = FX_wrapHeading(MATCH_getBall()->travelHeading + 512);
    if (p->actor)
        ANIM_setTargetHeading(p->actor, code <= 2 ? incoming : plan.plannedHeading);
    switch (code) {
    case 1:
        return 0;
    case 2:
        plan.animation = choose(p, plan);
        plan.plannedHeading = incoming;
        place(plan);
        return 0;
    case 4:
        // Once the ball lies more than a quarter turn off the planned heading he can no longer
        // meet it facing that way, so he plans again.
        if (fold(PLAYER_headingToBall(p) - plan.plannedHeading) > 256)
            return 2;
        return genericCode(p, plan, code);
    default:
        return genericCode(p, plan, code);
    }
}

int32_t runCode(MatchPlayer *p, RacePlan &plan, int32_t code)
{
    if (plan.program == kShot)
        return shotCode(p, plan, code);
    if (plan.program == kSlow)
        return slowCode(p, plan, code);
    return genericCode(p, plan, code);
}

// Step 0: where and when he meets the ball; 0 when he cannot.
bool plan(MatchPlayer *p)
{
    RacePlan &plan = p->racePlan;
    const MatchBall *b = MATCH_getBall();
    // The replan count has to survive the reset, or the limit in PLAYER_handleRace would never be
    // reached.
    int32_t replans = plan.replans;
    plan = RacePlan{};
    plan.replans = replans;
    plan.flight = b->launchCount;
    plan.program = kGeneric;
    plan.chooser = kNoChooser;
    const RaceRecord *record = RACE_getRecord(p->team->index);
    GamePoint point;
    int32_t ticks = -1;
    // The race result is used only if it names him and leaves at least 15 ticks: at tick 1000 a
    // record for 1030 gives 30, while one for 1010 is passed over and he searches for himself.
    if (record->player == p && record->tick >= now() + kAhead) {
        uint32_t flags;
        if (BALL_positionIn(record->tick - now(), 0, &point, &flags))
            ticks = record->tick - now();
    }
    if (ticks < 0 && RACE_findMeeting(p, kFindHeight, kFindLimit, kAhead, kFindStep, &point, &ticks) < 0)
        return false;
    plan.arrival = now() + ticks;
    plan.point = {point.x, 0, point.z};
    PLAYER_goTo(p, &plan.point);
    if (p->actor)
        ANIM_setTargetHeading(p->actor, travelHeading(p));
    RACE_chooseProgram(p, &plan, now());
    return true;
}

} // namespace

void RACE_chooseProgram(MatchPlayer *p, RacePlan *plan, int32_t tick)
{
    plan->speed = kFastApproach;
    // The shot comes first, so the team's shot taker gets the fast approach and the kick steps
    // whatever the ball's direction.
    if (shotTaker(p)) {
        plan->program = kShot;
        plan->chooser = kNoChooser;
        return;
    }
    const GamePoint &pos = at(p);
    int32_t toMeeting = FIX_atan2(plan->point.x - pos.x, plan->point.z - pos.z);
    int32_t distance = oct(pos, plan->point);
    // The slow approach is for a ball travelling roughly the way he has to run, unless he is 112
    // or more away and needs at least 3 units a tick. At distance 150, 60 ticks allow the slow one
    // and 40 do not.
    if (fold(MATCH_getBall()->travelHeading - toMeeting) <= 256 &&
        !(distance >= kSlowDistance && distance >= 3 * (plan->arrival - tick))) {
        plan->speed = kSlowApproach;
        plan->chooser = kB;
        plan->program = kSlow;
        return;
    }
    plan->chooser = kA;
    plan->program = kGeneric;
}

int32_t RACE_chooseAnimation(MatchPlayer *p, const RacePlan *plan)
{
    return choose(p, *plan);
}

void PLAYER_handleRace(MatchPlayer *p)
{
    MatchPlayer *c = p->team->opponent->chaser;
    uint32_t kind;
    int32_t step = CHASE_readAlert(p, c, &kind);
    if (step >= 0) {
        PLAYER_setState(p, PS_CHASE, 1, 0, (uint32_t)step, 0);
        return;
    }
    RacePlan &plan = p->racePlan;
    // The limit on new plans holds for one call, so each tick he may try again.
    plan.replans = 0;
    p->flags &= ~PFLAG_CHANGED;
    p->sprintBoost = PLAYER_SPRINT_BOOST;
    if (p->actor)
        ANIM_setTargetHeading(p->actor, travelHeading(p));
    // If he becomes the shot taker during another program, he starts over at step 0, where the
    // shot program is chosen.
    if (p->stateStep > 0 && plan.program != kShot && shotTaker(p))
        setStep(p, 0);
    for (;;) {
        if (p->stateStep == 0) {
            // The qualified name is needed because the local reference plan hides the function.
            if (!::plan(p)) {
                // A ball at rest meets nobody and no new flight will come:
                // waiting for one would hold him, and every player who
                // leaves the ball to him, still for the rest of the match.
                if (MATCH_getBall()->speed == 0) {
                    RACE_set(p, -1, -RACE_CLEAR);
                    PLAYER_setDefaultState(p);
                }
                // While the ball still moves he stays at step 0 and tries to plan again the next
                // time he is handled.
                return;
            }
            setStep(p, 1);
        }
        int32_t result = runCode(p, plan, (int32_t)p->stateStep);
        // A step may have changed his state, which resets stateStep; going on would advance the
        // step counter of the new state.
        if (p->state != PS_RACE)
            return;
        if (result == 0) {
            p->stateStep++;
            continue;
        }
        if (result == 1)
            break;
        // Tick -1 takes his team's record out of use, so a new plan has to find its own meeting
        // instead of repeating the one that failed.
        RACE_set(p, -1, -RACE_CLEAR);
        // Three new plans are allowed in a call; a fourth failure only ends this tick and leaves
        // him in the race at the step that failed.
        if (result == 2 && ++plan.replans <= kMaxReplans) {
            setStep(p, 0);
            continue;
        }
        if (result == 2)
            break;
        PLAYER_setDefaultState(p);
        return;
    }
    // Reached only when he stays in the race: an opposing chaser who is as near to his target, or
    // nearer, makes him ask for movement.
    if (c && c->actor && p->actor && ANIM_getTargetDistance(c->actor) <= ANIM_getTargetDistance(p->actor))
        p->flags |= PFLAG_MOVE_REQUEST;
}
