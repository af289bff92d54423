// Choosing a driver format for a requested texture format: the component
// records of every texture and colour-table type, the preference lists and
// the cost rule; and converting the caller's pixels into the choice.
#include "engine/dtex/dtexstate.h"

#include "engine/blinth/blinth.h"
#include "engine/shape/convert.h"

#include <algorithm>
#include <cstring>

namespace {

// Picks the driver format for a request by scoring what the driver offers and taking the cheapest,
// then converts pixels to match. DTEX_readdriver copies the driver's formats into the shared
// state; DTEX_chooseformat walks them and scores each pair of texture and colour-table type
// through the state's cost rule, which starts as DTEX_formatcost and reads the preference lists.
// Types are small numbers that index the tables here, so option bits (0xF00) have to be masked off
// before a lookup.
constexpr int32_t NEVER = 10000;
// Higher than any list position, so an unlisted type ranks behind the listed ones. DTEX_formatcost
// adds it at most six times, 120 in all, which stays far below NEVER.
constexpr int32_t MISSING = 20;
constexpr int32_t UNINDEXED = 10;
constexpr int32_t OPTION_BITS = 0xF00;
constexpr int32_t OPTION_NOALPHA = 0x100; // alpha need not be kept

struct Components {
    int32_t alpha, red, green, blue, bits;
};

// The row number is the type. bits is the storage per pixel and can exceed the components' sum:
// row 11 keeps 15 colour bits in 16.
constexpr Components g_types[DTEX_TYPES] = {
    {0, 0, 0, 0, 0},  {0, 0, 0, 0, 4},  {0, 0, 0, 0, 8},  {1, 5, 5, 5, 16}, {0, 5, 6, 5, 16}, {0, 8, 8, 8, 24},
    {8, 8, 8, 8, 32}, {4, 4, 4, 4, 16}, {4, 0, 0, 0, 8},  {8, 0, 0, 0, 16}, {0, 5, 6, 5, 16}, {0, 5, 5, 5, 16},
    {0, 5, 6, 5, 4},  {4, 5, 6, 5, 8},  {0, 5, 5, 5, 16}, {0, 8, 8, 8, 24}, {4, 8, 8, 8, 28}, {8, 8, 8, 8, 32},
};

// Here bits is the size of one table entry.
constexpr Components g_cluts[DTEX_CLUTTYPES] = {
    {0, 0, 0, 0, 0},  {0, 5, 5, 5, 16}, {0, 5, 6, 5, 16}, {0, 8, 8, 8, 24}, {8, 8, 8, 8, 32},
    {4, 4, 4, 4, 16}, {1, 5, 5, 5, 16}, {0, 0, 0, 0, 0},  {0, 5, 6, 5, 16},
};

// Preference lists by requested type, best first, 0-terminated.
constexpr int32_t g_typelists[DTEX_TYPES][DTEX_PREFS] = {
    {},
    {1, 2, 7, 6, 3, 4, 11, 5},
    {2, 7, 6, 3, 4, 11, 5},
    {3, 7, 6, 11, 4, 5},
    {4, 11, 3, 5, 7, 6},
    {5, 4, 11, 3, 7, 6},
    {6, 7, 3, 5, 4, 11},
    {7, 6, 3, 4, 11, 5},
    {8, 7, 6, 3, 4, 11, 5},
    {9, 7, 6, 3, 4, 11, 5},
    {},
    {11, 3, 4, 5, 7, 6},
    {12, 4, 11, 3, 5, 7, 6},
    {13, 7, 6, 3, 4, 11, 5},
    {14},
    {15},
    {16},
    {17},
};

constexpr int32_t g_clutlists[DTEX_CLUTTYPES][8] = {
    {}, {1, 2, 6, 3, 5, 4}, {2, 1, 6, 3, 5, 4}, {3, 4, 2, 1, 6, 5}, {4, 5, 6, 3, 2, 1},
    {5, 4, 6, 2, 1, 3}, {6, 5, 4, 1, 2, 3}, {}, {8, 2, 1, 6, 3, 5, 4},
};

bool indexed(int32_t type)
{
    return type == TEXTURE_INDEX_4 || type == TEXTURE_INDEX_8 || type == TEXTURE_ALPHAINDEX_88;
}

template <size_t N>
int32_t position(const int32_t (&list)[N], int32_t value)
{
    // A zero ends the list. In {4, 11, 3, 5, 7, 6} type 3 has position 2, while type 9 is not
    // found and gives 20.
    for (size_t i = 0; i < N && list[i]; i++) {
        if (list[i] == value)
            return (int32_t)i;
    }
    return MISSING;
}

// Whether the request's pixels can be brought into the driver type at
// all: the conversion steps of the texture converter never end at type 11
// (it shares its conversion format with type 3), nor at types outside them.
bool reachable(int32_t request, int32_t type)
{
    // DTEX_convert does the second pair itself, without the texture converter, so this test and
    // that branch have to agree.
    if (request == type || (request == TEXTURE_ALPHAINTENSITY_44 && type == TEXTURE_ARGB_4444))
        return true;
    return TEXTURE_reachable(request, type) != 0;
}

uint32_t typeflag(int32_t type)
{
    const DtexDriverFormats &d = DTEX_state().driver;
    return type >= 0 && type < BLINTH_TEXTURETYPES ? d.typeflags[type] : 0;
}

uint32_t clutflag(int32_t clut)
{
    const DtexDriverFormats &d = DTEX_state().driver;
    return clut >= 0 && clut < BLINTH_CLUTTYPES ? d.clutflags[clut] : 0;
}

bool inrange(int32_t type, int32_t count)
{
    return type >= 0 && type < count;
}

} // namespace

