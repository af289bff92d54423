#include "game/audio/snd/sndspeech.h"

#include "tests/game/audio/snd/unitchain.h"
#include "tests/support/audio_signals.h"
#include "tools/zantdata/speech_encoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(SpeechSources, AMemorySamplePlaysItsLengthThenEnds)
{
    const int32_t n = 1000;
    std::vector<int16_t> x = signals::vowel(n, 22050.0, 150.0, 15000.0);
    std::vector<float> reconstruction;
    std::vector<uint8_t> data = SPEECHENC_encode(x.data(), n, &reconstruction);
    for (int32_t request : {1, 100, 432, 256}) {
        auto s = std::make_unique<SpeechSource>();
        SND_speechmemoryinit(s.get(), data.data(), n, (int32_t)data.size());
        std::vector<float> y = pullall(&s->unit, request, 100000);
        ASSERT_EQ(y.size(), (size_t)((n + request - 1) / request * request)) << request;
        for (int32_t i = 0; i < n; i++)
            ASSERT_EQ(y[(size_t)i], reconstruction[(size_t)i]) << request << " " << i;
        for (size_t i = n; i < y.size(); i++)
            ASSERT_EQ(y[i], 0.0f);
        EXPECT_EQ(SND_speechposition(&s->unit), n);
    }
}

TEST(SpeechSources, ABitstreamCutShortReadsSilenceBeyondIt)
{
    // Two frames' worth of length over a stream header alone: the frames
    // decode from zero bits, and nothing is read past the three bytes.
    std::vector<uint8_t> header = {0x00, 0x00, 0x00};
    auto s = std::make_unique<SpeechSource>();
    SND_speechmemoryinit(s.get(), header.data(), 2 * SPEECH_FRAME, (int32_t)header.size());
    std::vector<float> y = pullall(&s->unit, 256, 100000);
    ASSERT_EQ(y.size(), 1024u);
    for (float v : y)
        ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(s->decoder.bits.next, header.data() + 3);
}

} // namespace
