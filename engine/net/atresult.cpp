// The result table is searched from its last row so that the longest of the
// CONNECT texts wins ("CONNECT 9600/ARQ" before "CONNECT 9600" and
// "CONNECT"). A text is looked up only when a line has ended: the short
// texts are the beginnings of the long ones, so a look during the line
// would answer "CONNECT" for "CONNECT 9600/ARQ".
#include "engine/net/atresult.h"

#include <cstring>

const AtRow AT_results[AT_ROWS] = {
    {"OK", "_0_", 0},
    {"CONNECT", "_1_", 1},
    {"RING", "_2_", 2},
    {"NO CARRIER", "_3_", 3},
    {"ERROR", "_4_", 4},
    {"CONNECT 1200", "_5_", 5},
    {"NO DIALTONE", "_6_", 6},
    {"NO DIAL TONE", "_6_", 6},
    {"BUSY", "_7_", 7},
    {"NO ANSWER", "_8_", 8},
    {"CONNECT 2400", "_10_", 10},
    {"CONNECT 9600", "_13_", 13},
    {"CONNECT 9600/ARQ", "_17_", 17},
    {"CONNECT 9600/HST", "_23_", 23},
    {"CONNECT 9600/ARQ/HST", "_27_", 27},
    {"CONNECT 14400", "_25_", 25},
    {"CONNECT 14400/ARQ", "_26_", 26},
    {"CONNECT 14400/HST", "_35_", 35},
    {"CONNECT 14400/ARQ/HST", "_36_", 36},
    {"CONNECT 28800", "_107_", 107},
};

int32_t AT_lookup(const char *text, bool *numeric)
{
    for (int row = AT_ROWS - 1; row >= 0; row--) {
        if (std::strstr(text, AT_results[row].verbose)) {
            *numeric = false;
            return row;
        }
        if (std::strstr(text, AT_results[row].numeric)) {
            *numeric = true;
            return row;
        }
    }
    return -1;
}

void AT_readerstart(AtReader *reader)
{
    reader->length = 0;
    reader->text[0] = 0;
    reader->number = -1;
    reader->matched[0] = 0;
}

int32_t AT_readerfeed(AtReader *reader, uint8_t character)
{
    if (reader->length >= AT_TEXTMAX)
        return AT_NOMATCH;
    bool control = character < 0x20 || character == 0x7F;
    char stored = control ? '_' : (char)character;
    reader->text[reader->length++] = stored;
    reader->text[reader->length] = 0;
    bool digit = stored >= '0' && stored <= '9';
    int32_t ended = -1;
    if (digit) {
        int32_t value = reader->number < 0 ? 0 : reader->number;
        reader->number = value > 100000 ? value : value * 10 + (stored - '0');
    } else if (reader->number >= 0) {
        ended = reader->number;
        reader->number = -1;
    }
    if (!control)
        return AT_MORE;
    bool numeric = false;
    int32_t row = AT_lookup(reader->text, &numeric);
    if (row >= 0) {
        if (numeric)
            reader->numericseen = true;
        std::strcpy(reader->matched, AT_results[row].verbose);
        return AT_results[row].code;
    }
    if (ended >= 0 && reader->numericseen) {
        std::strcpy(reader->matched, reader->text);
        return ended >= 10 ? 1 : ended;
    }
    return AT_MORE;
}
