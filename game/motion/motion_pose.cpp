// Poses from key pairs: interpolation, mirroring and the heading turn, the
// hemisphere-aware blend, quaternion renormalisation, bone matrices, skeleton
// scaling, head and leg twists, and the renderer's convention.
#include "game/motion/motion_pose.h"

#include "engine/math/fix.h"
#include "game/sim/geometry.h"
#include "game/motion/motion.h"
#include "game/motion/motion_data.h"
#include "game/motion/motion_keys.h"

#include <cstring>

const int8_t MOTION_boneParent[MOTION_BONES] = {-1, 0, 1, 2, 1, 4, 5, 6, 1, 8, 9, 10, 0, 12, 13, 14, 0, 16, 17, 18};
const int8_t MOTION_mirrorBone[MOTION_BONES] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 16, 17, 18, 19, 12, 13, 14, 15};

namespace {

constexpr int32_t kPositionScale = 2048; // 1/32 units to 16.16
constexpr int32_t kRotationScale = 4;    // 1/16384 to 16.16

// Damaged data can make any value: sums wrap as the hardware's would.
int32_t wrap32(uint64_t v)
{
    return (int32_t)(uint32_t)v;
}

struct Turn {
    int32_t c, s;   // cos and sin of -h
    int32_t hc, hs; // cos and sin of -h/2
};

Turn turnOf(int32_t heading)
{
    Turn t;
    FIX_sincos(-heading, &t.s, &t.c);
    FIX_sincosfine(-heading * 32, &t.hs, &t.hc);
    return t;
}

// Writes (or blends) one decoded channel value set into the pose.
struct PoseWriter {
    PoseBuffer *pose;
    bool blend;
    int32_t weight;

    void position(int32_t bone, const int32_t v[3]) const
    {
        int32_t *p = pose->bone[bone];
        for (int32_t i = 0; i < 3; i++)
            p[i] = !blend ? v[i] : p[i] + (int32_t)(((int64_t)(v[i] - p[i]) * weight) >> 16);
    }

    void rotation(int32_t bone, int32_t v[4]) const
    {
        int32_t *q = pose->bone[bone] + 4;
        if (!blend) {
            std::memcpy(q, v, 4 * sizeof(int32_t));
            return;
        }
        // Take the nearer of q and -q so the blend turns the short way.
        int64_t dot = 0;
        for (int32_t i = 0; i < 4; i++)
            dot += (int64_t)(q[i] >> 4) * (v[i] >> 4);
        if (dot <= 0)
            for (int32_t i = 0; i < 4; i++)
                v[i] = -v[i];
        for (int32_t i = 0; i < 4; i++)
            q[i] += (int32_t)(((int64_t)(v[i] - q[i]) * weight) >> 16);
    }
};

void decodeInto(const MotionDirEntry *entry, const int16_t *a, const int16_t *b, int32_t f, int32_t mirror,
                int32_t heading, const PoseWriter &out)
{
    const MotionInfo *found = MOTION_infoOf(entry);
    if (!found || !a || !b)
        return;
    const MotionInfo &info = *found;
    Turn t = turnOf(heading);
    const int8_t *boneOf = mirror ? MOTION_mirrorBone : nullptr;
    int32_t w = 10;
    for (int32_t c = 0; c < MOTION_BONES; c++) {
        if (!(info.posMask & (1u << c)))
            continue;
        int32_t v[3];
        for (int32_t i = 0; i < 3; i++, w++)
            v[i] = MOTION_lerpWord(a[w], b[w], kPositionScale, f);
        if (c == 0) {
            if (mirror)
                v[0] = -v[0];
            int32_t x = v[0], z = v[2];
            v[0] = FX_mul(x, t.c) - FX_mul(z, t.s);
            v[2] = FX_mul(x, t.s) + FX_mul(z, t.c);
        } else if (mirror) {
            v[2] = -v[2];
        }
        out.position(boneOf ? boneOf[c] : c, v);
    }
    for (int32_t c = 0; c < MOTION_BONES; c++) {
        if (!(info.rotMask & (1u << c)))
            continue;
        int32_t q[4];
        for (int32_t i = 0; i < 4; i++, w++)
            q[i] = MOTION_lerpWord(a[w], b[w], kRotationScale, f);
        if (c == 0) {
            if (mirror) {
                q[0] = -q[0];
                q[2] = -q[2];
            }
            int32_t r[4] = {FX_mul(q[0], t.hc) - FX_mul(q[2], t.hs), FX_mul(q[1], t.hc) + FX_mul(q[3], t.hs),
                            FX_mul(q[2], t.hc) + FX_mul(q[0], t.hs), FX_mul(q[3], t.hc) - FX_mul(q[1], t.hs)};
            std::memcpy(q, r, sizeof q);
        } else if (mirror) {
            q[0] = -q[0];
            q[1] = -q[1];
        }
        out.rotation(boneOf ? boneOf[c] : c, q);
    }
}

void keyPair(const MotionDirEntry *entry, int32_t time, const int16_t **a, const int16_t **b, int32_t *f)
{
    *a = *b = nullptr;
    *f = 0;
    const MotionInfo *found = MOTION_infoOf(entry);
    if (!found)
        return;
    const MotionInfo &info = *found;
    int32_t key;
    MOTION_timeToKey(info, time, &key, f);
    *a = MOTION_getDecodedKey(entry, key);
    *b = key + 1 < info.keyCount ? MOTION_getDecodedKey(entry, key + 1) : *a;
}

// q = p x q for a unit quaternion p with two zero components: p = (sin t on
// axis, cos t); products on values shifted right 8.
void turnLeft(int32_t *q, int32_t axis, int32_t t)
{
    int32_t s, c;
    FIX_sincosfine(t * 64, &s, &c);
    int64_t x = q[0] >> 8, y = q[1] >> 8, z = q[2] >> 8, w = q[3] >> 8, ps = s >> 8, pc = c >> 8;
    int64_t r[4];
    if (axis == 0) {
        r[0] = pc * x + ps * w;
        r[1] = pc * y - ps * z;
        r[2] = pc * z + ps * y;
        r[3] = pc * w - ps * x;
    } else {
        r[0] = pc * x - ps * y;
        r[1] = pc * y + ps * x;
        r[2] = pc * z + ps * w;
        r[3] = pc * w - ps * z;
    }
    for (int32_t i = 0; i < 4; i++)
        q[i] = (int32_t)r[i];
}

} // namespace

