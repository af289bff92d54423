// refz's textures through the host: allocation within the budget, the
// formats it decodes, 1:1 sampling at integer pixel centres, wrapping,
// modulation by the vertex colour, the alpha test, and perspective-correct
// sampling of a floor whose converging lines stay straight.
#include "engine/blinth/blinth.h"

#include "tests/support/refz_driver.h"
#include "tools/blinthlab/labscenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t BUDGETSTATE = 1000;

class RefzTexture : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(LAB_open(GetParam(), &error)) << error;
        LAB_clear(0xFF000000u);
        BLINTH_setstate(BLINTH_STATE_BLEND, 0);
        BLINTH_setstate(BLINTH_STATE_DEPTH, 0);
        BLINTH_setstate(BLINTH_STATE_CULL, 0);
    }
    void TearDown() override { LAB_close(); }
    // What the page makes of an ARGB colour (5:6:5 keeps the top bits).
    uint32_t onpage(uint32_t argb) const
    {
        if (GetParam() == 32)
            return argb | 0xFF000000u;
        uint32_t r = argb >> 19 & 31, g = argb >> 10 & 63, b = argb >> 3 & 31;
        return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }
};

BlinthVertex corner(float x, float y, float u, float v, uint32_t colour = 0xFFFFFFFFu, float w = 1.0f)
{
    return {x, y, 0, w, colour, 0, u, v};
}

void quad(float x, float y, float w, float h, float u1, float v1, uint32_t colour = 0xFFFFFFFFu)
{
    BlinthVertex a = corner(x, y, 0, 0, colour), b = corner(x + w, y, u1, 0, colour),
                 c = corner(x + w, y + h, u1, v1, colour), d = corner(x, y + h, 0, v1, colour);
    BLINTH_drawquad(&a, &b, &c, &d);
}

int32_t texture8888(int32_t w, int32_t h, const std::vector<uint32_t> &argb)
{
    int32_t handle = BLINTH_talloc(w, h, 6, 0, 0);
    EXPECT_NE(handle, 0);
    BLINTH_tupdate(handle, argb.data(), nullptr);
    BLINTH_settexture(handle);
    return handle;
}

TEST_P(RefzTexture, HandlesWithinTheBudget)
{
    EXPECT_EQ(BLINTH_getstate(BUDGETSTATE), 16384) << "the reported video memory, in KB";
    ASSERT_EQ(BLINTH_setstate(BUDGETSTATE, 16), 1);
    // 64 x 64 5:6:5 with two more levels: 8192 + 2048 + 512 bytes.
    int32_t mipped = BLINTH_talloc(64, 64, 4, 0, 2);
    EXPECT_EQ(mipped, 1);
    EXPECT_EQ(BLINTH_talloc(64, 64, 4, 0, 0), 0) << "10752 + 8192 bytes are past 16 KB";
    EXPECT_EQ(BLINTH_talloc(32, 32, 4, 0, 0), 2);
    EXPECT_EQ(BLINTH_tfree(mipped), 1);
    EXPECT_EQ(BLINTH_tfree(mipped), 0) << "freed once";
    EXPECT_EQ(BLINTH_talloc(64, 64, 4, 0, 0), 1) << "the smallest free handle, the bytes back";
    EXPECT_EQ(BLINTH_treset(), 1);
    EXPECT_EQ(BLINTH_talloc(64, 64, 6, 0, 0), 1) << "16 KB free again";
    EXPECT_EQ(BLINTH_getstate(BUDGETSTATE), 16) << "the budget outlives the reset";
    const struct {
        int32_t w, h, type, clut;
    } refused[] = {{8, 8, 5, 0}, {8, 8, 11, 0}, {8, 8, 2, 1}, {0, 8, 4, 0}, {8, 5000, 4, 0}};
    for (const auto &r : refused)
        EXPECT_EQ(BLINTH_talloc(r.w, r.h, r.type, r.clut, 0), 0) << r.type << " " << r.clut << " " << r.h;
    EXPECT_EQ(BLINTH_tupdate(9, nullptr, nullptr), 0);
    EXPECT_EQ(BLINTH_setstate(BUDGETSTATE, -1), 0);
}

