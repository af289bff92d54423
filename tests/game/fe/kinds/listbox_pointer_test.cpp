// The pointer on a list: choosing items and rows, linked lists following,
// disabled items refusing clicks; the fill callback and the ring; editing
// a cell in place; objects placed over the cells that name them.
#include "game/fe/kinds/listbox.h"

#include "engine/gfx/display.h"
#include "game/fe/core/screen.h"
#include "game/fe/res/tex.h"
#include "tests/game/fe/kinds/list_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using listtest::Lists;
using listtest::Shape;

// Belongs to the flags of the object itself, not to those of its list part.
constexpr uint32_t OBJECT_HIGHLIGHT = 1u << 5;

// Packs a position into one word, x in the low 11 bits and y above them: (150, 30) gives 150 + 30
// * 2048 = 61590. An x outside 0 to 2047 would spill into y.
uint32_t at(int32_t x, int32_t y)
{
    return (uint32_t)x | (uint32_t)y << 11;
}

// The message takes the address of the packed word, not its value, so the word has to stay alive
// for the length of the send.
void point(FrontEndObject *o, int32_t x, int32_t y)
{
    uint32_t word = at(x, y);
    FEOBJ_send(o, OMSG_POINTER, (intptr_t)&word, 0);
}

// Cells are 100 by 20 pixels, so (150, 30) is column 1 of row 1, item 1 * 3 + 1 = 4. The point
// (150, 50) would be item 7, one past the last, and x 350 lies right of the third column.
TEST_F(Lists, ThePointerChoosesItemsOrRows)
{
    FrontEndObject *grid = make({7, 3, 3, 3, 3});
    ListBoxPart *l = LISTBOX_part(grid);
    // Only a focused list follows the pointer.
    point(grid, 150, 30);
    EXPECT_EQ(l->selected, 0);
    FEOBJ_send(grid, OMSG_FOCUS, 0, 0);
    take();
    point(grid, 150, 30);
    EXPECT_EQ(l->selected, 4);
    EXPECT_TRUE(l->states[4] & ITEM_SELECTED);
    EXPECT_FALSE(l->states[0] & ITEM_SELECTED);
    EXPECT_EQ(take(), (std::vector<std::string>{"S page 1047"}));
    // Past the count, or below the rows in use: nothing.
    point(grid, 150, 50);
    EXPECT_EQ(l->selected, 4);
    point(grid, 350, 10);
    EXPECT_EQ(l->selected, 4);
    // From here the pointer picks the first item of the row, whatever the column: (250, 5) gives 0
    // where item pointing would give 2.
    FEOBJ_send(grid, LIST_ROWPOINTING, 0, 0);
    point(grid, 250, 5);
    EXPECT_EQ(l->selected, 0);
    // Holding the selection keeps it.
    FEOBJ_send(grid, LIST_HOLDON, 0, 0);
    EXPECT_EQ(FEOBJ_send(grid, LIST_ISHELD, 0, 0), 1);
    // Without the hold this point would select 3, the first item of row 1.
    point(grid, 150, 30);
    EXPECT_EQ(l->selected, 0);
}

// The lists share row numbers, not item numbers. At y 45 both point to row 2, which is item 2 in
// the single column and 2 * 2 = 4 in the list with two items a row.
TEST_F(Lists, LinkedListsFollowThePointedRowWithOneSound)
{
    FrontEndObject *names = make({6, 1, 6, 6, 1});
    FrontEndObject *scores = make({12, 2, 6, 6, 2}, 300, 0);
    // An entry that is only marked as loaded serves as the highlight. The list keeps its address,
    // so it has to live as long as the pointing goes on.
    TextureEntry loaded{};
    loaded.flags = TEX_LOADED;
    LISTBOX_part(names)->highlight = &loaded;
    names->flags |= OBJECT_HIGHLIGHT;
    FEOBJ_send(names, LIST_LINK, (intptr_t)scores, 0);
    FEOBJ_send(names, OMSG_FOCUS, 0, 0);
    WIDGET_clearRequests();
    point(names, 10, 45);
    EXPECT_EQ(LISTBOX_part(names)->selected, 2);
    EXPECT_EQ(LISTBOX_part(scores)->selected, 4);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{1}));
    // The focus of any list of the chain lights the highlight.
    EXPECT_EQ(LISTBOX_part(scores)->link, nullptr);
    WIDGET_clearRequests();
    // Two moves, to row 4 and then row 1, make two sounds and not four: the linked list follows in
    // silence, ending on item 1 * 2 = 2.
    point(names, 10, 85);
    point(names, 10, 25);
    EXPECT_EQ(LISTBOX_part(scores)->selected, 2);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{1, 1}));
}

