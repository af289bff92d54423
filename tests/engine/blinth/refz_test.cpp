// The reference driver refz through the host, without a window: the test
// scenes against their goldens at 5:6:5 and 8888, the pixel rules (shared
// edges, depth, alpha test), pages, locks, rectangles and states.
#include "engine/blinth/blinth.h"

#include "tests/support/refz_driver.h"
#include "tools/blinthlab/labscenes.h"
#include "tools/imageio/imageio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// Draws, copies and locks through the host at 16 and 32 bits per pixel, then checks the resulting
// pixels, depths and return values. The fixture opens the host at the depth given as test
// parameter and closes it after each test. A drawing test selects a page with BLINTH_window,
// clears it, draws, and reads it back with LAB_capture as rows of 640 ARGB words, so pixel (x, y)
// is at y * 640 + x. Page 3 holds depths and is read through a lock instead. The last test opens
// the driver itself and checks only what it reports.
class Refz : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        std::string error;
        // A fatal failure here makes gtest skip the test body, but TearDown still runs, so
        // LAB_close is also called after a failed open.
        ASSERT_TRUE(LAB_open(GetParam(), &error)) << error;
    }
    void TearDown() override { LAB_close(); }
    int32_t bytes() const { return GetParam() / 8; }
};

// The fourth value is w; at 1 for every corner it adds no perspective. The texture coordinates
// stay 0 because these tests draw untextured.
BlinthVertex vertex(float x, float y, float z, uint32_t colour)
{
    return {x, y, z, 1.0f, colour, 0, 0, 0};
}

std::string suffix(int32_t bits)
{
    return bits == 16 ? "565" : "8888";
}

TEST_P(Refz, ScenesMatchTheirGoldens)
{
    for (const std::string &scene : LAB_scenes()) {
        // With position 0, rfind matches only at the start of the name; a scene with "clip"
        // further in is still drawn.
        if (scene.rfind("clip", 0) == 0)
            continue; // drawn through the clip pipeline: the clip tests check them
        // A scene that cannot be drawn ends the test, while a golden mismatch below is recorded
        // and the loop goes on to the next scene.
        ASSERT_TRUE(LAB_draw(scene));
        std::string report;
        EXPECT_TRUE(IMAGEIO_golden("refz_" + scene + "_" + suffix(GetParam()), LAB_capture(), 1, 0, &report))
            << report;
    }
}

// Half-alpha white over black: a pixel blended twice or never would show
// another grey.
TEST_P(Refz, TrianglesSharingEdgesBlendEachPixelOnce)
{
    ASSERT_TRUE(LAB_draw("seam"));
    ImagePicture frame = LAB_capture();
    std::set<uint32_t> colours(frame.argb.begin(), frame.argb.end());
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_TRUE(colours.count(0xFF000000u));
    // The set is sorted and opaque black is its smaller member, so the last one is the grey.
    uint32_t grey = *colours.rbegin();
    // The margin covers 5:6:5: 128 becomes 16 in five bits, which expands to 16 * 8 + 4 = 132.
    EXPECT_NEAR((int)(grey & 255), 128, 4);
    // Inside the square cut on its diagonal: every pixel centre (41..260) is covered.
    for (int y = 41; y <= 260; y++) {
        for (int x = 41; x <= 260; x++)
            ASSERT_EQ(frame.argb[y * 640 + x], grey) << x << "," << y;
    }
}

TEST_P(Refz, PixelCentresOnIntegerCoordinatesAndTheTopLeftRule)
{
    BLINTH_window(2);
    BLINTH_setstate(BLINTH_STATE_CLEARCOLOUR, (intptr_t)0xFF000000u);
    BLINTH_clearwindow();
    // A quad from (10, 10) to (20, 20) covers the centres 10..19 in each direction.
    BlinthVertex v[4] = {vertex(10, 10, 0, 0xFFFFFFFFu), vertex(10, 20, 0, 0xFFFFFFFFu),
                         vertex(20, 20, 0, 0xFFFFFFFFu), vertex(20, 10, 0, 0xFFFFFFFFu)};
    BLINTH_drawquad(&v[0], &v[1], &v[2], &v[3]);
    ImagePicture frame = LAB_capture();
    // The scan runs two pixels past the quad on each side, so it catches an extra column or row at
    // 20 as well as a missing one at 10.
    for (int y = 8; y < 22; y++) {
        for (int x = 8; x < 22; x++) {
            bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
            EXPECT_EQ(frame.argb[y * 640 + x] == 0xFFFFFFFFu, inside) << x << "," << y;
        }
    }
}

