// The tournament tree: clamping of the offsets per column, the glide along
// its curve with its sounds, the content size, and what a cell draws where.
#include "game/fe/kinds/tree.h"

#include "engine/timer/timer.h"
#include "game/fe/text/rect.h"
#include "tests/game/fe/kinds/kinds_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Kind number handed to kindObject, which makes the page's one object a tree.
constexpr uint8_t KIND_TREE = 17;

// Each test opens a page holding a single tree, fills its columns, sets the content size and then
// drives the object by messages, reading the results back through the WIDGET_ calls. The content
// size is set apart from the columns, so a test can claim more columns or rows than it fills.
class Tree : public kindtest::Page {
protected:
    // Cells 100 x 20 with gaps 10 and 5: column step 110, row step 25.
    FrontEndObject *tree(float width, float height, float columnGap = 10.0f, float rowGap = 5.0f)
    {
        // The first argument of f32 is a position in the kind's own fields, 300 and 304 being the
        // cell's width and height. A step is cell size plus gap, 100 + 10 across and 20 + 5 down,
        // so a negative gap can bring a step to zero or below.
        kindtest::Fields f(444);
        f.f32(300, 100.0f);
        f.f32(304, 20.0f);
        f.f32(308, columnGap);
        f.f32(312, rowGap);
        f.f32(364, 40.0f);          // score area
        f.f32(340, 60.0f);          // side A scores at (60, 2)
        f.f32(344, 2.0f);
        f.f32(348, 60.0f);          // side B scores at (60, 12)
        f.f32(352, 12.0f);
        open({kindObject(KIND_TREE, "TREE", f, 0, 0, width, height)});
        return find("TREE");
    }
    // One column per entry, with that many cells. The number of cells decides whether a column
    // fits the view; the text goes to side A without scores and has no part in the offsets.
    static void fill(FrontEndObject *t, std::vector<int> columns)
    {
        for (int cells : columns) {
            TreeColumn *column = WIDGET_treeNewGroup(t);
            for (int i = 0; i < cells; i++)
                WIDGET_bracketSetText(WIDGET_treeNewCell(column), u"Side", nullptr, 0);
        }
    }
    // WIDGET_treeOffsets fills both values at once, so each of these two helpers throws one of
    // them away.
    static float offsetX(FrontEndObject *t)
    {
        float x, y;
        WIDGET_treeOffsets(t, &x, &y);
        return x;
    }
    static float offsetY(FrontEndObject *t)
    {
        float x, y;
        WIDGET_treeOffsets(t, &x, &y);
        return y;
    }
    // Advances the timer alone. The tests follow it with OMSG_TICK or FE_update before they read
    // an offset, so that the object gets its turn at the new time.
    static void ticks(int n)
    {
        for (int i = 0; i < n; i++)
            TIMER_simulatetick();
    }
};

// With a view of 220 x 100, column 0 has 8 cells, 8 * 25 = 200 high, centred in 400: it begins at
// 100 and may scroll to 200. Column 1 has 2 cells, 50 high, which fit, so its offset is fixed at
// (400 - 100) / 2 = 150 whatever is asked. A request of 130 in column 0 lies within its range and
// goes down to 5 * 25 = 125.
TEST_F(Tree, OffsetsAreClampedToTheColumnsAndCentredWhereAColumnFits)
{
    FrontEndObject *t = tree(220, 100);
    fill(t, {8, 2, 16});
    WIDGET_treeSetSize(t, 3, 16);  // 330 x 400
    struct Case {
        const char *label;
        uint32_t x, y;
        float wantX, wantY;
    } cases[] = {
        // (330 - 220 + 99) / 110 = 1 column: the last offset is 110.
        {"past the last column", 1000, 0, 110, 150},
        {"tall column, top", 0, 0, 0, 100},             // t = (400 - 200) / 2
        {"tall column, below its end", 0, 1000, 0, 200}, // t + 200 - 100
        {"tall column, between", 0, 130, 0, 125},       // down to a row step
        {"fitting column, any request", 110, 0, 110, 150},
        {"fitting column, far down", 110, 1000, 110, 150},
    };
    for (const Case &c : cases) {
        // The range allowed for Y belongs to the column that X selects, so X is settled first.
        // Both are sent in each case, as the cases share one object.
        FEOBJ_send(t, TREE_SETX, 0, c.x);
        FEOBJ_send(t, TREE_SETY, 0, c.y);
        EXPECT_FLOAT_EQ(offsetX(t), c.wantX) << c.label;
        EXPECT_FLOAT_EQ(offsetY(t), c.wantY) << c.label;
    }
}

