// Shape files: the name and signature rules of loading, the check that
// refuses a damaged file, lookups by name, and the sizes, strides and
// texture types of headers.
#include "engine/shape/shapefile.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/shape/shapetype.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/support/heap_named.h"
#include "tests/support/shape_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Every pixel holds 7, so only the name, type and size tell shapes apart. By default it is a 3 x 2
// shape of type 123, which stores one byte a pixel.
FshShape named(const std::string &name, int32_t type = 123, int32_t w = 3, int32_t h = 2)
{
    FshShape s = fshshape(type, w, h, std::vector<uint32_t>((size_t)w * h, 7));
    s.name = name;
    return s;
}

// Adds nothing to its base; it gives these tests a suite of their own over the base's temporary
// folder.
class ShapeFileTest : public FileSysTest {};

TEST_F(ShapeFileTest, NamesWithoutAnExtensionGetFsh)
{
    Bytes file = fshfile({named("one!")});
    // The folder's name has a dot of its own. If the search for an extension ran over the whole
    // path, "dir.v2/pics" would seem to have one, ".fsh" would not be added and the load would
    // fail.
    std::filesystem::create_directories(folder.file("dir.v2"));
    folder.write("pics.fsh", file);
    folder.write("pics.dat", file);
    folder.write("dir.v2/pics.fsh", file);
    const struct {
        std::string name;
        bool loads;
    } cases[] = {
        {"pics", true},         // ".fsh" added
        {"pics.dat", true},     // loaded as it stands
        {"dir.v2/pics", true},  // the dot belongs to the folder
        {"dir.v2/pics.x", false},
    };
    // The last case has an extension in its final part, so it is looked for as written, and no
    // such file was made.
    for (const auto &c : cases) {
        void *block = SHAPE_tryload(folder.file(c.name).c_str(), 0);
        EXPECT_EQ(block != nullptr, c.loads) << c.name;
        MEM_free(block);
    }
    EXPECT_TRUE(capturedaborts().empty()) << "tryload reports nothing";
}

TEST_F(ShapeFileTest, SignatureShpsLoadsAndAnyOtherIsReportedByName)
{
    // Only the signature differs from the files of the other tests, so the load shows that "SHPS"
    // passes both the signature rule and the damage check.
    folder.write("s.fsh", fshfile({named("one!")}, "SHPS"));
    void *block = SHAPE_load(folder.file("s").c_str(), 0);
    ASSERT_NE(block, nullptr);
    MEM_free(block);

    Bytes gif = fshfile({named("one!")});
    // Just the first four bytes are overwritten. The rest stays well formed, so the signature
    // alone can be the cause of the refusal.
    std::memcpy(gif.data(), "GIF8", 4);
    std::string path = folder.write("g.fsh", gif);
    EXPECT_EQ(SHAPE_load(path.c_str(), 0), nullptr);
    ASSERT_EQ(capturedaborts().size(), 1u);
    // The message quotes the four bytes found and names the path twice.
    EXPECT_EQ(capturedaborts()[0], "SHAPE_loadfile - '" + path + "' UNRECOGNIZED SHAPEFILE SIGNATURE.\nFOUND 'GIF8'. "
                                   "REQUIRES 'SHPI'.  USE TQ TO CONVERT?  ie TQ " + path + " -fsh\n");
    EXPECT_EQ(SHAPE_tryload(path.c_str(), 0), nullptr);
    // The count is still 1: SHAPE_tryload refuses the same file but adds no report of its own.
    EXPECT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(MEM_checkall(), 1) << "the refused block is freed";
}

