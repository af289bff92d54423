// Packing a chain into seven words for replays and rebuilding its pose.
#include "game/motion/motion_pack.h"

#include "game/motion/motion.h"
#include "game/motion/motion_chain.h"
#include "game/motion/motion_data.h"
#include "game/motion/motion_pose.h"
#include "game/sim/geometry.h"

#include <cstring>

namespace {

constexpr int32_t kMaxPacked = 3;
constexpr int32_t kMaxSlot = 22;

int32_t signedField(uint32_t word, int32_t shift, int32_t bits)
{
    return (int32_t)(word << (32 - shift - bits)) >> (32 - bits);
}

struct Packed {
    const MotionDirEntry *entry;
    int32_t time, weight, mirror, heading;
};

Packed unpack(const uint32_t *words, int32_t i)
{
    uint32_t a = words[2 * i], b = words[2 * i + 1];
    return Packed{MOTION_getDirEntry((int32_t)(a & 0xFFF)), (int32_t)((a >> 12) & 0xFFF) * 64,
                  (int32_t)(a >> 24) * 1024, (int32_t)(b & 1), signedField(b, 1, 14)};
}

} // namespace

void MOTION_packState(uint32_t out[MOTION_PACKWORDS], const MotionState *head)
{
    if (!head) {
        std::memset(out, 0, sizeof(uint32_t) * MOTION_PACKWORDS);
        return;
    }
    // The weights are MOTION_chainWeights' for the states packed: a replay
    // packs 25 chains a tick, and the walk of the whole chain for weights it
    // does not store cost a third of the packing.
    int32_t rest = MOTION_ONE;
    bool full = false;
    int64_t yaw = 0, pitch = 0;
    int32_t i = 0;
    for (const MotionState *s = head; s && i < kMaxPacked; s = s->older, i++) {
        int32_t weight = full ? 0 : FX_mul(rest, s->weight);
        rest = FX_mul(rest, MOTION_ONE - s->weight);
        if (s->weight >= MOTION_ONE)
            full = true;
        uint32_t index = s->entry ? (uint32_t)MOTION_entryIndex(s->entry) : 0;
        out[2 * i] = (index & 0xFFF) | (((uint32_t)s->time >> 6 & 0xFFF) << 12) |
                     (((uint32_t)weight >> 10 & 0xFF) << 24);
        out[2 * i + 1] = ((s->flags & MOTION_MIRRORED) ? 1u : 0u) | (((uint32_t)s->heading & 0x3FFF) << 1);
        yaw += (int64_t)s->headYaw * weight;
        pitch += (int64_t)s->headPitch * weight;
    }
    // The pairs of the states not stored; a head is stored, so one at least.
    // Written out, not looped: a loop of two to four word stores cost more
    // than the packing of a state.
    static_assert(kMaxPacked == 3, "one case a pair");
    switch (i) {
    case 1:
        out[2] = out[3] = 0;
        [[fallthrough]];
    case 2:
        out[4] = out[5] = 0;
        break;
    default:
        break;
    }
    uint32_t keyFlags = 0;
    if (head->keys[0]) {
        keyFlags = (uint16_t)head->keys[0][1];
        if (head->flags & MOTION_MIRRORED)
            keyFlags = MOTION_mirrorKeyFlags(keyFlags);
    }
    out[1] |= (keyFlags & 0xFFFF) << 15;
    int32_t y = (int32_t)((yaw + 0x8000) >> 16), p = (int32_t)((pitch + 0x8000) >> 16);
    out[6] = (uint32_t)i | (((uint32_t)y & 0x3FFF) << 4) | (((uint32_t)p & 0x3FFF) << 18);
}

uint32_t MOTION_poseFromPacked(const uint32_t words[MOTION_PACKWORDS], PoseBuffer *pose, int32_t slot)
{
    slot = slot < 0 ? 0 : slot > kMaxSlot ? kMaxSlot : slot;
    int32_t count = (int32_t)(words[6] & 15);
    if (count > kMaxPacked)
        count = kMaxPacked;
    for (int32_t i = 0; i < count; i++) {
        Packed m = unpack(words, i);
        // A slot has two pool states of its own: one past the pool draws nothing.
        if (!m.entry || !MOTION_getPoolState(2 * slot + i))
            continue;
        if (i == 0)
            MOTION_samplePose(m.entry, m.time, m.mirror, m.heading, pose);
        else
            MOTION_samplePoseBlend(m.entry, m.time, m.mirror, m.heading, pose, m.weight);
    }
    int32_t yaw = signedField(words[6], 4, 14), pitch = signedField(words[6], 18, 14);
    if (yaw)
        MOTION_twistYaw(pose, yaw);
    if (pitch)
        MOTION_twistPitch(pose, pitch);
    MOTION_normalisePose(pose);
    return (words[1] >> 15) & 0xFFFF;
}

uint32_t MOTION_poseFromPackedPair(const uint32_t a[MOTION_PACKWORDS], const uint32_t b[MOTION_PACKWORDS],
                                   int32_t factor, PoseBuffer *pose, int32_t slot)
{
    PoseBuffer other = *pose;
    MOTION_poseFromPacked(a, pose, slot);
    uint32_t flags = MOTION_poseFromPacked(b, &other, slot);
    MOTION_blendPoses(pose, pose, &other, factor);
    return flags;
}

int32_t MOTION_describePacked(const uint32_t words[MOTION_PACKWORDS], MotionPackedInfo out[3])
{
    int32_t count = (int32_t)(words[6] & 15);
    if (count > kMaxPacked)
        count = kMaxPacked;
    int32_t records = count ? count : 1;
    for (int32_t i = 0; i < records; i++) {
        Packed m = unpack(words, i);
        std::memset(&out[i], 0, sizeof out[i]);
        if (m.entry)
            out[i].entry = *m.entry;
        out[i].percent = count ? (int32_t)(((int64_t)m.weight * 100 + 0x8000) >> 16) : 100;
        out[i].time = (int32_t)((words[2 * i] >> 12) & 0xFFF) / 2;
    }
    return records;
}
