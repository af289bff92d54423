/*
 * Checks the text console by printing to it and reading back its screen memory and cursor, both
 * shared by the whole process. The fixture therefore sets level, top row, tab width and attribute
 * before each test and clears the screen last. Cursor values are byte offsets into that memory,
 * not column numbers.
 */
#include "engine/debug/dbgcon.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A cell takes two bytes, the character and then its attribute, so 80 columns make 160 bytes.
constexpr int ROWBYTES = DBG_COLUMNS * 2;

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The level comes first because below 2 the clearing form feed at the end would do
        // nothing.
        DBG_setlevel(2);
        DBG_settop(0);
        DBG_settab(8);
        DBG_setattribute(7);
        DBG_puts("\x0c");
    }
    void TearDown() override { DBG_setlevel(0); }

    static std::string row(int r)
    {
        std::string text;
        for (int c = 0; c < DBG_COLUMNS; c++)
            text += (char)DBG_screen()[r * ROWBYTES + c * 2];
        // Trailing blanks are cut. On a blank row the search gives npos, and npos + 1 wraps to 0,
        // so the result is an empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    static int attribute(int r, int c) { return DBG_screen()[r * ROWBYTES + c * 2 + 1]; }
};

TEST_F(ConsoleTest, TabAtColumn78GoesToTheNextRow)
{
    // With width 8 the next stop after 78 is 80, past the last column, so the cursor lands on
    // column 0 of row 4. From column 1 the stop is 8.
    DBG_printat(78, 3, "\t");
    EXPECT_EQ(DBG_cursor(), 4 * ROWBYTES);
    DBG_printat(1, 0, "\tx");
    EXPECT_EQ(row(0), "        x");
    // At width 1 a tab does not move the cursor, so x lands in column 0.
    DBG_settab(1);
    DBG_printat(0, 1, "\tx");
    EXPECT_EQ(row(1), "x");
    DBG_settab(0); // ignored: the width stays 1
    DBG_printat(0, 2, "\tx");
    EXPECT_EQ(row(2), "x");
}

TEST_F(ConsoleTest, ControlBytes)
{
    // The literal is split because a hex escape swallows following hex digits such as c and d. The
    // backspace lets c overwrite b, and 0x0e takes the next byte, 0x1f, as the new attribute, so d
    // has it and a keeps 7.
    DBG_puts("ab\x08" "c\x0e\x1f" "d\x01\n\x08");
    EXPECT_EQ(row(0), "acd");
    EXPECT_EQ(attribute(0, 0), 7);
    EXPECT_EQ(attribute(0, 2), 0x1f);
    // A backspace at the start of a row goes back to the end of the last one.
    EXPECT_EQ(DBG_cursor(), ROWBYTES - 2);
    // 0x0b sends the cursor home, where a further backspace has nowhere to go.
    DBG_puts("\x0b");
    EXPECT_EQ(DBG_cursor(), 0);
    DBG_puts("\x08");
    EXPECT_EQ(DBG_cursor(), 0);
}

TEST_F(ConsoleTest, ScrollingKeepsTheRowsAboveTheTop)
{
    DBG_printat(0, 0, "header");
    DBG_settop(1);
    for (int i = 1; i < DBG_ROWS; i++)
        DBG_printat(0, i, "line %d", i);
    DBG_puts("\n");
    EXPECT_EQ(row(0), "header");
    EXPECT_EQ(row(1), "line 2");
    EXPECT_EQ(row(DBG_ROWS - 2), "line 24");
    EXPECT_EQ(row(DBG_ROWS - 1), "");
    EXPECT_EQ(DBG_cursor(), (DBG_ROWS - 1) * ROWBYTES);
    // A form feed also wipes the header above the top row, but leaves the cursor at the top row,
    // not at 0.
    DBG_puts("\x0c");
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(DBG_cursor(), 1 * ROWBYTES);
}

TEST_F(ConsoleTest, PrintingPastTheEndScrollsFirst)
{
    // x fills the last cell. Only y needs a new row, so the scroll carries x up to row 23.
    DBG_printat(79, 24, "xy");
    EXPECT_EQ(row(23).back(), 'x');
    EXPECT_EQ(row(24), "y");
}

TEST_F(ConsoleTest, PositionOffTheScreenKeepsTheCursor)
{
    DBG_printat(5, 5, "a");
    // Column 80, row 25 and column -1 are each refused, but the text is still printed, right after
    // the previous letter.
    DBG_printat(80, 2, "b");
    DBG_printat(0, 25, "c");
    DBG_printat(-1, 0, "d");
    EXPECT_EQ(row(5), "     abcd");
}

TEST_F(ConsoleTest, SilentBelowLevelTwo)
{
    DBG_setlevel(1);
    DBG_puts("quiet");
    DBG_printf("quiet");
    DBG_clear();
    EXPECT_EQ(DBG_cursor(), 0);
    EXPECT_EQ(row(0), "");
}

} // namespace
