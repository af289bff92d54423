// Meeting a moving ball with a kick: the volley at goal from a dropping ball
// and the first-time kick of a ball met on the run, and the questions the
// reception states share (whether a volley is on, whether the ball's
// meeting can be reached, the contest alert, a goalkeeper taking the ball).
#include "game/match/player/reception.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ballflight.h"
#include "game/match/controllers.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/player/decide.h"
#include "game/match/player/intercept.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/kicktarget.h"
#include "game/match/player/movement.h"
#include "game/match/player/offball.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/player/statehandlers.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animsteer.h"
#include "game/sim/draws.h"

#include <cstdlib>

namespace {

// Ball heights a volley accepts. The planning tests include both ends, but the check at the
// contact frame is strict, so a ball at exactly 48 or 96 is missed there.
constexpr int32_t kVolleyLow = 48, kVolleyHigh = 96;
constexpr int32_t kGoalHalf = 201;
// Negative on purpose: a player whose sprint falls up to 48 units short of the point still counts
// as reaching it.
constexpr int32_t kReachSlack = -48;
constexpr int32_t kNearMeeting = 48;
constexpr int32_t kNearWait = 60;
constexpr int32_t kChaseFar = 80;
// Headings divide a full turn into 1024, so 213 is about 75 degrees and kVolleyTurn's 171 about
// 60.
constexpr int32_t kVolleyCone = 213;
constexpr int32_t kVolleyVector = 1920;
constexpr int32_t kVolleyTurn = 171;
constexpr uint32_t kVolleyClass = 15, kVolleyStyle = 13;
constexpr int32_t kCommandVolley = 15;
constexpr int32_t kFirstTimeNear = 112;
constexpr int32_t kReaim = 32;
constexpr int32_t kFirstTimeHeight = 160;
constexpr uint32_t kTagShift = 29;

MatchStateBlock &B()
{
    return *AI_getState();
}

const GamePoint &at(MatchPlayer *p)
{
    return *MATCH_getPlayerIntPosition(p);
}

// Distance over the ground only; height is ignored, so callers must test the ball's y separately.
int32_t oct(const GamePoint &a, const GamePoint &b)
{
    return FX_octDistance(b.x - a.x, b.z - a.z);
}

int32_t fold(int32_t a)
{
    return std::abs(FX_wrapHeading(a));
}

// Side 1 attacks toward negative z and the other side toward positive z; the volley's tests and
// aim all depend on this sign.
int32_t attackedGoalZ(const MatchPlayer *p)
{
    return p->team->side == 1 ? -PITCH_get()->halfLength : PITCH_get()->halfLength;
}

// The target's height is dropped first, so a meeting in the air becomes a spot on the ground.
// Within `near` units the player gets PLAYER_moveTo, beyond it PLAYER_goTo.
void moveNear(MatchPlayer *p, const GamePoint &point, int32_t near = 48)
{
    GamePoint q = {point.x, 0, point.z};
    if (oct(at(p), q) <= near)
        PLAYER_moveTo(p, &q);
    else
        PLAYER_goTo(p, &q);
}

int32_t targetDistance(MatchPlayer *p)
{
    return p->actor ? ANIM_getTargetDistance(p->actor) : 0;
}

void stopBoost(MatchPlayer *p)
{
    p->sprintBoost = 0;
}

void sprint(MatchPlayer *p)
{
    if (p->actor)
        PLAYER_setRunSpeed(p, ANIM_getSprintSpeed(p->actor));
}

void chase(MatchPlayer *p)
{
    PLAYER_updateChaseSpeed(p);
    PLAYER_setRunSpeed(p, p->chaseSpeed);
}

void raisePlayer(uint32_t id, const MatchPlayer *p)
{
    int32_t payload[6] = {MATCH_playerIndex(p)};
    EVENT_raise(id, payload);
}

// The stand point from which the request's contact frame meets the point.
GamePoint standAt(const MatchPlayer *p, const GamePoint &point)
{
    const KickRequest &r = p->kickRequest;
    GamePoint out;
    FX_offsetPolar(&point, r.contactDistance, r.contactHeading - 512, &out);
    out.y = 0;
    return out;
}

// Records which flight was abandoned, by launch count, and when, before leaving the state. Any
// state other than PS_CHASE ends in the default state.
void giveUp(MatchPlayer *p, uint32_t state)
{
    p->gaveUp[0] = MATCH_getBall()->launchCount;
    p->gaveUp[1] = AI_getTickCount();
    if (state == PS_CHASE)
        PLAYER_setState(p, PS_CHASE, 0, 0, 0, 0);
    else
        PLAYER_setDefaultState(p);
}

// Meeting ticks are on the ball's own clock, not that of AI_getTickCount. With ticksPlayed at 100,
// a meeting at tick 130 is 30 ticks away; a past one comes out negative.
int32_t remaining(int32_t tick)
{
    return tick - MATCH_getBall()->ticksPlayed;
}

// The volley's animation and its contact toward the attacked goal's centre.
void planVolley(MatchPlayer *p, const GamePoint &meeting)
{
    int32_t anim = RNG_coinFlip() ? 116 : 115;
    int32_t dist = 0, hd = 0;
    int32_t frames = Animate_getRange(anim, 0, ANIM_FRAME_CONTACT, 0, 1, &dist, &hd);
    // Heading from the meeting to the goal centre at x = 0; FIX_atan2 takes the x difference
    // first, then z.
    int32_t play = FIX_atan2(-meeting.x, attackedGoalZ(p) - meeting.z);
    PLAYER_setKickAnim(&p->kickRequest, anim, frames, dist, play, play + Animate_getHeadingAt(anim, 0));
    KickRequest &r = p->kickRequest;
    // Set after PLAYER_setKickAnim so that the clip's own contact offset, turned into the playing
    // direction, is the value standAt reads. Example: play 900 and hd 200 make 1100, which wraps
    // to 76.
    r.contactHeading = FX_wrapHeading(hd + play);
    r.kickClass = kVolleyClass;
}

// The volley's kick at the contact frame.
void volleyKick(MatchPlayer *p)
{
    MatchBall *b = MATCH_getBall();
    BALL_take(p, 0);
    int32_t heading;
    bool userAim = p->controller && PLAYER_stickHeading(p, &heading);
    GamePoint aim;
    if (!userAim) {
        aim = {kGoalHalf - (int32_t)(RNG_next() & 255), 0, attackedGoalZ(p)};
    } else {
        // The stick only picks the side: the aim lies 32 to 39 units from the goal's centre on the
        // side of the heading's sine, and a sine of zero counts as positive.
        int32_t sx = FIX_sin(heading) >= 0 ? 1 : -1;
        aim = {(int32_t)((RNG_next() & 7) + 32) * sx, 0, attackedGoalZ(p)};
    }
    int32_t h = FIX_atan2(aim.x - b->pos.x, aim.z - b->pos.z);
    // Without an actor the facing equals the wanted heading, so the limit below has no effect.
    int32_t facing = p->actor ? ANIM_getFacing(p->actor) : h;
    int32_t off = FX_wrapHeading(h - facing);
    // The ball can leave at most 171 to either side of where the body faces. Facing 0 with a goal
    // heading of 300 gives 171.
    if (off > kVolleyTurn)
        h = facing + kVolleyTurn;
    else if (off < -kVolleyTurn)
        h = facing - kVolleyTurn;
    GamePoint v;
    FX_polarDelta(kVolleyVector, h, &v);
    GameDeltaHeading vector = {kVolleyVector, v.x, v.z, FX_wrapHeading(h)};
    raisePlayer(64, p);
    PLAYER_requestKick(&p->kickRequest, &vector, nullptr, b->pos.y + (int32_t)(RNG_next() & 63), -1, 0, kVolleyClass,
                       kVolleyStyle);
    PLAYER_setState(p, PS_KICK, 1, 0, 0, 0);
}

bool loosePlay()
{
    return !MATCH_getBall()->owner && B().phase == PHASE_IN_PLAY;
}

} // namespace

