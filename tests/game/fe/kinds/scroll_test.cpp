// The scroll bar over a stand-in list that answers the scroll protocol:
// the thumb's place in both modes, the commands each area sends on
// release, the arrows the directions press, and a drag with its sounds.
#include "game/fe/kinds/scroll.h"

#include "tests/game/fe/kinds/kinds_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint8_t KIND_SCROLL = 6;

// The defaults leave 200 - 50 = 150 to scroll through; got keeps the commands in the order they
// came.
struct Target {
    int32_t content = 200, visible = 50, position = 0;
    std::vector<std::string> got;
};

// A handler is a plain function with no place for test data, so it shares this one object with the
// tests. bar() resets it.
Target &target()
{
    static Target t;
    return t;
}

// Either axis answers the same sizes; commands are written down.
int32_t listHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    Target &t = target();
    switch (message) {
    case 1200:
    case 1201:
        return t.content;
    case 1202:
    case 1203:
        return t.visible;
    case 1204:
    case 1205:
        return t.position;
    default:
        // Messages 1206 and 1207 carry a position, which is written after the number, as in "1207
        // 75". The others are noted by number alone.
        if (message >= 1206 && message <= 1216) {
            t.got.push_back(std::to_string(message) + (message <= 1207 ? " " + std::to_string(b) : ""));
            return 0;
        }
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}

// x is in bits 0 to 10 and y in bits 11 to 21, so (105, 2) packs to 105 + 2 * 2048 = 4201. Each
// has to lie in 0 to 2047, as higher bits are cut off.
uint32_t pointerWord(int x, int y)
{
    return ((uint32_t)x & 0x7FF) | (((uint32_t)y & 0x7FF) << 11);
}

class ScrollBar : public kindtest::Page {
protected:
    // A bar at (100, 0), 16 x 120: arrows of 6 at both ends, a thumb 20
    // long; vertical unless asked, with one target "LIST".
    FrontEndObject *bar(bool vertical = true, bool proportional = false, int targets = 1)
    {
        // This drops the sizes and commands of the previous bar, so a test sets its own sizes
        // after calling bar().
        target() = Target{};
        kindtest::Fields f(456);
        f.text(184, "scroll.fsh");
        float w = vertical ? 16 : 120, h = vertical ? 120 : 16;
        f.u8(312, vertical ? 1 : 0);
        f.f32(364, w);
        f.f32(368, h);
        f.f32(372, vertical ? 16 : 6);
        f.f32(376, vertical ? 6 : 16);
        f.f32(380, vertical ? 16 : 6);
        f.f32(384, vertical ? 6 : 16);
        // The second arrow starts at 120 - 6 = 114 along the bar's axis.
        f.f32(340, vertical ? 0 : 114);
        f.f32(344, vertical ? 114 : 0);
        // Between the arrows the track is 120 - 6 - 6 = 108 long, so a thumb of 20 has 88 left to
        // travel.
        f.f32(388, vertical ? 16 : 20);
        f.f32(392, vertical ? 20 : 16);
        f.u32(396, lbi::id("LIST"));
        // No object on the page has this id, so asking for two targets gives one that is missing.
        f.u32(400, lbi::id("NONE"));
        f.u8(428, (uint8_t)targets);
        f.u32(430, proportional ? SCROLL_PROPORTIONAL : 0);
        open({kindObject(KIND_SCROLL, "SBAR", f, 100, 0, w, h), object("LIST", 0, 0, 90, 120)});
        // Set once the page is open, because the object has to exist before its handler can be
        // replaced.
        FEOBJ_send(find("LIST"), OMSG_SETHANDLER, (intptr_t)listHandler, 0);
        return find("SBAR");
    }
    static void tick(FrontEndObject *b, int x, int y)
    {
        uint32_t word = pointerWord(x, y);
        FEOBJ_send(b, OMSG_TICK, (intptr_t)&word, 3);
    }
    // The tick before the press tells the bar which area the pointer is over; press and release
    // then act on that area. The release takes the input both through a pointer and as a value.
    static void click(FrontEndObject *b, int x, int y, uint32_t input = 0x40000000)
    {
        tick(b, x, y);
        FEOBJ_send(b, OMSG_PRESS, 0, input);
        tick(b, x, y);
        uint32_t word = input;
        FEOBJ_send(b, OMSG_RELEASE, (intptr_t)&word, input);
    }
};

TEST_F(ScrollBar, TheThumbTravelsTheTrackLessItsLengthInBothModes)
{
    // In plain mode position 75 of 150 gives 6 + 88 / 2 = 50. In proportional mode the thumb is
    // 108 * 50 / 200 = 27 long, which leaves 81 to travel, so the last position is 6 + 81 = 87.
    struct Case {
        bool proportional;
        int32_t content, visible, position;
        int32_t thumb, travel;
    } cases[] = {
        {false, 200, 50, 0, 6, 88},    {false, 200, 50, 75, 50, 88}, {false, 200, 50, 150, 94, 88},
        {true, 200, 50, 0, 6, 81},     {true, 200, 50, 150, 87, 81}, // a quarter of 108 long
        {false, 50, 50, 10, 6, 88},    {true, 0, 0, 10, 6, 88},      // nothing to place: the origin
        {false, 30, 50, 5, 6, 88},     // content raised to visible
    };
    for (const Case &c : cases) {
        FrontEndObject *b = bar(true, c.proportional);
        target().content = c.content;
        target().visible = c.visible;
        target().position = c.position;
        // The tick makes the bar read the sizes just set; the pointer at (0, 0) is outside it.
        tick(b, 0, 0);
        EXPECT_EQ(FEOBJ_send(b, SCROLL_THUMB, 0, 0), c.thumb) << c.proportional << " " << c.position;
        EXPECT_EQ(FEOBJ_send(b, SCROLL_TRAVEL, 0, 0), c.travel) << c.proportional << " " << c.content;
    }
}

