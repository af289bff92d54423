// The sample player layout's pages at full size, at half size and under the
// strong tint against their goldens; an animation's targets show the slots
// its keys name; damaged input is refused with its reason.
#include "tools/tpagelab/tpagescene.h"

#include "tests/support/heap_zero.h"
#include "tools/zantdata/txb_writer.h"

namespace {

using TpageLab = HeapZeroTest;

TEST_F(TpageLab, ThePlayerLayoutMatchesItsGoldens)
{
    TpageLabSample sample = TPAGELAB_sample();
    struct Case {
        const char *name;
        TpageLabView view;
        int32_t width;
    } cases[] = {
        {"tpagelab_player_full", {}, 136},
        {"tpagelab_player_half", {true, 0, "", {}, 0}, 72},
        {"tpagelab_player_tint1", {false, 1, "", {}, 0}, 136},
    };
    for (const Case &c : cases) {
        TpageLabResult result;
        std::string error, report;
        ASSERT_TRUE(TPAGELAB_draw(sample.layout, {sample.shapes}, c.view, &result, &error)) << error;
        EXPECT_EQ(result.picture.width, c.width) << c.name;
        EXPECT_EQ(result.filled, 7) << c.name;
        EXPECT_EQ(result.unplaced, 0) << c.name;
        int64_t maxbad = (int64_t)result.picture.width * result.picture.height / 1000;
        EXPECT_TRUE(IMAGEIO_golden(c.name, result.picture, 1, maxbad, &report)) << report;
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
    EXPECT_FALSE(TPAGELAB_draw(sample.layout, {{1, 2, 3}}, {}, &result, &error));
    EXPECT_EQ(error, "shape file 1 is damaged");
    EXPECT_FALSE(TPAGELAB_draw(sample.layout.substr(0, 40), {}, {}, &result, &error));
    EXPECT_NE(error.find("cut short"), std::string::npos);
}

} // namespace
