// The floodlight flares: definition texts and their refusals, the random
// definition, the lights' table, occlusion read from hand-made depth
// surfaces of every format, and the sprites' sizes, fades and turn.
#include "game/present/flare/flare.h"

#include "drivers/blinthapi.h"
#include "engine/clip/clip.h"
#include "engine/debug/print.h"
#include "engine/mem/heap.h"
#include "engine/sys/rand.h"
#include "game/app/resmanifest.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/tpage/tpage.h"
#include "tests/game/present/stadium/surroundings.h"
#include "tests/support/printcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Two 32 x 32 slots lie side by side on one 64 x 32 page, at U offsets 0 and 32. The definition
// texts below name these slots, so a text that names "none" has nothing to resolve to.
constexpr const char kLayout[] = "TPAGE\n{\nNAME=f\nWIDTH=64\nHEIGHT=32\nTYPE=ARGB_4444\n"
                                 "TSLOT\n{\nNAME=fglw\nWIDTH=32\nHEIGHT=32\nUOFFSET=0\nVOFFSET=0\n}\n"
                                 "TSLOT\n{\nNAME=fdsc\nWIDTH=32\nHEIGHT=32\nUOFFSET=32\nVOFFSET=0\n}\n}\n}\n";

// Set-up goes from the heap to the resources, the texture pages and last the flares, and teardown
// releases the flares before the pages and the heap. The page layout has to be loaded before a
// test parses a definition, because each element names one of its slots.
class Flares : public ::testing::Test {
protected:
    void SetUp() override
    {
        MEM_resetheaps();
        MEM_defaultflags = 0;
        ASSERT_GT(MEM_init(8 << 20), 0);
        RES_init();
        TPAGE_init(2, 8);
        // The size leaves out the literal's terminating zero, so the loader is given the text
        // alone.
        ASSERT_EQ(TPAGE_load(kLayout, sizeof kLayout - 1, 0), 1);
        FLARE_init(3, 50);
    }
    void TearDown() override
    {
        FLARE_free();
        TPAGE_shutdown();
        PRINT_shutdown();
        MEM_shutdown();
    }
    // Gives the new definition's index, counted from 0, or -1 when the text is refused.
    static int32_t parse(const std::string &text) { return FLARE_parseDefinition(text.data(), text.size()); }
};

TEST_F(Flares, ADefinitionTextIsReadOrRefusedWhole)
{
    // The first line counts the elements; the second holds base size, largest size and spin rate.
    // Each element line gives slot, position, scale and four colour bytes with alpha first, so 255
    // 10 20 30 packs to 0xFF0A141E.
    const std::string good = "2\n0.25 0.5 360\nfglw 0 1.5 ( 255 10 20 30 )\nfdsc 0.75 0.3 ( 128 1 2 3 )\n";
    ASSERT_EQ(parse(good), 0);
    const FlareDefinition *d = FLARE_definition(0);
    EXPECT_EQ(d->elementCount, 2);
    EXPECT_FLOAT_EQ(d->baseSize, 0.25f);
    EXPECT_EQ(d->spinRate, 360);
    EXPECT_EQ(d->elements[0].colour, 0xFF0A141Eu);
    EXPECT_EQ(d->elements[1].slot, TPAGE_findSlot("fdsc"));
    EXPECT_FLOAT_EQ(d->elements[1].position, 0.75f);
    struct Case {
        const char *why;
        std::string text;
    };
    // Each text is meant to fail for the one reason named beside it. The last has the right
    // fields, and only its 300 trailing spaces make the line too long.
    const Case bad[] = {
        {"unknown slot", "1\n0.3 0.3 0\nnone 0 1 ( 1 2 3 4 )\n"},
        {"count 16", "16\n0.3 0.3 0\n"},
        {"count -1", "-1\n0.3 0.3 0\n"},
        {"no count", "x\n0.3 0.3 0\n"},
        {"sizes missing", "0\n0.3\n"},
        {"element short", "1\n0.3 0.3 0\nfglw 0 1 ( 1 2 3 )\n"},
        {"fewer elements than counted", "2\n0.3 0.3 0\nfglw 0 1 ( 1 2 3 4 )\n"},
        {"no line feed at the end", "1\n0.3 0.3 0\nfglw 0 1 ( 1 2 3 4 )"},
        {"a line longer than the buffer", "1\n0.3 0.3 0\nfglw 0 1 ( 1 2 3 4 )" + std::string(300, ' ') + "\n"},
    };
    for (const Case &c : bad)
        EXPECT_EQ(parse(c.text), -1) << c.why;
    EXPECT_EQ(FLARE_definitionCount(), 1) << "a refused text counts no definition";
}

