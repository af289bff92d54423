// felab's drawing mode: scripts of boxes, frames, rounded masks, text in two
// fonts and three colour slots, shapes plain, mirrored and stretched, and a
// sprite frame, each against its golden at 16 and 32 bits; the zones a frame
// end copies; and the refusal of a bad script line.
#include "tools/felab/fedrawlab.h"

#include "engine/font/font.h"
#include "tests/support/font_builder.h"
#include "tests/support/heap_zero.h"
#include "tests/support/shape_builder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

// A font whose every character is a striped cell of size x size.
std::vector<uint8_t> cellFont(int32_t size)
{
    TestFont f;
    f.flags = FONT_ENCODING16 << FONT_ENCODINGSHIFT;
    f.sheetwidth = size;
    f.sheetheight = size;
    f.ascent = (int8_t)size;
    f.descent = 0;
    for (int32_t y = 0; y < size; y++)
        for (int32_t x = 0; x < (size + 1) / 2; x++)
            f.pixels.push_back(y % 3 == 2 ? 0x00 : x == 0 ? 0x0F : 0xFF);
    for (uint16_t c = 33; c < 127; c++)
        f.glyphs.push_back({c, (uint8_t)(size - 2), (uint8_t)size, 0, 0, (int8_t)size, 0, 0});
    f.glyphs.insert(f.glyphs.begin(), {32, 0, 0, 0, 0, (int8_t)size, 0, 0});
    return testfontimage(f);
}

std::vector<uint32_t> arrow(int32_t w, int32_t h)
{
    std::vector<uint32_t> p((size_t)(w * h), 0xFF203040u);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            if (x < w * (y + 1) / h)
                p[(size_t)(y * w + x)] = 0xFF000000u | (uint32_t)(255 * x / w) << 16 | (uint32_t)(255 * y / h) << 8 | 0x40;
    return p;
}

class FeDrawLab : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        std::filesystem::create_directories(folder_.file("data/feart"));
        folder_.write("data/feart/engfont0.ffn", cellFont(8));
        folder_.write("data/feart/engfont2.ffn", cellFont(12));
        FshShape a = fshshape(SHAPE_TYPE_8888, 24, 16, arrow(24, 16));
        a.name = "ARRW";
        a.centrex = 12;
        a.centrey = 8;
        folder_.write("pict.fsh", fshfile({a}));
        FshShape f0 = fshshape(SHAPE_TYPE_565, 8, 8, std::vector<uint32_t>(64, 0xFFFF8000u));
        FshShape f1 = fshshape(SHAPE_TYPE_565, 8, 8, arrow(8, 8));
        f0.name = "F000";
        f1.name = "F001";
        folder_.write("anim.fsh", fshfile({f0, f1}));
        options_.data = folder_.path();
        options_.width = 320;
        options_.height = 240;
    }
    TempFolder folder_;
    FeDrawLabOptions options_;
};

const char *const SCRIPT = R"(# boxes: equal corners, four corners, alpha 128 over them
fill 8 8 40 24 0xFF3060C0
fill 56 8 40 24 0xFFFF0000 0xFF00FF00 0xFF0000FF 0xFFFFFFFF
fill 30 20 40 24 0x80FFFF00
frame 104 8 143 31 0xFFFFFFFF
frame 150 8 150 31 0xFFFF00FF
round 1 8 40 40 30 0xFFE0E0E0 0
round 2 72 40 40 30 0xFFE0A0A0 0
round 3 136 40 40 30 0xFFA0E0A0 0
round 4 200 40 40 30 0xFFA0A0E0 0
round 5 264 40 40 30 0xFFE0E0A0 0
round 6 8 78 40 30 0xFFA0E0E0 0
round 7 72 78 40 30 0xFFE0A0E0 0
round 8 136 78 40 30 0xFFFFFFFF 0
round 9 200 78 40 30 0xFFC08040 0
round 10 264 78 40 30 0xFF4080C0 0
round 11 8 116 40 30 0xFF80C040 0
round 12 72 116 40 30 0xFFC04080 0
round 13 136 116 40 30 0xFF40C080 0
round 14 200 116 40 30 0xFF8040C0 0
round 15 264 116 40 30 0x80FFFFFF 0
text 0 1 8 158 "Font 0 Slot 1"
text 0 8 120 158 "Slot 8"
text 0 11 190 158 "Slot 11"
text 2 1 8 174 "Font 2 one"
text 2 7 150 174 "seven"
shape pict.fsh ARRW 28 214
shape pict.fsh ARRW 56 206 256
shape pict.fsh ARRW 88 206 512
stretch pict.fsh ARRW 116 200 48 24
sprite anim.fsh 1 180 206
sprite anim.fsh 0 196 206
end
)";

