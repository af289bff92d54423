// The 2D layer's state and off-screen drawing: fonts chosen by language
// row, colour slots, measuring through null pointers, the layout offsets,
// the model hook with the cursor held back, the filled boxes at 16 bits,
// the replay keys and the object kinds' draw decision.
#include "game/fe/draw/fedraw.h"

#include "engine/gfx/display.h"
#include "game/fe/core/feobj.h"
#include "game/fe/draw/fesprite.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"
#include "game/fe/zone/zone.h"
#include "tests/support/fe_gridfont.h"
#include "tests/support/shape_builder.h"
#include "tests/support/window_fixture.h"

#include <gtest/gtest.h>

#include <limits>

#include <cstring>

namespace {

class FeDraw : public MemoryWindowTest {
protected:
    void SetUp() override
    {
        MemoryWindowTest::SetUp();
        DISPLAY_setsize(640, 480, 16);
        FM_init(5, 25, FM_PATHSOFT);
        FEDRAW_initTextState();
    }
    // Zones and fonts live outside the fixture object, so each test gives them back before the
    // base class tears down its own part.
    void TearDown() override
    {
        ZONE_free();
        FEDRAW_freeFonts();
        MemoryWindowTest::TearDown();
    }
};

// The two hooks do nothing; the tests only need two different functions to attach and detach.
void noModel() {}
void otherModel() {}

TEST_F(FeDraw, FontsFallBackByTheLanguageTable)
{
    // Font 0 has a file in every language and font 1 in none, which is why a request for font 1
    // below ends on font 0.
    for (int32_t language = 0; language < FEDRAW_LANGUAGES; language++) {
        EXPECT_EQ(FEDRAW_fontFile(language, 1), nullptr) << "no language has a font 1: " << language;
        ASSERT_NE(FEDRAW_fontFile(language, 0), nullptr) << language;
    }
    EXPECT_STREQ(FEDRAW_fontFile(9, 2), "grkfont2.ffn");
    EXPECT_STREQ(FEDRAW_fontFile(13, 0), "engfont0.ffn");
    EXPECT_STREQ(FEDRAW_fontFile(12, 0), "korfont0.ffn");
    FEDRAW_setFont(5);
    EXPECT_EQ(FEDRAW_state()->font, 0) << "font 2 is not loaded: font 0";
    FEDRAW_setFont(1);
    EXPECT_EQ(FEDRAW_state()->font, 0);
}

TEST_F(FeDraw, ColourSlotsAndMeasuring)
{
    EXPECT_EQ(FEDRAW_textColourEntry(8)->argb, 0xFFFAB700u);
    EXPECT_EQ(FEDRAW_textColourEntry(12)->argb, 0u);
    // The arguments go alpha first and are packed in that order: 0x80, 1, 2, 3 becomes 0x80010203.
    FEDRAW_setColourSlot(3, 0x80, 1, 2, 3);
    EXPECT_EQ(FEDRAW_textColourEntry(3)->argb, 0x80010203u);
    FEDRAW_setColourSlot(16, 0xFF, 9, 9, 9);
    EXPECT_EQ(FEDRAW_textColourEntry(16), nullptr) << "slot 16 is ignored";
    // Looks through the real slots for the refused colour, to show that the write to slot 16 did
    // not land in one of them.
    for (int32_t slot = 0; slot < FEDRAW_COLOURSLOTS; slot++)
        EXPECT_NE(FEDRAW_textColourEntry(slot)->argb, 0xFF090909u);

    // All four start at 9, a value no result below has, so an output left unwritten would show.
    int32_t l = 9, t = 9, w = 9, h = 9;
    FEDRAW_measureText(u"", &l, &t, &w, &h);
    // The margin of 4 is applied even to an empty text: the top is 0 - 4 and the height 0 + 4.
    EXPECT_EQ((std::vector<int32_t>{l, t, w, h}), (std::vector<int32_t>{0, -4, 0, 4}));
    // Every output may be null, and so may the text itself.
    FEDRAW_measureText(nullptr, nullptr, nullptr, nullptr, nullptr);
    // From here the grid font measures the text: three characters give a width of 24, so 8 for
    // each, and the height of 8 becomes 12 with the margin.
    fegridfontuse();
    FEDRAW_measureText(u"abc", nullptr, &t, &w, nullptr);
    EXPECT_EQ(w, 24);
    EXPECT_EQ(t, -4) << "the top less 4";
    FEDRAW_measureText(u"abc", nullptr, nullptr, nullptr, &h);
    EXPECT_EQ(h, 12) << "the height plus 4";
}

// The preferences are read once at start-up, before the front end and each
// match's menus set their text state up again: the chosen colours must stay.
TEST_F(FeDraw, SettingTheTextStateUpAgainKeepsThePreferenceColours)
{
    FEDRAW_setColourSlot(0, 0xFF, 0xD0, 0xD8, 0xE0);
    // Freeing the fonts and setting the text state up again must not put slot 0 back to its
    // default, while slot 8, never set here, must still have its own.
    FEDRAW_freeFonts();
    FEDRAW_initTextState();
    EXPECT_EQ(FEDRAW_textColourEntry(0)->argb, 0xFFD0D8E0u);
    EXPECT_EQ(FEDRAW_textColourEntry(8)->argb, 0xFFFAB700u) << "a slot no preference set keeps its default";
}

TEST_F(FeDraw, LayoutOffsets)
{
    const struct {
        // At 800 x 600 the offset equals 600 - 480 = 120, but 640 x 400 gives -32 and not -80, so
        // the height difference alone does not explain every row.
        int32_t width, height, offset;
    } cases[] = {{640, 400, -32}, {800, 600, 120}, {640, 480, 0}};
    for (const auto &c : cases) {
        DISPLAY_setsize(c.width, c.height, 16);
        EXPECT_EQ(FEDRAW_screenYOffset(), c.offset) << c.width << " x " << c.height;
    }
    DISPLAY_setsize(800, 600, 16);
    int32_t x = 800, y = 10;
    // The answer tells whether the offset applied: x 800 moves left by 16 to 784 and answers 1,
    // while x 100 answers 0. Here y keeps its value.
    EXPECT_EQ(FEDRAW_applyDrawOffset(&x, &y), 1);
    EXPECT_EQ(x, 784);
    EXPECT_EQ(y, 10);
    x = 100;
    EXPECT_EQ(FEDRAW_applyDrawOffset(&x, &y), 0);
}

TEST_F(FeDraw, ASecondModelIsIgnored)
{
    FEDRAW_attachModel(noModel);
    // Only one hook is held. The first stays until it is detached by its own function, so neither
    // this call nor the detach that follows may disturb it.
    FEDRAW_attachModel(otherModel);
    FEDRAW_detachModel(otherModel);
    EXPECT_EQ(FEDRAW_modelDrawing(), 1) << "detaching the second changes nothing";
    FEDRAW_detachModel(noModel);
    EXPECT_EQ(FEDRAW_modelDrawing(), 0);
}

TEST_F(FeDraw, TheCursorWaitsForTheFrameEndOverAModel)
{
    Window *w = make(640, 480, 16, 0);
    ZONE_init(nullptr, 16);
    ZONE_reset();
    // 10 x 12 is 120 white pixels; on the cleared window a drawn cursor would read as non-zero,
    // which is what the last pixel check relies on.
    BuiltShape cursor = makeshape(SHAPE_TYPE_565, 10, 12, std::vector<uint32_t>(120, 0xFFFFFFFFu));
    TextureEntry entry = {};
    // Nothing but the name marks this entry as the cursor; the other fields set are its picture
    // and size.
    std::strcpy(entry.name, "FECURSOR.FSH");
    entry.shape = cursor.get();
    entry.width = 10;
    entry.height = 12;
    FEDRAW_attachModel(noModel);
    // With a model attached the draw is only remembered. The first call has no earlier place to
    // restore, so no zone is marked; the second marks the places remembered so far.
    FEDRAW_drawShape(&entry, 100, 50);
    int32_t n = 0;
    ZONE_current(&n);
    EXPECT_EQ(n, 0) << "nothing recorded before: nothing marked";
    FEDRAW_drawShape(&entry, 120, 60);
    const Zone *z = ZONE_current(&n);
    ASSERT_EQ(n, 3) << "the three remembered rectangles";
    // This rectangle is the first draw's place, at x 100, and not the new one at 120.
    EXPECT_EQ(z[1].left, 100);
    EXPECT_EQ(z[1].right, 110) << "the shape's width plus 1";
    int32_t x = 0, y = 0;
    // The ring hands back the newest point, so the later draw at 120, 60 is the one waiting for
    // the end of the frame.
    EXPECT_EQ(FEDRAW_cursorRing(&x, &y), 2);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 60);
    EXPECT_EQ(windowpixel(w, 120, 60), 0u) << "not drawn yet";
    // TearDown does not detach the hook, so the test must, or it would still be attached for the
    // next one.
    FEDRAW_detachModel(noModel);
}

