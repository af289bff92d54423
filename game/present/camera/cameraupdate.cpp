// The data-defined cameras 0..16 and 24: the start, the target modes, the
// per-frame update with its angle limits, ball latches, angle follow and
// zoom-out, and the follow step that moves the position.
#include "game/present/camera/cameraint.h"

#include "game/present/camera/cameramath.h"
#include "game/present/cam.h"
#include "game/present/matchview.h"
#include "game/present/replay.h"

#include "engine/math/fix.h"
#include "engine/mem/byteorder.h"
#include "game/match/pitch.h"

#include <cstdlib>

namespace {

// Drives the data-defined cameras from a Frame, a per-call snapshot of the ball and its holder
// taken from the live match or the replay. An update sets the look point first, then moves the
// position, derives raw view angles from the two, limits them, and finally stores or eases them
// into the state. That order matters: the follow step reads the possession set with the look
// point, and the grid limits read the look point itself. Velocity, smoothed ball, latch bits and
// aim heading persist in CameraState between updates, so the start must run first to reset them.
constexpr int32_t kOne = 65536;
constexpr uint32_t kAimedPhase = 5;

// What the cameras read of the ball and its holder: the live match, or in
// replay mode the replay's snapshot.
struct Frame {
    const MatchView *view;
    const CameraData *data;
    CameraState *st;
    const CameraSetup *s;
    int32_t id;
    bool replay;
    int32_t ball[3];
    // keeper means nothing without owned: a replay word with its slot bits clear sets keeper even
    // when nobody has the ball, which is why keeperHolds tests both.
    bool owned, keeper;
    int32_t ownerTeam;
    // Holder position and facing stay zero when there is no owner, so test owned before using
    // them.
    int32_t holder[3];
    int32_t facing;
};

int32_t tableWord(const CameraData *d, uint32_t offset, uint32_t index)
{
    return (int32_t)MEM_getle(d->block + offset + 4 * index, 4);
}

uint16_t gridWord(const CameraData *d, uint32_t offset, uint32_t cell, uint32_t word)
{
    return (uint16_t)MEM_getle(d->block + offset + 8 * cell + 2 * word, 2);
}

int32_t pathWord(const CameraData *d, const CameraSetup *s, int32_t entry, int32_t axis)
{
    return (int32_t)MEM_getle(d->block + s->path + 12 * (uint32_t)entry + 4 * (uint32_t)axis, 4);
}

bool userCamera(int32_t id)
{
    return id < 8;
}

bool hasOwner(const Frame &f)
{
    return f.owned;
}

bool keeperHolds(const Frame &f)
{
    return f.owned && f.keeper;
}

bool aimedRestart(const Frame &f)
{
    return f.view->phase == kAimedPhase && !f.replay;
}

void copy3(int32_t *to, const int32_t *from)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// Number of the first four boundaries the value reaches.
int32_t zoneOf(const CameraSetup *s, int32_t value)
{
    int32_t zone = 0;
    // The result runs from 0 to 4, and the fifth boundary is not read. With boundaries -600, -200,
    // 200 and 600, a value of 0 passes two of them and gives zone 2. The boundaries have to
    // ascend, because the count stops at the first one not reached.
    while (zone < 4 && value >= s->zones[zone] * kOne)
        zone++;
    return zone;
}

// desired - position over divisor x 65536, without the 32-bit overflow of
// the divisor's scaling: the same as a 16.16 division by the scaled divisor.
int32_t divScaled(int64_t a, int32_t divisor)
{
    // The two factors of 65536 cancel, leaving a / divisor truncated toward zero. The divisor must
    // not be 0; CAM_readData replaces zero divisors with 1 when it loads the setups.
    return (int32_t)((a * kOne) / ((int64_t)divisor * kOne));
}

void clampRanges(const CameraSetup *s, int32_t *x, int32_t *z)
{
    // The widths are full extents centred on the reference point: refX 0 with widthX 1000 allows
    // -500 to 500. The bounds are built in 64 bits so that a far reference point cannot wrap
    // before the comparison.
    int32_t hx = s->widthX / 2, hz = s->widthZ / 2;
    int64_t lowX = ((int64_t)s->refX - hx) * kOne, highX = ((int64_t)s->refX + hx) * kOne;
    int64_t lowZ = ((int64_t)s->refZ - hz) * kOne, highZ = ((int64_t)s->refZ + hz) * kOne;
    if (*x < lowX)
        *x = (int32_t)lowX;
    if (*x > highX)
        *x = (int32_t)highX;
    if (*z < lowZ)
        *z = (int32_t)lowZ;
    if (*z > highZ)
        *z = (int32_t)highZ;
}

// The aimed restart's heading: the aim heading turned by the aim's offset.
int32_t aimTurn(const Frame &f)
{
    int32_t aimHeading = (int32_t)f.st->aimHeading;
    // aimDirection counts 1024 steps to the turn. The mask brings the negated value back into
    // 0..1023 and the factor 64 makes it a 16-bit angle: 256 becomes 768, then 49152.
    int32_t a = ((-f.view->aimDirection) & 1023) * 64;
    int32_t d = aimHeading - a;
    // Across 0 the plain difference goes the long way round. An aim heading of 65000 against a =
    // 640 gives 64360, corrected here to -1176.
    if (aimHeading > 49152 && a < 16384)
        d -= 65536;
    else if (aimHeading < 16384 && a > 48152)
        d += 65536;
    // The heading covers just 1 / looseRelease of the way to the aim. Continuing with -1176 and a
    // divisor of 2, the result is 65588, which becomes 52 once cast to 16 bits.
    return aimHeading - d / f.s->looseRelease;
}

int32_t roundScaled(int32_t distance, int32_t ratio)
{
    // The product is rounded to whole units before going back to 16.16, so 100 at a ratio of 32768
    // gives exactly 50 units with no fraction.
    return (int32_t)(((((int64_t)distance * ratio) + 0x8000) >> 16) * kOne);
}

void targetMode2(const Frame &f, int32_t *t)
{
    const MatchView *v = f.view;
    if (keeperHolds(f))
        copy3(t, f.holder);
    // The zone offsets below apply to cameras 0..7 alone, and not in phase 0; otherwise the target
    // stays on the ball or the keeper.
    if (!userCamera(f.id) || !(f.st->target & CAM_ZONES) || v->phase == 0)
        return;
    int32_t zone = zoneOf(f.s, t[2]);
    // The zone table is written for one direction of play; possession 1 reads it mirrored, so zone
    // 0 becomes 4 and 2 stays 2.
    if (f.st->possession == 1)
        zone = 4 - zone;
    int32_t offset = f.s->zoneOffsets[zone];
    // The comparison holds for possession 1 with z at or above 0 and for possession 0 with z below
    // 0. There a positive offset moves the target toward the halfway line; in the other owned
    // cases it moves the target along the holder's facing. A loose ball gets no offset.
    if (keeperHolds(f) && f.st->possession == (uint32_t)(t[2] >= 0)) {
        if (t[2] <= 0)
            t[2] = (int32_t)((int64_t)t[2] + offset * kOne);
        else
            t[2] = (int32_t)((int64_t)t[2] - offset * kOne);
    } else if (hasOwner(f)) {
        int32_t sine = 0, cosine = 0;
        FIX_sincosfine(f.facing * 64, &sine, &cosine);
        t[0] = (int32_t)((int64_t)t[0] + (((int64_t)offset * kOne * sine) >> 16));
        t[2] = (int32_t)((int64_t)t[2] + (((int64_t)offset * kOne * cosine) >> 16));
    }
}

void targetMode5(const Frame &f, int32_t *t)
{
    const MatchView *v = f.view;
    const PitchGeometry *g = PITCH_get();
    int32_t L = g->halfLength * kOne;
    switch (v->phase) {
    case 1:
        // t[2] is left alone in this phase, so the look point still follows the ball along the
        // pitch.
        t[0] = f.id == 8 ? 0 : -g->halfWidth * kOne;
        t[1] = 0;
        break;
    case 2: {
        t[0] = f.id == 12 ? -576 * kOne : 0;
        t[1] = 0;
        int32_t z = (f.id == 13 ? g->penaltyLine + 192 : g->penaltyLine) * kOne;
        t[2] = f.ball[2] < 0 ? -z : z;
        break;
    }
    case 3:
    case 5: {
        int32_t z = f.ball[2];
        t[0] = 0;
        if (!hasOwner(f))
            t[1] = 0;
        else if (f.st->possession == 1)
            t[1] = CAM_mulRound(FIX_div((int32_t)((int64_t)z + L), 2 * L), f.s->ballRaise * kOne);
        else
            t[1] = CAM_mulRound(FIX_div((int32_t)((int64_t)L - z), 2 * L), f.s->ballRaise * kOne);
        // The look point is the goal line end picked by the restarting team's direction; the mask
        // keeps the index within the two teams.
        t[2] = v->direction[v->restartTeam & 1] == 1 ? -L : L;
        break;
    }
    default:
        break;
    }
}

void computeTarget(const Frame &f)
{
    CameraState *st = f.st;
    const MatchView *v = f.view;
    // While nobody has the ball, possession keeps the direction of the last owner, so mirrored
    // zones and paths do not flip during a pass.
    if (hasOwner(f))
        st->possession = v->direction[f.ownerTeam];
    int32_t t[3];
    copy3(t, f.ball);
    switch (st->target & CAM_TARGETMODE) {
    case 1:
        break;
    case 2:
        targetMode2(f, t);
        break;
    case 5:
        targetMode5(f, t);
        break;
    case 6: {
        int32_t half = PITCH_get()->halfLength * kOne;
        t[0] = 0;
        t[1] = 0;
        // The shift drops the fraction, so a ball less than one whole unit past the centre still
        // selects the negative end.
        t[2] = (f.ball[2] >> 16) < 1 ? -half : half;
        break;
    }
    default:
        // Modes without a case keep the previous target point, which the start sets to zero.
        copy3(t, st->targetPoint);
        break;
    }
    copy3(st->targetPoint, t);
    copy3(st->look, t);
}

Frame frameOf(CameraState *st, int32_t id)
{
    Frame f = {MATCHVIEW_get(), CAM_data(), st, st->setup, id, (st->flags & CAM_REPLAY) != 0, {}, false, false, 0, {},
               0};
    const MatchView *v = f.view;
    // Replay mode returns early so that the live owner cannot mix with the recorded ball. The view
    // pointer still refers to the live match, which is why phase tests elsewhere also check the
    // replay flag.
    if (f.replay) {
        REPLAY_getBallPosition(f.ball);
        uint32_t bits = REPLAY_getOwnerBits();
        f.owned = (bits & REPLAY_OWNED) != 0;
        f.keeper = (bits & REPLAY_OWNERSLOT) == 0;
        f.ownerTeam = bits & REPLAY_OWNERTEAM0 ? 0 : 1;
        if (f.owned) {
            REPLAY_getHolderPosition(f.holder);
            f.facing = REPLAY_getHolderFacing();
        }
        return f;
    }
    copy3(f.ball, v->ball);
    // An owner index outside the player array stands for a loose ball; this test also guards the
    // array access below.
    f.owned = v->owner >= 0 && v->owner < MATCHVIEW_PLAYERS;
    if (f.owned) {
        const MatchViewPlayer &p = v->players[v->owner];
        f.keeper = p.role == 0;
        // Players are stored eleven to a team, so index 10 belongs to team 0 and index 11 to team
        // 1.
        f.ownerTeam = v->owner / 11;
        copy3(f.holder, p.position);
        f.facing = p.facing;
    }
    return f;
}

int32_t customHeight(const CameraSetup *s)
{
    return s->adjust[CAM_CHANGED] ? s->adjust[CAM_CUSTOMHEIGHT] : 0;
}

// The height with the custom offset, in 16.16 (wrapping as 32-bit words do).
int32_t scaledHeight(const CameraSetup *s)
{
    return (int32_t)(((int64_t)s->height + customHeight(s)) * kOne);
}

void followStep(const Frame &f)
{
    CameraState *st = f.st;
    const CameraSetup *s = f.s;
    const MatchView *v = f.view;
    int32_t t[3];
    if (s->flags & CAM_SMOOTHED) {
        // Averaging with the ball halves the remaining gap on each update, whatever the step is.
        for (int i = 0; i < 3; i++)
            st->smoothed[i] = (int32_t)(((int64_t)st->smoothed[i] + f.ball[i]) >> 1);
        copy3(t, st->smoothed);
    } else {
        copy3(t, f.ball);
    }
    int32_t dx = (int32_t)(t[0] + (int64_t)s->offsetX * kOne);
    int32_t dz = (int32_t)(t[2] + (int64_t)s->offsetZ * kOne);
    if (s->flags & CAM_PATH) {
        int32_t count = (int32_t)s->pathCount;
        int32_t key = (s->flags & CAM_PATHBYX) ? 0 : 2;
        int32_t k = 1;
        // k becomes the end entry of the segment that holds the camera's present position, not the
        // desired one. It stops at count - 1, so positions beyond the path use the last segment.
        // The path needs at least 2 entries, which CAM_readData enforces, or entry k would lie
        // outside it.
        while (k < count - 1 && st->position[key] >= (int64_t)pathWord(f.data, s, k, key) * kOne)
            k++;
        int32_t D[3];
        for (int a = 0; a < 3; a++)
            D[a] = (int32_t)(((int64_t)pathWord(f.data, s, k, a) - pathWord(f.data, s, k - 1, a)) * kOne);
        int32_t desiredKey = key == 0 ? dx : dz;
        int32_t from = (int32_t)((int64_t)desiredKey - (int64_t)pathWord(f.data, s, k - 1, key) * kOne);
        // tt is the desired point's fraction along the segment: 25 units into a 100-unit segment
        // gives 0.25 in 16.16. It is not clamped, so a point beyond the segment extrapolates. A
        // segment of no length along the key axis gives 0 instead of a division by zero.
        int32_t tt = D[key] ? FIX_div(from, D[key]) : 0;
        if (st->possession == 1)
            k = count - k;
        // e is the height still missing: path height plus custom offset less the present height.
        // Part of it, scaled by the step, is applied per update, so the camera rises and sinks
        // gradually.
        int64_t e = (int64_t)pathWord(f.data, s, k - 1, 1) * kOne + CAM_mulRound(tt, D[1]) - st->position[1] +
                    (int64_t)customHeight(s) * kOne;
        int32_t q = divScaled((int32_t)e, s->heightDivisor);
        if (q != 0)
            st->position[1] = (int32_t)((int64_t)st->position[1] + CAM_mulRound(q, st->step));
        // The path's other coordinate is added to the ball position plus offset, so along that
        // axis the path acts as a displacement from the ball.
        if (key == 0)
            dz = (int32_t)(dz + (int64_t)pathWord(f.data, s, k - 1, 2) * kOne + CAM_mulRound(tt, D[2]));
        else
            dx = (int32_t)(dx + (int64_t)pathWord(f.data, s, k - 1, 0) * kOne + CAM_mulRound(tt, D[0]));
    } else {
        // Without a path the height is set outright, with no easing.
        st->position[1] = scaledHeight(s);
    }
    // The clamp comes before the restart handling, so the distance added for an aimed restart may
    // carry the camera beyond the setup's ranges.
    clampRanges(s, &dx, &dz);
    if (f.id != 8 && f.id != 9) {
        if (v->phase == kAimedPhase && !f.replay) {
            // With no aim in progress the camera holds its place during this phase.
            if (!v->aimActive)
                return;
            int32_t h = aimTurn(f);
            // The camera is put straight on a circle of radius looseThreshold around the clamped
            // point, skipping the easing below. The signs match startDataCamera, so the first
            // aimed update does not jump to the opposite side.
            dx = (int32_t)((int64_t)dx + roundScaled(s->looseThreshold, FIX_sinfine(h)));
            dz = (int32_t)((int64_t)dz - roundScaled(s->looseThreshold, FIX_cosfine(h)));
            st->position[0] = dx;
            st->position[2] = dz;
            return;
        }
    } else if (!f.replay) {
        if (hasOwner(f) && v->controllers[f.ownerTeam] != 0 && v->restartKind == 2) {
            dz = (int32_t)((int64_t)v->restartSpot[2] * kOne);
            // Camera 9 stands 1200 units to the side of the spot, but no farther out than half the
            // pitch width plus 850. The test keeps x above 0.
            if (f.id == 9 && v->restartSpot[0] > -1200) {
                int64_t x = (int64_t)v->restartSpot[0] + 1200, limit = PITCH_get()->halfWidth + 850;
                dx = (int32_t)((x < limit ? x : limit) * kOne);
            }
        }
        // Cameras 8 and 9 stand still in this phase, whatever target was worked out above.
        if (v->phase == kAimedPhase)
            return;
    }
    // The new velocity is the mean of the old one and the eased distance, which softens starts and
    // stops. At 100 units away with divisor 10, a step of 65536 and no velocity, the first update
    // moves 5 units and the second 7.25.
    int32_t vx = (int32_t)(((int64_t)CAM_mulRound(divScaled((int64_t)dx - st->position[0], s->followDivisor), st->step) +
                            st->velocityX) / 2);
    int32_t vz = (int32_t)(((int64_t)CAM_mulRound(divScaled((int64_t)dz - st->position[2], s->followDivisor), st->step) +
                            st->velocityZ) / 2);
    st->velocityX = vx;
    st->velocityZ = vz;
    st->position[0] = (int32_t)((int64_t)st->position[0] + vx);
    st->position[2] = (int32_t)((int64_t)st->position[2] + vz);
}

// Index over a table of boundaries: from 1 while below count - 1 and the
// value reaches the entry.
uint32_t cellIndex(const CameraData *d, uint32_t table, uint32_t count, int32_t value)
{
    // The result lies in 1..count - 1 and names the cell that ends at that boundary. count must be
    // at least 2, as count - 1 is unsigned and would wrap for 0; CAM_readData clears the grid bit
    // for smaller counts.
    uint32_t i = 1;
    while (i < count - 1 && value >= (int64_t)tableWord(d, table, i) * kOne)
        i++;
    return i;
}

void angleLimits(const Frame &f, uint16_t *heading, uint16_t *pitch)
{
    const CameraSetup *s = f.s;
    if (f.id == 16 || !(f.st->target & CAM_GRID))
        return;
    bool swap = (f.st->target & CAM_SWAP) != 0;
    // Table A normally divides z and table B x; the swap bit exchanges the two axes.
    uint32_t i = cellIndex(f.data, s->tableA, s->countA, swap ? f.st->look[0] : f.st->look[2]);
    uint32_t j = cellIndex(f.data, s->tableB, s->countB, swap ? f.st->look[2] : f.st->look[0]);
    // Cells lie row by row with countB - 1 to a row. For i = 2, j = 3 and countB = 5 the cell is 4
    // + 2 = 6.
    uint32_t cell = (i - 1) * (uint32_t)(s->countB - 1) + (j - 1);
    // A cell is four 16-bit words in the order heading high, heading low, pitch high, pitch low;
    // note that high comes first while CAM_arcClamp takes low first.
    uint16_t hHigh = gridWord(f.data, s->grid, cell, 0), hLow = gridWord(f.data, s->grid, cell, 1);
    uint16_t pHigh = gridWord(f.data, s->grid, cell, 2), pLow = gridWord(f.data, s->grid, cell, 3);
    // Cameras 0..7 and 15 treat the cell as limits, and 14 does so for the heading alone. The
    // remaining ones take the high words as fixed angles, with 8 and 9 keeping their computed
    // heading.
    if (userCamera(f.id) || f.id == 15) {
        *heading = CAM_arcClamp(*heading, hLow, hHigh, 0);
        *pitch = CAM_arcClamp(*pitch, pLow, pHigh, 1);
    } else if (f.id == 14) {
        *heading = CAM_arcClamp(*heading, hLow, hHigh, 0);
    } else if (f.id == 8 || f.id == 9) {
        *pitch = pHigh;
    } else {
        *heading = hHigh;
        *pitch = pHigh;
    }
}

void ballLatches(const Frame &f, uint16_t *heading, uint16_t *pitch)
{
    CameraState *st = f.st;
    const CameraSetup *s = f.s;
    if (hasOwner(f)) {
        // Any owner ends both latches at once, which also returns angleFollow to the normal rates.
        st->target &= ~(CAM_HIGHBALL | CAM_LOOSEBALL);
        return;
    }
    int32_t b[3];
    copy3(b, f.ball);
    uint16_t h = 0, p = 0;
    if ((int64_t)b[1] > (int64_t)s->highBallHeight * kOne) {
        b[1] = (int32_t)((int64_t)b[1] + s->ballRaise * kOne);
        CAM_viewAngles(st->position, b, &h, &p);
        // Once latched, the pitch tracks the high ball without the threshold test, until the ball
        // drops to highBallHeight or gains an owner. Before that, the ball must stand more than
        // highPitchThreshold away from the limited pitch.
        if (st->target & CAM_HIGHBALL) {
            *pitch = CAM_arcClamp(p, s->highPitchLow, s->highPitchHigh, 1);
        } else if (CAM_angularDistance(p, *pitch) > s->highPitchThreshold) {
            *pitch = CAM_arcClamp(p, s->highPitchLow, s->highPitchHigh, 1);
            st->target |= CAM_HIGHBALL;
        }
    } else {
        st->target &= ~CAM_HIGHBALL;
        CAM_viewAngles(st->position, b, &h, &p);
    }
    // A high ball's view above is of the same raised point: its heading serves.
    int32_t dist = CAM_angularDistance(h, *heading);
    // Setting and releasing use different limits. The heading is replaced in the update that sets
    // the latch; afterwards the latch selects looseRate in angleFollow until the distance falls
    // below looseRelease.
    if (st->target & CAM_LOOSEBALL) {
        if (dist < s->looseRelease)
            st->target &= ~CAM_LOOSEBALL;
    } else if (dist > s->looseThreshold) {
        st->target |= CAM_LOOSEBALL;
        *heading = CAM_arcClamp(h, s->looseLow, s->looseHigh, 0);
    }
}

void angleFollow(const Frame &f, uint16_t heading, uint16_t pitch)
{
    CameraState *st = f.st;
    const CameraSetup *s = f.s;
    // Cameras 0..7 ease the pitch, while 14 and 15 take it at once.
    if (userCamera(f.id))
        st->pitch = CAM_follow(st->pitch, pitch, (st->target & CAM_HIGHBALL) ? s->highPitchRate : s->pitchRate,
                               st->step);
    else
        st->pitch = pitch;
    // During an aimed restart the ordinary heading follow is skipped: the heading turns with the
    // aim or stays where it is.
    if (aimedRestart(f)) {
        if (f.view->restartKind == 1 && f.view->aimActive)
            st->heading = (uint16_t)aimTurn(f);
        return;
    }
    st->heading = CAM_follow(st->heading, heading, (st->target & CAM_LOOSEBALL) ? s->looseRate : s->headingRate,
                             st->step);
}

int32_t distanceOf(int32_t a, int32_t b)
{
    int32_t d = std::abs(a - b);
    // The shorter way round is taken: 65000 and 100 differ by 64900, which becomes 636.
    return d > 32767 ? 65536 - d : d;
}

void zoomOut(const Frame &f)
{
    CameraState *st = f.st;
    const MatchView *v = f.view;
    uint32_t team = v->restartTeam & 1;
    // Starting from the present field of view means this function can widen the view but not
    // narrow it.
    int32_t need = st->fov;
    for (int k = 0; k < 3; k++) {
        int32_t p = v->roleSlots[team][k];
        // Empty or invalid role slots and those marked -1 are passed over before the player array
        // is read.
        if (p < 0 || p >= MATCHVIEW_PLAYERS || v->roleMarks[team][k] == -1)
            continue;
        uint16_t h = 0, q = 0;
        CAM_viewAngles(st->position, v->players[p].position, &h, &q);
        int32_t dh = distanceOf(h, st->heading), dp = distanceOf(q, st->pitch);
        if (dh > need)
            need = dh;
        else if (dp > need)
            need = dp;
    }
    if (need > f.s->adjust[CAM_FOVMAX])
        need = f.s->adjust[CAM_FOVMAX];
    // The view widens by at most 24 per update: from 4000 toward 4050 it goes 4024, 4048, 4050. A
    // limit below the present value changes nothing.
    if (st->fov < need)
        st->fov = (int64_t)st->fov + 24 < need ? st->fov + 24 : need;
}

} // namespace

