// Fonts made over their data: the images refused before anything is read
// out of bounds, the attribute table, the cap height, older data's widened
// table, kerning kept sorted, and the default font.
#include "engine/font/font.h"

#include "engine/mem/heap.h"
#include "tests/engine/font/fonttest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

using CreateTest = FontTest;

// The function changes a fresh copy of the good image in place, so the cases do not affect each
// other.
struct Refusal {
    const char *name;
    std::function<void(std::vector<uint8_t> &)> spoil;
};

void put32(std::vector<uint8_t> &d, size_t at, uint32_t v)
{
    testput(d, at, v, 4);
}

TEST_F(CreateTest, RefusesImagesThatWouldBeReadOutOfBounds)
{
    TestFont design = ascii(4);
    const std::vector<uint8_t> good = testfontimage(design);
    const int32_t live = recorder().live;
    // The sheet header follows the 4 glyph records directly, at 32 + 48 = 80, and starts with its
    // type byte.
    const size_t sheet = 32 + 4 * 12;
    // The offsets written here are the image size at 4, the glyph count at 10, the glyph table
    // offset at 20 and the sheet offset at 28. Two values wrap a 32-bit sum: 0xFFFFFFF0 + 48 gives
    // 32 and 0xFFFFFFFC + 16 gives 12, which both look as if they lay inside the image. The size
    // less 8 leaves room for only half of the 16-byte sheet header.
    const Refusal cases[] = {
        {"size below the header", [](auto &d) { put32(d, 4, 31); }},
        {"glyph table past the size", [](auto &d) { testput(d, 10, 20, 2); }},
        {"glyph table offset past the size", [](auto &d) { put32(d, 20, 0xFFFFFFF0u); }},
        {"sheet offset past the size", [](auto &d) { put32(d, 28, (uint32_t)d.size() - 8); }},
        {"sheet offset wraps", [](auto &d) { put32(d, 28, 0xFFFFFFFCu); }},
        {"sheet of 8 bits", [&](auto &d) { d[sheet] = 123; }},
        {"sheet of no type", [&](auto &d) { d[sheet] = 0; }},
        {"sheet pixels past the size", [&](auto &d) { testput(d, sheet + 6, 9, 2); }},
        {"glyph right of the sheet", [](auto &d) { testput(d, 32 + 3 * 12 + 4, 13, 2); }},
        {"glyph below the sheet", [](auto &d) { d[32 + 12 + 3] = 9; }},
        {"size 0", [](auto &d) { put32(d, 4, 0); }},
    };
    for (const Refusal &c : cases) {
        std::vector<uint8_t> d = good;
        c.spoil(d);
        EXPECT_EQ(FONT_create(d.data()), nullptr) << c.name;
        EXPECT_STRNE(FONT_lasterror(), "") << c.name;
    }
    EXPECT_EQ(recorder().live, live) << "a refused image allocates nothing";
    EXPECT_EQ(FONT_create(nullptr), nullptr);
    // The unspoiled image loads, so the refusals above come from the changed fields and not from
    // the design.
    std::vector<uint8_t> d = good;
    Font *f = FONT_create(d.data());
    ASSERT_NE(f, nullptr) << FONT_lasterror();
    FONT_free(f);
}

TEST_F(CreateTest, TakesEachSheetTypeOfAFont)
{
    for (int32_t type : {122, 1, 125, 5}) {
        TestFont design = ascii(2);
        design.sheettype = type;
        std::vector<uint8_t> d = testfontimage(design);
        Font *f = FONT_create(d.data());
        EXPECT_NE(f, nullptr) << type << ": " << FONT_lasterror();
        FONT_free(f);
    }
}

