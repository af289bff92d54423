/*
 * Checks that the LPC stream source gives the same samples as decoding its records directly. The
 * expected frames come from one synthesis state run over the records in order, and the source is
 * then pulled with requests shorter than, equal to and longer than a frame. The stream queue is
 * shared test state, so it is reset and bound to the voice before a source is tried.
 */
#include "game/audio/snd/sndlpc.h"

#include "tests/game/audio/snd/sndstreamqueue.h"
#include "tests/support/audio_signals.h"
#include "tools/zantdata/lpc_encoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(LpcSources, AStreamPlaysOneRecordPerChunkThroughItsOwnSynthesis)
{
    std::vector<int16_t> x = signals::vowel(1600, 8000.0, 150.0, 12000.0);
    std::vector<uint8_t> records = LPCENC_encode(x.data(), 1600);
    ASSERT_EQ(records.size(), 10u * LPC_RECORDBYTES);
    // The frames the codec makes of the records, one after another.
    std::vector<float> expect;
    LpcSynthState synth;
    SND_lpcsynthinit(&synth);
    // The state carries over from frame to frame, so the records must be decoded in order with the
    // same one.
    for (size_t r = 0; r < 8; r++) {
        float frame[LPC_FRAME];
        SND_lpcsynth(records.data() + r * LPC_RECORDBYTES, frame, &synth);
        expect.insert(expect.end(), frame, frame + LPC_FRAME);
    }
    for (int32_t request : {7, 160, 256}) {
        SND_teststreamreset();
        SND_teststreambind(1, 3);
        for (int32_t r = 0; r < 8; r++)
            ASSERT_EQ(SND_teststreamqueue(1, 0, records.data() + r * LPC_RECORDBYTES, LPC_FRAME, LPC_RECORDBYTES), 0);
        auto s = std::make_unique<LpcSource>();
        SndSourceArgs args = {nullptr, -1, -1, 0, 1, 3, 1, nullptr, -1};
        ASSERT_EQ(SND_lpcstream(&s->unit, &args), 1);
        std::vector<float> y;
        float out[256];
        // Eight frames are 1280 samples. Requests of 7 need 183 calls, 1281 samples, so y may run
        // past expect and the comparison stops at the shorter length.
        while (y.size() < expect.size()) {
            ASSERT_GT(s->unit.process(&s->unit, request, nullptr, out, 0), 0);
            y.insert(y.end(), out, out + request);
        }
        for (size_t i = 0; i < expect.size(); i++)
            ASSERT_EQ(y[i], expect[i]) << "request " << request << " sample " << i;
        EXPECT_EQ(s->unit.process(&s->unit, request, nullptr, out, 0), 0);
    }
    // A record cut short reads its missing bytes as 0: silence here.
    SND_teststreamreset();
    SND_teststreambind(1, 3);
    const uint8_t cut[2] = {0x00, 0x28};
    ASSERT_EQ(SND_teststreamqueue(1, 0, cut, LPC_FRAME, 2), 0);
    auto s = std::make_unique<LpcSource>();
    SND_lpcstreaminit(s.get(), 3);
    float out[LPC_FRAME];
    EXPECT_EQ(s->unit.process(&s->unit, LPC_FRAME, nullptr, out, 0), LPC_FRAME);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
    SND_teststreamreset();
}

} // namespace
