/*
 * Checks the speech decoder stage by stage, from single bits up to a whole frame. The Bits class
 * builds streams in the order the decoder reads them, and header() writes the opening fields that
 * SND_speechreset turns into a threshold and a gain table. The middle tests skip the stream and
 * hand subframes or coefficient indices straight to the excitation and filter steps, which share
 * the decoder's buffer: SPEECH_HISTORY kept samples, then the current frame. The last test runs
 * the whole path of reset, decode and output on one hand-built frame.
 */
#include "game/audio/codec/speechcodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Bits in reading order, as a string of '0' and '1', packed least
// significant bit first; numbers are appended least significant bit first.
class Bits {
public:
    Bits &add(const std::string &bits)
    {
        for (char c : bits)
            bit(c == '1');
        return *this;
    }
    Bits &number(uint32_t value, int32_t n)
    {
        for (int32_t i = 0; i < n; i++)
            bit((value >> i) & 1);
        return *this;
    }
    std::vector<uint8_t> bytes() const { return bytes_; }

private:
    void bit(bool one)
    {
        if (count_ % 8 == 0)
            bytes_.push_back(0);
        if (one)
            bytes_.back() |= (uint8_t)(1u << (count_ % 8));
        count_++;
    }
    std::vector<uint8_t> bytes_;
    int32_t count_ = 0;
};

TEST(SpeechCodec, BitsComeLeastSignificantFirstAndZerosPastTheData)
{
    const uint8_t data[] = {0xB4, 0x01};
    SpeechBits bits;
    SND_speechbitsinit(&bits, data, 2);
    // 0xB4 is 10110100: its low three bits are 100, or 4, and the upper five are 10110, or 22. The
    // ninth bit is the low bit of 0x01.
    EXPECT_EQ(SND_speechbits(&bits, 3), 4u);
    EXPECT_EQ(SND_speechbits(&bits, 5), 22u);
    EXPECT_EQ(SND_speechbits(&bits, 1), 1u);
    for (int32_t i = 0; i < 10; i++)
        EXPECT_EQ(SND_speechbits(&bits, 8), 0u);
    EXPECT_EQ(bits.next, data + 2);
    SND_speechbitsinit(&bits, data, 0);
    EXPECT_EQ(SND_speechbits(&bits, 8), 0u);
}

struct WordCase {
    bool twostate;
    int32_t state;
    const char *bits;
    std::vector<int32_t> values;
    int32_t next;
};

TEST(SpeechCodec, EveryCodeWordInBothStates)
{
    // In the two-state rows a magnitude of 2 or more leads to state 1, while 0, 1, -1 and zero
    // runs lead to state 0. The split strings show the fields of the long words: an escape, then
    // ones counted up to a 0 and added to 7, then a sign bit where 1 is positive. So "11111110"
    // "110" "0" is 7 + 2 with a minus, -9. The all-ones escape is followed by six bits z, low bit
    // first, for 7 + z zeros.
    const WordCase cases[] = {
        {false, 0, "0", {0}, 0},           {false, 0, "10", {-2}, 0},        {false, 0, "11", {2}, 0},
        {true, 0, "00", {0}, 0},           {true, 0, "01", {-1}, 0},         {true, 0, "10", {1}, 0},
        {true, 0, "1100", {-2}, 1},        {true, 0, "1101", {2}, 1},        {true, 0, "11100", {-3}, 1},
        {true, 0, "11101", {3}, 1},        {true, 0, "111100", {-4}, 1},     {true, 0, "111101", {4}, 1},
        {true, 0, "1111100", {-5}, 1},     {true, 0, "1111101", {5}, 1},     {true, 0, "11111100", {-6}, 1},
        {true, 0, "11111101", {6}, 1},     {true, 0, "11111110" "0" "1", {7}, 1},
        {true, 0, "11111110" "110" "0", {-9}, 1},
        {true, 0, "11111111" "110000", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0}, // z = 3: 10 zeros
        {true, 1, "00", {0}, 0},           {true, 1, "010", {-1}, 0},        {true, 1, "011", {1}, 0},
        {true, 1, "100", {-2}, 1},         {true, 1, "101", {2}, 1},         {true, 1, "1100", {-3}, 1},
        {true, 1, "1101", {3}, 1},         {true, 1, "11100", {-4}, 1},      {true, 1, "11101", {4}, 1},
        {true, 1, "111100", {-5}, 1},      {true, 1, "111101", {5}, 1},      {true, 1, "1111100", {-6}, 1},
        {true, 1, "1111101", {6}, 1},      {true, 1, "1111110" "0" "0", {-7}, 1},
        {true, 1, "1111110" "1" "0" "1", {8}, 1},
        {true, 1, "1111111" "000000", {0, 0, 0, 0, 0, 0, 0}, 0}, // z = 0: 7 zeros
    };
    for (const WordCase &c : cases) {
        // The word, then a marker that must be the next thing read.
        std::vector<uint8_t> data = Bits().add(c.bits).add("1011").bytes();
        SpeechBits bits;
        SND_speechbitsinit(&bits, data.data(), (int32_t)data.size());
        int32_t state = c.state, out[SPEECH_VALUES];
        int32_t n = SND_speechword(&bits, c.twostate, &state, SPEECH_VALUES, out);
        // This check is fatal because the loop below indexes the expected values by the returned
        // count.
        ASSERT_EQ(n, (int32_t)c.values.size()) << c.bits;
        for (int32_t i = 0; i < n; i++)
            EXPECT_EQ(out[i], c.values[(size_t)i]) << c.bits;
        EXPECT_EQ(state, c.next) << c.bits;
        // The marker 1, 0, 1, 1 reads low bit first as 1 + 4 + 8 = 13, or 0xD.
        EXPECT_EQ(SND_speechbits(&bits, 4), 0xDu) << c.bits << ": the word took the wrong number of bits";
    }
}