void DTEX_readdriver()
{
    DtexDriverFormats &d = DTEX_state().driver;
    // Without driver info known stays 0, and the next format choice asks again. With info but no
    // format list highesttype stays 0, and no format can be chosen.
    d = {};
    const BlinthDriverInfo *info = BLINTH_about();
    if (!info)
        return;
    d.known = 1;
    d.flags = info->flags;
    if (const BlinthTextureFormats *f = info->textureformats) {
        // Clamped because these values bound the loops that index the flag arrays.
        d.highesttype = std::clamp(f->highesttype, 0, BLINTH_TEXTURETYPES - 1);
        d.highestclut = std::clamp(f->highestclut, 0, BLINTH_CLUTTYPES - 1);
        std::memcpy(d.typeflags, f->typeflags, sizeof d.typeflags);
        std::memcpy(d.clutflags, f->clutflags, sizeof d.clutflags);
    }
}

// The type must come without option bits: 0x104 is outside the table and counts as 0 bits.
int32_t DTEX_typebits(int32_t type)
{
    return inrange(type, DTEX_TYPES) ? g_types[type].bits : 0;
}

int32_t DTEX_typealpha(int32_t type)
{
    return inrange(type, DTEX_TYPES) ? g_types[type].alpha : 0;
}

int32_t DTEX_clutalpha(int32_t clut)
{
    return inrange(clut, DTEX_CLUTTYPES) ? g_cluts[clut].alpha : 0;
}

int32_t DTEX_groupbytes(int32_t width, int32_t height, int32_t type, uint32_t mips)
{
    // 64x64 at 16 bits with 2 extra levels takes 8192 + 2048 + 512 = 10752 bytes. Only the low 8
    // bits of mips count levels. The sum runs in 64 bits and is capped, so a huge size cannot wrap
    // to a negative one.
    int64_t base = (int64_t)DTEX_typebits(type) * width * height / 8;
    if (type == TEXTURE_TEX_565 || type == TEXTURE_TEX_4565)
        base += 8;
    int64_t total = base;
    for (uint32_t level = 0; level < (mips & 255); level++) {
        base /= 4;
        total += base;
    }
    return (int32_t)std::min<int64_t>(total, INT32_MAX);
}

int32_t DTEX_formatcost(int32_t request, int32_t requestclut, int32_t type, int32_t clut)
{
    int32_t options = request & OPTION_BITS, clutoptions = requestclut & OPTION_BITS;
    request &= ~OPTION_BITS;
    requestclut &= ~OPTION_BITS;
    bool r = indexed(request), t = indexed(type);
    // Ruled out are an indexed request or an indexed pairing that lacks a colour-table type, an
    // indexed format for unindexed pixels, and a pair that cannot be converted.
    if ((r && requestclut == 0) || (r && t && clut == 0) || (t && !r) || !reachable(request, type))
        return NEVER;
    intptr_t blend = BLINTH_getstate(BLINTH_STATE_BLEND);
    BLINTH_setstate(BLINTH_STATE_BLEND, 1);
    BLINTH_setstate(BLINTH_STATE_BLEND, blend);
    const DtexState &s = DTEX_state();
    int32_t cost = inrange(request, DTEX_TYPES) ? position(s.preferences[request], type) : MISSING;
    uint32_t flags = typeflag(type);
    // Request 3 has one alpha bit. Stored in a native type 4 it costs 4 for the list position plus
    // 20 for the lost alpha; with option 0x100 it costs just 4.
    if (DTEX_typealpha(request) && !(options & OPTION_NOALPHA) &&
        (!DTEX_typealpha(type) || (flags & BLINTH_FORMAT_NOALPHA)))
        cost += MISSING;
    if (!(flags & BLINTH_FORMAT_NATIVE))
        cost += MISSING;
    // With the default lists, an 8-bit indexed request costs 1 + 10 = 11 in a native type 7, but 0
    // in a native type 2 with its own table type, also native.
    if (r && !t)
        return cost + UNINDEXED;
    if (!r)
        return cost;
    cost += inrange(requestclut, DTEX_CLUTTYPES) ? position(g_clutlists[requestclut], clut) : MISSING;
    uint32_t cflags = clutflag(clut);
    if (DTEX_clutalpha(requestclut) && !(clutoptions & OPTION_NOALPHA) &&
        (!DTEX_clutalpha(clut) || (cflags & BLINTH_FORMAT_NOALPHA)))
        cost += MISSING;
    if (!(cflags & BLINTH_FORMAT_NATIVE))
        cost += MISSING;
    return cost;
}

