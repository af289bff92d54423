/*
 * Checks the playback of face clips: binding a clip list, starting clips on an actor, advancing
 * the clock and mixing the channels into one frame. The fixture creates the pools, writes a list
 * of four small clips, binds it and switches the system on, in that order. Tests then play a clip,
 * step the shared clock with FACE_advance and read values through mix, while the free count shows
 * whether states were given back. The last tests cover damaged lists, unbinding and the default
 * clip list.
 */
#include "game/motion/face.h"

#include "tests/support/heap_zero.h"
#include "tools/zantdata/face_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kKey = 512; // one frame of motion time

// Clip 5: four channels, frames 0, 100, 300, -200 on channel 0, a steady
// channel 1, a wide swing on channel 2 and channel 3 counting down.
FaceClipSource ramp(uint16_t id = 5, uint16_t keyLength = 1)
{
    FaceClipSource c = {id, keyLength, {}};
    const int16_t v0[] = {0, 100, 300, -200};
    for (int32_t f = 0; f < 4; f++)
        c.frames.push_back({v0[f], 7, (int16_t)(f % 2 ? 30000 : -30000), (int16_t)(-f)});
    return c;
}

// One value on all channels makes the result of a blend easy to work out by hand.
FaceClipSource flat(uint16_t id, int16_t v, uint16_t frames = 1)
{
    FaceClipSource c = {id, 1, {}};
    for (uint16_t f = 0; f < frames; f++)
        c.frames.push_back({v, v, v, v});
    return c;
}

class FaceTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        ASSERT_EQ(FACE_createPools(FACE_MAXCHANNELS, 4, 2, 0), 0);
        std::string error;
        // The list is a member so that its bytes outlast the binding, which is later looked up by
        // this same address.
        ASSERT_TRUE(FACEW_writeList({ramp(), flat(6, 1000), flat(7, 2000, 8), ramp(8, 128)}, &list_, &error))
            << error;
        ASSERT_EQ(FACE_bindClips(list_.data(), list_.size()), 0);
        FACE_setEnabled(1);
    }
    void TearDown() override
    {
        // The pools go before the base TearDown, mirroring the order in SetUp.
        FACE_freePools();
        HeapZeroTest::TearDown();
    }
    int16_t mix(int32_t actor, int32_t channel = 0)
    {
        int16_t out[FACE_MAXCHANNELS] = {};
        EXPECT_EQ(FACE_mixFrame(actor, out), 0);
        return out[channel];
    }
    std::vector<uint8_t> list_;
};

TEST_F(FaceTest, OffRefusesEverythingAndSwitchingDiscardsClips)
{
    EXPECT_EQ(ANIM_playFace(0, 5, 0), 0);
    FACE_setEnabled(0);
    int16_t out[FACE_MAXCHANNELS] = {};
    FaceRequest r = {5, 0, 0};
    EXPECT_EQ(FACE_play(0, &r), FACE_EOFF);
    EXPECT_EQ(FACE_setRate(0, 65536), FACE_EOFF);
    EXPECT_EQ(FACE_mixFrame(0, out), FACE_EOFF);
    FACE_setEnabled(1);
    EXPECT_EQ(FACE_mixFrame(0, out), FACE_ENOSTATE);
    EXPECT_EQ(FACE_getFreeCount(), 4);
    EXPECT_EQ(ANIM_playFace(0, 99, 0), FACE_ENOCLIP);
    // Asking for an unknown clip must not use up a state.
    EXPECT_EQ(FACE_getFreeCount(), 4);
}

TEST_F(FaceTest, KeysDecodeAndInterpolate)
{
    ASSERT_EQ(ANIM_playFace(1, 5, 0), 0);
    // The advance is applied before the check, so 0 reads another channel at the same moment.
    // Channel 2 swings by 60000 between keys, a difference too wide for 16 bits. The last step,
    // half a key past the last frame, holds -200 and does not head back to the first frame.
    struct Step {
        int32_t advance, channel, value;
    } steps[] = {
        {0, 0, 0}, {0, 1, 7}, {0, 2, -30000}, {kKey / 2, 0, 50}, {kKey / 2, 0, 100}, {0, 2, 30000},
        {kKey, 0, 300}, {0, 3, -2}, {kKey, 0, -200}, {0, 3, -3}, {kKey / 2, 0, -200},
    };
    for (const Step &s : steps) {
        FACE_advance(s.advance);
        EXPECT_EQ(mix(1, s.channel), s.value) << FACE_getClock();
    }
    // One key period after the last key began the clip is released.
    FACE_advance(kKey / 2);
    EXPECT_EQ(FACE_hasState(1), 0);
    EXPECT_EQ(FACE_getFreeCount(), 4);
}

