/*
 * Checks the XA decoder units for exact equality with the samples the encoder expects a decoder to
 * get, from a sample in memory, a loop and a stream of chunks. Blocks hold 28 samples while
 * requests have other sizes, so a unit must carry the rest of a block from one call to the next.
 * process returns a positive value while it makes sound; a memory source ends with -1, whereas a
 * stream with nothing to play returns 0 and may go on later.
 */
#include "game/audio/snd/sndxa.h"

#include "tests/game/audio/snd/sndstreamqueue.h"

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
            // Whole blocks come out, so the result may run past the length: 100 samples take 4
            // blocks, which is 112.
            ASSERT_GE(y.size(), (size_t)length) << length << " " << request;
            for (int32_t i = 0; i < length; i++)
                ASSERT_EQ(y[(size_t)i], e.reconstruction[(size_t)i]) << length << " " << request << " " << i;
        }
    }
}

TEST(XaSources, ALoopRepeatsWithTheHistoryOfItsFirstPass)
{
    Encoded e = encode(300);
    // The ends are inclusive: 30 to 99 repeats 70 samples. A block is predicted from the two
    // samples before it, so going back to 30 means decoding block 28 to 55 with samples 26 and 27
    // as history, not 98 and 99. Other cases cover a one-sample loop, one inside the first block
    // and one up to the last sample.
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

namespace {

// Chunks of a sound for one channel, as a stream's data chunks carry them.
struct Chunks {
    std::vector<std::vector<uint8_t>> bodies;
    std::vector<int32_t> frames;
    std::vector<float> played; // what the decoder makes of them
};

Chunks chunks(const std::vector<int16_t> &x, const std::vector<int32_t> &lengths)
{
    Chunks c;
    // One history runs through the chunks, so each is predicted from the end of the one before;
    // the lengths together must not pass the end of x.
    XaChunkHistory history;
    int32_t at = 0;
    for (int32_t n : lengths) {
        c.bodies.push_back(XAENC_chunk(x.data() + at, n, &history, &c.played));
        c.frames.push_back(n);
        at += n;
    }
    return c;
}

TEST(XaSources, AStreamPlaysEachChunkToItsLengthThenTheNext)
{
    SND_teststreamreset();
    const int32_t voice = 5;
    std::vector<int16_t> x = signals::sweep(400, 22050.0, 300.0, 2000.0, 12000.0);
    // The lengths add up to 400 and mostly do not fill whole blocks: the chunk of 30 plays 2
    // samples of its second block and drops the other 26.
    Chunks c = chunks(x, {30, 100, 57, 28, 1, 184});
    for (int32_t request : {1, 30, 64, 256}) {
        SND_teststreamreset();
        XaSource s;
        SndSourceArgs args = {nullptr, -1, -1, 0, 1, voice, 1, nullptr, -1};
        ASSERT_EQ(SND_xastream(&s.unit, &args), 1);
        float out[256];
        EXPECT_EQ(s.unit.process(&s.unit, 16, nullptr, out, 0), 0) << "no slot plays the voice yet";
        SND_teststreambind(2, voice);
        EXPECT_EQ(s.unit.process(&s.unit, 16, nullptr, out, 0), 0) << "no chunk yet";
        std::vector<float> y;
        // A chunk the queue refuses is offered again on the next pass.
        size_t queued = 0;
        while (y.size() < 400) {
            // The stream keeps a few chunks queued ahead.
            while (queued < c.bodies.size() && SND_teststreamqueue(2, 0, c.bodies[queued].data(), c.frames[queued],
                                                                   (int32_t)c.bodies[queued].size()) == 0)
                queued++;
            int32_t n = s.unit.process(&s.unit, request, nullptr, out, 0);
            ASSERT_GT(n, 0);
            // The whole request is kept even when n is smaller, so a gap in mid-stream shows up as
            // zeros in the comparison.
            y.insert(y.end(), out, out + request);
        }
        for (size_t i = 0; i < 400; i++)
            ASSERT_EQ(y[i], c.played[i]) << "request " << request << " sample " << i;
        for (size_t i = 400; i < y.size(); i++)
            ASSERT_EQ(y[i], 0.0f) << "the rest of the last call is silence";
        EXPECT_EQ(s.unit.process(&s.unit, request, nullptr, out, 0), 0) << "then nothing";
        // The silence that fills up the last request does not count as consumed.
        EXPECT_EQ(SND_teststreamconsumed(2, 0), 400);
    }
    SND_teststreamreset();
}

TEST(XaSources, AShortStreamChunkPlaysWhatItHolds)
{
    SND_teststreamreset();
    const int32_t voice = 5;
    SND_teststreambind(2, voice);
    std::vector<int16_t> x = signals::sweep(100, 22050.0, 300.0, 2000.0, 12000.0);
    Chunks c = chunks(x, {100});
    // The chunk claims 100 frames but holds its head and two blocks.
    std::vector<uint8_t> cut(c.bodies[0].begin(), c.bodies[0].begin() + 4 + 2 * XA_BLOCKBYTES + 7);
    ASSERT_EQ(SND_teststreamqueue(2, 0, cut.data(), 100, (int32_t)cut.size()), 0);
    XaSource s;
    SND_xastreaminit(&s, voice);
    float out[100];
    // The 7 bytes left over are no whole block, so two blocks of 28 play and 56 is returned, not
    // the claimed 100.
    EXPECT_EQ(s.unit.process(&s.unit, 100, nullptr, out, 0), 56);
    for (int32_t i = 0; i < 56; i++)
        ASSERT_EQ(out[i], c.played[(size_t)i]);
    for (int32_t i = 56; i < 100; i++)
        ASSERT_EQ(out[i], 0.0f);
    EXPECT_EQ(s.unit.process(&s.unit, 100, nullptr, out, 0), 0);
    EXPECT_EQ(SND_teststreamconsumed(2, 0), 56);
    SND_teststreamreset();
}

} // namespace
