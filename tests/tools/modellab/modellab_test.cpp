// The sample models drawn through the render core into refz at 5:6:5 and
// 8888, against their goldens. An edge may move by a pixel between builds,
// so a few pixels may be off.
#include "tools/modellab/modelscene.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t MAXBAD = 640 * 480 / 1000;

class ModelLab : public ::testing::TestWithParam<int32_t> {};

TEST_P(ModelLab, SamplesMatchTheirGoldens)
{
    for (ModelLabSample &s : MLAB_samples()) {
        s.view.bits = GetParam();
        Picture picture;
        std::string error, report;
        ASSERT_TRUE(MLAB_draw(s.file, s.view, &picture, &error)) << s.name << ": " << error;
        std::string name = "modellab_" + s.name + (GetParam() == 16 ? "_565" : "_8888");
        EXPECT_TRUE(IMAGEIO_golden(name, picture, 1, MAXBAD, &report)) << report;
    }
}

// The cube's faces: the one toward the light lit, the one away at the
// material's base and the light's ambient (40 + 24, 30 + 24, 20 + 28).
TEST_P(ModelLab, TheCubesFarSideIsAtAmbient)
{
    ModelLabSample cube = MLAB_samples()[0];
    cube.view.bits = GetParam();
    Picture picture;
    std::string error;
    ASSERT_TRUE(MLAB_draw(cube.file, cube.view, &picture, &error)) << error;
    uint32_t dark = picture.argb[280 * 640 + 260], lit = picture.argb[280 * 640 + 420];
    int tolerance = GetParam() == 16 ? 4 : 0;
    EXPECT_NEAR((int)(dark >> 16 & 0xFF), 64, tolerance);
    EXPECT_NEAR((int)(dark >> 8 & 0xFF), 54, tolerance);
    EXPECT_NEAR((int)(dark & 0xFF), 48, tolerance);
    EXPECT_GT(lit >> 16 & 0xFF, 150u);
}

TEST(ModelLabFiles, ADamagedFileIsRefusedWithAReason)
{
    std::vector<uint8_t> file = MLAB_samples()[0].file;
    file.resize(file.size() / 2);
    Picture picture;
    std::string error;
    EXPECT_FALSE(MLAB_draw(file, {}, &picture, &error));
    EXPECT_NE(error.find("not a model file"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Depths, ModelLab, ::testing::Values(16, 32));

} // namespace
