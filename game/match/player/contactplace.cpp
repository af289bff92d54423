// Where a player must stand so that an animation's contact frame (or its
// event A) puts his body on a point, where an animation leaves the body,
// and the shielding turn that brings him round the ball.
#include "game/match/player/intercept.h"

#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/kick.h"
#include "game/match/pitch.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/settings.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animsteer.h"

#include "engine/math/fix.h"

#include <cstdlib>

namespace {

constexpr int32_t kShieldAnim = 69;
constexpr int32_t kShieldStill = 0x18000;    // 1.5
constexpr int32_t kShieldBallSlow = 0x11999; // just under 1.1
constexpr int32_t kShieldReach = 80;

// Two equal points have no direction between them, so the caller names the heading to use then.
int32_t headingOr(const GamePoint &from, const GamePoint &to, int32_t none)
{
    int32_t dx = to.x - from.x, dz = to.z - from.z;
    return (dx || dz) ? FIX_atan2(dx, dz) : none;
}

} // namespace

// Measures the animation from its start to the contact frame and hands the figures to
// PLAYER_contactStandAt, which callers with those figures already at hand can use directly.
void PLAYER_contactStand(MatchPlayer *p, int32_t id, const GamePoint *target, int32_t dx, int32_t dz,
                         const GamePoint *facePoint, GamePoint *out)
{
    int32_t h0 = Animate_getHeadingAt(id, 0);
    int32_t distance = 0, heading = 0;
    Animate_getRange(id, 0, ANIM_FRAME_CONTACT, 0, 1, &distance, &heading);
    PLAYER_contactStandAt(p, distance, heading, h0, target, dx, dz, facePoint, out);
}

// The reference heading, by priority: from the target to the face point, else along dx, dz, else
// from the target to the player's own goal centre. PLAYER_contactStandFrom adds a half turn to it.
int32_t PLAYER_contactFaceHeading(MatchPlayer *p, const GamePoint *target, int32_t dx, int32_t dz,
                                  const GamePoint *facePoint)
{
    if (facePoint)
        return headingOr(*target, *facePoint, 0);
    if (dx || dz)
        return FIX_atan2(dx, dz);
    return headingOr(*target, PITCH_get()->goalCentres[p->team->side & 1], 0);
}

void PLAYER_contactStandFrom(int32_t f, uint32_t hasFacePoint, int32_t distance, int32_t displacementHeading,
                             int32_t startHeading, const GamePoint *target, GamePoint *out)
{
    // Without a face point, the direction in which the animation travels relative to its start is
    // included. With f 100, displacement 30 and start 10, h is 20 + 612 = 632, which wraps to
    // -392. The setting adds a second half turn that cancels the first and gives 120.
    int32_t h = hasFacePoint ? 0 : FX_wrapHeading(displacementHeading - startHeading);
    h += 512 + f;
    if (SETTINGS_getContactTurn(SETTINGS_get()))
        h += 512;
    FX_offsetPolarBack(target, distance, FX_wrapHeading(h), out);
    out->y = 0;
}

void PLAYER_contactStandAt(MatchPlayer *p, int32_t distance, int32_t displacementHeading, int32_t startHeading,
                           const GamePoint *target, int32_t dx, int32_t dz, const GamePoint *facePoint,
                           GamePoint *out)
{
    int32_t f = PLAYER_contactFaceHeading(p, target, dx, dz, facePoint);
    PLAYER_contactStandFrom(f, facePoint != nullptr, distance, displacementHeading, startHeading, target, out);
}

// Turns the animation so that its travel up to contact points at aim, then follows it to its end.
// Returns 0 with out untouched if either range cannot be measured.
int32_t PLAYER_animEndPoint(int32_t id, const GamePoint *start, const GamePoint *aim, int32_t offsetX, int32_t offsetZ,
                            GamePoint *out)
{
    int32_t d1 = 0, h1 = 0, d2 = 0, h2 = 0;
    if (Animate_getRange(id, 0, ANIM_FRAME_CONTACT, 0, 1, &d1, &h1) == -1 ||
        Animate_getRange(id, 0, ANIM_FRAME_END, 0, 1, &d2, &h2) == -1)
        return 0;
    GamePoint c = {start->x + offsetX, start->y, start->z + offsetZ};
    int32_t h;
    // When the offset start already lies on aim there is no heading to take. With no offset he is
    // turned toward halfway; with one, start and aim differ and give the heading.
    if (c.x != aim->x || c.z != aim->z)
        h = FIX_atan2(aim->x - c.x, aim->z - c.z);
    else if (offsetX == 0 && offsetZ == 0)
        h = start->z > 0 ? 512 : 0;
    else
        h = headingOr(*start, *aim, 0);
    // h - h1 is the turn applied to the whole animation. With h 200, h1 30 and h2 50, the end lies
    // d2 away on heading 220.
    FX_offsetPolar(&c, d2, h - h1 + h2, out);
    out->y = 0;
    return 1;
}

