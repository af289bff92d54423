// The programmed cameras the camera system hands its start and update to:
// 17 the scene camera (scenecam.cpp), 18 the turntable, 19 the reverse orbit, 20 the shake, 21 the restart side
// view, 22 a random shot of the data file's lists and 23 the end camera that
// follows the ball from a fixed heading.
#include "game/present/camera/camerarec.h"

#include "engine/math/fix.h"
#include "engine/mem/byteorder.h"
#include "game/present/camera/cameraint.h"
#include "game/present/camera/cameramath.h"
#include "game/sim/rng.h"
#include "game/match/pitch.h"
#include "game/present/matchview.h"
#include "game/present/replay.h"

#include <cmath>

namespace {

// Two entry points, start and update, switch on the camera id and pass the shared CameraState to a
// handler; without a state, or for an id that has no case, they do nothing. Some handlers build a
// whole view, while the orbit and the shake alter the view already in the state and rely on its
// work words. The shot camera also keeps g_shot between calls: its start picks a record and
// prepares the deltas that its updates interpolate, so start has to come first.
constexpr int32_t kOne = 0x10000;
constexpr double kTwoPi = 6.283185307179586;
// The shot clock is held at this ceiling. Without it, adding steps would overflow 32 bits, turn
// the clock negative and put finished moves back before their delay.
constexpr int32_t kClockHeld = 0x7D000000;

// The running shot of camera 22: where its moves start, how far they go and
// whether it is mirrored. No shot (an empty list) keeps the view.
struct ShotRun {
    bool active;
    // Points into the attached data block, which must therefore stay loaded while the shot runs.
    const uint8_t *shot;
    bool mirrored;
    int32_t lookDelta[3];
    int32_t fovDelta;
    int32_t depthOfField;
};
ShotRun g_shot;

int32_t word(const uint8_t *shot, int32_t offset)
{
    return (int32_t)MEM_getle(shot + offset, 4);
}

bool runs(const uint8_t *shot, int32_t flagsAt)
{
    // Either bit 1 or bit 3 makes a move run. In the position flags, bit 3 also redirects the
    // moves' end points, as startShot shows.
    return (word(shot, flagsAt) & 0xA) != 0;
}

// t of a move once its delay has passed: a zero duration counts as reached.
int32_t moveT(int32_t clock, int32_t delay, int32_t duration)
{
    if (duration == 0)
        return kOne;
    // With a delay of 2, a duration of 4 and the clock at 3, t is 0.25. Callers check that the
    // delay has passed, so t does not go negative, and the cap holds the end point afterwards.
    int32_t t = FIX_div(clock - delay, duration);
    return t > kOne ? kOne : t;
}

void clearView(CameraState *st)
{
    st->pitch = st->heading = 0;
    st->fov = 0;
    st->extra = 0;
    for (int32_t k = 0; k < 3; k++)
        st->position[k] = st->look[k] = 0;
}

void place(CameraState *st, int32_t x, int32_t y, int32_t z)
{
    st->position[0] = x * kOne;
    st->position[1] = y * kOne;
    st->position[2] = z * kOne;
}

// One step of a shake amplitude toward 0.
int32_t towardZero(int32_t v)
{
    return v > 0 ? v - 1 : v < 0 ? v + 1 : 0;
}

void startTurntable(CameraState *st)
{
    clearView(st);
    st->flags |= CAM_CALLERSTEP;
    if (MATCHVIEW_get()->matchType != 1) {
        st->fov = 4620;
        place(st, 0, 160, 0);
        st->pitch = 1194;
        st->heading = 0;
    } else {
        st->fov = 4932;
        place(st, -417, 474, -155);
        st->pitch = 0;
        st->heading = 16384;
    }
}

void updateTurntable(CameraState *st)
{
    // This is 300 angle units per whole step, with the fraction dropped: a step of 32768 turns
    // 150. The cast to 16 bits wraps a full turn back to 0.
    st->heading = (uint16_t)(st->heading + (int32_t)(((int64_t)300 * kOne * st->step) >> 32));
}

// Across the look-at point at the orbit distance A, turned by B.
void updateReverseOrbit(CameraState *st)
{
    // work[0] is the orbit distance in whole units and work[1] the turn per update; both must be
    // filled before this runs.
    int32_t a = st->work[0];
    // The half turn added here and the one at the end cancel, so an update leaves the heading
    // work[1] farther on. The position is computed in between, from the heading before that turn.
    st->heading = (uint16_t)(st->heading + 32768);
    st->pitch = (uint16_t)-FIX_atan2fine(st->position[1] >> 16, a);
    int32_t s = 0, c = 0;
    FIX_sincosfine(st->heading, &s, &c);
    int64_t r = (int64_t)a * kOne;
    st->position[0] = st->look[0] - (int32_t)((r * s) >> 16);
    st->position[2] = st->look[2] + (int32_t)((r * c) >> 16);
    st->heading = (uint16_t)(st->heading + (st->work[1] & 0xFFFF));
    st->heading = (uint16_t)(st->heading + 32768);
}

void startShake(CameraState *st)
{
    st->work[0] = 6;
    st->work[1] = 4;
    st->work[2] = 4;
    // The flag starts at 1 so that the very first update jolts.
    st->work[4] = 1;
}

// A jolt on every other update, each axis's amplitude shrinking and turning.
void updateShake(CameraState *st)
{
    int32_t &z = st->work[0], &x = st->work[1], &y = st->work[2], &e = st->work[4];
    if (e == 1) {
        if (x != 0) {
            // Position and look point move together, so the picture shifts without changing the
            // view angles.
            st->position[0] += x * kOne;
            st->look[0] += x * kOne;
            // The sign flips and the size drops by one, so x jolts by 4, -3, 2, -1 and then stops.
            x = towardZero(-x);
        }
        if (z != 0) {
            st->position[2] += z * kOne;
            st->look[2] += z * kOne;
            // The extra - 1 makes this axis decay unevenly: from 6 the jolts are 6, -4, 4, -2, 2
            // and then none.
            z = towardZero(-(z - 1));
        }
        if (y != 0) {
            st->position[1] += y * kOne;
            st->look[1] += y * kOne;
            y = towardZero(-(y - 1));
        }
    }
    e ^= 1;
}

void sideView(CameraState *st)
{
    const MatchView *v = MATCHVIEW_get();
    const int32_t *spot = v->restartSpot;
    // Spots at x 0 or above, and phase 5, get the closer place and the shallower downward pitch.
    // Pitch values just under 65536 look below the horizon.
    bool near = spot[0] >= 0 || v->phase == 5;
    place(st, spot[0] + (near ? 880 : 1200), 800, spot[2]);
    st->pitch = near ? 59384 : 57384;
    for (int32_t k = 0; k < 3; k++)
        st->look[k] = spot[k] * kOne;
    st->heading = 16384;
    st->fov = 4000;
}

void startShot(CameraState *st)
{
    st->flags &= ~CAM_CALLERSTEP;
    // Cleared before anything can return, so an empty list cannot leave the previous shot running.
    g_shot.active = false;
    const CameraData *data = CAM_data();
    // User cameras 0..3 name their list directly; any other value draws one of the four at random.
    uint32_t list = st->userCamera <= 3 ? st->userCamera : (RNG_next() & 3);
    uint32_t count = data->shotCount[list];
    // An empty list has no shot to draw from: the view stays as it is.
    if (count == 0)
        return;
    st->shotList = list;
    st->shot = RNG_next() % count;
    st->shotClock = 0;
    const uint8_t *shot = data->block + data->shotList[list] + CAM_SHOTBYTES * st->shot;
    // With this bit the moves end at the setup of the same index: its reference point, a look
    // point of 0, 0, 0 and its base field of view, in place of the record's own end values.
    bool toSetup = (word(shot, 32) & 8) != 0;
    const CameraSetup &setup = data->setups[list];
    const int32_t ref[3] = {setup.refX, setup.refY, setup.refZ};
    for (int32_t k = 0; k < 3; k++) {
        st->position[k] = word(shot, 4 * k) * kOne;
        st->look[k] = word(shot, 36 + 4 * k) * kOne;
        // Deltas are end less start, in 16.16: from 100 to 300 stores 200 x 65536. A move that
        // does not run stores 0.
        st->shotDelta[k] = runs(shot, 32) ? ((toSetup ? ref[k] : word(shot, 12 + 4 * k)) - word(shot, 4 * k)) * kOne : 0;
        g_shot.lookDelta[k] = runs(shot, 68) ? ((toSetup ? 0 : word(shot, 48 + 4 * k)) - word(shot, 36 + 4 * k)) * kOne : 0;
    }
    st->fov = word(shot, 72);
    g_shot.fovDelta = runs(shot, 88) ? (toSetup ? setup.baseFov : word(shot, 76)) - word(shot, 72) : 0;
    const MatchView *v = MATCHVIEW_get();
    g_shot.mirrored = v->direction[v->restartTeam & 1] == 1;
    // Records are written for one direction of play. Negating z of both points turns the shot to
    // the other end, and this must happen before the view angles are taken.
    if (g_shot.mirrored) {
        st->position[2] = -st->position[2];
        st->look[2] = -st->look[2];
    }
    CAM_viewAngles(st->position, st->look, &st->heading, &st->pitch);
    st->extra = word(shot, 96);
    g_shot.depthOfField = word(shot, 92);
    g_shot.shot = shot;
    g_shot.active = true;
}

void updateShot(CameraState *st)
{
    if (!g_shot.active)
        return;
    const uint8_t *shot = g_shot.shot;
    int64_t clock = (int64_t)st->shotClock + st->step;
    st->shotClock = (int32_t)(clock > kClockHeld ? kClockHeld : clock);
    int32_t mirror = g_shot.mirrored ? -1 : 1;
    // Until its delay has passed, a move leaves the value the start stored, which is already
    // mirrored.
    if (runs(shot, 32) && st->shotClock >= word(shot, 28)) {
        int32_t t = moveT(st->shotClock, word(shot, 28), word(shot, 24));
        // The position is rebuilt from the unmirrored record instead of being added to, so no
        // rounding error builds up, and the mirror has to be applied again afterwards.
        for (int32_t k = 0; k < 3; k++)
            st->position[k] = word(shot, 4 * k) * kOne + CAM_mulRound(st->shotDelta[k], t);
        st->position[2] *= mirror;
    }
    if (runs(shot, 68) && st->shotClock >= word(shot, 64)) {
        int32_t t = moveT(st->shotClock, word(shot, 64), word(shot, 60));
        for (int32_t k = 0; k < 3; k++)
            st->look[k] = word(shot, 36 + 4 * k) * kOne + CAM_mulRound(g_shot.lookDelta[k], t);
        st->look[2] *= mirror;
    }
    if (runs(shot, 88) && st->shotClock >= word(shot, 84)) {
        int32_t t = moveT(st->shotClock, word(shot, 84), word(shot, 80));
        st->fov = word(shot, 72) + CAM_mulRound(g_shot.fovDelta, t);
    }
    CAM_viewAngles(st->position, st->look, &st->heading, &st->pitch);
}

void startEnd(CameraState *st)
{
    st->flags &= ~CAM_CALLERSTEP;
    clearView(st);
    st->endDistance = 1120;
    st->heading = 0;
    st->pitch = 1600;
    st->fov = 3624;
}

// Behind the ball at a fixed distance along the heading, pulled in so the
// camera stays within a margin of the pitch, high enough to look down on it.
void updateEnd(CameraState *st)
{
    int32_t ball[3];
    if (st->flags & CAM_REPLAY) {
        REPLAY_getBallPosition(ball);
    } else {
        for (int32_t k = 0; k < 3; k++)
            ball[k] = MATCHVIEW_get()->ball[k];
    }
    const PitchGeometry *p = PITCH_get();
    float hw = (float)p->halfWidth, hl = (float)p->halfLength;
    // The followed point is held 128 units inside the pitch lines, even when the ball leaves the
    // field.
    float tx = std::fmin(std::fmax((float)ball[0] / kOne, -(hw - 128)), hw - 128);
    float ty = (float)ball[1] / kOne;
    float tz = std::fmin(std::fmax((float)ball[2] / kOne, -(hl - 128)), hl - 128);
    double angle = st->heading * kTwoPi / 65536.0;
    float dx = (float)std::sin(angle) * 1120.0f, dz = -(float)std::cos(angle) * 1120.0f;
    float xLimit = hw + 320, zLimit = hl + 320;
    // Pulling in shortens the offset along its own line by scaling the other component with it. At
    // heading 0, with tz = -3000 and a limit of 3500, dz goes from -1120 to -500. The z step below
    // can only shrink dx further, so the x limit still holds.
    if (std::fabs(tx + dx) > xLimit) {
        float want = (tx + dx > 0 ? xLimit : -xLimit) - tx;
        dz *= dx != 0 ? want / dx : 1.0f;
        dx = want;
    }
    if (std::fabs(tz + dz) > zLimit) {
        float want = (tz + dz > 0 ? zLimit : -zLimit) - tz;
        dx *= dz != 0 ? want / dz : 1.0f;
        dz = want;
    }
    float d = std::sqrt(dx * dx + dz * dz);
    // The height shrinks with the pulled-in distance and has a floor of 160 units.
    float h = std::fmax(d * ty / 1120.0f, 160.0f);
    // With the camera above the ball the angle is negative; the cast wraps it to the upper half of
    // the 16-bit turn.
    st->pitch = (uint16_t)(int32_t)std::lround(std::atan2(ty - h, d) / kTwoPi * 65536.0);
    st->position[0] = (int32_t)std::lround((tx + dx) * kOne);
    st->position[1] = (int32_t)std::lround(h * kOne);
    st->position[2] = (int32_t)std::lround((tz + dz) * kOne);
}

void start(int32_t id)
{
    CameraState *st = CAM_state();
    if (!st)
        return;
    switch (id) {
    case 17:
        cam::startSceneCamera(st);
        break;
    case 18:
        startTurntable(st);
        break;
    case 20:
        startShake(st);
        break;
    case 21:
        sideView(st);
        break;
    case 22:
        startShot(st);
        break;
    case 23:
        startEnd(st);
        break;
    default:
        break;
    }
}

void update(int32_t id)
{
    CameraState *st = CAM_state();
    if (!st)
        return;
    switch (id) {
    case 17:
        cam::updateSceneCamera(st);
        break;
    case 18:
        updateTurntable(st);
        break;
    case 19:
        updateReverseOrbit(st);
        break;
    case 20:
        updateShake(st);
        break;
    case 21:
        // The same function serves as start and update, so the view follows the restart spot if it
        // changes.
        sideView(st);
        break;
    case 22:
        updateShot(st);
        break;
    case 23:
        updateEnd(st);
        break;
    default:
        break;
    }
}

} // namespace

const CameraCodeHooks *CAM_codeHooks()
{
    // The table is static, so the returned pointer stays valid after the call.
    static const CameraCodeHooks hooks = {start, update};
    return &hooks;
}

int32_t CAM_getShotDepthOfField()
{
    // Holds 0 until a shot has been chosen, and an empty list leaves the previous shot's value.
    return g_shot.depthOfField;
}
