// The render pose snapshot. Blending is older + (newer - older) x t / 65536
// with 64-bit products, rounded to nearest (+ 0x8000 and an arithmetic shift,
// negatives too); the ball's roll and heading blend apart, the shorter way.
#include "game/present/scene/snapshot.h"

#include "game/present/cam.h"
#include "game/present/matchview.h"
#include "game/present/scene/snapshotsource.h"

#include "game/match/event.h"
#include "game/motion/motion_chain.h"
#include "game/motion/motion_pose.h"

#include <cstring>

namespace {

constexpr int32_t kOne = 65536;
constexpr uint32_t kCameraChanged = 147;

// The two pose buffers and the function that supplies the persons; a null source means the live
// match.
struct SnapshotModule {
    RenderPoseSnapshot snapshot;
    SnapshotPersonSource source = nullptr;
};
SnapshotModule g_snap;

// Halfway from 100 to 103 gives 102, and from 100 to 97 gives 99. At t = 65536 the result is
// exactly newer.
int32_t blend(int32_t older, int32_t newer, int32_t t)
{
    int64_t d = (int64_t)newer - older;
    return (int32_t)(older + ((d * t + 0x8000) >> 16));
}

// Angles of the given turn blended the shorter way and kept to the turn.
uint32_t blendAngle(uint32_t older, uint32_t newer, uint32_t turn, int32_t t)
{
    // The turn must be a power of two for the final mask to wrap. With a turn of 1024, halfway
    // from 1000 to 24 the difference becomes +48 and the result 0, not 512.
    int64_t d = (int64_t)newer - older;
    if (d > (int64_t)turn / 2)
        d -= turn;
    else if (d < -(int64_t)turn / 2)
        d += turn;
    return (uint32_t)((int64_t)older + ((d * t + 0x8000) >> 16)) & (turn - 1);
}

// Crosses zero only when one heading is in the top quarter and the other in the bottom one; others
// blend straight. Halfway from 0xFF00 to 0x0100 is 0.
uint16_t blendHeading(uint16_t older, uint16_t newer, int32_t t)
{
    int32_t d = (int32_t)newer - older;
    if (newer > 0xC000 && older < 0x4000)
        d -= 65536;
    else if (newer < 0x4000 && older > 0xC000)
        d += 65536;
    return (uint16_t)(older + (((int64_t)d * t + 0x8000) >> 16));
}

void captureCamera(SnapshotCamera *c)
{
    int32_t heading = 0, pitch = 0;
    CAM_getView(c->position, &heading, &pitch, &c->fov, &c->extra);
    CAM_getLook(c->look);
    // Cut to 16 bits, one full turn, as blendHeading expects.
    c->heading = (uint16_t)heading;
    c->pitch = (uint16_t)pitch;
}

int32_t flip(int32_t index, int32_t times)
{
    return (index + times) & 1;
}

struct Pair {
    SnapshotBuffer *older, *newer;
    int32_t t;
    bool plain; // the newer values as they are
};

// writeIndex names the buffer to be written next, which is also the oldest. So lag 1 makes the
// last written buffer newer and the other older.
Pair pairOf(int32_t lag, int32_t t)
{
    RenderPoseSnapshot &s = g_snap.snapshot;
    Pair p = {&s.buffers[flip(s.writeIndex, lag + 1)], &s.buffers[flip(s.writeIndex, lag)], t, false};
    // With fewer than two steps, or after a cut, there is nothing valid to blend from. The first
    // read that sees a cut clears it in both buffers, and later reads blend again.
    if (s.count <= 1 || p.newer->cut) {
        s.buffers[0].cut = s.buffers[1].cut = 0;
        p.plain = true;
    }
    return p;
}

void blend3(const Pair &p, const int32_t *older, const int32_t *newer, int32_t *out)
{
    for (int i = 0; i < 3; i++)
        out[i] = p.plain ? newer[i] : blend(older[i], newer[i], p.t);
}

// The person is zeroed first, so whatever a source leaves unset reads as null or 0.
void source(int32_t code, SnapshotPerson *out)
{
    *out = {};
    (g_snap.source ? g_snap.source : WORLD_livePerson)(code, out);
}

int32_t onCameraChanged(uint32_t, void *)
{
    WORLD_cutPoseSnapshot();
    return 0;
}

} // namespace

void WORLD_setSnapshotSource(SnapshotPersonSource s)
{
    g_snap.source = s;
}

RenderPoseSnapshot *WORLD_poseSnapshot()
{
    return &g_snap.snapshot;
}

// Clears the buffers and count but keeps a source set earlier.
void WORLD_initPoseSnapshot()
{
    std::memset(&g_snap.snapshot, 0, sizeof g_snap.snapshot);
    EVENT_register(kCameraChanged, 0, onCameraChanged);
}

