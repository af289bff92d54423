// The credits file "credits.txt": UTF-16 fields separated by TAB, taken in
// threes (a block's title text id or 0 to continue the block, an unread
// field, one credit line), parsed into blocks of lines.
#pragma once

#include <cstdint>

constexpr int32_t CREDIT_MAXBLOCKS = 130;
constexpr int32_t CREDIT_MAXLINES = 100;
// A field holds 511 characters; the next one starts where it was cut.
constexpr int32_t CREDIT_LINEUNITS = 512;
// The file is read into a buffer of this size, and no further.
constexpr int32_t CREDIT_BUFFERBYTES = 62000;

struct CreditBlock {
    int32_t title;
    char16_t *lines[CREDIT_MAXLINES];
    int32_t count;
};

struct CreditList {
    CreditBlock *blocks[CREDIT_MAXBLOCKS];
    int32_t count;
};

// Parses units UTF-16 units (bounded by the buffer) into list, which it
// empties first; blocks past the 130th and lines past a block's 100th are
// dropped, and so is a line read before any block. Blocks and lines come
// from the front-end pool; returns the block count.
int32_t credit_list(CreditList *list, const char16_t *text, int32_t units);
// Frees every block and line.
void CREDITS_freeList(CreditList *list);
// How long a block of that many lines stays on screen, in ticks.
int32_t CREDITS_pageTime(int32_t lines);