TEST_P(Refz, DepthPageIsFarAfterAClearAndTakesTheDepthOfWhatIsDrawn)
{
    BLINTH_window(3);
    BLINTH_clearwindow();
    BlinthLockInfo *lock = BLINTH_lockwindow();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->format, 4);
    // Reads the page memory anew on each call, so depths drawn after the lock was taken are seen
    // too. The pitch is in bytes and a depth takes two.
    auto depthat = [&](int x, int y) {
        uint16_t d;
        std::memcpy(&d, static_cast<uint8_t *>(lock->pixels) + y * lock->pitch + 2 * x, 2);
        return d;
    };
    for (int y = 0; y < lock->height; y += 7) {
        for (int x = 0; x < lock->width; x += 7)
            ASSERT_EQ(depthat(x, y), 0xFFFF);
    }
    BLINTH_window(2);
    BLINTH_setstate(BLINTH_STATE_DEPTH, 1);
    BlinthVertex a = vertex(0, 0, 0.5f, ~0u), b = vertex(100, 0, 0.5f, ~0u), c = vertex(0, 100, 0.5f, ~0u);
    BLINTH_drawtri(&a, &b, &c);
    EXPECT_EQ(depthat(10, 10), 32767); // trunc(0.5 x 65535)
    // State 40 = 7 tests but does not write.
    BLINTH_setstate(BLINTH_STATE_DEPTHWRITE, 7);
    // This triangle lies where the page is still far, so 0.25 passes the test; only the missing
    // write can leave 0xFFFF there instead of 16383.
    BlinthVertex n[3] = {vertex(200, 0, 0.25f, ~0u), vertex(300, 0, 0.25f, ~0u), vertex(200, 100, 0.25f, ~0u)};
    BLINTH_drawtri(&n[0], &n[1], &n[2]);
    EXPECT_EQ(depthat(210, 10), 0xFFFF);
    // Farther than what is there: not drawn.
    BLINTH_setstate(BLINTH_STATE_DEPTHWRITE, 3);
    // 0.75 is about 49151 against the stored 32767. Red tells a wrongly drawn pixel from the white
    // one already there.
    BlinthVertex f[3] = {vertex(0, 0, 0.75f, 0xFFFF0000u), vertex(100, 0, 0.75f, 0xFFFF0000u),
                         vertex(0, 100, 0.75f, 0xFFFF0000u)};
    BLINTH_drawtri(&f[0], &f[1], &f[2]);
    EXPECT_EQ(LAB_capture().argb[10 * 640 + 10], 0xFFFFFFFFu);
}

TEST_P(Refz, AlphaTestDropsAlphaBelowTheReference)
{
    BLINTH_window(2);
    BLINTH_setstate(BLINTH_STATE_CLEARCOLOUR, (intptr_t)0xFF000000u);
    BLINTH_clearwindow();
    BLINTH_setstate(BLINTH_STATE_BLEND, 1);
    EXPECT_EQ(BLINTH_getstate(BLINTH_STATE_ALPHAREF), 16);
    // The two alphas sit on either side of the limit: 15 is just below the reference, 16 equals it
    // and must pass.
    for (uint32_t alpha : {15u, 16u}) {
        float x = alpha == 15 ? 0.0f : 50.0f;
        BlinthVertex a = vertex(x, 0, 0, alpha << 24 | 0xFFFFFFu), b = vertex(x + 40, 0, 0, alpha << 24 | 0xFFFFFFu),
                     c = vertex(x, 40, 0, alpha << 24 | 0xFFFFFFu);
        BLINTH_drawtri(&a, &b, &c);
    }
    ImagePicture frame = LAB_capture();
    EXPECT_EQ(frame.argb[5 * 640 + 5], 0xFF000000u) << "alpha 15 dropped";
    EXPECT_EQ(frame.argb[5 * 640 + 55], 0xFFFFFFFFu) << "alpha 16 drawn opaque";
}

