// The debug text console: its screen, cursor, attribute, tab width, first
// scrolling row and the lock its writers share.
#include "engine/debug/dbgcon.h"

#include "engine/thread/lock.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Keeps a text-mode screen in memory and writes to it as a terminal would. The print calls return
// at once below level 2; otherwise they take the shared lock, format if needed, and pass the text
// to putbytes, which acts on control bytes and stores the rest as character and attribute pairs at
// the cursor. Attribute, tab width and first scrolling row persist between calls, and their
// setters take the same lock but work at any level.
constexpr int ROWBYTES = DBG_COLUMNS * 2;
constexpr int SCREENBYTES = ROWBYTES * DBG_ROWS;
constexpr int TEXT_SIZE = 256;

struct ConsoleState {
    std::atomic<int> level{0};
    uint8_t screen[SCREENBYTES] = {};
    // Byte offset, kept even: row 2, column 5 is 2 * 160 + 10 = 330. It may reach SCREENBYTES
    // (4000) or more, which means a scroll is due before the next character is stored.
    int cursor = 0;
    int attribute = 7;
    int tab = 8;
    int top = 0;
};
ConsoleState g_con;

// Made on first use, from whichever thread comes first.
LockHandle consolelock()
{
    static LockHandle lock = LOCK_create();
    return lock;
}

bool printing()
{
    return g_con.level.load() >= 2;
}

void blankrow(int row)
{
    uint8_t *cell = g_con.screen + row * ROWBYTES;
    for (int i = 0; i < DBG_COLUMNS; i++) {
        cell[i * 2] = ' ';
        cell[i * 2 + 1] = (uint8_t)g_con.attribute;
    }
}

void blankscreen()
{
    for (int row = 0; row < DBG_ROWS; row++)
        blankrow(row);
}

// Rows below the first scrolling row move up one; the last row is blanked
// and the cursor goes to its start.
void scroll()
{
    // With top 3, from is 640, so 3360 bytes move to offset 480 and rows 0 to 2 stay. With top 24
    // nothing is left to move and just the last row is blanked.
    int from = (g_con.top + 1) * ROWBYTES;
    std::memmove(g_con.screen + g_con.top * ROWBYTES, g_con.screen + from, SCREENBYTES - from);
    blankrow(DBG_ROWS - 1);
    g_con.cursor = (DBG_ROWS - 1) * ROWBYTES;
}

void scrollifneeded()
{
    if (g_con.cursor >= SCREENBYTES)
        scroll();
}

void tabulate()
{
    if (g_con.tab < 2)
        return;
    int row = g_con.cursor / ROWBYTES;
    int column = g_con.cursor % ROWBYTES / 2;
    // Next multiple of the width: column 5 with width 8 goes to 8. Width 30 at column 65 gives 90,
    // cut to 80, which is the start of the next row.
    int next = (column / g_con.tab + 1) * g_con.tab;
    if (next > DBG_COLUMNS)
        next = DBG_COLUMNS;
    g_con.cursor = row * ROWBYTES + next * 2;
}

void putbytes(const char *text)
{
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
        switch (*p) {
        case 14:
            // With no attribute byte after the 14, stopping here keeps ++p from landing on the
            // terminator and the loop from running past it.
            if (!p[1])
                return;
            g_con.attribute = *++p;
            break;
        case 8:
            if (g_con.cursor >= 2)
                g_con.cursor -= 2;
            break;
        case 9:
            tabulate();
            break;
        case 10:
            g_con.cursor = (g_con.cursor / ROWBYTES + 1) * ROWBYTES;
            scrollifneeded();
            break;
        case 11:
            g_con.cursor = g_con.top * ROWBYTES;
            break;
        case 12:
            blankscreen();
            g_con.cursor = g_con.top * ROWBYTES;
            break;
        default:
            if (*p < 32)
                break;
            // Scrolling waits until a character needs the room, so filling the last cell leaves
            // the full screen in place.
            scrollifneeded();
            g_con.screen[g_con.cursor] = *p;
            g_con.screen[g_con.cursor + 1] = (uint8_t)g_con.attribute;
            g_con.cursor += 2;
            break;
        }
    }
}

void vprint(const char *format, va_list args)
{
    char text[TEXT_SIZE];
    std::vsnprintf(text, sizeof text, format, args);
    putbytes(text);
}

} // namespace

void DBG_printf(const char *format, ...)
{
    if (!printing())
        return;
    LockHold hold(consolelock());
    va_list args;
    va_start(args, format);
    vprint(format, args);
    va_end(args);
}

void DBG_printat(int column, int row, const char *format, ...)
{
    if (!printing())
        return;
    LockHold hold(consolelock());
    if (column >= 0 && column < DBG_COLUMNS && row >= 0 && row < DBG_ROWS)
        g_con.cursor = row * ROWBYTES + column * 2;
    va_list args;
    va_start(args, format);
    vprint(format, args);
    va_end(args);
}

void DBG_puts(const char *text)
{
    if (!printing() || !text)
        return;
    // The print service's mono device writes here from any thread.
    LockHold hold(consolelock());
    putbytes(text);
}

// Blanks with the current attribute, rows above the first scrolling one included, and leaves the
// cursor where it was, unlike byte 12.
void DBG_clear()
{
    if (!printing())
        return;
    LockHold hold(consolelock());
    blankscreen();
}

void DBG_settop(int row)
{
    LockHold hold(consolelock());
    if (row >= 0 && row < DBG_ROWS)
        g_con.top = row;
}

void DBG_setattribute(int attribute)
{
    LockHold hold(consolelock());
    g_con.attribute = attribute & 0xFF;
}

void DBG_settab(int width)
{
    LockHold hold(consolelock());
    if (width >= 1)
        g_con.tab = width;
}

void DBG_setpage(int)
{
}

void DBG_setlevel(int level)
{
    g_con.level.store(level);
}

const uint8_t *DBG_screen()
{
    return g_con.screen;
}

int DBG_cursor()
{
    return g_con.cursor;
}