// Older records are 11 bytes: a table that fits at 11 is taken at 199, and a
// widened copy is made (and freed with the font).
TEST_F(CreateTest, OlderDataIsWidenedIntoItsOwnTable)
{
    TestFont design = ascii(3);
    design.version = 199;
    // The negative xoffset checks that signs survive the widening.
    design.glyphs[1] = {33, 3, 5, 4, 1, 7, -1, 2};
    std::vector<uint8_t> d = testfontimage(design);
    const int32_t live = recorder().live;
    Font *f = FONT_create(d.data());
    ASSERT_NE(f, nullptr) << FONT_lasterror();
    EXPECT_EQ(recorder().live, live + 2) << "the record and the widened table";
    // The image's own table begins at byte 32. The font must not point there, because 11-byte
    // records cannot be read as FontGlyph.
    EXPECT_NE((const void *)f->glyphs, (const void *)(d.data() + 32));
    const FontGlyph *g = FONT_findglyph(f, 33);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, 3);
    EXPECT_EQ(g->height, 5);
    EXPECT_EQ(g->x, 4);
    EXPECT_EQ(g->y, 1);
    EXPECT_EQ(g->advance, 7);
    EXPECT_EQ(g->xoffset, -1);
    EXPECT_EQ(g->yoffset, 2);
    EXPECT_EQ(FONT_findglyph(f, 34)->x, 8);
    FONT_free(f);
    EXPECT_EQ(recorder().live, live);

    // The same count at 12 bytes would not fit the 11-byte image.
    testput(d, 8, 200, 2);
    // Three records now need 36 bytes where the image has 33, so the version word alone decides
    // whether the table fits.
    EXPECT_EQ(FONT_create(d.data()), nullptr);
}

TEST_F(CreateTest, ShiftJisDataAborts)
{
    TestFont design = ascii(2);
    // The encoding sits in the header's flags from bit 16 up, and the value 2 there is refused.
    design.flags = 2u << 16;
    std::vector<uint8_t> d = testfontimage(design);
    EXPECT_EQ(FONT_create(d.data()), nullptr);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "FONT_create - Shiftjis fonts no longer supported, use Unicode\n");
}

TEST_F(CreateTest, AFailedAllocationGivesNoFont)
{
    for (int32_t version : {200, 199}) {
        // A version 200 font makes one allocation and a version 199 font two, so each is made to
        // fail in turn. With one allowed, the font record already exists when the widened table
        // fails, and it has to be given back.
        for (int32_t allowed = 0; allowed < (version == 199 ? 2 : 1); allowed++) {
            TestFont design = ascii(3);
            design.version = version;
            std::vector<uint8_t> d = testfontimage(design);
            recorder().allocationsleft = allowed;
            const int32_t live = recorder().live;
            EXPECT_EQ(FONT_create(d.data()), nullptr) << version << " " << allowed;
            EXPECT_EQ(recorder().live, live) << "nothing is kept";
            // A count of -1 lifts the limit again for what follows.
            recorder().allocationsleft = -1;
        }
    }
}

TEST_F(CreateTest, StartsWithTheStatedAttributes)
{
    Font *f = make(ascii(4));
    EXPECT_EQ(FONT_getattrf(f, FONT_ATTR_XSCALE), 1.0f);
    EXPECT_EQ(FONT_getattrf(f, FONT_ATTR_YSCALE), 1.0f);
    EXPECT_EQ(FONT_getattrf(f, FONT_ATTR_SHEAR), 0.0f);
    EXPECT_EQ((uint32_t)FONT_getattr(f, FONT_ATTR_FOREGROUND), 0xFFFFFFFFu);
    EXPECT_EQ((uint32_t)FONT_getattr(f, FONT_ATTR_BACKGROUND), 0x00FFFFFFu);
    EXPECT_EQ((uint32_t)FONT_getattr(f, FONT_ATTR_THIRD), 0xFF000000u);
    EXPECT_EQ((uint32_t)FONT_getattr(f, FONT_ATTR_FOURTH), 0xFF000000u);
    // The loop relies on the ids from TOPLEFT to BOTTOMLEFT being consecutive.
    for (int32_t id = FONT_ATTR_TOPLEFT; id <= FONT_ATTR_BOTTOMLEFT; id++)
        EXPECT_EQ((uint32_t)FONT_getattr(f, id), 0xFFFFFFFFu);
    EXPECT_EQ(FONT_getattrf(f, FONT_ATTR_W), 1.0f);
    EXPECT_EQ(FONT_getattrf(f, FONT_ATTR_Z), 0.0f);
    for (int32_t id : {FONT_ATTR_FLAG0, FONT_ATTR_CLIP, FONT_ATTR_KERN})
        EXPECT_EQ(FONT_getattr(f, id), 0) << id;
    EXPECT_EQ(FONT_getattrf(f, FONT_ATTR_SPACING), 12.0f) << "ascent + descent";
    EXPECT_TRUE(f->flags & FONT_NEEDUPDATE);
    EXPECT_EQ(f->driverblock, nullptr);
}