TEST_F(ShapeFileTest, MissingFilesAndOverlongNamesAreUnableToLoad)
{
    // Has no extension, so the report below shows the name with ".fsh" added, which is the name
    // that was really looked for.
    std::string missing = folder.file("none");
    EXPECT_EQ(SHAPE_load(missing.c_str(), 0), nullptr);
    // One character over the limit. This name is reported as it was given, with no ".fsh" after
    // it.
    std::string name(SHAPE_MAXNAME + 1, 'a');
    EXPECT_EQ(SHAPE_load(name.c_str(), 0), nullptr);
    ASSERT_EQ(capturedaborts().size(), 2u);
    EXPECT_EQ(capturedaborts()[0], "SHAPE_loadfile - UNABLE TO LOAD FILE " + missing + ".fsh\n");
    EXPECT_EQ(capturedaborts()[1], "SHAPE_loadfile - UNABLE TO LOAD FILE " + name + "\n");
    // 123 characters fit with ".fsh" and the terminator.
    std::string longest = folder.path() + "/" + std::string(SHAPE_MAXNAME - folder.path().size() - 1, 'b');
    // The folder's path, the slash and the b's come to exactly SHAPE_MAXNAME characters.
    // folder.write takes a name relative to the folder, so the path and slash are cut off again
    // here.
    folder.write(longest.substr(folder.path().size() + 1) + ".fsh", fshfile({named("one!")}));
    void *block = SHAPE_tryload(longest.c_str(), 0);
    EXPECT_NE(block, nullptr);
    MEM_free(block);
}

TEST_F(ShapeFileTest, ADamagedFileIsRefusedAndReported)
{
    // The signature stays intact, so the file passes that rule and has to be stopped by the damage
    // check, which has a message of its own.
    Bytes file = fshfile({named("one!")});
    file.resize(file.size() - 3); // the last row cut short
    std::string path = folder.write("cut.fsh", file);
    EXPECT_EQ(SHAPE_load(path.c_str(), 0), nullptr);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "SHAPE_loadfile - '" + path + "' DAMAGED SHAPE FILE.\n");
    // The heap must still be sound after a block was loaded, found damaged and refused.
    EXPECT_EQ(MEM_checkall(), 1);
}

// Offsets of the two-shape file the damage cases start from.
struct Layout {
    // The whole file; the offsets below index into it, the cases that patch a shape go through
    // them.
    Bytes bytes;
    // Counted from the start of the file, as the directory stores them.
    size_t first, second; // the shapes
    size_t clut;          // the second shape's colour table
};

// Builds a sound file of two shapes, the second with a colour table chained to it, and reads the
// offsets back from the bytes so that the cases do not depend on how the builder places things.
Layout layout()
{
    FshShape a = named("aaaa", 120, 4, 3);
    FshShape b = named("bbbb", 123, 5, 2);
    b.blocks.push_back(FSHW_clut(36, std::vector<uint32_t>(16, 0xFF102030u)));
    Layout l;
    l.bytes = fshfile({a, b});
    // The header takes 16 bytes and a directory entry 8, a name and then an offset. The first
    // offset is therefore at 16 + 4 = 20 and the second at 24 + 4 = 28.
    l.first = MEM_getle(l.bytes.data() + 20, 4);
    l.second = MEM_getle(l.bytes.data() + 28, 4);
    // Bytes 1 to 3 of a shape's header hold the distance to the next block of its chain, counted
    // from that shape and not from the file.
    l.clut = l.second + MEM_getle(l.bytes.data() + l.second + 1, 3);
    return l;
}

