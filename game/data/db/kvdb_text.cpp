// Name collation and the copies of stored texts.
#include "game/data/db/kvdb_text.h"

#include "engine/mem/byteorder.h"

namespace {

// Codes 0-256 map to themselves except these ranges.
struct FoldRange {
    // Both ends belong to the range. A to of 0 means the code minus 32, so 97 becomes 65;
    // otherwise the whole range folds to the one code, as 192-198 become 65.
    uint16_t first, last, to;
};
constexpr FoldRange FOLDS[] = {
    {97, 122, 0},  {138, 138, 83}, {140, 140, 79}, {143, 143, 89}, {148, 148, 79}, {152, 152, 83},
    {153, 153, 79}, {156, 156, 79}, {159, 159, 89}, {192, 198, 65}, {199, 199, 67}, {200, 203, 69},
    {204, 207, 73}, {208, 208, 79}, {209, 209, 78}, {210, 214, 79}, {217, 220, 85}, {221, 221, 89},
    {223, 223, 83}, {224, 230, 65}, {231, 231, 67}, {232, 235, 69}, {236, 239, 73}, {240, 240, 79},
    {241, 241, 78}, {242, 246, 79}, {249, 252, 85}, {253, 253, 89},
};
constexpr int32_t FOLDCODES = 257;
// Units a folded comparison looks at, terminator included: 34 characters take part and later ones
// do not.
constexpr int32_t FOLDED_MAX = 35;

struct FoldTable {
    uint16_t codes[FOLDCODES];
    // The array is initialised here because a constexpr constructor before C++20 must initialise
    // its members.
    constexpr FoldTable() : codes()
    {
        for (int32_t c = 0; c < FOLDCODES; c++)
            codes[c] = (uint16_t)c;
        for (const FoldRange &range : FOLDS) {
            for (int32_t c = range.first; c <= range.last; c++)
                codes[c] = range.to ? range.to : (uint16_t)(c - 32);
        }
    }
};
constexpr FoldTable FOLD;

} // namespace

uint16_t KVDB_foldUnit(uint16_t unit)
{
    return unit < FOLDCODES ? FOLD.codes[unit] : unit;
}

int32_t KVDB_compareNames(const char16_t *a, const char16_t *b)
{
    for (int32_t i = 0;; i++) {
        // Units are compared before the end test, so "AB" against "ABC" gives 0 - 67 = -67 at the
        // third unit.
        if (a[i] != b[i])
            return (int32_t)(uint16_t)a[i] - (int32_t)(uint16_t)b[i];
        if (a[i] == 0)
            return 0;
    }
}

int32_t KVDB_compareFolded(const char16_t *a, const char16_t *b)
{
    // Folding works on copies, so the callers' strings stay as they are.
    char16_t fa[FOLDED_MAX], fb[FOLDED_MAX];
    KVDB_copyText(fa, a, FOLDED_MAX);
    KVDB_copyText(fb, b, FOLDED_MAX);
    fa[0] = (char16_t)KVDB_foldUnit(fa[0]);
    fb[0] = (char16_t)KVDB_foldUnit(fb[0]);
    return KVDB_compareNames(fa, fb);
}

void KVDB_copyText(char16_t *dest, const char16_t *src, int32_t n)
{
    if (!dest || !src || n < 1)
        return;
    bool ended = false;
    for (int32_t i = 0; i < n - 1; i++) {
        // Once ended is set the source is not read again, so it may be shorter than n units.
        ended = ended || src[i] == 0;
        dest[i] = ended ? 0 : src[i];
    }
    dest[n - 1] = 0;
}

void KVDB_readText(char16_t *dest, const uint8_t *src, int32_t n)
{
    if (!dest || !src || n < 1)
        return;
    bool ended = false;
    for (int32_t i = 0; i < n - 1; i++) {
        uint16_t unit = ended ? 0 : (uint16_t)MEM_getle(src + 2 * i, 2);
        // A unit of 0 keeps this set on the next round too, so the rest becomes 0 without reading
        // the source.
        ended = unit == 0;
        dest[i] = (char16_t)unit;
    }
    dest[n - 1] = 0;
}

void KVDB_writeText(uint8_t *dest, const char16_t *src, int32_t n)
{
    bool ended = false;
    for (int32_t i = 0; i < n; i++) {
        // The last unit is tested before src[i], so a source of n - 1 characters needs no
        // terminator.
        ended = ended || i == n - 1 || src[i] == 0;
        MEM_putle(dest + 2 * i, ended ? 0 : (uint16_t)src[i], 2);
    }
}

uint16_t KVDB_textUnit(const uint8_t *text, int32_t i)
{
    return (uint16_t)MEM_getle(text + 2 * i, 2);
}

int32_t KVDB_textEnds(const uint8_t *bytes, int64_t size, int64_t at, int32_t limit)
{
    for (int32_t i = 0; i < limit; i++) {
        int64_t unit = at + 2 * (int64_t)i;
        // Both bytes of the unit must lie inside: with size 10 and at 6, units at 6 and 8 are read
        // and the one at 10 fails.
        if (unit < 0 || unit + 2 > size)
            return 0;
        if (MEM_getle(bytes + unit, 2) == 0)
            return 1;
    }
    return 0;
}
