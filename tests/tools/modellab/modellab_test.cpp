// The sample models drawn through the render core into refz at 5:6:5 and
// 8888, against their goldens. An edge may move by a pixel between builds,
// so a few pixels may be off.
#include "tools/modellab/modelscene.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

constexpr int64_t MAXBAD = 640 * 480 / 1000;

class ModelLab : public ::testing::TestWithParam<int32_t> {};

TEST_P(ModelLab, SamplesMatchTheirGoldens)
{
    for (ModelLabSample &s : MLAB_samples()) {
        s.view.bits = GetParam();
        ImagePicture picture;
        std::string error, report;
        ASSERT_TRUE(MLAB_draw(s.file, s.view, &picture, &error)) << s.name << ": " << error;
        std::string name = "modellab_" + s.name + (GetParam() == 16 ? "_565" : "_8888");
        EXPECT_TRUE(IMAGEIO_golden(name, picture, 1, MAXBAD, &report)) << report;
    }
}

// The cube's faces under the checker of white and brown (0x8C5A32) cells:
// the one away from the light at the material's base and the light's
// ambient (40 + 24, 30 + 24, 20 + 28) times the cell's colour, the one
// toward it brighter than any ambient cell.
TEST_P(ModelLab, TheCubesFarSideIsAtAmbient)
{
    ModelLabSample cube = MLAB_samples()[0];
    cube.view.bits = GetParam();
    ImagePicture picture;
    std::string error;
    ASSERT_TRUE(MLAB_draw(cube.file, cube.view, &picture, &error)) << error;
    int tolerance = GetParam() == 16 ? 4 : 0;
    auto near = [&](uint32_t p, std::array<int, 3> want) {
        return std::abs((int)(p >> 16 & 0xFF) - want[0]) <= tolerance &&
               std::abs((int)(p >> 8 & 0xFF) - want[1]) <= tolerance && std::abs((int)(p & 0xFF) - want[2]) <= tolerance;
    };
    const std::array<int, 3> white = {64, 54, 48}, brown = {35, 19, 9};
    for (int x : {200, 260, 300}) {
        uint32_t dark = picture.argb[280 * 640 + x];
        EXPECT_TRUE(near(dark, white) || near(dark, brown)) << std::hex << dark << " at x " << std::dec << x;
    }
    EXPECT_GT(picture.argb[280 * 640 + 420] >> 16 & 0xFF, 100u);
}

TEST(ModelLabFiles, ADamagedFileIsRefusedWithAReason)
{
    std::vector<uint8_t> file = MLAB_samples()[0].file;
    file.resize(file.size() / 2);
    ImagePicture picture;
    std::string error;
    EXPECT_FALSE(MLAB_draw(file, {}, &picture, &error));
    EXPECT_NE(error.find("not a model file"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Depths, ModelLab, ::testing::Values(16, 32));

} // namespace
