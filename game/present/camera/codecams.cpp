// The programmed cameras the camera system hands its start and update to:
// 18 the turntable, 19 the reverse orbit, 20 the shake, 21 the restart side
// view and 23 the end camera that follows the ball from a fixed heading.
#include "game/present/camera/camerarec.h"

#include "engine/math/fix.h"
#include "game/match/pitch.h"
#include "game/present/matchview.h"
#include "game/present/replay.h"

#include <cmath>

namespace {

constexpr int32_t kOne = 0x10000;
constexpr double kTwoPi = 6.283185307179586;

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
    st->heading = (uint16_t)(st->heading + (int32_t)(((int64_t)300 * kOne * st->step) >> 32));
}

// Across the look-at point at the orbit distance A, turned by B.
void updateReverseOrbit(CameraState *st)
{
    int32_t a = st->work[0];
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
    st->work[4] = 1;
}

// A jolt on every other update, each axis's amplitude shrinking and turning.
void updateShake(CameraState *st)
{
    int32_t &z = st->work[0], &x = st->work[1], &y = st->work[2], &e = st->work[4];
    if (e == 1) {
        if (x != 0) {
            st->position[0] += x * kOne;
            st->look[0] += x * kOne;
            x = towardZero(-x);
        }
        if (z != 0) {
            st->position[2] += z * kOne;
            st->look[2] += z * kOne;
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
    bool near = spot[0] >= 0 || v->phase == 5;
    place(st, spot[0] + (near ? 880 : 1200), 800, spot[2]);
    st->pitch = near ? 59384 : 57384;
    for (int32_t k = 0; k < 3; k++)
        st->look[k] = spot[k] * kOne;
    st->heading = 16384;
    st->fov = 4000;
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
    float tx = std::fmin(std::fmax((float)ball[0] / kOne, -(hw - 128)), hw - 128);
    float ty = (float)ball[1] / kOne;
    float tz = std::fmin(std::fmax((float)ball[2] / kOne, -(hl - 128)), hl - 128);
    double angle = st->heading * kTwoPi / 65536.0;
    float dx = (float)std::sin(angle) * 1120.0f, dz = -(float)std::cos(angle) * 1120.0f;
    float xLimit = hw + 320, zLimit = hl + 320;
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
    float h = std::fmax(d * ty / 1120.0f, 160.0f);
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
    case 18:
        startTurntable(st);
        break;
    case 20:
        startShake(st);
        break;
    case 21:
        sideView(st);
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
        sideView(st);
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
    static const CameraCodeHooks hooks = {start, update};
    return &hooks;
}