TEST(SpeechCodec, AZeroRunStopsAtTheSubframesEnd)
{
    // 50 zeros one by one, then a run of 70 with 4 places left; the next
    // subframe's lag follows right after the run's bits.
    Bits b;
    for (int32_t i = 0; i < 50; i++)
        b.add("00");
    // z = 63 asks for 7 + 63 = 70 zeros, and the limit SPEECH_VALUES - n passed below is what cuts
    // the run to 4.
    b.add("11111111").number(63, 6).number(0xA5, 8);
    std::vector<uint8_t> data = b.bytes();
    SpeechBits bits;
    SND_speechbitsinit(&bits, data.data(), (int32_t)data.size());
    int32_t values[SPEECH_VALUES], state = 0, n = 0;
    // The nonzero fill makes a value that was counted but not written show up.
    std::memset(values, 0x55, sizeof values);
    while (n < SPEECH_VALUES)
        n += SND_speechword(&bits, 1, &state, SPEECH_VALUES - n, values + n);
    EXPECT_EQ(n, SPEECH_VALUES);
    for (int32_t v : values)
        EXPECT_EQ(v, 0);
    EXPECT_EQ(SND_speechbits(&bits, 8), 0xA5u);
}

// A stream header: a, c, d.
Bits header(int32_t a, int32_t c, int32_t d)
{
    Bits b;
    b.add("1").number((uint32_t)a, 4).number((uint32_t)c, 4).number((uint32_t)d, 6);
    return b;
}

TEST(SpeechCodec, TheHeaderGivesTheThresholdAndTheGains)
{
    std::vector<uint8_t> data = header(0, 3, 10).bytes();
    SpeechDecoder d;
    SND_speechreset(&d, data.data(), (int32_t)data.size());
    // The threshold is 32 - a: 0 gives 32 and 15 gives 17. The first gain is 8 * (c + 1), so 32
    // for c = 3 and 128 for c = 15. Each later gain is the one before times 1.04 + d / 1000, which
    // is 1.05 for d = 10.
    EXPECT_EQ(d.threshold, 32);
    EXPECT_EQ(d.gains[0], 32.0f);
    EXPECT_FLOAT_EQ(d.gains[1], 32.0f * 1.05f);
    EXPECT_NEAR(d.gains[63], 32.0 * std::pow(1.05, 63), 0.01 * d.gains[63]);
    data = header(15, 15, 63).bytes();
    SND_speechreset(&d, data.data(), (int32_t)data.size());
    EXPECT_EQ(d.threshold, 17);
    EXPECT_EQ(d.gains[0], 128.0f);
}

// A decoder after a reset with first gain 8 (c = 0) and ratio 1.04.
SpeechDecoder resetDecoder()
{
    // These bytes live only inside this function, so tests pass the returned decoder subframes and
    // deltas directly and read no further bits from it.
    std::vector<uint8_t> data = header(0, 0, 0).bytes();
    SpeechDecoder d;
    SND_speechreset(&d, data.data(), (int32_t)data.size());
    return d;
}