TEST_P(Refz, RectanglesRoundTripAndAreClippedToThePage)
{
    BLINTH_window(2);
    const int w = 37, h = 13;
    std::vector<uint8_t> pattern((size_t)w * h * bytes()), back(pattern.size());
    for (size_t i = 0; i < pattern.size(); i++)
        pattern[i] = (uint8_t)(i * 7 + 3);
    if (bytes() == 4) {
        // Byte 3 of each pixel is its alpha. Any other value would not come back from the page and
        // the comparison would fail.
        for (size_t i = 3; i < pattern.size(); i += 4)
            pattern[i] = 0xFF; // the page is opaque
    }
    ASSERT_EQ(BLINTH_writerect(10, 20, w, h, pattern.data()), 1);
    ASSERT_EQ(BLINTH_readrect(10, 20, w, h, back.data()), 1);
    EXPECT_EQ(back, pattern);
    BlinthLockInfo *lock = BLINTH_lockwindow();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->width, 640);
    EXPECT_EQ(lock->height, 480);
    EXPECT_EQ(lock->format, bytes() == 2 ? 4 : 6);
    // Page row 21 is the second row of the rectangle written at y = 20. The page advances by its
    // pitch, the pattern by its packed row of 37 pixels: 74 or 148 bytes.
    EXPECT_EQ(std::memcmp(static_cast<uint8_t *>(lock->pixels) + 21 * lock->pitch + 10 * bytes(),
                          pattern.data() + w * bytes(), (size_t)w * bytes()),
              0);
    BLINTH_unlockwindow(lock);

    // Half outside the page: only the part inside is read, the rest of the
    // destination is left alone.
    std::vector<uint8_t> out((size_t)10 * 10 * bytes(), 0xAB);
    // Only columns and rows 5 to 9 of the destination fall on the page; its first byte stands for
    // (-5, -5) and keeps the fill value.
    ASSERT_EQ(BLINTH_readrect(-5, -5, 10, 10, out.data()), 1);
    EXPECT_EQ(out[0], 0xAB);
    EXPECT_EQ(BLINTH_readrect(700, 0, 10, 10, out.data()), 0) << "wholly outside";
    EXPECT_EQ(BLINTH_writerect(0, 0, 0, 10, pattern.data()), 0);
}

TEST_P(Refz, FlipShowsTheHiddenPage)
{
    BLINTH_window(2);
    BLINTH_setstate(BLINTH_STATE_CLEARCOLOUR, (intptr_t)0xFFFF0000u);
    BLINTH_clearwindow();
    BLINTH_pageflip();
    EXPECT_EQ(LAB_capture(1).argb[1000], 0xFFFF0000u);
    // Tells a flip from a copy, which would leave the hidden page red as well.
    EXPECT_NE(LAB_capture(2).argb[1000], 0xFFFF0000u);
}

// Both index widths of the mesh entries give the same picture.
TEST_P(Refz, MeshIndexesAreTwoOrFourBytesAsStateSeventySays)
{
    EXPECT_EQ(BLINTH_getstate(BLINTH_STATE_INDEXWIDTH), 4) << "until set";
    BlinthVertex v[4] = {vertex(10, 10, 0, 0xFF00FF00u), vertex(100, 10, 0, 0xFF0000FFu),
                         vertex(100, 100, 0, 0xFFFF0000u), vertex(10, 100, 0, 0xFFFFFFFFu)};
    const uint32_t wide[6] = {0, 1, 2, 0, 2, 3};
    const uint16_t narrow[6] = {0, 1, 2, 0, 2, 3};
    ImagePicture pictures[2];
    for (int pass = 0; pass < 2; pass++) {
        BLINTH_window(2);
        BLINTH_clearwindow();
        // The index pointer carries no type, so this state alone decides how it is read. Taken as
        // four bytes, the narrow 0, 1 would be the single index 65536, far past the four vertices.
        BLINTH_setstate(BLINTH_STATE_INDEXWIDTH, pass ? 2 : 4);
        BLINTH_drawtrimesh(2, v, pass ? (const void *)narrow : (const void *)wide);
        pictures[pass] = LAB_capture();
    }
    EXPECT_EQ(IMAGEIO_compare(pictures[0], pictures[1], 0).bad, 0);
    // Two empty pictures would also compare equal, so a pixel inside the quad must differ from one
    // outside.
    EXPECT_NE(pictures[0].argb[50 * 640 + 50], pictures[0].argb[0]);
    BLINTH_setstate(BLINTH_STATE_INDEXWIDTH, 4);
}

