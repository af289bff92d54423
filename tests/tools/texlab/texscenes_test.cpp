// The texture scenes through refz at 5:6:5 and 8888 against their goldens
// (edges may move by a pixel), the software mappers' scenes also from an
// 8-bit window, and the trace of the manager's loads and swaps.
#include "tools/texlab/texscenes.h"

#include "tools/texlab/mapscenes.h"

#include "engine/mem/heap.h"
#include "tests/support/heap_zero.h"
#include "tools/blinthlab/labscenes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t TOLERANCE = 1;
constexpr int64_t MOST_OFF = 640 * 480 / 1000; // 0.1 % of the page

class TexScenes : public HeapZeroTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        std::string error;
        ASSERT_TRUE(LAB_open(GetParam(), &error)) << error;
    }
    void TearDown() override
    {
        LAB_close();
        HeapZeroTest::TearDown();
    }
};

class TexScenesEightBit : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        std::string error;
        ASSERT_TRUE(LAB_open(16, &error)) << error;
    }
    void TearDown() override
    {
        LAB_close();
        HeapZeroTest::TearDown();
    }
};

TEST_P(TexScenes, MatchTheirGoldens)
{
    for (const std::string &scene : TEX_scenes()) {
        ASSERT_TRUE(TEX_draw(scene)) << scene;
        std::string report;
        std::string name = "texlab_" + scene + (GetParam() == 16 ? "_565" : "_8888");
        EXPECT_TRUE(IMAGEIO_golden(name, TEX_capture(), TOLERANCE, MOST_OFF, &report)) << report;
    }
    EXPECT_FALSE(TEX_draw("nothing"));
    EXPECT_EQ(MEM_checkall(), 1);
}

// Two of three tiles of one group fit: each one drawn that is not in takes
// the driver texture of the one used longest ago.
TEST_P(TexScenes, TheTraceNamesLoadsAndSwaps)
{
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(TEX_draw("quads", true));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "load rings 64x64 type 6\nload disc 64x64 type 7\nload three 64x64 type 4\nload two 64x64 type 4\n"
              "swap one in, three out (64x64)\nswap three in, one out (64x64)\nswap one in, two out (64x64)\n");
}

// The software mappers' scenes drawn into an 8-bit window through its
// palette, shown on the 5:6:5 page.
TEST_F(TexScenesEightBit, MapperScenesMatchTheirGoldens)
{
    TEX_setmapbits(8);
    for (const char *scene : {"textured", "maptri", "mapquad", "filtered"}) {
        ASSERT_TRUE(TEX_draw(scene)) << scene;
        std::string report;
        EXPECT_TRUE(IMAGEIO_golden(std::string("texlab_") + scene + "_8bit", TEX_capture(), TOLERANCE, MOST_OFF,
                                   &report))
            << report;
    }
    TEX_setmapbits(16);
    EXPECT_EQ(MEM_checkall(), 1);
}

INSTANTIATE_TEST_SUITE_P(Depths, TexScenes, ::testing::Values(16, 32),
                         [](const ::testing::TestParamInfo<int32_t> &p) { return "Bits" + std::to_string(p.param); });

} // namespace
