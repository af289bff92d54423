/*
 * Encodes sound as XA blocks and decodes it again with the game's codec. The encoder's own
 * reconstruction must equal the decoder's output bit for bit, so the later signal-to-noise checks
 * can use either one. Decoding needs the two samples before the first block: zeros for a whole
 * sound, and for a chunk the two that are stored in its head.
 */
#include "tools/zantdata/xa_encoder.h"

#include "game/audio/codec/xacodec.h"
#include "tests/support/audio_signals.h"
#include "tools/zantdata/bank_synth.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Built on the first call and shared by every decode after that.
const XaNibbleTable &table()
{
    static XaNibbleTable t = [] {
        XaNibbleTable built;
        SND_xabuildtable(&built);
        return built;
    }();
    return t;
}

// s1 and s2 are the samples before the first block. The buffer has one block to spare beyond the
// count, and the result is cut back to the samples asked for.
std::vector<float> decode(const uint8_t *blocks, int32_t samples, float s1, float s2)
{
    std::vector<float> out((size_t)(samples + XA_BLOCKSAMPLES));
    XaDecodeState state = {samples, s1, s2, blocks, out.data(), &table()};
    SND_xadecode(&state);
    out.resize((size_t)samples);
    return out;
}

const double RATE = 22050.0;

TEST(XaEncoder, TheReconstructionIsTheDecodersOutput)
{
    std::vector<int16_t> x = signals::sweep(22050, RATE, 20.0, 6000.0, 20000.0);
    std::vector<float> reconstruction;
    std::vector<uint8_t> data = XAENC_encode(x.data(), (int32_t)x.size(), &reconstruction);
    ASSERT_EQ((int32_t)data.size(), SND_xabytes((int32_t)x.size()));
    // The reconstruction covers whole blocks of 28 samples: 22050 is rounded up to 788 * 28 =
    // 22064. The SNR below compares only the samples of the input.
    ASSERT_EQ(reconstruction.size(), (x.size() + 27) / 28 * 28);
    std::vector<float> decoded = decode(data.data(), (int32_t)reconstruction.size(), 0.0f, 0.0f);
    EXPECT_EQ(std::memcmp(decoded.data(), reconstruction.data(), decoded.size() * sizeof(float)), 0);
    double snr = signals::snr(x, reconstruction, x.size());
    RecordProperty("sweep_snr_db", std::to_string(snr));
    EXPECT_GE(snr, 30.0);
}

TEST(XaEncoder, TheBuildersKickAndCrowdKeepTwentyDecibels)
{
    for (const char *kind : {"kick", "crowd"}) {
        SynthSettings settings;
        settings.kind = kind;
        settings.seed = 3;
        SynthSound made;
        std::string error;
        ASSERT_TRUE(SYNTH_make(settings, &made, &error)) << error;
        const std::vector<int16_t> &x = made.sound.channels[0];
        std::vector<float> reconstruction;
        // The encoded bytes are dropped, since the reconstruction is enough to measure the loss.
        XAENC_encode(x.data(), (int32_t)x.size(), &reconstruction);
        double snr = signals::snr(x, reconstruction, x.size());
        RecordProperty(std::string(kind) + "_snr_db", std::to_string(snr));
        EXPECT_GE(snr, 20.0) << kind;
    }
}

TEST(XaEncoder, ChunksStartFromTheirOwnRoundedHeads)
{
    std::vector<int16_t> x = signals::vowel(6000, RATE, 140.0, 24000.0);
    // The lengths add up to the 6000 samples of the signal. They include a single sample, exactly
    // one block of 28, and 29, which needs a second block.
    const int32_t lengths[] = {1000, 333, 29, 1, 2, 28, 4607};
    XaChunkHistory history;
    std::vector<float> played;
    int32_t at = 0;
    for (int32_t n : lengths) {
        // Copied before the call, because XAENC_chunk moves the history on to the end of the
        // chunk.
        int16_t head[2] = {history.s1, history.s2};
        std::vector<float> reconstruction;
        std::vector<uint8_t> chunk = XAENC_chunk(x.data() + at, n, &history, &reconstruction);
        ASSERT_EQ((int32_t)chunk.size(), 4 + SND_xabytes(n));
        // The head holds two 16-bit values, low byte first; the cast brings back the sign.
        EXPECT_EQ((int16_t)(chunk[0] | chunk[1] << 8), head[0]);
        EXPECT_EQ((int16_t)(chunk[2] | chunk[3] << 8), head[1]);
        // Starts from the rounded integers in the head and not from the last decoded floats, so a
        // chunk can be decoded without the one before it.
        std::vector<float> decoded = decode(chunk.data() + 4, n, head[0], head[1]);
        ASSERT_EQ(reconstruction.size(), (size_t)n);
        EXPECT_EQ(std::memcmp(decoded.data(), reconstruction.data(), decoded.size() * sizeof(float)), 0) << n;
        played.insert(played.end(), decoded.begin(), decoded.end());
        at += n;
    }
    // The joined chunks are measured as one sound, so rounding the history at each joint must not
    // cost much quality.
    EXPECT_GE(signals::snr(x, played, played.size()), 25.0);
}

} // namespace
