/*
 * Feeds the period table builder a signal of two pitches and a burst of noise, and checks the
 * table's base value h and the offset it keeps for each segment. A segment's period is h plus its
 * offset, and a segment is 2h samples long.
 */
#include "tools/zantdata/period_table.h"

#include "tests/support/audio_signals.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Table {
    int32_t h;
    uint32_t n;
    std::vector<uint8_t> o;
};

Table read(const std::vector<uint8_t> &t)
{
    // Byte 1 is h, bytes 2 to 5 are the sample count with the lowest first, and from byte 6 there
    // is one offset per segment.
    return {t[1], (uint32_t)(t[2] | t[3] << 8 | t[4] << 16 | t[5] << 24), std::vector<uint8_t>(t.begin() + 6, t.end())};
}

TEST(PeriodTable, HIsHalfTheLongestPeriodAndEachSegmentItsOwn)
{
    // 150 Hz (147 samples), then 250 Hz (88.2 samples).
    std::vector<double> low = signals::pulsetrain(11025, 22050.0, 150.0);
    std::vector<double> high = signals::pulsetrain(11025, 22050.0, 250.0);
    low.insert(low.end(), high.begin(), high.end());
    std::vector<int16_t> x = signals::scaled(low, 20000.0);
    Table t = read(PERIODS_table(x.data(), (int32_t)x.size(), 255));
    EXPECT_EQ(t.h, 74);
    EXPECT_EQ(t.n, 22050u);
    // Half of 147 rounds up to 74, so segments are 148 samples and 22050 samples give 148 whole
    // ones. The offsets are then 73 in the low part and about 14 in the high. The loops leave out
    // segments near the start and the change of pitch.
    ASSERT_EQ(t.o.size(), 22050u / 148u);
    for (size_t s = 2; s < t.o.size() / 2 - 2; s++)
        EXPECT_EQ(t.h + t.o[s], 147) << s;
    for (size_t s = t.o.size() / 2 + 2; s < t.o.size(); s++)
        EXPECT_NEAR(t.h + t.o[s], 88, 1) << s;
}

TEST(PeriodTable, WithoutAPeriodEverySegmentTakesTheWholeOfIt)
{
    std::vector<int16_t> x = signals::noiseburst(8000, 20000.0, 3);
    Table t = read(PERIODS_table(x.data(), (int32_t)x.size(), 100));
    EXPECT_EQ(t.h, 100);
    // With h at 100 a segment is 200 samples, and 8000 / 200 = 40.
    ASSERT_EQ(t.o.size(), 40u);
    for (uint8_t o : t.o)
        EXPECT_EQ(o, 100);
}

} // namespace