// The render core's indexed-mesh record draws what the same mesh call would.
TEST_P(Refz, IndexedMeshRecordDrawsLikeTheMeshEntry)
{
    BlinthVertex v[4] = {vertex(10, 10, 0, 0xFF00FF00u), vertex(100, 10, 0, 0xFF0000FFu),
                         vertex(100, 100, 0, 0xFFFF0000u), vertex(10, 100, 0, 0xFFFFFFFFu)};
    const uint16_t triples[6] = {0, 1, 2, 0, 2, 3};
    BLINTH_window(2);
    BLINTH_clearwindow();
    BLINTH_setstate(BLINTH_STATE_INDEXWIDTH, 2);
    BLINTH_drawtrimesh(2, v, triples);
    // Back to four bytes before the record is drawn: its two-byte indexes must be read correctly
    // whatever this state says.
    BLINTH_setstate(BLINTH_STATE_INDEXWIDTH, 4);
    ImagePicture bymesh = LAB_capture();
    // Without this clear the picture of the first draw would remain and the comparison would pass
    // even if the record drew nothing.
    BLINTH_clearwindow();
    // The last field counts indexes, 6, where the mesh call above took 2 triangles for the same
    // array.
    BlinthIndexedMesh mesh = {4, 452, v, 4, triples, 6};
    // Setting this state draws at once, with the record's address as the value; a null address is
    // answered with 0.
    EXPECT_EQ(BLINTH_setstate(BLINTH_STATE_MESH, (intptr_t)&mesh), 1);
    EXPECT_EQ(IMAGEIO_compare(LAB_capture(), bymesh, 0).bad, 0);
    EXPECT_EQ(BLINTH_setstate(BLINTH_STATE_MESH, 0), 0);
}

TEST_P(Refz, StatesTheHostReliesOn)
{
    // Modes 1 and 2 are the 640 x 480 pair, 16 bits first, as the mode table in the last test
    // lists them.
    EXPECT_EQ(BLINTH_getstate(BLINTH_STATE_MODE), GetParam() == 16 ? 1 : 2);
    EXPECT_EQ(BLINTH_getstate(BLINTH_STATE_BLEND), 2) << "blends from the start";
    EXPECT_EQ(BLINTH_setstate(BLINTH_STATE_DEPTH, 2), 0) << "no w-buffer";
    EXPECT_EQ(BLINTH_setstate(BLINTH_STATE_DEPTH, 1), 1);
    EXPECT_EQ(BLINTH_setstate(BLINTH_STATE_PERIODIC, 0), 0) << "nothing to run every tick";
    EXPECT_EQ(BLINTH_setstate(4321, 5), 1) << "unknown codes are accepted";
    EXPECT_EQ(BLINTH_talloc(64, 64, 5, 0, 0), 0) << "no 24-bit textures";
    EXPECT_EQ(BLINTH_window(4), 0);
    EXPECT_EQ(BLINTH_setvideomode(11, 2, 1), 0);
    EXPECT_EQ(BLINTH_setvideomode(1, 4, 1), 0) << "three pages at most";
}

INSTANTIATE_TEST_SUITE_P(Depths, Refz, ::testing::Values(16, 32),
                         [](const ::testing::TestParamInfo<int32_t> &p) { return "Bits" + std::to_string(p.param); });

TEST(RefzInformation, ModesAndRecord)
{
    ASSERT_EQ(openrefz(), 1);
    const BlinthDriverInfo *info = BLINTH_about();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::memcmp(info->code, "REFZ", 4), 0);
    EXPECT_EQ(info->flags, 0u);
    EXPECT_EQ(info->boardclass, 0u);
    EXPECT_EQ(info->videomemory, 16u << 20);
    EXPECT_EQ(info->framebuffer & 0xFF, 1u);
    ASSERT_EQ(info->modecount, 10);
    const int32_t sizes[5][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    // Modes are numbered from 1 and come in pairs of one size, odd ones 16 bits and even ones 32:
    // modes 5 and 6 both give index 2, 1024 x 768.
    for (int i = 1; i <= 10; i++) {
        const BlinthModeInfo &m = info->modes[i];
        EXPECT_EQ(m.width, sizes[(i - 1) / 2][0]) << i;
        EXPECT_EQ(m.height, sizes[(i - 1) / 2][1]) << i;
        EXPECT_EQ(m.bits, i % 2 ? 16 : 32) << i;
        EXPECT_EQ(m.usable, 1);
        EXPECT_EQ(m.pagesnoz, 3);
        EXPECT_EQ(m.pagesz, 3);
    }
    EXPECT_EQ(info->textureformats->staging & 3, 1u);
    BLINTH_setdriver(nullptr);
}

} // namespace
