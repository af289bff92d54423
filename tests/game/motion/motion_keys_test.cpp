// Key decoding: half-rate timing, delta streams across word boundaries (a
// hand-made fixture), the table of decoded keys asked in any order and
// dropped when the data is bound again.
#include "game/motion/motion_keys.h"

#include "engine/mem/byteorder.h"
#include "game/motion/motion_chain.h"
#include "game/motion/motion_data.h"
#include "game/motion/motion_pose.h"
#include "tests/game/motion/motion_fixture.h"

#include <algorithm>

namespace {

// A root-position-only clip: word 10..12 = root x, y, z.
MotionClipWords rootClip(int32_t keys, const std::function<int32_t(int32_t, int32_t)> &word)
{
    return makeClip(keys, 1, 0, word);
}

TEST_F(MotionTest, HalfRateClipOfElevenKeysSamplesKeyOneHalfwayAt1536)
{
    MotionClipWords clip = rootClip(11, [](int32_t n, int32_t k) { return k == 4 ? n * 32 : k == 10 ? n * 64 : 0; });
    clip.halfRate = true;
    ASSERT_EQ(install({{"SLOW", encodeClip(clip)}}), 1);
    const MotionDirEntry *e = entry("SLOW");
    EXPECT_EQ(MOTION_getLength(e), 10240);
    MotionInfo info;
    ASSERT_TRUE(MOTION_entryInfo(e, &info));
    int32_t key, fraction;
    MOTION_timeToKey(info, 1536, &key, &fraction);
    EXPECT_EQ(key, 1);
    EXPECT_EQ(fraction, 0x8000);
    int32_t root[3];
    MOTION_sampleRootTrack(e, 1536, 0, root);
    EXPECT_EQ(root[0], 3 * 65536 / 2); // keys 1 and 2 hold 1.0 and 2.0
    PoseBuffer pose{};
    MOTION_samplePose(e, 1536, 0, 0, &pose);
    EXPECT_EQ(pose.bone[0][0], 3 * 2 * 65536 / 2);
    // Past the end both keys are the last one.
    MOTION_samplePose(e, 50000, 0, 0, &pose);
    EXPECT_EQ(pose.bone[0][0], 10 * 2 * 65536);
}

// Two keys; key 1 has widths 3, 16 and 0 for words 10, 11 and 12, so the
// 16-bit delta of word 11 starts at bit 3 of the first stream word and ends
// in the second. Bytes written by hand.
std::vector<uint8_t> handMadeDeltaMotion()
{
    std::vector<uint8_t> b(36 + 12, 0);
    MEM_putle(&b[2], 48, 2);  // first key
    MEM_putle(&b[6], 2, 2);   // key count
    MEM_putle(&b[8], 0xFFFF, 2);
    MEM_putle(&b[10], 0xFFFF, 2);
    MEM_putle(&b[12], 0xFFFF, 2);
    MEM_putle(&b[16], 12, 2); // key size
    MEM_putle(&b[28], 1, 4);  // channel 0 position
    b[45] = 3;
    b[46] = 16;
    b[47] = 0;
    const uint16_t key0[13] = {26, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1000, 20000, 77};
    for (uint16_t w : key0)
        b.push_back((uint8_t)w), b.push_back((uint8_t)(w >> 8));
    // d10 = -3 (101), d11 = -20000 (1011000111100000), then padding.
    const uint16_t key1[13] = {26, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xB63C, 0x0000, 0x0000};
    for (uint16_t w : key1)
        b.push_back((uint8_t)w), b.push_back((uint8_t)(w >> 8));
    return b;
}

TEST_F(MotionTest, SixteenBitDeltaAcrossAStreamWordBoundary)
{
    std::vector<uint8_t> bytes = handMadeDeltaMotion();
    ASSERT_EQ(MOTION_checkData(bytes.data(), bytes.size()), MOTION_DATA_OK);
    ASSERT_EQ(install({{"DELTA", bytes}}), 1);
    const int16_t *k1 = MOTION_getDecodedKey(entry("DELTA"), 1);
    ASSERT_NE(k1, nullptr);
    EXPECT_EQ(k1[10], 997);
    EXPECT_EQ(k1[11], 0);
    EXPECT_EQ(k1[12], 77); // width 0 copies
}

TEST(MotionWriter, WritesTheSameStreamAsTheHandMadeFixture)
{
    MotionClipWords clip = makeClip(2, 1, 0, [](int32_t n, int32_t k) {
        if (k == 10)
            return n ? 997 : 1000;
        if (k == 11)
            return n ? 0 : 20000;
        return k == 12 ? 77 : 0;
    });
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(MOTW_encode(clip, &bytes, &error));
    std::vector<uint8_t> hand = handMadeDeltaMotion();
    // The writer keeps the header's event fields at "none" as -1 too.
    ASSERT_EQ(bytes.size(), hand.size());
    EXPECT_TRUE(std::equal(bytes.begin() + 36, bytes.end(), hand.begin() + 36));
}

TEST_F(MotionTest, DecodedKeysAskedInAnyOrderHoldTheirWords)
{
    MotionClipWords clip = rootClip(12, [](int32_t n, int32_t k) { return k == 10 ? n * n : k == 11 ? -n : 0; });
    ASSERT_EQ(install({{"WALK", encodeClip(clip)}}), 1);
    const MotionDirEntry *e = entry("WALK");
    for (int32_t n : {0, 1, 2, 5, 6, 11, 3, 0, 10, 4}) {
        const int16_t *key = MOTION_getDecodedKey(e, n);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key[10], n * n) << n;
        EXPECT_EQ(key[11], -n) << n;
    }
    EXPECT_EQ(MOTION_getDecodedKey(e, 40)[10], 121); // clamped to the last key
}

