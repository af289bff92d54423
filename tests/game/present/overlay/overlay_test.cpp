// The overlays' sums: the radar's dots, the edge arrow's clipped end, the
// turned marker, and the power gauge's hold.
#include "game/present/overlay/overlaydraw.h"

#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/pal/pal.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/scene/scene.h"
#include "tests/support/heap_named.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Radar, ThePitchsCornersLandOnTheRadarsCorners)
{
    const float rect[4] = {535, 5, 100, 64};
    struct Case {
        float x, z; // x across the pitch, z along it
        float dotX, dotY;
    } cases[] = {
        {500, -800, 535, 5}, {500, 800, 635, 5}, {-500, -800, 535, 69}, {-500, 800, 635, 69}, {0, 0, 585, 37},
    };
    for (const Case &c : cases) {
        float x = 0, y = 0;
        RADAR_dotAt(c.x, c.z, 500, 800, rect, &x, &y);
        EXPECT_FLOAT_EQ(x, c.dotX) << c.x << "," << c.z;
        EXPECT_FLOAT_EQ(y, c.dotY) << c.x << "," << c.z;
    }
}

TEST(EdgeArrow, TheFarEndIsClippedToEachMargin)
{
    struct Case {
        float x, y;
        float clippedX, clippedY;
    } cases[] = {
        {320, -1000, 320, 26},   // above
        {-1000, 240, 26, 240},   // left
        {320, 2000, 320, 454},   // below
        {5000, 240, 614, 240},   // right
        {2000, 2000, 524.27f, 454}, // below and right: the bottom edge cuts first
        {400, 300, 400, 300},    // on screen: unchanged
    };
    for (const Case &c : cases) {
        float x = c.x, y = c.y;
        ICON_clipToMargin(640, 480, 26, &x, &y);
        EXPECT_NEAR(x, c.clippedX, 0.01f) << c.x << "," << c.y;
        EXPECT_NEAR(y, c.clippedY, 0.01f) << c.x << "," << c.y;
    }
}

TEST(GroundMarker, ValueTurnsTheMarker)
{
    EXPECT_FLOAT_EQ(ICON_markerTurn(0.0f), 0.75f);
    EXPECT_FLOAT_EQ(ICON_markerTurn(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(ICON_markerTurn(-0.25f), 0.0f);
}

TEST(PowerGauge, AFullChargeTurnsRedAndTheBarIsHeldFor128Frames)
{
    GaugeState s{};
    float fraction = 0;
    int32_t full = 0;
    EXPECT_EQ(GAUGE_step(&s, 0, 1, &fraction, &full), 0); // nothing charged yet
    EXPECT_EQ(GAUGE_step(&s, 32768, 1, &fraction, &full), 1);
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    EXPECT_EQ(full, 0);
    EXPECT_EQ(GAUGE_step(&s, 65536, 1, &fraction, &full), 1);
    EXPECT_EQ(full, 1);
    int32_t shown = 0;
    while (GAUGE_step(&s, 0, 1, &fraction, &full) && shown < 1000) {
        EXPECT_EQ(full, 1); // the last value stays
        shown++;
    }
    EXPECT_EQ(shown, 128);
}

class IconRemaps : public NamedHeapTest {
protected:
    void TearDown() override
    {
        PAL_freeinverse();
        PAL_freequantizer();
        DISPLAY_setsoftware(0);
        DISPLAY_setsize(640, 480, 16);
        PAL_reset();
        NamedHeapTest::TearDown();
    }
};

// On an 8-bit display, with the ten indicator colours in the palette (as
// the load adds them), each remap sends every entry but the transparent 255
// to its colour. On 16 bits there is nothing to remap.
TEST_F(IconRemaps, EachColoursTableSendsEveryEntryButTheTransparentOneToIt)
{
    ICON_buildRemaps();
    EXPECT_EQ(ICON_remapTable(3), nullptr) << "16 bits: nothing to remap";
    DISPLAY_setsoftware(1);
    DISPLAY_setsize(640, 480, 8);
    ASSERT_EQ(PAL_reset(), 1);
    uint32_t colours[10];
    for (int32_t k = 0; k < 10; k++)
        colours[k] = WORLD_getIndicatorColour(k);
    ASSERT_EQ(PAL_addcolours(10, colours), 0);
    PAL_build();
    PAL_freeinverse(); // answers by search, exactly
    ICON_buildRemaps();
    for (int32_t k = 0; k < 10; k++) {
        const uint8_t *table = ICON_remapTable(k);
        ASSERT_NE(table, nullptr) << k;
        EXPECT_EQ(PAL_getentry(table[0]) | 0xFF000000u, WORLD_getIndicatorColour(k)) << k;
        EXPECT_EQ(std::count(table, table + 255, table[0]), 255) << k;
        EXPECT_EQ(table[255], 255) << k;
    }
    EXPECT_EQ(ICON_remapTable(10), nullptr);
    EXPECT_EQ(ICON_remapTable(-1), nullptr);
}

} // namespace
