/*
 * Checks the unit that changes a sound's length but not its pitch, guided by a table of periods.
 * Tables are built by hand where a byte must be wrong or the content does not matter, and by the
 * data builder's own code for the pulse train. In the playing tests a source is linked behind the
 * unit and the output is pulled through it in requests of a chosen size. The unit keeps its place
 * between requests, so each run starts with a fresh source and unit.
 */
#include "game/audio/snd/sndstretch.h"

#include "tests/game/audio/snd/unitchain.h"
#include "tests/support/audio_signals.h"
#include "tools/zantdata/period_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A table of H, N and the segments' bytes.
std::vector<uint8_t> table(int32_t h, uint32_t n, std::vector<uint8_t> segments)
{
    // Six bytes of head come first: a zero, H, and N as 32 bits with the low byte first. One byte
    // per segment follows.
    std::vector<uint8_t> t = {0, (uint8_t)h, (uint8_t)n, (uint8_t)(n >> 8), (uint8_t)(n >> 16), (uint8_t)(n >> 24)};
    for (uint8_t o : segments)
        t.push_back(o);
    return t;
}

TEST(StretchUnit, TablesItCannotFollowAreRefused)
{
    // With H = 4 a segment is 2H = 8 samples, so N = 24 needs 24 / 8 = 3 bytes and N = 7 needs
    // none. An entry of 4 is the largest accepted and 5 is refused.
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        int32_t result;
    } cases[] = {
        {"valid", table(4, 24, {0, 4, 2}), 0},
        {"valid, bytes past the segments", table(4, 24, {0, 4, 2, 9, 9}), 0},
        {"N below one segment", table(4, 7, {}), 0},
        {"H of 0 never advances", table(0, 24, {0, 0, 0}), -1},
        {"a period beyond 2H", table(4, 24, {0, 5, 2}), -1},
        {"shorter than 6 + N / P", table(4, 24, {0, 4}), -1},
        {"no room for N", std::vector<uint8_t>{0, 4, 24, 0}, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SND_stretchcheck(c.bytes.data(), (int32_t)c.bytes.size()), c.result) << c.what;
    EXPECT_EQ(SND_stretchcheck(nullptr, 100), -1);
}

TEST(StretchUnit, SpeedWordsClampToHalfAndDouble)
{
    std::vector<uint8_t> t = table(4, 24, {0, 0, 0});
    StretchUnit unit;
    SND_stretchinit(&unit, t.data(), -1);
    EXPECT_EQ(unit.s, 1.0f);
    // Pairs of speed word and expected percent. 4096 stands for 1, so 6144 gives 1.5, while 1024
    // would be 0.25 and is held at 0.5, and 65535 is held at 2.
    const int32_t speeds[][2] = {{1024, 50}, {2048, 50}, {4096, 100}, {6144, 150}, {16384, 200}, {65535, 200}, {0, 50}};
    for (const auto &c : speeds) {
        SND_stretchset(&unit.unit, c[0]);
        EXPECT_EQ(unit.s, c[1] / 100.0f) << c[0];
    }
}

// A ramp longer than the table covers, played at s = 1 in requests of odd
// sizes: every sample comes out as it went in, across the table's end too.
TEST(StretchUnit, AtOneTheOutputIsTheInput)
{
    std::vector<float> ramp(1500);
    for (size_t i = 0; i < ramp.size(); i++)
        ramp[i] = (float)i;
    // The table describes 1000 samples in 15 segments of 64, but the ramp has 1500, so the last
    // third plays without any entry to follow.
    std::vector<uint8_t> t = table(32, 1000, std::vector<uint8_t>(15, 7));
    for (int32_t request : {1, 7, 64, 256, 1000}) {
        VectorSource source(ramp);
        StretchUnit unit;
        SND_stretchinit(&unit, t.data(), -1);
        unit.unit.next = &source.unit;
        std::vector<float> y = pullall(&unit.unit, request, ramp.size());
        ASSERT_GE(y.size(), ramp.size()) << request;
        for (size_t i = 0; i < ramp.size(); i++)
            ASSERT_EQ(y[i], ramp[i]) << "request " << request << " sample " << i;
    }
}

struct Stretched {
    std::vector<float> out;
    int32_t inputLength;
};

// A second of a 200-Hz pulse train at 22,050 Hz with its period table,
// stretched in requests of one size.
Stretched stretch(int32_t speed, int32_t request)
{
    // The signal and its table are static, so they are computed once and shared by every call.
    static const std::vector<int16_t> x = signals::scaled(signals::pulsetrain(22050, 22050.0, 200.0), 20000.0);
    static const std::vector<uint8_t> t = PERIODS_table(x.data(), (int32_t)x.size(), 255);
    EXPECT_EQ(SND_stretchcheck(t.data(), (int32_t)t.size()), 0);
    VectorSource source(floats(x));
    StretchUnit unit;
    SND_stretchinit(&unit, t.data(), -1);
    SND_stretchset(&unit.unit, speed);
    unit.unit.next = &source.unit;
    return {pullall(&unit.unit, request, 100000), (int32_t)x.size()};
}

TEST(StretchUnit, APulseTrainKeepsItsPitchAtHalfAndDoubleLength)
{
    for (double s : {0.5, 2.0}) {
        Stretched r = stretch((int32_t)(s * 4096), 64);
        // The output ends within a request of the source's end.
        double length = (double)r.out.size();
        // Half of 22050 is 11025 samples, give or take 331.
        EXPECT_NEAR(length, r.inputLength * s, 0.03 * r.inputLength * s) << s;
        std::vector<int32_t> at = signals::peaks(r.out, r.out.size(), 10000.0, 60);
        ASSERT_GT(at.size(), 20u) << s;
        std::vector<double> spacing;
        for (size_t i = 1; i < at.size(); i++)
            spacing.push_back(at[i] - at[i - 1]);
        // The pulses must stay 110.25 samples apart. Plain resampling would put them at about 55
        // or 220. The median keeps a few odd gaps at the joins from deciding the result.
        EXPECT_NEAR(signals::median(spacing), 22050.0 / 200.0, 0.02 * 22050.0 / 200.0) << s;
    }
}

TEST(StretchUnit, RequestSizesDoNotChangeWhatComesOut)
{
    for (int32_t speed : {3000, 6000}) {
        Stretched whole = stretch(speed, 256);
        Stretched single = stretch(speed, 1);
        Stretched odd = stretch(speed, 97);
        // The runs may end at different lengths, as each stops within a request of the source's
        // end, so only the common part is compared, and there exactly.
        size_t n = std::min({whole.out.size(), single.out.size(), odd.out.size()});
        ASSERT_GT(n, 10000u);
        for (size_t i = 0; i < n; i++) {
            ASSERT_EQ(whole.out[i], single.out[i]) << speed << " " << i;
            ASSERT_EQ(whole.out[i], odd.out[i]) << speed << " " << i;
        }
    }
}

} // namespace