// The 16.16 setters and getters, table by table: what goes in, what the
// float getter and the integer getter read back.
TEST_F(CreateTest, FixedPointAttributesGoInAndOutAs1616)
{
    struct Case {
        int32_t id;
        uint32_t in;
        float asfloat;
        int32_t asfixed;
    };
    // The integer form is the number times 65536, so 0x18000 reads as 1.5. These values are exact
    // in a float, which lets the test compare with EXPECT_EQ.
    const Case cases[] = {
        {FONT_ATTR_SHEAR, 0x8000, 0.5f, 0x8000},
        {FONT_ATTR_XSCALE, 0x18000, 1.5f, 0x18000},
        {FONT_ATTR_YSCALE, 0x20000, 2.0f, 0x20000},
        // Read as unsigned: the top bit is no sign.
        {FONT_ATTR_XSCALE, 0xFFFF0000u, 65535.0f, (int32_t)0xFFFF0000u},
        {FONT_ATTR_SHEAR, 1, 1.0f / 65536, 1},
    };
    for (const Case &c : cases) {
        // A fresh font for each case keeps one setting from reaching the next.
        Font *f = make(ascii(2));
        FONT_setattr(f, c.id, (int32_t)c.in);
        EXPECT_EQ(FONT_getattrf(f, c.id), c.asfloat) << c.id << " " << c.in;
        EXPECT_EQ(FONT_getattr(f, c.id), c.asfixed) << c.id << " " << c.in;
    }
    Font *f = make(ascii(2));
    FONT_setattrf(f, FONT_ATTR_SHEAR, 0.3f);
    // 0.3 * 65536 is about 19660.8 and is stored as 19661: the float setter rounds, where cutting
    // off would give 19660.
    EXPECT_EQ(FONT_getattr(f, FONT_ATTR_SHEAR), (int32_t)std::lround(0.3f * 65536.0));
    EXPECT_EQ(FONT_setattr(f, FONT_ATTR_SHEAR, 0x10000), (int32_t)std::lround(0.3f * 65536.0)) << "the previous value";
    // The reset takes the shear from 1.0 back to 0; the value passed with it plays no part in the
    // result.
    FONT_setattr(f, FONT_ATTR_RESET, 12345);
    EXPECT_EQ(FONT_getattrf(f, FONT_ATTR_SHEAR), 0.0f);
    EXPECT_EQ(FONT_getattrf(f, FONT_ATTR_XSCALE), 1.0f);
}

// Line spacing is kept in unscaled pixels: what is set is divided by the y
// scale of the moment, what is read multiplied by the y scale of the moment.
TEST_F(CreateTest, LineSpacingGoesThroughTheYScale)
{
    Font *f = make(ascii(2));
    FONT_setattrf(f, FONT_ATTR_YSCALE, 2.0f);
    // 30 / 2 = 15 is kept. It reads as 15 * 2 = 30 now and as 15 once the y scale is back at 1,
    // without being set again.
    FONT_setattrf(f, FONT_ATTR_SPACING, 30.0f);
    EXPECT_EQ(f->linespacing, 15);
    EXPECT_EQ(FONT_getattrf(f, FONT_ATTR_SPACING), 30.0f);
    EXPECT_EQ(FONT_getattr(f, FONT_ATTR_SPACING), 30 << 16);
    FONT_setattrf(f, FONT_ATTR_YSCALE, 1.0f);
    EXPECT_EQ(FONT_getattrf(f, FONT_ATTR_SPACING), 15.0f);
    FONT_setattr(f, FONT_ATTR_SPACING, 21 << 15); // 10.5, rounded
    EXPECT_EQ(f->linespacing, 11);
    EXPECT_EQ(f->lineheight, 12) << "the line height stays the header's";
}