void MOTION_decodePose(const MotionDirEntry *entry, const int16_t *a, const int16_t *b, int32_t f, int32_t mirror,
                       int32_t heading, PoseBuffer *pose)
{
    decodeInto(entry, a, b, f, mirror, heading, PoseWriter{pose, false, MOTION_ONE});
}

void MOTION_blendKeysIntoPose(const MotionDirEntry *entry, const int16_t *a, const int16_t *b, int32_t f,
                              int32_t mirror, int32_t heading, PoseBuffer *pose, int32_t w)
{
    decodeInto(entry, a, b, f, mirror, heading, PoseWriter{pose, true, w});
}

void MOTION_samplePose(const MotionDirEntry *entry, int32_t time, int32_t mirror, int32_t heading, PoseBuffer *pose)
{
    const int16_t *a, *b;
    int32_t f;
    keyPair(entry, time, &a, &b, &f);
    MOTION_decodePose(entry, a, b, f, mirror, heading, pose);
}

void MOTION_samplePoseBlend(const MotionDirEntry *entry, int32_t time, int32_t mirror, int32_t heading,
                            PoseBuffer *pose, int32_t weight)
{
    const int16_t *a, *b;
    int32_t f;
    keyPair(entry, time, &a, &b, &f);
    MOTION_blendKeysIntoPose(entry, a, b, f, mirror, heading, pose, weight);
}

void MOTION_blendPoses(PoseBuffer *out, const PoseBuffer *a, const PoseBuffer *b, int32_t factor)
{
    for (int32_t i = 0; i < MOTION_BONES; i++) {
        const int32_t *p = a->bone[i], *q = b->bone[i];
        int32_t r[8];
        for (int32_t k = 0; k < 3; k++)
            r[k] = p[k] + FX_mul(q[k] - p[k], factor);
        r[3] = p[3];
        int64_t dot = 0;
        for (int32_t k = 4; k < 8; k++)
            dot += (int64_t)(p[k] >> 4) * (q[k] >> 4);
        int32_t sign = dot <= 0 ? -1 : 1;
        for (int32_t k = 4; k < 8; k++)
            r[k] = p[k] + FX_mul(sign * q[k] - p[k], factor);
        std::memcpy(out->bone[i], r, sizeof r);
    }
    MOTION_normalisePose(out);
}

void MOTION_normalisePose(PoseBuffer *pose)
{
    for (auto &bone : pose->bone) {
        int64_t q[4];
        for (int32_t i = 0; i < 4; i++)
            q[i] = bone[4 + i] >> 2;
        for (int32_t pass = 0; pass < 4; pass++) {
            int64_t n = (q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]) >> 14;
            // Near unit length the series converges; far from it (damaged
            // data) it is held at 4.0 so nothing overflows.
            if (n > 4 * 16384)
                n = 4 * 16384;
            int64_t s = 30720 - ((n * 20480) >> 14) + ((((n * n) >> 14) * 6144) >> 14);
            for (auto &v : q)
                v = (v * s) >> 14;
        }
        for (int32_t i = 0; i < 4; i++)
            bone[4 + i] = (int32_t)(q[i] * 4);
    }
}