TEST_F(Lists, AClickOnADisabledSelectedItemIsRefused)
{
    FrontEndObject *o = make({3, 1, 3, 3, 1});
    // Item 0 is the one selected in a new list, so disabling it is what the press below runs into.
    FEOBJ_send(o, LIST_SETSTATE, 0, ITEM_DISABLED);
    WIDGET_clearRequests();
    FEOBJ_send(o, OMSG_PRESS, 0, 0x40000000);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{0}));
    EXPECT_FALSE(FEOBJ_isPressed(o));
    // The press code from the keyboard is not the pointer's click.
    FEOBJ_send(o, OMSG_PRESS, 0, 0x20000);
    EXPECT_TRUE(FEOBJ_isPressed(o));
}

// The fill callback is handed over as a bare function address and can carry no state, so the count
// lives outside it and is reset before each draw.
int32_t g_fills = 0;
// Names the row by the last digit of its item, so a cell shows which item it was filled for; item
// 3 becomes row3.
void fillRow(FrontEndObject *list, int32_t item)
{
    g_fills++;
    std::u16string row = u"row" + std::u16string(1, (char16_t)(u'0' + item % 10));
    FEOBJ_send(list, LIST_SETROW, (intptr_t)row.c_str(), item);
}

TEST_F(Lists, TheFillCallbackFillsWhatIsShownAndARingRefillsAfterEveryScroll)
{
    for (bool ring : {false, true}) {
        SCOPED_TRACE(ring ? "ring" : "plain");
        FrontEndObject *o = FEOBJ_create(KIND_LISTBOX, page);
        ListBoxPart *l = LISTBOX_part(o);
        l->flags = ring ? LIST_RING : 0;
        l->perRow = 1;
        l->rows = 10;
        l->visibleRows = 3;
        l->visiblePerRow = 1;
        l->rowHeight = 20;
        l->itemWidth = 100;
        l->charsPerItem = 16;
        const char16_t format[] = u"w100{%s}";
        // The 8 is the length of the format text without its closing zero, and has to change along
        // with the text.
        std::copy(format, format + 8, l->format);
        o->width = 100;
        o->height = 60;
        FEOBJ_send(o, OMSG_LOAD, 0, 0);
        FEOBJ_send(o, LIST_SETFILL, (intptr_t)fillRow, 0);
        FEOBJ_send(o, LIST_SETCOUNT, 0, 10);
        std::vector<int32_t> fills;
        // Marking the object dirty first means that a count of 0 tells of rows kept from the last
        // draw, not of a draw that had nothing to do.
        auto drawNow = [&] {
            g_fills = 0;
            FEOBJ_markDirty(o);
            FEOBJ_send(o, OMSG_DRAW, 0, 0);
            fills.push_back(g_fills);
        };
        drawNow();
        drawNow();
        FEOBJ_send(o, LIST_SCROLLDOWN, 0, 0);
        drawNow();
        drawNow();
        // The first draw fills the three visible rows and the second none. After scrolling one row
        // all three are filled again, not just the one that came into view, with or without the
        // ring. Drawing also takes LIST_SCROLLED down again.
        EXPECT_EQ(fills, (std::vector<int32_t>{3, 0, 3, 0}));
        EXPECT_EQ(cell(o, 3, 0), "row3");
        EXPECT_FALSE(l->flags & LIST_SCROLLED);
    }
}

