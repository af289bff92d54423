/*
 * Decodes encoded speech through the source unit, from one block of memory and from a queue of
 * stream chunks, and compares the output sample for sample with the reconstruction the encoder
 * reports. Each path is pulled in several request sizes, because requests and the 432-sample
 * frames need not line up and the size must not change the sound. The tests also check where a
 * source ends, how it fills the last request and how much input it counts as used.
 */
#include "game/audio/snd/sndspeech.h"

#include "tests/game/audio/snd/sndstreamqueue.h"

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
    // One sample at a time, less than a frame, exactly a frame, and a size that straddles frame
    // borders.
    for (int32_t request : {1, 100, 432, 256}) {
        auto s = std::make_unique<SpeechSource>();
        SND_speechmemoryinit(s.get(), data.data(), n, (int32_t)data.size());
        std::vector<float> y = pullall(&s->unit, request, 100000);
        // Output comes in whole requests, so the length is rounded up: 1000 samples in requests of
        // 432 take 3 of them and give 1296.
        ASSERT_EQ(y.size(), (size_t)((n + request - 1) / request * request)) << request;
        for (int32_t i = 0; i < n; i++)
            ASSERT_EQ(y[(size_t)i], reconstruction[(size_t)i]) << request << " " << i;
        // What the last request holds beyond the sample must be silence, not leftovers of the
        // decoded frame.
        for (size_t i = n; i < y.size(); i++)
            ASSERT_EQ(y[i], 0.0f);
        // The position counts samples of the sound, so it stays at 1000 even where 1296 came out.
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
    // 864 samples need four requests of 256.
    ASSERT_EQ(y.size(), 1024u);
    for (float v : y)
        ASSERT_EQ(v, 0.0f);
    // The bit reader's pointer has stopped at the end of the data, though two frames asked for
    // more bits.
    EXPECT_EQ(s->decoder.bits.next, header.data() + 3);
}

} // namespace

namespace {

// Plays the queued chunks in requests of one size until n samples are out.
std::vector<float> playstream(SpeechSource *s, int32_t request, size_t n)
{
    std::vector<float> y;
    // Holds the largest request used, 256; a bigger one would overrun it.
    float out[256];
    while (y.size() < n) {
        if (s->unit.process(&s->unit, request, nullptr, out, 0) < 1)
            break;
        // Whole requests are appended, so the result can be longer than n: 2800 samples in
        // requests of 256 give 2816. It is shorter when the source ends early, so the caller
        // checks the size.
        y.insert(y.end(), out, out + request);
    }
    return y;
}

TEST(SpeechSources, StreamChunksRestartOrGoOnAsTheirFirstByteSays)
{
    // Two sounds: the first in chunks of two frames (a restart, then
    // continuations), the second one chunk that restarts the decoder on its
    // own header.
    std::vector<int16_t> a = signals::vowel(2000, 22050.0, 150.0, 15000.0);
    std::vector<int16_t> b = signals::noiseburst(800, 9000.0, 4);
    std::vector<float> expect, second;
    std::vector<std::vector<uint8_t>> chunks = SPEECHENC_chunks(a.data(), 2000, 2, &expect);
    std::vector<std::vector<uint8_t>> other = SPEECHENC_chunks(b.data(), 800, 4, &second);
    ASSERT_EQ(other.size(), 1u);
    expect.insert(expect.end(), second.begin(), second.end());
    // Samples per chunk: two frames of 432 make 864, the first sound's last chunk holds 2000 -
    // 1728 = 272, and the second sound's single chunk has all 800.
    std::vector<int32_t> frames = {864, 864, 272, 800};
    chunks.push_back(other[0]);
    ASSERT_EQ(chunks.size(), 4u);
    for (int32_t request : {1, 100, 256}) {
        SND_teststreamreset();
        // Stream 4 is bound to 9, the value the source's arguments carry below. The chunks are
        // queued before the source opens, so it never has to wait for data.
        SND_teststreambind(4, 9);
        for (size_t c = 0; c < chunks.size(); c++)
            ASSERT_EQ(SND_teststreamqueue(4, 0, chunks[c].data(), frames[c], (int32_t)chunks[c].size()), 0);
        auto s = std::make_unique<SpeechSource>();
        SndSourceArgs args = {nullptr, -1, -1, 0, 1, 9, 1, nullptr, -1};
        ASSERT_EQ(SND_speechstream(&s->unit, &args), 1);
        std::vector<float> y = playstream(s.get(), request, expect.size());
        ASSERT_GE(y.size(), expect.size()) << request;
        for (size_t i = 0; i < expect.size(); i++)
            ASSERT_EQ(y[i], expect[i]) << "request " << request << " sample " << i;
        float out[256];
        // With the last chunk played out, a further request yields 0 samples.
        EXPECT_EQ(s->unit.process(&s->unit, request, nullptr, out, 0), 0);
        // The sum of the chunk lengths, 864 + 864 + 272 + 800. The silence filling up a last
        // request is not counted.
        EXPECT_EQ(SND_teststreamconsumed(4, 0), 2800);
    }
    SND_teststreamreset();
}

} // namespace
