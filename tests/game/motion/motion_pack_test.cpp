// The packed replay form of a chain: every word as the chain's own weights
// give it, for chains of every length and weights at every edge.
#include "game/motion/motion_pack.h"

#include "game/motion/motion.h"
#include "game/motion/motion_chain.h"
#include "game/motion/motion_data.h"
#include "game/sim/geometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// The packing written from the format: the weights of the whole chain first,
// then the first three states' words and the weighted head angles.
void packByTheFormat(uint32_t out[MOTION_PACKWORDS], const MotionState *head)
{
    // A null head packs to zeros, and the words of absent states stay zero when the chain has
    // fewer than three.
    std::memset(out, 0, sizeof(uint32_t) * MOTION_PACKWORDS);
    if (!head)
        return;
    int32_t weights[MOTION_MAXCHAIN];
    // The whole chain is weighed although at most three weights are packed. The loop also stops at
    // n, so it reads no weight that was not filled in.
    int32_t n = MOTION_chainWeights(head, weights);
    int64_t yaw = 0, pitch = 0;
    int32_t i = 0;
    for (const MotionState *s = head; s && i < 3 && i < n; s = s->older, i++) {
        uint32_t index = s->entry ? (uint32_t)MOTION_entryIndex(s->entry) : 0;
        // Bits 0-11 hold the index, 12-23 the time in steps of 64, 24-31 the weight in steps of
        // 0x400. Index 1, time 1536 and weight 0x8000 give 1, 0x18 and 0x20, so the word is
        // 0x20018001.
        out[2 * i] = (index & 0xFFF) | (((uint32_t)s->time >> 6 & 0xFFF) << 12) |
                     (((uint32_t)weights[i] >> 10 & 0xFF) << 24);
        out[2 * i + 1] = ((s->flags & MOTION_MIRRORED) ? 1u : 0u) | (((uint32_t)s->heading & 0x3FFF) << 1);
        // Summed in 64 bits, since an edge angle such as 0x7FFFFFFF times a weight does not fit in
        // 32.
        yaw += (int64_t)s->headYaw * weights[i];
        pitch += (int64_t)s->headPitch * weights[i];
    }
    uint32_t keyFlags = 0;
    if (head->keys[0]) {
        // The cast to uint16_t stops a key word of -1 from spreading its sign into the upper bits.
        keyFlags = (uint16_t)head->keys[0][1];
        if (head->flags & MOTION_MIRRORED)
            keyFlags = MOTION_mirrorKeyFlags(keyFlags);
    }
    // Only the head's key flags are packed. They take bits 15-30 of its second word, just above
    // the mirror bit and the 14-bit heading.
    out[1] |= (keyFlags & 0xFFFF) << 15;
    // Adding 0x8000 rounds to nearest: a sum of 0x17FFF gives 1, and 0x18000 gives 2.
    int32_t y = (int32_t)((yaw + 0x8000) >> 16), p = (int32_t)((pitch + 0x8000) >> 16);
    out[6] = (uint32_t)i | (((uint32_t)y & 0x3FFF) << 4) | (((uint32_t)p & 0x3FFF) << 18);
}

constexpr int32_t kWeightEdges[] = {0,          1,  0x3FF,       0x400,      0x7FFF,         0x8000,
                                    0xFFFF,     MOTION_ONE, MOTION_ONE + 1, 2 * MOTION_ONE, -1, -MOTION_ONE,
                                    0x7FFFFFFF};
// A 14-bit signed field runs from -0x2000 to 0x1FFF, so 0x2000 is the first positive angle that
// wraps.
constexpr int32_t kAngleEdges[] = {0, 1, -1, 511, -512, 0x1FFF, -0x2000, 0x2000, 0x7FFFFFFF, (int32_t)0x80000000};

TEST(MotionPack, EveryWordIsTheOneTheWholeChainsWeightsGive)
{
    // The fixed seed makes a failing round repeat on the next run.
    std::mt19937 random(62);
    MotionDirEntry entries[4] = {};
    for (int32_t e = 0; e < 4; e++) {
        // The first three indices are 1, 0x5A6 and 0xB4B. The last, 0xFFFF, is wider than the 12
        // bits packed, so it tests the mask.
        uint32_t index = e == 3 ? 0xFFFFu : (uint32_t)(e * 0x5A5 + 1);
        entries[e].bytes[10] = (uint8_t)index;
        entries[e].bytes[11] = (uint8_t)(index >> 8);
    }
    const int16_t keys[2][2] = {{0, 0x1FF}, {0, (int16_t)0xFFFF}};
    auto pick = [&random](const auto &edges) {
        return edges[random() % (sizeof edges / sizeof edges[0])];
    };
    MotionState states[7];
    for (int32_t round = 0; round < 20000; round++) {
        int32_t length = (int32_t)(random() % 8);
        std::memset(states, 0, sizeof states);
        for (int32_t k = 0; k < length; k++) {
            MotionState &s = states[k];
            s.older = k + 1 < length ? &states[k + 1] : nullptr;
            s.newer = k > 0 ? &states[k - 1] : nullptr;
            s.weight = random() % 3 ? pick(kWeightEdges) : (int32_t)(random() % (2 * MOTION_ONE));
            s.headYaw = random() % 2 ? pick(kAngleEdges) : (int32_t)(random() % 2048) - 1024;
            s.headPitch = random() % 2 ? pick(kAngleEdges) : (int32_t)(random() % 2048) - 1024;
            s.heading = pick(kAngleEdges);
            s.time = random() % 2 ? pick(kAngleEdges) : (int32_t)random();
            s.flags = random() % 2 ? MOTION_MIRRORED : 0;
            uint32_t e = random() % 5;
            s.entry = e < 4 ? &entries[e] : nullptr;
            uint32_t key = random() % 3;
            s.keys[0] = key < 2 ? keys[key] : nullptr;
        }
        const MotionState *head = length ? &states[0] : nullptr;
        uint32_t expected[MOTION_PACKWORDS], packed[MOTION_PACKWORDS];
        packByTheFormat(expected, head);
        // The fill pattern exposes a word that MOTION_packState leaves unwritten, which zeroed
        // memory could hide.
        std::memset(packed, 0xA5, sizeof packed);
        MOTION_packState(packed, head);
        for (int32_t w = 0; w < MOTION_PACKWORDS; w++)
            ASSERT_EQ(packed[w], expected[w]) << "round " << round << ", length " << length << ", word " << w;
    }
}

} // namespace
