// The data builder's stream files played through the library on the memory
// device: each format and layout sounds as its encoder reconstructed it, the
// same manifest writes the same bytes, and a bad manifest is refused with
// its file and line.
#include "tools/zantdata/stream_command.h"

#include "game/audio/snd/sndstreams.h"
#include "tests/game/audio/snd/sndbankfixture.h"
#include "tests/game/audio/snd/sndstrfixture.h"
#include "tools/zantdata/stream_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Phase is summed step by step, so the sweep from one frequency to the other has no jumps: frame 0
// at 200 Hz adds 2 pi x 200 / 22050, about 0.057 radians. The rate is fixed at 22050 and the peak
// is 9000, well inside 16 bits.
std::vector<int16_t> chirp(size_t frames, double from, double to)
{
    std::vector<int16_t> x(frames);
    double phase = 0.0;
    for (size_t i = 0; i < frames; i++) {
        phase += 6.283185307179586 * (from + (to - from) * (double)i / (double)frames) / 22050.0;
        x[i] = (int16_t)std::lround(9000.0 * std::sin(phase));
    }
    return x;
}

class StreamFileTest : public SoundPlayTest {
protected:
    // The slot is closed here because buffer and copy, which it was given pointers to, die with
    // the fixture afterwards. A slot of -1 means nothing was opened.
    void TearDown() override
    {
        if (slot >= 0)
            SND_streamclose(slot);
        SoundPlayTest::TearDown();
    }

    // Plays the file on a fresh slot for its length and a little more; both
    // sides of the output.
    std::vector<Samples> playfile(const Bytes &file, size_t frames)
    {
        // A test may call this several times. The shutdown has to come before buffer is replaced
        // below, since the earlier slot was opened on that memory, and the emptied device leaves
        // played() with this file alone.
        SND_shutdown();
        SND_forgetoptions();
        SNDDEV_memreset();
        EXPECT_EQ(start(), 0);
        SoundPlayParams p;
        SND_defaultparams(&p);
        int32_t size = SND_streambuffersize(2, 8, 1) + 262144;
        buffer = std::make_unique<uint8_t[]>((size_t)size);
        slot = SND_streamopen(&p, 2, 8, buffer.get(), size);
        EXPECT_GE(slot, 0);
        // The queue call gets a bare pointer, so the bytes are kept in a member that outlives this
        // function.
        copy = file;
        uint32_t id = (uint32_t)SND_streamqueuemem(slot, 0, copy.data(), 0);
        int32_t step = SND_options()->rate / 100;
        // Each turn polls first and then mixes a hundredth of a second, so the slot can refill the
        // voice before the device asks for more. The 4410 extra frames cover the device's lead and
        // the reporting of the end.
        for (size_t done = 0; done < frames + 4410; done += (size_t)step) {
            SND_poll();
            turn(step);
        }
        uint32_t status[4];
        SND_streamstatus(id, status);
        EXPECT_EQ(status[0], 3u) << "the stream played out";
        return played();
    }

    int32_t slot = -1;
    std::unique_ptr<uint8_t[]> buffer;
    Bytes copy;
};

TEST_F(StreamFileTest, EachFormatPlaysAsItsEncoderReconstructedIt)
{
    // The two sweeps run in opposite directions, so swapped or mixed channels cannot fit their
    // references.
    std::vector<int16_t> x = chirp(11025, 200.0, 3000.0), y = chirp(11025, 2500.0, 400.0);
    struct Case {
        const char *name;
        StreamSpec::Format format;
        bool planar;
        bool stereo;
        double worst; // largest difference allowed against the reconstruction
    } cases[] = {
        {"16-bit interleaved", StreamSpec::PCM16, false, false, 1.5},
        {"16-bit planar stereo", StreamSpec::PCM16, true, true, 1.5},
        {"8-bit interleaved stereo", StreamSpec::PCM8, false, true, 1.5},
        {"XA stereo", StreamSpec::XA, false, true, 1.5},
        {"XA mono", StreamSpec::XA, false, false, 1.5},
        {"speech", StreamSpec::SPEECH, false, false, 1.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StreamSpec wanted;
        wanted.format = c.format;
        wanted.planar = c.planar;
        // 11025 frames are no multiple of 1500 (7 x 1500 + 525), so the length does not come out
        // even in chunks.
        wanted.chunkframes = 1500;
        wanted.channels = {x};
        if (c.stereo) {
            wanted.channels.push_back(y);
            wanted.angles = {49152, 16384}; // hard left and right
        }
        Bytes file;
        std::string error;
        std::vector<std::vector<float>> decoded;
        // The reference is what the encoder says a decoder will get, not the source, so the loss
        // of XA or speech coding does not count against playback.
        ASSERT_TRUE(STRW_write(wanted, &file, &error, &decoded)) << error;
        std::vector<Samples> out = playfile(file, x.size());
        // Left holds channel 0; with a second channel, right holds it alone.
        Fit left = fit(out[0], decoded[0], 10000);
        // The gain has to be checked as well: a silent side fits with gain 0 and a worst
        // difference of 0, which would pass the next line.
        EXPECT_GT(left.gain, 0.2);
        EXPECT_LE(left.worst, c.worst);
        if (c.stereo) {
            Fit right = fit(out[1], decoded[1], 10000);
            EXPECT_GT(right.gain, 0.2);
            EXPECT_LE(right.worst, c.worst);
            // Equal lags show that both channels started on the same output frame.
            EXPECT_EQ(right.lag, left.lag);
        }
    }
}

TEST(StreamManifest, SameSourcesSameBytesAndBadLinesNamed)
{
    const std::string good = "# a whistle\nstream source=whistle seed=4 format=xa chunk=1000 count=on stretch=40\n";
    StreamSpec a, b;
    std::string error;
    ASSERT_TRUE(STRW_manifest(good, "m.txt", ".", &a, &error)) << error;
    ASSERT_TRUE(STRW_manifest(good, "m.txt", ".", &b, &error)) << error;
    Bytes fa, fb;
    ASSERT_TRUE(STRW_write(a, &fa, &error));
    ASSERT_TRUE(STRW_write(b, &fb, &error));
    EXPECT_EQ(fa, fb);
    // The file opens with the header chunk's tag and closes with an empty end chunk, whose
    // little-endian size of 8 counts only its own head.
    EXPECT_EQ(Bytes(fa.begin(), fa.begin() + 4), (Bytes{'S', 'C', 'H', 'l'}));
    EXPECT_EQ(Bytes(fa.end() - 8, fa.end()), (Bytes{'S', 'C', 'E', 'l', 8, 0, 0, 0}));

    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"\n\nstream source=whistle colour=red\n", "m.txt:3: unknown field \"colour\""},
        {"stream source=whistle format=mp3\n", "m.txt:1: format=mp3 is not pcm16, pcm8, xa or speech"},
        {"stream source=crowd channels=2 format=speech\n", "m.txt:1: a speech stream has 1 channel"},
        {"stream source=whistle format=xa planar=on\n", "m.txt:1: only PCM is written planar"},
        {"stream source=whistle\nstream source=kick\n", "m.txt:2: a second stream line (one file is one stream)"},
        {"# nothing\n", "m.txt:1: no stream line"},
        {"stream source=whistle chunk=0\n", "m.txt:1: chunk=0 is not 1..1048576"},
        {"bank x\n", "m.txt:1: unknown line \"bank\" (stream)"},
    };
    for (const Case &c : cases) {
        StreamSpec s;
        EXPECT_FALSE(STRW_manifest(c.text, "m.txt", ".", &s, &error)) << c.text;
        EXPECT_EQ(error, c.message);
    }
}

} // namespace
