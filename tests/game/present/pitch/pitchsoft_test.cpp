// The software pitch fill: the first line the pitch reaches, packed positions from the ground under a line's
// ends, the texels each pixel takes at full and half resolution, widths
// that are no multiple of 4, and a line whose ground pick failed.
#include "game/present/pitch/pitchsoft.h"

#include "game/present/r3d/r3d.h"
#include "tests/game/present/r3d/r3dview_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Row = std::vector<uint8_t>;

// Texel (u, v) = u + 64 v, so a pixel tells which texel it took.
std::vector<uint8_t> numbered()
{
    std::vector<uint8_t> t(PITCH_SOFTTEXTURE);
    for (int v = 0; v < 64; v++)
        for (int u = 0; u < 64; u++)
            t[(size_t)v * 256 + u] = (uint8_t)(u + 64 * (v & 3));
    return t;
}

using PitchSoftTop = R3dViewFixture;

TEST_F(PitchSoftTop, TheHighestCornerInFrontOfTheCamera)
{
    // A pitch 100 x 200 about the origin, its corners doubled.
    const float corners[12] = {-100, 0, -200, 100, 0, -200, 100, 0, 200, -100, 0, 200};
    const float pi = 3.14159265f;
    const struct {
        const char *what;
        float pitch, yaw, x, y, z;
        int32_t lowest, highest; // the line found lies between
    } cases[] = {
        {"above the middle, looking down at it", pi / 2, 0, 0, 300, 0, 0, 0},
        {"behind the goal, the far corners high up", 0.3f, 0, 0, 60, -300, 100, 240},
        {"every corner behind the camera", 0.2f, 0, 0, 20, 400, 480, 480},
        {"looking up: every corner below the bottom line", -1.2f, 0, 0, 5, -260, 480, 480},
    };
    for (const auto &c : cases) {
        Matrix34 m = *R3D_cameraMatrix(c.pitch, c.yaw, 0, c.x, c.y, c.z);
        R3D_setViewMatrix(0, &m);
        int32_t top = PITCH_softTop(corners, 480);
        EXPECT_GE(top, c.lowest) << c.what;
        EXPECT_LE(top, c.highest) << c.what;
    }
}

TEST(PitchSoft, LinesPackTheGroundUnderTheirEnds)
{
    const struct {
        float xl, zl, xr, zr;
        int32_t width;
        uint32_t start, step;
    } cases[] = {
        {10, 5, 30, 5, 4, 0x01000200, 0x00000100},   // 0.2 texels a unit, 8.8 each
        {0, 0, 0, 40, 8, 0, 0x01000000},
        {-5, 0, -5, 0, 4, 0x0000FF00, 0},             // 16 bits each, wrapped
        {2.5f, 1.25f, 2.5f, 1.25f, 4, 0x00400080, 0},
    };
    for (const auto &c : cases) {
        SoftPitchLine line = PITCH_packLine(c.xl, c.zl, c.xr, c.zr, c.width);
        EXPECT_EQ(line.start, c.start) << c.xl;
        EXPECT_EQ(line.step, c.step) << c.xl;
        EXPECT_EQ(line.picked, 1u);
    }
}

TEST(PitchSoft, FullAndHalfResolutionShareTexelsAsTheyShould)
{
    // One texel a pixel from texel 0; ten pixels, so the last two are written
    // singly, and the bytes after the line stay.
    const std::vector<uint8_t> tex = numbered();
    const SoftPitchLine line = {0, 0x100, 1};
    const struct {
        int32_t mode;
        Row want;
    } cases[] = {
        {2, {1, 2, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE}},  // pixels 1 and 2 share
        {1, {1, 1, 1, 1, 3, 3, 5, 5, 7, 7, 0xEE, 0xEE}},  // pairs, the first two alike
    };
    for (const auto &c : cases) {
        Row row(12, 0xEE);
        PITCH_fillLine(row.data(), 10, line, tex.data(), c.mode, 0x33);
        EXPECT_EQ(row, c.want) << "mode " << c.mode;
    }
}

TEST(PitchSoft, TexelsWrapEvery64AndStepBothWays)
{
    const std::vector<uint8_t> tex = numbered();
    // u 62 stepping 1 wraps to 0; v steps a row a pixel; the texel address
    // takes only the whole parts.
    const SoftPitchLine across = {62 << 8, 0x100, 1}, down = {0x0080, 0x01000000, 1};
    Row a(5, 0), b(5, 0);
    PITCH_fillLine(a.data(), 5, across, tex.data(), 2, 0);
    PITCH_fillLine(b.data(), 5, down, tex.data(), 2, 0);
    EXPECT_EQ(a, (Row{63, 0, 0, 1, 2}));
    EXPECT_EQ(b, (Row{64, 128, 128, 192, 0}));
}

TEST(PitchSoft, ALineWhoseGroundPickFailedTakesTheFillColour)
{
    const std::vector<uint8_t> tex = numbered();
    for (int32_t mode : {1, 2}) {
        Row row(7, 0xEE);
        PITCH_fillLine(row.data(), 6, SoftPitchLine{0x12345678, 0x9ABC, 0}, tex.data(), mode, 0x33);
        EXPECT_EQ(row, (Row{0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0xEE})) << mode;
    }
}

} // namespace
