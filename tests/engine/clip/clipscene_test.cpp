// The clip scenes drawn through the pipeline into refz at 5:6:5 and 8888,
// against their goldens. A cut edge may move by a pixel between builds, so a
// few pixels may be off.
#include "tests/support/refz_driver.h"
#include "tools/blinthlab/labscenes.h"
#include "tools/imageio/imageio.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr int64_t MAXBAD = 640 * 480 / 1000;

class ClipScenes : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(LAB_open(GetParam(), &error)) << error;
    }
    void TearDown() override { LAB_close(); }
};

TEST_P(ClipScenes, MatchTheirGoldens)
{
    for (const char *scene : {"clip", "clipline"}) {
        ASSERT_TRUE(LAB_draw(scene));
        std::string report;
        std::string name = std::string(scene) + (GetParam() == 16 ? "_565" : "_8888");
        EXPECT_TRUE(IMAGEIO_golden(name, LAB_capture(), 1, MAXBAD, &report)) << report;
    }
}

// The bow-tie that outgrows the clipper's lists leaves its viewport as it
// was: only the viewport's colour and its outline's white.
TEST_P(ClipScenes, TheDroppedBowTieDrawsNothing)
{
    ASSERT_TRUE(LAB_draw("clip"));
    ImagePicture frame = LAB_capture();
    std::set<uint32_t> colours;
    for (int y = 340; y < 460; y++) {
        for (int x = 340; x < 620; x++)
            colours.insert(frame.argb[y * 640 + x]);
    }
    uint32_t viewport = frame.argb[201 * 640 + 21]; // the quad fan's viewport, far from its ring
    colours.erase(viewport);
    colours.erase(0xFFFFFFFFu);
    EXPECT_TRUE(colours.empty()) << std::hex << *colours.begin();
}

INSTANTIATE_TEST_SUITE_P(Depths, ClipScenes, ::testing::Values(16, 32));

} // namespace