TEST_F(ScrollBar, ReleaseSendsTheCommandOfTheAreaUnderThePointer)
{
    // With the thumb at 50 to 70, 55 is on it, 20 before it and 100 after it. Horizontal bars add
    // their x of 100. There the first arrow sends 1211 and the second 1210, the other way round
    // from the vertical pair.
    struct Case {
        bool vertical;
        int x, y;
        std::string command;
    } cases[] = {
        {true, 105, 2, "1208"},  {true, 105, 117, "1209"}, {true, 105, 55, "1216"},
        {true, 105, 20, "1212"}, {true, 105, 100, "1213"}, {false, 102, 5, "1211"},
        {false, 217, 5, "1210"}, {false, 110, 5, "1215"},  {false, 200, 5, "1214"},
    };
    for (const Case &c : cases) {
        FrontEndObject *b = bar(c.vertical);
        target().position = 75; // the thumb in the middle
        click(b, c.x, c.y);
        EXPECT_EQ(target().got, std::vector<std::string>{c.command}) << c.vertical << " " << c.x << "," << c.y;
    }
}

TEST_F(ScrollBar, DirectionsPressTheArrowsOfTheBarsAxis)
{
    struct Case {
        bool vertical;
        uint32_t direction;
        std::vector<std::string> commands;
    } cases[] = {
        {true, 0x4000000, {"1208"}}, {true, 0x8000000, {"1209"}},   {true, 0x10000000, {}},
        {false, 0x20000000, {"1211"}}, {false, 0x10000000, {"1210"}}, {false, 0x4000000, {}},
    };
    for (const Case &c : cases) {
        FrontEndObject *b = bar(c.vertical);
        WIDGET_clearRequests();
        // With no area under the pointer, a command can come only from the direction bit.
        // Directions across the bar's axis give neither a command nor a sound.
        click(b, 0, 300, c.direction); // the pointer far from the bar
        EXPECT_EQ(target().got, c.commands) << c.vertical << " " << std::hex << c.direction;
        EXPECT_EQ(sounds(), c.commands.empty() ? std::vector<int32_t>{} : std::vector<int32_t>{4});
    }
}

TEST_F(ScrollBar, APressWithNothingToScrollOrNoTargetDoesNothing)
{
    FrontEndObject *b = bar();
    // Content equal to the visible size leaves a range of 0.
    target().content = target().visible = 50;
    click(b, 105, 2);
    EXPECT_TRUE(target().got.empty());
    EXPECT_EQ(FEOBJ_isPressed(b), 0);
    b = bar(true, false, 0);
    click(b, 105, 2);
    EXPECT_TRUE(target().got.empty());
    // The low five bits of the state hold the area under the pointer.
    EXPECT_EQ(WIDGET_scrollState(b) & 0x1F, 0);
}

TEST_F(ScrollBar, DraggingPastTheEndSoundsOnceAndTellsEveryTarget)
{
    FrontEndObject *b = bar(true, false, 2); // the second target is missing
    // The pointer takes the thumb 4 below its top at 6.
    tick(b, 105, 10);
    FEOBJ_send(b, OMSG_PRESS, 0, 0x40000000);
    ASSERT_TRUE(WIDGET_scrollState(b) & SCROLL_THUMBHELD);
    WIDGET_clearRequests();
    // At 54 the pointer has moved 44, which puts the thumb at 50 and the list at 75. The later
    // places would carry it past 94, so it stops there, at position 150.
    for (int y : {54, 150, 200, 210})
        tick(b, 105, y);
    // The thumb follows the pointer's moves: 44 of 88 is half of 150; then
    // it is held at the end through two more moves, with one sound.
    EXPECT_EQ(target().got, (std::vector<std::string>{"1207 75", "1207 150", "1207 150", "1207 150"}));
    EXPECT_EQ(sounds(), (std::vector<int32_t>{4, 6}));
    WIDGET_clearRequests();
    tick(b, 105, 200);
    EXPECT_EQ(sounds(), std::vector<int32_t>{4}) << "free again";
    // The pointer went from 210 back to 200, so the thumb moved 10 up from its end at 94. A drag
    // adds up moves; it does not place the thumb under the pointer.
    EXPECT_EQ(FEOBJ_send(b, SCROLL_THUMB, 0, 0), 84);
}

TEST_F(ScrollBar, LosingTheFocusForgetsTheAreaUnderThePointer)
{
    FrontEndObject *b = bar();
    tick(b, 105, 2);
    EXPECT_EQ(WIDGET_scrollState(b) & 0x1F, SCROLL_FIRSTARROW);
    FEOBJ_send(b, OMSG_UNFOCUS, 0, 0);
    EXPECT_EQ(WIDGET_scrollState(b) & 0x1F, 0);
}

} // namespace
