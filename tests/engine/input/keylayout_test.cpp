/*
 * Checks the lookup from a scan code to a character or key code, and the choice of table from the
 * modifier flags, whose result is a table number that KEY_layout takes as its first argument.
 */
#include "engine/input/keylayout.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyLayout, FunctionKeysGiveTheirCodeInEveryTable)
{
    for (int table = 0; table < KEYLAYOUT_TABLES; table++) {
        EXPECT_EQ(KEY_layout(table, 59), 0x3B00) << table;
        EXPECT_EQ(KEY_layout(table, 68), 0x4400) << table;
        // Not the scan code shifted up by eight bits as above: 59 is 0x3B and gives 0x3B00, but 87
        // is 0x57 and gives 0x8700.
        EXPECT_EQ(KEY_layout(table, 87), 0x8700) << table;
        EXPECT_EQ(KEY_layout(table, 88), 0x8800) << table;
    }
}

TEST(KeyLayout, CharactersAndKeyCodesByTable)
{
    // Caps Lock turns 'a' into 'A' but, unlike Shift, leaves '2' and ';' alone. Scan codes 42, 58,
    // 91 and -1, and table 5, have to give 0.
    const struct {
        int table, scan, value;
    } cases[] = {
        {KEYLAYOUT_PLAIN, 30, 'a'},     {KEYLAYOUT_CAPS, 30, 'A'},     {KEYLAYOUT_SHIFT, 30, 'A'},
        {KEYLAYOUT_CTRL, 30, 1},        {KEYLAYOUT_ALT, 30, 0x1E00},   {KEYLAYOUT_PLAIN, 3, '2'},
        {KEYLAYOUT_CAPS, 3, '2'},       {KEYLAYOUT_SHIFT, 2, '!'},     {KEYLAYOUT_SHIFT, 3, '@'},
        {KEYLAYOUT_CTRL, 44, 26},       {KEYLAYOUT_ALT, 2, 0x7800},    {KEYLAYOUT_ALT, 11, 0x8100},
        {KEYLAYOUT_PLAIN, 1, 27},       {KEYLAYOUT_PLAIN, 28, 13},     {KEYLAYOUT_PLAIN, 14, 8},
        {KEYLAYOUT_PLAIN, 57, ' '},     {KEYLAYOUT_PLAIN, 73, 0x4900}, {KEYLAYOUT_PLAIN, 72, 0x4800},
        {KEYLAYOUT_PLAIN, 83, 0x5300},  {KEYLAYOUT_SHIFT, 39, ':'},    {KEYLAYOUT_CAPS, 39, ';'},
        {KEYLAYOUT_PLAIN, 42, 0},       {KEYLAYOUT_PLAIN, 58, 0},      {KEYLAYOUT_PLAIN, 91, 0},
        {KEYLAYOUT_PLAIN, -1, 0},       {5, 30, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KEY_layout(c.table, c.scan), c.value) << c.table << " " << c.scan;
}

TEST(KeyLayout, ModifiersCountAltThenCtrlThenShiftThenCapsLock)
{
    // The flags overlap on purpose: with all four set, Alt wins.
    const struct {
        int alt, ctrl, shift, caps, table;
    } cases[] = {
        {0, 0, 0, 0, KEYLAYOUT_PLAIN}, {0, 0, 0, 1, KEYLAYOUT_CAPS},  {0, 0, 1, 1, KEYLAYOUT_SHIFT},
        {0, 1, 1, 1, KEYLAYOUT_CTRL},  {1, 1, 1, 1, KEYLAYOUT_ALT},   {1, 0, 0, 0, KEYLAYOUT_ALT},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KEY_layoutfor(c.alt, c.ctrl, c.shift, c.caps), c.table) << c.alt << c.ctrl << c.shift << c.caps;
}

} // namespace
