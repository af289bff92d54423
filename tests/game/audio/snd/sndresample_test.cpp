/*
 * Checks the linear and cubic resamplers by pulling blocks through a small chain: the resampler
 * asks its next unit for input, and that unit hands out a ramp whose values equal their own
 * positions. Each output therefore shows directly which input position it was taken from. The
 * resampler carries its position and history from one pull to the next, so most checks span
 * several pulls.
 */
#include "game/audio/snd/sndresample.h"

#include "game/audio/snd/sndcpu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A source unit handing out a ramp (or a sine), optionally ending after a
// number of samples.
struct Ramp {
    // This must stay the first member: process is handed a MixUnit pointer and casts it back to
    // the whole Ramp.
    MixUnit unit;
    int32_t next;
    int32_t end; // -1: never
    bool sine;
    static int32_t process(MixUnit *u, int32_t count, void *, void *destination, int32_t)
    {
        Ramp *r = reinterpret_cast<Ramp *>(u);
        // The end is tested only at the start of a block, so a block that begins before it is
        // handed out whole.
        if (r->end >= 0 && r->next >= r->end)
            return -1;
        float *out = static_cast<float *>(destination);
        for (int32_t i = 0; i < count; i++, r->next++)
            out[i] = r->sine ? (float)std::sin(r->next * 0.05) * 1000.0f : (float)r->next;
        return 1;
    }
};

// The resampler keeps a pointer to this object's own source, so a copied Chain would still pull
// from the original.
struct Chain {
    Ramp source;
    ResamplerUnit resampler;
    std::vector<float> scratch = std::vector<float>(2300), out = std::vector<float>(2300);
    Chain(int32_t cubic, uint8_t flags = SND_CPU_BASE, bool sine = false)
    {
        source = {{nullptr, Ramp::process, 4, 0}, 0, -1, sine};
        SND_resamplerinit(&resampler, flags, cubic);
        resampler.unit.next = &source.unit;
    }
    int32_t pull(int32_t count)
    {
        return resampler.unit.process(&resampler.unit, count, scratch.data(), out.data(), 0);
    }
};

TEST(Resamplers, HalfStepsOnARampGiveTheHalfways)
{
    for (int32_t cubic : {0, 1}) {
        Chain c(cubic);
        SND_resamplerstep(&c.resampler, 0x8000);
        ASSERT_EQ(c.pull(9), 9);
        // The cubic's first two outputs lean on the silence before the input.
        for (int i = cubic ? 2 : 0; i < 9; i++)
            EXPECT_EQ(c.out[(size_t)i], i * 0.5f) << (cubic ? "cubic" : "linear") << " output " << i;
        ASSERT_EQ(c.pull(200), 200);
        for (int i = 0; i < 200; i++)
            ASSERT_EQ(c.out[(size_t)i], (i + 9) * 0.5f) << "across the block, output " << i;
    }
}

TEST(Resamplers, TheCubicPassesThroughItsSamplesAndKeepsStraightLines)
{
    Chain c(1);
    SND_resamplerstep(&c.resampler, 0x14CCC); // 1.3: fractions of every kind
    ASSERT_EQ(c.pull(256), 256);
    uint32_t position = 0;
    for (int i = 0; i < 256; i++, position += 0x14CCC)
        ASSERT_EQ(c.out[(size_t)i], position / 65536.0f) << i;
}

TEST(Resamplers, SwitchingToAndFromStepOneKeepsTheSameDelay)
{
    for (int32_t cubic : {0, 1}) {
        Chain c(cubic);
        std::vector<float> all;
        // The positions run 0 to 7, then 8 to 11.5 by halves, 12 to 19, 20 to 34 by twos, and on
        // from 36.
        int32_t steps[] = {0x10000, 0x8000, 0x10000, 0x20000, 0x10000};
        for (int32_t step : steps) {
            SND_resamplerstep(&c.resampler, step);
            ASSERT_EQ(c.pull(8), 8);
            all.insert(all.end(), c.out.begin(), c.out.begin() + 8);
        }
        // Pass-through, halves, pass-through, doubles, pass-through: every
        // output lies where the steps so far put it, with no jump.
        std::vector<float> expected;
        float at = 0;
        for (int32_t step : steps)
            for (int i = 0; i < 8; i++, at += step / 65536.0f)
                expected.push_back(at);
        EXPECT_EQ(all, expected) << (cubic ? "cubic" : "linear");
    }
}

TEST(Resamplers, AnEndedInputClearsTheHistory)
{
    Chain c(0);
    c.source.end = 20;
    SND_resamplerstep(&c.resampler, 0x18000);
    EXPECT_EQ(c.pull(8), 8);
    EXPECT_EQ(c.pull(8), 8);
    EXPECT_LT(c.pull(8), 0) << "the input ended";
    EXPECT_EQ(c.resampler.history[0], 0.0f);
    EXPECT_EQ(c.resampler.history[1], 0.0f);
    // The ramp continues from beyond 20 instead of starting over, so a first output of 0 can come
    // only from the cleared history.
    c.source.end = -1;
    ASSERT_EQ(c.pull(4), 4);
    EXPECT_EQ(c.out[0], 0.0f) << "a restart begins from silence";
}

TEST(Resamplers, EveryFormGivesTheSameBits)
{
    for (int32_t cubic : {0, 1}) {
        Chain plain(cubic, SND_CPU_BASE, true), sse(cubic, SND_CPU_BASE | SND_CPU_SSE, true);
        EXPECT_NE(plain.resampler.routine, sse.resampler.routine);
        for (int32_t step : {0xBAE1, 0x10000, 0x17777, 0x40000, 0x3001}) {
            SND_resamplerstep(&plain.resampler, step);
            SND_resamplerstep(&sse.resampler, step);
            // The odd counts leave remainders for a routine that works on several samples at once.
            // Both chains keep their state throughout, and memcmp also tells 0.0 from -0.0, which
            // a float comparison would not.
            for (int32_t count : {256, 7, 255}) {
                ASSERT_EQ(plain.pull(count), sse.pull(count));
                ASSERT_EQ(std::memcmp(plain.out.data(), sse.out.data(), (size_t)count * sizeof(float)), 0)
                    << "step " << step << " count " << count;
            }
        }
    }
}

} // namespace
