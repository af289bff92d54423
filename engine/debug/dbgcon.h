// The debug text console: an 80 x 25 screen of character and attribute
// bytes kept in memory, written like a text-mode display. It prints only
// while its level is 2 or more; the program runs it at level 0.
#pragma once

#include <cstdint>

constexpr int DBG_COLUMNS = 80;
constexpr int DBG_ROWS = 25;

// Print at the cursor (at most 255 bytes after formatting).
void DBG_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Moves the cursor to column 0..79, row 0..24 first (a position off the
// screen leaves it where it is), then prints.
void DBG_printat(int column, int row, const char *format, ...) __attribute__((format(printf, 3, 4)));

// Writes the bytes: 14 makes the next byte the attribute, 8 backspace, 9 tab,
// 10 new line, 11 home to the first scrolling row, 12 clear; other bytes
// below 32 are ignored, the rest are printed.
void DBG_puts(const char *text);

// Blanks the screen.
void DBG_clear();

// The first row that scrolls (0..24); rows above it stay.
void DBG_settop(int row);
void DBG_setattribute(int attribute);
// Tab width; values below 1 are ignored.
void DBG_settab(int width);
// Page 0 is the monochrome text page, 1 the colour page. The screen lives
// in memory, so there is no page to place it on: nothing happens.
void DBG_setpage(int page);

// Print level: the console prints at 2 or more.
void DBG_setlevel(int level);

// For tests and tools: the screen (DBG_COLUMNS x DBG_ROWS cells of character,
// attribute) and the cursor as a byte offset into it.
const uint8_t *DBG_screen();
int DBG_cursor();
