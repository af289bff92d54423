// Carrying out a kick request at the contact frame: the reach test, the
// deferred target choice, the spin, the kick operation, the receiver and
// the user's control moving to him; and the two small judgements of the
// kick states (a cross's side, the first-time contest of two players).
#include "game/match/player/kickrequest.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/kick.h"
#include "game/match/curves.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/player/decide.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/kicktarget.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"
#include "game/sim/draws.h"

#include <algorithm>
#include <cstdlib>

using decide::fold;

namespace {

// Turns an executing kick request into a kick. PLAYER_performKick drops the request if the ball is
// out of reach or another player's, brings target and vector into agreement, picks the spin, runs
// the operation and then passes receiver and control on. KICKREQ_EXECUTING must be set beforehand,
// and KICKREQ_PERFORMED marks the end. PLAYER_crossSide writes the side bit that chooseSpin turns
// into the sign of the spin.
constexpr uint32_t kPhaseSignalling = 11;
constexpr int32_t kReachHeight = 24;
constexpr int32_t kReach = 48;
constexpr int32_t kCrossReachAway = 32;
constexpr int32_t kStraightShot = 57;

void drop(KickRequest *r)
{
    PLAYER_clearKickRequest(r);
}

// Without a contact frame or an actor there is nothing to measure, so the kick passes. Otherwise
// the ball must be within 24 in height and 48 along the ground of the actor's root, or 32 for a
// cross when the ball is moving away.
bool withinReach(MatchPlayer *p, const KickRequest *r)
{
    if (r->contactFrame < 0 || !p->actor)
        return true;
    int32_t root[3];
    ANIM_getRootPoint(p->actor, root);
    const GamePoint &b = MATCH_getBall()->pos;
    int32_t limit = r->kickClass == KICKCLASS_CROSS && PLAYER_isBallMovingAway(p) ? kCrossReachAway : kReach;
    return std::abs(root[1] - b.y) <= kReachHeight && FX_octDistance(b.x - root[0], b.z - root[2]) <= limit;
}

int32_t chooseSpin(const KickRequest *r)
{
    const MatchBall *ball = MATCH_getBall();
    const PitchGeometry *g = PITCH_get();
    const MatchTeam *t = r->player->team;
    int32_t spin = r->spin;
    if (spin == 0 && (r->kickClass == KICKCLASS_LOFTED || r->kickClass == KICKCLASS_SHOT)) {
        GamePoint goal = {0, 0, t->side == 1 ? -g->halfLength : g->halfLength};
        GameDeltaHeading d;
        int32_t h = FX_deltaHeading(&ball->pos, &goal, &d);
        // Headings run 1024 to the turn and side 1 attacks toward negative z, which is 512. A shot
        // is straight when the line from ball to goal centre is within 57, about 20 degrees, of
        // the pitch's long axis; it gets no random spin.
        bool straight = r->kickClass == KICKCLASS_SHOT && fold(h - (t->side == 1 ? 512 : 0)) < kStraightShot;
        if (!straight) {
            // The draw gives 1500 to 9000 in steps of 500, then the room to the nearest line caps
            // it: a ball 100 from the touchline gets at most 2500.
            spin = (int32_t)((RNG_next() & 15) + 3) * 500;
            int32_t room = std::min(g->halfWidth - std::abs(ball->pos.x), g->halfLength - std::abs(ball->pos.z));
            spin = std::min(spin, 25 * room);
        }
    }
    // In open play the side bit alone decides the sign; in other phases the spin keeps the sign it
    // came with.
    if (AI_getState()->phase == PHASE_IN_PLAY)
        spin = (r->flags & KICKREQ_SIDE) ? -std::abs(spin) : std::abs(spin);
    return spin;
}

void runOperation(MatchPlayer *p, KickRequest *r, int32_t spin)
{
    // Two operations use this offset from the ball and the others the target point, so both must
    // be settled before the call.
    GameDelta offset = {r->vector.distance, r->vector.dx, r->vector.dz};
    uint32_t intent = r->kickClass;
    switch (r->operation) {
    case KICKOP_PASS_TO:
        KICK_passTo(p, &offset);
        break;
    case KICKOP_VECTOR:
        KICK_launchVector(p, &r->target, spin, 0, intent);
        break;
    case KICKOP_PASS_GROUND:
        KICK_passGround(p, &r->target, r->power, intent);
        break;
    case KICKOP_LAUNCH_TO:
        KICK_launchTo(p, &r->target, r->power, spin, intent);
        break;
    case KICKOP_LOB_TO:
        KICK_lobTo(p, &r->target, spin, r->early, r->power, intent);
        break;
    case KICKOP_SHOOT_AT:
        KICK_shootAt(p, &r->target, r->power, spin, intent);
        break;
    default:
        KICK_kickToward(p, &offset, r->power, r->target.y, spin, intent);
        break;
    }
}

} // namespace

