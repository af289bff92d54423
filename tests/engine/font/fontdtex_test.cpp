// The textured font driver: the sheet's pages, quads drawn page by page in
// the order the text first reaches them, the pages made again after a reset
// of the dynamic textures, and the refused sheet type. Calls are read from
// the recording stub driver.
#include "engine/font/fontdriver.h"

#include "engine/blinth/blinth.h"
#include "engine/dtex/dtexstate.h"
#include "engine/gfx/display.h"
#include "engine/gfx/palette.h"
#include "engine/shape/convert.h"
#include "tests/engine/font/fonttest.h"
#include "tests/support/refz_driver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Page size is the sheet's width rounded up to a power of two and at least 32. Bands of that many
// rows are stacked from row 0 until the sheet is covered or ten pages exist.
TEST(FontDtexPages, BandsOfSquarePagesAtMostTen)
{
    struct Case {
        int32_t width, height, size, count;
        int32_t lastfirst;
    };
    // Width 200 gives 256, and 600 rows then need three bands starting at 0, 256 and 512. Width 16
    // gives 32, the smallest size. At width 64, 700 rows would need eleven bands, so the count
    // stops at 10 and the last begins at 9 * 64 = 576.
    const Case cases[] = {
        {128, 91, 128, 1, 0}, {200, 600, 256, 3, 512}, {64, 700, 64, 10, 576},
        {16, 8, 32, 1, 0},    {33, 64, 64, 1, 0},      {32, 33, 32, 2, 32},
    };
    for (const Case &c : cases) {
        DtexFontBlock b = {};
        FONT_dtexpages(&b, c.width, c.height);
        EXPECT_EQ(b.pagesize, c.size) << c.width << "x" << c.height;
        // Fatal on a mismatch, because the count bounds the loop and picks the last page read
        // below.
        ASSERT_EQ(b.pagecount, c.count) << c.width << "x" << c.height;
        for (int32_t p = 0; p < b.pagecount; p++) {
            EXPECT_EQ(b.pages[p].firstrow, p * c.size);
            // A page has its full number of rows even where the sheet ends inside it: the third
            // page of 200 x 600 claims rows 512 to 767.
            EXPECT_EQ(b.pages[p].rows, c.size);
        }
        EXPECT_EQ(b.pages[c.count - 1].firstrow, c.lastfirst);
    }
    // Rows below the tenth band of a 64 x 700 sheet are on no page.
    DtexFontBlock b = {};
    FONT_dtexpages(&b, 64, 700);
    EXPECT_EQ(FONT_dtexfindpage(&b, 0), 0);
    // A band includes its first row and excludes the next band's, so a fractional row of 63.5
    // still belongs to page 0 while 64 opens page 1.
    EXPECT_EQ(FONT_dtexfindpage(&b, 63.5f), 0);
    EXPECT_EQ(FONT_dtexfindpage(&b, 64), 1);
    EXPECT_EQ(FONT_dtexfindpage(&b, 639), 9);
    EXPECT_EQ(FONT_dtexfindpage(&b, 640), -1);
    EXPECT_EQ(FONT_dtexfindpage(&b, -1), -1);
}

TEST(FontDtexPages, NibblesAreExchanged)
{
    const uint8_t sheet[3] = {0x12, 0xAB, 0xF0};
    uint8_t texture[3] = {};
    // The length is in pixels, two to a byte. Five pixels end halfway through the third byte,
    // which must still be converted.
    FONT_dtexswapnibbles(texture, sheet, 5);
    EXPECT_EQ(texture[0], 0x21);
    EXPECT_EQ(texture[1], 0xBA);
    EXPECT_EQ(texture[2], 0x0F);
}

// Runs the font driver on the recording stub. The stub is a member, so it outlives TearDown, where
// fonts and textures are still being given back.
class DtexFontTest : public FontTest {
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        StubControl *c = stub_.control();
        ASSERT_NE(c, nullptr);
        for (int32_t type : {2, 3, 4, 6, 7})
            c->formats.typeflags[type] = BLINTH_FORMAT_NATIVE;
        // Has to match the largest type marked above, as the highest CLUT type does below.
        c->formats.highesttype = 7;
        c->formats.clutflags[4] = BLINTH_FORMAT_NATIVE;
        c->formats.highestclut = 4;
        c->texturelimit = 100;
        // The stub's formats and limit are filled in before it is opened, and DTEX_readdriver
        // follows, so the texture code sees the finished set.
        ASSERT_EQ(stub_.open(), 1);
        DTEX_reset();
        DTEX_readdriver();
        FONT_setdriver(&FONT_dtexdriver);
        FONT_freeindices();
        FONT_initindices(0);
    }
    void TearDown() override
    {
        // Fonts let go of their driver blocks while the texture code and the stub are both still
        // in place; the stub is detached last.
        for (Font *f : fonts_)
            FONT_release(f);
        FontTest::TearDown();
        DTEX_reset();
        DTEX_initpool(0);
        BLINTH_setdriver(nullptr);
    }
    // The quad-mesh calls of the log, as their quad counts.
    std::vector<int32_t> meshes()
    {
        // The log is copied into the stream, so clearing it at the end does not disturb the
        // reading.
        std::istringstream in(stub_.log());
        std::string line;
        std::vector<int32_t> out;
        while (std::getline(in, line))
            if (line.rfind("drawquadmesh ", 0) == 0)
                out.push_back(std::stoi(line.substr(13)));
        // Each call therefore reports only the draws since the previous one, which lets a test
        // compare two prints in turn.
        stub_.clearlog();
        return out;
    }
    // A 200 x 600 sheet: '!' on page 0, '"' on page 1, '#' on page 2.
    static TestFont tallfont()
    {
        TestFont f;
        f.sheetwidth = 200;
        f.sheetheight = 600;
        // The last argument is the glyph's sheet row. With pages of 256 rows, 10, 300 and 520 fall
        // in the first, second and third band.
        f.glyphs = {testglyph('!', 8, 8, 0, 10), testglyph('"', 8, 8, 16, 300), testglyph('#', 8, 8, 32, 520)};
        return f;
    }
    HeldStub stub_;
};