TEST_F(CreateTest, IdsOutsideTheTableDoNothingAndReadZero)
{
    Font *f = make(ascii(2));
    // A copy of the font record byte by byte, so a write to any of its fields shows up at the end,
    // even from a setter that returned 0.
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t *>(f), reinterpret_cast<uint8_t *>(f + 1));
    for (int32_t id : {-1, 25, 26, 1000}) {
        EXPECT_EQ(FONT_setattr(f, id, 77), 0) << id;
        EXPECT_EQ(FONT_setattrf(f, id, 7.0f), 0.0f) << id;
        EXPECT_EQ(FONT_getattr(f, id), 0) << id;
        EXPECT_EQ(FONT_getattrf(f, id), 0.0f) << id;
    }
    // Each getter reads only its own kind.
    EXPECT_EQ(FONT_getattr(f, FONT_ATTR_Z), 0);
    EXPECT_EQ(FONT_getattrf(f, FONT_ATTR_FOREGROUND), 0.0f);
    // The float setter on a colour returns 0 instead of the colour's previous value and writes
    // nothing, as the comparison below confirms.
    EXPECT_EQ(FONT_setattrf(f, FONT_ATTR_FOREGROUND, 5.0f), 0.0f);
    const std::vector<uint8_t> after(reinterpret_cast<uint8_t *>(f), reinterpret_cast<uint8_t *>(f + 1));
    EXPECT_EQ(before, after);
}

TEST_F(CreateTest, FlagsColoursAndTheHeadersWords)
{
    Font *f = make(ascii(2));
    // A new font starts with this flag set. Clearing it by hand shows which of the following calls
    // set it again.
    f->flags &= ~FONT_NEEDUPDATE;
    EXPECT_EQ(FONT_setattr(f, FONT_ATTR_CLIP, 1), 0);
    EXPECT_EQ(FONT_getattr(f, FONT_ATTR_CLIP), 1);
    FONT_setattr(f, FONT_ATTR_CLIP, 2);
    EXPECT_EQ(FONT_getattr(f, FONT_ATTR_CLIP), 0) << "only 1 switches on";
    FONT_setattr(f, FONT_ATTR_FLAG0, 1);
    EXPECT_EQ(FONT_getattr(f, FONT_ATTR_FLAG0), 1);
    FONT_setattr(f, FONT_ATTR_FOREGROUND, (int32_t)0xFFFFFFFFu);
    EXPECT_FALSE(f->flags & FONT_NEEDUPDATE) << "an unchanged colour is no change";
    EXPECT_EQ((uint32_t)FONT_setattr(f, FONT_ATTR_BACKGROUND, 0x80102030), 0x00FFFFFFu);
    EXPECT_TRUE(f->flags & FONT_NEEDUPDATE);
    f->flags &= ~FONT_NEEDUPDATE;
    FONT_setattr(f, FONT_ATTR_CORNERS, (int32_t)0xFF00FF00u);
    // After CORNERS has set the corners together, one of them is changed alone. Reading CORNERS
    // still gives the common colour, so it is not taken from the bottom right.
    FONT_setattr(f, FONT_ATTR_BOTTOMRIGHT, 0x11223344);
    EXPECT_FALSE(f->flags & FONT_NEEDUPDATE) << "vertex colours need no new palette";
    EXPECT_EQ((uint32_t)FONT_getattr(f, FONT_ATTR_CORNERS), 0xFF00FF00u);
    EXPECT_EQ(FONT_getattr(f, FONT_ATTR_BOTTOMRIGHT), 0x11223344);
    EXPECT_EQ((uint32_t)FONT_getattr(f, FONT_ATTR_BOTTOMLEFT), 0xFF00FF00u);

    struct Header {
        uint32_t flags;
        int32_t colours, encoding;
    };
    // Flag bits 2 and 4 choose the colour count: neither gives 2, bit 2 gives 3, bit 4 gives 4,
    // and with both set bit 2 wins, so 6 gives 3. The encoding is read from bit 16 up: (3 << 16) |
    // 4 means 4 colours and encoding 3.
    for (const Header &h : {Header{0, 2, 0}, Header{2, 3, 0}, Header{4, 4, 0}, Header{6, 3, 0},
                            Header{1u << 16, 2, 1}, Header{(3u << 16) | 4, 4, 3}}) {
        TestFont design = ascii(2);
        design.flags = h.flags;
        Font *g = make(design);
        EXPECT_EQ(FONT_getattr(g, FONT_ATTR_COLOURCOUNT), h.colours) << h.flags;
        EXPECT_EQ(FONT_getattr(g, FONT_ATTR_ENCODING), h.encoding) << h.flags;
    }
}

