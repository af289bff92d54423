// Converting raw texture pixels between texture types, with their colour
// tables, through the same workers as shapes.
#include "engine/shape/convert.h"

#include "engine/debug/abort.h"
#include "engine/file/pack.h"
#include "engine/gfx/palette.h"
#include "engine/mem/heap.h"
#include "engine/shape/convertstate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Converts raw runs of texture pixels, and the colour tables of indexed ones, between texture
// types. A conversion checks the types, handles the plain copy, and then follows the step tables
// from format to format, writing intermediates to heap blocks and the last step straight to the
// caller's buffer. Before a step from indexed to direct colour it fills the shared tables, calling
// itself to convert the colours. The reachability test follows the same route without touching
// pixels, so it can be asked before buffers are set up.
constexpr int32_t MOST_STEPS = 10;
// Types from here on are refused; g_bits has an entry for each type below it.
constexpr int32_t FIRST_UNSUPPORTED = 14;
constexpr int32_t CLUT_TYPES = 9;

// Bits per pixel of texture types 0..13.
constexpr int32_t g_bits[] = {0, 4, 8, 16, 16, 24, 32, 16, 8, 16, 16, 15, 4, 8};
// The texture type of the entries of colour-table types 0..8.
constexpr int32_t g_clutentries[CLUT_TYPES] = {0, TEXTURE_RGB_555, TEXTURE_RGB_565, TEXTURE_RGB_888,
                                               TEXTURE_ARGB_8888, TEXTURE_ARGB_4444, TEXTURE_ARGB_1555, 0, 0};

// The texture type of a conversion step's shape type code.
int32_t textureof(int32_t code)
{
    // Both 5:5:5 codes come out as ARGB_1555. A result of 0 tells the callers that there is no
    // type to go on with.
    switch (code) {
    case 122: return TEXTURE_INDEX_4;
    case 123: return TEXTURE_INDEX_8;
    case 126: case 66: return TEXTURE_ARGB_1555;
    case 120: return TEXTURE_RGB_565;
    case 127: return TEXTURE_RGB_888;
    case 125: return TEXTURE_ARGB_8888;
    case 109: return TEXTURE_ARGB_4444;
    default: return 0;
    }
}

int32_t bytesfor(int32_t type, int32_t count)
{
    // Rounds up to whole bytes: 5 pixels of 4 bits take 3. The product is 64-bit so that a large
    // count does not overflow before the division.
    return (int32_t)(((int64_t)TEXTURE_bits(type) * count + 7) / 8);
}

// Points the indexed workers at the source's colours converted to the
// step's output type (the global palette when the source has no table).
void preparetables(int32_t sourceclut, const void *sourcetable, int32_t output, int32_t entries)
{
    ConvertState &s = CONV_state();
    int32_t tabletype = sourcetable ? g_clutentries[sourceclut] : 0;
    const void *colours = sourcetable;
    // A colour-table type whose entry type is 0 also ends up with the palette, even when a table
    // was passed.
    if (!tabletype) {
        tabletype = TEXTURE_ARGB_8888;
        colours = PAL_global();
    }
    // Workers with 24-bit or 32-bit output read table32 and those with 16-bit output read table16,
    // so only the one this step needs is set.
    if (TEXTURE_bits(output) >= 24) {
        uint32_t argb[CONV_CLUTENTRIES];
        // The entries are direct colours, so this nested call never comes back into preparetables.
        TEXTURE_converttype(tabletype, 0, TEXTURE_ARGB_8888, 0, colours, argb, nullptr, nullptr, entries);
        std::memcpy(s.scratch, argb, sizeof argb);
        s.table32 = s.scratch;
    } else {
        uint16_t converted[CONV_CLUTENTRIES];
        TEXTURE_converttype(tabletype, 0, output, 0, colours, converted, nullptr, nullptr, entries);
        std::memcpy(s.table16, converted, sizeof converted);
    }
}