TEST_F(DtexFontTest, OnePageDrawsEveryQuadInOneCallScaledToThePage)
{
    TestFont design = ascii(32);
    Font *f = make(design);
    ASSERT_EQ(FONT_tupdate(f), 1);
    const DtexFontBlock *b = static_cast<const DtexFontBlock *>(f->driverblock);
    ASSERT_EQ(b->pagecount, 1);
    EXPECT_EQ(b->pagesize, 128);
    EXPECT_EQ(b->texturetype, TEXTURE_INDEX_4);
    EXPECT_EQ(b->bits, 4);
    ASSERT_NE(b->textures[0], nullptr);
    EXPECT_STREQ(DTEX_name(b->textures[0]), "FONT");
    // Drops whatever the update logged, leaving only the print's calls.
    stub_.clearlog();
    FONT_print(f, 0, 0, "!#!");
    EXPECT_EQ(meshes(), std::vector<int32_t>{3});

    // The driver's own scaling, on vertices handed to it directly.
    BlinthVertex v[4] = {};
    // The four points lie on a slope rather than a rectangle, so every vertex has its own u and v
    // and a mixed-up index would show.
    for (int32_t i = 0; i < 4; i++) {
        v[i].u = (float)(32 * i);
        v[i].v = (float)(8 * i);
    }
    const uint32_t indices[4] = {0, 1, 2, 3};
    // The draw call takes no block, so the one it works on has to be selected first.
    FONT_dtexselect(f->driverblock);
    FONT_dtexdrawquadmesh(1, v, indices);
    for (int32_t i = 0; i < 4; i++) {
        // Scaling is done in the caller's array: u = 96 becomes 96 / 128 = 0.75. Drawing the same
        // vertices twice would scale them twice.
        EXPECT_EQ(v[i].u, (float)(32 * i) / 128) << i;
        EXPECT_EQ(v[i].v, (float)(8 * i) / 128) << i;
    }
}