TEST_F(ShapeFileTest, CheckRefusesEveryOffsetOutsideTheFile)
{
    const Layout base = layout();
    struct Case {
        const char *what;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        void (*damage)(Layout &);
        int32_t expect;
    };
    // Patched places: 4 is the file size, 8 the entry count, 20 the first entry's offset; within a
    // block +1 is the chain step, +4 the width, +6 the height. 0x10000000 entries of 8 bytes make
    // 0x80000000, which is negative in a signed 32-bit product, so a careless sum would let it
    // pass. An offset of size - 8 leaves room for half of a 16-byte header. 3000 rows of 4
    // two-byte pixels need 24000 bytes.
    const Case cases[] = {
        {"as written", [](Layout &) {}, 1},
        {"size word wrong (not checked)", [](Layout &l) { MEM_putle(l.bytes.data() + 4, 3, 4); }, 1},
        {"no entries", [](Layout &l) { MEM_putle(l.bytes.data() + 8, 0, 4); }, 1},
        {"shorter than the header", [](Layout &l) { l.bytes.resize(12); }, 0},
        {"directory past the end", [](Layout &l) { MEM_putle(l.bytes.data() + 8, 0x10000000, 4); }, 0},
        {"negative count", [](Layout &l) { MEM_putle(l.bytes.data() + 8, 0xFFFFFFFF, 4); }, 0},
        {"entry past the end", [](Layout &l) { MEM_putle(l.bytes.data() + 20, (uint32_t)l.bytes.size(), 4); }, 0},
        {"header across the end",
         [](Layout &l) { MEM_putle(l.bytes.data() + 20, (uint32_t)l.bytes.size() - 8, 4); }, 0},
        {"rows past the end", [](Layout &l) { MEM_putle(l.bytes.data() + l.first + 6, 3000, 2); }, 0},
        {"negative width", [](Layout &l) { MEM_putle(l.bytes.data() + l.first + 4, 0xFFFF, 2); }, 0},
        {"chain past the end",
         [](Layout &l) { MEM_putle(l.bytes.data() + l.clut + 1, 0x10000, 3); }, 0},
        {"chain step into the last bytes",
         [](Layout &l) { MEM_putle(l.bytes.data() + l.second + 1, (uint32_t)(l.bytes.size() - l.second - 4), 3); }, 0},
        {"colour table past the end", [](Layout &l) { MEM_putle(l.bytes.data() + l.clut + 4, 256, 2); }, 0},
        {"colour table cut", [](Layout &l) { l.bytes.resize(l.bytes.size() - 6); }, 0},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh copy, since some damages shorten the file and would spoil
        // the cases after them.
        Layout l = base;
        c.damage(l);
        EXPECT_EQ(SHAPE_checkfile(l.bytes.data(), (int32_t)l.bytes.size()), c.expect) << c.what;
    }
}

TEST_F(ShapeFileTest, APaletteBlockLastInItsChainMustEndInsideTheFile)
{
    // Rows x columns sources follow the block's 12-byte head; as the last
    // block of the file nothing else bounds them.
    FshShape kit = named("kit0");
    kit.blocks.push_back({SHAPE_BLOCK_111, 0, 0, Bytes(8, 1)}); // sources to byte 24
    Bytes file = fshfile({kit});
    // The block is a 16-byte header and 8 more bytes, 24 in all, and ends the file. Its sources
    // start at byte 12, inside the header.
    size_t block = file.size() - 24;
    // Stops the test if the block is not where the sum above puts it; the patches below would
    // otherwise hit other bytes.
    ASSERT_EQ(file[block], SHAPE_BLOCK_111);
    // 12 + rows x columns may not exceed 24. 3 x 4 and 2 x 6 end exactly at 24, while 1 x 13 ends
    // at 25. 255 x 255 is 65025, whose low byte is 1, so a product kept in one byte would pass. No
    // rows means no sources, whatever the column count.
    const struct {
        uint8_t rows, columns;
        int32_t expect;
    } cases[] = {{3, 4, 1}, {2, 6, 1}, {1, 13, 0}, {255, 255, 0}, {0, 200, 1}};
    for (const auto &c : cases) {
        Bytes l = file;
        l[block + 10] = c.rows;
        l[block + 11] = c.columns;
        EXPECT_EQ(SHAPE_checkfile(l.data(), (int32_t)l.size()), c.expect) << (int)c.rows << " x " << (int)c.columns;
    }
}

