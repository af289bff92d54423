/*
 * Encodes made-up signals as speech and plays the bytes back through the game's own decoder. The
 * encoder also returns the samples it expects the decoder to produce, and the tests hold the two
 * equal bit for bit, for a whole sample and for a stream cut into chunks. A decoder has to be
 * reset at the start of a stream and then keep its state from chunk to chunk. The last test checks
 * the bit order that both sides rely on.
 */
#include "tools/zantdata/speech_encoder.h"

#include "game/audio/codec/speechcodec.h"
#include "tests/support/audio_signals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const double RATE = 22050.0;

// The decoder yields SPEECH_FRAME samples at a time, so the loop may run past n within the last
// frame; the resize cuts that tail off.
std::vector<float> decodeSample(const std::vector<uint8_t> &data, int32_t n)
{
    SpeechDecoder d;
    SND_speechreset(&d, data.data(), (int32_t)data.size());
    std::vector<float> out;
    while ((int32_t)out.size() < n) {
        SND_speechdecode(&d);
        out.insert(out.end(), SND_speechoutput(&d), SND_speechoutput(&d) + SPEECH_FRAME);
    }
    out.resize((size_t)n);
    return out;
}

struct Signal {
    const char *name;
    std::vector<int16_t> samples;
};

TEST(SpeechEncoder, TheReconstructionIsTheDecodersOutputAndKeepsTheEnvelope)
{
    const Signal cases[] = {
        {"vowel", signals::vowel(22050, RATE, 120.0, 20000.0)},
        {"noise burst", signals::noiseburst(11025, 12000.0, 7)},
    };
    for (const Signal &c : cases) {
        int32_t n = (int32_t)c.samples.size();
        std::vector<float> reconstruction;
        std::vector<uint8_t> data = SPEECHENC_encode(c.samples.data(), n, &reconstruction);
        ASSERT_EQ(reconstruction.size(), (size_t)n);
        std::vector<float> decoded = decodeSample(data, n);
        // Compares the bytes of the floats, with no tolerance. The encoder must therefore do its
        // arithmetic exactly as the decoder does, down to the rounding.
        EXPECT_EQ(std::memcmp(decoded.data(), reconstruction.data(), decoded.size() * sizeof(float)), 0) << c.name;
        // The codec is lossy, so the check against the input is on loudness over time: the
        // energies per subframe must correlate above 0.9. The segmental SNR is printed but not
        // tested.
        double envelope = signals::correlation(signals::frameenergies(c.samples, n, SPEECH_SUBFRAME),
                                               signals::frameenergies(decoded, n, SPEECH_SUBFRAME));
        double segmental = signals::segmentalsnr(c.samples, decoded, n, SPEECH_SUBFRAME);
        std::printf("speech %s: %d bytes for %d samples, envelope correlation %.3f, segmental SNR %.1f dB\n", c.name,
                    (int)data.size(), n, envelope, segmental);
        EXPECT_GT(envelope, 0.9) << c.name;
    }
}

TEST(SpeechEncoder, StreamChunksRestartThenGoOn)
{
    std::vector<int16_t> x = signals::vowel(5000, RATE, 180.0, 16000.0);
    int32_t n = (int32_t)x.size();
    std::vector<float> reconstruction;
    std::vector<std::vector<uint8_t>> chunks = SPEECHENC_chunks(x.data(), n, 3, &reconstruction);
    // Three frames to a chunk, so 12 frames fill four chunks.
    ASSERT_EQ(chunks.size(), 4u); // 12 frames
    SpeechDecoder d;
    std::vector<float> played;
    for (size_t c = 0; c < chunks.size(); c++) {
        const std::vector<uint8_t> &chunk = chunks[c];
        // The first byte of a chunk is a flag and the speech data starts after it. It is nonzero
        // on the opening chunk only, where the decoder starts afresh; the others go on from the
        // state in d.
        EXPECT_EQ(chunk[0] != 0, c == 0);
        if (chunk[0])
            SND_speechreset(&d, chunk.data() + 1, (int32_t)chunk.size() - 1);
        else
            SND_speechcontinue(&d, chunk.data() + 1, (int32_t)chunk.size() - 1);
        // Stops early once n samples are out, since the rest would be padding.
        for (int32_t f = 0; f < 3 && (int32_t)played.size() < n; f++) {
            SND_speechdecode(&d);
            played.insert(played.end(), SND_speechoutput(&d), SND_speechoutput(&d) + SPEECH_FRAME);
        }
    }
    played.resize((size_t)n);
    ASSERT_EQ(reconstruction.size(), played.size());
    EXPECT_EQ(std::memcmp(played.data(), reconstruction.data(), played.size() * sizeof(float)), 0);
}

TEST(SpeechEncoder, TheBitWriterPacksAsTheReaderReads)
{
    SpeechBitWriter w;
    w.put(0x2D, 6);
    w.put(1, 1);
    // Six, one and nine bits make exactly two bytes. The nine set bits are read back as eight and
    // one, so a field need not be read in the pieces it was written in.
    w.put(0x1FF, 9);
    w.flush();
    std::vector<uint8_t> bytes = w.take();
    ASSERT_EQ(bytes.size(), 2u);
    SpeechBits bits;
    SND_speechbitsinit(&bits, bytes.data(), 2);
    EXPECT_EQ(SND_speechbits(&bits, 6), 0x2Du);
    EXPECT_EQ(SND_speechbits(&bits, 1), 1u);
    EXPECT_EQ(SND_speechbits(&bits, 8), 0xFFu);
    EXPECT_EQ(SND_speechbits(&bits, 1), 1u);
}

} // namespace