TEST_F(Tree, AColumnIndexPastTheLastCountsFourCells)
{
    FrontEndObject *t = tree(110, 50);
    fill(t, {16});
    WIDGET_treeSetSize(t, 3, 16); // 330 x 400: column 2 has no record
    // (330 - 110 + 99) / 110 is 2 in whole columns, so 220 is the last offset and is kept although
    // just one column was filled. The assumed four cells begin at (400 - 100) / 2 = 150 and end
    // their scroll at 150 + 100 - 50 = 200.
    FEOBJ_send(t, TREE_SETX, 0, 220);
    FEOBJ_send(t, TREE_SETY, 0, 0);
    EXPECT_FLOAT_EQ(offsetX(t), 220);
    // Four cells are 100 high, taller than 50: kept within 150 .. 200.
    EXPECT_FLOAT_EQ(offsetY(t), 150);
    FEOBJ_send(t, TREE_SETY, 0, 1000);
    EXPECT_FLOAT_EQ(offsetY(t), 200);
}

// A gap of -100 gives a column step of 0 and a row step of -80; -120 gives -20 and -100. The last
// column is found by dividing by the step, which cannot be done with 0, so neither a set request
// nor a move may shift the tree.
TEST_F(Tree, AStepOfZeroOrLessLeavesTheOffsetsAtZero)
{
    for (float gap : {-100.0f, -120.0f}) {
        FrontEndObject *t = tree(220, 100, gap, gap);
        fill(t, {8, 4});
        WIDGET_treeSetSize(t, 2, 8);
        FEOBJ_send(t, TREE_SETX, 0, 500);
        FEOBJ_send(t, TREE_SETY, 0, 500);
        FEOBJ_send(t, TREE_MOVE, 0, 0x10000000 | 0x8000000);
        // Thirty ticks outlast a glide of twenty, so a glide that had started would show its full
        // distance here.
        ticks(30);
        FE_update();
        EXPECT_EQ(offsetX(t), 0.0f) << gap;
        EXPECT_EQ(offsetY(t), 0.0f) << gap;
    }
}

// The offset is the column step times a cubic Bezier of elapsed ticks / 20, with the control
// values 0, 0.7, 0.9 and 1. At tick 5 the parameter is 0.25 and the curve 0.4375, which gives
// 48.125 of the 110, so the move is fast at first and slows towards the end.
TEST_F(Tree, AGlideFollowsTheCurveOverTwentyTicks)
{
    FrontEndObject *t = tree(220, 300);
    fill(t, {8, 4, 2});
    WIDGET_treeSetSize(t, 3, 8);
    FEOBJ_send(t, TREE_MOVE, 0, 0x10000000); // right
    EXPECT_EQ(sounds(), std::vector<int32_t>{4});
    const float curve[4] = {0.0f, 0.7f, 0.9f, 1.0f};
    int elapsed = 0;
    for (int at : {0, 5, 10, 20, 21}) {
        // The list holds ticks since the start of the glide, so just the difference is advanced:
        // 0, 5, 5, 10 and 1.
        ticks(at - elapsed);
        elapsed = at;
        FEOBJ_send(t, OMSG_TICK, 0, 0);
        // Past tick 20 the parameter would leave 0 to 1; the offset must then rest on exactly one
        // column step.
        float want = at > 20 ? 110.0f : 110.0f * BEZIER_cubic((float)at * 0.05f, curve);
        EXPECT_FLOAT_EQ(offsetX(t), want) << "tick " << at;
    }
}

// The last reachable column is (330 - 220 + 99) / 110 = 1. Of the four moves the first plays 4,
// the second falls into the glide and is silent, the third finds no further column and plays 6,
// and the last one turns back and plays 4.
TEST_F(Tree, MovingPastTheLastReachableColumnPlaysTheEndSound)
{
    FrontEndObject *t = tree(220, 300);
    fill(t, {8, 4, 2});
    WIDGET_treeSetSize(t, 3, 8);
    FEOBJ_send(t, TREE_MOVE, 0, 0x10000000);
    FEOBJ_send(t, TREE_MOVE, 0, 0x10000000); // ignored: the axis glides
    // The glide has to be over and the object told so, or the third move would be ignored like the
    // second.
    ticks(25);
    FEOBJ_send(t, OMSG_TICK, 0, 0);
    FEOBJ_send(t, TREE_MOVE, 0, 0x10000000);
    FEOBJ_send(t, TREE_MOVE, 0, 0x20000000); // left: back one column
    EXPECT_EQ(sounds(), (std::vector<int32_t>{4, 6, 4}));
    // The glide to the left has begun, but no tick has passed since, so the offset is still that
    // of column 1.
    EXPECT_FLOAT_EQ(offsetX(t), 110.0f);
}