// Row-vector convention: a bone's matrix is its own rotation times its
// parent's, and its joint is its position times the parent's rotation plus the
// parent's joint; the quaternion's standard matrix is used as it stands.
void MOTION_poseToMatrices(BoneMatrix out[MOTION_BONES], const PoseBuffer *pose, const int32_t root[3])
{
    static const int32_t kIdentity[12] = {MOTION_ONE, 0, 0, 0, MOTION_ONE, 0, 0, 0, MOTION_ONE, 0, 0, 0};
    for (int32_t i = 0; i < MOTION_BONES; i++) {
        const int32_t *b = pose->bone[i];
        int64_t x = b[4], y = b[5], z = b[6], w = b[7];
        // Doubled products, rounded to 16.16.
        auto d = [](int64_t p, int64_t q) { return (uint64_t)((p * q + 0x4000) >> 15); };
        const uint64_t one = MOTION_ONE;
        int32_t local[9] = {wrap32(one - d(y, y) - d(z, z)), wrap32(d(x, y) - d(z, w)), wrap32(d(x, z) + d(y, w)),
                            wrap32(d(x, y) + d(z, w)), wrap32(one - d(x, x) - d(z, z)), wrap32(d(y, z) - d(x, w)),
                            wrap32(d(x, z) - d(y, w)), wrap32(d(y, z) + d(x, w)), wrap32(one - d(x, x) - d(y, y))};
        int32_t parent[12];
        std::memcpy(parent, MOTION_boneParent[i] >= 0 ? out[MOTION_boneParent[i]].m : kIdentity, sizeof parent);
        if (MOTION_boneParent[i] < 0) {
            parent[9] = root[0];
            parent[10] = root[1];
            parent[11] = root[2];
        }
        int32_t *m = out[i].m;
        FIX_matmul3(local, parent, m);
        for (int32_t c = 0; c < 3; c++) {
            uint64_t sum = 0x8000;
            for (int32_t r = 0; r < 3; r++)
                sum += (uint64_t)((int64_t)b[r] * parent[3 * r + c]);
            m[9 + c] = wrap32((uint64_t)(int64_t)parent[9 + c] + (uint64_t)((int64_t)sum >> 16));
        }
    }
}

void MOTION_scaleSkeleton(PoseBuffer *pose, int32_t factor)
{
    static const int8_t kLengthBones[] = {1, 5, 6, 7, 9, 10, 11, 13, 14, 15, 17, 18, 19};
    int32_t heightFactor = factor <= MOTION_ONE ? (int32_t)(((int64_t)factor * 67502 + 0x8000) >> 16) : factor;
    pose->bone[0][1] = FX_mul(pose->bone[0][1], heightFactor);
    const PoseBuffer *reference = MOTION_getReferencePose();
    for (int8_t bone : kLengthBones)
        pose->bone[bone][0] = FX_mul(reference->bone[bone][0], factor);
}

void MOTION_twistYaw(PoseBuffer *pose, int32_t angle)
{
    turnLeft(pose->bone[1] + 4, 0, -angle / 4);
    turnLeft(pose->bone[3] + 4, 0, -angle / 2);
}

void MOTION_twistPitch(PoseBuffer *pose, int32_t angle)
{
    turnLeft(pose->bone[1] + 4, 2, -angle / 4);
    turnLeft(pose->bone[3] + 4, 2, -angle / 4);
}

void MOTION_twistLegs(PoseBuffer *pose, int32_t angle)
{
    turnLeft(pose->bone[12] + 4, 0, angle / 8);
    turnLeft(pose->bone[13] + 4, 0, angle / 4);
    turnLeft(pose->bone[14] + 4, 0, -angle / 8);
    turnLeft(pose->bone[16] + 4, 0, -angle / 8);
    turnLeft(pose->bone[17] + 4, 0, -angle / 4);
    turnLeft(pose->bone[18] + 4, 0, angle / 8);
}

void MOTION_convertPose(PoseBuffer *out, const PoseBuffer *pose)
{
    for (int32_t i = 0; i < MOTION_BONES; i++) {
        const int32_t *b = pose->bone[i];
        int32_t *o = out->bone[MOTION_mirrorBone[i]];
        if (i == 0) {
            o[0] = -b[0];
            o[1] = b[1];
            o[2] = b[2];
            o[4] = -b[6];
            o[5] = b[7];
            o[6] = -b[4];
            o[7] = b[5];
        } else {
            o[0] = b[0];
            o[1] = b[1];
            o[2] = -b[2];
            o[4] = -b[4];
            o[5] = -b[5];
            o[6] = b[6];
            o[7] = b[7];
        }
    }
}

void MOTION_samplePoseMatrices(const MotionDirEntry *entry, const int32_t root[3], int32_t time, int32_t mirror,
                               int32_t heading, BoneMatrix out[MOTION_BONES], PoseBuffer *pose)
{
    *pose = *MOTION_getReferencePose();
    int32_t track[3];
    MOTION_sampleRootTrack(entry, time, mirror, track);
    Turn t = turnOf(heading);
    int32_t placed[3] = {root[0] + FX_mul(track[0], t.c) - FX_mul(track[2], t.s), root[1],
                         root[2] + FX_mul(track[0], t.s) + FX_mul(track[2], t.c)};
    MOTION_samplePose(entry, time, mirror, heading, pose);
    MOTION_poseToMatrices(out, pose, placed);
}