SpeechSubframe pitchOnly(int32_t lag)
{
    // No pulses of its own: pitch gain 15 is a factor of 1, so the output is an exact copy of the
    // source samples.
    SpeechSubframe sub = {};
    sub.lag = lag;
    sub.pitchgain = 15;
    sub.mode = 1;
    return sub;
}

TEST(SpeechCodec, PitchLagsReachIntoTheKeptExcitation)
{
    SpeechDecoder d = resetDecoder();
    const float *frame = d.buffer + SPEECH_HISTORY;
    // After a reset the history is silent.
    SpeechSubframe sub = pitchOnly(0);
    SND_speechexcite(&d, 0, &sub);
    for (int32_t n = 0; n < SPEECH_SUBFRAME; n++)
        ASSERT_EQ(frame[n], 0.0f);

    for (int32_t i = 0; i < SPEECH_HISTORY; i++)
        d.buffer[i] = (float)(i + 1);
    // from is 324 + 108 * subframe - (108 + lag), so the third row gives 324 + 108 - 363 = 69. The
    // shortest reach is one whole subframe, so a subframe never reads its own output.
    struct Case {
        int32_t subframe, lag;
        int32_t from; // buffer index of output sample 0's source; negative reads 0
    } cases[] = {
        {0, 0, 216},   // 108 samples back
        {0, 216, 0},   // the oldest kept sample
        {1, 255, 69},  // 363 samples back, into the previous frame's excitation
        {0, 255, -39}, // before the kept history: silence there
    };
    for (const Case &c : cases) {
        sub = pitchOnly(c.lag);
        SND_speechexcite(&d, c.subframe, &sub);
        const float *out = frame + SPEECH_SUBFRAME * c.subframe;
        for (int32_t n = 0; n < SPEECH_SUBFRAME; n++) {
            int32_t at = c.from + n;
            float expect = at < 0 ? 0.0f : at < SPEECH_HISTORY ? (float)(at + 1) : d.buffer[at];
            ASSERT_EQ(out[n], expect) << "subframe " << c.subframe << " lag " << c.lag << " sample " << n;
        }
    }
}

TEST(SpeechCodec, ModeZeroInterpolatesBetweenThePulsesAtHalfGain)
{
    SpeechDecoder d = resetDecoder();
    const float *out = d.buffer + SPEECH_HISTORY;
    SpeechSubframe sub = {};
    sub.values[10] = 1; // sample 20 of phase 0
    sub.mode = 1;
    SND_speechexcite(&d, 0, &sub);
    EXPECT_EQ(out[20], 8.0f);
    EXPECT_EQ(out[21], 0.0f);
    sub.mode = 0;
    SND_speechexcite(&d, 0, &sub);
    // Mode 0 halves the pulse from 8 to 4 and fills the samples at distances 1, 3 and 5 with
    // shrinking weights of alternating sign. Distance 7 is out of reach, and sample 22 is itself a
    // pulse position, so it keeps its 0.
    EXPECT_EQ(out[20], 4.0f);
    EXPECT_FLOAT_EQ(out[21], 4.0f * 0.597385943f);
    EXPECT_FLOAT_EQ(out[19], 4.0f * 0.597385943f);
    EXPECT_FLOAT_EQ(out[23], -4.0f * 0.114591561f);
    EXPECT_FLOAT_EQ(out[25], 4.0f * 0.018032679f);
    EXPECT_EQ(out[27], 0.0f);
    EXPECT_EQ(out[22], 0.0f);
    // Phase 1 moves the pulses to the odd samples.
    sub.phase = 1;
    sub.mode = 1;
    SND_speechexcite(&d, 0, &sub);
    EXPECT_EQ(out[21], 8.0f);
    EXPECT_EQ(out[20], 0.0f);
}

