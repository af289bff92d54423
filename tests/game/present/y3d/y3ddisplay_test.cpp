// The 3D object library's display with the stub driver: opening and
// closing, the viewport, the render flags and the statistics.
#include "game/present/y3d/y3d.h"

#include "engine/clip/clip.h"
#include "engine/debug/print.h"
#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "engine/timer/timer.h"
#include "engine/win/graph.h"
#include "tests/support/env_value.h"
#include "tests/support/printcapture.h"
#include "tests/support/refz_driver.h"
#include "tests/support/sdl_inject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sets up SDL, the timer and the stub driver but no display, since opening one is what these tests
// are about.
class Y3dDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdldummy();
        TIMER_init(100);
        ASSERT_EQ(stub_.open(), 1);
    }
    // Both displays are closed while the stub is still the driver. Y3D_closeDisplay may run even
    // when a test opened nothing or has closed already.
    void TearDown() override
    {
        Y3D_closeDisplay();
        DISPLAY_close();
        BLINTH_setdriver(nullptr);
        TIMER_shutdown();
    }
    // Declared before the stub, so it takes effect before the stub is built and is undone after
    // the stub is gone.
    EnvValue drivername_{"BLINTH_DRIVERNAME", nullptr};
    HeldStub stub_;
};

TEST_F(Y3dDisplay, ClosingBeforeAnyOpeningDoesNothing)
{
    // SetUp has already opened the stub, so the log is emptied to show just what the close sends.
    stub_.clearlog();
    startprintcapture(PRINT_3D);
    Y3D_closeDisplay();
    EXPECT_EQ(stub_.log(), "");
    EXPECT_TRUE(capturedprints().empty());
    PRINT_shutdown();
}