// The cap height: the first of A to E the font has sets ascent and descent.
TEST_F(CreateTest, CapHeightComesFromTheFirstCapitalFound)
{
    struct Case {
        std::vector<TestGlyph> glyphs;
        int32_t ascent, descent;
    };
    // The ascent becomes the capital's height plus its yoffset, and the descent the header's
    // ascent less that sum: C gives 7 + 2 = 9 and 10 - 9 = 1, B gives 5 + 1 = 6 and 10 - 6 = 4. In
    // the last case the header's 10 and 2 stay, since F is not looked at.
    const Case cases[] = {
        {{{'C', 4, 7, 0, 0, 4, 0, 2}, {'D', 4, 3, 4, 0, 4, 0, 1}}, 9, 1},
        {{{'B', 4, 5, 0, 0, 4, 0, 1}, {'C', 4, 7, 4, 0, 4, 0, 2}}, 6, 4},
        {{{'E', 4, 8, 0, 0, 4, 0, 0}}, 8, 2},
        {{{'a', 4, 5, 0, 0, 4, 0, 3}, {'F', 4, 8, 4, 0, 4, 0, 0}}, 10, 2}, // no capital of A-E
    };
    for (const Case &c : cases) {
        TestFont design;
        design.glyphs = c.glyphs;
        design.ascent = 10;
        design.descent = 2;
        Font *f = make(design);
        EXPECT_EQ(f->ascent, c.ascent) << c.glyphs[0].code;
        EXPECT_EQ(f->descent, c.descent) << c.glyphs[0].code;
        // The line height stays the header's 10 + 2, even where the new ascent and descent add up
        // to 10.
        EXPECT_EQ(f->lineheight, 12);
    }
}

TEST_F(CreateTest, KerningIsSortedByRightThenLeftCode)
{
    Font *f = make(ascii(40));
    FontKernPair table[] = {
        {'V', 'A', -2, {}}, {'A', 'V', -3, {}}, {'T', 'A', -1, {}}, {'L', 'T', -4, {}}, {'A', 'T', 5, {}},
    };
    // This sorts the caller's table in place, keeps a pointer to it and switches kerning on, so
    // the table has to outlive its use by the font.
    FONT_setkerning(f, table, sizeof table);
    EXPECT_EQ(FONT_getattr(f, FONT_ATTR_KERN), 1);
    EXPECT_TRUE(FONT_issorted(table, 5));
    const uint16_t order[][2] = {{'T', 'A'}, {'V', 'A'}, {'A', 'T'}, {'L', 'T'}, {'A', 'V'}};
    for (int32_t i = 0; i < 5; i++) {
        EXPECT_EQ(table[i].left, order[i][0]) << i;
        EXPECT_EQ(table[i].right, order[i][1]) << i;
    }
    // The right-hand code is passed first and the one before it second: ('V', 'A') finds the pair
    // A then V with -3. A pair that is not in the table gives 0.
    EXPECT_EQ(FONT_kerning(f, 'V', 'A'), -3);
    EXPECT_EQ(FONT_kerning(f, 'A', 'V'), -2);
    EXPECT_EQ(FONT_kerning(f, 'T', 'L'), -4);
    EXPECT_EQ(FONT_kerning(f, 'T', 'A'), 5);
    EXPECT_EQ(FONT_kerning(f, 'A', 'A'), 0);
    const FontKernPair *t = nullptr;
    int32_t size = 0;
    FONT_getkerning(f, &t, &size);
    EXPECT_EQ(t, table);
    EXPECT_EQ(size, 40);
    // A partial record is not counted.
    FONT_setkerning(f, table, 19);
    FONT_getkerning(f, nullptr, &size);
    // A record is 8 bytes, so 19 bytes hold 2 whole ones and the size is cut to 16.
    EXPECT_EQ(size, 16);
}