// Records one simulation step: camera, persons, poses and ball go into the buffer at writeIndex,
// which then flips.
void WORLD_writePoseSnapshot()
{
    RenderPoseSnapshot &s = g_snap.snapshot;
    // A cut stays set until a read takes it: a camera changed during the step
    // (a restart's, as the ball is placed) must not blend from before it.
    SnapshotBuffer &b = s.buffers[s.writeIndex];
    captureCamera(&b.camera);
    for (int32_t code = 0; code < SNAPSHOT_PERSONS; code++) {
        SnapshotPerson person;
        source(code, &person);
        std::memcpy(b.positions[code], person.position, sizeof person.position);
        // Evaluating fills the block, so it must come before the copy. Without a motion the block
        // is copied as it stands, with result 0.
        if (person.motion && person.block) {
            b.poseResults[code] = MOTION_evalPose(person.motion, person.block);
            b.poses[code] = *person.block;
        } else {
            b.poseResults[code] = 0;
            if (person.block)
                b.poses[code] = *person.block;
        }
    }
    // A replaced source supplies persons only, so the ball then comes from the match view.
    if (g_snap.source) {
        const MatchView *v = MATCHVIEW_get();
        std::memcpy(b.ball, v->ball, sizeof b.ball);
        b.ballRotation = v->ballRotation;
    } else {
        WORLD_liveBall(b.ball, &b.ballRotation);
    }
    s.writeIndex ^= 1;
    if (s.count < 2)
        s.count++;
    // b still refers to the buffer just written. After the first step it is copied to the other,
    // so a reader never meets an empty older pose.
    if (s.count == 1)
        s.buffers[s.writeIndex] = b;
}

// Puts the present camera into both buffers as well as marking them, so later blends start from
// the new view too.
void WORLD_cutPoseSnapshot()
{
    RenderPoseSnapshot &s = g_snap.snapshot;
    for (SnapshotBuffer &b : s.buffers) {
        captureCamera(&b.camera);
        b.cut = 1;
    }
}

void WORLD_resetPoseSnapshot()
{
    WORLD_cutPoseSnapshot();
}

int32_t WORLD_getSnapshotCount()
{
    return g_snap.snapshot.count;
}

void WORLD_readSnapshotCamera(int32_t position[3], int32_t *heading, int32_t *pitch, int32_t *fov, int32_t *extra,
                              int32_t lag, int32_t t)
{
    Pair p = pairOf(lag, t);
    const SnapshotCamera &o = p.older->camera, &n = p.newer->camera;
    blend3(p, o.position, n.position, position);
    if (p.plain) {
        *heading = n.heading;
        *pitch = n.pitch;
        *fov = n.fov;
        *extra = n.extra;
        return;
    }
    *heading = blendHeading(o.heading, n.heading, t);
    *pitch = blendHeading(o.pitch, n.pitch, t);
    *fov = blend(o.fov, n.fov, t);
    *extra = blend(o.extra, n.extra, t);
}

// Codes 0..10 are home, 11..21 away, 22 the referee, 23 and 24 the assistants.
void WORLD_readSnapshotPositions(int32_t home[11][3], int32_t away[11][3], int32_t assistants[2][3],
                                 int32_t referee[3], int32_t ball[3], uint32_t *rotation, int32_t lag, int32_t t)
{
    Pair p = pairOf(lag, t);
    for (int i = 0; i < 11; i++) {
        blend3(p, p.older->positions[i], p.newer->positions[i], home[i]);
        blend3(p, p.older->positions[11 + i], p.newer->positions[11 + i], away[i]);
    }
    blend3(p, p.older->positions[22], p.newer->positions[22], referee);
    blend3(p, p.older->positions[23], p.newer->positions[23], assistants[0]);
    blend3(p, p.older->positions[24], p.newer->positions[24], assistants[1]);
    blend3(p, p.older->ball, p.newer->ball, ball);
    uint32_t o = p.older->ballRotation, n = p.newer->ballRotation;
    if (p.plain) {
        *rotation = n;
        return;
    }
    // Roll and heading are unpacked first, since blending the packed word would carry one into the
    // other.
    uint32_t roll = blendAngle(o >> 12 & 0x3FFFF, n >> 12 & 0x3FFFF, 0x40000, t);
    uint32_t heading = blendAngle(o & 0x3FF, n & 0x3FF, 0x400, t);
    *rotation = roll << 12 | heading;
}

// Does not look at cut marks; only a count of 1 forces the newer pose. The result returned is the
// older step's, so key flags change once the blend has reached that step.
uint32_t WORLD_readSnapshotPose(int32_t code, PoseBuffer *out, int32_t lag, int32_t t)
{
    if (code < 0 || code >= SNAPSHOT_PERSONS)
        return 0;
    RenderPoseSnapshot &s = g_snap.snapshot;
    const SnapshotBuffer &older = s.buffers[flip(s.writeIndex, lag + 1)];
    const SnapshotBuffer &newer = s.buffers[flip(s.writeIndex, lag)];
    MOTION_blendPoses(out, &older.poses[code], &newer.poses[code], s.count == 1 ? kOne : t);
    return older.poseResults[code];
}
