// The pitch-side props: four corner flags that sway when the ball brushes
// them and two loose props by the goals that the ball can knock flying.
// Presentation only, in floats; the engine's own random numbers pick a
// bounce's spin, so the simulation's draws are never touched.
#include "game/match/props.h"

#include "engine/sys/rand.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/shell.h"
#include "game/present/replay.h"
#include "game/present/world.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kLooseReach = 12.0f;
constexpr float kFlagReach = 32.0f;
constexpr float kFlagPushDivisor = 30.0f;
constexpr float kGravity = 3.6f;
constexpr float kBounceKeep = 0.2f;
constexpr float kBounceSpread = 0.4f;
constexpr float kBounceStop = 1.5f;
// About 1.646 radians, or 94 degrees, added by flyLoose on each call until a bounce cuts it down.
constexpr float kSpin = kPi / 8 + 0.785f + 0.46875f;
constexpr float kSwaySpring = 0.25f;
constexpr float kSwayDamping = 1.1f;
constexpr float kRest = 0.002f;
constexpr float kLaunchUp = 15.0f;
constexpr float kLaunchMost = 20.0f;
constexpr float kFirstWord = 1.6f;
constexpr float kFixedOne = 65536.0f;
// In bytes. The props fill 18 floats, 72 bytes, ahead of it, so words added to the capture have 24
// bytes of room before they would overwrite the net state.
constexpr int32_t kNetStateOffset = 96;

struct PropsState {
    PropFlag flags[4];
    PropLoose loose[2];
};
PropsState g_props;

float distance3(const float a[3], const GamePoint &b)
{
    float dx = a[0] - (float)b.x, dy = a[1] - (float)b.y, dz = a[2] - (float)b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Gives a resting prop a fixed upward speed of 15 and takes its horizontal speed from the ball,
// converted from 16.16. The nonzero upward speed is what makes PROPS_update hand the prop to
// flyLoose in the same update.
void kickLoose(PropLoose &p, const MatchBall &ball)
{
    p.velocity[1] = kLaunchUp;
    float vx = (float)ball.velocity.x / kFixedOne;
    float vz = (float)ball.velocity.z / kFixedOne;
    p.velocity[0] = vx > kLaunchMost ? kLaunchMost : vx;
    p.velocity[2] = vz > kLaunchMost ? kLaunchMost : vz;
    p.heading = std::atan2(p.velocity[2], p.velocity[0]);
    p.spinAngle = 0;
    p.spinSpeed = kSpin;
}

// One step of flight: move first, then apply gravity. From a launch at 15 the heights run 15,
// 26.4, 34.2, 38.4, 39, 36, 29.4, 19.2, 5.4, and the tenth step lands below 0 with a speed of -21.
void flyLoose(PropLoose &p)
{
    for (int i = 0; i < 3; i++)
        p.position[i] += p.velocity[i];
    p.velocity[1] -= kGravity;
    p.spinAngle += p.spinSpeed;
    if (p.position[1] >= 0)
        return;
    // A landing at -21 rebounds at 4.2, the next at about 2.04, then 1.75; the fourth gives 1.09,
    // which is under kBounceStop and ends the flight.
    p.velocity[1] = -kBounceKeep * p.velocity[1];
    p.velocity[0] *= kBounceSpread;
    p.velocity[2] *= kBounceSpread;
    p.spinSpeed *= kBounceSpread;
    if (RAND_next() & 0x40)
        p.spinSpeed = -p.spinSpeed;
    // Height and vertical speed must become exactly 0, since PROPS_update compares with 0 both to
    // stop flying the prop and to let the ball kick it again. Horizontal speed may remain; it
    // moves nothing while flyLoose isn't called.
    p.position[1] = 0;
    if (p.velocity[1] < kBounceStop)
        p.velocity[1] = 0;
}

// A damped spring: about 16 percent of the angle is pulled back, the speed is added, then the
// speed decays by 1.1. Starting from speed 1.0 the angle goes to 1.0, then to 0.841 + 0.909 =
// 1.75, which is folded back to 1.39 with the speed now -0.826.
void swayFlag(PropFlag &f)
{
    float a = f.swayAngle;
    a -= a * kSwaySpring * (2.0f / kPi);
    a += f.swaySpeed;
    f.swaySpeed /= kSwayDamping;
    // The flag can't lean past a quarter turn, so the excess is mirrored back and the motion
    // reversed.
    if (a > kPi / 2) {
        a = kPi - a;
        f.swaySpeed = -f.swaySpeed;
    } else if (a < -kPi / 2) {
        a = -kPi - a;
        f.swaySpeed = -f.swaySpeed;
    }
    // Both must be small: a flag swinging through the upright has a tiny angle but still carries
    // speed.
    if (std::fabs(a) < kRest && std::fabs(f.swaySpeed) < kRest) {
        a = 0;
        f.swaySpeed = 0;
    }
    f.swayAngle = a;
}

} // namespace

