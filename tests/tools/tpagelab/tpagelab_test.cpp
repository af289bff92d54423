// The sample player layout's pages at full size, at half size and under the
// strong tint against their goldens; an animation's targets show the slots
// its keys name; damaged input is refused with its reason.
#include "tools/tpagelab/tpagescene.h"

#include "tests/support/heap_zero.h"
#include "tools/modellab/modelscene.h"
#include "tools/zantdata/fsh_writer.h"
#include "tools/zantdata/txb_writer.h"

namespace {

using TpageLab = HeapZeroTest;

// Draws texture pages from a text layout and shape files, both built in memory, and checks the
// resulting pictures and counts. The view passed along chooses colour depth, half size, tint and
// the moment of an animation. The last test goes one step further and puts a page's slot on a
// model.
TEST_F(TpageLab, ThePlayerLayoutMatchesItsGoldens)
{
    TpageLabSample sample = TPAGELAB_sample();
    // The half width is not 136 / 2: the page part shrinks from 128 to 64 while 8 pixels stay
    // fixed, giving 136 and 72.
    struct Case {
        const char *name;
        bool half;
        int32_t tint, width;
    } cases[] = {{"full", false, 0, 136}, {"half", true, 0, 72}, {"tint1", false, 1, 136}};
    for (int32_t bits : {16, 32}) {
        for (const Case &c : cases) {
            TpageLabView view;
            view.bits = bits;
            view.half = c.half;
            view.tint = c.tint;
            TpageLabResult result;
            std::string error, report;
            std::string name = std::string("tpagelab_player_") + c.name + (bits == 16 ? "_565" : "_8888");
            ASSERT_TRUE(TPAGELAB_draw(sample.layout, {sample.shapes}, view, &result, &error)) << error;
            EXPECT_EQ(result.picture.width, c.width) << name;
            // With nothing unplaced, a shape whose name matches no slot would show up here before
            // the pictures are compared.
            EXPECT_EQ(result.filled, 7) << name;
            EXPECT_EQ(result.unplaced, 0) << name;
            // One pixel in a thousand may differ, so the allowance shrinks with the half-size
            // picture.
            int64_t maxbad = (int64_t)result.picture.width * result.picture.height / 1000;
            EXPECT_TRUE(IMAGEIO_golden(name, result.picture, 1, maxbad, &report)) << report;
        }
    }
}

TEST_F(TpageLab, AnAnimationShowsTheSlotsOfItsKeys)
{
    TpageLabSample sample = TPAGELAB_sample();
    TpageLabView view;
    std::string error;
    ASSERT_TRUE(TXBW_build("animation look\ntrack head speed=256 repeats=9\nkey face 0\nkey numb 0\nkey sock 0\n",
                           &view.anim, &error))
        << error;
    view.animation = "look";
    struct Case {
        int32_t time;
        const char *shown;
    } cases[] = {{1, "head numb"}, {2, "head sock"}, {3, "head face"}};
    // Each step of time moves on one key, and time 3 wraps round to the first: face, numb, sock,
    // face. A target reads as the track's name, then the slot's.
    for (const Case &c : cases) {
        view.time = c.time;
        TpageLabResult result;
        ASSERT_TRUE(TPAGELAB_draw(sample.layout, {sample.shapes}, view, &result, &error)) << error;
        EXPECT_EQ(result.targets, std::vector<std::string>{c.shown}) << c.time;
    }
    view.animation = "blink";
    TpageLabResult result;
    EXPECT_FALSE(TPAGELAB_draw(sample.layout, {sample.shapes}, view, &result, &error));
    EXPECT_EQ(error, "no animation blink in the block");
    // The message numbers shape files from 1. The default view keeps the missing animation above
    // from being what is refused.
    EXPECT_FALSE(TPAGELAB_draw(sample.layout, {{1, 2, 3}}, {}, &result, &error));
    EXPECT_EQ(error, "shape file 1 is damaged");
    EXPECT_FALSE(TPAGELAB_draw(sample.layout.substr(0, 40), {}, {}, &result, &error));
    EXPECT_NE(error.find("cut short"), std::string::npos);
}

} // namespace

namespace {

// The sample cube's texture "crate" bound to a slot "crat" of red and white
// stripes: both show on the cube, the checker it has alone does not.
TEST_F(TpageLab, AModelShowsTheSlotsItsTexturesAreBoundTo)
{
    std::vector<uint32_t> argb;
    // Stripes 8 pixels wide: columns 0 to 7 white, 8 to 15 red, and so on.
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++)
            argb.push_back(x / 8 % 2 ? 0xFFD02020u : 0xFFF0F0F0u);
    FshShape stripes;
    // Must equal the slot's NAME in the layout below, as the shape finds its slot by it.
    stripes.name = "crat";
    stripes.type = 120;
    stripes.width = stripes.height = 64;
    stripes.pixels = FSHW_pixels(stripes.type, 64, 64, argb);
    std::vector<uint8_t> shapes;
    std::string error;
    ASSERT_TRUE(FSHW_write("SHPI", "CUBE", {stripes}, &shapes, &error)) << error;
    // The slot fills the right half of a page twice its width, so the model's texture coordinates
    // have to be moved into it to show the stripes.
    const std::string layout = "TPAGE\n{\nNAME=cube\nWIDTH=128\nHEIGHT=64\nTYPE=RGB_565\n"
                               "TSLOT\n{\nNAME=crat\nWIDTH=64\nHEIGHT=64\nUOFFSET=64\n}\n}\n}\n";
    TpageLabResult result;
    ASSERT_TRUE(TPAGELAB_drawModel(layout, {shapes}, MLAB_samples()[0].file, {}, &result, &error)) << error;
    ASSERT_EQ(result.picture.width, 640);
    int32_t reds = 0;
    // Counts a pixel as red when red exceeds twice green plus 40. The stripe's red passes with 208
    // against 2 * 32 + 40 = 104; white fails with 240 against 520.
    for (uint32_t c : result.picture.argb)
        reds += (c >> 16 & 0xFF) > 2 * (c >> 8 & 0xFF) + 40 ? 1 : 0;
    EXPECT_GT(reds, 5000) << "the red stripes of the slot";
    std::string report;
    EXPECT_TRUE(IMAGEIO_golden("tpagelab_cube_565", result.picture, 1, 640 * 480 / 1000, &report)) << report;
}

} // namespace
