// The column format: a run of column descriptions, each a few one-letter
// commands and a cell template in braces, the next column starting after
// the template's closing brace.
#include "game/fe/kinds/listbox.h"

#include "engine/debug/dbgcon.h"

#include <cstring>

namespace {

bool blank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

const char16_t *skipBlanks(const char16_t *at)
{
    while (blank(*at))
        at++;
    return at;
}

constexpr float BYTE_BOUND = 1 << 30;

// An optional '-' and decimal digits; blanks may come first.
float number(const char16_t **at)
{
    const char16_t *p = skipBlanks(*at);
    bool negative = *p == u'-';
    if (negative)
        p++;
    float value = 0.0f;
    while (*p >= u'0' && *p <= u'9')
        value = value * 10.0f + (float)(*p++ - u'0');
    *at = p;
    return negative ? -value : value;
}

// A colour or font number as its byte: the low eight bits, as a whole
// number's conversion keeps them. A longer number than any byte (digits
// without end included) is held within the whole numbers first.
uint8_t lowByte(float v)
{
    const float held = v < -BYTE_BOUND ? -BYTE_BOUND : (v > BYTE_BOUND ? BYTE_BOUND : v);
    return (uint8_t)((int32_t)held & 0xFF);
}

// The template up to its closing brace, which stays unread; a '%' keeps the
// character after it, so "%}" does not close. Characters past the room of
// the template are read and dropped.
void readTemplate(const char16_t **at, ColumnFormat *column)
{
    const char16_t *p = *at;
    int32_t n = 0;
    bool object = false;
    auto keep = [&](char16_t c) {
        if (n < LIST_TEMPLATECHARS - 1)
            column->cellTemplate[n++] = c;
    };
    while (*p && *p != u'}') {
        if (*p == u'%' && p[1]) {
            object |= p[1] == u'o';
            keep(p[0]);
            keep(p[1]);
            p += 2;
            continue;
        }
        keep(*p++);
    }
    column->cellTemplate[n] = 0;
    column->cellKind = object ? CELL_OBJECT : CELL_TEXT;
    *at = p;
}

void reportUnknown(const char16_t *from)
{
    char rest[LIST_FORMATCHARS] = {};
    int32_t n = 0;
    for (; from[n] && n < LIST_FORMATCHARS - 1; n++)
        rest[n] = (char)(from[n] & 0xFF);
    DBG_printf("Invalid format command <%s>\n", rest);
}

// One column from at; false (and the reason on the debug output) for an
// unknown command character.
bool parseColumn(const char16_t **at, ColumnFormat *column)
{
    std::memset(column->given, 0, sizeof column->given);
    column->cellKind = CELL_NONE;
    const char16_t *p = *at;
    do {
        char16_t c = *p;
        if (blank(c)) {
            p++;
            continue;
        }
        switch (c) {
        case u'w':
            p++;
            column->width = number(&p);
            column->given[GIVEN_WIDTH] = 1;
            break;
        case u'x':
            p++;
            column->x = number(&p);
            column->given[GIVEN_X] = 1;
            break;
        case u'y':
            p++;
            column->y = number(&p);
            column->given[GIVEN_Y] = 1;
            break;
        case u'c':
            p++;
            column->colour = lowByte(number(&p));
            column->given[GIVEN_COLOUR] = 1;
            break;
        case u'f':
            p++;
            column->font = (int8_t)lowByte(number(&p));
            column->given[GIVEN_FONT] = 1;
            break;
        case u'a': {
            p = skipBlanks(p + 1);
            char16_t letter = *p;
            if (letter)
                p++;
            column->given[GIVEN_ALIGN] = 1;
            if (letter == u'l')
                column->align = ALIGN_LEFT;
            else if (letter == u'c')
                column->align = ALIGN_CENTRE;
            else if (letter == u'r')
                column->align = ALIGN_RIGHT;
            else if (letter == u's')
                column->align = ALIGN_S;
            break;
        }
        case u'{':
            p++;
            readTemplate(&p, column);
            column->given[GIVEN_TEMPLATE] = 1;
            break;
        default:
            reportUnknown(p);
            return false;
        }
    } while (*p && *p != u'}');
    *at = p;
    return true;
}

} // namespace

int32_t LISTBOX_parseFormat(const char16_t *format, ColumnFormat *columns)
{
    if (!format)
        return 0;
    const char16_t *at = format;
    int32_t n = 0;
    while (n < LIST_COLUMNS && *at) {
        if (!parseColumn(&at, &columns[n]))
            break;
        n++;
        if (*at == u'}')
            at++;
    }
    return n;
}