TEST_F(Flares, TheRandomDefinitionKeepsItsRanges)
{
    for (uint32_t seed : {1u, 77u, 123456u}) {
        // Starting the tables again for every seed keeps one seed's definition from taking room
        // from the next.
        FLARE_init(3, 50);
        FLARE_addTextures(nullptr);
        RAND_seed(seed);
        // A null text of size 0 asks for a random definition instead of a parsed one, drawn from
        // the generator seeded just above.
        int32_t index = FLARE_parseDefinition(nullptr, 0);
        ASSERT_GE(index, 0);
        const FlareDefinition &d = *FLARE_definition(index);
        EXPECT_GE(d.elementCount, 8) << seed;
        EXPECT_LE(d.elementCount, 15) << seed;
        EXPECT_FLOAT_EQ(d.baseSize, 0.3f);
        EXPECT_FLOAT_EQ(d.maxSize, 0.3f);
        EXPECT_EQ(d.spinRate, 720);
        // Element k falls in its own band, one step wide, from k x step. With 8 elements the step
        // is 1/7, so the last band starts at 1 and a position may lie a little past the mirror
        // point.
        float step = 1.0f / (float)(d.elementCount - 1);
        for (int32_t k = 0; k < d.elementCount; k++) {
            const FlareElement &e = d.elements[k];
            EXPECT_GE(e.position, (float)k * step - 1e-6f) << seed << " " << k;
            EXPECT_LT(e.position, (float)(k + 1) * step) << seed << " " << k;
            // The scale's bound is 0 at the middle of the line (position 0.5) and 1 at either end.
            // At position 0.25 it is 0.5, so the scale must lie between 0.3 and 0.5.
            float away = std::fabs(1 - 2 * e.position);
            EXPECT_GE(e.scale, 0.6f * away - 1e-6f);
            EXPECT_LE(e.scale, away + 1e-6f);
            // The alpha term alone is at least 0x64000000.
            EXPECT_GE(e.colour, 0x64000000u) << seed << " " << k;
            EXPECT_NE(e.colour & 0xFF, 0u) << "the blue term is 60 or more";
        }
    }
}

TEST_F(Flares, TheFiftyFirstLampIsRefusedAndReportedOnce)
{
    // A definition without elements is valid, and is enough for lights to refer to.
    ASSERT_EQ(parse("0\n0.3 0.3 0\n"), 0);
    for (int32_t i = 0; i < 50; i++)
        ASSERT_EQ(FLARE_addLight(0, (float)i, 0, 0, 16, 16), i);
    startprintcapture(PRINT_3D);
    EXPECT_EQ(FLARE_addLight(0, 0, 0, 0, 16, 16), -1);
    EXPECT_EQ(FLARE_addLight(0, 0, 0, 0, 16, 16), -1);
    EXPECT_EQ(capturedprints().size(), 1u);
    EXPECT_EQ(FLARE_addLight(7, 0, 0, 0, 16, 16), -1) << "an unknown definition";
    // The last accepted light still has its own x, so the refused calls did not write over it.
    EXPECT_FLOAT_EQ(FLARE_light(49)->position[0], 49);
}

// A w x h depth surface of a format: the left half of every row in front
// of a lamp at depth 0.5, the right half behind it.
struct Surface {
    // The lock points into these bytes, so they must not be resized, nor the surface copied and
    // the original dropped, while the lock is in use.
    std::vector<uint8_t> bytes;
    BlinthLockInfo lock;
    Surface(int32_t format, int32_t bytesPerPixel, int32_t bits, int32_t w, int32_t h)
    {
        bytes.assign((size_t)w * h * (size_t)std::max(bytesPerPixel, 1), 0);
        // The largest value the format's depth bits can hold, which stands for the farthest depth;
        // 16 bits give 65535.
        uint32_t mask = (1u << bits) - 1;
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                // A quarter of the range is nearer than the lamp's 0.5, the full range farther.
                // With 16 bits the left half holds 16383, stored low byte first as FF 3F.
                uint32_t v = x < w / 2 ? mask / 4 : mask;
                for (int32_t k = 0; k < bytesPerPixel; k++)
                    bytes[((size_t)y * w + x) * bytesPerPixel + k] = (uint8_t)(v >> (8 * k));
            }
        lock = {bytes.data(), w * std::max(bytesPerPixel, 1), format, w, h};
    }
};

