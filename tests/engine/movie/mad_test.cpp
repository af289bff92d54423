// The frame decoder over hand-written bit streams, and the conversion of a
// decoded frame into 15-, 16- and 32-bit windows at each zoom.
#include "engine/movie/mad.h"

#include "engine/gfx/window.h"
#include "tools/zantdata/movie/mad_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Frame = std::vector<uint32_t>;

// A chunk around a bit stream.
std::vector<uint8_t> chunk(uint32_t tag, const MadBitWriter &bits, int32_t width, int32_t height, int32_t q = 1)
{
    // Header bytes that no line below sets stay zero, and the bit stream starts at MAD_BITS.
    std::vector<uint8_t> c(MAD_BITS + bits.bytes.size(), 0);
    for (size_t i = 0; i < bits.bytes.size(); i++)
        c[MAD_BITS + i] = bits.bytes[i];
    // Tag and size go in low byte first. The size counts the header as well as the bits.
    for (int i = 0; i < 4; i++) {
        c[i] = (uint8_t)(tag >> (8 * i));
        c[4 + i] = (uint8_t)(c.size() >> (8 * i));
    }
    // Only the low byte of each value is written, so a width or height above 255 would lose its
    // upper bits.
    c[MAD_WIDTH] = (uint8_t)width, c[MAD_HEIGHT] = (uint8_t)height, c[MAD_QUANTISER] = (uint8_t)q;
    return c;
}

// A coded block of only its first coefficient.
void flatBlock(MadBitWriter *w, int32_t dc)
{
    // The coefficient travels as eight bits of two's complement, so -128 goes out as 0x80. The
    // cast drops the sign bits above those eight.
    w->put((uint32_t)(uint8_t)dc, 8);
    w->put(MAD_EOB, MAD_EOBLENGTH);
}

// Appends one signed value in the variable-length correction code. The same code carries the two
// motion vector components and the per-block sample corrections, so the order of the calls alone
// tells them apart.
void correction(MadBitWriter *w, int32_t v)
{
    uint32_t bits;
    int32_t length;
    MAD_correctioncode(v, &bits, &length);
    w->put(bits, length);
}

// Decodes into a frame of one word per two pixels, 128 words for 16 x 16. The 0xDEADBEEF fill
// makes words the decoder never wrote stand out. A null reference is passed on as it is, which
// suits key frames.
int32_t decode(const std::vector<uint8_t> &c, const Frame *reference, Frame *out, int32_t w = 16, int32_t h = 16)
{
    out->assign((size_t)w / 2 * h, 0xDEADBEEF);
    return MOVIE_decodeframe(c.data(), (uint32_t)c.size(), reference ? reference->data() : nullptr, out->data(), w,
                             h);
}

// A frame word holds the left luma in its top byte, the right luma in the next one and the two
// chroma samples in the low half. With width 16, pixel (3, 1) is word 9, bits 16 to 23.
uint32_t lumaAt(const Frame &f, int32_t x, int32_t y, int32_t width = 16)
{
    uint32_t w = f[(size_t)y * (width / 2) + x / 2];
    return x & 1 ? w >> 16 & 0xFF : w >> 24;
}

TEST(MadDecode, FirstCoefficientsAloneGiveFlatSquares)
{
    // One value for each block in stream order: top left, top right, bottom left and bottom right
    // luma, then the chroma in bits 8 to 15 and the chroma in bits 0 to 7.
    const int32_t dcs[6] = {-128, -2, 0, 3, 126, 40};
    MadBitWriter w;
    for (int32_t dc : dcs)
        flatBlock(&w, dc);
    w.finish();
    Frame out;
    ASSERT_EQ(decode(chunk(MAD_KEY, w, 16, 16), nullptr, &out), 0);
    // The first coefficient is scaled by 32768 and shifted down by 16, which halves it rounding
    // down, and 64 is the middle level. So -128 gives 0, 3 gives 65 and 126 gives 127, and the
    // inputs span the whole sample range.
    auto expect = [](int32_t dc) { return (uint32_t)(((dc * 32768) >> 16) + 64); };
    EXPECT_EQ(lumaAt(out, 0, 0), expect(-128));
    EXPECT_EQ(lumaAt(out, 7, 7), expect(-128));
    EXPECT_EQ(lumaAt(out, 8, 0), expect(-2));
    EXPECT_EQ(lumaAt(out, 15, 7), expect(-2));
    EXPECT_EQ(lumaAt(out, 0, 8), expect(0));
    EXPECT_EQ(lumaAt(out, 9, 15), expect(3));
    EXPECT_EQ(out[0] >> 8 & 0xFF, expect(126));
    EXPECT_EQ(out[127] & 0xFF, expect(40));
}