// The edit filter gets one character code and accepts it by returning non-zero.
int32_t digitsOnly(int32_t code)
{
    return code >= u'0' && code <= u'9';
}

TEST_F(Lists, ACellEditedInPlaceRebuildsItsRow)
{
    listtest::loadPlainKeys();
    // The typed keys go through the key map, so without this a missing map would look like an
    // editing failure.
    ASSERT_EQ(LANG_keyChar('7'), u'7');
    FrontEndObject *o = make({0, 1, 3, 3, 1, false, 20, 200, "w100{%s}w60{%s}", 32});
    ListBoxPart *l = LISTBOX_part(o);
    // Leaves room beyond the three characters reached below, so it is the filter and not the
    // length that turns x away.
    l->editLongest = 4;
    FEOBJ_send(o, LIST_APPEND, (intptr_t)u"Bob;12", 0);
    FEOBJ_send(o, LIST_SETFILTER, (intptr_t)digitsOnly, 0);
    FEOBJ_send(o, LIST_EDITSTART, 0, 1);
    ASSERT_EQ(FEOBJ_send(o, LIST_ISEDITING, 0, 0), 1);
    EXPECT_TRUE(FE_inTextEntry());
    // Editing begins with the cursor behind the last character of 12, which is why the 7 is
    // appended.
    EXPECT_EQ(l->edit.cursor, 2);
    uint32_t word = 0;
    FEOBJ_send(o, OMSG_RELEASE, (intptr_t)&word, '7');
    FEOBJ_send(o, OMSG_RELEASE, (intptr_t)&word, 'x');
    EXPECT_EQ(cell(o, 0, 0), "Bob");
    EXPECT_EQ(cell(o, 0, 1), "127");
    // The semicolon of the appended text is gone: the first cell ends in a zero of its own, so
    // reading from the start of the item text stops after Bob.
    EXPECT_EQ(std::u16string(l->items), u"Bob");
    FEOBJ_send(o, LIST_REMEMBER, 0, 1);
    char16_t copy[8] = {};
    FEOBJ_send(o, LIST_COPYREMEMBERED, (intptr_t)copy, 0);
    EXPECT_EQ(std::u16string(copy), u"127");
    FEOBJ_send(o, LIST_EDITEND, 0, 0);
    EXPECT_EQ(FEOBJ_send(o, LIST_ISEDITING, 0, 0), 0);
    EXPECT_FALSE(FE_inTextEntry());
}

TEST_F(Lists, AnObjectGoesOverTheCellThatNamesItOrOutOfSight)
{
    FrontEndObject *o = make({0, 1, 3, 3, 1, false, 20, 200, "w100{%s}w60ar{%s}w20{%o}", 32}, 10, 50);
    FrontEndObject *flag = FEOBJ_create(KIND_LISTBOX, page);
    // Object ids are four characters padded with spaces, while the cell that names this one holds
    // just the 7.
    flag->id = lbi::id("7   ");
    EXPECT_EQ(FEOBJ_send(o, LIST_PLACEOBJECT, (intptr_t)flag, 0), 0);
    // With no row naming it the object is parked at the display's right edge. The answer is 0 even
    // though the object was moved.
    EXPECT_EQ(flag->x, (float)DISPLAY_width());
    FEOBJ_send(o, LIST_APPEND, (intptr_t)u"Alpha;Beta;0", 0);
    FEOBJ_send(o, LIST_APPEND, (intptr_t)u"Gamma;Delta;7", 0);
    EXPECT_EQ(FEOBJ_send(o, LIST_PLACEOBJECT, (intptr_t)flag, 0), 1);
    // The list stands at (10, 50). The naming cell comes after cells of 100 and 60 pixels, giving
    // x 170, and sits in the second row, giving y 70.
    EXPECT_EQ(flag->x, 10 + 160.0f);
    EXPECT_EQ(flag->y, 50 + 20.0f);
    // Asking again with the object already over its cell answers 0.
    EXPECT_EQ(FEOBJ_send(o, LIST_PLACEOBJECT, (intptr_t)flag, 0), 0);
}

} // namespace
