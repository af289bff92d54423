// The 2D layer in 3D mode, drawn into the recording stub driver: the whole
// ellipse as one fan of 31 triangles, a mask without quarters and a quad of
// no alpha drawing nothing.
#include "game/fe/draw/fedraw.h"

#include "engine/dtex/dtex.h"
#include "engine/gfx/display.h"
#include "game/fe/draw/rounded.h"
#include "game/present/y3d/y3d.h"
#include "tests/support/heap_zero.h"
#include "tests/support/refz_driver.h"

#include <gtest/gtest.h>

namespace {

class FeDraw3D : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        ASSERT_EQ(stub_.open(), 1);
        DISPLAY_setsize(640, 480, 16);
        Y3D_setViewport(0, 0, 640, 480);
        FEDRAW_initBoxTables();
        FEDRAW_set3DMode(1);
        // The set-up's own driver calls are dropped from the log here, so count() sees just what a
        // test draws.
        stub_.clearlog();
    }
    void TearDown() override
    {
        FEDRAW_set3DMode(0);
        // stub_ is destroyed with the fixture after TearDown, so the driver is unset here first.
        BLINTH_setdriver(nullptr);
        HeapZeroTest::TearDown();
    }
    // Matches substrings, so "drawtri" also finds "drawtrimesh"; the newline in the search for 31
    // keeps a longer number from matching.
    size_t count(const std::string &what)
    {
        const std::string log = stub_.log();
        size_t n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
            n++;
        return n;
    }
    HeldStub stub_;
};

TEST_F(FeDraw3D, FansQuadsAndWhatDrawsNothing)
{
    const uint32_t colours[2] = {0xFFFFFFFFu, 0};
    FEDRAW_roundedBoxFill(15, 0, 0, 99, 49, colours);
    int32_t n = 0;
    const int32_t *p = FEDRAW_shapePoints(&n);
    // The centre plus four quarters of 8 points make 33, and a fan over 32 rim points has 31
    // triangles.
    EXPECT_EQ(n, 33);
    EXPECT_EQ(p[0], 50);
    EXPECT_EQ(p[1], 25);
    EXPECT_EQ(count("drawtrimesh 31\n"), 1u) << stub_.log();
    // Neither mask holds a quarter bit (1, 2, 4 or 8), so only the centre point is left and no
    // triangle can be made.
    for (int32_t mask : {0, 16}) {
        stub_.clearlog();
        FEDRAW_roundedBoxFill(mask, 0, 0, 99, 49, colours);
        EXPECT_EQ(count("drawtri"), 0u) << "mask " << mask;
    }
    stub_.clearlog();
    // The colour bits differ between the corners, but the alpha byte is 0 in all four.
    const uint32_t clear[4] = {0x00FFFFFFu, 0x00FFFFFFu, 0x00000000u, 0x00123456u};
    FEDRAW_quad(-1, 10, 10, 20, 20, clear, 1, 0);
    EXPECT_EQ(count("drawquad"), 0u);
    // A single corner with alpha 1 is enough for the quad to be drawn.
    const uint32_t seen[4] = {0x01FFFFFFu, 0, 0, 0};
    FEDRAW_quad(-1, 10, 10, 20, 20, seen, 1, 0);
    EXPECT_EQ(count("drawquad"), 1u) << stub_.log();
}

} // namespace