// A reference macroblock of distinct samples for the predicted cases.
Frame patterned(int32_t width, int32_t height)
{
    // Each byte is kept within 0 to 127, the range of decoded samples, so a copied sample cannot
    // be changed by the clamp.
    Frame f((size_t)width / 2 * height);
    for (size_t i = 0; i < f.size(); i++)
        f[i] = (uint32_t)(i * 7 % 128) << 24 | (uint32_t)(i * 13 % 128) << 16 | (uint32_t)(i % 128) << 8 |
               (uint32_t)(127 - i % 128);
    return f;
}

TEST(MadDecode, PredictedWholeMacroblockWithoutCorrectionCopiesTheReference)
{
    Frame ref = patterned(16, 16), out;
    // Chroma rows pair up in every decoded frame.
    for (int r = 1; r < 16; r += 2)
        for (int k = 0; k < 8; k++)
            ref[r * 8 + k] = (ref[r * 8 + k] & 0xFFFF0000u) | (ref[(r - 1) * 8 + k] & 0xFFFF);
    MadBitWriter w;
    // A single 1 bit predicts the whole macroblock. Two corrections follow as the motion vector, x
    // before y, then one correction for each of the six blocks.
    w.put(1, 1);
    correction(&w, 0);
    correction(&w, 0);
    for (int b = 0; b < 6; b++)
        correction(&w, 0);
    w.finish();
    ASSERT_EQ(decode(chunk(MAD_PREDICTED, w, 16, 16), &ref, &out), 0);
    EXPECT_EQ(out, ref);
}

TEST(MadDecode, MaskZeroReadsAMotionVectorAndCodesEveryBlock)
{
    Frame ref = patterned(16, 16), out;
    MadBitWriter w;
    // These eight bits are 0, 1 and a six-bit mask of zeros. The vector must still be read, or its
    // bits would be taken for the first block. On a 16 x 16 frame (5, -3) points outside the
    // reference, yet the decode succeeds because no block uses it.
    w.put(0x40, 8);
    correction(&w, 5);
    correction(&w, -3);
    for (int b = 0; b < 6; b++)
        flatBlock(&w, 20);
    w.finish();
    ASSERT_EQ(decode(chunk(MAD_PREDICTED, w, 16, 16), &ref, &out), 0);
    // The value 20 halves to 10, and 64 + 10 is 0x4A in all four bytes, with nothing of the
    // reference left.
    for (uint32_t v : out)
        EXPECT_EQ(v, 0x4A4A4A4Au);
}

TEST(MadDecode, CorrectionCodeCoversMinusSixteenToSixteen)
{
    // Flat reference 64; each value read back through a predicted block.
    for (int32_t v = -16; v <= 16; v++) {
        // From 64 the results run from 48 to 80, well clear of the clamp at 0 and 127, so a wrong
        // code cannot hide behind it.
        Frame ref(8 * 16, 0x40404040u), out;
        MadBitWriter w;
        w.put(1, 1);
        correction(&w, 0);
        correction(&w, 0);
        for (int b = 0; b < 6; b++)
            correction(&w, v);
        w.finish();
        ASSERT_EQ(decode(chunk(MAD_PREDICTED, w, 16, 16), &ref, &out), 0) << v;
        // Word 37 is row 4, word 5, inside the top right block. All six blocks carry the same v,
        // so the four bytes agree: v = -16 gives 0x30303030.
        EXPECT_EQ(out[37], (uint32_t)(64 + v) * 0x01010101u) << v;
    }
}

