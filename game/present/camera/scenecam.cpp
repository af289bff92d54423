// Camera 17, the scene camera: the requests a scene leaves in the command
// block, the moves, follows, pans, orbits and spline paths its mode word
// keeps running, and the spline followers that walk a scene's camera track.
#include "game/present/scenecam.h"

#include "engine/math/fix.h"
#include "engine/math/fmath.h"
#include "engine/mem/byteorder.h"
#include "game/match/event.h"
#include "game/present/camera/cameramath.h"
#include "game/present/camera/camerarec.h"
#include "game/present/camera/cameraint.h"

#include <cmath>
#include <cstring>

namespace {

// One in 16.16 fixed point, the format of the positions, clock differences and fractions below.
// Field of view values are plain integers, which is why their sums shift by 32 where others shift
// by 16.
constexpr int32_t kOne = 0x10000;
constexpr uint32_t kCameraChanged = 147;

// The single block through which a scene and the camera work together. CAM_getSceneBlock hands out
// its address, requests() turns its request bits into start values, and the update functions then
// apply its mode bits. Its mirror factors also act on every spline follower placed here, whoever
// owns the follower.
SceneCameraBlock g_block;

// Reads a little-endian float from raw track bytes. Copying the assembled bits avoids a misaligned
// or wrongly typed load.
float f32(const uint8_t *at)
{
    uint32_t bits = (uint32_t)MEM_getle(at, 4);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Fraction 0..1 (16.16) of a timed behaviour; one that lasts no time is
// done at once (a divide by zero otherwise).
int32_t fraction(int32_t clock, int32_t start, int32_t duration)
{
    if (duration <= 0)
        return kOne;
    // With start 100, duration 200 and clock 150 this gives 0.25, or 16384. The clamp holds a
    // finished behaviour at its end value, and one whose start is still ahead at its first value.
    int32_t t = FIX_div(clock - start, duration);
    return t < 0 ? 0 : t > kOne ? kOne : t;
}

int32_t roundMul(int32_t a, int32_t t)
{
    return CAM_mulRound(a, t);
}

// A missing object counts as the origin, so an offset measured from it is the absolute position.
void objectPoint(const int32_t *object, int32_t out[3])
{
    for (int32_t k = 0; k < 3; k++)
        out[k] = object ? object[k] : 0;
}

// Midpoint of two angles of 65536 units a turn. When one lies in the first quarter and the other
// in the last, the plain mean would point the opposite way, so a whole turn is added first: 65000
// and 500 give (65500 + 65536) / 2 = 65518, not 32750. The cast wraps results past a full turn.
uint16_t average(uint16_t a, uint16_t b)
{
    int32_t x = a, y = b;
    if ((x < 16384 && y > 49152) || (y < 16384 && x > 49152))
        return (uint16_t)((x + y + 65536) / 2);
    return (uint16_t)((x + y) / 2);
}

// The view angles toward the look-at point, halfway from the present ones
// unless a cut asked for them directly.
void steer(CameraState *st, const SceneCameraBlock &b)
{
    uint16_t h = 0, p = 0;
    CAM_viewAngles(st->position, st->look, &h, &p);
    if (b.command & (1u << 1)) {
        st->heading = h;
        st->pitch = p;
    } else {
        // Halving the gap on each update eases the view in: a target 800 units away is 400, then
        // 200, then 100 units off while it stands still.
        st->heading = average(st->heading, h);
        st->pitch = average(st->pitch, p);
    }
}

// Must run after the position has been set for this request, because the offset is whatever
// separates the camera from the object at this moment.
void setFollowOffset(CameraState *st, SceneCameraBlock &b)
{
    int32_t at[3];
    objectPoint(b.follow, at);
    for (int32_t k = 0; k < 3; k++)
        b.followOffset[k] = st->position[k] - at[k];
}

void splinePoint(const SplineFollower &f, int32_t out[3])
{
    for (int32_t k = 0; k < 3; k++)
        out[k] = (int32_t)std::lround((double)f.point[k] * kOne);
}

void fovRequests(CameraState *st, SceneCameraBlock &b)
{
    // A direct value wins over a move requested at the same time; requests() then drops the losing
    // bit with the rest of the mask.
    if (b.command & SCENECAM_REQ_FOV) {
        st->fov = b.sceneFov;
        b.command &= ~SCENECAM_REQ_FOV;
    } else if (b.command & SCENECAM_REQ_FOVMOVE) {
        b.fovStart = b.clock;
        // Scaled by 65536 so that the product with a 16.16 fraction carries 32 fraction bits. From
        // 100 to 140 the delta is 40 * 65536, and at half time the update adds 20.
        b.fovDelta = (b.fovTo - b.fovFrom) * kOne;
        b.command &= ~SCENECAM_REQ_FOVMOVE;
        b.command |= 1u << 3;
    }
}

void positionRequests(CameraState *st, SceneCameraBlock &b)
{
    uint32_t &c = b.command;
    // One position request is served per update, in the order place, move, spline, follow. Follow
    // is the exception that can join a place: the offset is then measured from the new point, so
    // the copy has to come first.
    if (c & SCENECAM_REQ_PLACE) {
        std::memcpy(st->position, b.point, sizeof b.point);
        c &= ~SCENECAM_REQ_PLACE;
        if (c & SCENECAM_REQ_FOLLOW) {
            setFollowOffset(st, b);
            c &= ~SCENECAM_REQ_FOLLOW;
            c |= 0x6;
        }
    } else if (c & SCENECAM_REQ_MOVE) {
        // Only the start values are set here. The camera itself moves in updatePosition, and only
        // if the mode word has its move bit set.
        b.moveStart = b.clock;
        for (int32_t k = 0; k < 3; k++) {
            b.moveOrigin[k] = b.moveFrom[k];
            b.moveDelta[k] = b.moveTo[k] - b.moveFrom[k];
        }
        c &= ~SCENECAM_REQ_MOVE;
        c |= 0x6;
    } else if (c & SCENECAM_REQ_SPLINE) {
        SplineFollower &f = b.followers[0];
        // The follower is restarted on its own path, segments and count, so the scene must have
        // filled those in before raising the request. Both followers share splineOrigin.
        CAM_startSpline(&f, b.splineOrigin, f.path, f.segments, f.segmentCount);
        splinePoint(f, st->position);
        c &= ~SCENECAM_REQ_SPLINE;
        c |= 0x6;
    } else if (c & SCENECAM_REQ_FOLLOW) {
        setFollowOffset(st, b);
        c &= ~SCENECAM_REQ_FOLLOW;
        c |= 0x6;
    }
}

void lookRequests(CameraState *st, SceneCameraBlock &b)
{
    uint32_t &c = b.command;
    // The first matching request wins. The start and end views are both turned into angles, so
    // that a pan can interpolate the angles while a look move interpolates the point.
    if (c & SCENECAM_REQ_LOOKMOVE) {
        int32_t from[3];
        // The viewpoint is where the camera is about to be, not where it is: the object plus its
        // offset when following, otherwise the start of the move or the stored point.
        if ((b.mode & SCENECAM_FOLLOW) && b.lookObject) {
            int32_t at[3], object[3];
            objectPoint(b.follow, at);
            objectPoint(b.lookObject, object);
            for (int32_t k = 0; k < 3; k++) {
                st->look[k] = object[k] + b.lookOffset[k];
                from[k] = at[k] + b.followOffset[k];
            }
        } else {
            std::memcpy(st->look, b.lookFrom, sizeof b.lookFrom);
            std::memcpy(from, (b.mode & SCENECAM_MOVE) ? b.moveFrom : b.point, sizeof from);
        }
        CAM_viewAngles(from, st->look, &st->heading, &st->pitch);
        b.savedHeading = st->heading;
        b.savedPitch = st->pitch;
        uint16_t h = 0, p = 0;
        CAM_viewAngles(from, b.lookTo, &h, &p);
        // The 16-bit wrap picks the shorter way round: from 65000 to 500 the difference is -64500,
        // which becomes 1036, and the reverse becomes -1036.
        b.panHeadingDelta = (int16_t)(uint16_t)(h - b.savedHeading);
        b.panPitchDelta = (int16_t)(uint16_t)(p - b.savedPitch);
        b.lookStart = b.clock;
        c &= ~SCENECAM_REQ_LOOKMOVE;
        c |= 1u << 1;
    } else if (c & SCENECAM_REQ_LOOKANCHOR) {
        for (int32_t k = 0; k < 3; k++)
            st->look[k] = b.anchor[k] + b.lookOffset[k];
        CAM_viewAngles(st->position, st->look, &st->heading, &st->pitch);
        b.savedHeading = st->heading;
        b.savedPitch = st->pitch;
        c &= ~SCENECAM_REQ_LOOKANCHOR;
        c |= 1u << 1;
    } else if (c & SCENECAM_REQ_RESTOREANGLES) {
        st->heading = b.savedHeading;
        st->pitch = b.savedPitch;
        // With both deltas at zero, a pan still running in the mode word holds the restored angles
        // instead of turning away from them.
        b.panHeadingDelta = 0;
        b.panPitchDelta = 0;
        c &= ~SCENECAM_REQ_RESTOREANGLES;
    } else if (c & SCENECAM_REQ_PAN) {
        st->heading = b.savedHeading;
        st->pitch = b.savedPitch;
        b.panHeadingDelta = (int16_t)(uint16_t)(b.panTargetHeading - b.savedHeading);
        b.panPitchDelta = (int16_t)(uint16_t)(b.panTargetPitch - b.savedPitch);
        c &= ~SCENECAM_REQ_PAN;
    } else if (c & SCENECAM_REQ_LOOKSPLINE) {
        SplineFollower &f = b.followers[1];
        CAM_startSpline(&f, b.splineOrigin, f.path, f.segments, f.segmentCount);
        splinePoint(f, st->look);
        c &= ~SCENECAM_REQ_LOOKSPLINE;
        c |= 0x6;
    } else {
        // A cut of the angles can be combined with a look at an object, so these two are tested
        // separately. Without an object the look request does nothing and is dropped by
        // requests().
        if (c & SCENECAM_REQ_CUTANGLES) {
            c &= ~SCENECAM_REQ_CUTANGLES;
            c |= 1u << 1;
        }
        if ((c & SCENECAM_REQ_LOOKOBJECT) && b.lookObject) {
            for (int32_t k = 0; k < 3; k++)
                st->look[k] = b.lookObject[k] + b.lookOffset[k];
            CAM_viewAngles(st->position, st->look, &st->heading, &st->pitch);
            c &= ~SCENECAM_REQ_LOOKOBJECT;
        }
    }
}

void orbitRequests(CameraState *st, SceneCameraBlock &b)
{
    uint32_t &c = b.command;
    if (c & SCENECAM_REQ_SWEEP) {
        int32_t s = 0, co = 0;
        FIX_sincosfine(st->heading, &s, &co);
        // The direction (-s, co) is the way the heading faces on the ground, matching updateOrbit,
        // which puts the camera at (s, -c) from its look-at point.
        b.sweepVelocity[0] = roundMul(-b.orbitAmount, s);
        b.sweepVelocity[1] = roundMul(b.orbitAmount, co);
        std::memcpy(b.moveOrigin, st->position, sizeof b.moveOrigin);
        // Doubled only after the velocity has been taken from it. From here on it is the rate of
        // the field of view, which therefore changes by 2 for each unit the camera travels.
        b.orbitAmount *= 2;
        b.orbitStart = b.clock;
        c &= ~SCENECAM_REQ_SWEEP;
        c |= 0x6;
    }
    if (c & SCENECAM_REQ_ORBIT) {
        // Worked in doubles because the square of a 16.16 difference does not fit 32 bits. Only
        // ground distance counts: differences of 3 and 4 give 5.0, or 327680.
        double dx = ((double)b.point[0] - st->look[0]) / kOne;
        double dz = ((double)b.point[2] - st->look[2]) / kOne;
        b.orbitDistance = (int32_t)std::lround(std::sqrt(dx * dx + dz * dz) * kOne);
        b.orbitStart = b.clock;
        // The orbit starts from the present heading; the stored point supplies only distance and
        // height. A heading that does not match the point makes the camera jump on the first orbit
        // update.
        b.savedHeading = st->heading;
        b.savedPitch = st->pitch;
        // The amount is in degrees per clock unit. For 90 degrees the division gives 16384, and
        // the extra factor of 65536 lets updateOrbit multiply by the elapsed clock and shift by
        // 32: one unit later the heading has turned by 16384, a quarter turn. The field is shared
        // with the pan, whose delta is lost.
        b.panHeadingDelta = (int64_t)FIX_div(b.orbitAmount, 360 * kOne) * kOne;
        b.orbitStartHeight = b.point[1];
        b.orbitHeightRate = b.orbitDuration > 0 ? FIX_div(b.orbitTargetHeight - b.point[1], b.orbitDuration) : 0;
        c &= ~SCENECAM_REQ_ORBIT;
    }
}

// The order matters: look requests measure from the position and follow offset just set, and an
// orbit reads the look-at point and heading they leave. Unserved request bits are cleared too, so
// none carries over to a later update, and one event covers the whole batch.
void requests(CameraState *st, SceneCameraBlock &b)
{
    if (!(b.command & SCENECAM_REQUEST))
        return;
    fovRequests(st, b);
    positionRequests(st, b);
    lookRequests(st, b);
    orbitRequests(st, b);
    b.command &= ~SCENECAM_REQUEST;
    EVENT_raise(kCameraChanged, nullptr);
}

// One mode drives the position, in the order sweep, move, spline, follow. When a sweep ends, its
// bit is cleared but this update still places the camera; the next one falls through to whichever
// mode remains.
void updatePosition(CameraState *st, SceneCameraBlock &b)
{
    bool cut = (b.command & SCENECAM_CUTS) != 0;
    uint32_t m = b.mode;
    if (m & SCENECAM_SWEEP) {
        int32_t e = b.clock - b.orbitStart;
        if (e >= b.orbitDuration)
            b.mode &= ~SCENECAM_SWEEP;
        st->position[0] = b.moveOrigin[0] + roundMul(b.sweepVelocity[0], e);
        st->position[2] = b.moveOrigin[2] + roundMul(b.sweepVelocity[1], e);
        st->fov = b.sceneFov + (int32_t)(((int64_t)b.orbitAmount * e) >> 32);
    } else if (m & SCENECAM_MOVE) {
        int32_t t = fraction(b.clock, b.moveStart, b.moveDuration);
        for (int32_t k = 0; k < 3; k++) {
            int32_t p = b.moveOrigin[k] + roundMul(b.moveDelta[k], t);
            // Without a cut the camera goes halfway to the path point, so it trails a move and
            // keeps closing in after the fraction has reached one. The 64-bit sum keeps two large
            // coordinates from overflowing.
            st->position[k] = cut ? p : (int32_t)(((int64_t)st->position[k] + p) / 2);
        }
    } else if (m & SCENECAM_SPLINE) {
        CAM_advanceSpline(&b.followers[0], (float)st->step / kOne);
        splinePoint(b.followers[0], st->position);
    } else if ((m & SCENECAM_FOLLOW) && b.follow) {
        const int32_t *o = b.follow;
        const int32_t *off = b.followOffset;
        int32_t *p = st->position;
        uint32_t axes = m & (SCENECAM_FOLLOWX | SCENECAM_FOLLOWZ);
        // Without an axis bit the camera eases after the object on both ground axes. With one, the
        // chosen axis is copied directly and the other stays put. In both cases the height comes
        // from the offset alone, so the object's own height does not move the camera.
        if (axes == 0) {
            int32_t want[3] = {o[0] + off[0], off[1], o[2] + off[2]};
            for (int32_t k = 0; k < 3; k++)
                p[k] = cut ? want[k] : (int32_t)(((int64_t)p[k] + want[k]) / 2);
        } else {
            p[1] = off[1];
            if (axes & SCENECAM_FOLLOWX)
                p[0] = o[0] + off[0];
            if (axes & SCENECAM_FOLLOWZ)
                p[2] = o[2] + off[2];
        }
    }
    // Keeps the stored point at the present position, so a later orbit or look move that reads it
    // starts from here unless the scene writes another point first.
    std::memcpy(b.point, st->position, sizeof b.point);
}

void updateLook(CameraState *st, SceneCameraBlock &b)
{
    uint32_t m = b.mode;
    if ((m & SCENECAM_ANGLESFROMMOVES) && (m & (SCENECAM_MOVE | SCENECAM_FOLLOW)))
        steer(st, b);
    if (m & SCENECAM_NOLOOK)
        return;
    if (m & SCENECAM_PAN) {
        int32_t t = fraction(b.clock, b.lookStart, b.lookDuration);
        // The delta is signed and the cast wraps: from 65000 with delta 1036, half time gives
        // 65518 and full time 500.
        st->heading = (uint16_t)(b.savedHeading + (int32_t)(((int64_t)b.panHeadingDelta * t + 0x8000) >> 16));
        st->pitch = (uint16_t)(b.savedPitch + roundMul(b.panPitchDelta, t));
    } else if (m & SCENECAM_LOOKSPLINE) {
        CAM_advanceSpline(&b.followers[1], (float)st->step / kOne);
        splinePoint(b.followers[1], st->look);
        steer(st, b);
    } else if (m & SCENECAM_LOOKMOVE) {
        int32_t t = fraction(b.clock, b.lookStart, b.lookDuration);
        if ((m & SCENECAM_FOLLOW) && b.lookObject) {
            for (int32_t k = 0; k < 3; k += 2)
                st->look[k] = (int32_t)(((int64_t)st->look[k] + b.lookObject[k] + b.lookOffset[k]) / 2);
            st->look[1] = (int32_t)(((int64_t)st->look[1] + b.lookOffset[1]) / 2);
        } else {
            for (int32_t k = 0; k < 3; k++)
                st->look[k] = b.lookFrom[k] + roundMul(b.lookTo[k] - b.lookFrom[k], t);
        }
        steer(st, b);
    } else if (b.lookObject) {
        // The height is set outright while the ground axes ease toward the object. During an orbit
        // the angles are left to updateOrbit, which still has to place the camera.
        st->look[1] = b.lookOffset[1];
        for (int32_t k = 0; k < 3; k += 2)
            st->look[k] = (int32_t)(((int64_t)st->look[k] + b.lookObject[k] + b.lookOffset[k]) / 2);
        if (!(m & SCENECAM_ORBIT))
            CAM_viewAngles(st->position, st->look, &st->heading, &st->pitch);
    }
}

// Runs last because it circles the look-at point updateLook has just set, and it replaces the
// position chosen by updatePosition. The heading serves first as the angle on the circle: at 16384
// the camera stands one full distance along x from the look-at point. The final angles are then
// taken from that place.
void updateOrbit(CameraState *st, SceneCameraBlock &b)
{
    if (!(b.mode & SCENECAM_ORBIT))
        return;
    int32_t e = b.clock - b.orbitStart;
    if (e >= b.orbitDuration)
        b.mode &= ~SCENECAM_ORBIT;
    st->heading = (uint16_t)(b.savedHeading + (int32_t)((b.panHeadingDelta * e) >> 32));
    st->position[1] = b.orbitStartHeight + roundMul(b.orbitHeightRate, e);
    float s = 0, c = 0;
    MATH_sincosrev((float)st->heading / 65536.0f, &s, &c);
    st->position[0] = st->look[0] + (int32_t)std::lround((double)s * b.orbitDistance);
    st->position[2] = st->look[2] - (int32_t)std::lround((double)c * b.orbitDistance);
    std::memcpy(b.point, st->position, sizeof b.point);
    CAM_viewAngles(st->position, st->look, &st->heading, &st->pitch);
}

// Each axis of a segment's cubic at u.
void evaluate(const uint8_t *segment, float u, float out[3])
{
    // The coefficients start at byte 48, four floats per axis from the cubic term down to the
    // constant, evaluated by Horner's rule.
    for (int32_t k = 0; k < 3; k++) {
        const uint8_t *c = segment + 48 + 16 * k;
        out[k] = ((f32(c) * u + f32(c + 4)) * u + f32(c + 8)) * u + f32(c + 12);
    }
}

void place(SplineFollower *f, const float p[3])
{
    const SceneCameraBlock &b = g_block;
    f->point[0] = (float)b.mirrorX * p[0] + f->origin[0];
    f->point[1] = p[1] + f->origin[1];
    f->point[2] = (float)b.mirrorZ * p[2] + f->origin[2];
}

const uint8_t *segmentAt(const SplineFollower *f, int32_t i)
{
    return f->segments + (size_t)i * SCENECAM_SEGMENTBYTES;
}

} // namespace

SceneCameraBlock *CAM_getSceneBlock()
{
    return &g_block;
}

void CAM_clearSceneBlock()
{
    // The mirror factors must not stay zero, or each path would collapse onto the x and z of its
    // origin.
    g_block = {};
    g_block.mirrorX = g_block.mirrorZ = 1;
}

// Keeps the pointers without copying, so the track bytes must outlive the follower. A missing path
// or segment table, or a count below one, leaves zero segments: the point then rests at the origin
// and CAM_advanceSpline returns at once.
void CAM_startSpline(SplineFollower *f, const int32_t origin[3], const uint8_t *path, const uint8_t *segments,
                     int32_t count)
{
    f->segment = 0;
    f->localTime = f->time = 0;
    f->path = path;
    f->segments = segments;
    f->segmentCount = path && segments && count > 0 ? count : 0;
    f->endTime = f->segmentCount ? f32(path + 8) : 0;
    for (int32_t k = 0; k < 3; k++)
        f->origin[k] = (float)origin[k] / kOne;
    float p[3] = {0, 0, 0};
    // The constant terms of the first segment are its cubic at u = 0, the start of the path.
    if (f->segmentCount)
        for (int32_t k = 0; k < 3; k++)
            p[k] = f32(segments + 48 + 16 * k + 12);
    place(f, p);
}

void CAM_advanceSpline(SplineFollower *f, float dt)
{
    if (!f->segmentCount)
        return;
    f->time += dt;
    float p[3];
    if (f->time == 0) {
        evaluate(segmentAt(f, 0), 0, p);
        place(f, p);
        return;
    }
    if (f->time > f->endTime)
        f->time = f->endTime;
    const uint8_t *s = segmentAt(f, f->segment);
    // Bytes 140 and 144 hold a segment's start time and duration. A segment starting at 2.0 and
    // lasting 0.5 is left once the time is past 2.5; at 2.6, a next one starting at 2.5 and
    // lasting 1.0 is evaluated at u = 0.1. The index stops at the last segment.
    if (f32(s + 140) + f32(s + 144) < f->time && f->segment + 1 < f->segmentCount)
        s = segmentAt(f, ++f->segment);
    // A segment that lasts no time has nothing to evaluate: it is passed.
    while (!(f32(s + 144) > 0) && f->segment + 1 < f->segmentCount)
        s = segmentAt(f, ++f->segment);
    float duration = f32(s + 144);
    float u = duration > 0 ? (f->time - f32(s + 140)) / duration : 1.0f;
    f->localTime = f->time - f32(s + 140);
    evaluate(s, u, p);
    place(f, p);
}

void cam::startSceneCamera(CameraState *st)
{
    st->flags &= ~CAM_CALLERSTEP;
    st->pitch = st->heading = 0;
    st->fov = 0;
    st->extra = 0;
    for (int32_t k = 0; k < 3; k++)
        st->position[k] = st->look[k] = 0;
}

void cam::updateSceneCamera(CameraState *st)
{
    SceneCameraBlock &b = g_block;
    requests(st, b);
    // Requests are served even while the camera is inactive, but their cut bits stay set, because
    // the clearing at the end is reached only by an active update. The first active one therefore
    // still cuts.
    if (!(b.command & SCENECAM_ACTIVE))
        return;
    st->extra = b.extra;
    if (b.mode & SCENECAM_FOVMOVE) {
        int32_t t = fraction(b.clock, b.fovStart, b.fovDuration);
        st->fov = b.fovFrom + (int32_t)(((int64_t)b.fovDelta * t + 0x80000000LL) >> 32);
        // Stored back so that a later sweep, which adds to sceneFov, starts from the value the
        // move reached.
        b.sceneFov = st->fov;
    }
    updatePosition(st, b);
    updateLook(st, b);
    updateOrbit(st, b);
    b.command &= ~SCENECAM_CUTS;
}