TEST(SpeechCodec, CoefficientsGlideInFourStepsOverTheFirst36Samples)
{
    SpeechDecoder d = resetDecoder();
    const float k = SND_SPEECHK[48];
    float delta[SPEECH_ORDER] = {};
    int32_t index[SPEECH_ORDER];
    for (int32_t i = 0; i < SPEECH_ORDER; i++)
        index[i] = 32; // 0.0
    index[0] = 48;
    SND_speechdeltas(&d, index, delta);
    EXPECT_EQ(delta[0], k * 0.25f);
    // An impulse through the one-coefficient filter y[n] = x[n] - a y[n - 1].
    d.buffer[SPEECH_HISTORY] = 1.0f;
    // Lies beyond the 59 samples checked below but within the frame's last 324, so it survives the
    // move to history, landing at 324 + 400 - 432 = 292.
    d.buffer[SPEECH_HISTORY + 400] = 3.0f;
    SND_speechfinish(&d, delta);
    const float *y = SND_speechoutput(&d);
    double expect = 1.0;
    for (int32_t n = 1; n < 60; n++) {
        // Samples 0 to 11 use k / 4, 12 to 23 use k / 2, 24 to 35 three quarters, and those from
        // 36 on the full k.
        int32_t step = n < 36 ? n / 12 : 3;
        expect *= -(double)k * (step + 1) / 4.0;
        ASSERT_NEAR(y[n], expect, 1e-6) << n;
    }
    EXPECT_FLOAT_EQ(d.k[0], k);
    // The frame's last 324 excitation samples are the next frame's history.
    EXPECT_EQ(d.buffer[SPEECH_HISTORY + 400 - SPEECH_FRAME], 3.0f);
}

TEST(SpeechCodec, SynthesisInPiecesGivesTheSameBitsAsInOne)
{
    float alpha[4][SPEECH_ORDER], k[SPEECH_ORDER] = {}, delta[SPEECH_ORDER];
    for (int32_t i = 0; i < SPEECH_ORDER; i++)
        delta[i] = SND_SPEECHK[(i * 7 + 20) % 64] * 0.25f;
    SND_speechglide(k, delta, alpha);
    float whole[SPEECH_FRAME], pieces[SPEECH_FRAME];
    for (int32_t n = 0; n < SPEECH_FRAME; n++)
        whole[n] = pieces[n] = (float)((n * 37) % 23 - 11) * 100.0f;
    float h1[SPEECH_ORDER], h2[SPEECH_ORDER];
    for (int32_t i = 0; i < SPEECH_ORDER; i++)
        h1[i] = h2[i] = (float)(i * 3 - 10);
    SND_speechsynth(alpha, h1, whole, 0, SPEECH_FRAME);
    // The cuts fall inside the first glide step (5), on its edge (12), past the glide (40) and on
    // subframe edges. The start position must select the same coefficients as in one run, and the
    // history array must carry the last outputs over each cut.
    const int32_t cuts[] = {0, 5, 12, 40, 108, 216, 300, 432};
    for (int32_t c = 0; c + 1 < 8; c++)
        SND_speechsynth(alpha, h2, pieces, cuts[c], cuts[c + 1] - cuts[c]);
    EXPECT_EQ(std::memcmp(whole, pieces, sizeof whole), 0);
    EXPECT_EQ(std::memcmp(h1, h2, sizeof h1), 0);
}

TEST(SpeechCodec, AFrameReadsCodesThenFourSubframes)
{
    // Every coefficient 0 (K1..K4 code 32, K5..K12 code 16), so the output
    // is the excitation: a pulse of +2 on sample 1, which subframes 1..3
    // repeat through a lag of 0 at full pitch gain.
    Bits b = header(0, 1, 0); // T = 32: K1 = 32 is not below it, the code is ternary
    for (int32_t i = 0; i < 4; i++)
        b.number(32, 6);
    for (int32_t i = 0; i < 8; i++)
        b.number(16, 5);
    for (int32_t j = 0; j < 4; j++) {
        // Lag, pitch gain and gain index, then mode and phase. c = 1 makes the first gain 16, so
        // the +2 comes out as 32.
        b.number(0, 8).number(j == 0 ? 0 : 15, 4).number(0, 6).number(1, 1).number(1, 1);
        for (int32_t v = 0; v < SPEECH_VALUES; v++)
            b.add(j == 0 && v == 0 ? "11" : "0");
    }
    std::vector<uint8_t> data = b.bytes();
    SpeechDecoder d;
    SND_speechreset(&d, data.data(), (int32_t)data.size());
    SND_speechdecode(&d);
    const float *y = SND_speechoutput(&d);
    for (int32_t n = 0; n < SPEECH_FRAME; n++)
        ASSERT_EQ(y[n], n % SPEECH_SUBFRAME == 1 ? 32.0f : 0.0f) << n;
    // 15 header bits, 64 of coefficients, 80 of subframe fields and 217 of values make 376,
    // exactly 47 bytes, so the reader must finish at the end.
    EXPECT_EQ(d.bits.next, data.data() + data.size());
}

} // namespace
