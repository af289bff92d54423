// The software reverb: its delay lengths, the all-pass filter's answer to an
// impulse, the idle counter, the routing of its groups to the speakers, and
// a parameter block too large for its records.
#include "game/audio/snd/sndreverb.h"

#include "game/audio/snd/sndeffect.h"
#include "game/audio/snd/sndmix.h"
#include "tests/game/audio/snd/sndbankfixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using Reverb = SoundPlayTest;

// A block of filters (delay ms, coefficient, damping) in groups.
std::vector<uint8_t> paramblock(const uint8_t (&groups)[3], uint8_t feedback,
                           const std::vector<std::array<int32_t, 3>> &filters)
{
    // The eight leading bytes end in the filter count of each group and the feedback. Every filter
    // then takes four bytes, its delay high byte first. The groups must add up to the number of
    // filters, as nothing here checks it.
    std::vector<uint8_t> b = {'F', 'X', 0, 0, groups[0], groups[1], groups[2], feedback};
    for (const auto &f : filters) {
        b.push_back((uint8_t)(f[0] >> 8));
        b.push_back((uint8_t)f[0]);
        b.push_back((uint8_t)(int8_t)f[1]);
        b.push_back((uint8_t)(int8_t)f[2]);
    }
    return b;
}

// One block of count samples through the reverb, with x sent at full wet
// gain; what each speaker's accumulator got.
std::vector<std::vector<float>> blockthrough(const std::vector<float> &x)
{
    int32_t count = (int32_t)x.size();
    // SND_mixaccumulator gives null past the last speaker, which ends the loop. The accumulators
    // are zeroed so that what they hold afterwards is the reverb's output alone.
    for (int32_t s = 0; SND_mixaccumulator(s); s++)
        std::memset(SND_mixaccumulator(s), 0, (size_t)count * sizeof(float));
    MixChannel channel = {};
    channel.wetgain = 1.0f;
    // An empty x sends nothing but still processes a block of no samples, which the idle test uses
    // to move the counter on by one.
    if (count)
        SND_reverbsend(&channel, count, x.data(), 0);
    SND_reverbprocess(count);
    std::vector<std::vector<float>> out;
    for (int32_t s = 0; SND_mixaccumulator(s); s++)
        out.emplace_back(SND_mixaccumulator(s), SND_mixaccumulator(s) + count);
    return out;
}

TEST(ReverbPrimes, DelayLengthsArePrimesAtOrAboveTheMilliseconds)
{
    // Anything below 2 gives 2, and a number that is already prime gives itself.
    struct Case {
        int32_t n, prime;
    } cases[] = {{-5, 2}, {0, 2}, {1, 2}, {2, 2}, {4, 5}, {2205, 2207}, {4410, 4421}, {7919, 7919}};
    for (const Case &c : cases)
        EXPECT_EQ(SND_nextprime(c.n), c.prime) << c.n;
}

TEST_F(Reverb, TheBuiltInPresetsDelaysAtEitherOutputRate)
{
    ASSERT_EQ(start(), 0);
    // The first lengths are the primes found above for 2205 and 4410 samples, which is 100 ms at
    // either rate.
    struct Case {
        int32_t rate;
        int32_t length[4];
    } cases[] = {{22050, {2207, 1543, 1087, 751}}, {44100, {4421, 3089, 2161, 1499}}};
    for (const Case &c : cases) {
        ASSERT_EQ(SND_reverbsetup(c.rate, SND_reverbpreset()), 0);
        const ReverbState *r = SND_reverbstate();
        for (int32_t i = 0; i < 4; i++) {
            EXPECT_EQ(r->filter[i].length, c.length[i]) << c.rate << " Hz filter " << i;
            EXPECT_EQ(r->filter[i].writeIndex, c.length[i]);
        }
        EXPECT_EQ(r->filter[4].ring, nullptr);
        EXPECT_EQ(r->idle, SND_REVERBIDLE);
    }
    SND_reverbfree();
}

TEST_F(Reverb, AnImpulseComesBackOnceAfterItsDelayThroughTheAllPass)
{
    ASSERT_EQ(start(), 0);
    // One filter of 1 ms at 22050 Hz: 23 samples; a = 64/127, no damping.
    std::vector<uint8_t> b = paramblock({1, 0, 0}, 250, {{1, 64, 0}});
    ASSERT_EQ(SND_reverbsetup(22050, b.data()), 0);
    ASSERT_EQ(SND_reverbstate()->filter[0].length, 23);
    std::vector<float> x(64, 0.0f);
    x[0] = 1.0f;
    std::vector<std::vector<float>> out = blockthrough(x);
    float a = 64.0f / 127.0f;
    for (int32_t i = 0; i < 64; i++) {
        // With a = 0.504 the impulse leaves at once as -0.504, returns after 23 samples as 1 - a x
        // a = 0.746, and after 46 as that times a, 0.376.
        float expect = i == 0 ? -a : i == 23 ? 1.0f - a * a : i == 46 ? (1.0f - a * a) * a : 0.0f;
        EXPECT_NEAR(out[0][(size_t)i], expect, 1e-6f) << "sample " << i;
        EXPECT_EQ(out[0][(size_t)i], out[1][(size_t)i]) << "one group: every speaker hears the same";
    }
    SND_reverbfree();
}