// Works out by how much the animation's event A would miss the ball if played from here in his
// present facing. out holds the start heading, the miss in x and z, the frames to the event and a
// 0.
void PLAYER_animContactPlacement(MatchPlayer *p, int32_t id, uint32_t presentBall, GamePoint *stand,
                                 int32_t out[5])
{
    int32_t distance = 0, heading = 0;
    int32_t frames = Animate_getRange(id, 0, ANIM_FRAME_EVENT_A, 0, 1, &distance, &heading);
    GamePoint ball = MATCH_getBall()->pos;
    uint32_t flags = 0;
    GamePoint ahead;
    // Uses the ball where it will be when the event comes, or its present position if the caller
    // asks for that or no prediction is available.
    if (!presentBall && BALL_positionAhead(frames, 1, &ahead, &flags))
        ball = ahead;
    const GamePoint pos = *MATCH_getPlayerIntPosition(p);
    int32_t facing = p->actor ? ANIM_getFacing(p->actor) : 0;
    int32_t request = facing - Animate_getHeadingAt(id, 0);
    int32_t a = FX_wrapHeading(request + heading);
    int32_t sine, cosine;
    FIX_sincos(a, &sine, &cosine);
    GamePoint end = {pos.x + FX_mul(distance, sine), 0, pos.z + FX_mul(distance, cosine)};
    out[0] = request;
    // The miss is both the drift to add while playing and the shift of the starting place: from x
    // 100 with a travel of 60 he ends at 160, so a ball at 200 gives a drift of 40 and a stand at
    // 140.
    out[1] = ball.x - end.x;
    out[2] = ball.z - end.z;
    out[3] = frames;
    out[4] = 0;
    *stand = {pos.x + out[1], 0, pos.z + out[2]};
}

// Returns 1 just when player and ball are both slow enough for the ball to be stopped dead.
// Otherwise it starts the turn or moves him toward its starting place, and returns 0.
int32_t PLAYER_shieldTurn(MatchPlayer *p)
{
    AnimActor *a = p->actor;
    if (!a || ANIM_isActing(a))
        return 0;
    MatchBall *ball = MATCH_getBall();
    if (ANIM_getMoveSpeed(a) < kShieldStill && ball->speed < kShieldBallSlow) {
        KICK_stopBall();
        return 1;
    }
    GamePoint stand;
    int32_t place[5];
    PLAYER_animContactPlacement(p, kShieldAnim, 0, &stand, place);
    const GamePoint pos = *MATCH_getPlayerIntPosition(p);
    GameDelta gap;
    // A gap under 80 is made up by drift spread over the frames to the event. A larger one has to
    // be run off first, so the turn waits for a later call.
    if (FX_deltaLength(&pos, &stand, &gap) < kShieldReach) {
        ANIM_play(a, kShieldAnim, place[0], nullptr, 0, 1);
        ANIM_setDrift(a, place[1], place[2], place[3]);
        if (ball->owner == p)
            ball->handHolder = p;
    } else {
        ANIM_setSpeed(a, ANIM_getSprintSpeed(a), 0);
        PLAYER_moveTo(p, &stand);
        p->flags &= ~PFLAG_MOVE_REQUEST;
        ANIM_goTo(a, &stand.x);
    }
    return 0;
}

// How far the ball's path is from coming straight at the player's front: 0 is head-on, 512 from
// behind. The frame's start position is 16.16 fixed point and is shifted to whole units. A ball
// that has not moved counts as heading 0.
int32_t PLAYER_ballPathAngle(MatchPlayer *p)
{
    const MatchBall *ball = MATCH_getBall();
    GamePoint start = {ball->frameStartPos.x >> 16, 0, ball->frameStartPos.z >> 16};
    int32_t travel = headingOr(start, ball->pos, 0);
    int32_t behind = (p->actor ? ANIM_getFacing(p->actor) : 0) + 512;
    return std::abs(FX_wrapHeading(travel - behind));
}