TEST(MadDecode, SampleClampKeepsTheTopAndBottom)
{
    // The sum of sample and correction stops at the ends of the range instead of wrapping: 127 +
    // 16 stays 127 and 10 - 16 becomes 0, while 100 + 16 passes unchanged as 116.
    struct Case {
        uint32_t sample;
        int32_t v;
        uint32_t want;
    } cases[] = {{127, 0, 127}, {127, 16, 127}, {100, 16, 116}, {0, -16, 0}, {10, -16, 0}, {64, 0, 64}};
    for (const Case &c : cases) {
        Frame ref(8 * 16, c.sample * 0x01010101u), out;
        MadBitWriter w;
        w.put(1, 1);
        correction(&w, 0);
        correction(&w, 0);
        for (int b = 0; b < 6; b++)
            correction(&w, c.v);
        w.finish();
        ASSERT_EQ(decode(chunk(MAD_PREDICTED, w, 16, 16), &ref, &out), 0);
        EXPECT_EQ(out[0] >> 24, c.want) << c.sample << " " << c.v;
    }
}

TEST(MadDecode, DisplacedBlocksReadTheShiftedReference)
{
    // A 32 x 32 reference; the macroblock at (16, 16) displaced by (-3, -5).
    Frame ref = patterned(32, 32), out;
    MadBitWriter w;
    // Macroblocks run left to right, then down. These three are coded without a vector and fill
    // the places before (16, 16), so that the fourth has reference samples above and to the left
    // of it.
    for (int mb = 0; mb < 3; mb++)
        w.put(0, 2), flatBlock(&w, 0), flatBlock(&w, 0), flatBlock(&w, 0), flatBlock(&w, 0), flatBlock(&w, 0),
            flatBlock(&w, 0);
    w.put(1, 1);
    correction(&w, -3);
    correction(&w, -5);
    for (int b = 0; b < 6; b++)
        correction(&w, 0);
    w.finish();
    ASSERT_EQ(decode(chunk(MAD_PREDICTED, w, 32, 32), &ref, &out, 32, 32), 0);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(lumaAt(out, 16 + x, 16 + y, 32), lumaAt(ref, 13 + x, 11 + y, 32)) << x << "," << y;
    // Chroma: the displaced word (8 + (-3 >> 1) = 6) on every second row.
    EXPECT_EQ(out[16 * 16 + 8] & 0xFFFF, ref[11 * 16 + 6] & 0xFFFF);
    // Row 17 takes its chroma from reference row 11 again, not from row 12, because chroma rows
    // are stored in equal pairs.
    EXPECT_EQ(out[17 * 16 + 9] & 0xFFFF, ref[11 * 16 + 7] & 0xFFFF);
}

TEST(MadDecode, EscapeStoresItsLevelAtTheNextScanPosition)
{
    // Level -1, run 0 after the first coefficient: position MAD_SCAN[1] gets
    // -1 x scale, which the transform spreads as its single basis function.
    MadBitWriter w;
    w.put(0, 8);
    w.put(MAD_ESCAPE, MAD_ESCAPELENGTH);
    // The level is ten bits of two's complement, so 0x3FF is -1. The six bits after it are the run
    // of skipped positions.
    w.put(0x3FF, 10);
    w.put(0, 6);
    w.put(MAD_EOB, MAD_EOBLENGTH);
    for (int b = 1; b < 6; b++)
        flatBlock(&w, 0);
    w.finish();
    Frame out;
    ASSERT_EQ(decode(chunk(MAD_KEY, w, 16, 16, 31), nullptr, &out), 0);
    int32_t scale[64], in[64] = {}, idct[64];
    MAD_scaletable(31, scale);
    in[MAD_SCAN[1]] = -scale[MAD_SCAN[1]];
    MAD_idct(in, idct);
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++) {
            // Mirrors the decoder's last step: drop 16 fraction bits, keep the low eight as a
            // signed value, clamp to -64 to 63 and add 64. The expected samples thus come from
            // MAD_idct itself, and the test pins the parsing and placing of the level.
            int v = (int8_t)(uint8_t)(idct[8 * r + c] >> 16);
            EXPECT_EQ(lumaAt(out, c, r), (uint32_t)(std::max(-64, std::min(63, v)) + 64));
        }
    // Position 8 is the first horizontal frequency: columns differ, rows do not.
    EXPECT_NE(lumaAt(out, 0, 0), lumaAt(out, 7, 0));
    EXPECT_EQ(lumaAt(out, 0, 0), lumaAt(out, 0, 7));
}

