// Moving the selection and scrolling: tables of (list shape, start,
// operation) against (selection, offset, sound), the queries on the same
// cases, and what the list tells its screen.
#include "game/fe/kinds/listbox.h"

#include "game/fe/core/input.h"
#include "tests/game/fe/kinds/list_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using listtest::Lists;
using listtest::Shape;

// Kept apart from 0 because 0 is itself a sound number, so a silent step must read as something no
// request can be mistaken for.
constexpr int32_t NO_SOUND = -1;

// count, per row, rows, visible rows, visible per row, wrap.
const Shape COLUMN5{5, 1, 5, 3, 1};
// The first five fields are those of COLUMN5 and the trailing true turns wrapping on. Five
// 20-pixel rows in a view of three can scroll (5 - 3) * 20 = 40 pixels, which is the offset the
// tables use for the end.
const Shape COLUMN5WRAP{5, 1, 5, 3, 1, true};
// Seven items at three per row fill rows of 3, 3 and 1, so item 6 stands alone in the last row.
// The short-row cases rest on that.
const Shape GRID7{7, 3, 3, 3, 3};
const Shape GRID7WRAP{7, 3, 3, 3, 3, true};
// No items in a list that still has five rows, so a move has nowhere to go although the rows
// exist.
const Shape EMPTY{0, 1, 5, 3, 1};
// Six items side by side with three in view, so this shape scrolls sideways, 100 pixels an item.
const Shape ROW{6, 6, 1, 1, 3};

// Reads request 0 only, so a second sound from the same step would go unnoticed here. An empty
// queue gives NO_SOUND rather than a read of a request that is not there.
int32_t firstSound()
{
    return WIDGET_requestCount() ? WIDGET_request(0) : NO_SOUND;
}

