// The kick-off: the taker taps the ball sideways to his partner, who stands
// beside him on the other side and plays it on once the ball is in play.
#include "game/match/setpiece/takers.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/curves.h"
#include "game/match/event.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/team.h"
#include "game/match/team/formation.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animsteer.h"
#include "game/sim/rng.h"

#include <cstdlib>
#include <initializer_list>

namespace {

constexpr int32_t kTapX = 109, kTapZ = 4;
constexpr int32_t kTapAnimation = 470, kTapMirrored = 469;
constexpr uint32_t kHoldStill = 0x200; // the actor's hold-still gait flag
constexpr uint32_t kReserved = PLAYERFLAG_OFF_PITCH; // the searches pass over him
constexpr uint32_t kFirstTicks = 10;
constexpr uint32_t kUserWaitTicks = 1800;
constexpr uint32_t kKickButtons = 16 | 32 | 64;
constexpr int32_t kPartnerX = 128, kPartnerZ = 16;
constexpr uint32_t kPartnerGiveUpTicks = 599;
constexpr int32_t kPartnerNear = 16;
constexpr int32_t kUserWalk = 48, kUserHurry = 64;
constexpr uint32_t kMatchTypePractice = 1;

MatchStateBlock &B()
{
    return *AI_getState();
}

void nextStep(MatchPlayer *p)
{
    p->stateStep++;
    p->stateTicks = 0;
}

// A computer player takes over a user's control from a team-mate.
void takeMatesControl(MatchPlayer *p)
{
    if (!p->controller && p->team->userControllers)
        TEAM_takeControlFromMate(p, nullptr, 0);
}

void turnToApproach(MatchPlayer *p)
{
    if (p->actor)
        ANIM_setTargetHeading(p->actor, (int16_t)p->kickRequest.animHeading);
}

// The tap's animation in the request, its contact frame and the offset of
// the ball from him at that frame.
void setTapAnimation(KickRequest &r, int32_t animation, int32_t heading)
{
    int32_t distance = 0, offset = 0;
    int32_t frames = Animate_getRange(animation, 0, ANIM_FRAME_CONTACT, 0, 1, &distance, &offset);
    r.animation = (uint16_t)animation;
    r.contactFrame = (int16_t)frames;
    r.contactDistance = frames < 0 ? 0 : distance;
    r.contactHeading = frames < 0 ? 0 : FX_wrapHeading(offset + heading);
    if (frames >= 0 && frames < Animate_getLastFrame(Animate_getIndex(animation)))
        r.flags |= KICKREQ_BEFORE_END;
    else
        r.flags &= ~KICKREQ_BEFORE_END;
    r.kickHeading = (uint16_t)FX_wrapHeading(heading);
    r.animHeading = (uint16_t)FX_wrapHeading(heading + Animate_getHeadingAt(animation, 0));
}

void takerPrepares(MatchPlayer *p)
{
    MatchStateBlock &b = B();
    MatchTeam *t = p->team;
    if (MATCH_getBall()->owner != p)
        BALL_take(p, 0);
    GamePoint spot;
    FORM_targetFor(b.savedPhase, p, &spot);
    // Sideways, away from the side his spot is on, and a little forward.
    int32_t x = spot.x < 0 ? kTapX : -kTapX;
    int32_t z = (t->side & 1) ? -kTapZ : kTapZ;
    int32_t heading = FIX_atan2(x, z);
    int32_t animation = (t->side & 1) && FX_wrapHeadingUp(heading) > 0 ? kTapMirrored : kTapAnimation;
    if (t->onPitch > 1)
        b.takerOfRecord = p;
    KickRequest &r = p->kickRequest;
    r.player = p;
    // Along the ground, just the tap's length.
    GameDeltaHeading v = {FIX_hypot(x, z), x, z, heading};
    PLAYER_planKick(p, &v, KICKOP_PASS_TO, 0, nullptr, -1, 0, 0, KICKCLASS_KICKOFF, KICKSTYLE_GROUND);
    setTapAnimation(r, animation, heading);
    r.receiver = t->passReceiver;
    takeMatesControl(p);
    p->playerFlags |= kReserved;
    GamePoint stand;
    FX_offsetPolar(&MATCH_getBall()->pos, r.contactDistance, r.contactHeading - 512, &stand);
    stand.y = 0;
    PLAYER_moveTo(p, &stand);
    turnToApproach(p);
}

// Out of the state: no longer reserved, no longer holding still.
void leave(MatchPlayer *p)
{
    p->playerFlags &= ~kReserved;
    if (p->actor)
        ANIM_clearFlags(p->actor, kHoldStill);
}

bool kickPressed(const MatchPlayer *p)
{
    return p->controller && (p->controller->held & kKickButtons) != 0;
}

// Ready to tap: the hold is over and a user has pressed a kick (or waited
// long enough).
bool takerReady(MatchPlayer *p)
{
    MatchStateBlock &b = B();
    if ((b.aiFlags & AIFLAG_RESTART_SETUP) || p->stateTicks < kFirstTicks)
        return false;
    takeMatesControl(p);
    int32_t unused = 0;
    p->team->passReceiver = TEAM_nearestWithDistance(MATCH_getPlayerIntPosition(p), p->team, p->id, &unused);
    bool practice = (uint32_t)SETTINGS_getMatchType(SETTINGS_get()) == kMatchTypePractice;
    if (p->controller && !kickPressed(p) && (practice || p->stateTicks < kUserWaitTicks))
        return false;
    if (p->actor && !ANIM_isActing(p->actor))
        ANIM_stop(p->actor);
    return true;
}

bool inPassLane(uint32_t lane)
{
    return lane == 7 || lane == 8 || lane == 9 || lane >= 11;
}

// The partner's pass: a random one of the forward mates (not the one who
// tapped it to him); the opponents' two nearest to the ball go down so the
// pass gets through.
bool partnerPasses(MatchPlayer *p)
{
    MatchTeam *t = p->team;
    const MatchBall *ball = MATCH_getBall();
    MatchPlayer *candidates[MATCH_TEAM_PLAYERS];
    uint32_t count = 0;
    for (uint32_t i = 0; i < t->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *m = t->players[i];
        if (m != p && m != ball->prevOwner && inPassLane(m->lane))
            candidates[count++] = m;
    }
    if (count == 0)
        return false;
    MatchPlayer *receiver = candidates[RNG_next() % count];
    t->passReceiver = receiver;
    MatchTeam *o = t->opponent;
    MatchPlayer *first = TEAM_nearestToBall(o, TEAM_NO_ID);
    MatchPlayer *second = first ? TEAM_nearestToBall(o, first->id) : nullptr;
    for (MatchPlayer *down : {first, second})
        if (down && !down->controller)
            PLAYER_setState(down, PS_KNOCKED_DOWN, 0, 0, (uint32_t)PLAYER_getFallTime(down), 0);
    const GamePoint *at = MATCH_getPlayerIntPosition(receiver);
    int32_t length = FIX_hypot(at->x - ball->pos.x, at->z - ball->pos.z);
    SETPIECE_planPass(p, *at, length / 16, receiver);
    PLAYER_setState(p, PS_KICK, 0, 0, 1, 0);
    return true;
}

} // namespace

