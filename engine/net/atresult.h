// What a Hayes modem answers: the result table and the reader that turns the
// characters a modem sends into a result code. The reader holds no port, so
// the modem transport and the fuzz target feed it the same way.
#pragma once

#include <cstdint>

// Longest response text kept; one character more fails the read.
constexpr int32_t AT_TEXTMAX = 40;

enum : int32_t {
    AT_MORE = -2,     // no answer yet: feed the next character
    AT_NOMATCH = -1,  // too long without a match, or the time ran out
    AT_ABORTED = -3,
};

struct AtRow {
    const char *verbose;
    const char *numeric;
    int32_t code;
};
constexpr int AT_ROWS = 20;
extern const AtRow AT_results[AT_ROWS];

struct AtReader {
    char text[AT_TEXTMAX + 1];
    int32_t length;
    int32_t number;   // the digits of a number in progress, else -1
    bool numericseen; // carried between responses by the modem's state
    char matched[AT_TEXTMAX + 1]; // the row's verbose text once answered
};

// A fresh text; the numeric-mode flag is kept.
void AT_readerstart(AtReader *reader);

// One character: a result code (a row's, or a number's value once the
// numeric mode was seen, 10 or more counting as 1), AT_MORE, or AT_NOMATCH
// once more than 40 characters came without a match.
int32_t AT_readerfeed(AtReader *reader, uint8_t character);

// The table's answer for a text whose last character ended a line, from the
// last row to the first: the code, or -1. *numeric tells which form matched.
int32_t AT_lookup(const char *text, bool *numeric);