int32_t DTEX_chooseformat(int32_t *type, int32_t *cluttype)
{
    if (*type == 0)
        return 0;
    DtexState &s = DTEX_state();
    if (!s.driver.known)
        DTEX_readdriver();
    int32_t request = *type, requestclut = cluttype ? *cluttype : 0;
    int32_t best = NEVER, chosen = 0, chosenclut = 0;
    for (int32_t t = 1; t <= s.driver.highesttype; t++) {
        if (!s.driver.typeflags[t])
            continue;
        // Unindexed types are scored once, with table type 0; indexed ones once for each table
        // type from 1 up.
        int32_t first = indexed(t) ? 1 : 0, last = indexed(t) ? s.driver.highestclut : 0;
        for (int32_t c = first; c <= last; c++) {
            if (c > 0 && !s.driver.clutflags[c])
                continue;
            int32_t cost = s.cost(request, requestclut, t, c);
            // Strictly less, so on a tie the lower type number stays and a cost of NEVER is not
            // taken. When nothing fits, both results are 0.
            if (cost < best) {
                best = cost;
                chosen = t;
                chosenclut = c;
            }
        }
    }
    *type = chosen;
    if (cluttype)
        *cluttype = chosenclut;
    return chosen;
}

int32_t DTEX_bestformat(int32_t type)
{
    // Works on its own copy of type. With no colour-table type to offer, an indexed request gets 0
    // under DTEX_formatcost.
    return DTEX_chooseformat(&type, nullptr);
}

void DTEX_convert(int32_t sourcetype, int32_t sourceclut, int32_t targettype, int32_t targetclut, const void *source,
                  void *target, const void *sourcetable, void *targettable, int32_t bytes)
{
    sourcetype &= ~OPTION_BITS;
    sourceclut &= ~OPTION_BITS;
    targettype &= ~OPTION_BITS;
    targetclut &= ~OPTION_BITS;
    if (sourcetype == targettype && sourceclut == targetclut) {
        if (source && target)
            std::memcpy(target, source, (size_t)bytes);
        if (sourcetable && targettable && inrange(sourceclut, DTEX_CLUTTYPES)) {
            // 4-bit pixels use 16 entries and 8-bit ones 256; with 32-bit entries the latter fill
            // 1024 bytes.
            int32_t entries = 1 << std::min(DTEX_typebits(sourcetype), 8);
            int32_t size = std::min(entries * g_cluts[sourceclut].bits / 8, DTEX_TABLEBYTES);
            std::memcpy(targettable, sourcetable, (size_t)size);
        }
        return;
    }
    if (sourcetype == TEXTURE_ALPHAINTENSITY_44 && targettype == TEXTURE_ARGB_4444) {
        const uint8_t *in = static_cast<const uint8_t *>(source);
        uint8_t *out = static_cast<uint8_t *>(target);
        // bytes counts the target, two for each pixel. 0xA3 becomes 0xA333: the high nibble stays
        // on top, the low one fills the three colour fields, and the low byte is written first.
        for (int32_t i = 0; i < bytes / 2; i++) {
            uint32_t v = in[i], intensity = v & 15;
            uint32_t word = v << 8 | intensity << 4 | intensity;
            out[2 * i] = (uint8_t)word;
            out[2 * i + 1] = (uint8_t)(word >> 8);
        }
        return;
    }
    // Turns the target's bytes into pixels over all levels: 10752 bytes at 16 bits are 5376. A
    // type of 0 bits gives 0 pixels instead of a division by zero.
    int32_t bits = DTEX_typebits(targettype);
    int32_t count = bits ? (int32_t)((int64_t)bytes * 8 / bits) : 0;
    TEXTURE_converttype(sourcetype, sourceclut, targettype, targetclut, source, target, sourcetable, targettable,
                        count);
}

void DTEX_setindexedpref(int32_t on)
{
    // Only the first entry changes. Off turns the default {2, 7, 6, 3, 4, 11, 5} into {4, 7, 6, 3,
    // 4, 11, 5}: type 4 now has position 0, and type 2 is unlisted and costs 20.
    DTEX_state().preferences[TEXTURE_INDEX_8][0] = on ? TEXTURE_INDEX_8 : TEXTURE_RGB_565;
}

void DTEX_setpreflist(int32_t type, const int32_t *list)
{
    if (!inrange(type, DTEX_TYPES) || !list)
        return;
    int32_t *into = DTEX_state().preferences[type];
    int32_t n = 0;
    // Stopping one short of the row's end leaves room for the closing zero, and the fill below
    // wipes what remains of a longer old list. Textures already made keep their format.
    while (n < DTEX_PREFS - 1 && list[n]) {
        into[n] = list[n];
        n++;
    }
    std::fill(into + n, into + DTEX_PREFS, 0);
}

int32_t DTEX_defaulttype()
{
    return TEXTURE_RGB_565;
}

// The lists as they start; the state record calls it once.
void DTEX_defaultpreferences(int32_t (*into)[DTEX_PREFS])
{
    // The size comes from the source because into is only a pointer; it must have room for all
    // DTEX_TYPES rows.
    std::memcpy(into, g_typelists, sizeof g_typelists);
}
