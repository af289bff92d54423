// The scroll bar against a real list box: a list of 20 rows with 5 shown
// drives the thumb in 15 row steps, the second arrow scrolls the list one
// row, and a proportional thumb is a quarter of the track.
#include "game/fe/kinds/scroll.h"

#include "tests/game/fe/kinds/kinds_fixture.h"
#include "tests/game/fe/kinds/list_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint8_t KIND_SCROLL = 6;

class ScrollList : public listtest::Lists {
protected:
    // A vertical bar at (200, 0), 16 x 120, arrows of 6, a thumb 20 long,
    // driving "LIST": 20 rows of 10 with 5 shown.
    FrontEndObject *bar(bool proportional)
    {
        kindtest::Fields f(456);
        f.u8(312, 1);
        f.f32(364, 16);
        f.f32(368, 120);
        f.f32(372, 16);
        f.f32(376, 6);
        f.f32(380, 16);
        f.f32(384, 6);
        f.f32(344, 114);
        f.f32(388, 16);
        f.f32(392, 20);
        f.u32(396, lbi::id("LIST"));
        f.u8(428, 1);
        f.u32(430, proportional ? SCROLL_PROPORTIONAL : 0);
        lbi::Object o = object("SBAR", 200, 0, 16, 120);
        o.kind = KIND_SCROLL;
        o.kindBytes = f.bytes;
        layout("page.lbi", {}, {o});
        FE_gotoScreen("other", 0);
        FE_update();
        FE_gotoScreen("page", 0);
        FE_update();
        page = SCREEN_top();
        list = make({20, 1, 20, 5, 1, false, 10, 100});
        list->id = lbi::id("LIST");
        SCREEN_sortIds(page);
        return FEOBJ_findChild(page, lbi::id("SBAR"));
    }
    static void tick(FrontEndObject *b, int x, int y)
    {
        uint32_t word = ((uint32_t)x & 0x7FF) | (((uint32_t)y & 0x7FF) << 11);
        FEOBJ_send(b, OMSG_TICK, (intptr_t)&word, 3);
    }
    FrontEndObject *list = nullptr;
};

TEST_F(ScrollList, TheSecondArrowScrollsTheListOneRowAndTheThumbFollows)
{
    FrontEndObject *b = bar(false);
    tick(b, 205, 117);
    EXPECT_EQ(FEOBJ_send(b, SCROLL_TRAVEL, 0, 0), 88);
    EXPECT_EQ(FEOBJ_send(b, SCROLL_THUMB, 0, 0), 6);
    FEOBJ_send(b, OMSG_PRESS, 0, 0x40000000);
    uint32_t word = 0x40000000;
    FEOBJ_send(b, OMSG_RELEASE, (intptr_t)&word, word);
    EXPECT_EQ(FEOBJ_send(list, SCROLL_OFFSETY, 0, 0), 10) << "one row down";
    tick(b, 0, 300);
    // One of 15 row steps along 88 pixels.
    EXPECT_EQ(FEOBJ_send(b, SCROLL_THUMB, 0, 0), std::lround(6.0 + 88.0 / 15.0));
}

TEST_F(ScrollList, AProportionalThumbIsAQuarterOfTheTrack)
{
    FrontEndObject *b = bar(true);
    tick(b, 0, 300);
    EXPECT_EQ(FEOBJ_send(b, SCROLL_TRAVEL, 0, 0), 108 - 27);
}

} // namespace