// A playing state's key pair points into the table: binding other data must
// give both the state and a new reader the new keys, never the old table.
TEST_F(MotionTest, BindingDataAgainDropsTheDecodedKeysOfThatEntryOnly)
{
    auto walk = [](int32_t scale) {
        return encodeClip(rootClip(12, [scale](int32_t n, int32_t k) { return k == 10 ? n * scale : 0; }));
    };
    ASSERT_EQ(install({{"WALK", walk(3)}, {"RUN", walk(5)}}), 2);
    const MotionDirEntry *e = entry("WALK"), *other = entry("RUN");
    EXPECT_EQ(MOTION_getDecodedKey(e, 11)[10], 33);
    const int16_t *kept = MOTION_getDecodedKey(other, 7);
    EXPECT_EQ(kept[10], 35);
    MotionState *s = MOTION_takeState();
    ASSERT_NE(s, nullptr);
    MotionRequest r{};
    r.entry = e;
    r.startTime = 4 * 512;
    MOTION_initState(s, &r);
    ASSERT_NE(s->keys[0], nullptr);
    EXPECT_EQ(s->keys[0][10], 12);

    std::vector<uint8_t> again = walk(-7);
    ASSERT_EQ(MOTION_bindEntry(e, again.data(), again.size()), 1);
    EXPECT_EQ(MOTION_getDecodedKey(e, 11)[10], -77);
    EXPECT_EQ(MOTION_getDecodedKey(e, 2)[10], -14);
    PoseBuffer pose = *MOTION_getReferencePose();
    MOTION_evalKeys(s, &pose);
    ASSERT_NE(s->keys[0], nullptr);
    EXPECT_EQ(s->keys[0][10], -28);
    // The other entry's table, and a pointer into it, stay as they were.
    EXPECT_EQ(MOTION_getDecodedKey(other, 7), kept);
    EXPECT_EQ(kept[10], 35);
    MOTION_releaseState(s);
}