// Each row gets a list of its own, put straight into its starting state through the part's fields.
// The query goes out before the move, since the move changes the selection and offset that the
// query judges.
TEST_F(Lists, MovesFollowTheirRulesAndTheQueryAgrees)
{
    // In the sound column 4 is a step that was made and 6 a bump against an end. NO_SOUND is the
    // wrap that lands where it began: item 6 is the only one in its row, so moving right wraps
    // from 6 to 6.
    const struct {
        const char *name;
        Shape shape;
        int16_t selected;
        float offsetY, offsetX;
        int32_t message;
        int16_t wantSelected;
        float wantY, wantX;
        int32_t sound;
    } rows[] = {
        {"down inside the view", COLUMN5, 0, 0, 0, LIST_MOVEDOWN, 1, 0, 0, 4},
        {"down scrolls a row", COLUMN5, 2, 0, 0, LIST_MOVEDOWN, 3, 20, 0, 4},
        {"down at the end bumps", COLUMN5, 4, 40, 0, LIST_MOVEDOWN, 4, 40, 0, 6},
        {"down at the end wraps", COLUMN5WRAP, 4, 40, 0, LIST_MOVEDOWN, 0, 0, 0, 4},
        {"up at the start bumps", COLUMN5, 0, 0, 0, LIST_MOVEUP, 0, 0, 0, 6},
        {"up at the start wraps", COLUMN5WRAP, 0, 0, 0, LIST_MOVEUP, 4, 40, 0, 4},
        {"up scrolls back", COLUMN5, 1, 20, 0, LIST_MOVEUP, 0, 0, 0, 4},
        {"right on a short last row bumps", GRID7, 6, 0, 0, LIST_MOVERIGHT, 6, 0, 0, 6},
        {"right on a short last row wraps onto itself", GRID7WRAP, 6, 0, 0, LIST_MOVERIGHT, 6, 0, 0, NO_SOUND},
        {"left at a row's start bumps", GRID7, 3, 0, 0, LIST_MOVELEFT, 3, 0, 0, 6},
        {"left at a row's start wraps", GRID7WRAP, 3, 0, 0, LIST_MOVELEFT, 5, 0, 0, 4},
        {"up a row of the grid", GRID7, 6, 0, 0, LIST_MOVEUP, 3, 0, 0, 4},
        {"down past the short row bumps", GRID7, 5, 0, 0, LIST_MOVEDOWN, 5, 0, 0, 6},
        {"down into the short row", GRID7, 3, 0, 0, LIST_MOVEDOWN, 6, 0, 0, 4},
        {"right scrolls an item", ROW, 2, 0, 0, LIST_MOVERIGHT, 3, 0, 100, 4},
        {"left scrolls back", ROW, 1, 0, 100, LIST_MOVELEFT, 0, 0, 0, 4},
        // A list of one row walks with up and down by scrolling 2 pixels.
        {"up on a single row scrolls", ROW, 2, 0, 0, LIST_MOVEUP, 2, 0, 0, 6},
        {"down on an empty list bumps", EMPTY, 0, 0, 0, LIST_MOVEDOWN, 0, 0, 0, 6},
    };
    // Pairs each move with the direction its query takes. A message used in the table but absent
    // here would leave the direction at 0 and ask a meaningless question.
    const std::pair<int32_t, uint32_t> queries[] = {
        {LIST_MOVEUP, DIR_UP}, {LIST_MOVEDOWN, DIR_DOWN}, {LIST_MOVERIGHT, DIR_RIGHT}, {LIST_MOVELEFT, DIR_LEFT}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FrontEndObject *o = make(row.shape);
        ListBoxPart *l = LISTBOX_part(o);
        l->selected = row.selected;
        l->offsetY = row.offsetY;
        l->offsetX = row.offsetX;
        uint32_t direction = 0;
        for (const auto &q : queries)
            direction = q.first == row.message ? q.second : direction;
        int32_t can = FEOBJ_send(o, LIST_CANMOVE, 0, direction);
        // Throws away what building the list and asking the query logged, so that the take after
        // the move holds the move's messages alone.
        take();
        FEOBJ_send(o, row.message, 0, 0);
        EXPECT_EQ(l->selected, row.wantSelected);
        EXPECT_EQ(l->offsetY, row.wantY);
        EXPECT_EQ(l->offsetX, row.wantX);
        EXPECT_EQ(firstSound(), row.sound);
        // The query answers no exactly where a move bumps.
        bool vertical = direction == DIR_UP || direction == DIR_DOWN;
        // The answer is compared only when the list has the flag for the axis of the move; without
        // it the move is still made and checked, but the query is not. A silent wrap counts as
        // possible, because only sound 6 stands for no.
        if ((l->flags & (vertical ? LIST_VERTICAL : LIST_HORIZONTAL))) {
            EXPECT_EQ(can, row.sound == 6 ? 0 : 1);
        }
        // The screen hears of a new position after every move.
        bool changed = false, selection = false;
        for (const std::string &t : take()) {
            changed |= t == "S page 22";
            selection |= t == "S page 1047";
        }
        // This holds for bumps and for the empty list too, where neither offset nor selection
        // changed. The selection message is stricter and must come exactly when the selected index
        // differs.
        EXPECT_TRUE(changed);
        EXPECT_EQ(selection, row.wantSelected != row.selected);
    }
}