void SETPIECE_kickoffTaker(MatchPlayer *p)
{
    if (B().phase != PHASE_KICKOFF) {
        leave(p);
        PLAYER_setDefaultState(p);
        return;
    }
    switch (p->stateStep) {
    case 0:
        takerPrepares(p);
        nextStep(p);
        break;
    case 1:
        turnToApproach(p);
        nextStep(p);
        break;
    case 2:
        p->playerFlags &= ~kReserved;
        p->flags &= ~PFLAG_HELD;
        turnToApproach(p);
        if (p->actor)
            ANIM_setFlags(p->actor, kHoldStill);
        if (takerReady(p))
            nextStep(p);
        break;
    case 3:
    case 4:
        EVENT_raisePlayer(76, p);
        p->stateStep = 5;
        p->stateTicks = 0;
        break;
    default:
        if (!p->actor || ANIM_getTargetDistance(p->actor) == 0) {
            leave(p);
            PLAYER_setState(p, PS_KICK, 0, 0, 1, 0);
        }
        break;
    }
}

void SETPIECE_kickoffPartner(MatchPlayer *p)
{
    uint32_t phase = B().phase;
    if (phase != PHASE_KICKOFF && phase != PHASE_IN_PLAY) {
        leave(p);
        PLAYER_setDefaultState(p);
        return;
    }
    MatchTeam *t = p->team;
    if (p->stateStep == 0) {
        if (phase != PHASE_KICKOFF)
            return;
        p->playerFlags |= kReserved;
        // The team's ball player: the taker, who owns the ball, once he has
        // planned his tap.
        MatchPlayer *taker = t->ballPlayer;
        if (!taker || taker->state != PS_KICKOFF_TAKER || !PLAYER_hasKickRequest(taker)) {
            // Nobody to stand beside: he gives up after ten seconds.
            if (p->stateTicks > kPartnerGiveUpTicks) {
                leave(p);
                PLAYER_setDefaultState(p);
            }
            return;
        }
        // Beside the taker on the other side, where his tap goes: the tap's
        // side comes from his formation spot, which at x = 0 would put the
        // partner opposite the tap by the taker's x alone.
        const GamePoint *at = MATCH_getPlayerIntPosition(taker);
        bool positive = taker->kickRequest.vector.dx != 0 ? taker->kickRequest.vector.dx > 0 : at->x < 1;
        GamePoint point = {positive ? kPartnerX : -kPartnerX, 0, (t->side & 1) ? kPartnerZ : -kPartnerZ};
        PLAYER_moveTo(p, &point);
        nextStep(p);
        return;
    }
    if (p->stateStep == 1) {
        if (p->actor && ANIM_getTargetDistance(p->actor) > kPartnerNear)
            return;
        // Beside the taker he is ready for the restart.
        p->playerFlags &= ~kReserved;
        p->flags &= ~PFLAG_HELD;
        nextStep(p);
    }
    if (p->stateStep == 2) {
        if (p->actor)
            ANIM_setFlags(p->actor, kHoldStill);
        if (phase != PHASE_IN_PLAY)
            return;
        if (t->userControllers && !p->controller)
            TEAM_takeControlFromMate(p, nullptr, 0);
        nextStep(p);
    }
    MatchBall *ball = MATCH_getBall();
    if (p->controller) {
        int32_t d = PLAYER_distanceToBall(p);
        if (d > kUserWalk) {
            GamePoint to = ball->pos;
            to.y = 0;
            PLAYER_goTo(p, &to);
            if (d > kUserHurry && p->actor)
                ANIM_setSpeed(p->actor, ANIM_getSprintSpeed(p->actor), 0);
            return;
        }
    }
    leave(p);
    if (ball->owner != p)
        BALL_take(p, 0);
    if (t->userControllers || !partnerPasses(p))
        PLAYER_setState(p, PS_DRIBBLE, 0, 0, 0, 0);
}
