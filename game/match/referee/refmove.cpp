// The referee on the pitch: his place for each phase and restart kind, the
// diagonal he runs on in play, and his per-tick movement and facing.
#include "game/match/referee/refshare.h"

#include "engine/math/fix.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/player/movement.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

#include <cstdlib>

namespace {

constexpr int32_t kDiagonalClearance = 288;
constexpr int32_t kGoalKickX = 160;
constexpr int32_t kPenaltyX = 384, kPenaltyZ = 480;
constexpr int32_t kFreeKickNear = 288, kFreeKickFar = 576;
constexpr int32_t kWalkOffSpeed = 0x30000;  // 3.0
constexpr int32_t kGoalRunSpeed = 0x60000;  // 6.0
// In the same 16.16 scale as the speeds above, 2.0 and 4.0.
constexpr int32_t kFacingLow = 0x20000, kFacingHigh = 0x40000;
constexpr int32_t kFacingDepth = 1440;
constexpr uint32_t kMatchTypePractice = 1;

// Toward 0 by d: minus for a non-negative coordinate.
int32_t towardZero(int32_t v, int32_t d)
{
    // The result may cross 0: 500 by 288 gives 212, but 100 by 288 gives -188.
    return v >= 0 ? v - d : v + d;
}

} // namespace

// About three quarters of the point's distance from the halfway line, on the
// line x = -z/2, and never within 288 of the point itself.
GamePoint REF_diagonalPoint(const GamePoint &q)
{
    // A point at z = 1000 gives z = 750 and x = -375.
    int32_t z = q.z - (q.z >> 2);
    int32_t x = (-z) >> 1;
    int32_t dx = x - q.x, dz = z - q.z;
    // When too close, both axes are pushed away from the point, a zero difference counting as
    // positive. A ball on the centre spot gives (0, 0) first and then (288, 288).
    if (FX_octDistance(dx, dz) < kDiagonalClearance) {
        x += dx >= 0 ? kDiagonalClearance : -kDiagonalClearance;
        z += dz >= 0 ? kDiagonalClearance : -kDiagonalClearance;
    }
    return {x, 0, z};
}

// Restart kinds read the ball's restart spot, so it must be set before this call. The run speed is
// the default that single cases replace.
void REF_setTargetForPhase(uint32_t kind)
{
    AnimActor *a = REF_module().state.actor;
    if (!a || (uint32_t)REF_matchType() == kMatchTypePractice)
        return;
    ANIM_setSpeed(a, ANIM_getRunSpeed(a), 0);
    const PitchGeometry *pitch = PITCH_get();
    const GamePoint &s = MATCH_getBall()->restartSpot;
    GamePoint p;
    switch (kind) {
    case PHASE_KICKOFF:
        p = {pitch->centreCircleRadius, 0, 0};
        break;
    case PHASE_THROW_IN:
    case PHASE_CORNER:
        ANIM_setSpeed(a, ANIM_getSprintSpeed(a), 0);
        p = REF_diagonalPoint(s);
        break;
    case PHASE_GOAL_KICK:
    case PHASE_SHOT_GOAL_KICK:
        ANIM_setSpeed(a, ANIM_getSprintSpeed(a), 0);
        p = {kGoalKickX, 0, 0};
        break;
    case PHASE_PENALTY:
    case PHASE_SHOOTOUT_KICK:
        // He stands short of the spot toward the halfway line, mirrored by end: a spot at (0,
        // 1000) gives (-384, 520), one at (0, -1000) gives (384, -520).
        p = s.z >= 0 ? GamePoint{s.x - kPenaltyX, s.y, s.z - kPenaltyZ} : GamePoint{s.x + kPenaltyX, s.y, s.z + kPenaltyZ};
        break;
    case PHASE_FREE_KICK: {
        ANIM_setSpeed(a, ANIM_getSprintSpeed(a), 0);
        // True when |x| + |z| exceeds half the length, and then the larger step back is along the
        // pitch. With a half length of 2000, a spot at (900, 1300) gives (612, 724).
        bool along = std::abs(s.x) > pitch->halfLength - std::abs(s.z);
        int32_t dx = along ? kFreeKickNear : kFreeKickFar, dz = along ? kFreeKickFar : kFreeKickNear;
        p = {towardZero(s.x, dx), s.y, towardZero(s.z, dz)};
        break;
    }
    // His own position becomes the target, so he stays where he is.
    case PHASE_STOPPED: {
        const int32_t *at = ANIM_getIntPosition(a);
        p = {at[0], at[1], at[2]};
        break;
    }
    case PHASE_IN_PLAY:
        p = REF_diagonalPoint(MATCH_getBall()->pos);
        break;
    case PHASE_KICKOFF_SETUP:
    case PHASE_NEXT_PERIOD:
    case PHASE_DRAWN:
    case PHASE_WON:
    case PHASE_WON_ON_SCORE:
        ANIM_setSpeed(a, kWalkOffSpeed, 0);
        p = pitch->entryPoints[0];
        break;
    case PHASE_GOAL:
    case PHASE_SHOOTOUT_MISS:
        ANIM_setSpeed(a, kGoalRunSpeed, 0);
        p = {pitch->centreCircleRadius, 0, 0};
        break;
    // An unlisted kind keeps the old target, though the run speed has already been set.
    default:
        return;
    }
    ANIM_setTarget(a, &p.x);
}

void REF_moveActor()
{
    AnimActor *a = REF_module().state.actor;
    if (!a)
        return;
    PLAYER_updateMovement(nullptr, nullptr, 0, 0);
    ANIM_toggleFlags(a, 0);
}

void REF_faceActor()
{
    AnimActor *a = REF_module().state.actor;
    if (!a || (REF_block().aiFlags & AIFLAG_PLAYERS_HELD))
        return;
    const GamePoint &ball = MATCH_getBall()->pos;
    const int32_t *at = ANIM_getIntPosition(a);
    ANIM_lookAt(a, &ball.x);
    // Facing the ball is the default, and the test below may replace this heading.
    ANIM_setTargetHeading(a, FIX_atan2(ball.x - at[0], ball.z - at[2]));
    // Both speed bounds are exclusive: at 3.0 and more than 1440 from the ball in z he faces his
    // travel, while at 6.0, or when standing, he keeps facing the ball.
    int32_t speed = ANIM_getMoveSpeed(a);
    // Running across the pitch far from the ball he looks where he goes.
    if (speed > kFacingLow && speed < kFacingHigh && std::abs(ball.z - at[2]) > kFacingDepth)
        ANIM_setTargetHeading(a, ANIM_getTravelHeading(a));
}