// Offsets are in pixels and stop at a limit of content less view: (10 - 3) * 20 = 140 down for
// TALL and (10 - 3) * 100 = 700 across for WIDE. The selection is not looked at here.
TEST_F(Lists, ScrollsStepAndStopAtTheirEnds)
{
    const Shape TALL{10, 1, 10, 3, 1};
    const Shape TALLWRAP{10, 1, 10, 3, 1, true};
    const Shape WIDE{10, 10, 1, 1, 3};
    // A row step is 20 pixels, a fine step 2 down or up and 8 across, and a page is the whole
    // view, 60 or 300. A page down cut short at the limit (120 + 60 becomes 140) still sounds 4,
    // while a page up cut short at the top (20 - 60 becomes 0) sounds 6. Snapping drops to the row
    // boundary below, 37 to 20, in silence.
    const struct {
        const char *name;
        Shape shape;
        float offsetY, offsetX;
        int32_t message;
        float wantY, wantX;
        int32_t sound;
        uint32_t direction; // the scroll query's direction for this step
    } rows[] = {
        {"up a row", TALL, 40, 0, LIST_SCROLLUP, 20, 0, 4, DIR_UP},
        {"up at the top", TALL, 0, 0, LIST_SCROLLUP, 0, 0, 6, DIR_UP},
        {"up at the top wraps to the limit", TALLWRAP, 0, 0, LIST_SCROLLUP, 140, 0, 4, DIR_UP},
        {"down a row", TALL, 0, 0, LIST_SCROLLDOWN, 20, 0, 4, DIR_DOWN},
        // The query looks at the rows needed, not the limit: no query here.
        {"down at the limit", TALL, 140, 0, LIST_SCROLLDOWN, 140, 0, 6, 0},
        {"down before the limit", TALL, 120, 0, LIST_SCROLLDOWN, 140, 0, 4, DIR_DOWN},
        {"down wraps at the end", TALLWRAP, 180, 0, LIST_SCROLLDOWN, 0, 0, 4, DIR_DOWN},
        {"fine up", TALL, 5, 0, LIST_FINEUP, 3, 0, 4, 0},
        {"fine up at the top", TALL, 1, 0, LIST_FINEUP, 0, 0, 6, 0},
        {"fine down clamps", TALL, 139, 0, LIST_FINEDOWN, 140, 0, 6, 0},
        {"page down", TALL, 0, 0, SCROLL_PAGEDOWN, 60, 0, 4, 0},
        {"page down to the limit", TALL, 120, 0, SCROLL_PAGEDOWN, 140, 0, 4, 0},
        {"page down past the end", TALL, 140, 0, SCROLL_PAGEDOWN, 140, 0, 6, 0},
        {"page up", TALL, 100, 0, SCROLL_PAGEUP, 40, 0, 4, 0},
        {"page up past the top", TALL, 20, 0, SCROLL_PAGEUP, 0, 0, 6, 0},
        {"right an item", WIDE, 0, 0, SCROLL_RIGHT, 0, 100, 4, DIR_RIGHT},
        {"right at the limit", WIDE, 0, 700, SCROLL_RIGHT, 0, 700, 6, DIR_RIGHT},
        {"left at the start", WIDE, 0, 0, SCROLL_LEFT, 0, 0, 6, DIR_LEFT},
        {"fine left", WIDE, 0, 20, LIST_FINELEFT, 0, 12, 4, 0},
        {"page right", WIDE, 0, 0, SCROLL_PAGERIGHT, 0, 300, 4, 0},
        {"page left past the start", WIDE, 0, 100, SCROLL_PAGELEFT, 0, 0, 6, 0},
        {"snap", TALL, 37, 0, SCROLL_SNAP, 20, 0, NO_SOUND, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FrontEndObject *o = make(row.shape);
        ListBoxPart *l = LISTBOX_part(o);
        l->offsetY = row.offsetY;
        l->offsetX = row.offsetX;
        // Asked before the scroll for the same reason as with moves. A direction of 0 marks a row
        // without a query, and -1 is then never compared.
        int32_t can = row.direction ? FEOBJ_send(o, LIST_CANSCROLL, 0, row.direction) : -1;
        FEOBJ_send(o, row.message, 0, 0);
        EXPECT_EQ(l->offsetY, row.wantY);
        EXPECT_EQ(l->offsetX, row.wantX);
        EXPECT_EQ(firstSound(), row.sound);
        // The flag goes up even when the offset stayed put, as in a bump at the top.
        EXPECT_TRUE(l->flags & LIST_SCROLLED);
        if (row.direction) {
            EXPECT_EQ(can, row.sound == 6 ? 0 : 1);
        }
    }
}

// Paging drags the selection along only as far as the view requires. Down from offset 0 the view
// starts at row 3, so item 0 gives way to 3, the first one shown. Up from 140 the offset becomes
// 80, rows 4 to 6 show, and item 9 gives way to 6, the last one shown.
TEST_F(Lists, PagingMovesTheSelectionIntoView)
{
    FrontEndObject *o = make({10, 1, 10, 3, 1});
    ListBoxPart *l = LISTBOX_part(o);
    FEOBJ_send(o, SCROLL_PAGEDOWN, 0, 0);
    EXPECT_EQ(l->selected, 3);
    l->selected = 9;
    l->offsetY = 140;
    FEOBJ_send(o, SCROLL_PAGEUP, 0, 0);
    EXPECT_EQ(l->offsetY, 80);
    EXPECT_EQ(l->selected, 6);
    // A list no longer than its view only bumps.
    FrontEndObject *shortList = make({3, 1, 5, 3, 1});
    // Drops the sounds of the two pages above, which would otherwise stand in front of the bump.
    WIDGET_clearRequests();
    FEOBJ_send(shortList, SCROLL_PAGEDOWN, 0, 0);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{6}));
    EXPECT_EQ(LISTBOX_part(shortList)->offsetY, 0);
}