TEST_F(Reverb, ItRingsForTheIdleBlocksAfterTheLastSendAndAZeroWetGainIsNoSend)
{
    ASSERT_EQ(start(), 0);
    std::vector<uint8_t> b = paramblock({1, 0, 0}, 250, {{2, 64, 0}});
    ASSERT_EQ(SND_reverbsetup(22050, b.data()), 0);
    SND_reverbprocess(16);
    EXPECT_EQ(SND_reverbstate()->filter[0].writeIndex, SND_reverbstate()->filter[0].length) << "idle from the start: the filter never ran";
    MixChannel dry = {};
    float one[16] = {1.0f};
    SND_reverbsend(&dry, 16, one, 0);
    EXPECT_EQ(SND_reverbstate()->idle, SND_REVERBIDLE) << "a wet gain of 0.0 is no send";
    std::vector<float> x(16, 0.0f);
    x[0] = 1.0f;
    blockthrough(x);
    EXPECT_EQ(SND_reverbstate()->idle, 1);
    // The counter stands at 1 after the block that carried the send. The loop adds SND_REVERBIDLE
    // - 2 more, which stops it one short of the limit.
    for (int32_t i = 2; i < SND_REVERBIDLE; i++)
        blockthrough({});
    EXPECT_EQ(SND_reverbstate()->idle, SND_REVERBIDLE - 1);
    blockthrough({});
    EXPECT_EQ(SND_reverbstate()->idle, SND_REVERBIDLE);
    int32_t before = SND_reverbstate()->filter[0].writeIndex;
    SND_reverbprocess(16);
    EXPECT_EQ(SND_reverbstate()->filter[0].writeIndex, before) << "stopped: the filters no longer move";
    SND_reverbfree();
}

TEST_F(Reverb, GroupsOneAndTwoFeedTheEvenAndTheOddSpeakers)
{
    ASSERT_EQ(start(), 0);
    // Group 0 passes through a short filter; group 1 (even) and group 2 (odd)
    // have delays of 3 and 5 samples at 1000 Hz.
    std::vector<uint8_t> b = paramblock({1, 1, 1}, 250, {{1, 0, 0}, {3, 0, 0}, {5, 0, 0}});
    // At 1000 Hz a millisecond is one sample. The delay of 1 becomes 2, the smallest prime, while
    // 3 and 5 are prime already.
    ASSERT_EQ(SND_reverbsetup(1000, b.data()), 0);
    std::vector<float> x(16, 0.0f);
    x[0] = 1.0f;
    std::vector<std::vector<float>> out = blockthrough(x);
    ASSERT_EQ(out.size(), 2u);
    auto onset = [](const std::vector<float> &v) {
        for (size_t i = 0; i < v.size(); i++)
            if (v[i] != 0.0f)
                return (int32_t)i;
        return -1;
    };
    // With a = 0 each filter is a pure delay: group 0's 2 samples, then 3 or 5.
    EXPECT_EQ(onset(out[0]), 2 + 3);
    EXPECT_EQ(onset(out[1]), 2 + 5);
    SND_reverbfree();
}

TEST_F(Reverb, ABlockOfMoreThanElevenFiltersIsRefusedAndTheReverbStaysAsItWas)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(SND_seteffect(SND_EFFECT_SOFTWARE, 60, 30, -1, -1), 0);
    std::vector<std::array<int32_t, 3>> twelve(12, {10, 64, 0});
    // The groups add up to 6 + 3 + 3 = 12 filters, one more than fits. The refusal must come
    // before anything is replaced, because the preset and the first filter's length are expected
    // to be unchanged.
    std::vector<uint8_t> big = paramblock({6, 3, 3}, 250, twelve);
    EXPECT_EQ(SND_reverbsetup(22050, big.data()), SND_ERR_BADHANDLE);
    EXPECT_EQ(SND_seteffect(SND_EFFECT_SOFTWARE, 60, 1, (intptr_t)big.data(), -1), SND_ERR_BADHANDLE);
    EXPECT_EQ(SND_effect()->preset, 30u);
    EXPECT_EQ(SND_reverbstate()->filter[0].length, 2207) << "the built-in reverb still runs";
    // Eleven fit, a caller's block taking the place of the built-in one.
    std::vector<std::array<int32_t, 3>> eleven(11, {10, 64, 0});
    std::vector<uint8_t> fits = paramblock({5, 3, 3}, 250, eleven);
    EXPECT_EQ(SND_seteffect(SND_EFFECT_SOFTWARE, 60, 1, (intptr_t)fits.data(), -1), 0);
    // Index 10 is the last of the eleven records. Its 10 ms at 22050 Hz are 220.5 samples, cut to
    // 220 before the search for a prime.
    EXPECT_EQ(SND_reverbstate()->filter[10].length, SND_nextprime(220));
    EXPECT_EQ(SND_seteffect(SND_EFFECT_SOFTWARE, 60, 0, -1, -1), 0);
}

} // namespace
