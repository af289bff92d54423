// The object library drawn into refz at 5:6:5 and 8888 against goldens: the
// bar straight and bent 45 degrees under two lights and on the sorted path,
// and blinthlab's scene
// of every 2D primitive. An edge may move by a pixel between builds, so a
// few pixels may be off.
#include "tools/blinthlab/labscenes.h"
#include "tools/y3dlab/y3dscene.h"

#include <gtest/gtest.h>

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
        Picture picture;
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
    Picture picture = LAB_capture();
    LAB_close();
    std::string report;
    EXPECT_TRUE(IMAGEIO_golden("blinthlab_y3d2d" + suffix(), picture, 1, MAXBAD, &report)) << report;
}

TEST(Y3dLabFiles, ARefusedFileIsAnAnswerNotAnEnd)
{
    std::string error;
    std::vector<uint8_t> bar = Y3DLAB_bar(&error);
    bar.resize(bar.size() / 2);
    Picture picture;
    EXPECT_FALSE(Y3DLAB_draw(bar, {}, &picture, &error));
    EXPECT_NE(error.find("not a Y3D object"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Depths, Y3dLab, ::testing::Values(16, 32));

} // namespace