TEST_F(Lists, AHiddenOrDisabledListNeitherMovesNorScrolls)
{
    for (int32_t message : {OMSG_HIDE, OMSG_DISABLE}) {
        // A fresh list for each message, so that hiding and disabling are tested apart. With ten
        // items and the first selected, every step below would succeed on a list in normal state.
        FrontEndObject *o = make({10, 1, 10, 3, 1});
        FEOBJ_send(o, message, 0, 0);
        FEOBJ_send(o, LIST_MOVEDOWN, 0, 0);
        FEOBJ_send(o, LIST_SCROLLDOWN, 0, 0);
        FEOBJ_send(o, SCROLL_SETY, 0, 40);
        EXPECT_EQ(LISTBOX_part(o)->selected, 0);
        EXPECT_EQ(LISTBOX_part(o)->offsetY, 0);
        EXPECT_EQ(FEOBJ_send(o, LIST_CANMOVE, 0, DIR_DOWN), 0);
        EXPECT_EQ(FEOBJ_send(o, LIST_CANSCROLL, 0, DIR_DOWN), 0);
    }
}

TEST_F(Lists, TheScrollProtocolReportsTheContentAndTheView)
{
    FrontEndObject *o = make({10, 1, 10, 3, 1});
    EXPECT_EQ(FEOBJ_send(o, SCROLL_CONTENTHEIGHT, 0, 0), 200);
    EXPECT_EQ(FEOBJ_send(o, SCROLL_VISIBLEHEIGHT, 0, 0), 60);
    EXPECT_EQ(FEOBJ_send(o, SCROLL_CONTENTWIDTH, 0, 0), 100);
    EXPECT_EQ(FEOBJ_send(o, SCROLL_VISIBLEWIDTH, 0, 0), 100);
    // Setting an offset clamps at both ends: 500 becomes the limit of 140, and -5 becomes 0.
    FEOBJ_send(o, SCROLL_SETY, 0, 500);
    EXPECT_EQ(FEOBJ_send(o, SCROLL_OFFSETY, 0, 0), 140);
    FEOBJ_send(o, SCROLL_SETY, 0, -5);
    EXPECT_EQ(FEOBJ_send(o, SCROLL_OFFSETY, 0, 0), 0);
    EXPECT_EQ(FEOBJ_send(o, LIST_CLAMPSELECTION, 0, 0), 0);
    // Selecting scrolls just far enough to show the item. Row 8 becomes the last of three shown,
    // so the first is 6 and the offset 6 * 20 = 120.
    FEOBJ_send(o, LIST_SELECT, 0, 8);
    EXPECT_EQ(FEOBJ_send(o, LIST_FIRSTROW, 0, 0), 6);
    EXPECT_EQ(FEOBJ_send(o, SCROLL_OFFSETY, 0, 0), 120);
}

TEST_F(Lists, AMoveSetsTheListsKeyRepeat)
{
    FrontEndObject *o = make({10, 1, 10, 3, 1});
    LISTBOX_part(o)->repeat = 9;
    FE_setRepeatDelay(6);
    FEOBJ_send(o, LIST_MOVEDOWN, 0, 0);
    EXPECT_EQ(FE_getRepeatDelay(), 9);
    LISTBOX_part(o)->repeat = -1;
    // The first move left the shared delay at 9, so it is put back to 6. Only then does reading 6
    // after the next move show that a repeat of -1 leaves the delay alone.
    FE_setRepeatDelay(6);
    FEOBJ_send(o, LIST_MOVEDOWN, 0, 0);
    EXPECT_EQ(FE_getRepeatDelay(), 6);
}

} // namespace