void cam::startDataCamera(CameraState *st, int32_t id)
{
    // st->setup must already point at this camera's setup; unlike the update, the start reads it
    // without a null check.
    Frame f = frameOf(st, id);
    const CameraSetup *s = f.s;
    // The target word is copied because its latch bits change while the camera runs; the setup's
    // own word stays untouched.
    st->target = s->target & ~(CAM_HIGHBALL | CAM_LOOSEBALL);
    for (int i = 0; i < 3; i++)
        st->targetPoint[i] = st->smoothed[i] = 0;
    st->velocityX = st->velocityZ = 0;
    st->flags &= ~CAM_CALLERSTEP;
    st->fov = s->baseFov;
    if (s->flags & CAM_SMOOTHED)
        copy3(st->smoothed, f.ball);
    const int32_t *t = f.ball;
    st->position[0] = (int32_t)((int64_t)s->offsetX * kOne + t[0]);
    st->position[1] = scaledHeight(s);
    st->position[2] = (int32_t)((int64_t)s->offsetZ * kOne + t[2]);
    if (id >= 8 && id <= 16 && (st->target & CAM_ZONES)) {
        bool swap = (st->target & CAM_SWAP) != 0;
        int32_t offset = s->zoneOffsets[zoneOf(s, swap ? t[0] : t[2])] * kOne;
        st->position[swap ? 0 : 2] = (int32_t)((int64_t)st->position[swap ? 0 : 2] + offset);
    }
    clampRanges(s, &st->position[0], &st->position[2]);
    // This has to precede the restart block and the view angles, which both read the look point it
    // stores.
    computeTarget(f);
    if (aimedRestart(f)) {
        // h points from the look target to the ball, plus a quarter turn to suit the sine and
        // cosine signs below. With the ball 100 units along +x from the target, h is 16384 and the
        // camera moves looseThreshold farther along +x, leaving the ball between it and the
        // target.
        int32_t h = FIX_atan2fine((t[2] >> 16) - (st->look[2] >> 16), (t[0] >> 16) - (st->look[0] >> 16)) + 16384;
        st->position[0] = (int32_t)((int64_t)st->position[0] + roundScaled(s->looseThreshold, FIX_sinfine(h)));
        st->position[2] = (int32_t)((int64_t)st->position[2] - roundScaled(s->looseThreshold, FIX_cosfine(h)));
        // aimTurn later measures the aim against this stored heading.
        st->aimHeading = (uint32_t)h & 0xFFFF;
    }
    // The first view takes its angles directly, without limits or easing.
    CAM_viewAngles(st->position, st->look, &st->heading, &st->pitch);
}

void cam::updateDataCamera(CameraState *st, int32_t id)
{
    if (!st->setup)
        return;
    Frame f = frameOf(st, id);
    const MatchView *v = f.view;
    computeTarget(f);
    if (userCamera(id)) {
        if (f.s->adjust[CAM_CHANGED])
            st->fov = f.s->adjust[CAM_CUSTOMFOV];
        followStep(f);
    } else if (id == 8 || id == 9 || (aimedRestart(f) && v->restartKind == 1 && v->aimActive)) {
        followStep(f);
    }
    uint16_t heading = 0, pitch = 0;
    CAM_viewAngles(st->position, st->look, &heading, &pitch);
    // Limits come before the latches, because the latches compare the ball's angles with the
    // limited ones and may then override them.
    angleLimits(f, &heading, &pitch);
    if (userCamera(id))
        ballLatches(f, &heading, &pitch);
    if (userCamera(id) || id == 14 || id == 15) {
        angleFollow(f, heading, pitch);
    } else if (id != 16) {
        st->heading = heading;
        st->pitch = pitch;
    }
    if ((id >= 8 && id <= 15) || id == 24)
        zoomOut(f);
}