TEST_F(FaceTest, BlendInReleasesTheOlderStateAndACutRestartsInPlace)
{
    // Looping keeps the one-frame clip 6 alive; unlooped it would be released after one key. The
    // second request blends in over 4 keys.
    FaceRequest steady = {6, 0, FACE_LOOP}, blendIn = {7, 4, FACE_LOOP};
    ASSERT_EQ(FACE_play(0, &steady), 0);
    ASSERT_EQ(FACE_play(0, &blendIn), 0);
    EXPECT_EQ(FACE_stackDepth(0), 2);
    FACE_advance(kKey);
    // Weight 1024 of 2000 over 1000.
    EXPECT_EQ(mix(0), (1024 * 2000 >> 12) + ((4096 - 1024) * 1000 >> 12));
    FACE_advance(kKey);
    EXPECT_EQ(FACE_stackDepth(0), 2);
    // Four keys in all: the newer clip has full weight and the state below it is given back.
    FACE_advance(2 * kKey);
    EXPECT_EQ(FACE_stackDepth(0), 1);
    EXPECT_EQ(mix(0), 2000);
    ASSERT_EQ(FACE_play(0, &steady), 0);
    EXPECT_EQ(FACE_stackDepth(0), 1);
    EXPECT_EQ(mix(0), 1000);
    EXPECT_EQ(FACE_getFreeCount(), 3);
}

TEST_F(FaceTest, RatesAndLongKeys)
{
    // Key length 128 is a period of 65536: half way is half the key.
    ASSERT_EQ(ANIM_playFace(0, 8, 0), 0);
    FACE_advance(128 * kKey / 2);
    EXPECT_EQ(mix(0), 50);
    struct Case {
        // The rate is 16.16, so 131072 plays twice as fast and halves the key. Rates of 0 and 3000
        // share one longest period, equal to about a twentieth of normal speed, and the highest
        // rate still leaves a period of 1.
        int32_t rate, keyPeriod;
    } cases[] = {{65536, kKey}, {131072, kKey / 2}, {0, 10243}, {3000, 10243}, {0x7FFFFFFF, 1}};
    for (const Case &c : cases) {
        ASSERT_EQ(ANIM_playFace(1, 5, 0), 0);
        ASSERT_EQ(FACE_setRate(1, c.rate), 0);
        int32_t start = FACE_getClock();
        // One step before the key the value must still be short of 100, which pins the period
        // exactly.
        FACE_advance(c.keyPeriod - 1);
        EXPECT_LT(mix(1), 100) << c.rate;
        FACE_advance(1);
        EXPECT_EQ(mix(1), 100) << c.rate;
        // Brings the total to eight periods from the start, well past the four frames, so the next
        // case begins with the clip released.
        FACE_advance(start - FACE_getClock() + 8 * c.keyPeriod);
    }
    EXPECT_EQ(FACE_setRate(1, 65536), FACE_ENOSTATE);
}

TEST_F(FaceTest, DamagedListsAreRefusedWhole)
{
    // Drops the list bound in SetUp, since the checks below expect no bound list at all.
    FACE_forgetClips();
    // Byte offsets in the list of one ramp clip: header 12, one entry, the
    // clip at 16 (its channel count at 24, key length at 26, widths from 28).
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(FACEW_writeList({ramp()}, &good, &error));
    struct Case {
        const char *what;
        size_t at;
        uint8_t byte;
        size_t size;
    } cases[] = {
        {"too many channels", 24, 52, 0},
        {"key length 0", 26, 0, 0},
        {"width above 16", 28, 17, 0},
        {"clip count past the entries", 4, 9, 0},
        {"clip offset past the end", 14, 0xF0, 0},
        {"no frames", 20, 0, 0},
        {"a record size too small", 32, 3, 0},
        {"truncated", 0, 0, good.size() - 5},
        {"no header", 0, 0, 5},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bad = good;
        // A nonzero size truncates the list; otherwise a single byte is overwritten.
        if (c.size)
            bad.resize(c.size);
        else
            bad[c.at] = c.byte;
        EXPECT_EQ(FACE_bindClips(bad.data(), bad.size()), FACE_EDAMAGED) << c.what;
        EXPECT_EQ(FACE_boundLists(), 0) << c.what;
    }
    EXPECT_EQ(FACE_bindClips(good.data(), good.size()), 0);
    EXPECT_EQ(FACE_unbindClips(list_.data()), -2);
    good[2] = 1;
    // The refused call leaves the list bound, as the successful unbind after restoring the byte
    // shows.
    EXPECT_EQ(FACE_unbindClips(good.data()), -1);
    good[2] = 0;
    EXPECT_EQ(FACE_unbindClips(good.data()), 0);
    EXPECT_EQ(FACE_boundLists(), 0);
}

TEST(FaceBuilder, DefaultListBindsWithThreeWideClips)
{
    std::vector<uint8_t> list;
    std::string error;
    ASSERT_TRUE(FACEW_writeList(FACEW_defaultClips(), &list, &error)) << error;
    EXPECT_EQ(FACE_bindClips(list.data(), list.size()), 0);
    EXPECT_EQ(list[4], 3);
    // The list is a local vector, so it is forgotten before its bytes are freed.
    FACE_forgetClips();
}

} // namespace
