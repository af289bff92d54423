// The zone manager: merging this frame's and the last frame's zones into
// non-overlapping rectangles, the full flips after a start, the copy of only
// the merged area to the display, and the limits of the pool.
#include "game/fe/zone/zone.h"

#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "tests/support/abortcapture.h"
#include "tests/support/refz_driver.h"
#include "tests/support/window_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Found by argument lookup: Zone is a global record.
inline bool operator==(const Zone &a, const Zone &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream &operator<<(std::ostream &out, const Zone &z)
{
    return out << "(" << z.left << "," << z.top << ")-(" << z.right << "," << z.bottom << ")";
}

namespace {

using Zones = std::vector<Zone>;

// Copies the manager's list into a vector, so a test can compare it whole and later calls cannot
// change it.
Zones merged()
{
    int32_t n = 0;
    const Zone *z = ZONE_merged(&n);
    return Zones(z, z + n);
}

// A global because the zone callback is a plain function with no argument to carry a test's own
// list. SetUp and start() empty it.
std::vector<Zone> g_clips;

// Notes the clip rectangle in force when the manager calls back. Clip edges are exclusive at right
// and bottom, unlike zones, so the same Zone type holds two conventions here.
void recordClip()
{
    const Window *w = WINDOW_current();
    g_clips.push_back({w->clipleft, w->cliptop, w->clipright, w->clipbottom});
}

class ZoneTest : public MemoryWindowTest {
protected:
    void SetUp() override
    {
        MemoryWindowTest::SetUp();
        g_clips.clear();
    }
    void TearDown() override
    {
        // Before the base class takes its windows down, the reverse of the order in which start()
        // sets things up.
        ZONE_free();
        MemoryWindowTest::TearDown();
    }
    // Started, its two full flips done, so the next frames show their own zones.
    void start(int32_t capacity = 16)
    {
        make(200, 200, 16);
        ZONE_init(recordClip, capacity);
        // The two flips after ZONE_init cover the whole window whatever zones were added. Spending
        // them here lets a test see its own zones, and their callbacks are then cleared from the
        // list.
        ZONE_flip();
        ZONE_flip();
        g_clips.clear();
    }
    // Plays the first list as the last frame and the second as the current one, and returns the
    // merged result. Zones include their right and bottom edges, hence the + 1: 0 to 99 is a width
    // of 100. ZONE_flip between the lists makes the first one the last frame's; the final
    // ZONE_merge runs without a flip so that the result can be read.
    Zones frames(const Zones &previous, const Zones &current)
    {
        for (const Zone &z : previous)
            ZONE_addRect(z.left, z.top, z.right - z.left + 1, z.bottom - z.top + 1);
        ZONE_flip();
        for (const Zone &z : current)
            ZONE_addRect(z.left, z.top, z.right - z.left + 1, z.bottom - z.top + 1);
        ZONE_merge();
        return merged();
    }
};

TEST_F(ZoneTest, MergingSplitsOverlapsInListOrder)
{
    // An earlier zone stays whole and a later one gives up the shared part. In the second case
    // 50..149 loses 50..99 in both directions and leaves a full-width strip below, y 100..149, and
    // a strip to the right, x 100..149. Edges are inclusive, so zones meeting at x = 10 do
    // overlap, and the second then starts at 11.
    const struct {
        const char *what;
        Zones previous, current, expected;
    } cases[] = {
        {"two equal zones in one frame", {}, {{10, 10, 20, 20}, {10, 10, 20, 20}}, {{10, 10, 20, 20}}},
        {"a zone of each frame overlapping",
         {{0, 0, 99, 99}},
         {{50, 50, 149, 149}},
         {{0, 0, 99, 99}, {50, 100, 149, 149}, {100, 50, 149, 99}}},
        {"overlapping in exactly one column",
         {{0, 0, 10, 10}},
         {{10, 0, 20, 10}},
         {{0, 0, 10, 10}, {11, 0, 20, 10}}},
        {"apart", {{0, 0, 5, 5}}, {{50, 50, 60, 60}}, {{0, 0, 5, 5}, {50, 50, 60, 60}}},
        {"partly at negative x keeps x >= 0 when split",
         {{0, 0, 10, 10}},
         {{-5, 5, 5, 20}},
         {{0, 0, 10, 10}, {0, 11, 5, 20}}},
    };
    for (const auto &c : cases) {
        start();
        EXPECT_EQ(frames(c.previous, c.current), c.expected) << c.what;
        // start() runs again for the next case, so the manager and the window are dropped here,
        // and no zone of one case reaches the next.
        ZONE_free();
        WINDOW_setnone();
    }
}

TEST_F(ZoneTest, TheFirstTwoFlipsCallTheCallbackOnceForTheWholeWindow)
{
    make(64, 32, 16);
    ZONE_init(recordClip, 8);
    // Added before the first flip to show that a pending zone does not narrow the full-window
    // callbacks.
    ZONE_addRect(5, 5, 4, 4);
    ZONE_flip();
    ZONE_flip();
    ASSERT_EQ(g_clips.size(), 2u);
    for (const Zone &clip : g_clips)
        EXPECT_EQ(clip, (Zone{0, 0, 64, 32})) << "no zone clip on a full flip";
    g_clips.clear();
    // Right is 5 + 4 = 9 and bottom 6 + 3 = 9, one past the last pixel, as clip edges are.
    ZONE_addRect(5, 6, 4, 3);
    ZONE_addRect(20, 10, 2, 2);
    ZONE_flip();
    EXPECT_EQ(g_clips, (Zones{{5, 6, 9, 9}, {20, 10, 22, 12}})) << "then each zone of the frame, right and bottom exclusive";
}

TEST_F(ZoneTest, AFlipCopiesOnlyTheMergedAreaToTheDisplay)
{
    // The display page stands in as a memory window through the hidden record.
    const Window kept = *WINDOW_displayrecord();
    Window *display = make(32, 16, 16, 0x1111);
    *WINDOW_displayrecord() = *display;
    Window *source = make(32, 16, 16, 0x2222);
    ZONE_init(nullptr, 8);
    // Drops the two full flips that ZONE_init orders. Otherwise the flip below would copy all 32 *
    // 16 pixels and not just the zone.
    ZONE_reset();
    // The flip copies from the current window, so the source has to be selected before it.
    WINDOW_set(source);
    ZONE_addRect(4, 2, 3, 2);
    ZONE_flip();
    int32_t copied = 0;
    for (int32_t y = 0; y < 16; y++)
        for (int32_t x = 0; x < 32; x++)
            copied += windowpixel(display, x, y) == 0x2222 ? 1 : 0;
    // The zone is 3 wide and 2 high. The total shows that nothing outside it was copied; the two
    // pixels checked next are its opposite corners.
    EXPECT_EQ(copied, 6);
    EXPECT_EQ(windowpixel(display, 4, 2), 0x2222u);
    EXPECT_EQ(windowpixel(display, 6, 3), 0x2222u);
    EXPECT_EQ(windowpixel(source, 4, 2), 0u) << "the default callback clears the zone for the next frame";
    EXPECT_EQ(WINDOW_current()->pixels, source->pixels) << "the source is current again";
    *WINDOW_displayrecord() = kept;
}

// Through a driver: the display page is locked (and so shown) while a zone
// of this frame or the last is copied, and left alone once both are empty.
TEST_F(ZoneTest, AnUnchangedFrameLeavesTheDisplayPageAlone)
{
    HeldStub stub;
    ASSERT_EQ(stub.open(), 1);
    ASSERT_NE(DISPLAY_setvideomode(640, 480, 16, 2, 16), 0);
    make(640, 480, 16);
    ZONE_init(nullptr, 8);
    const struct {
        const char *frame;
        int32_t zones;
        bool copied;
    } frames[] = {
        {"the first full flip", 0, true},
        {"the second full flip", 0, true},
        {"one box changed", 1, true},
        {"unchanged: the last frame's box reaches the other page", 0, true},
        {"unchanged again", 0, false},
        {"unchanged a third time", 0, false},
        {"a change after the rest", 1, true},
    };
    for (const auto &f : frames) {
        for (int32_t i = 0; i < f.zones; i++)
            ZONE_addRect(10, 10, 20, 20);
        // Cleared just before the flip, so the log holds only what that flip sent to the driver.
        stub.clearlog();
        ZONE_flip();
        EXPECT_EQ(stub.log().find("window 1\nlockwindow\n") != std::string::npos, f.copied)
            << f.frame << "\n" << stub.log();
    }
    ZONE_free();
    WINDOW_setnone();
    DISPLAY_close();
    // The stub is a local object, so the driver is detached before it goes out of scope.
    BLINTH_setdriver(nullptr);
}

TEST_F(ZoneTest, PastTheCapacityNothingIsWrittenAndNothingChangedIsLost)
{
    start(4);
    // Zones start at 0, 10, 20 and 30. The rectangles at 40 and 50 find no slot and stretch the
    // fourth zone to 50 + 2 - 1 = 51.
    for (int32_t i = 0; i < 6; i++)
        ZONE_addRect(10 * i, 10 * i, 2, 2);
    int32_t n = 0;
    const Zone *current = ZONE_current(&n);
    ASSERT_EQ(n, 4) << "the list holds the capacity";
    EXPECT_EQ(current[3], (Zone{30, 30, 51, 51})) << "later rectangles grow the last zone";
    ZONE_flip();
    // Eight pieces of two frames do not fit four slots: one bounding box.
    for (int32_t i = 0; i < 4; i++)
        ZONE_addRect(100 + 3 * i, 5 * i, 1, 1);
    // Four zones of each frame, none overlapping, need eight pieces. The box runs right to 100 + 3
    // * 3 = 109, from the current frame, and down to 51, from the last one.
    ZONE_merge();
    EXPECT_EQ(merged(), (Zones{{0, 0, 109, 51}}));
}

TEST_F(ZoneTest, CallsBeforeAStartReportAndDoNothing)
{
    // The capturing handler returns, so each call carries on after its report and has to leave by
    // itself. The previous handler is put back before the check.
    DbgAbortHandler previous = DBG_setabort(captureabort);
    capturedaborts().clear();
    ZONE_new();
    ZONE_add(1, 1);
    ZONE_flip();
    DBG_setabort(previous);
    EXPECT_EQ(capturedaborts(), (std::vector<std::string>{
                                    "ZONE_new - ZONE MANAGER NOT INITIALIZED.  MUST CALL ZONE_init().\n",
                                    "ZONE_add - ZONE MANAGER NOT INITIALIZED.  MUST CALL ZONE_init().\n",
                                    "ZONE_flip - ZONE MANAGER NOT INITIALIZED.  MUST CALL ZONE_init().\n"}));
}

} // namespace