int32_t PLAYER_reachMargin(MatchPlayer *p, const GamePoint *point, int32_t ticks)
{
    // The sentinel lies far below kReachSlack, so a player without an actor or a meeting already
    // past fails the reach tests without a separate check.
    if (!p->actor || ticks < 0)
        return -0x10000;
    const GamePoint &pos = at(p);
    int32_t heading = FIX_atan2(point->x - pos.x, point->z - pos.z);
    // A reach of 300 against a distance of 340 gives -40, which still passes the slack of -48.
    return ANIM_reachAtSprint(p->actor, heading, ticks, 1, 1) - oct(pos, *point);
}

void PLAYER_postContest(MatchPlayer *p, uint32_t kind)
{
    MatchPlayer *c = p->team->opponent->chaser;
    // The tag's top three bits hold a level. An alert above level 1 is left alone; level 0 or 1 is
    // overwritten with a fresh level 1 alert, so repeated posts just renew it.
    if (!c || (c->contestTag >> kTagShift) > 1)
        return;
    c->contestKind = kind;
    c->contestPending = 1;
    c->contestTag = (1u << kTagShift) | 2u;
}

int32_t PLAYER_canVolley(MatchPlayer *p, const GamePoint *m, int32_t n)
{
    const MatchBall *b = MATCH_getBall();
    const PitchGeometry *pitch = PITCH_get();
    if (B().phase != PHASE_IN_PLAY || BALL_lastToucher() == p)
        return 0;
    // The greatest height still counted for the ball: its apex, or its present height when that is
    // larger.
    int32_t a = b->apexHeight > b->pos.y ? b->apexHeight : b->pos.y;
    if (a < kVolleyLow || m->y < kVolleyLow || m->y > kVolleyHigh)
        return 0;
    // Multiplying z by dir makes the attacked end positive for both sides, so the tests below need
    // no separate case per side.
    int32_t dir = p->team->side == 1 ? -1 : 1;
    // The meeting must be in the attacked half, within the middle half of the pitch's width, and
    // between the penalty line and the goal line.
    if (m->z * dir <= 0 || std::abs(m->x) > pitch->width / 4 || std::abs(m->z) < pitch->penaltyLine ||
        std::abs(m->z) > pitch->halfLength)
        return 0;
    const GamePoint &pos = at(p);
    int32_t dx = m->x - pos.x, dz = m->z - pos.z;
    // He may not have to run back, away from the attacked goal, to meet the ball.
    if (dz * dir < 0)
        return 0;
    // A shallow approach, under three units forward per unit sideways, passes only from outside
    // the goal's width while cutting inward. With dz 200, dx 100 and the meeting at x = -250 it
    // passes; at x = 250 it is refused. The product is 64-bit to avoid overflow.
    if (std::abs(dz) < 3 * std::abs(dx) && (std::abs(m->x) < kGoalHalf || (int64_t)dx * m->x >= 0))
        return 0;
    // On a mostly straight run the allowed width grows by a quarter of the distance to the goal
    // line: 120 units out, the meeting may lie up to 30 + 201 = 231 from the centre.
    if (std::abs(dz) > std::abs(dx) && std::abs(m->x) > (pitch->halfLength - std::abs(m->z)) / 4 + kGoalHalf)
        return 0;
    int32_t groundTick = BALL_timeToEvent(MEET_GROUND);
    const GamePoint *ground = BALL_pointOfEvent(MEET_GROUND);
    bool groundKnown = groundTick >= b->ticksPlayed && ground;
    // When the ground meeting is at his feet, nearer than the volley and more than 60 ticks off,
    // he has time to wait for it, so the volley is refused.
    if (groundKnown && oct(pos, *ground) <= kNearMeeting && oct(pos, *ground) < oct(pos, *m) &&
        remaining(groundTick) > kNearWait)
        return 0;
    if (PLAYER_reachMargin(p, m, n) < kReachSlack)
        return 0;
    MatchPlayer *c = p->team->opponent->chaser;
    if (c && c->actor && p->actor && groundKnown) {
        const GamePoint &cp = at(c);
        int32_t heading = FIX_atan2(ground->x - cp.x, ground->z - cp.z);
        if (oct(cp, *ground) < ANIM_reachAtSprint(p->actor, heading, n, 1, 1))
            return 0;
    }
    return 1;
}