TEST_F(ShapeFileTest, APackedShapeMustUnpackInsideTheFile)
{
    // 512 pixels with values from 0 to 12. The last argument of fshshape below asks for the packed
    // form.
    std::vector<uint32_t> pixels(64 * 8);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (uint32_t)(i * 7 % 13);
    Bytes file = fshfile({fshshape(123, 64, 8, pixels, {}, true)});
    ASSERT_EQ(SHAPE_checkfile(file.data(), (int32_t)file.size()), 1);
    // Dropping the end cuts the packed stream short while the header still claims 64 x 8.
    Bytes cut(file.begin(), file.end() - 6);
    EXPECT_EQ(SHAPE_checkfile(cut.data(), (int32_t)cut.size()), 0);
    Bytes taller = file;
    // A file with one entry has its shape at 16 + 8 = 24, and the height is at +6. Nine rows need
    // 576 bytes, but the stream unpacks to 512.
    MEM_putle(taller.data() + 24 + 6, 9, 2); // more rows than the stream holds
    EXPECT_EQ(SHAPE_checkfile(taller.data(), (int32_t)taller.size()), 0);
    EXPECT_EQ(MEM_checkall(), 1);
}

TEST(ShapeFind, TheLastOfEqualNamesAndFourRawBytes)
{
    FshShape shortname = named("ab");
    // The explicit length keeps the zero and the 'z' after it; a plain literal would end at "ab"
    // and equal the name before.
    FshShape other = named(std::string("ab\0z", 4));
    // "same" stands at entries 0 and 2, and the lookup below must give 2.
    Bytes file = fshfile({named("same"), named("firs"), named("same"), shortname, other});
    // The expected pointers come from the directory reader, so each check compares two ways to the
    // same shape.
    auto at = [&](int32_t n) { return static_cast<ShapeHeader *>(SHPDIR_data(file.data(), n)); };
    EXPECT_EQ(SHAPE_find(file.data(), "same"), at(2));
    EXPECT_EQ(SHAPE_findentry(file.data(), "firs"), at(1));
    EXPECT_EQ(SHAPE_find(file.data(), "samey"), at(2)) << "only four bytes count";
    // Entry 4 is "ab", a zero and 'z'. As the last match wins, a comparison that ended at the
    // terminator would return it instead of entry 3.
    EXPECT_EQ(SHAPE_find(file.data(), "ab"), at(3)) << "past the terminator counts as zeros";
    EXPECT_EQ(SHAPE_find(file.data(), "none"), nullptr);
    Bytes empty = fshfile({});
    EXPECT_EQ(SHAPE_find(empty.data(), "same"), nullptr);
}

TEST(ShapeSize, LimitsDepthsAndRows)
{
    // The size is a 16-byte header plus the height times the row rounded up to whole bytes. 3 x 2
    // at 4 bits has 2-byte rows: 16 + 4 = 20. Depth 15 takes two bytes a pixel: 16 + 6 = 22. Three
    // 1-bit pixels fill one byte: 17. The largest sides are 16384 and 8192; beyond them, below
    // zero or at depth 12 the answer is 0.
    const struct {
        int32_t w, h, depth, size;
    } cases[] = {
        {16384, 8192, 8, 16 + 16384 * 8192}, {16385, 1, 8, 0}, {1, 8193, 8, 0}, {-1, 1, 8, 0},
        {4, 4, 12, 0}, {3, 2, 4, 20}, {3, 1, 15, 22}, {5, 1, 24, 31}, {2, 2, 8888, 32}, {3, 1, 1, 17},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SHAPE_size(c.w, c.h, c.depth), c.size) << c.w << "x" << c.h << "x" << c.depth;
}

class ShapeCreateTest : public NamedHeapTest {};

TEST_F(ShapeCreateTest, BlockNameTypeAndHeader)
{
    // 565 is a depth here, and the header stores it as type 120.
    ShapeHeader *s = SHAPE_create(32, 16, 565, NAMED);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(MEM_blockname(s), "SHP32x16x565");
    EXPECT_EQ(MEM_blocksize(s), 16 + 32 * 16 * 2);
    ShapeFields f = SHAPE_fields(s);
    EXPECT_EQ(f.type, 120);
    EXPECT_EQ(f.width, 32);
    EXPECT_EQ(f.height, 16);
    // The four values are joined by OR, so the result is 0 only if each of them is.
    EXPECT_EQ(f.next | f.centrex | f.centrey | f.position, 0u);
    MEM_free(s);
    // A depth with no size gives no block, in step with SHAPE_size returning 0 for 12.
    EXPECT_EQ(SHAPE_create(4, 4, 12, 0), nullptr);
}