// Sizes are counted in whole steps, gap included: 3 * 110 = 330 and 8 * 25 = 200. The header adds
// one more step, 4 * 110 = 440. Zero rows give 20, the height of a cell, not zero.
TEST_F(Tree, TheContentSizeCountsAHeaderColumnWhenFlagged)
{
    FrontEndObject *t = tree(220, 100);
    struct Case {
        bool header;
        int columns, rows;
        float width, height;
    } cases[] = {{false, 3, 8, 330, 200}, {true, 3, 8, 440, 200}, {true, 3, 0, 440, 20}};
    for (const Case &c : cases) {
        WIDGET_treeSetHeader(t, c.header);
        EXPECT_EQ(WIDGET_treeHasHeader(t), c.header ? 1 : 0);
        WIDGET_treeSetSize(t, c.columns, c.rows);
        float w, h;
        WIDGET_treeContent(t, &w, &h);
        EXPECT_FLOAT_EQ(w, c.width) << c.header << " " << c.rows;
        EXPECT_FLOAT_EQ(h, c.height) << c.header << " " << c.rows;
    }
    EXPECT_FLOAT_EQ(WIDGET_treeColumnStep(t), 110.0f);
    EXPECT_FLOAT_EQ(WIDGET_treeRowStep(t), 25.0f);
}

// A copy of one drawn item with a string of its own, so that it outlives the buffer in items() and
// its text compares by content.
struct Drawn {
    uint8_t what;
    std::u16string text;
    float x, y;
    int32_t colour;
};

// Lists what a cell draws, in drawing order, at position 0, 0, so that the places expected by the
// tests are those set in tree(). The last argument is the room in the buffer and must match its
// size.
std::vector<Drawn> items(FrontEndObject *t, const TreeCell *cell)
{
    TreeItem out[16];
    int32_t n = WIDGET_treeCellItems(t, cell, 0, 0, out, 16);
    std::vector<Drawn> d;
    for (int32_t i = 0; i < n; i++)
        d.push_back({out[i].what, out[i].text, out[i].x, out[i].y, out[i].colour});
    return d;
}

// Drops the boxes and keeps the order, so an expected list reads side A, its scores, side B.
std::vector<std::u16string> texts(const std::vector<Drawn> &d)
{
    std::vector<std::u16string> t;
    for (const Drawn &item : d) {
        if (item.what == TREE_TEXT)
            t.push_back(item.text);
    }
    return t;
}

// A score of -1 shows as a dash. In these cases 255 is left out where it is the last score shown,
// but printed as a number where another follows it: {1, 255, 7} with two shown gives only 1, {1,
// 255, 4} with three gives all of them. Scores beyond the count are not shown.
TEST_F(Tree, ScoresShowAsNumbersDashesOrNothing)
{
    FrontEndObject *t = tree(220, 100);
    TreeCell *cell = WIDGET_treeNewCell(WIDGET_treeNewGroup(t));
    struct Case {
        int shown;
        int32_t scores[3];
        std::vector<std::u16string> want;
    } cases[] = {
        {3, {2, -1, 255}, {u"A", u"2", u"-", u"B"}},
        {2, {1, 255, 7}, {u"A", u"1", u"B"}},
        {3, {1, 255, 4}, {u"A", u"1", u"255", u"4", u"B"}},
        {1, {12, 3, 4}, {u"A", u"12", u"B"}},
        {0, {12, 3, 4}, {u"A", u"B"}},
    };
    for (const Case &c : cases) {
        *cell = TreeCell{};
        // WIDGET_bracketSetText writes side A and WIDGET_treeSetCellText side B. The count belongs
        // to a side and is set after its scores.
        WIDGET_bracketSetText(cell, u"A", c.scores, 0);
        WIDGET_treeSetCellText(cell, u"B", nullptr, 0);
        WIDGET_treeSetScoreCount(&cell->sides[0], c.shown);
        EXPECT_EQ(texts(items(t, cell)), c.want) << c.shown;
    }
}