int32_t PLAYER_canReachBall(MatchPlayer *p)
{
    int32_t tick = BALL_timeToEvent(MEET_GROUND);
    const GamePoint *point = BALL_pointOfEvent(MEET_GROUND);
    // A meeting already past counts as unreachable, just like one that has no point.
    if (tick < MATCH_getBall()->ticksPlayed || !point)
        return 0;
    return PLAYER_reachMargin(p, point, remaining(tick)) >= kReachSlack ? 1 : 0;
}

void PLAYER_keeperTakesBall(MatchPlayer *p)
{
    MatchTeam *t = p->team;
    // Control is requested only when the team has user controllers; this happens before the ball
    // is taken.
    if (t->userControllers)
        TEAM_takeControlFromMate(p, nullptr, 0);
    t->keeperReleased = 0;
    BALL_take(p, PITCH_inOwnPenaltyArea(t->side, &at(p)) ? 0 : 1);
}

// Runs in steps: 0 plans the clip and stand point, 1 moves and waits for the start, 2 waits for
// the contact frame and kicks, and anything later lets the clip finish. Every call first checks
// that the ball is loose and in play, so losing either abandons the volley at any step.
void PLAYER_handleVolley(MatchPlayer *p)
{
    const MatchBall *b = MATCH_getBall();
    if (!loosePlay()) {
        PLAYER_setDefaultState(p);
        return;
    }
    if (targetDistance(p) > kChaseFar)
        chase(p);
    else
        stopBoost(p);
    int32_t a = b->apexHeight > b->pos.y ? b->apexHeight : b->pos.y;
    KickRequest &r = p->kickRequest;
    int32_t meetTick = BALL_timeToEvent(MEET_VOLLEY);
    const GamePoint *meet = BALL_pointOfEvent(MEET_VOLLEY);
    switch (p->stateStep) {
    case 0: {
        if (a < kVolleyLow || !meet) {
            GamePoint ball = {b->pos.x, 0, b->pos.z};
            PLAYER_goTo(p, &ball);
            PLAYER_setState(p, PS_CHASE, 0, 0, 0, 0);
            return;
        }
        if (PLAYER_isKeeperBarredInArea(p)) {
            PLAYER_setDefaultState(p);
            return;
        }
        planVolley(p, *meet);
        // Converts the meeting from the ball's clock to the AI clock, then steps back by the
        // contact frame. With 40 ticks left, an AI tick of 1000 and contact at frame 12, the clip
        // starts at 1028.
        r.startTick = meetTick + (int32_t)AI_getTickCount() - r.contactFrame - b->ticksPlayed;
        if (p->actor)
            ANIM_setTargetHeading(p->actor, FX_wrapHeading(r.animHeading));
        // Needs the contact distance and heading that planVolley has just stored.
        GamePoint stand = standAt(p, *meet);
        moveNear(p, stand);
        p->receptionPoint = stand;
        p->stateStep = 1;
        p->stateTicks = 0;
        return;
    }
    case 1: {
        if (a < kVolleyLow) {
            PLAYER_setState(p, PS_CHASE, 0, 0, 0, 0);
            return;
        }
        GamePoint goal = p->receptionPoint;
        // Once the ball itself is below 96 the planned stand point gives way to a live
        // interception at the mean of his two speeds; a negative result keeps the planned point.
        if (b->pos.y < kVolleyHigh) {
            int32_t speed = p->actor ? (ANIM_getRunSpeed(p->actor) + ANIM_getMoveSpeed(p->actor)) / 2 : 0;
            const PitchGeometry *pitch = PITCH_get();
            GamePoint meetPoint;
            if (PLAYER_interceptTicks(&at(p), speed, &b->pos, b->velocity.x, b->velocity.z, pitch->halfWidth,
                                      pitch->halfLength, &meetPoint) >= 0)
                goal = meetPoint;
        }
        moveNear(p, goal);
        GamePoint ahead;
        uint32_t flags;
        // Asks where the ball would be at contact if the clip began now. Too high means wait; too
        // low or past the goal line means give up.
        if (!BALL_positionAhead(r.contactFrame, 0, &ahead, &flags))
            return;
        if (ahead.y > kVolleyHigh)
            return;
        if (ahead.y < kVolleyLow || std::abs(ahead.z) > PITCH_get()->halfLength) {
            PLAYER_setDefaultState(p);
            return;
        }
        int32_t d = oct(at(p), ahead);
        // Drift can make up a limited gap: for a contact distance of 60, the ball must be 12 to
        // 220 units away.
        if (d < r.contactDistance - 48 || d > r.contactDistance + 160)
            return;
        int32_t toPoint = FIX_atan2(ahead.x - at(p).x, ahead.z - at(p).z);
        int32_t toGoal = FIX_atan2(-at(p).x, attackedGoalZ(p) - at(p).z);
        // Only a player without a controller is held to this cone; a user may volley from a wider
        // angle.
        if (!p->controller && fold(toPoint - toGoal) > kVolleyCone) {
            PLAYER_setDefaultState(p);
            return;
        }
        // Starting sooner would bring the foot through before the ball arrives at the meeting.
        if (meetTick < 0 || remaining(meetTick) > r.contactFrame)
            return;
        if (p->actor) {
            // The contact direction differs from the kick heading by a fixed offset, so
            // subtracting it turns the clip until its contact points at the ball.
            int32_t heading = FX_wrapHeading(toPoint - (r.contactHeading - r.kickHeading));
            ANIM_play(p->actor, r.animation, heading, nullptr, 0, 1);
            GamePoint body;
            FX_offsetPolar(&at(p), r.contactDistance, toPoint, &body);
            // Spreads the remaining gap over the frames before contact. With a contact distance of
            // 60 and the ball 100 away, the body slides 40 units.
            ANIM_setDrift(p->actor, ahead.x - body.x, ahead.z - body.z, r.contactFrame);
        }
        if (r.contactFrame > 0)
            AI_scheduleTicks(r.contactFrame);
        p->stateStep = 2;
        p->stateTicks = 0;
        return;
    }
    case 2: {
        // A touch already made in this step must not lead to a second kick, so only the clip's end
        // is awaited.
        if (BALL_lastToucher() == p) {
            p->stateStep = 3;
            p->stateTicks = 0;
            return;
        }
        if ((int32_t)p->stateTicks < r.contactFrame)
            return;
        // The animated root is preferred to the player's position because the clip moves the body;
        // without an actor, the position stands in.
        int32_t root[3] = {at(p).x, 0, at(p).z};
        if (p->actor)
            ANIM_getRootPoint(p->actor, root);
        GamePoint rp = {root[0], root[1], root[2]};
        if (oct(rp, b->pos) <= kNearMeeting && b->pos.y > kVolleyLow && b->pos.y < kVolleyHigh) {
            volleyKick(p);
            return;
        }
        p->stateStep = 3;
        p->stateTicks = 0;
        return;
    }
    default:
        if (!p->actor || !ANIM_isActing(p->actor))
            PLAYER_setDefaultState(p);
        return;
    }
}