// The first opening goes through the engine's mode setting; later ones set
// the closest mode themselves, 640 x 480 when there is none.
TEST_F(Y3dDisplay, OpeningSetsTheModeClearsThePagesAndTheStates)
{
    stub_.clearlog();
    ASSERT_EQ(Y3D_openDisplay(640, 480, 16, 2, 16, 0), 1);
    EXPECT_EQ(Y3D_isdisplayopen(), 1);
    std::string log = stub_.log();
    EXPECT_NE(log.find("init\n"), std::string::npos) << "the engine started the driver";
    // The clear and flip appear twice, once for each of the two pages, so neither shows old
    // contents.
    std::string pages = "clip 0 0 640 480\nwindow 2\nclearwindow\npageflip\nsync 0\nwindow 2\nclearwindow\npageflip\nsync 0\n";
    EXPECT_NE(log.find(pages + "setstate 4 1\nsetstate 2 0\nsetstate 7 1\nsetstate 6 1\nsetstate 5 1\nsetstate 13 1\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(Y3D_getRenderFlags(), 0x38u);

    Y3D_closeDisplay();
    stub_.clearlog();
    // No mode fits 1024 x 768, so this opening lands on the 640 x 480 one, as the width and the
    // mode number confirm.
    ASSERT_EQ(Y3D_openDisplay(1024, 768, 16, 2, 16, 0), 1);
    // rfind with position 0 matches at the very start of the log, so nothing, such as the engine's
    // "init", comes before the mode setting.
    EXPECT_EQ(stub_.log().rfind("setvideomode 1 2 16\nwindow 1\nlockwindow\n", 0), 0u) << stub_.log();
    EXPECT_EQ(DISPLAY_width(), 640);
    EXPECT_EQ(DISPLAY_currentmode(), 1);
}

// A window or desktop full screen changes no monitor mode, so nothing waits
// for one to settle: both forms open well inside one settling time.
TEST_F(Y3dDisplay, OpeningWithoutAModeSwitchDoesNotWait)
{
    EXPECT_EQ(GRAPH_switchesmode(), 0);
    for (int32_t fullscreen : {0, 1}) {
        const int32_t before = TIMER_ticks();
        ASSERT_EQ(Y3D_openDisplay(640, 480, 16, 2, 16, fullscreen), 1);
        // Measured in timer ticks around the opening alone; the close is left out.
        EXPECT_LT(TIMER_ticks() - before, 50) << "full screen " << fullscreen;
        Y3D_closeDisplay();
    }
}

TEST_F(Y3dDisplay, ViewportIsClampedToTheDisplay)
{
    ASSERT_EQ(Y3D_openDisplay(640, 480, 16, 2, 16, 0), 1);
    stub_.clearlog();
    // The right edge would be 600 + 100 = 700 and is cut to 640; the bottom, 10 + 50 = 60, fits.
    // The driver, the clip view and the current window must all agree on the result.
    Y3D_setViewport(600, 10, 100, 50);
    EXPECT_EQ(stub_.log(), "clip 600 10 640 60\n");
    const ClipView *view = CLIP_view();
    EXPECT_EQ(view->left, 600);
    EXPECT_EQ(view->right, 640);
    EXPECT_EQ(view->bottom, 60);
    EXPECT_EQ(view->nearRhw, 1.0f);
    // 0.0000625 is 1 / 16000, so with the near value of 1 the view holds depths from 1 to 16000.
    EXPECT_FLOAT_EQ(view->farRhw, 0.0000625f);
    EXPECT_EQ(CLIP_state()->vertexformat, 1u);
    EXPECT_EQ(CLIP_state()->mode, 3);
    EXPECT_EQ(WINDOW_current()->clipleft, 600);
    EXPECT_EQ(WINDOW_current()->clipright, 640);
    EXPECT_EQ(WINDOW_current()->clipbottom, 60);
}

// One call: the value passed, the flags that must stand afterwards and the driver states it must
// send. The top bit adds the low bits and its absence removes them; 0x40000000 sends even the
// states that do not change.
struct FlagCase {
    uint32_t value;
    uint32_t flags;
    const char *sent;
};

TEST_F(Y3dDisplay, RenderFlagsSendTheStatesOfTheBitsTheyTouch)
{
    Y3D_setRenderFlags(0x3F); // remove everything, quietly
    const FlagCase cases[] = {
        {0xC0000038u, 0x38, "setstate 7 1\nsetstate 6 1\nsetstate 5 1\n"}, // add, send all of value
        {0x80000002u, 0x3A, "setstate 9 1\n"},                             // add, send what changed
        {0x80000002u, 0x3A, ""},                                            // nothing changed
        {0x00000010u, 0x2A, "setstate 6 0\n"},                             // remove
        {0x4000003Au, 0x00, "setstate 9 0\nsetstate 7 0\nsetstate 6 0\nsetstate 5 0\n"},
    };
    // Each case starts from the flags the one before it left, so their order matters. The last
    // finds 0x2A and removes 0x3A: the state of 0x10 is off already and is sent all the same.
    for (const FlagCase &c : cases) {
        stub_.clearlog();
        Y3D_setRenderFlags(c.value);
        EXPECT_EQ(Y3D_getRenderFlags(), c.flags) << std::hex << c.value;
        EXPECT_EQ(stub_.log(), c.sent) << std::hex << c.value;
    }
}

TEST(Y3dStatistics, AfterOneCycleTheTotalsAreDividedByOne)
{
    Y3D_resetStatistics();
    for (int i = 0; i < 5; i++)
        Y3D_count(3);
    Y3D_count(4);
    startprintcapture(PRINT_3D);
    // Printing closes the running cycle, so the report says 2 cycles while the totals are divided
    // by the 1 that is finished.
    Y3D_printStatistics();
    ASSERT_EQ(capturedprints().size(), 6u);
    EXPECT_EQ(capturedprints()[3], "3 : Polygons processed   total 5 average 5 min 5 max 5\n");
    EXPECT_EQ(capturedprints()[0], "0 : Objects processed   total 0 average 0 min 0 max 0\n");
    EXPECT_EQ(capturedprints()[5], " there were 2 statistic cycles\n");
    Y3D_count(3);
    Y3D_endStatisticCycle();
    // Emptied so that index 3 is the polygon row of the second report.
    capturedprints().clear();
    Y3D_printStatistics();
    // The cycles held 5, 1 and 0 polygons, the empty one being closed by the print itself. That
    // gives a total of 6, an average of 6 / 3 = 2 and a minimum of 0.
    EXPECT_EQ(capturedprints()[3], "3 : Polygons processed   total 6 average 2 min 0 max 5\n");
    PRINT_shutdown();
}

} // namespace