TEST(MadDecode, ScaleTableAtQuantisersOneAndThirtyOne)
{
    const int32_t firstRow[8] = {8192, 5906, 6270, 6967, 8192, 10426, 15137, 29692};
    for (int p = 0; p < 8; p++)
        EXPECT_EQ(MAD_idctscale(p), firstRow[p]);
    // The value equals 29692 x 29692 / 8192, the last factor of the first row applied in both
    // directions.
    EXPECT_EQ(MAD_idctscale(63), 107619);
    // Position 0 ignores the quantiser. Position 1 grows exactly, 31 x 5906 = 183086, but 31 x
    // 558274 would be 17306494, so position 63 shows that the quantiser is multiplied in before
    // the rounding.
    struct Case {
        int32_t quantiser, position, want;
    } cases[] = {{1, 0, 32768}, {1, 1, 5906}, {1, 63, 558274}, {31, 0, 32768}, {31, 1, 183086}, {31, 63, 17306480}};
    for (const Case &c : cases) {
        int32_t scale[64];
        MAD_scaletable(c.quantiser, scale);
        EXPECT_EQ(scale[c.position], c.want) << c.quantiser << " " << c.position;
    }
}

TEST(MadDecode, InverseTransformOfSingleCoefficientsMatchesTheCosineBasis)
{
    // A level at position 8h + v, scaled by the frame's table, gives the
    // separable cosine of vertical frequency v and horizontal frequency h.
    const int positions[] = {1, 8, 9, 18, 27, 36, 45, 63};
    int32_t scale[64];
    MAD_scaletable(8, scale);
    for (int p : positions) {
        int32_t in[64] = {}, out[64];
        in[p] = 3 * scale[p];
        MAD_idct(in, out);
        // Position 18, for example, is h = 2 and v = 2, while position 1 is purely vertical and
        // position 8 purely horizontal.
        int h = p >> 3, v = p & 7;
        double peak = 0, worst = 0;
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 8; c++)
                peak = std::max(peak, std::fabs((double)out[8 * r + c]));
        double cv0 = std::cos(v * M_PI / 16), ch0 = std::cos(h * M_PI / 16);
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 8; c++) {
                double basis = std::cos((2 * r + 1) * v * M_PI / 16) * std::cos((2 * c + 1) * h * M_PI / 16);
                // The amplitude is taken from out[0], so only the shape is compared and not the
                // gain. The divisor is the basis at the first sample; it cannot be zero, as v and
                // h stop at 7 and the angles stay below a right angle.
                double ref = out[0] * basis / (cv0 * ch0);
                worst = std::max(worst, std::fabs(ref - out[8 * r + c]));
            }
        // The integer rounding of two passes, and single-precision constants.
        EXPECT_LT(worst, 8.0 + peak * 1e-5) << p << " peak " << peak;
    }
}

TEST(MadDecode, DamagedStreamsEndTheFrameWithoutWritingOutside)
{
    struct Case {
        const char *what;
        uint32_t tag;
        void (*write)(MadBitWriter *);
        bool reference;
    } cases[] = {
        {"escape run past 63", MAD_KEY,
         [](MadBitWriter *w) {
             w->put(0, 8);
             // Run 0 would store at position 1, so run 63 asks for position 64, one past the
             // block.
             w->put(MAD_ESCAPE, MAD_ESCAPELENGTH), w->put(1, 10), w->put(63, 6);
         },
         false},
        {"codes past 63", MAD_KEY,
         [](MadBitWriter *w) {
             w->put(0, 8);
             // Sixty-four codes follow the first coefficient, but only 63 positions are left.
             for (int i = 0; i < 64; i++)
                 w->put(3, 2), w->put(0, 1);
         },
         false},
        {"displacement above the frame", MAD_PREDICTED,
         [](MadBitWriter *w) {
             w->put(1, 1);
             correction(w, 0), correction(w, -1);
         },
         true},
        {"displacement right of the frame", MAD_PREDICTED,
         [](MadBitWriter *w) {
             // Unlike 0x40, this mask is not zero, so the vector is put to use and x + 1 reaches
             // past the right edge.
             w->put(0x41, 8);
             correction(w, 1), correction(w, 0);
         },
         true},
        {"predicted without a reference", MAD_PREDICTED, [](MadBitWriter *w) { w->put(1, 1); }, false},
        {"unknown code", MAD_KEY,
         [](MadBitWriter *w) {
             w->put(0, 8);
             w->put(0, 16);
         },
         false},
    };
    for (const Case &c : cases) {
        MadBitWriter w;
        c.write(&w);
        w.finish();
        Frame ref = patterned(16, 16);
        // The 128 words of the frame sit between two margins of 32 words. A failed decode may
        // leave part of the frame written; only the margins must keep their pattern.
        std::vector<uint32_t> guarded(8 * 16 + 64, 0x11111111u);
        std::vector<uint8_t> data = chunk(c.tag, w, 16, 16);
        EXPECT_EQ(MOVIE_decodeframe(data.data(), (uint32_t)data.size(), c.reference ? ref.data() : nullptr,
                                    guarded.data() + 32, 16, 16),
                  1)
            << c.what;
        for (int i = 0; i < 32; i++)
            ASSERT_EQ(guarded[i], 0x11111111u) << c.what;
        for (size_t i = 32 + 128; i < guarded.size(); i++)
            ASSERT_EQ(guarded[i], 0x11111111u) << c.what;
    }
}