int32_t PLAYER_performKick(KickRequest *r)
{
    MatchPlayer *p = r->player;
    if (!p || !(r->flags & KICKREQ_EXECUTING))
        return 0;
    MatchBall *ball = MATCH_getBall();
    // The ball may have changed hands since the clip began; a loose ball is still kicked, another
    // player's is not.
    if (AI_getState()->phase == kPhaseSignalling || (ball->owner && ball->owner != p)) {
        drop(r);
        return 0;
    }
    MatchTeam *t = p->team;
    if (r->kickClass == KICKCLASS_CROSS && t->userControllers == 0)
        DECIDE_passToReceiver(p);
    if (!withinReach(p, r)) {
        drop(r);
        return 0;
    }
    if (r->kickKind >= 0 && r->kickClass != KICKCLASS_FIRST_TIME && r->kickClass != KICKCLASS_FLICK &&
        r->kickClass != KICKCLASS_CROSS)
        KICK_prepareDeferred(p, r->kickKind, ball->pos.y);
    // After this the target is a point on the pitch and the vector an offset from the ball,
    // whichever form was planned. An offset of (100, 200) with the ball at (50, -300) becomes the
    // point (150, -100). For a fixed point the vector is worked out again, since the ball may have
    // moved since planning.
    if (!r->hasTarget) {
        r->target.x += ball->pos.x;
        r->target.z += ball->pos.z;
        r->hasTarget = 1;
    } else {
        int32_t dx = r->target.x - ball->pos.x, dz = r->target.z - ball->pos.z;
        r->vector = {FX_octDistance(dx, dz), dx, dz, FIX_atan2(dx, dz)};
    }
    int32_t spin = chooseSpin(r);
    // Another owner was ruled out above, so this is the loose ball; it passes through the kicker's
    // ownership before the operation runs.
    if (ball->owner != p) {
        BALL_take(p, 0);
        BALL_release(p);
    }
    p->actionCode = r->kickClass;
    runOperation(p, r, spin);
    ball->passInFlight = r->receiver != nullptr;
    if (MatchPlayer *receiver = r->receiver) {
        t->passReceiver = receiver;
        t->pendingReceiver = receiver;
        // Control follows the ball only from a user's kicker to a receiver without a controller,
        // and not while a player is called. A lone user is swapped across; with two or more the
        // receiver takes control from a mate.
        if (p->controller && !receiver->controller && !t->calledPlayer) {
            if (t->userControllers < 2)
                TEAM_swapControl(p, receiver);
            else
                TEAM_takeControlFromMate(receiver, nullptr, 0);
        }
    }
    int32_t payload[6] = {MATCH_playerIndex(p), 0, r->kickClass};
    EVENT_raise(72, payload);
    if (ball->handHolder == p)
        ball->handHolder = nullptr;
    r->startTick = 0;
    r->contactTick = 0;
    // Clearing KICKREQ_EXECUTING makes a second call return 0 until the request is started again.
    r->flags &= ~(KICKREQ_EXECUTING | KICKREQ_FILLED);
    r->flags |= KICKREQ_PERFORMED;
    return 1;
}

// Compares, from the place where he meets the ball, the heading to the target with the heading to
// the ball. With the target at 0 and the ball at 200 the difference is 200, which sets the bit in
// his own third and clears it elsewhere.
void PLAYER_crossSide(MatchPlayer *p, KickRequest *r, uint32_t style)
{
    const MatchBall *ball = MATCH_getBall();
    const GamePoint &pos = *MATCH_getPlayerIntPosition(p);
    GamePoint origin = pos;
    if (style == KICKSTYLE_CROSS || style == KICKSTYLE_VOLLEY) {
        // Without a predicted meeting point the player's own position stays as the origin.
        const GamePoint *m = BALL_pointOfEvent(style == KICKSTYLE_CROSS ? 1 : 0);
        if (m)
            origin = *m;
    }
    GamePoint target = r->target;
    if (!r->hasTarget) {
        target.x += ball->pos.x;
        target.z += ball->pos.z;
    }
    GameDeltaHeading d;
    int32_t a = FX_deltaHeading(&origin, &target, &d);
    int32_t b = FX_deltaHeading(&origin, &ball->pos, &d);
    int32_t c = FX_deltaHeading(&pos, &origin, &d);
    int32_t facing = p->actor ? ANIM_getFacing(p->actor) : 0;
    int32_t diff = FX_wrapHeading(b - a);
    // Target and meeting point both lie more than about a quarter turn off his facing, so left and
    // right change places.
    if (fold(a - facing) > 256 && fold(c - facing) >= 256)
        diff = -diff;
    const PitchGeometry *g = PITCH_get();
    bool ownThird = p->team->side == 1 ? origin.z > g->thirdLines[1] : origin.z < g->thirdLines[0];
    bool side = ownThird ? diff > 0 : diff <= 0;
    r->flags = side ? r->flags | KICKREQ_SIDE : r->flags & ~KICKREQ_SIDE;
}

// Both players must be in a first-time kick, or in a kick entered from one. The ball note is set
// before the winner is drawn, so a call from the other player finds it and does not settle the
// contest again.
void PLAYER_firstTimeContest(MatchPlayer *p)
{
    p->flags |= PFLAG_MOVE_REQUEST;
    MatchPlayer *c = p->team->opponent->chaser;
    bool mine = p->state == PS_FIRST_TIME || (p->state == PS_KICK && p->prevState == PS_FIRST_TIME);
    bool theirs = c && (c->state == PS_FIRST_TIME || (c->state == PS_KICK && c->prevState == PS_FIRST_TIME));
    if (!mine || !theirs || AI_getBallNote() != 0)
        return;
    AI_setBallNote(1);
    PLAYER_checkBodyContacts(PLAYER_firstTimeWinner(p, c), 1);
}

// The draw is 0 to 99 and p wins below his chance, so 0 never wins and 100 always does.
MatchPlayer *PLAYER_firstTimeWinner(MatchPlayer *p, MatchPlayer *c)
{
    return (int32_t)(RNG_next() % 100) < PLAYER_getContestChance(p, c) ? p : c;
}