TEST(FlareOcclusion, EachDepthFormatReadsHalfTheRectangleInFront)
{
    struct Case {
        int32_t format, bytes, bits;
        float expected;
    };
    // The sample covers the whole 16 x 16 surface, so the 8 near columns hide 128 of 256 pixels,
    // or 0.5. Formats 1 and 12 get the same picture but must give 0: a format that is not read as
    // depth hides nothing.
    const Case cases[] = {{2, 1, 8, 0.5f},   {3, 2, 15, 0.5f},  {11, 2, 15, 0.5f}, {4, 2, 16, 0.5f},
                          {5, 3, 24, 0.5f},  {6, 4, 24, 0.5f},  {10, 4, 24, 0.5f}, {7, 2, 12, 0.5f},
                          {8, 1, 4, 0.5f},   {9, 2, 8, 0.5f},   {1, 1, 4, 0.0f},   {12, 2, 16, 0.0f}};
    for (const Case &c : cases) {
        Surface s(c.format, c.bytes, c.bits, 16, 16);
        for (intptr_t mode : {1, 2})
            EXPECT_FLOAT_EQ(FLARE_depthOcclusion(&s.lock, mode, 0, 0, 0.5f, 16, 16), c.expected)
                << "format " << c.format << " mode " << mode;
    }
    Surface s(4, 2, 16, 16, 16);
    EXPECT_EQ(FLARE_depthOcclusion(&s.lock, 0, 0, 0, 0.5f, 16, 16), 0.0f) << "no depth test";
    EXPECT_EQ(FLARE_depthOcclusion(&s.lock, 1, 0, 0, 0.5f, 0, 0), 0.0f) << "a 0 x 0 sample";
    EXPECT_EQ(FLARE_depthOcclusion(nullptr, 1, 0, 0, 0.5f, 16, 16), 0.0f) << "no lock";
    // At the display's right edge only the 8 columns inside count, all in
    // front: 128 of 256.
    Surface front(4, 2, 16, 24, 16);
    // Depth 0 is the nearest value, so every pixel now lies in front of the lamp. The result can
    // then fall below 1 only through the columns outside the surface, which still count in the
    // divisor.
    std::memset(front.bytes.data(), 0, front.bytes.size());
    EXPECT_FLOAT_EQ(FLARE_depthOcclusion(&front.lock, 1, 16, 0, 0.5f, 16, 16), 0.5f);
    // A lamp nearer than everything is hidden by nothing.
    EXPECT_FLOAT_EQ(FLARE_depthOcclusion(&s.lock, 1, 0, 0, 0.1f, 16, 16), 0.0f);
}

TEST(FlareSprites, SizesAndFadesFollowTheDistanceFromTheCentre)
{
    FlareDefinition d = {};
    d.baseSize = 0.25f, d.maxSize = 0.5f, d.spinRate = 0, d.elementCount = 2;
    d.elements[0] = {1, 0.0f, 1.0f, 0xFF112233u};
    // Slot, position, scale and colour, in that order. Scale 4 would make 4 x 120 = 480 at the
    // centre, which is what brings the cap into play.
    d.elements[1] = {2, 1.0f, 4.0f, 0x80445566u};
    FlareSprite s[FLARE_ELEMENTS];
    // At the centre: full size (120) and alpha; the large one capped at 320.
    ASSERT_EQ(FLARE_sprites(&d, 320, 240, 320, 240, 0, 640, 480, s), 2);
    EXPECT_EQ(s[0].width, 120);
    EXPECT_EQ(s[0].height, 120) << "4:3: as high as wide";
    EXPECT_EQ(s[0].colour, 0xFF112233u);
    EXPECT_EQ(s[1].width, 320);
    EXPECT_EQ(s[1].colour, 0x80445566u);
    // Halfway to the corner: near = 400 - 200, half size and alpha; the mirror
    // point at position 1.
    ASSERT_EQ(FLARE_sprites(&d, 160, 120, 320, 240, 0, 640, 480, s), 2);
    EXPECT_EQ(s[0].width, 60);
    // Half of 255 is 127.5, and the fraction is dropped.
    EXPECT_EQ(s[0].colour >> 24, 127u);
    EXPECT_EQ(s[1].x, 480);
    EXPECT_EQ(s[1].y, 360);
    // Half hidden: half size; on a wider display the height keeps 4:3.
    ASSERT_EQ(FLARE_sprites(&d, 320, 240, 320, 240, 0.5f, 640, 480, s), 2);
    EXPECT_EQ(s[0].width, 60);
    ASSERT_EQ(FLARE_sprites(&d, 400, 240, 400, 240, 0, 800, 480, s), 2);
    // At 640 x 480 this factor is 1; at 800 x 480 it is 153600 / 192000 = 0.8, so the sprite gets
    // fewer rows than columns.
    EXPECT_EQ(s[0].height, s[0].width * 480 * 320 / (800 * 240));
    // Fully hidden or at the corner: too small to draw.
    EXPECT_EQ(FLARE_sprites(&d, 320, 240, 320, 240, 1.0f, 640, 480, s), 0);
    EXPECT_EQ(FLARE_sprites(&d, 0, 0, 320, 240, 0, 640, 480, s), 0);
}