TEST(MadDecode, TruncatedChunksAndBadSizesAreRefused)
{
    MadBitWriter w;
    for (int b = 0; b < 6; b++)
        flatBlock(&w, 8);
    w.finish();
    std::vector<uint8_t> c = chunk(MAD_KEY, w, 16, 16);
    Frame out(128);
    EXPECT_EQ(MOVIE_decodeframe(c.data(), 20, nullptr, out.data(), 16, 16), 1);
    // The header still says 16 x 16. The sizes passed by the caller are refused on their own
    // account: 24 is not a whole number of macroblocks, and a height of 0 holds none.
    EXPECT_EQ(MOVIE_decodeframe(c.data(), (uint32_t)c.size(), nullptr, out.data(), 24, 16), 1);
    EXPECT_EQ(MOVIE_decodeframe(c.data(), (uint32_t)c.size(), nullptr, out.data(), 16, 0), 1);
    // Cut inside the bit stream: the reader takes zeros past the end, which
    // is no code at all.
    EXPECT_EQ(MOVIE_decodeframe(c.data(), MAD_BITS + 2, nullptr, out.data(), 16, 16), 1);
}

// A memory window over a vector, made current.
struct Surface {
    std::vector<uint8_t> pixels;
    // A copied Surface would keep record.pixels pointing into the first one's vector, so use each
    // one where it was made.
    Window record{};
    Surface(int32_t w, int32_t h, int32_t bits)
    {
        int32_t bytes = bits == 32 ? 4 : 2;
        // The 8 spare bytes leave room for the alignment shift of up to 7 below. 0xAB marks bytes
        // that nothing has drawn, so test colours must not come out as that pattern.
        pixels.assign((size_t)w * h * bytes + 8, 0xAB);
        record.tag = WINDOW_TAG;
        record.width = w, record.height = h, record.bits = (uint8_t)bits;
        record.storagebits = (uint8_t)(bytes * 8);
        record.clipright = w, record.clipbottom = h;
        record.pitch = w * bytes;
        // 8-byte aligned, so the first pixel is on a 4-byte boundary.
        record.pixels = pixels.data() + (8 - (uintptr_t)pixels.data() % 8) % 8;
        WINDOW_set(&record);
    }
    ~Surface() { WINDOW_setnone(); }
    bool rowTouched(int32_t y) const
    {
        const uint8_t *p = record.pixels + (intptr_t)y * record.pitch;
        for (int32_t i = 0; i < record.pitch; i++)
            if (p[i] != 0xAB)
                return true;
        return false;
    }
    // Gives the last changed pixel of the row plus one, not a count. A picture 16 wide starting at
    // 100 answers 116.
    int32_t rowWidth(int32_t y) const
    {
        int32_t bytes = record.storagebits / 8, n = 0;
        const uint8_t *p = record.pixels + (intptr_t)y * record.pitch;
        for (int32_t x = 0; x < record.width; x++)
            if (std::memcmp(p + x * bytes, "\xAB\xAB\xAB\xAB", bytes) != 0)
                n = x + 1;
        return n;
    }
    uint32_t at(int32_t x, int32_t y) const
    {
        const uint8_t *p = record.pixels + (intptr_t)y * record.pitch;
        if (record.storagebits == 32)
            return reinterpret_cast<const uint32_t *>(p)[x];
        return reinterpret_cast<const uint16_t *>(p)[x];
    }
};