TEST_F(DtexFontTest, SeveralPagesDrawPageByPageInTheOrderFirstReached)
{
    Font *f = make(tallfont());
    ASSERT_EQ(FONT_tupdate(f), 1);
    const DtexFontBlock *b = static_cast<const DtexFontBlock *>(f->driverblock);
    ASSERT_EQ(b->pagecount, 3);
    EXPECT_EQ(b->pagesize, 256);
    stub_.clearlog();
    // The characters lie on pages 1, 0, 1, 2, 0, 1. Page 1 is reached first and takes its three
    // quads, then page 0 its two, then page 2 its one; going by page number would give 2, 3, 1.
    FONT_print(f, 0, 0, "\"!\"#!\"");
    EXPECT_EQ(meshes(), (std::vector<int32_t>{3, 2, 1}));

    BlinthVertex v[8] = {};
    v[0].u = 16;
    v[0].v = 300;
    v[4].u = 0;
    v[4].v = 10;
    const uint32_t indices[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // All four corners share one sheet position, so the quad's page is the same whichever corner
    // is looked at.
    for (int32_t i : {1, 2, 3})
        v[i] = v[0];
    for (int32_t i : {5, 6, 7})
        v[i] = v[4];
    FONT_dtexselect(f->driverblock);
    FONT_dtexdrawquadmesh(2, v, indices);
    EXPECT_FLOAT_EQ(v[0].u, 16.0f / 256);
    // Row 300 is 44 rows into the page that starts at 256, giving 44 / 256. Only v loses the
    // page's first row; u is just divided.
    EXPECT_FLOAT_EQ(v[0].v, (300.0f - 256) / 256) << "v within its page";
    EXPECT_FLOAT_EQ(v[4].v, 10.0f / 256);
}

// Glyphs below the tenth page find no page and are not drawn.
TEST_F(DtexFontTest, GlyphsBelowTheTenthPageAreNotDrawn)
{
    TestFont design;
    design.sheetwidth = 64;
    design.sheetheight = 700;
    // Ten pages of 64 rows end at row 640, so row 650 is on none of them.
    design.glyphs = {testglyph('!', 8, 8, 0, 0), testglyph('"', 8, 8, 0, 650)};
    Font *f = make(design);
    ASSERT_EQ(FONT_tupdate(f), 1);
    EXPECT_EQ(static_cast<const DtexFontBlock *>(f->driverblock)->pagecount, 10);
    stub_.clearlog();
    FONT_print(f, 0, 0, "\"!\"");
    EXPECT_EQ(meshes(), std::vector<int32_t>{1});
}

// A reset of the dynamic textures takes the pages with it: the next draw
// makes them again.
TEST_F(DtexFontTest, AResetBetweenTwoDrawsMakesThePagesAgain)
{
    Font *f = make(tallfont());
    FONT_print(f, 0, 0, "!\"");
    EXPECT_EQ(meshes(), (std::vector<int32_t>{1, 1}));
    // The block is kept across the reset and only its textures are replaced, so this pointer is
    // still good after the second print.
    const DtexFontBlock *b = static_cast<const DtexFontBlock *>(f->driverblock);
    const int32_t before = b->generation;
    DTEX_reset();
    DTEX_readdriver();
    FONT_print(f, 0, 0, "!\"");
    EXPECT_EQ(meshes(), (std::vector<int32_t>{1, 1}));
    EXPECT_NE(b->generation, before);
    // The block remembers the reset count its pages were made under; a different count tells the
    // driver they are gone.
    EXPECT_EQ(b->generation, DTEX_resetcount());
    // Every page is made again, including page 2, which the printed text does not touch.
    for (int32_t p = 0; p < b->pagecount; p++) {
        ASSERT_NE(b->textures[p], nullptr) << p;
        EXPECT_STREQ(DTEX_name(b->textures[p]), "FONT");
    }
    // Freeing after another reset leaves the gone textures alone.
    DTEX_reset();
    FONT_release(f);
    EXPECT_TRUE(capturedaborts().empty());
}

// On a display of 8 bits the driver remaps through the font's own blend
// table, set for each draw and put back after it.
TEST_F(DtexFontTest, AnEightBitDisplayDrawsThroughTheBlendTable)
{
    uint32_t global[PAL_ENTRIES] = {};
    global[7] = 0xFFFFFFFF;
    PAL_setentries32(0, PAL_ENTRIES, global);
    // Nearest-colour lookups go through the inverse table, so it must follow the new entries
    // before a blend table is built from it.
    PAL_rebuildinverse();
    const int32_t width = DISPLAY_width(), height = DISPLAY_height(), bits = DISPLAY_bits();
    // The depth has to be set before the font is updated, since the update is what builds the
    // blend table.
    DISPLAY_setsize(640, 480, 8);
    Font *f = make(ascii(8));
    ASSERT_EQ(FONT_tupdate(f), 1);
    const DtexFontBlock *b = static_cast<const DtexFontBlock *>(f->driverblock);
    ASSERT_NE(b->blendtable, nullptr);
    for (int32_t c = 0; c < 16; c++)
        EXPECT_EQ(b->rows[c], b->blendtable + 256 * c) << c;
    // A row belongs to a font colour and a column to the index already on the display, so this is
    // row 0, column 5.
    EXPECT_EQ(b->blendtable[5], 5) << "the clear background leaves the index";
    EXPECT_EQ(b->blendtable[15 * 256 + 3], 7) << "opaque white is white";
    stub_.clearlog();
    FONT_print(f, 0, 0, "!");
    const std::string log = stub_.log();
    // State 306 also may be set to 0 before the draw, so the restoring call is looked for from the
    // end.
    const size_t mode = log.find("setstate 306 4\n"), table = log.find("setstate 303 "),
                 draw = log.find("drawquadmesh 1\n"), back = log.rfind("setstate 306 0\n");
    EXPECT_NE(mode, std::string::npos) << log;
    // A missing call yields npos, the largest size_t, so an absent table call fails this
    // comparison too.
    EXPECT_LT(table, draw) << log;
    EXPECT_LT(draw, back) << log;
    EXPECT_NE(log.find("setstate 303 0\n", draw), std::string::npos) << log;
    DISPLAY_setsize(width, height, bits);
    FONT_release(f);
    // The inverse table is given back here, before the fixture takes the test's heap down.
    PAL_freeinversetable();
}

TEST_F(DtexFontTest, ThirtyTwoBitSheetsAndARefusedType)
{
    TestFont design = ascii(4);
    design.sheettype = SHAPE_TYPE_8888;
    Font *f = make(design);
    ASSERT_EQ(FONT_tupdate(f), 1);
    const DtexFontBlock *b = static_cast<const DtexFontBlock *>(f->driverblock);
    EXPECT_EQ(b->texturetype, TEXTURE_ARGB_8888);
    EXPECT_EQ(b->bits, 32);
    // The captured abort returns instead of ending the program, so the create call comes back and
    // its result still has to be freed.
    void *other = FONT_dtexcreate(16, 16, SHAPE_TYPE_565);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "FONT - Invalid shape type, font data not supported by DTEX font driver\n");
    FONT_dtexfree(other);
}

} // namespace
