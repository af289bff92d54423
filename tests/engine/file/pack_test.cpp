#include "engine/file/pack.h"

#include "engine/mem/heap.h"
#include "tests/support/heap_zero.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Heap 0 for the compressor's hash table and the shape blocks; each test
// gives back every block it takes.
class PackTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        free_ = MEM_largestfreein(0);
    }

    void TearDown() override
    {
        EXPECT_EQ(MEM_largestfreein(0), free_) << "a block was left behind";
        EXPECT_EQ(MEM_checkall(), 1);
        HeapZeroTest::TearDown();
    }

    int32_t free_ = 0;
};

Bytes header(uint8_t type, uint32_t size, uint8_t marker = 0xFB)
{
    return {type, marker, (uint8_t)(size >> 16), (uint8_t)(size >> 8), (uint8_t)size};
}

Bytes concat(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

// Bits written as '0' and '1' (spaces ignored), most significant bit first.
Bytes bits(const std::string &pattern)
{
    Bytes out;
    int count = 0;
    for (char c : pattern) {
        if (c == ' ')
            continue;
        if (count % 8 == 0)
            out.push_back(0);
        if (c == '1')
            out.back() |= (uint8_t)(0x80 >> (count % 8));
        count++;
    }
    return out;
}

// Unpacks into a buffer of capacity bytes followed by guard bytes, and checks
// that the guard bytes survive whatever the result.
int32_t unpack(const Bytes &packed, Bytes &out, int32_t capacity)
{
    Bytes buffer((size_t)capacity + 16, 0xA5);
    int32_t result = PACK_unpack(packed.data(), (int32_t)packed.size(), buffer.data(), capacity);
    for (size_t i = (size_t)capacity; i < buffer.size(); i++)
        EXPECT_EQ(buffer[i], 0xA5) << "written past capacity at " << i;
    out.assign(buffer.begin(), buffer.begin() + capacity);
    if (result > 0)
        out.resize((size_t)result);
    return result;
}

// A damaged or misfitting block, what is wrong with it and the refusal it gets.
struct Refusal {
    const char *what;
    Bytes block;
    int32_t capacity;
    int32_t result;
};

void expectRefused(const std::vector<Refusal> &cases)
{
    for (const Refusal &c : cases) {
        Bytes out;
        EXPECT_EQ(unpack(c.block, out, c.capacity), c.result) << c.what;
    }
}

Bytes compress(const Bytes &source)
{
    int32_t measured = PACK_compress(source.data(), (int32_t)source.size(), nullptr, 0);
    Bytes packed((size_t)measured);
    EXPECT_EQ(PACK_compress(source.data(), (int32_t)source.size(), packed.data(), 1), measured);
    return packed;
}

// ---- header ------------------------------------------------------------------

TEST_F(PackTest, HeaderNamesTypeMarkerAndSize)
{
    struct Case {
        Bytes block;
        int32_t size;
    } cases[] = {
        {{0x10, 0xFB, 0x01, 0x02, 0x03}, 0x010203},
        {{0x10, 0x32, 0x00, 0x00, 0x07}, 7},                  // marker '2'
        {{0x11, 0xFB, 0xAA, 0xBB, 0xCC, 0x00, 0x01, 0x00}, 256}, // long form: size after the extra field
        {{0x47, 0x32, 0, 0, 0, 0, 0, 9}, 9},
        {{0x12, 0xFB, 0, 0, 5}, 0},                           // unknown type
        {{0x10, 0xFA, 0, 0, 5}, 0},                           // unknown marker
        {{0x11, 0xFB, 0, 0, 5}, 0},                           // long form cut short
        {{0x10}, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PACK_size(c.block.data(), (int32_t)c.block.size()), c.size);
        EXPECT_EQ(PACK_unpackedsize(c.block.data(), (int32_t)c.block.size()), c.size);
    }
    Bytes plain = text("plain text");
    Bytes out;
    EXPECT_EQ(unpack(plain, out, 32), PACK_NOTPACKED);
    Bytes cut = {0x11, 0xFB, 0, 0, 5};
    EXPECT_EQ(unpack(cut, out, 32), PACK_ETRUNCATED);
}

// ---- type 0x10 -----------------------------------------------------------------

TEST_F(PackTest, LzHandMadeCommands)
{
    Bytes out;
    // Only the end command: nothing.
    EXPECT_EQ(unpack(concat(header(0x10, 0), {0xFC}), out, 0), 0);
    // One literal 'A' carried by a 2-byte match of length 10 at distance 1.
    EXPECT_EQ(unpack(concat(header(0x10, 11), {0x1D, 0x00, 'A', 0xFC}), out, 11), 11);
    EXPECT_EQ(out, Bytes(11, 'A'));
    EXPECT_EQ(PACK_unpackto(concat(header(0x10, 11, 0x32), {0x1D, 0x00, 'A', 0xFC}).data(), 9, out.data(), 11), 11);

    // A run of 4 literals, a 3-byte match (length 6, distance 4), a 4-byte
    // match (length 261, distance 10) and the end carrying one literal.
    std::string expected = "abcd" "abcdab";
    for (int i = 0; i < 261; i++)
        expected += expected[expected.size() - 10];
    expected += "z";
    Bytes stream = {0xE0, 'a', 'b', 'c', 'd', 0x82, 0x00, 0x03, 0xC4, 0x00, 0x09, 0x00, 0xFD, 'z'};
    EXPECT_EQ(unpack(concat(header(0x10, (uint32_t)expected.size()), stream), out, (int32_t)expected.size()),
              (int32_t)expected.size());
    EXPECT_EQ(out, text(expected));
    // The long form reads the same stream after its 8-byte header.
    Bytes longForm = {0x11, 0xFB, 1, 2, 3, 0, (uint8_t)(expected.size() >> 8), (uint8_t)expected.size()};
    EXPECT_EQ(unpack(concat(longForm, stream), out, 300), (int32_t)expected.size());
}

TEST_F(PackTest, LzBadStreamsAreRefused)
{
    expectRefused({
        {"no end command", concat(header(0x10, 4), {0xE0, 'a', 'b', 'c', 'd'}), 4, PACK_ETRUNCATED},
        {"literals cut short", concat(header(0x10, 4), {0xE0, 'a', 'b'}), 4, PACK_ETRUNCATED},
        {"command cut short", concat(header(0x10, 8), {0xE0, 'a', 'b', 'c', 'd', 0xC0, 0x00}), 8, PACK_ETRUNCATED},
        {"distance before the start", concat(header(0x10, 12), {0x1D, 0x01, 'A', 0xFC}), 12, PACK_EBADDATA},
        {"more than the header says", concat(header(0x10, 5), {0x1D, 0x00, 'A', 0xFC}), 20, PACK_EOVERRUN},
        {"less than the header says", concat(header(0x10, 12), {0x1D, 0x00, 'A', 0xFC}), 12, PACK_EBADDATA},
        {"destination too small", concat(header(0x10, 11), {0x1D, 0x00, 'A', 0xFC}), 10, PACK_EOVERRUN},
        {"literal run past the end", concat(header(0x10, 2), {0xE0, 'a', 'b', 'c', 'd', 0xFC}), 2, PACK_EOVERRUN},
    });
}

TEST_F(PackTest, LzRoundTrips)
{
    std::string prose;
    while (prose.size() < (1 << 20))
        prose += "The referee blows the whistle; the keeper rolls the ball out to the full back, who looks up. ";
    prose.resize(1 << 20);
    Bytes random(50000);
    uint32_t seed = 7;
    for (uint8_t &b : random) {
        seed = seed * 1664525u + 1013904223u;
        b = (uint8_t)(seed >> 24);
    }
    std::vector<Bytes> sources = {
        {}, text("a"), text("ab"), text("abc"), text("abcabcabcabc"), text(prose.substr(0, 3000)),
        Bytes(70000, 0), random, text(prose),
    };
    for (int n = 1; n < 40; n++)
        sources.push_back(text(prose.substr(100, (size_t)n)));
    for (const Bytes &source : sources) {
        Bytes packed = compress(source);
        ASSERT_GE(packed.size(), 6u);
        EXPECT_EQ(PACK_size(packed.data(), (int32_t)packed.size()), (int32_t)source.size());
        Bytes out;
        ASSERT_EQ(unpack(packed, out, (int32_t)source.size()), (int32_t)source.size()) << source.size();
        EXPECT_EQ(out, source) << source.size();
    }
    EXPECT_LT(compress(Bytes(30000, 0)).size(), 200u);
    EXPECT_LT(compress(text(prose.substr(0, 30000))).size(), 2000u);
}

// Matches from every short distance, overlapping their own output, ending at
// every offset from the end of an exactly sized destination: the word-wide
// copies stay inside it and give the bytes a byte-wise copy would.
TEST_F(PackTest, LzOverlappingMatchesUpToTheLastByte)
{
    for (int period = 1; period <= 40; period++) {
        for (int extra = 0; extra < 20; extra++) {
            Bytes source;
            for (int i = 0; i < 3 * period + 50 + extra; i++)
                source.push_back((uint8_t)('a' + (i % period) + (i / 97)));
            Bytes packed = compress(source);
            Bytes out;
            ASSERT_EQ(unpack(packed, out, (int32_t)source.size()), (int32_t)source.size()) << period << " " << extra;
            ASSERT_EQ(out, source) << period << " " << extra;
        }
    }
    // Hand-made: 8 literals, then a match of 15 from 8 back and one of 17
    // from 16 back, the second ending on the last byte.
    std::string expected = "abcdefgh";
    for (int i = 0; i < 15; i++)
        expected += expected[expected.size() - 8];
    for (int i = 0; i < 17; i++)
        expected += expected[expected.size() - 16];
    Bytes stream = {0xE1, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x8B, 0x00, 0x07, 0x8D, 0x00, 0x0F, 0xFC};
    Bytes out;
    EXPECT_EQ(unpack(concat(header(0x10, (uint32_t)expected.size()), stream), out, (int32_t)expected.size()),
              (int32_t)expected.size());
    EXPECT_EQ(out, text(expected));
}

TEST_F(PackTest, LzChainsStopMatchingPastPosition32768)
{
    // A 16-byte pattern repeated: the first 32 KB pack to a few hundred bytes;
    // once the chains' heads hold positions of 32768 or more, nothing matches
    // and the rest goes out as literal runs.
    Bytes source(70000);
    for (size_t i = 0; i < source.size(); i++)
        source[i] = (uint8_t)("0123456789ABCDEF"[i % 16]);
    Bytes first(source.begin(), source.begin() + 32000);
    EXPECT_LT(compress(first).size(), 200u);
    size_t packed = compress(source).size();
    EXPECT_GT(packed, 70000u - 33000u);
    EXPECT_LT(packed, 70000u - 32000u + 400u);
}

TEST_F(PackTest, CompressRefusesWhatItCannotPack)
{
    Bytes one = text("x");
    EXPECT_EQ(PACK_compress(one.data(), -1, nullptr, 0), 0);
    EXPECT_EQ(PACK_compress(one.data(), 0x1000000, nullptr, 0), 0);
    MEM_defaultflags = 5; // no heap 5: no hash table
    EXPECT_EQ(PACK_compress(one.data(), 1, nullptr, 0), 0);
    MEM_defaultflags = 0;
}

// ---- type 0x18 -------------------------------------------------------------------

Bytes pixelBlock(uint16_t width, uint32_t size, const Bytes &blocks)
{
    Bytes block = header(0x18, size);
    block.push_back(0);
    block.push_back((uint8_t)(width >> 8));
    block.push_back((uint8_t)width);
    return concat(block, blocks);
}

std::vector<uint16_t> pixels(const Bytes &out)
{
    std::vector<uint16_t> result;
    for (size_t i = 0; i + 1 < out.size(); i += 2)
        result.push_back((uint16_t)(out[i] | out[i + 1] << 8));
    return result;
}

TEST_F(PackTest, PixelBlocksHandMade)
{
    // Two blocks side by side: c0 > c1 gives the two thirds blends, c0 < c1 the
    // average and black.
    Bytes blocks = {
        0xFF, 0xFF, 0x00, 0x00, 0xE4, 0x1B, 0x00, 0xFF,
        0xE0, 0x07, 0x1F, 0xF8, 0xE4, 0x55, 0xAA, 0x00,
    };
    Bytes out;
    ASSERT_EQ(unpack(pixelBlock(8, 64, blocks), out, 64), 64);
    std::vector<uint16_t> expected = {
        0xFFFF, 0x0000, 0xA534, 0x52AA, 0x07E0, 0xF81F, 0x7BEF, 0x0000,
        0x52AA, 0xA534, 0x0000, 0xFFFF, 0xF81F, 0xF81F, 0xF81F, 0xF81F,
        0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF,
        0x52AA, 0x52AA, 0x52AA, 0x52AA, 0x07E0, 0x07E0, 0x07E0, 0x07E0,
    };
    EXPECT_EQ(pixels(out), expected);
    // Equal end colours: c2 is c0, c3 black.
    ASSERT_EQ(unpack(pixelBlock(4, 32, {0x34, 0x12, 0x34, 0x12, 0xE4, 0, 0, 0}), out, 32), 32);
    EXPECT_EQ(pixels(out)[2], 0x1234);
    EXPECT_EQ(pixels(out)[3], 0x0000);
}

TEST_F(PackTest, AnImageWhoseHeightIsNoMultipleOfFourKeepsTheRowsThatFit)
{
    // A 4 x 6 image: two block rows, of which the second gives two pixel rows.
    // Block A is all c0 (0x1111), block B rows 0-1 c0 (0x2222), rows 2-3 c1.
    Bytes blocks = {0x11, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                    0x22, 0x22, 0x33, 0x33, 0x00, 0x00, 0x55, 0x55};
    Bytes out;
    ASSERT_EQ(unpack(pixelBlock(4, 48, blocks), out, 48), 48); // nothing written past 48
    std::vector<uint16_t> got = pixels(out);
    ASSERT_EQ(got.size(), 24u);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(got[i], 0x1111) << i;
    for (int i = 16; i < 24; i++)
        EXPECT_EQ(got[i], 0x2222) << i;
    // A size that ends inside a pixel gets that pixel's low byte.
    ASSERT_EQ(unpack(pixelBlock(4, 35, blocks), out, 35), 35);
    EXPECT_EQ(out[32], 0x22);
    EXPECT_EQ(out[34], 0x22);
}

TEST_F(PackTest, PixelBlocksBadWidthsAreRefused)
{
    Bytes block8(8, 0);
    expectRefused({
        {"width 0", pixelBlock(0, 32, block8), 64, PACK_EBADDATA},
        {"width not a multiple of 4", pixelBlock(6, 48, concat(block8, block8)), 64, PACK_EBADDATA},
        {"the last block row missing", pixelBlock(4, 40, block8), 64, PACK_ETRUNCATED},
        {"blocks cut short", pixelBlock(8, 64, block8), 64, PACK_ETRUNCATED},
        {"width field cut short", header(0x18, 32), 64, PACK_ETRUNCATED},
        {"long form", concat({0x19, 0xFB, 0, 0, 0, 0, 0, 32}, block8), 64, PACK_EBADDATA},
    });
}

// ---- types 0x30, 0x32, 0x34 --------------------------------------------------------------

// Escape '~'; code 0 'a', 10 'b', 11 the escape. Data "aba", a repeat of the
// last byte twice, the escape value itself as a literal, the end.
const char *kCodedText = "01111110"            // escape symbol
                         "101 110"             // one code of length 1, two of length 2
                         "0000 1 100101"       // 'a': 97 values on from 255
                         "1 00"                // 'b': the next unused value
                         "001 1111"            // '~': 27 on
                         "0 10 0"              // a b a
                         "11 1 10"             // escape, repeat 2
                         "11 1 00 0 01111110"  // escape, 0, literal 0x7E
                         "11 1 00 1";          // escape, 0, end

// Escape 0; codes 0 -> 1 and 1 -> the escape; data 1, 1, 1.
const char *kCodedOnes = "00000000"
                         "1 10"
                         "1 01"
                         "000000 1 00000010"
                         "0 0 0"
                         "1 1 00 1";

TEST_F(PackTest, PrefixCodesHandMade)
{
    Bytes out;
    ASSERT_EQ(unpack(concat(header(0x30, 6), bits(kCodedText)), out, 6), 6);
    EXPECT_EQ(out, text("abaaa~"));
    struct Case {
        uint8_t type;
        Bytes expected;
    } cases[] = {{0x30, {1, 1, 1}}, {0x32, {1, 2, 3}}, {0x34, {1, 3, 6}}, {0x35, {1, 3, 6}}};
    for (const Case &c : cases) {
        Bytes block = c.type & 1 ? concat({c.type, 0xFB, 0, 0, 0, 0, 0, 3}, bits(kCodedOnes))
                                 : concat(header(c.type, 3), bits(kCodedOnes));
        ASSERT_EQ(unpack(block, out, 3), 3) << (int)c.type;
        EXPECT_EQ(out, c.expected) << (int)c.type;
    }
}

TEST_F(PackTest, PrefixCodesBadStreamsAreRefused)
{
    std::string neverFull = "00000000";
    for (int length = 1; length <= 17; length++)
        neverFull += "100";
    Bytes coded = bits(kCodedText);
    expectRefused({
        {"lengths never fill the code space", concat(header(0x30, 3), bits(neverFull)), 3, PACK_EBADDATA},
        {"lengths overfill it", concat(header(0x30, 3), bits("00000000 1 11")), 3, PACK_EBADDATA},
        {"zeros with no end", concat(header(0x30, 3), Bytes(12, 0)), 3, PACK_EBADDATA},
        {"cut inside the data", concat(header(0x30, 6), Bytes(coded.begin(), coded.begin() + 6)), 6,
         PACK_ETRUNCATED},
        {"repeat before any byte", concat(header(0x30, 6), bits("01111110 101 110 0000 1 100101 1 00 001 1111 11 1 10")),
         6, PACK_EBADDATA},
        {"more than the header says", concat(header(0x30, 4), bits(kCodedText)), 6, PACK_EOVERRUN},
        {"less than the header says", concat(header(0x30, 7), bits(kCodedText)), 7, PACK_EBADDATA},
        {"no data at all", header(0x30, 3), 3, PACK_ETRUNCATED},
    });
}

// ---- type 0x46 ------------------------------------------------------------------

TEST_F(PackTest, BytePairsHandMade)
{
    // Escape 0xFF; 0x80 is "ab", 0x81 is 0x80 then 'c'.
    Bytes block = concat(header(0x46, 7), {0xFF, 2, 0x80, 'a', 'b', 0x81, 0x80, 'c', 'x', 0x81, 0x80, 0xFF, 0x80, 0xFF, 0x00});
    Bytes out;
    ASSERT_EQ(unpack(block, out, 7), 7);
    EXPECT_EQ(out, text("xabcab\x80"));
}

TEST_F(PackTest, BytePairsBadStreamsAreRefused)
{
    expectRefused({
        {"a pair that begins with itself", concat(header(0x46, 4), {0xFF, 1, 0x80, 0x80, 'a', 0x80, 0xFF, 0}), 4,
         PACK_EBADDATA},
        {"two pairs naming each other", concat(header(0x46, 4), {0xFF, 2, 0x80, 0x81, 'a', 0x81, 0x80, 'b', 0x81, 0xFF, 0}), 4,
         PACK_EBADDATA},
        {"a pair that ends with itself", concat(header(0x46, 4), {0xFF, 1, 0x80, 'a', 0x80, 0x80, 0xFF, 0}), 4,
         PACK_EOVERRUN},
        {"definitions cut short", concat(header(0x46, 4), {0xFF, 3, 0x80, 'a'}), 4, PACK_ETRUNCATED},
        {"no end", concat(header(0x46, 4), {0xFF, 0, 'a', 'b'}), 4, PACK_ETRUNCATED},
        {"escape at the very end", concat(header(0x46, 4), {0xFF, 0, 'a', 0xFF}), 4, PACK_ETRUNCATED},
        {"less than the header says", concat(header(0x46, 4), {0xFF, 0, 'a', 0xFF, 0}), 4, PACK_EBADDATA},
    });
}

// ---- shapes ---------------------------------------------------------------------------

Bytes shapeHeader(uint8_t type, uint32_t offset)
{
    Bytes h(16, 0);
    h[0] = type;
    h[1] = (uint8_t)offset;
    h[2] = (uint8_t)(offset >> 8);
    h[3] = (uint8_t)(offset >> 16);
    h[4] = 4; // width, carried as it is
    return h;
}

TEST_F(PackTest, ShapeUnpackedKeepsItsChain)
{
    Bytes pixels = text("0123456789abcdef0123456789abcdef");
    Bytes packed = compress(pixels);
    uint32_t offset = 16 + (uint32_t)packed.size();
    Bytes shape = concat(concat(shapeHeader(0x80 | 0x7B, offset), packed), text("ATTACHED"));
    // The packed shape sits at the high end, so the new block lies below it.
    uint8_t *old = static_cast<uint8_t *>(MEM_alloc("shape", (int32_t)shape.size(), 0x10));
    std::memcpy(old, shape.data(), shape.size());
    uint8_t *fresh = static_cast<uint8_t *>(PACK_unpackshape(old, (int32_t)shape.size()));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh[0], 0x7B);
    EXPECT_EQ(fresh[4], 4);
    EXPECT_EQ(Bytes(fresh + 16, fresh + 16 + pixels.size()), pixels);
    EXPECT_EQ(MEM_blocksize(fresh), 16 + (int32_t)pixels.size());
    uint32_t newOffset = fresh[1] | fresh[2] << 8 | fresh[3] << 16;
    EXPECT_EQ(std::memcmp(fresh + newOffset, "ATTACHED", 8), 0);
    EXPECT_EQ(old[0], 0xFB); // the packed one stays
    MEM_free(fresh);
    // Unpacked shapes come back as they are.
    EXPECT_EQ(PACK_unpackshape(shape.data(), 8), nullptr);
    old[0] = 0x7B;
    EXPECT_EQ(PACK_unpackshape(old, (int32_t)shape.size()), old);
    MEM_free(old);
}

TEST_F(PackTest, ShapeWhoseChainIsOutOfReachIsRefused)
{
    Bytes packed = compress(text("0123456789abcdef"));
    // A shape outside every heap: from a heap block its chain is further than
    // 24 bits of offset can reach (or lies behind it).
    Bytes shape = concat(concat(shapeHeader(0xFB, 16 + (uint32_t)packed.size()), packed), text("ATTACHED"));
    EXPECT_EQ(PACK_unpackshape(shape.data(), (int32_t)shape.size()), nullptr);
    EXPECT_EQ(shape[0], 0xFB);
    // Without a chain it unpacks.
    Bytes alone = concat(shapeHeader(0xFB, 0), packed);
    void *fresh = PACK_unpackshape(alone.data(), (int32_t)alone.size());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(static_cast<uint8_t *>(fresh)[0], 0x7B);
    MEM_free(fresh);
    // Damaged packed data gives null and keeps nothing.
    alone.resize(alone.size() - 2);
    EXPECT_EQ(PACK_unpackshape(alone.data(), (int32_t)alone.size()), nullptr);
}

} // namespace