TEST_F(FeDrawLab, ScriptsMatchTheirGoldens)
{
    for (int32_t bits : {16, 32}) {
        options_.bits = bits;
        ImagePicture picture;
        std::string log, error;
        ASSERT_TRUE(FELAB_draw(SCRIPT, options_, &picture, &log, &error)) << error;
        std::string report;
        EXPECT_TRUE(IMAGEIO_golden("fe/draw_" + std::to_string(bits), picture, 0, 0, &report)) << report;
    }
}

TEST_F(FeDrawLab, InThreeDModeThroughRefz)
{
    // Shapes from texture pages of the script's shape files, drawn from
    // their top-left corner, unmirrored; a stretch draws nothing (the
    // mappers serve the off-screen surface only); the sprite's frame is
    // blitted into the hidden page.
    options_.driver = true;
    ImagePicture picture;
    std::string log, error;
    ASSERT_TRUE(FELAB_draw(SCRIPT, options_, &picture, &log, &error)) << error;
    std::string report;
    EXPECT_TRUE(IMAGEIO_golden("fe/draw_3d_16", picture, 1, 0, &report)) << report;
}

// Behind a menu over a replay (3D mode) a left arrow's pressed state is drawn
// from its own picture, LEFD; off screen the entry's own shape BTNP.
TEST_F(FeDrawLab, ThePressedLeftArrowOverAReplayIsDrawnFromLEFD)
{
    FshShape pressed = fshshape(SHAPE_TYPE_8888, 8, 8, std::vector<uint32_t>(64, 0xFFFF0000u));
    FshShape replay = fshshape(SHAPE_TYPE_8888, 8, 8, std::vector<uint32_t>(64, 0xFF0000FFu));
    pressed.name = "BTNP";
    replay.name = "LEFD";
    folder_.write("ltarrow.fsh", fshfile({pressed, replay}));
    const struct {
        bool driver;
        uint32_t colour;
    } cases[] = {{false, 0xFFFF0000u}, {true, 0xFF0000FFu}};
    for (const auto &c : cases) {
        options_.driver = c.driver;
        ImagePicture picture;
        std::string log, error;
        // Both shapes' hot spot is their corner.
        ASSERT_TRUE(FELAB_draw("shape ltarrow.fsh BTNP 40 40\nend\n", options_, &picture, &log, &error)) << error;
        EXPECT_EQ(picture.argb[(size_t)(43 * picture.width + 43)], c.colour) << (c.driver ? "3D mode" : "off screen");
    }
}

TEST_F(FeDrawLab, AFrameEndCopiesWhatChangedInItOrTheFrameBefore)
{
    options_.zones = true;
    ImagePicture picture;
    std::string log, error;
    const char *script = "fill 0 0 320 240 0xFF000000\nend\nfill 10 20 30 40 0xFFFF0000\nend\nend\nend\n";
    ASSERT_TRUE(FELAB_draw(script, options_, &picture, &log, &error)) << error;
    // The second frame's box lies inside the first frame's whole area; the
    // unchanged third frame copies the second frame's box alone, the fourth
    // nothing.
    EXPECT_EQ(log, "flip 0: 0,0-319,239\n"
                   "flip 1: 0,0-319,239\n"
                   "flip 2: 10,20-39,59\n"
                   "flip 3:\n");
    EXPECT_EQ(picture.argb[(size_t)(30 * 320 + 15)], 0xFFFF0000u) << "the box reached the display";
}

TEST_F(FeDrawLab, ABadLineIsNamed)
{
    const struct {
        const char *script, *error;
    } cases[] = {
        {"fill 1 2 3\n", "line 1: bad line"},
        {"end\nspin 1 2\n", "line 2: unknown call spin"},
        {"shape none.fsh ARRW 1 1\n", "line 1: cannot read the shape file none.fsh"},
        {"shape pict.fsh NONE 1 1\n", "line 1: no shape NONE in pict.fsh"},
    };
    for (const auto &c : cases) {
        ImagePicture picture;
        std::string log, error;
        EXPECT_FALSE(FELAB_draw(c.script, options_, &picture, &log, &error));
        EXPECT_EQ(error, c.error);
    }
    options_.bits = 8;
    ImagePicture picture;
    std::string log, error;
    EXPECT_FALSE(FELAB_draw("end\n", options_, &picture, &log, &error));
}

} // namespace