// Every texel value a 5:6:5 page holds as it is.
uint32_t exact(uint32_t seed)
{
    uint32_t v = seed * 2654435761u >> 16;
    uint32_t r = v >> 11 & 31, g = v >> 5 & 63, b = v & 31;
    return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// Texel k of a 1:1 quad is drawn at pixel k, for sizes of any kind, and a
// texture range of two repeats wraps.
TEST_P(RefzTexture, OneToOneQuadsSampleTexelKAtPixelK)
{
    for (auto [w, h] : {std::pair{64, 16}, std::pair{100, 70}}) {
        std::vector<uint32_t> texels((size_t)w * h);
        for (size_t i = 0; i < texels.size(); i++)
            texels[i] = exact((uint32_t)i);
        int32_t handle = texture8888(w, h, texels);
        LAB_clear(0xFF000000u);
        BLINTH_settexture(handle);
        quad(13, 7, (float)w, (float)h, 1, 1);
        quad(300, 200, 2.0f * w, (float)h, 2, 1);
        ImagePicture frame = LAB_capture();
        int64_t wrong = 0;
        for (int32_t y = 0; y < h; y++) {
            for (int32_t x = 0; x < w; x++) {
                wrong += frame.argb[(size_t)(7 + y) * 640 + 13 + x] != texels[(size_t)y * w + x];
                wrong += frame.argb[(size_t)(200 + y) * 640 + 300 + w + x] != texels[(size_t)y * w + x];
            }
        }
        EXPECT_EQ(wrong, 0) << w << "x" << h;
        EXPECT_EQ(frame.argb[(size_t)6 * 640 + 13], 0xFF000000u) << "nothing above";
        EXPECT_EQ(frame.argb[(size_t)7 * 640 + 13 + w], 0xFF000000u) << "nothing right of the quad";
        BLINTH_tfree(handle);
    }
}

TEST_P(RefzTexture, EachFormatDecodes)
{
    uint8_t clut[1024] = {};
    const uint32_t entries[2] = {0xFF00FF00u, 0x80FF0000u};
    std::memcpy(clut, entries, sizeof entries);
    const struct {
        int32_t type, clut;
        std::vector<uint8_t> pixels;
        uint32_t first, second;
    } cases[] = {
        {2, 4, {1, 0}, 0x80FF0000u, 0xFF00FF00u},
        {3, 0, {0x1F, 0x80, 0xE0, 0x03}, 0xFF0000FFu, 0x0000FF00u},
        {4, 0, {0x00, 0xF8, 0xE0, 0x07}, 0xFFFF0000u, 0xFF00FF00u},
        {6, 0, {0x33, 0x22, 0x11, 0xFF, 0x00, 0x00, 0xFF, 0x80}, 0xFF112233u, 0x80FF0000u},
        {7, 0, {0x0F, 0xF0, 0x00, 0x8F}, 0xFF0000FFu, 0x88FF0000u},
    };
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    for (const auto &c : cases) {
        LAB_clear(0xFF000000u);
        int32_t handle = BLINTH_talloc(2, 1, c.type, c.clut, 0);
        ASSERT_NE(handle, 0) << c.type;
        BLINTH_tupdate(handle, c.pixels.data(), c.type == 2 ? clut : nullptr);
        BLINTH_settexture(handle);
        quad(0, 0, 2, 1, 1, 1);
        ImagePicture frame = LAB_capture();
        // Drawn over black with their alpha: the page shows colour x alpha.
        auto over = [&](uint32_t argb) {
            uint32_t a = argb >> 24, out = 0xFF000000u;
            for (int s = 0; s < 24; s += 8)
                out |= (((argb >> s & 255) * a + 127) / 255) << s;
            return onpage(out);
        };
        EXPECT_EQ(frame.argb[0], over(c.first)) << c.type;
        EXPECT_EQ(frame.argb[1], over(c.second)) << c.type;
        BLINTH_tfree(handle);
    }
}

// Channel by channel texel x vertex colour; the alpha test on the product.
TEST_P(RefzTexture, TheVertexColourModulatesAndTheAlphaTestDrops)
{
    std::vector<uint32_t> texels = {0xFFFFFFFFu, 0xFF808080u, 0x10FFFFFFu, 0x0FFFFFFFu};
    texture8888(4, 1, texels);
    quad(0, 0, 4, 1, 1, 1, 0xFFFF8040u);
    BLINTH_setstate(BLINTH_STATE_BLEND, 1);
    quad(0, 1, 4, 1, 1, 1);
    ImagePicture frame = LAB_capture();
    EXPECT_EQ(frame.argb[0], onpage(0xFFFF8040u));
    EXPECT_EQ(frame.argb[1], onpage(0xFF804020u)) << "128 x 255 / 255, 128 x 128 / 255, 128 x 64 / 255";
    EXPECT_EQ(frame.argb[640 + 2], onpage(0xFFFFFFFFu)) << "alpha 16 passes the reference of 16";
    EXPECT_EQ(frame.argb[640 + 3], 0xFF000000u) << "alpha 15 is dropped";
    BLINTH_setstate(BLINTH_STATE_ALPHAREF, 255);
    quad(0, 2, 4, 1, 1, 1, 0xFEFFFFFFu);
    EXPECT_EQ(LAB_capture().argb[2 * 640], 0xFF000000u) << "254 is below 255";
}

// u interpolated linearly on the screen over the triangle (a, b, c) at a
// point inside it; false when the point is outside.
bool affineu(const BlinthVertex &a, const BlinthVertex &b, const BlinthVertex &c, double x, double y, double *u)
{
    double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    double wb = ((x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y)) / area;
    double wc = ((b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y)) / area;
    if (wb < 0 || wc < 0 || wb + wc > 1)
        return false;
    *u = a.u + wb * (b.u - a.u) + wc * (c.u - a.u);
    return true;
}

// A floor seen in perspective, its texture split at u = 1/4: the split is
// the projection of a straight line on the floor, so it stays straight on
// the screen. A sampler that interpolated u linearly over the quad's two
// triangles would bend it by several pixels.
TEST_P(RefzTexture, TheFloorsConvergingLinesStayStraight)
{
    std::vector<uint32_t> texels(64 * 64);
    for (int32_t i = 0; i < 64 * 64; i++)
        texels[(size_t)i] = i % 64 < 16 ? 0xFF000000u : 0xFFFFFFFFu;
    texture8888(64, 64, texels);
    LAB_clear(0xFF000000u);
    // Floor corners (x, z) at height -1, seen with focal length 300 from
    // (320, 100): u runs with x from -4 to 4, v with z from 1.5 to 12.
    const float xs[4] = {-4, 4, 4, -4}, zs[4] = {1.5f, 1.5f, 12, 12};
    BlinthVertex v[4];
    for (int i = 0; i < 4; i++)
        v[i] = corner(320 + 300 * xs[i] / zs[i], 100 + 300 / zs[i], (xs[i] + 4) / 8, (zs[i] - 1.5f) / 10.5f,
                      0xFFFFFFFFu, 1 / zs[i]);
    BLINTH_drawquad(&v[0], &v[1], &v[2], &v[3]);
    ImagePicture frame = LAB_capture();
    // u = 1/4 is x = -2 on the floor: screen x = 320 - 600 / z and
    // y = 100 + 300 / z, so x = 320 - 2 (y - 100) while it is on the page.
    double worst = 0, affineworst = 0;
    for (int32_t y = 126; y <= 258; y++) {
        double line = 320 - 2.0 * (y - 100);
        int32_t x = 0;
        while (x < 640 && frame.argb[(size_t)y * 640 + x] != 0xFFFFFFFFu)
            x++;
        ASSERT_LT(x, 640) << y;
        worst = std::max(worst, std::fabs(x - line));
        for (int32_t ax = 0; ax < 640; ax++) {
            double u;
            if ((affineu(v[0], v[1], v[2], ax, y, &u) || affineu(v[0], v[2], v[3], ax, y, &u)) && u >= 0.25) {
                affineworst = std::max(affineworst, std::fabs(ax - line));
                break;
            }
        }
    }
    EXPECT_LE(worst, 1.0);
    EXPECT_GT(affineworst, 3.0) << "an affine sampler would fail this";
}

INSTANTIATE_TEST_SUITE_P(Depths, RefzTexture, ::testing::Values(16, 32),
                         [](const ::testing::TestParamInfo<int32_t> &p) { return "Bits" + std::to_string(p.param); });

} // namespace
