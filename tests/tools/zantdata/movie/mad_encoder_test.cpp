// The movie encoder through the player's decoder: moving pictures come back
// close to their source, a still scene costs a few bits per macroblock, and
// flat blocks come back exactly.
#include "tools/zantdata/movie/mad_encoder.h"

#include "engine/movie/mad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Frame = std::vector<uint32_t>;

// A soft moving scene: gradients, a disc and a bar that move between frames.
std::vector<uint32_t> scene(int32_t w, int32_t h, int32_t t)
{
    std::vector<uint32_t> rgb((size_t)w * h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            // The disc has a radius of 10 and its centre moves 3 right and 1 down a frame, from
            // (20, 24) to (38, 30) at t = 6. The bar is 11 columns wide and moves 2 a frame,
            // ending at columns 53 to 63, the right edge of a picture 64 wide.
            double dx = x - 20 - 3 * t, dy = y - 24 - t;
            bool disc = dx * dx + dy * dy < 100;
            bool bar = x > 40 + 2 * t && x < 52 + 2 * t;
            // The gradients must stay within a byte, as nothing is clamped before packing. Red
            // reaches 254 at x = 107 and green 254 at y = 97, so a larger scene would spill into
            // the neighbouring channel.
            uint32_t r = disc ? 230 : (uint32_t)(40 + x * 2), g = bar ? 200 : (uint32_t)(60 + y * 2),
                     b = disc ? 40 : 120;
            rgb[(size_t)y * w + x] = r << 16 | g << 8 | b;
        }
    return rgb;
}

TEST(MadEncoder, MovingPicturesDecodeWithin35dB)
{
    MadEncoder e;
    e.width = 64, e.height = 48, e.quantiser = 2;
    // The first frame has to be a key frame, since there is nothing yet to predict from. Predicted
    // and unreferenced frames then alternate, and a second key frame followed by a predicted one
    // checks the restart. The loop below counts to the seven kinds here.
    const MadFrameKind kinds[] = {MAD_FRAMEKEY, MAD_FRAMEPREDICTED, MAD_FRAMEUNREFERENCED, MAD_FRAMEPREDICTED,
                                  MAD_FRAMEUNREFERENCED, MAD_FRAMEKEY, MAD_FRAMEPREDICTED};
    for (int t = 0; t < 7; t++) {
        Frame source = MADENC_fromrgb(scene(64, 48, t), 64, 48);
        std::vector<uint8_t> out;
        ASSERT_TRUE(MADENC_frame(&e, source.data(), kinds[t], &out));
        // The encoder keeps in decoded the picture its frame gives back, so the loss can be
        // measured without a separate decoding step.
        EXPECT_GE(MADENC_psnr(source, e.decoded), 35.0) << "frame " << t;
        // The tag is read with its lowest byte first. The cast on the top byte keeps a value of
        // 128 or more from being shifted into the sign of an int.
        uint32_t tag = out[0] | out[1] << 8 | out[2] << 16 | (uint32_t)out[3] << 24;
        EXPECT_EQ(tag, kinds[t] == MAD_FRAMEKEY ? MAD_KEY : kinds[t] == MAD_FRAMEPREDICTED ? MAD_PREDICTED
                                                                                         : MAD_UNREFERENCED);
        EXPECT_EQ(out.size() % 4, 0u);
        // Bytes 4 to 6 hold the size of the whole frame, header included, with the lowest byte
        // first.
        EXPECT_EQ(out[4] | out[5] << 8 | out[6] << 16, out.size());
    }
}

TEST(MadEncoder, StillSceneIsSkippedMacroblocks)
{
    MadEncoder e;
    e.width = 64, e.height = 32, e.quantiser = 4;
    Frame source = MADENC_fromrgb(scene(64, 32, 0), 64, 32);
    std::vector<uint8_t> key, still;
    ASSERT_TRUE(MADENC_frame(&e, source.data(), MAD_FRAMEKEY, &key));
    // A copy, because the next call overwrites decoded. The key frame is lossy, so coding the
    // original source again would leave differences to correct.
    Frame first = e.decoded;
    // The decoder's own picture again: nothing to correct anywhere.
    ASSERT_TRUE(MADENC_frame(&e, first.data(), MAD_FRAMEPREDICTED, &still));
    EXPECT_EQ(e.decoded, first);
    // Eight macroblocks of "1", two zero displacements and six zero corrections.
    MadBitWriter want;
    // 0x100 in nine bits is a one followed by eight zeros, which is one skipped macroblock. Eight
    // of them make 72 bits, or 9 bytes.
    for (int mb = 0; mb < 8; mb++)
        want.put(0x100, 9);
    want.finish();
    ASSERT_GE(still.size(), (size_t)MAD_BITS + want.bytes.size());
    // Only the length of the expected bits is compared, since a frame may carry padding after
    // them.
    EXPECT_EQ(std::vector<uint8_t>(still.begin() + MAD_BITS, still.begin() + MAD_BITS + want.bytes.size()),
              want.bytes);
}