// A state keeps the key pair it fetched, and the header it fetched it with,
// until its time, its entry or any binding moves: each change must reach the
// next fetch (word 10 of key n is n x the clip's scale).
TEST_F(MotionTest, AStatesKeyPairFollowsItsTimeItsEntryAndEveryBinding)
{
    auto clip = [](int32_t keys, int32_t scale) {
        return encodeClip(rootClip(keys, [scale](int32_t n, int32_t k) { return k == 10 ? n * scale : 0; }));
    };
    ASSERT_EQ(install({{"WALK", clip(12, 3)}, {"RUN", clip(6, 5)}}), 2);
    const MotionDirEntry *walk = entry("WALK"), *run = entry("RUN");
    MotionState *s = MOTION_takeState();
    ASSERT_NE(s, nullptr);
    MotionRequest r{};
    r.entry = walk;
    r.startTime = 4 * 512;
    MOTION_initState(s, &r);

    std::vector<uint8_t> longRun = clip(12, 7), badDirectory(48, 'X');
    struct Step {
        const char *what;
        std::function<void()> change;
        int32_t first, second, fraction; // words 10 of the pair; -1: no keys
    };
    const Step steps[] = {
        {"as started", [] {}, 12, 15, 0},
        {"fetched again", [] {}, 12, 15, 0},
        {"half a key on", [&] { s->time += 256; }, 12, 15, 0x8000},
        {"the next key", [&] { s->time += 256; }, 15, 18, 0},
        {"past the last key", [&] { s->time = 20 * 512 + 256; }, 33, 33, 0},
        {"back before the start", [&] { s->time = -300; }, 0, 3, 0},
        {"another entry, whose last key is 5", [&] {
             MOTION_setStateEntry(s, run);
             s->time = 10 * 512 + 256;
         }, 25, 25, 0},
        {"that entry bound to twelve keys", [&] { ASSERT_EQ(MOTION_bindEntry(run, longRun.data(), longRun.size()), 1); },
         70, 77, 0x8000},
        {"a refused directory", [&] {
             ASSERT_EQ(MOTION_setDirectory(badDirectory.data(), badDirectory.size()), MOTION_EDIRECTORY);
         }, -1, -1, 0},
    };
    for (const Step &step : steps) {
        step.change();
        MOTION_fetchKeys(s);
        EXPECT_TRUE(s->cacheFlags & MOTION_CACHE_KEYS) << step.what;
        if (step.first < 0) {
            EXPECT_EQ(s->keys[0], nullptr) << step.what;
            continue;
        }
        ASSERT_NE(s->keys[0], nullptr) << step.what;
        EXPECT_EQ(s->keys[0][10], step.first) << step.what;
        EXPECT_EQ(s->keys[1][10], step.second) << step.what;
        EXPECT_EQ(s->fraction, step.fraction) << step.what;
    }
    MOTION_releaseState(s);
}

// A state's pair at every time, in any order, from clips of one key up and
// at half rate, is the pair the entry's own key look-up gives, each table
// decoded only as far as the times asked so far reach.
TEST_F(MotionTest, AStatesKeyPairAtAnyTimeIsTheEntrysKeysThere)
{
    auto clip = [](int32_t keys, bool halfRate) {
        MotionClipWords c = rootClip(keys, [](int32_t n, int32_t k) { return k == 10 ? n * 7 + 1 : k == 12 ? -n : 0; });
        c.halfRate = halfRate;
        return encodeClip(c);
    };
    ASSERT_EQ(install({{"ONE", clip(1, false)}, {"TWO", clip(2, false)}, {"TWELVE", clip(12, false)},
                       {"SLOW", clip(9, true)}}),
              4);
    MotionState *s = MOTION_takeState();
    ASSERT_NE(s, nullptr);
    uint32_t x = 3;
    for (const char *name : {"ONE", "TWO", "TWELVE", "SLOW"}) {
        const MotionDirEntry *e = entry(name);
        MotionInfo info;
        ASSERT_TRUE(MOTION_entryInfo(e, &info));
        MotionRequest r{};
        r.entry = e;
        MOTION_initState(s, &r);
        // Times first rising a little at a time, so that every fetch decodes
        // keys of its own, then in any order.
        for (int32_t i = 0; i < 600; i++) {
            x = x * 1664525u + 1013904223u;
            s->time = i < 200 ? i * 61 - 1000 : (int32_t)((x >> 8) % 14000) - 1000;
            s->cacheFlags = 0;
            MOTION_fetchKeys(s);
            int32_t key = 0, fraction = 0;
            MOTION_timeToKey(info, s->time, &key, &fraction);
            int32_t second = std::min(key + 1, info.keyCount - 1);
            ASSERT_EQ(s->keys[0][10], key * 7 + 1) << name << " at " << s->time << ": decoded before it is read";
            ASSERT_EQ(s->keys[1][10], second * 7 + 1) << name << " at " << s->time;
            if (i < 200)
                continue;
            ASSERT_EQ(s->keys[0], MOTION_getDecodedKey(e, key)) << name << " at " << s->time;
            ASSERT_EQ(s->keys[1], MOTION_getDecodedKey(e, key + 1)) << name << " at " << s->time;
            ASSERT_EQ(s->fraction, fraction) << name << " at " << s->time;
            ASSERT_EQ(s->keyIndex, key) << name << " at " << s->time;
        }
    }
    MOTION_releaseState(s);
}