TEST_F(FeDraw, FilledBoxesAtSixteenBits)
{
    Window *w = make(64, 32, 16, 0);
    // The third and fourth arguments are sizes, not edges: a width of 8 from x 2 fills columns 2
    // to 9, so column 10 stays black.
    FEDRAW_fillBox(2, 2, 8, 4, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u);
    EXPECT_EQ(windowpixel(w, 2, 2), 0xF800u);
    EXPECT_EQ(windowpixel(w, 9, 5), 0xF800u);
    EXPECT_EQ(windowpixel(w, 10, 5), 0u);
    // Differing corners: every pixel its own mix, top-left colour first.
    FEDRAW_fillBox(20, 0, 10, 10, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u);
    EXPECT_EQ(windowpixel(w, 20, 0), 0u);
    // Both pixels are greys, and a brighter grey has more in the top red bits, so the raw 16-bit
    // values can be compared directly.
    EXPECT_LT(windowpixel(w, 24, 5), windowpixel(w, 28, 5)) << "brighter to the right";
    // Alpha 128: blended with the premultiplied colour over white.
    fillwindow(w, 0xFFFF);
    FEDRAW_fillBox(40, 10, 4, 4, 0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u);
    // The top five bits are red, 31 in white. Black at alpha 128 leaves about half, near 15, and
    // the bounds accept 13 to 19 to allow for rounding.
    const uint32_t p = windowpixel(w, 41, 11);
    EXPECT_GT(p >> 11, 12u);
    EXPECT_LT(p >> 11, 20u) << "about half of white";
}

