// The column format parser and the row texts it lays into the item slots.
#include "game/fe/kinds/listbox.h"

#include "game/fe/draw/fedraw.h"

#include "tests/game/fe/kinds/list_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u16string wide(const std::string &s)
{
    return std::u16string(s.begin(), s.end());
}

// Accepts null and gives an empty string for it. Characters are cut to one byte, so it suits plain
// ASCII texts only.
std::string narrow(const char16_t *t)
{
    std::string s;
    for (; t && *t; t++)
        s += (char)*t;
    return s;
}

// Parsing stops at the first bad description and keeps the columns before it, even if good ones
// follow. A column without x gets 0 and not the end of the one before. In "{%}x}" the brace behind
// the percent sign does not close the template.
TEST(ListFormat, ColumnsParseUntilTheFirstThatDoesNot)
{
    struct Column {
        float width, x;
        uint8_t align, kind;
        std::string cellTemplate;
    };
    const struct {
        std::string format;
        std::vector<Column> columns;
    } rows[] = {
        {"w100{%s} x120 w50 ac{%s}", {{100, 0, 0, 1, "%s"}, {50, 120, 1, 1, "%s"}}},
        {"w100{%s}w60ar{%s}w20{%o}", {{100, 0, 0, 1, "%s"}, {60, 0, 2, 1, "%s"}, {20, 0, 0, 2, "%o"}}},
        // A description without a template is a column that draws nothing;
        // so is a single blank after the last brace.
        {"w40", {{40, 0, 0, 0, ""}}},
        {"w10{%s} ", {{10, 0, 0, 1, "%s"}, {0, 0, 0, 0, ""}}},
        // An empty description between two braces is an unknown command.
        {"w10{%s}}w5{%s}", {{10, 0, 0, 1, "%s"}}},
        {"q", {}},
        {"w 7 x -3 a s{%}x}", {{7, -3, 100, 1, "%}x"}}},
        // The minus goes right in front of the digits.
        {"x - 3{%s}", {}},
        {"w8 az{Name: %s}", {{8, 0, 0, 1, "Name: %s"}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.format);
        // Zeroed for each format, so no column of an earlier one can satisfy the checks.
        ColumnFormat columns[LIST_COLUMNS] = {};
        std::u16string text = wide(row.format);
        // The count is asserted first because the loop below reads that many columns.
        ASSERT_EQ(LISTBOX_parseFormat(text.c_str(), columns), (int32_t)row.columns.size());
        for (size_t c = 0; c < row.columns.size(); c++) {
            EXPECT_EQ(columns[c].width, row.columns[c].width) << c;
            EXPECT_EQ(columns[c].x, row.columns[c].x) << c;
            EXPECT_EQ(columns[c].align, row.columns[c].align) << c;
            EXPECT_EQ(columns[c].cellKind, row.columns[c].kind) << c;
            EXPECT_EQ(narrow(columns[c].cellTemplate), row.columns[c].cellTemplate) << c;
        }
    }
}

// A colour or font number keeps its low byte, however long the number.
TEST(ListFormat, ColourAndFontNumbersKeepTheirLowByte)
{
    // 2333 is 9 * 256 + 29 and gives 29, and 300 gives 44. The colour is unsigned and the font
    // signed, so -1 reads as 255 in one and -1 in the other. Twenty digits are expected to give 0
    // in both.
    const struct {
        const char *format;
        uint8_t colour;
        int8_t font;
    } rows[] = {
        {"c3 f2{%s}", 3, 2},
        {"c-1 f-1{%s}", 255, -1},
        {"c2333 f300{%s}", 2333 & 0xFF, (int8_t)(300 & 0xFF)},
        {"c99999999999999999999 f-99999999999999999999{%s}", 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.format);
        ColumnFormat columns[LIST_COLUMNS] = {};
        std::u16string text = wide(row.format);
        ASSERT_EQ(LISTBOX_parseFormat(text.c_str(), columns), 1);
        EXPECT_EQ(columns[0].colour, row.colour);
        EXPECT_EQ(columns[0].font, row.font);
    }
}

TEST(ListFormat, TemplatesAndFormatsStayInsideTheirRoom)
{
    ColumnFormat columns[LIST_COLUMNS] = {};
    std::u16string format = u"{" + std::u16string(100, u'x') + u"}";
    ASSERT_EQ(LISTBOX_parseFormat(format.c_str(), columns), 1);
    // Of 100 characters 63 are kept, and the 64th place is for the ending zero.
    EXPECT_EQ(std::u16string(columns[0].cellTemplate), std::u16string(63, u'x'));
    std::u16string many;
    for (int i = 0; i < 13; i++)
        many += u"w1{%s}";
    // Thirteen good descriptions give 12 columns: the parser stops when the array is full and does
    // not treat it as an error.
    EXPECT_EQ(LISTBOX_parseFormat(many.c_str(), columns), 12);
    // A template without its closing brace ends with the text.
    EXPECT_EQ(LISTBOX_parseFormat(u"w5{%s", columns), 1);
    EXPECT_EQ(LISTBOX_parseFormat(u"", columns), 0);
}

using listtest::Lists;
using listtest::Shape;

// Semicolons split a row into fields, one for each template that asks for one. A colour code in
// front of a field moves into the cell's colour and sets flag bit 0, and the text is kept without
// it.
TEST_F(Lists, RowTextsFillTheCellsWithTheirColourCodes)
{
    FrontEndObject *o = make({0, 1, 5, 3, 1, false, 20, 200, "w100{%s}w60ar{%s}w20{%o}", 40});
    ListBoxPart *l = LISTBOX_part(o);
    FEOBJ_send(o, LIST_APPEND, (intptr_t)u"Alpha;{c3}Beta;7", 0);
    EXPECT_EQ(cell(o, 0, 0), "Alpha");
    EXPECT_EQ(cell(o, 0, 1), "Beta");
    EXPECT_EQ(cell(o, 0, 2), "7");
    EXPECT_EQ(l->cells[1].flags & 1, 1);
    EXPECT_EQ(l->cells[1].colour, 3);
    EXPECT_EQ(l->cells[0].flags & 1, 0);
    FEOBJ_send(o, LIST_SETROW, (intptr_t)u"Alpha;Beta;7", 0);
    // Setting the row again without the code has to clear the flag, or the old colour would stay
    // with the new text.
    EXPECT_EQ(l->cells[1].flags & 1, 0);
    EXPECT_TRUE(FEOBJ_send(o, LIST_GETSTATE, 0, 0) & ITEM_SET);
}

TEST_F(Lists, TemplatesCopyTheirTextAroundTheFields)
{
    // A percent sign before an unknown letter is dropped and the letter kept. Two percent signs
    // print none, and the field is still filled in. With %o the colour code stays in the text,
    // unlike with %s.
    const struct {
        const char *format;
        const char16_t *row;
        std::vector<std::string> cells;
    } rows[] = {
        {"w50{Name: %s}w50{(%s)}", u"Bob;9", {"Name: Bob", "(9)"}},
        {"w50{%x%s}", u"y", {"xy"}},
        {"w50{%%s}", u"y", {"y"}},
        // A row with fewer fields than the templates ask for leaves the
        // remaining cells empty.
        {"w50{%s}w50{%s}w50{<%s>}", u"Only", {"Only", "", "<>"}},
        {"w50{%o}", u"{c1}ID", {"{c1}ID"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.format);
        // The format is read when the list loads, so each one needs a list of its own.
        FrontEndObject *o = make({0, 1, 2, 2, 1, false, 20, 200, row.format, 40});
        FEOBJ_send(o, LIST_APPEND, (intptr_t)row.row, 0);
        for (size_t c = 0; c < row.cells.size(); c++)
            EXPECT_EQ(cell(o, 0, (int32_t)c), row.cells[c]) << c;
    }
}

TEST_F(Lists, ARowLongerThanItsSlotIsCutWithEveryCellEnded)
{
    // A slot has 8 characters for all three cells together. "abcdef" and its zero take 7, and the
    // last place is left to end the two empty cells.
    FrontEndObject *o = make({0, 1, 3, 3, 1, false, 20, 200, "w50{%s}w50{%s}w50{%s}", 8});
    ListBoxPart *l = LISTBOX_part(o);
    FEOBJ_send(o, LIST_APPEND, (intptr_t)u"x", 0);
    // The second item lies right behind the first slot, so a write past the end of the long row
    // would damage "next".
    FEOBJ_send(o, LIST_APPEND, (intptr_t)u"next", 0);
    FEOBJ_send(o, LIST_SETROW, (intptr_t)u"abcdef;ghijkl;mnop", 0);
    EXPECT_EQ(cell(o, 0, 0), "abcdef");
    EXPECT_EQ(cell(o, 0, 1), "");
    EXPECT_EQ(cell(o, 0, 2), "");
    // Even cells that got no text have to point into their own slot, so reading them ends there.
    for (int c = 0; c < 3; c++) {
        EXPECT_GE(l->cells[c].text, l->items);
        EXPECT_LT(l->cells[c].text, l->items + 8);
    }
    EXPECT_EQ(cell(o, 1, 0), "next");
}

TEST_F(Lists, IndexesAndSizesOutsideTheBuffersAreRefused)
{
    // Three items in room for four: index 3 is inside the buffers but outside the count, which is
    // the case the next calls try.
    FrontEndObject *o = make({3, 1, 4, 4, 1});
    EXPECT_EQ(FEOBJ_send(o, LIST_CAPACITY, 0, 0), 4);
    // Outside the count: nothing changes.
    FEOBJ_send(o, LIST_SETROW, (intptr_t)u"bad", 3);
    FEOBJ_send(o, LIST_SETROW, (intptr_t)u"bad", -1);
    FEOBJ_send(o, LIST_DELETE, 0, 3);
    EXPECT_EQ(FEOBJ_send(o, LIST_COUNT, 0, 0), 3);
    // 40000 does not fit a signed 16-bit index, so it must be refused before it is narrowed.
    EXPECT_EQ(FEOBJ_send(o, LIST_SETSTATE, 40000, 2), 0);
    EXPECT_EQ(FEOBJ_send(o, LIST_GETSTATE, 4, 0), 0);
    FEOBJ_send(o, LIST_EDITSTART, 9, 0);
    EXPECT_EQ(FEOBJ_send(o, LIST_ISEDITING, 0, 0), 0);
    // Sizes that are too large behave differently from bad indexes: 1000 items are cut to the
    // capacity of 4 and 9 rows to 4 rows.
    FEOBJ_send(o, LIST_SETCOUNT, 0, 1000);
    EXPECT_EQ(FEOBJ_send(o, LIST_COUNT, 0, 0), 4);
    FEOBJ_send(o, LIST_SETROWS, 0, 9);
    EXPECT_EQ(FEOBJ_send(o, LIST_ROWS, 0, 0), 4);
    EXPECT_EQ(FEOBJ_send(o, LIST_COUNT, 0, 0), 4);
    // Two items per row would need more room than the list was loaded with, so the value stays 1.
    FEOBJ_send(o, LIST_SETPERROW, 0, 2);
    EXPECT_EQ(FEOBJ_send(o, LIST_PERROW, 0, 0), 1);
    // Fewer rows pull the count down with them, from 4 to 2. The buffers keep their size, which is
    // why the count can go back to 4 below.
    FEOBJ_send(o, LIST_SETROWS, 0, 2);
    EXPECT_EQ(FEOBJ_send(o, LIST_COUNT, 0, 0), 2);
    // Appending past the capacity is refused too.
    FEOBJ_send(o, LIST_SETCOUNT, 0, 4);
    FEOBJ_send(o, LIST_APPEND, (intptr_t)u"fifth", 0);
    EXPECT_EQ(FEOBJ_send(o, LIST_COUNT, 0, 0), 4);
}

TEST_F(Lists, DeletingMovesTheLaterItemsUp)
{
    FrontEndObject *o = make({4, 1, 4, 4, 1});
    // The mark is put on item 2. Once item 1 is deleted it must be found on item 1, so states move
    // together with their texts.
    FEOBJ_send(o, LIST_SETSTATE, 2, ITEM_MARKED);
    FEOBJ_send(o, LIST_DELETE, 0, 1);
    EXPECT_EQ(FEOBJ_send(o, LIST_COUNT, 0, 0), 3);
    EXPECT_EQ(cell(o, 0, 0), "item0");
    EXPECT_EQ(cell(o, 1, 0), "item2");
    EXPECT_EQ(cell(o, 2, 0), "item3");
    EXPECT_TRUE(FEOBJ_send(o, LIST_GETSTATE, 1, 0) & ITEM_MARKED);
    FEOBJ_send(o, LIST_EMPTY, 0, 0);
    EXPECT_EQ(FEOBJ_send(o, LIST_COUNT, 0, 0), 0);
    // Emptying clears states and texts as well as the count, so nothing old shows through when
    // items are added again.
    EXPECT_EQ(FEOBJ_send(o, LIST_GETSTATE, 1, 0), 0);
    EXPECT_EQ(cell(o, 0, 0), "");
}

TEST_F(Lists, ARingListWritesItsRowsIntoTheNextSlotInTurn)
{
    Shape s{0, 1, 10, 3, 1};
    // Built by hand because the ring flag has to be there before the load message, and make()
    // sends that message before it returns the list.
    FrontEndObject *o = FEOBJ_create(KIND_LISTBOX, page);
    ListBoxPart *l = LISTBOX_part(o);
    l->flags = LIST_RING;
    l->perRow = s.perRow;
    l->rows = s.rows;
    l->visibleRows = 3;
    l->visiblePerRow = 1;
    l->rowHeight = 20;
    l->itemWidth = 100;
    l->charsPerItem = 16;
    l->format[0] = u'w';
    l->format[1] = u'9';
    l->format[2] = u'{';
    l->format[3] = u'%';
    l->format[4] = u's';
    l->format[5] = u'}';
    FEOBJ_send(o, OMSG_LOAD, 0, 0);
    const char16_t *texts[] = {u"one", u"two", u"three", u"four", u"five"};
    for (const char16_t *t : texts)
        FEOBJ_send(o, LIST_APPEND, (intptr_t)t, 0);
    // Three visible rows give four slots in use. The first four texts fill slots 0 to 3, and the
    // fifth goes back to slot 0 over "one".
    EXPECT_EQ(narrow(l->items), "five");
    EXPECT_EQ(narrow(l->items + 16), "two");
    // Cells are still counted by item and not by slot: item 4 points to the text in slot 0.
    EXPECT_EQ(cell(o, 4, 0), "five");
}

} // namespace

namespace {

TEST_F(Lists, SizesPastWhatAListHoldsAreCutOrRefused)
{
    // Items per row times rows past an item index: the rows are cut.
    FrontEndObject *wide = make({0, 300, 300, 3, 3, false, 20, 100, "w10{%s}", 4});
    // 300 * 300 is 90000, past the largest 16-bit index of 32767. 32767 / 300 gives 109 whole
    // rows, so the capacity is 32700.
    EXPECT_EQ(FEOBJ_send(wide, LIST_CAPACITY, 0, 0), 300 * (32767 / 300));
    FEOBJ_send(wide, LIST_APPEND, (intptr_t)u"fits", 0);
    EXPECT_EQ(FEOBJ_send(wide, LIST_COUNT, 0, 0), 1);
    // Item texts past the list's memory: no buffers, nothing taken.
    FrontEndObject *huge = make({0, 1, 20000, 3, 1, false, 20, 100, "w10{%s}", 20000});
    EXPECT_EQ(FEOBJ_send(huge, LIST_CAPACITY, 0, 0), 0);
    FEOBJ_send(huge, LIST_APPEND, (intptr_t)u"refused", 0);
    // Moving and drawing must cope with a list that has no buffers. The test gets past these lines
    // only if neither touches an item.
    FEOBJ_send(huge, LIST_MOVEDOWN, 0, 0);
    FEOBJ_markDirty(huge);
    FEOBJ_send(huge, OMSG_DRAW, 0, 0);
    EXPECT_EQ(FEOBJ_send(huge, LIST_COUNT, 0, 0), 0);
}

// Over a playing replay the menu is drawn anew every frame with no partial
// redraw to mark what changed: a list that dropped its mark after one draw
// would vanish from the second frame on.
TEST_F(Lists, AWholeDrawKeepsTheRedrawMarkOnlyWhileEveryFrameIsDrawnAnew)
{
    struct Case {
        int32_t mode3d;
        bool stillMarked;
    } cases[] = {{0, false}, {1, true}};
    for (const Case &c : cases) {
        FrontEndObject *list = make({2, 1, 2, 2, 1});
        FEOBJ_markDirty(list);
        FEDRAW_set3DMode(c.mode3d);
        FEOBJ_send(list, OMSG_DRAW, 0, 0);
        // The mode is shared by everything that draws, so it is put back before the check and the
        // next case starts from 0.
        FEDRAW_set3DMode(0);
        EXPECT_EQ(FEOBJ_isDirty(list) != 0, c.stillMarked) << "3D mode " << c.mode3d;
    }
}

} // namespace

namespace {

// Takes an offset in the object record, whose kind part starts at 184, and writes the value low
// byte first.
void put16(std::vector<uint8_t> &b, size_t at, int16_t v)
{
    b[at - 184] = (uint8_t)v;
    b[at - 184 + 1] = (uint8_t)((uint16_t)v >> 8);
}

TEST_F(Lists, ALayoutsListRecordIsReadAndAShortOneRefused)
{
    std::vector<uint8_t> part(3120 - 184, 0);
    const char format[] = "w40ar{%s}w100{%s}";
    // The format is stored with one byte for each character, and sizeof includes its ending zero.
    std::copy(format, format + sizeof format, part.begin() + (2306 - 184));
    put16(part, 2832, 2);   // count
    put16(part, 2836, 32);  // characters per item
    put16(part, 2838, 1);   // items per row
    put16(part, 2840, 6);   // rows
    put16(part, 2842, 20);  // row height
    put16(part, 2844, 140); // item width
    // These two agree with the object's size: one item of 140 across and four rows of 20 in a
    // height of 80.
    put16(part, 2846, 1);
    put16(part, 2848, 4);
    put16(part, 2850, 1);   // selected
    lbi::Object list = object("LIST", 10, 10, 140, 80);
    list.kind = KIND_LISTBOX;
    list.kindBytes = part;
    layout("lists.lbi", {lbi::id("LIST")}, {list});
    SCREEN_register("lists", fetest::traceScreen, 25);
    FE_gotoScreen("lists", 0);
    FE_update();
    FrontEndObject *o = FEOBJ_findChild(SCREEN_top(), lbi::id("LIST"));
    ASSERT_NE(o, nullptr);
    ListBoxPart *l = LISTBOX_part(o);
    EXPECT_EQ(l->columns, 2);
    EXPECT_EQ(FEOBJ_send(o, LIST_CAPACITY, 0, 0), 6);
    EXPECT_EQ(FEOBJ_send(o, LIST_COUNT, 0, 0), 2);
    // Six rows with four in view can scroll up and down. One item per row, fully in view, leaves
    // nothing to scroll sideways.
    EXPECT_EQ(l->flags & (LIST_VERTICAL | LIST_HORIZONTAL | LIST_WHOLE), LIST_VERTICAL | LIST_WHOLE);
    EXPECT_TRUE(FEOBJ_send(o, LIST_GETSTATE, 1, 0) & ITEM_SELECTED);
    // Goes to item 1, the second of the two that the record's count created. No append was needed
    // for it to exist.
    FEOBJ_send(o, LIST_SETROW, (intptr_t)u"7;Seven", 1);
    EXPECT_EQ(cell(o, 1, 1), "Seven");

    // A record cut short of the list's fields refuses the whole layout.
    list.kindBytes.resize(1000);
    layout("short.lbi", {lbi::id("LIST")}, {list});
    SCREEN_register("short", fetest::traceScreen, 25);
    FE_gotoScreen("short", 0);
    FE_update();
    EXPECT_EQ(FEOBJ_findChild(SCREEN_top(), lbi::id("LIST")), nullptr);
}

} // namespace