void PROPS_init()
{
    const PitchGeometry *pitch = PITCH_get();
    std::memset(&g_props, 0, sizeof g_props);
    float hw = (float)pitch->halfWidth, hl = (float)pitch->halfLength;
    // The order fixes what a flag index means: bit 0 selects positive x, bit 1 positive z.
    const float corners[4][2] = {{-hw, -hl}, {hw, -hl}, {-hw, hl}, {hw, hl}};
    for (int i = 0; i < 4; i++) {
        g_props.flags[i].position[0] = corners[i][0];
        g_props.flags[i].position[2] = corners[i][1];
        g_props.flags[i].pushDirection = kFirstWord;
    }
    float gw = (float)pitch->goalHalfWidth;
    const float starts[2][3] = {{gw - 12, 0, hl + 48}, {gw - 8, 0, -(hl + 32)}};
    for (int i = 0; i < 2; i++) {
        std::memcpy(g_props.loose[i].start, starts[i], sizeof starts[i]);
        std::memcpy(g_props.loose[i].position, starts[i], sizeof starts[i]);
    }
    REPLAY_setExtraCallback(MATCH_captureReplayExtra);
}

// Contacts are tested before motion, so a prop hit now moves in this same update. The steps aren't
// scaled by time, so the speed of the motion depends on how often this is called.
void PROPS_update()
{
    const MatchBall &ball = *MATCH_getBall();
    for (PropLoose &p : g_props.loose)
        if (p.position[1] == 0 && p.velocity[1] == 0 && distance3(p.position, ball.pos) < kLooseReach)
            kickLoose(p, ball);
    for (PropFlag &f : g_props.flags) {
        // A flag still swaying ignores the ball, so a ball staying within reach doesn't restart
        // the sway.
        if (f.swayAngle != 0 || f.swaySpeed != 0 || distance3(f.position, ball.pos) >= kFlagReach)
            continue;
        float vx = (float)ball.velocity.x / kFixedOne, vz = (float)ball.velocity.z / kFixedOne;
        f.swayAngle = 0;
        f.swaySpeed = (std::fabs(vx) + std::fabs(vz)) / kFlagPushDivisor;
        f.pushDirection = std::atan2(vz, vx);
    }
    // The height test keeps a prop flying if its vertical speed happens to be 0 at the top of the
    // arc.
    for (PropLoose &p : g_props.loose)
        if (p.velocity[1] != 0 || p.position[1] >= 0.1f)
            flyLoose(p);
    for (PropFlag &f : g_props.flags)
        swayFlag(f);
}

// Layout: floats 0..7 hold angle and speed for the four flags, floats 8..17 hold position, spin
// angle and heading for the two loose props. PROPS_getFlag and MATCH_getReplayNetState read by
// these offsets, so change them together.
void MATCH_captureReplayExtra(void *extra)
{
    float *out = static_cast<float *>(extra);
    for (const PropFlag &f : g_props.flags) {
        *out++ = f.swayAngle;
        *out++ = f.swaySpeed;
    }
    for (const PropLoose &p : g_props.loose) {
        for (float v : p.position)
            *out++ = v;
        *out++ = p.spinAngle;
        *out++ = p.heading;
    }
    WORLD_getNetState(static_cast<uint8_t *>(extra) + kNetStateOffset);
}

void PROPS_getFlag(int32_t index, float position[3], float *swayAngle, float *swaySpeed)
{
    // Indexes wrap, so 5 means flag 1. The position is the live one even in a replay, because
    // flags don't move after PROPS_init.
    const PropFlag &f = g_props.flags[index & 3];
    std::memcpy(position, f.position, sizeof f.position);
    const float *replay = MATCH_isReplayRunning() ? static_cast<const float *>(REPLAY_getExtraData()) : nullptr;
    *swayAngle = replay ? replay[2 * (index & 3)] : f.swayAngle;
    *swaySpeed = replay ? replay[2 * (index & 3) + 1] : f.swaySpeed;
}

void MATCH_getCornerFlag(int32_t index, int32_t position[3], float *angle, int32_t *word)
{
    float at[3], sway, speed;
    PROPS_getFlag(index, at, &sway, &speed);
    if (position)
        for (int k = 0; k < 3; k++)
            position[k] = (int32_t)(at[k] * kFixedOne);
    if (angle)
        *angle = sway;
    // The bits are copied, not converted: a speed of 1.0 arrives as 0x3F800000.
    if (word)
        std::memcpy(word, &speed, sizeof speed);
}

const void *MATCH_getReplayNetState()
{
    if (!MATCH_isReplayRunning())
        return nullptr;
    const uint8_t *extra = static_cast<const uint8_t *>(REPLAY_getExtraData());
    return extra ? extra + kNetStateOffset : nullptr;
}

const PropFlag *PROPS_flag(int32_t index)
{
    return &g_props.flags[index & 3];
}

const PropLoose *PROPS_loose(int32_t index)
{
    return &g_props.loose[index & 1];
}
