// The object library drawn into refz at 5:6:5 and 8888 against goldens: the
// bar straight and bent 45 degrees under two lights and on the sorted path,
// and blinthlab's scene
// of every 2D primitive. An edge may move by a pixel between builds, so a
// few pixels may be off.
#include "engine/blinth/blinth.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/mem/heap.h"
#include "engine/pal/pal.h"
#include "tests/support/refz_driver.h"
#include "game/present/y3d/y3d.h"
#include "tools/blinthlab/labscenes.h"
#include "tools/y3dlab/y3dscene.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

constexpr int64_t MAXBAD = 640 * 480 / 1000;

class Y3dLab : public ::testing::TestWithParam<int32_t> {
protected:
    std::string suffix() const { return GetParam() == 16 ? "_565" : "_8888"; }
};

TEST_P(Y3dLab, TheBarMatchesItsGoldens)
{
    struct Case {
        const char *name;
        float bend;
        float light[3];
        bool software;
    } cases[] = {
        {"bar", 0, {1, 0, 0}, false},
        {"bar45", 45, {1, 0, 0}, false},
        {"bar45lit", 45, {0, 3.14f, 0}, false},
        // The software driver's path (unlit, sorted far to near) until the
        // 8-bit mode exists to draw it in.
        {"bar45sorted", 45, {1, 0, 0}, true},
    };
    std::string error;
    std::vector<uint8_t> bar = Y3DLAB_bar(&error);
    ASSERT_FALSE(bar.empty()) << error;
    for (const Case &c : cases) {
        Y3dLabView view;
        view.bits = GetParam();
        view.bendDegrees = c.bend;
        view.software = c.software;
        std::copy(c.light, c.light + 3, view.light);
        ImagePicture picture;
        ASSERT_TRUE(Y3DLAB_draw(bar, view, &picture, &error)) << c.name << ": " << error;
        std::string report;
        EXPECT_TRUE(IMAGEIO_golden(std::string("y3dlab_") + c.name + suffix(), picture, 1, MAXBAD, &report)) << report;
    }
}

TEST_P(Y3dLab, The2dPrimitivesMatchTheirGolden)
{
    std::string error;
    ASSERT_TRUE(LAB_open(GetParam(), &error)) << error;
    LAB_clear(0xFF202020u);
    Y3DLAB_draw2d(GetParam());
    ImagePicture picture = LAB_capture();
    LAB_close();
    std::string report;
    EXPECT_TRUE(IMAGEIO_golden("blinthlab_y3d2d" + suffix(), picture, 1, MAXBAD, &report)) << report;
}

// At 8 bits through softdrawz, over a palette built from a few colours:
// an opaque rectangle takes the nearest palette colour, and a see-through
// one is drawn in index 254, which the driver's default remap turns into
// the darkened colour beneath, over the first rectangle as over the ground.
TEST(Y3dLabSoftware, RectanglesAtEightBits)
{
    std::string error;
    ASSERT_TRUE(LAB_open(8, &error, softdrawpath())) << error;
    DISPLAY_setsoftware(1);
    DISPLAY_setsize(640, 480, 8);
    DISPLAY_setpages(2);
    ASSERT_GT(MEM_initdefault(), 0);
    ASSERT_EQ(PAL_reset(), 1);
    const uint32_t colours[] = {0xFF202020u, 0xFFC03030u, 0xFF30C030u, 0xFF101010u, 0xFF601818u};
    PAL_addcolours((int32_t)std::size(colours), colours);
    PAL_build();
    const uint32_t background = PAL_nearest(0xFF202020u), red = PAL_nearest(0xFFC03030u);
    LAB_clear(background);
    Y3D_resetViewport();
    Y3D_drawRect(20, 20, 0, 180, 100, 0xFFC03030u);
    Y3D_drawRect(120, 60, 0, 180, 100, 0x8030C030u);
    BLINTH_window(2);
    BlinthLockInfo *lock = BLINTH_lockwindow();
    ASSERT_NE(lock, nullptr);
    auto at = [&](int32_t x, int32_t y) { return (uint32_t) static_cast<const uint8_t *>(lock->pixels)[y * lock->pitch + x]; };
    const uint32_t opaque = at(50, 50), overground = at(250, 140), overred = at(150, 100);
    BLINTH_unlockwindow(lock);
    EXPECT_EQ(opaque, red);
    EXPECT_EQ(overground, (uint32_t)PAL_defaultremap()[background]);
    EXPECT_EQ(overred, (uint32_t)PAL_defaultremap()[red]);
    EXPECT_NE(overred, red);
    ImagePicture picture = LAB_capture();
    PAL_freeinverse();
    PAL_reset();
    DISPLAY_setsoftware(0);
    DISPLAY_setsize(640, 480, 16);
    LAB_close();
    std::string report;
    EXPECT_TRUE(IMAGEIO_golden("y3dlab_rects_softdraw", picture, 0, 0, &report)) << report;
}

TEST(Y3dLabFiles, ARefusedFileIsAnAnswerNotAnEnd)
{
    std::string error;
    std::vector<uint8_t> bar = Y3DLAB_bar(&error);
    bar.resize(bar.size() / 2);
    ImagePicture picture;
    EXPECT_FALSE(Y3DLAB_draw(bar, {}, &picture, &error));
    EXPECT_NE(error.find("not a Y3D object"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Depths, Y3dLab, ::testing::Values(16, 32));

} // namespace