TEST(MadBlit, ZoomsDrawTheirRows)
{
    Frame f(32 * 32, 0x30304040u);
    struct Case {
        int32_t bits, zoom, result;
        int32_t rows;      // last drawn row + 1
        bool oddRowsDrawn; // rows between the drawn ones
        int32_t width;     // drawn pixels in row 0
    } cases[] = {
        {16, 0, 0, 32, true, 64}, {16, 1, 0, 63, false, 128}, {16, 2, 0, 63, true, 128}, {16, 3, 0, 63, true, 126},
        {15, 0, 0, 32, true, 64}, {15, 3, 0, 63, true, 126},  {32, 0, 0, 32, true, 64},  {32, 1, -2, 0, false, 0},
        {32, 3, -2, 0, false, 0}, {16, 4, -1, 0, false, 0},   {16, -1, -1, 0, false, 0},
    };
    for (const Case &c : cases) {
        Surface s(160, 80, c.bits);
        EXPECT_EQ(MOVIE_blit(0, 0, f.data(), 64, 32, c.zoom), c.result) << c.bits << " zoom " << c.zoom;
        int32_t last = 0;
        for (int32_t y = 0; y < 80; y++)
            if (s.rowTouched(y))
                last = y + 1;
        EXPECT_EQ(last, c.rows) << c.bits << " zoom " << c.zoom;
        if (c.rows > 1) {
            EXPECT_EQ(s.rowTouched(1), c.oddRowsDrawn) << c.bits << " zoom " << c.zoom;
        }
        EXPECT_EQ(s.rowWidth(0), c.width) << c.bits << " zoom " << c.zoom;
    }
}

TEST(MadBlit, InterpolatedRowsAverageTheFrameRows)
{
    // Row 0 dark, row 1 light: zoom 2 and 3 fill surface row 1 between.
    Frame f(32 * 2);
    for (int k = 0; k < 32; k++)
        f[k] = 0x10104040u, f[32 + k] = 0x50504040u;
    for (int zoom : {2, 3}) {
        Surface s(128, 4, 16);
        ASSERT_EQ(MOVIE_blit(0, 0, f.data(), 64, 2, zoom), 0);
        // Luma 0x30 is the mean of 0x10 and 0x50. Drawing it through the same blit gives the
        // expected pixel without spelling out the colour conversion.
        Frame mid(32, 0x30304040u);
        Surface t(128, 4, 16);
        ASSERT_EQ(MOVIE_blit(0, 0, mid.data(), 64, 1, zoom), 0);
        uint32_t want = t.at(10, 0);
        EXPECT_EQ(s.at(10, 1), want) << zoom;
        EXPECT_NE(s.at(10, 0), want) << zoom;
    }
}

TEST(MadBlit, DitherRoundsTheLeftPixelAndTruncatesTheRight)
{
    // Y 51, Cb = Cr = 64: R 105, G 103, B 105.
    Frame f(8, 0x33334040u);
    // Green 103 is 25.75 steps of 4, so in 16 bits the left pixel gets 26 and the right 25; in 15
    // bits it is 12.875 steps of 8, giving 13 and 12. Red and blue, 105 / 8 = 13.125, come to 13
    // either way. At 32 bits nothing is lost and both pixels match.
    struct Case {
        int32_t bits;
        uint32_t left, right;
    } cases[] = {
        {16, 13u << 11 | 26u << 5 | 13u, 13u << 11 | 25u << 5 | 13u},
        {15, 13u << 10 | 13u << 5 | 13u, 13u << 10 | 12u << 5 | 13u},
        {32, 105u << 16 | 103u << 8 | 105u, 105u << 16 | 103u << 8 | 105u},
    };
    for (const Case &c : cases) {
        Surface s(16, 1, c.bits);
        ASSERT_EQ(MOVIE_blit(0, 0, f.data(), 16, 1, 0), 0);
        EXPECT_EQ(s.at(0, 0), c.left) << c.bits;
        EXPECT_EQ(s.at(1, 0), c.right) << c.bits;
    }
}

TEST(MadBlit, StartsOnAPairBoundary)
{
    Frame f(8, 0x32324040u);
    Surface s(120, 1, 16);
    // An odd x is rounded down to the pair, so the 16 pixels cover 100 to 115.
    ASSERT_EQ(MOVIE_blit(101, 0, f.data(), 16, 1, 0), 0);
    EXPECT_EQ(s.at(99, 0), 0xABABu);
    EXPECT_NE(s.at(100, 0), 0xABABu);
    EXPECT_EQ(s.rowWidth(0), 116);
}

} // namespace
