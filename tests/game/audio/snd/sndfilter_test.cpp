/*
 * Checks the one-pole and high-pass mixer units by pulling blocks of samples through them. Each
 * unit is initialised, given its coefficient or cutoff, and linked through next to the unit it
 * pulls from; its process call then returns the frame count, or -1 once the input has ended.
 * Filter state carries over between blocks, so the expected values depend on the order of the
 * calls.
 */
#include "game/audio/snd/sndfilter.h"

#include "tests/game/audio/snd/unitchain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FilterUnits, OnePoleFollowsItsCoefficientAndPassesAtOne)
{
    // Each output moves the fraction v of the way to the input. With 0.5 a step of 1000 gives 500,
    // 750, 875; with 0.25 it gives 250, then 437.5.
    std::vector<float> step(64, 1000.0f);
    struct Case {
        float v;
        int32_t at;
        double expect; // sample at, of a step of 1000
    } cases[] = {{1.0f, 0, 1000.0}, {1.0f, 10, 1000.0}, {0.5f, 0, 500.0}, {0.5f, 2, 875.0}, {0.25f, 1, 437.5}};
    for (const Case &c : cases) {
        VectorSource source(step);
        OnePoleUnit unit;
        SND_onepoleinit(&unit);
        SND_onepoleset(&unit.unit, c.v);
        unit.unit.next = &source.unit;
        std::vector<float> y = pullall(&unit.unit, 16, 64);
        EXPECT_FLOAT_EQ(y[(size_t)c.at], (float)c.expect) << c.v << " " << c.at;
    }
}

TEST(FilterUnits, OnePoleWithoutInputFiltersWhatItIsHanded)
{
    // The mixer's master insert: the accumulator comes in as scratch.
    OnePoleUnit unit;
    // No next is linked, so the unit reads its input from the scratch buffer. From 2.0 at 0.5 it
    // yields 1.0, then 1.5, and must leave the input as it was.
    SND_onepoleinit(&unit);
    SND_onepoleset(&unit.unit, 0.5f);
    float in[4] = {2.0f, 2.0f, 2.0f, 2.0f}, out[4];
    EXPECT_EQ(unit.unit.process(&unit.unit, 4, in, out, 0), 4);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 1.5f);
    EXPECT_EQ(in[0], 2.0f);
}

TEST(FilterUnits, AnEndedInputEndsTheFilter)
{
    // The source is empty from the start, so its end has to pass through both linked filters on
    // the first call.
    VectorSource source({});
    OnePoleUnit low;
    SND_onepoleinit(&low);
    low.unit.next = &source.unit;
    HighPassUnit high;
    SND_highpassinit(&high);
    SND_highpassset(&high.unit, 100.0f, 22050.0f);
    high.unit.next = &low.unit;
    float a[16], b[16];
    EXPECT_EQ(high.unit.process(&high.unit, 16, a, b, 0), -1);
}

TEST(FilterUnits, HighPassGlidesATenthPerBlockWithButterworthCoefficients)
{
    HighPassUnit unit;
    SND_highpassinit(&unit);
    // 30000 / 50000 is 0.6, above the limit, so the target is held at 0.49 of the sample rate.
    SND_highpassset(&unit.unit, 30000.0f, 50000.0f);
    EXPECT_EQ(unit.target, 0.49f);
    SND_highpassset(&unit.unit, 7717.5f, 22050.0f); // 0.35
    VectorSource source(std::vector<float>(4096, 1.0f));
    unit.unit.next = &source.unit;
    float a[64], b[64];
    // The ASSERT leaves only this lambda, so the loops below carry on after a failure.
    auto block = [&] { ASSERT_EQ(unit.unit.process(&unit.unit, 64, a, b, 0), 64); };
    // From 0 towards 0.35 the steps are 0.1 until the last, which is cut to 0.05 so as not to
    // overshoot.
    const float up[] = {0.1f, 0.2f, 0.3f, 0.35f, 0.35f};
    for (float expect : up) {
        block();
        EXPECT_NEAR(unit.current, expect, 1e-6);
        // Coefficients follow the gliding cutoff, not the target. At 0.1, t is about 0.325 and
        // norm about 0.639, so b0 and b2 are 0.639 and b1 is -1.278; they sum to zero, which is
        // what removes a constant.
        double t = std::tan(M_PI * (double)unit.current), k = std::sqrt(2.0), norm = 1.0 / (1.0 + k * t + t * t);
        EXPECT_NEAR(unit.b0, norm, 1e-6);
        EXPECT_NEAR(unit.b1, -2.0 * norm, 1e-6);
        EXPECT_NEAR(unit.b2, norm, 1e-6);
        EXPECT_NEAR(unit.a1, 2.0 * (t * t - 1.0) * norm, 1e-6);
        EXPECT_NEAR(unit.a2, (1.0 - k * t + t * t) * norm, 1e-6);
    }
    SND_highpassset(&unit.unit, 1102.5f, 22050.0f); // 0.05: glides down
    const float down[] = {0.25f, 0.15f, 0.05f, 0.05f};
    for (float expect : down) {
        block();
        EXPECT_NEAR(unit.current, expect, 1e-6);
    }
}

TEST(FilterUnits, HighPassRemovesAConstantAndKeepsHighFrequencies)
{
    struct Case {
        double frequency; // Hz at 22050, cutoff 200 Hz
        double lowest, highest; // gain after it settles
    } cases[] = {{0.0, 0.0, 0.001}, {50.0, 0.0, 0.1}, {2000.0, 0.98, 1.02}, {8000.0, 0.98, 1.02}};
    for (const Case &c : cases) {
        std::vector<float> x(22050);
        // A cosine at 0 Hz is a constant 10000, where a sine would be silence and test nothing. At
        // 50 Hz, a quarter of the cutoff, a second-order slope leaves about 1/16, within the 0.1
        // allowed.
        for (size_t i = 0; i < x.size(); i++)
            x[i] = (float)(10000.0 * std::cos(2.0 * M_PI * c.frequency * (double)i / 22050.0));
        VectorSource source(x);
        HighPassUnit unit;
        SND_highpassinit(&unit);
        SND_highpassset(&unit.unit, 200.0f, 22050.0f);
        unit.unit.next = &source.unit;
        std::vector<float> y = pullall(&unit.unit, 256, x.size());
        double peak = 0.0;
        // The second half, before the source's end steps to silence.
        for (size_t i = x.size() / 2; i < x.size(); i++)
            peak = std::max(peak, (double)std::fabs(y[i]));
        EXPECT_GE(peak / 10000.0, c.lowest) << c.frequency;
        EXPECT_LE(peak / 10000.0, c.highest) << c.frequency;
    }
}

} // namespace