// The first centre lies a quarter into the score area, 60 + 10 = 70, and the next ones half an
// area further each, 90 and 110. The scores are given to side B, so they stand at its height of
// 12.
TEST_F(Tree, ScoresStandAtTheQuartersOfTheScoreArea)
{
    FrontEndObject *t = tree(220, 100);
    TreeCell *cell = WIDGET_treeNewCell(WIDGET_treeNewGroup(t));
    const int32_t scores[3] = {1, 2, 3};
    WIDGET_treeSetCellText(cell, u"B", scores, 0);
    WIDGET_treeSetScoreCount(&cell->sides[1], 3);
    std::vector<Drawn> d = items(t, cell);
    std::vector<Drawn> numbers;
    for (const Drawn &item : d) {
        if (item.what == TREE_TEXT && item.text != u"B")
            numbers.push_back(item);
    }
    ASSERT_EQ(numbers.size(), 3u);
    // Without a font the texts have no width: each left edge is its centre.
    float c = 60.0f + 40.0f * 0.25f;
    EXPECT_FLOAT_EQ(numbers[0].x, c);
    EXPECT_FLOAT_EQ(numbers[1].x, c + 20.0f);
    EXPECT_FLOAT_EQ(numbers[2].x, c + 40.0f);
    for (const Drawn &n : numbers)
        EXPECT_FLOAT_EQ(n.y, 12.0f);
}

// A single space counts as blank, so such a cell has no box. A code such as {c5} at the start of a
// text is taken out of it and becomes its colour; a text without one gets the default.
TEST_F(Tree, CellsShowTheirBoxUnlessBothSidesAreBlankAndTakeTheirColourCodes)
{
    FrontEndObject *t = tree(220, 100);
    TreeCell *cell = WIDGET_treeNewCell(WIDGET_treeNewGroup(t));
    WIDGET_bracketSetText(cell, u" ", nullptr, 0);
    WIDGET_treeSetCellText(cell, u" ", nullptr, 0);
    std::vector<Drawn> blank = items(t, cell);
    for (const Drawn &item : blank)
        EXPECT_EQ(item.what, TREE_TEXT);
    *cell = TreeCell{};
    WIDGET_bracketSetText(cell, u"{c5}Italy", nullptr, 0);
    WIDGET_treeSetCellText(cell, u"Spain", nullptr, 0);
    std::vector<Drawn> d = items(t, cell);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].what, TREE_FILL) << "no cell picture: a box of the cell's size";
    EXPECT_EQ(d[1].text, u"Italy");
    EXPECT_EQ(d[1].colour, 5);
    EXPECT_EQ(d[2].colour, 3) << "the default colour after load";
}

// The flag goes in with side A's text. The title is drawn between two boxes, where a plain cell
// has one box and then its two sides.
TEST_F(Tree, AHeaderCellShowsItsBoxesAndTitle)
{
    FrontEndObject *t = tree(220, 100);
    TreeCell *cell = WIDGET_treeNewCell(WIDGET_treeNewGroup(t));
    WIDGET_bracketSetText(cell, u"Group A", nullptr, TREE_HEADERCELL);
    std::vector<Drawn> d = items(t, cell);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].what, TREE_FILL);
    EXPECT_EQ(d[1].text, u"Group A");
    EXPECT_EQ(d[2].what, TREE_FILL);
}

TEST_F(Tree, LongTextsAreCutAndUnloadFreesTheContent)
{
    FrontEndObject *t = tree(220, 100);
    TreeCell *cell = WIDGET_treeNewCell(WIDGET_treeNewGroup(t));
    std::u16string longText(100, u'x');
    WIDGET_bracketSetText(cell, longText.c_str(), nullptr, 0);
    // Of 100 characters 63 are kept, and a terminating zero must follow them for this string to
    // end there.
    EXPECT_EQ(std::u16string(cell->sides[0].text).size(), 63u);
    // Brings the tree to 32 columns of one cell each, so that the unload has a longer chain to
    // free.
    for (int i = 0; i < 31; i++)
        WIDGET_treeNewCell(WIDGET_treeNewGroup(t));
    // The change of screen happens in FE_update. After it t and cell point to freed objects and
    // must not be used.
    FE_gotoScreen("other", 0);
    FE_update(); // the unload frees every cell and column; the pool checks it
    SUCCEED();
}

} // namespace
