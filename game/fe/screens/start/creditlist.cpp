// The credits parser: fields are cut at a TAB, at the end of the text or
// after 511 characters; a carriage return reads as a space and a line feed
// stays in its field (the title number's reader counts it as a 0 digit in
// front, which changes nothing).
#include "game/fe/screens/start/creditlist.h"

#include "game/fe/res/feres.h"
#include "game/fe/text/textnum.h"

#include <cstring>

namespace {

constexpr char16_t TAB = 9;
constexpr char16_t CR = 13;

// Reads one field from *at into field (NUL-terminated); false at the end.
bool readField(const char16_t *text, int32_t units, int32_t *at, char16_t field[CREDIT_LINEUNITS])
{
    if (*at >= units)
        return false;
    int32_t n = 0;
    while (*at < units && n < CREDIT_LINEUNITS - 1) {
        char16_t c = text[(*at)++];
        if (c == TAB)
            break;
        field[n++] = c == CR ? u' ' : c;
    }
    field[n] = 0;
    return true;
}

void openBlock(CreditList *list, int32_t title, CreditBlock **current)
{
    *current = nullptr;
    if (list->count >= CREDIT_MAXBLOCKS)
        return;
    auto *block = static_cast<CreditBlock *>(FERES_alloc("credit_block", (int32_t)sizeof(CreditBlock), 0));
    if (!block)
        return;
    std::memset(block, 0, sizeof *block);
    block->title = title;
    list->blocks[list->count++] = block;
    *current = block;
}

void addLine(CreditBlock *block, const char16_t *field)
{
    if (!block || block->count >= CREDIT_MAXLINES)
        return;
    auto *line = static_cast<char16_t *>(FERES_alloc("credit_text", CREDIT_LINEUNITS * 2, 0));
    if (!line)
        return;
    std::memcpy(line, field, CREDIT_LINEUNITS * 2);
    block->lines[block->count++] = line;
}

} // namespace

int32_t credit_list(CreditList *list, const char16_t *text, int32_t units)
{
    std::memset(list, 0, sizeof *list);
    if (!text || units <= 0)
        return 0;
    if (units > CREDIT_BUFFERBYTES / 2)
        units = CREDIT_BUFFERBYTES / 2;
    char16_t field[CREDIT_LINEUNITS];
    CreditBlock *current = nullptr;
    int32_t at = 0;
    for (int32_t k = 0; readField(text, units, &at, field); k = (k + 1) % 3) {
        if (k == 0) {
            int32_t title = TEXT_parseNumber(field);
            if (title != 0)
                openBlock(list, title, &current);
        } else if (k == 2) {
            addLine(current, field);
        }
    }
    return list->count;
}

void CREDITS_freeList(CreditList *list)
{
    for (int32_t b = 0; b < list->count; b++) {
        CreditBlock *block = list->blocks[b];
        for (int32_t l = 0; l < block->count; l++)
            FERES_free(block->lines[l]);
        FERES_free(block);
    }
    std::memset(list, 0, sizeof *list);
}

int32_t CREDITS_pageTime(int32_t lines)
{
    if (lines <= 1)
        return 100;
    if (lines >= 8)
        return 400;
    return (lines * 5 + 10) * 10;
}