TEST(FlareSprites, TheTurnGrowsWithTheLightsPlace)
{
    // The distance r is taken from the display's top left corner, not its centre. The light at
    // 320, 240 has r = 400, so turns = spin / 720: 720 gives exactly 1 and is kept, 1080 gives 1.5
    // and wraps to 0.5, and -360 gives -0.5 and wraps up to 0.5.
    FlareDefinition d = {};
    d.baseSize = 0.25f, d.maxSize = 0.5f, d.elementCount = 1;
    d.elements[0] = {1, 0.0f, 1.0f, 0xFFFFFFFFu};
    FlareSprite s[FLARE_ELEMENTS];
    struct Case {
        int32_t spin, x, y;
        float turns;
    };
    // r = sqrt(x^2 + y^2), diagonal 800: turns = spin x r / 360 / 800, its
    // fraction when outside 0..1.
    for (const Case &c : {Case{0, 320, 240, 0.0f}, Case{360, 320, 240, 0.5f}, Case{720, 320, 240, 1.0f},
                          Case{1080, 320, 240, 0.5f}, Case{-360, 320, 240, 0.5f}}) {
        d.spinRate = c.spin;
        ASSERT_EQ(FLARE_sprites(&d, c.x, c.y, 320, 240, 0, 640, 480, s), 1);
        EXPECT_NEAR(s[0].turns, c.turns, 1e-5f) << c.spin;
    }
}

class FlaresDrawn : public Surroundings {};

TEST_F(FlaresDrawn, OnlyLampsInFrontAndOnTheScreenDrawAndNoneWithTheSoftwareDriver)
{
    plantShapes(55, 54, {SCENEF_shape("fglw", SCENEF_4444, 8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu))});
    look(0, 0, 0, 0, 0); // at the origin, looking along +z
    CLIP_setview(0, 0, 639, 479, 1.0f, 1.0f / 65535.0f); // as the scene sets it for the flares
    struct Case {
        const char *why;
        float at[3];
        bool software;
        size_t quads;
    };
    const Case cases[] = {
        {"in front, at the centre", {0, 0, 3000}, false, 1},
        {"behind the camera", {0, 0, -3000}, false, 0},
        {"off the screen's left", {-30000, 0, 3000}, false, 0},
        {"the software driver", {0, 0, 3000}, true, 0},
    };
    for (const Case &c : cases) {
        // The profile's first word chooses the software driver, and is set before the flares start
        // in each case.
        profile().word[0] = c.software ? 1 : 0;
        FLARE_init(1, 2);
        std::string text = "1\n0.25 0.5 0\nfglw 0 1 ( 255 255 255 255 )\n";
        ASSERT_EQ(FLARE_parseDefinition(text.data(), text.size()), 0);
        ASSERT_EQ(FLARE_addLight(0, c.at[0], c.at[1], c.at[2], 16, 16), 0);
        // Drops the calls logged so far, so that the count below covers only what the draw itself
        // sends.
        stub_.clearlog();
        FLARE_drawAll();
        // A sprite may reach the driver as a quad or as a triangle call, so both are added up.
        EXPECT_EQ(count("drawquad") + count("drawtri"), c.quads) << c.why << "\n" << stub_.log();
        FLARE_free();
    }
}

} // namespace