TEST(ShapeHeaders, FieldsAndTheTwelveBitPosition)
{
    ShapeHeader h = {};
    // The position keeps x in bits 0 to 11 and y in bits 16 to 27. 0x801 is 2049 - 4096 = -2047
    // and 0xABC is 2748 - 4096 = -1348; the F and the 8 above them must not leak into either.
    SHAPE_setfields(&h, {0xFB, 0x123456, -2, 300, -7, 9, 0x8ABCF801u});
    EXPECT_EQ(SHAPE_type(&h), 0xFB);
    EXPECT_EQ(SHAPE_nextoffset(&h), 0x123456u);
    EXPECT_EQ(SHAPE_width(&h), -2);
    EXPECT_EQ(SHAPE_height(&h), 300);
    EXPECT_EQ(SHAPE_centrex(&h), -7);
    EXPECT_EQ(SHAPE_centrey(&h), 9);
    EXPECT_EQ(SHAPE_posx(&h), -2047) << "0x801 sign-extended";
    EXPECT_EQ(SHAPE_posy(&h), -1348) << "0xABC sign-extended";
    EXPECT_EQ(h.bytes[1], 0x56) << "the u24 is little-endian";
    // The old value's upper four bits of each half stay. x = -1 becomes 0xFFF and y = 5 becomes
    // 0x005, giving F005 and FFFF.
    EXPECT_EQ(SHAPE_makeposition(0xF000F000u, -1, 5), 0xF005FFFFu);
}

TEST(ShapeTypes, StridesAndTextureTypes)
{
    auto header = [](int32_t type, int32_t width, uint32_t position = 0) {
        ShapeHeader h = {};
        SHAPE_setfields(&h, {type, 0, width, 1, 0, 0, position});
        return h;
    };
    // A row of 7 pixels at 4 bits rounds up to 4 bytes; the others take 1, 2, 3 or 4 whole bytes a
    // pixel.
    const struct {
        int32_t type, width, stride;
    } strides[] = {{122, 7, 4}, {123, 7, 7}, {126, 7, 14}, {127, 5, 15}, {125, 3, 12}, {65, 7, 7}};
    for (const auto &c : strides) {
        ShapeHeader h = header(c.type, c.width);
        EXPECT_EQ(SHAPE_stride(&h), c.stride) << c.type;
    }
    struct Texture {
        int32_t type;
        uint8_t first, second;
        uint32_t position;
        uint32_t texture;
    };
    // For some types the two bytes after the header decide: type 248 gives 13, 12 or 0 as the
    // first one changes. For 123 it is the position's bit 0x2000 that counts, though the same bit
    // does nothing for type 0.
    const Texture textures[] = {
        {248, 0x1A, 0xFB, 0, 13}, {248, 0x18, 0xFB, 0, 12}, {248, 0x10, 0xFB, 0, 0}, {131, 'G', 'M', 0, 14},
        {132, 'G', 'M', 0, 15},   {253, 0x1A, 0xFB, 0, 13}, {36, 0, 0, 0, 0},        {35, 0, 0, 0, 2},
        {42, 0, 0, 0, 4},         {45, 0, 0, 0, 1},         {123, 0, 0, 0x2000, 0x80000002u},
        {254, 0, 0, 0, 0},        {0, 0, 0, 0x2000, 0},
    };
    for (const Texture &t : textures) {
        // A header of 16 bytes and the two bytes that follow it.
        uint8_t bytes[18] = {};
        ShapeHeader h = header(t.type, 4, t.position);
        std::memcpy(bytes, h.bytes, 16);
        bytes[16] = t.first;
        bytes[17] = t.second;
        EXPECT_EQ(SHAPE_texturetype(reinterpret_cast<ShapeHeader *>(bytes)), t.texture) << t.type;
    }
    // A null header is answered with 0 and not read.
    EXPECT_EQ(SHAPE_texturetype(nullptr), 0u);
}

} // namespace