TEST_F(MotionTest, WholeKeysDecodeLikeDeltaKeys)
{
    auto word = [](int32_t n, int32_t k) { return (n * 977 + k * 31) % 5000 - 2500; };
    MotionClipWords delta = makeClip(9, 0x3, 0x7, word), whole = delta;
    whole.wholeKeys = true;
    ASSERT_EQ(install({{"D", encodeClip(delta)}, {"W", encodeClip(whole)}}), 2);
    for (int32_t n = 0; n < 9; n++) {
        const int16_t *x = MOTION_getDecodedKey(entry("D"), n), *y = MOTION_getDecodedKey(entry("W"), n);
        for (int32_t k = 1; k <= MOTW_keySize(0x3, 0x7); k++)
            ASSERT_EQ(x[k], y[k]) << n << " " << k;
    }
}

TEST_F(MotionTest, MirroredSamplingSwapsLimbsAndNegatesTheMirrorAxes)
{
    // Every channel: a position (x, y, z) = (c, 2c, 3c) and a rotation
    // (c, -c, 2c, 1000); the root track x 5.0.
    MotionClipWords clip = makeClip(2, 0xFFFFF, 0xFFFFF, [](int32_t, int32_t k) {
        if (k == 4)
            return 160;
        if (k < 10)
            return 0;
        if (k < 70) {
            int32_t c = (k - 10) / 3, i = (k - 10) % 3;
            return (c + 1) * (i + 1);
        }
        int32_t c = (k - 70) / 4, i = (k - 70) % 4;
        return i == 0 ? c + 1 : i == 1 ? -(c + 1) : i == 2 ? 2 * (c + 1) : 1000;
    });
    ASSERT_EQ(install({{"MIRROR", encodeClip(clip)}}), 1);
    PoseBuffer plain{}, mirrored{};
    MOTION_samplePose(entry("MIRROR"), 0, 0, 0, &plain);
    MOTION_samplePose(entry("MIRROR"), 0, 1, 0, &mirrored);
    for (int32_t c = 1; c < MOTION_BONES; c++) {
        int32_t bone = MOTION_mirrorBone[c];
        const int32_t *p = plain.bone[c], *m = mirrored.bone[bone];
        EXPECT_EQ(m[0], p[0]) << c;
        EXPECT_EQ(m[1], p[1]) << c;
        EXPECT_EQ(m[2], -p[2]) << c;
        EXPECT_EQ(m[4], -p[4]) << c;
        EXPECT_EQ(m[5], -p[5]) << c;
        EXPECT_EQ(m[6], p[6]) << c;
        EXPECT_EQ(m[7], p[7]) << c;
    }
    EXPECT_EQ(MOTION_mirrorBone[4], 8);  // left arm to right arm
    EXPECT_EQ(MOTION_mirrorBone[12], 16); // left leg to right leg
    EXPECT_EQ(mirrored.bone[0][0], -plain.bone[0][0]);
    EXPECT_EQ(mirrored.bone[0][4], -plain.bone[0][4]);
    EXPECT_EQ(mirrored.bone[0][6], -plain.bone[0][6]);
    int32_t a[3], b[3];
    MOTION_sampleRootTrack(entry("MIRROR"), 0, 0, a);
    MOTION_sampleRootTrack(entry("MIRROR"), 0, 1, b);
    EXPECT_EQ(b[0], -a[0]);
    EXPECT_EQ(a[0], 5 * 65536);
}

TEST(MotionKeyFlags, MirroringExchangesTheLeftAndRightBits)
{
    EXPECT_EQ(MOTION_mirrorKeyFlags(0x002), 0x004u);
    EXPECT_EQ(MOTION_mirrorKeyFlags(0x008 | 0x020), 0x040u | 0x100u);
    EXPECT_EQ(MOTION_mirrorKeyFlags(0x601), 0x601u);
    EXPECT_EQ(MOTION_mirrorKeyFlags(0xF800 | 0x601 | 0x002), 0x601u | 0x004u) << "bits 11-15 are not carried";
    EXPECT_EQ(MOTION_mirrorKeyFlags(MOTION_mirrorKeyFlags(0x7FF)), 0x7FFu);
}

TEST(MotionPose, RenormalisationRestoresUnitLength)
{
    PoseBuffer pose{};
    for (int32_t i = 0; i < MOTION_BONES; i++) {
        pose.bone[i][4] = 30000 + i * 100;
        pose.bone[i][5] = -20000;
        pose.bone[i][6] = 10000;
        pose.bone[i][7] = 50000;
    }
    MOTION_normalisePose(&pose);
    for (const auto &bone : pose.bone) {
        int64_t n = 0;
        for (int32_t k = 4; k < 8; k++)
            n += (int64_t)bone[k] * bone[k];
        EXPECT_NEAR((double)n / 65536.0 / 65536.0, 1.0, 0.002);
    }
}

} // namespace