// Step 0 runs to the ground meeting, step 1 chooses the kick once he is close, and step 2 waits
// for its start tick and hands over to PS_KICK. Step 0 continues into step 1 in the same call.
void PLAYER_handleFirstTime(MatchPlayer *p)
{
    MatchBall *b = MATCH_getBall();
    // His own hold on the ball goes first, since loosePlay below rejects a ball that has an owner.
    BALL_release(p);
    if (b->handHolder == p)
        b->handHolder = nullptr;
    if (PLAYER_isKeeperBarredInArea(p) || !loosePlay()) {
        PLAYER_clearKickRequest(&p->kickRequest);
        PLAYER_setDefaultState(p);
        return;
    }
    const ControllerRecord *c = p->controller;
    int32_t command = (int16_t)p->skillMove;
    // An uncontrolled player on a team with users is not included here, so he volleys only on
    // command, though DECIDE_firstTimeAI still picks his kick later.
    bool computerKick = !p->team->userControllers || (c && (c->flags & CTRLFLAG_AUTO_KICKS));
    if (computerKick || command == kCommandVolley) {
        int32_t volleyTick = BALL_timeToEvent(MEET_VOLLEY);
        const GamePoint *volley = BALL_pointOfEvent(MEET_VOLLEY);
        // When the volley is refused, even after a command for it, the first-time kick carries on.
        if (volley && volleyTick >= b->ticksPlayed && PLAYER_canVolley(p, volley, remaining(volleyTick))) {
            PLAYER_setState(p, PS_VOLLEY, 1, 0, 0, 0);
            return;
        }
    }
    if (targetDistance(p) <= 48)
        stopBoost(p);
    else
        sprint(p);
    PLAYER_postContest(p, 1);
    KickRequest &r = p->kickRequest;
    int32_t groundTick = BALL_timeToEvent(MEET_GROUND);
    const GamePoint *ground = BALL_pointOfEvent(MEET_GROUND);
    if (p->stateStep == 0) {
        if (!ground || groundTick < b->ticksPlayed || !PLAYER_canReachBall(p)) {
            giveUp(p, PS_CHASE);
            return;
        }
        GamePoint point = *ground;
        PITCH_clampToPitch(&point);
        moveNear(p, point);
        p->stateStep = 1;
        p->stateTicks = 0;
    }
    if (p->stateStep == 1) {
        if (!ground || !PLAYER_canReachBall(p)) {
            giveUp(p, PS_CHASE);
            return;
        }
        // The kick is not chosen until he is within 112 units of his target, so the choice rests
        // on the latest ball and stick.
        if (targetDistance(p) > kFirstTimeNear) {
            PLAYER_firstTimeContest(p);
            return;
        }
        bool off = p->actor && ANIM_getPosition(p->actor)[1] > 0;
        if ((!p->controller && PLAYER_isBallMovingAway(p)) || off) {
            giveUp(p, PS_STAND);
            return;
        }
        // Either branch must fill the kick request before standAt and the start tick read its
        // contact values.
        if (!p->controller || (c && (c->flags & CTRLFLAG_AUTO_KICKS) && command != kCommandVolley)) {
            DECIDE_firstTimeAI(p);
        } else {
            KICK_prepare(p, command, kFirstTimeHeight);
            r.kickKind = command;
        }
        GamePoint stand = standAt(p, *ground);
        moveNear(p, stand);
        if (p->actor)
            ANIM_setTargetHeading(p->actor, FX_wrapHeading(r.kickHeading));
        r.startTick = (int32_t)AI_getTickCount() - r.contactFrame - b->ticksPlayed + groundTick;
        // Ties the kick to this flight: if the launch count changes before the start tick, the
        // request is cleared instead of played.
        r.flightSerial = (int32_t)b->launchCount;
        p->receptionPoint = stand;
        int32_t wait = r.startTick - (int32_t)AI_getTickCount();
        if (wait > 0)
            AI_scheduleTicks(wait);
        p->stateStep = 2;
        p->stateTicks = 0;
        PLAYER_firstTimeContest(p);
        return;
    }
    if (p->actor)
        ANIM_setTargetHeading(p->actor, FX_wrapHeading(r.kickHeading));
    if (b->owner || B().phase != PHASE_IN_PLAY) {
        PLAYER_clearKickRequest(&p->kickRequest);
        PLAYER_setDefaultState(p);
        return;
    }
    // Near his target he is sent again to the current ground meeting, so small changes in the path
    // are followed; the start tick stays as planned.
    if (targetDistance(p) <= kReaim && ground)
        moveNear(p, standAt(p, *ground));
    if ((int32_t)AI_getTickCount() >= r.startTick) {
        // A miss recorded for this same flight is cleared so it no longer stands when the kick
        // begins.
        if (p->missedFlight == (int32_t)b->launchCount)
            p->missedFlight = -1;
        if (r.flightSerial == (int32_t)b->launchCount) {
            PLAYER_setState(p, PS_KICK, 1, 0, 0, 0);
            return;
        }
        PLAYER_clearKickRequest(&p->kickRequest);
        PLAYER_setDefaultState(p);
        return;
    }
    PLAYER_firstTimeContest(p);
}

int32_t PLAYER_bodyControlAnim(int32_t relative)
{
    static const int32_t kBodyControl[16] = {220, 219, 217, 217, 223, 223, 221, 221,
                                             225, 222, 222, 224, 224, 218, 218, 220};
    // Adding 32 rounds to the nearest of sixteen sectors, each 64 wide, and the mask folds
    // negative headings round. For -100, -68 >> 6 is -2, which masks to 14 and gives animation
    // 218.
    return kBodyControl[((relative + 32) >> 6) & 15];
}

int32_t PLAYER_chooseBodyControl(MatchPlayer *p)
{
    const MatchBall *b = MATCH_getBall();
    int32_t wanted;
    if (!p->controller) {
        wanted = DECIDE_headingPastChallenger(p);
    } else if (!PLAYER_stickHeading(p, &wanted)) {
        // A user who gives no direction gets 226, which is not in the direction table.
        return 226;
    }
    return PLAYER_bodyControlAnim(FX_wrapHeading(wanted - b->travelHeading));
}