TEST_F(CreateTest, TabsAndClipReadBackAsSet)
{
    Font *f = make(ascii(2));
    const int32_t tabs[] = {100, 200};
    // The font keeps the address of this array, as the pointer check below shows, so the array has
    // to live as long as the tabs are used.
    FONT_settabs(f, 2, tabs);
    int32_t count = 0;
    const int32_t *positions = nullptr;
    FONT_gettabs(f, &count, nullptr);
    FONT_gettabs(f, nullptr, &positions);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(positions, tabs);
    FONT_setclip(f, 10, 20, 30, 40);
    EXPECT_EQ(FONT_getattr(f, FONT_ATTR_CLIP), 1);
    float x, y, w, h;
    FONT_getclip(f, &x, &y, &w, &h);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 40);
    // The right and bottom edges are stored as sums: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ(f->clipright, 40);
    EXPECT_EQ(f->clipbottom, 60);
    FONT_getclip(f, nullptr, nullptr, nullptr, nullptr);
}

// The built-in image: its parts make 7,216 bytes and it is a font like any
// other (refused by nothing), made once and freed with the index buffer.
TEST_F(CreateTest, TheDefaultFontIsMadeOnceFromItsImage)
{
    int32_t size = 0;
    const uint8_t *d = FONT_defaultdata(&size);
    // The parts are the header, 111 glyph records (1332 bytes), 12 bytes of filler, the sheet
    // header and 5824 bytes of pixels. The filler moves the sheet from 1364 to 1376, a multiple of
    // 16.
    EXPECT_EQ(size, 32 + 111 * 12 + 12 + 16 + 91 * 64);
    EXPECT_EQ(size, 7216);
    EXPECT_EQ(std::memcmp(d, "FNTF", 4), 0);
    EXPECT_EQ((uint32_t)(d[4] | d[5] << 8 | d[6] << 16 | d[7] << 24), 7216u);
    EXPECT_EQ(d[20] | d[21] << 8, 32);
    EXPECT_EQ(d[28] | d[29] << 8, 1376);
    for (int32_t i = 1364; i < 1376; i++)
        EXPECT_EQ(d[i], 0xAD) << i;
    EXPECT_EQ(d[1376], 122);

    // Dropping the index buffer first shows that the capacity of 400 below comes from
    // FONT_createdefault.
    FONT_freeindices();
    FONT_createdefault();
    Font *f = FONT_default();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FONT_indexcapacity(), 400);
    FONT_createdefault();
    EXPECT_EQ(FONT_default(), f) << "made once";
    EXPECT_EQ(f->glyphcount, 111);
    // For these codes the glyph's index is code - 32. Code 142 gives 110, the last of the 111
    // glyphs, and 143 below is the first code past them.
    for (uint32_t code : {32u, 65u, 126u, 142u}) {
        const FontGlyph *g = FONT_findglyph(f, code);
        ASSERT_NE(g, nullptr) << code;
        EXPECT_EQ(g, &f->glyphs[code - 32]) << "the fast case";
        EXPECT_EQ(g->width, 8);
        EXPECT_EQ(g->height, 8);
        EXPECT_EQ(g->advance, 8);
    }
    EXPECT_EQ(FONT_findglyph(f, 143), nullptr);
    FONT_freedefault();
    EXPECT_EQ(FONT_default(), nullptr);
    EXPECT_EQ(FONT_indexcapacity(), 0);
    EXPECT_EQ(recorder().live, 0);
}

} // namespace
