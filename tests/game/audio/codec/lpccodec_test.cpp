/*
 * Checks the LPC speech synthesiser and analyser on simple signals whose answers are known
 * beforehand. The synthesis tests pack records with record(), run them a frame at a time through
 * synth() and judge the samples by count, range or equality. An LpcSynthState carries a voice from
 * frame to frame, so it is initialised once and the order of the calls matters. The analysis tests
 * go the other way, from samples to record bytes.
 */
#include "game/audio/codec/lpccodec.h"

#include "tests/support/audio_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Record {
    uint8_t b[LPC_RECORDBYTES];
};

// Packs fixed-point fields: pitch in 1/256 of a sample, low byte first, gain in 1/256, and each
// coefficient as a signed byte in 1/128. A pitch of 40 is 10240, bytes 0x00 and 0x28. Gain must
// stay below 1, as 1.0 would wrap to 0.
Record record(double pitch, double gain, std::vector<double> k = {})
{
    Record r = {};
    int32_t p = (int32_t)(pitch * 256.0);
    r.b[0] = (uint8_t)p;
    r.b[1] = (uint8_t)(p >> 8);
    r.b[2] = (uint8_t)(gain * 256.0);
    for (size_t i = 0; i < k.size(); i++)
        r.b[3 + i] = (uint8_t)(int8_t)std::lround(k[i] * 128.0);
    return r;
}

std::vector<float> synth(LpcSynthState *s, const Record &r)
{
    std::vector<float> out(LPC_FRAME);
    SND_lpcsynth(r.b, out.data(), s);
    return out;
}

int32_t pulses(const std::vector<float> &y)
{
    int32_t n = 0;
    for (float v : y)
        n += v != 0.0f;
    return n;
}

TEST(LpcCodec, AnUnvoicedRecordIsNoiseOverAThreeSamplePitch)
{
    LpcSynthState s;
    SND_lpcsynthinit(&s);
    Record r = record(0.0, 0.5);
    // The first frame glides from silence: nothing to say yet.
    EXPECT_EQ(pulses(synth(&s, r)), 0);
    std::vector<float> y = synth(&s, r);
    // The ceiling for one noise sample, about 1832. lowest starts there and highest at 0, so the
    // loop only lowers the one and raises the other.
    double a = 0.5 / std::sqrt(80.0) * 32767.0, lowest = a, highest = 0.0;
    for (float v : y) {
        lowest = std::min(lowest, (double)v);
        highest = std::max(highest, (double)v);
    }
    EXPECT_GE(lowest, 0.0);
    EXPECT_LE(highest, a + 1e-3);
    EXPECT_GT(highest, 0.8 * a);
    EXPECT_GT(pulses(y), 150);
}

TEST(LpcCodec, VoicingChangesTakeEffectAFrameLater)
{
    LpcSynthState s;
    SND_lpcsynthinit(&s);
    synth(&s, record(0.0, 0.5));
    synth(&s, record(0.0, 0.5));
    // Voiced after unvoiced: still noise; the frame after: pulses every
    // 40 + 1 samples.
    EXPECT_GT(pulses(synth(&s, record(40.0, 0.5))), 150);
    std::vector<float> y = synth(&s, record(40.0, 0.5));
    EXPECT_LE(pulses(y), 4);
    EXPECT_GE(pulses(y), 3);
}

TEST(LpcCodec, OutputIsClampedToThe16BitRange)
{
    LpcSynthState s;
    SND_lpcsynthinit(&s);
    // Coefficients this close to magnitude 1 make the filter ring past the limit. The exact 32767
    // expected below shows that the clamp was reached, not just never exceeded.
    Record loud = record(20.0, 0.99, {-0.99, 0.9});
    float most = 0.0f;
    for (int32_t f = 0; f < 6; f++) {
        for (float v : synth(&s, loud)) {
            ASSERT_LE(std::fabs(v), 32767.0f);
            most = std::max(most, std::fabs(v));
        }
    }
    EXPECT_EQ(most, 32767.0f);
}

TEST(LpcCodec, EachDecoderDrawsItsOwnNoise)
{
    LpcSynthState alone, a, b;
    SND_lpcsynthinit(&alone);
    SND_lpcsynthinit(&a);
    SND_lpcsynthinit(&b);
    Record r = record(0.0, 0.3);
    std::vector<float> first, second;
    for (int32_t f = 0; f < 3; f++) {
        first = synth(&alone, r);
        second = synth(&a, r);
        synth(&b, r); // another voice drawing in between changes nothing
    }
    // Only the third frame is compared, as each pass overwrites both vectors. A noise source
    // shared between the states would be out of step by then.
    EXPECT_EQ(first, second);
}

TEST(LpcCodec, LevinsonSolvesAFirstOrderProcess)
{
    // r[i] = 0.8^i: one coefficient -0.8, the rest 0, error 1 - 0.64.
    float r[5], k[4];
    for (int32_t i = 0; i < 5; i++)
        r[i] = (float)std::pow(0.8, i);
    // Order 4 needs five correlations. The result is the square root of the remaining error,
    // sqrt(0.36) = 0.6.
    float gain = SND_levinson(r, 4, k);
    EXPECT_NEAR(k[0], -0.8f, 1e-6);
    for (int32_t i = 1; i < 4; i++)
        EXPECT_NEAR(k[i], 0.0f, 1e-6);
    EXPECT_NEAR(gain, 0.6f, 1e-6);
    // A perfectly predictable signal stops the recursion with gain 0.
    float flat[3] = {1.0f, 1.0f, 1.0f};
    EXPECT_EQ(SND_levinson(flat, 2, k), 0.0f);
    EXPECT_EQ(k[1], 0.0f);
}

TEST(LpcCodec, SilenceAnalysesToNothing)
{
    LpcAnalysisState a;
    SND_lpcanalysisinit(&a);
    int16_t zero[LPC_FRAME] = {};
    uint8_t r[LPC_RECORDBYTES];
    for (int32_t f = 0; f < 3; f++) {
        SND_lpcanalyse(&a, zero, r);
        for (uint8_t b : r)
            EXPECT_EQ(b, 0);
    }
}

TEST(LpcCodec, AnalysisFindsThePitchOfAPulseTrain)
{
    const double rate = 8000.0, f0 = 150.0;
    std::vector<int16_t> x = signals::scaled(signals::resonate(signals::pulsetrain(LPC_FRAME * 12, rate, f0), rate, 500, 200), 8000);
    LpcAnalysisState a;
    SND_lpcanalysisinit(&a);
    uint8_t r[LPC_RECORDBYTES];
    int32_t voiced = 0;
    for (int32_t f = 0; f < 12; f++) {
        SND_lpcanalyse(&a, x.data() + f * LPC_FRAME, r);
        if (f < 2)
            continue; // the window fills
        // The same 8.8 pitch that record() writes. The true period is 8000 / 150 = 53.3 samples,
        // so 5% allows about 2.7 either way.
        double pitch = (r[0] | r[1] << 8) / 256.0;
        EXPECT_NEAR(pitch, rate / f0, 0.05 * rate / f0) << "frame " << f;
        EXPECT_GT(r[2], 0);
        voiced++;
    }
    EXPECT_EQ(voiced, 10);
}

} // namespace
