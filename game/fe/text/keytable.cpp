// The key table for name entry: 256 characters indexed by key code, read
// from the language's key file ("engkdb.txt" ...) in the art folder.
#include "game/fe/text/lang.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/fe/res/feres.h"
#include "game/fe/text/textnum.h"

namespace {

constexpr char16_t NO_CHARACTER = u'?';
constexpr char16_t TAB = 9;
constexpr int32_t FIRST_CODE = 32;
// More digits than any code has: a longer run is still one number, cut.
constexpr int32_t DIGITS_MAX = 15;

struct KeyTableState {
    char16_t table[LANG_KEYCODES];
    KeyTableState()
    {
        for (char16_t &c : table)
            c = NO_CHARACTER;
    }
};
KeyTableState g_keys;

bool isdigit16(uint32_t c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void LANG_parseKeyTable(const void *data, size_t size, char16_t table[LANG_KEYCODES])
{
    for (int32_t code = 0; code < LANG_KEYCODES; code++)
        table[code] = NO_CHARACTER;
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    size_t units = data ? size / 2 : 0;
    auto unit = [&](size_t i) { return i < units ? MEM_getle(bytes + 2 * i, 2) : 0u; };
    size_t at = 0;
    while (at < units) {
        // The closing line: "END" where a line's code would start. An entry's
        // character is skipped whole below, so it is never taken for it.
        if (unit(at) == 'E' && unit(at + 1) == 'N' && unit(at + 2) == 'D' && at + 2 < units)
            return;
        if (!isdigit16(unit(at))) {
            at++;
            continue;
        }
        char16_t digits[DIGITS_MAX + 1] = {};
        int32_t n = 0;
        for (; at < units && isdigit16(unit(at)); at++) {
            if (n < DIGITS_MAX)
                digits[n++] = (char16_t)unit(at);
        }
        if (at + 2 < units && unit(at) == TAB && unit(at + 1) == TAB) {
            int32_t code = TEXT_parseNumber(digits);
            if (code >= 0 && code < LANG_KEYCODES)
                table[code] = (char16_t)unit(at + 2);
            at += 3;
        }
    }
}

const char *LANG_keyFile(int language)
{
    return language == 9 ? "grkkdb.txt" : language == 10 ? "hebkdb.txt" : "engkdb.txt";
}

void LANG_loadKeyTable(int language)
{
    void *file = FERES_loadFile(FERES_ARTPATH, LANG_keyFile(language), 0, 0, FERES_UNPACK);
    LANG_parseKeyTable(file, file ? (size_t)MEM_blocksize(file) : 0, g_keys.table);
    FERES_free(file);
}

char16_t LANG_keyChar(int32_t code)
{
    return code >= FIRST_CODE && code < LANG_KEYCODES ? g_keys.table[code] : 0;
}
