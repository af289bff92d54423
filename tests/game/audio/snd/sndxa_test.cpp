#include "game/audio/snd/sndxa.h"

#include "tests/game/audio/snd/unitchain.h"
#include "tests/support/audio_signals.h"
#include "tools/zantdata/xa_encoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Encoded {
    std::vector<uint8_t> data;
    std::vector<float> reconstruction; // whole blocks
};

Encoded encode(int32_t n)
{
    std::vector<int16_t> x = signals::sweep(n, 22050.0, 200.0, 3000.0, 15000.0);
    Encoded e;
    e.data = XAENC_encode(x.data(), n, &e.reconstruction);
    return e;
}

TEST(XaSources, AMemorySampleEndsAfterItsLastBlock)
{
    // Length 30 in one request of 64: two blocks (56 samples), 8 zeros, and
    // the end on the next call.
    Encoded e = encode(30);
    XaSource s;
    SND_xamemoryinit(&s, e.data.data(), 30);
    float a[64], b[64];
    ASSERT_EQ(s.unit.process(&s.unit, 64, a, b, 0), 1);
    for (int32_t i = 0; i < 56; i++)
        ASSERT_EQ(b[i], e.reconstruction[(size_t)i]) << i;
    for (int32_t i = 56; i < 64; i++)
        ASSERT_EQ(b[i], 0.0f);
    EXPECT_EQ(SND_xaposition(&s.unit), 56);
    EXPECT_EQ(s.unit.process(&s.unit, 64, a, b, 0), -1);
}

TEST(XaSources, EveryRequestSizePlaysTheWholeSampleAsTheEncoderMadeIt)
{
    for (int32_t length : {28, 100, 1000}) {
        Encoded e = encode(length);
        for (int32_t request : {1, 10, 27, 28, 64, 256}) {
            XaSource s;
            SND_xamemoryinit(&s, e.data.data(), length);
            std::vector<float> y = pullall(&s.unit, request, 100000);
            ASSERT_GE(y.size(), (size_t)length) << length << " " << request;
            for (int32_t i = 0; i < length; i++)
                ASSERT_EQ(y[(size_t)i], e.reconstruction[(size_t)i]) << length << " " << request << " " << i;
        }
    }
}

TEST(XaSources, ALoopRepeatsWithTheHistoryOfItsFirstPass)
{
    Encoded e = encode(300);
    struct Case {
        int32_t start, end;
    } cases[] = {{30, 99}, {28, 111}, {0, 299}, {40, 45}, {56, 56}, {3, 27}, {200, 299}};
    for (const Case &c : cases) {
        for (int32_t request : {1, 13, 28, 256}) {
            XaSource s;
            SND_xaloopinginit(&s, e.data.data(), 300, c.start, c.end);
            std::vector<float> y = pullall(&s.unit, request, 2000);
            ASSERT_EQ(y.size() >= 2000, true);
            size_t at = 0;
            for (int32_t i = 0; i <= c.end; i++, at++)
                ASSERT_EQ(y[at], e.reconstruction[(size_t)i]) << c.start << "-" << c.end << " first pass " << i;
            while (at < y.size()) {
                for (int32_t i = c.start; i <= c.end && at < y.size(); i++, at++)
                    ASSERT_EQ(y[at], e.reconstruction[(size_t)i])
                        << c.start << "-" << c.end << " request " << request << " loop sample " << i;
            }
        }
    }
}

} // namespace