TEST(MadEncoder, FlatBlocksDecodeExactly)
{
    // Each 8 x 8 luma block and each macroblock's chroma one flat colour.
    MadEncoder e;
    // Two macroblocks side by side. The source has 16 words a row for 32 pixels, as each word
    // holds two luma values and the chroma they share.
    e.width = 32, e.height = 16, e.quantiser = 6;
    Frame source(16 * 16);
    for (int32_t y = 0; y < 16; y++)
        for (int32_t k = 0; k < 16; k++) {
            // Four words are the eight pixels of one block, so k / 4 and y / 8 pick the block. The
            // values run from 10 in the first to 10 + 39 + 50 = 99 in the last, and the mask
            // changes none of them.
            uint32_t luma = (uint32_t)(10 + 13 * (k / 4) + 50 * (y / 8)) & 127;
            uint32_t chroma = k < 8 ? 0x2070u : 0x5A11u;
            source[(size_t)y * 16 + k] = luma << 24 | luma << 16 | chroma;
        }
    std::vector<uint8_t> out;
    ASSERT_TRUE(MADENC_frame(&e, source.data(), MAD_FRAMEKEY, &out));
    EXPECT_EQ(e.decoded, source);
    // Six blocks of a first coefficient and an end code each.
    EXPECT_LE(out.size(), (size_t)MAD_BITS + (2 * 6 * 10 + 7) / 8 + 4);
}

} // namespace

#include "tools/zantdata/movie/movie_writer.h"

namespace {

TEST(MovieScript, RefusesWithFileAndLine)
{
    struct Case {
        const char *text, *says;
    } cases[] = {
        {"logo 2\n", "t.txt:1: the movie line comes first"},
        {"movie width=320 height=240 rate=15 quantiser=4 key=30\n", "t.txt:0: no scene"},
        {"movie width=328 height=240 rate=15 quantiser=4 key=30\nlogo 1\n", "t.txt:1: the frame is whole"},
        {"movie width=320 height=240 rate=15 quantiser=40 key=30\n", "t.txt:1: expected quantiser=1..31"},
        {"movie width=320 height=240 rate=15 quantiser=4 key=30\nline x\n", "t.txt:2: a line belongs to a scroll"},
        {"movie width=320 height=240 rate=15 quantiser=4 key=30\nsound harp 1\n", "t.txt:2: a sound is kick"},
        {"movie width=320 height=240 rate=15 quantiser=4 key=30\npitch 2 9\n", "t.txt:2: a pitch pattern is 1..4"},
        {"movie width=320 height=240 rate=15 quantiser=4 key=30\nfade 2\n", "t.txt:2: unknown or malformed"},
    };
    for (const Case &c : cases) {
        MovieScript script;
        std::string error;
        EXPECT_FALSE(MOVIESCRIPT_parse(c.text, "t.txt", &script, &error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the expected text.
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
    }
}

TEST(MovieScript, SameScriptSameBytes)
{
    const char *text = "movie width=32 height=32 rate=15 quantiser=8 key=4\n"
                       "card 0.3 A|B\npitch 0.3 2\nsound kick 0.0 0.1\n";
    MovieScript script;
    std::string error;
    ASSERT_TRUE(MOVIESCRIPT_parse(text, "t.txt", &script, &error)) << error;
    MovieArtist artist;
    ASSERT_TRUE(MOVIEDRAW_open(&artist, &error)) << error;
    std::vector<uint8_t> a, b;
    ASSERT_TRUE(MOVIEW_build(script, &artist, &a, &error)) << error;
    // The same artist draws both movies, so anything the first build left behind in it would show
    // up as a difference.
    ASSERT_TRUE(MOVIEW_build(script, &artist, &b, &error)) << error;
    EXPECT_EQ(a, b);
    // The sound's header leads, its end chunk closes the file.
    ASSERT_GT(a.size(), 16u);
    EXPECT_EQ(std::string(a.begin(), a.begin() + 4), "SCHl");
    // The closing chunk is 8 bytes long, its tag and four bytes more, so the tag starts 8 from the
    // end.
    EXPECT_EQ(std::string(a.end() - 8, a.end() - 4), "SCEl");
}

} // namespace