constexpr const char *g_names[] = {
    "TEXTURE_NA",          "TEXTURE_INDEX_4",  "TEXTURE_INDEX_8",  "TEXTURE_ARGB_1555",
    "TEXTURE_RGB_565",     "TEXTURE_RGB_888",  "TEXTURE_ARGB_8888", "TEXTURE_ARGB_4444",
    "TEXTURE_ALPHAINTENSITY_44", "TEXTURE_ALPHAINDEX_88", "TEXTURE_YUV_8888", "TEXTURE_RGB_555",
    "TEXTURE_TEX_565",     "TEXTURE_TEX_4565", "TEXTURE_MPEG_555", "TEXTURE_MPEG_888",
    "TEXTURE_MPEG_4888",   "TEXTURE_MPEG_8888",
};

} // namespace

const char *TEXTURE_typename(int32_t type)
{
    return type >= 0 && type < (int32_t)(sizeof g_names / sizeof g_names[0]) ? g_names[type] : g_names[0];
}

int32_t TEXTURE_bits(int32_t type)
{
    return type >= 0 && type < (int32_t)(sizeof g_bits / sizeof g_bits[0]) ? g_bits[type] : 0;
}

int32_t TEXTURE_convformat(int32_t type)
{
    // Types 1 to 7 lie one above formats 0 to 6, so INDEX_8 (2) is format 1.
    if (type >= TEXTURE_INDEX_4 && type <= TEXTURE_ARGB_4444)
        return type - 1;
    // RGB_555 shares format 2 with ARGB_1555 and so works as a source. As a target for another
    // type it is never reached, because the step code 126 comes back as ARGB_1555.
    return type == TEXTURE_RGB_555 ? 2 : -1;
}

int32_t TEXTURE_fromformat(int32_t format)
{
    // Format 7 has no texture type of its own and gives 0.
    return format >= 0 && format <= 6 ? format + 1 : 0;
}