// A damaged layout's box whose corner or size is not a finite number draws
// nothing and leaves the page as it was.
TEST_F(FeDraw, BoxesAtNoNumberDrawNothing)
{
    Window *w = make(64, 32, 16, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Each row spoils a different corner or size. In the fourth, -inf + inf is itself not a
    // number, so the right edge is bad in a second way.
    const float boxes[][4] = {{nan, 2, 8, 4}, {2, nan, 8, 4}, {2, 2, nan, 4}, {-inf, 2, inf, 4}, {2, 2, 8, -inf}};
    // One opaque and one half-transparent colour, so that both plain writing and blending are
    // tried with every box.
    for (uint32_t colour : {0xFFFF0000u, 0x80FF0000u}) {
        // The page starts at 0x1234 rather than 0, so that even a stray black pixel would be
        // noticed.
        fillwindow(w, 0x1234);
        for (const auto &b : boxes) {
            FEDRAW_fillBox(b[0], b[1], b[2], b[3], colour, colour, colour, colour);
            // The frame takes its right and bottom edges instead of a size, so a bad size reaches
            // it through the sums.
            FEDRAW_frameBox(b[0], b[1], b[0] + b[2], b[1] + b[3], colour);
        }
        for (int32_t y = 0; y < 32; y++)
            for (int32_t x = 0; x < 64; x++)
                ASSERT_EQ(windowpixel(w, x, y), 0x1234u) << x << "," << y << " colour " << std::hex << colour;
    }
}

TEST_F(FeDraw, ReplayKeysAndTheDrawDecision)
{
    // Packs four characters into one key with the first in the highest byte; the string must have
    // at least four.
    auto k = [](const char *s) { return (uint32_t)s[0] << 24 | (uint32_t)s[1] << 16 | (uint32_t)s[2] << 8 | (uint32_t)s[3]; };
    // The row's key replaces the one passed in. One name here is in lower case and the next in
    // upper, and both find their row.
    EXPECT_EQ(FEDRAW_replayKey("ltarrow.fsh", k("BTNP")), k("LEFD"));
    EXPECT_EQ(FEDRAW_replayKey("CIRCL6.FSH", k("XXXX")), k("CIR0"));
    EXPECT_EQ(FEDRAW_replayKey("slider.fsh", k("BTNP")), k("BTNP")) << "no row: the key stays";
    FrontEndObject o = {};
    const float rect[4] = {};
    // Hidden wins over dirty. For an object that is only dirty, having a rectangle turns the
    // answer from 1 into 2; the test passes a null pointer for none.
    const struct {
        uint32_t flags;
        bool rect;
        int32_t state;
    } cases[] = {
        {FEOBJ_HIDDEN | FEOBJ_DIRTY, false, 3}, {FEOBJ_SUSPENDED, true, 3}, {FEOBJ_DIRTY, true, 2},
        {FEOBJ_DIRTY, false, 1},                {0, false, 0},
    };
    for (const auto &c : cases) {
        o.flags = c.flags;
        EXPECT_EQ(FEDRAW_buttonState(&o, c.rect ? rect : nullptr), c.state) << c.flags;
    }
}

class FeSprite : public MemoryWindowTest {
protected:
    void SetUp() override
    {
        MemoryWindowTest::SetUp();
        FESPRITE_init();
    }
    void TearDown() override
    {
        FESPRITE_shutdown();
        MemoryWindowTest::TearDown();
    }
    // Copies the file into a block from FERES_alloc, because an open that succeeds keeps the block
    // for its slot. After a refused open the block still belongs to the caller.
    void *file(const std::vector<uint8_t> &bytes)
    {
        void *block = FERES_alloc("test", (int32_t)bytes.size(), 0);
        std::memcpy(block, bytes.data(), bytes.size());
        return block;
    }
};

TEST_F(FeSprite, SlotsOpenLowestFirstAndDrawTheirFrame)
{
    std::vector<FshShape> frames = {fshshape(SHAPE_TYPE_565, 2, 2, std::vector<uint32_t>(4, 0xFFFF0000u)),
                                    fshshape(SHAPE_TYPE_565, 2, 2, std::vector<uint32_t>(4, 0xFF00FF00u))};
    const std::vector<uint8_t> bytes = fshfile(frames);
    std::vector<int32_t> slots;
    // Nine opens against eight slots: the last must answer -1, and only its block is freed here.
    for (int32_t i = 0; i < 9; i++) {
        void *data = file(bytes);
        slots.push_back(FESPRITE_open(data, (int32_t)bytes.size(), 2));
        if (slots.back() < 0)
            FERES_free(data);
    }
    EXPECT_EQ(slots, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, -1}));
    FESPRITE_close(3);
    void *again = file(bytes);
    EXPECT_EQ(FESPRITE_open(again, (int32_t)bytes.size(), 2), 3) << "the lowest free slot again";

    Window *w = make(16, 16, 16, 0);
    // Frame 1 is the green one, 0x07E0 at 16 bits, so the pixel shows both that the right frame
    // was chosen and that 4.4, 5.6 became 4, 6.
    FESPRITE_setFrame(3, 1);
    FESPRITE_draw(3, 4.4f, 5.6f);
    EXPECT_EQ(windowpixel(w, 4, 6), 0x07E0u) << "frame 1's top left at the rounded point";
    fillwindow(w, 0);
    // Setting the frame does not check it against the count: 2 is stored and read back although
    // only frames 0 and 1 exist. The draw is what leaves it out.
    FESPRITE_setFrame(3, 2);
    FESPRITE_draw(3, 4, 4);
    EXPECT_EQ(windowpixel(w, 4, 4), 0u) << "a frame equal to the count draws nothing";
    EXPECT_EQ(FESPRITE_getFrame(3), 2);
    for (int32_t i = 0; i < FESPRITE_SLOTS; i++)
        FESPRITE_close(i);
}

TEST_F(FeSprite, ADamagedFileIsRefused)
{
    std::vector<uint8_t> bytes = fshfile({fshshape(SHAPE_TYPE_565, 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu))});
    // The offset is stored low byte first. With 0x7F in its top byte it stays positive as a signed
    // number, so a test for negative offsets would not be enough to refuse it.
    bytes[20] = 0xF0; // the first entry's offset points far outside the file
    bytes[23] = 0x7F;
    void *data = file(bytes);
    EXPECT_EQ(FESPRITE_open(data, (int32_t)bytes.size(), 1), -1);
    EXPECT_EQ(FESPRITE_open(nullptr, 0, 1), -1);
    FERES_free(data);
}

} // namespace