int32_t TEXTURE_converttype(int32_t sourcetype, int32_t sourceclut, int32_t targettype, int32_t targetclut,
                            const void *sourcepixels, void *targetpixels, const void *sourcetable,
                            void *targettable, int32_t count)
{
    if (sourcetype < 0 || targettype < 0 || sourcetype >= FIRST_UNSUPPORTED || targettype >= FIRST_UNSUPPORTED) {
        DBG_fail(__FILE__, __LINE__, "TEXTURE_converttype - Texture type %d is not supported\n",
                 (int)std::max(sourcetype, targettype));
        return 0;
    }
    if (sourceclut < 0 || targetclut < 0 || sourceclut >= CLUT_TYPES || targetclut >= CLUT_TYPES) {
        DBG_fail(__FILE__, __LINE__, "TEXTURE_converttype - Clut type %d is not supported\n",
                 (int)std::max(sourceclut, targetclut));
        return 0;
    }
    // Only indexed types have colour tables, of at most 256 entries.
    int32_t sourcebits = TEXTURE_bits(sourcetype);
    // Gives 16 for 4-bit and 256 for 8-bit sources. The count stays valid after 4-bit pixels are
    // widened to 8-bit, since their indices remain below 16.
    int32_t entries = sourcebits <= 8 ? 1 << sourcebits : 0;
    // Equal pixel types with different colour-table types fall through: the loop copies the pixels
    // in one step and the tables are converted at the end.
    if (sourcetype == targettype && sourceclut == targetclut) {
        if (sourcepixels && targetpixels)
            std::memcpy(targetpixels, sourcepixels, (size_t)bytesfor(sourcetype, count));
        if (sourcetable && targettable)
            std::memcpy(targettable, sourcetable, (size_t)bytesfor(g_clutentries[sourceclut], entries));
        return 1;
    }
    if (sourcetype == TEXTURE_TEX_4565) {
        DBG_fail(__FILE__, __LINE__, "TEXTURE_converttype - Cannot convert TEXTURE_DXT3\n");
        return 0;
    }
    const void *input = sourcepixels;
    void *owned = nullptr; // input, when it is an intermediate of ours
    int32_t current = sourcetype;
    if (sourcetype == TEXTURE_TEX_565) {
        // A packed stream ends itself; its length is not known here.
        int32_t size = PACK_unpackedsize(sourcepixels, INT32_MAX / 2);
        owned = size > 0 ? MEM_alloc("TEXto565", size, MEM_defaultflags) : nullptr;
        // An unpacked length other than the announced size counts as failure, and the block is
        // released before returning.
        if (!owned || PACK_unpackto(sourcepixels, INT32_MAX / 2, owned, size) != size) {
            MEM_free(owned);
            return 0;
        }
        input = owned;
        current = TEXTURE_RGB_565;
    }
    // INDEX_4 to RGB_888 takes two rounds: the first widens the indices to 8 bits, the second
    // looks up their colours.
    for (int32_t step = 0; step < MOST_STEPS; step++) {
        int32_t from = TEXTURE_convformat(current), to = TEXTURE_convformat(targettype);
        int32_t output = from < 0 || to < 0 ? 0 : textureof(CONV_steptype(from, to));
        if (!output) {
            DBG_fail(__FILE__, __LINE__,
                     "TEXTURE_converttype - UNABLE TO CONVERT TO TARGET TEXTURE TYPE.\nInitial texture type ($%02x). "
                     "Target texture type ($%02x)\n",
                     (unsigned)sourcetype, (unsigned)targettype);
            MEM_free(owned);
            return 0;
        }
        void *destination = targetpixels;
        if (output != targettype) {
            char name[32];
            std::snprintf(name, sizeof name, "%dto%d", (int)TEXTURE_bits(current), (int)TEXTURE_bits(output));
            // At least 1 byte is requested, so a count of 0 does not ask for an empty block.
            destination = MEM_alloc(name, std::max(bytesfor(output, count), 1), MEM_defaultflags);
            if (!destination) {
                MEM_free(owned);
                return 0;
            }
        }
        if (TEXTURE_bits(current) <= 8 && TEXTURE_bits(output) >= 9)
            preparetables(sourceclut, sourcetable, output, entries);
        // Uses the keyed table, so ARGB pixels with alpha below 0x40 become 0 in ARGB_1555 and
        // RGB_565.
        CONV_cell(1, from, to)(destination, input, count);
        MEM_free(owned);
        // The caller's buffer must not land in owned, or the free after the loop would release it.
        owned = destination == targetpixels ? nullptr : destination;
        input = destination;
        current = output;
        if (current == targettype)
            break;
    }
    MEM_free(owned);
    if (current != targettype)
        return 0;
    // The pixels are still indices here, so the colours have to be brought to the target's table
    // type separately.
    if (TEXTURE_bits(targettype) <= 8 && sourceclut && targetclut && sourcetable && targettable)
        TEXTURE_converttype(g_clutentries[sourceclut], 0, g_clutentries[targetclut], 0, sourcetable, targettable,
                            nullptr, nullptr, entries);
    return 1;
}

int32_t TEXTURE_reachable(int32_t sourcetype, int32_t targettype)
{
    if (sourcetype < 0 || targettype < 0 || sourcetype >= FIRST_UNSUPPORTED || targettype >= FIRST_UNSUPPORTED)
        return 0;
    if (sourcetype == targettype)
        return 1;
    if (sourcetype == TEXTURE_TEX_4565)
        return 0;
    int32_t current = sourcetype == TEXTURE_TEX_565 ? TEXTURE_RGB_565 : sourcetype;
    // Must follow the same route as TEXTURE_converttype, or its answer stops matching. RGB_888 to
    // INDEX_4 passes through ARGB_8888, RGB_565 and INDEX_8.
    for (int32_t step = 0; step < MOST_STEPS && current != targettype; step++) {
        int32_t from = TEXTURE_convformat(current), to = TEXTURE_convformat(targettype);
        current = from < 0 || to < 0 ? 0 : textureof(CONV_steptype(from, to));
        if (!current)
            return 0;
    }
    return current == targettype;
}
