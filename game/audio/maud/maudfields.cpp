// The cue parameter block's fields: names, file layout and defaults in one
// table that the game and the data builder share, and the packing and
// unpacking with the checks the cues need of any values they divide by.
#include "game/audio/maud/maudparams.h"

#include "engine/mem/byteorder.h"

#include <cstddef>
#include <cstring>

namespace {

// One table drives everything that reads or writes the cue block, so the file layout, the record
// in memory and the defaults can't drift apart. Packing, unpacking and filling with defaults each
// walk the table and reach a record member through slot(). Unpacking decodes into a local record,
// has MAUD_checkParams judge it, and copies it to the caller only if it passes. A refusal is
// reported by field name, which the checks look up from the file offset.
#define NATIVE(member) (int32_t) offsetof(CueParams, member)

// A row holds the name, the file offset, the bytes per value, the count, the sign flag, the
// member's place in the record and the defaults. The values after the last default given are zero,
// so the empty list at 198 stands for 74 zeros.
constexpr MaudField kFields[] = {
    {"first chant delay min, max", 0, 4, 2, false, NATIVE(firstChantDelay), {480, 1200}},
    {"next chant delay min, max", 8, 4, 2, false, NATIVE(nextChantDelay), {600, 1500}},
    {"chant fade-in min, max", 16, 4, 2, false, NATIVE(chantFadeIn), {240, 420}},
    {"chant hold in play min, max", 24, 4, 2, false, NATIVE(chantHold), {480, 900}},
    {"chant fade-out min, max", 32, 4, 2, false, NATIVE(chantFadeOut), {540, 840}},
    {"cued chant delay min, max", 40, 4, 2, false, NATIVE(cuedChantDelay), {240, 480}},
    {"final chant delay min, max", 48, 4, 2, false, NATIVE(finalChantDelay), {120, 300}},
    {"pre-match chant hold min, max", 56, 4, 2, false, NATIVE(preMatchChantHold), {540, 900}},
    {"final chant hold min, max", 64, 4, 2, false, NATIVE(finalChantHold), {1080, 1500}},
    {"chant volume %", 72, 4, 1, false, NATIVE(chantVolume), {40}},
    {"distant-crowd interval min, max", 76, 4, 2, false, NATIVE(distantInterval), {60, 240}},
    {"not used at 84", 84, 4, 14, false, NATIVE(unused84),
     {60, 300, 60, 300, 180, 360, 180, 360, 120, 480, 120, 480, 180, 480}},
    {"distant volume low bound L0 and high bound H0 at the centre line", 140, 2, 2, false, NATIVE(distantNear),
     {30, 60}},
    {"distant volume low bound L1 and high bound H1 one pitch length away", 144, 2, 2, false, NATIVE(distantFar),
     {60, 100}},
    {"distant volume scale %", 148, 2, 1, false, NATIVE(distantScale), {40}},
    {"not used at 150", 150, 2, 1, false, NATIVE(unused150), {10}},
    {"distant pan range", 152, 2, 1, true, NATIVE(distantPan), {75}},
    {"not used at 154", 154, 2, 1, false, NATIVE(unused154), {0}},
    {"crowd-layer level", 156, 2, 1, false, NATIVE(crowdLayerLevel), {55}},
    {"mood at the centre line, at the goal line (centre of the pitch width)", 158, 1, 2, false,
     NATIVE(moodMiddle), {25, 100}},
    {"mood at the centre line, at the goal line (touchline)", 160, 1, 2, false, NATIVE(moodTouchline), {40, 80}},
    {"not used at 162", 162, 1, 2, false, NATIVE(unused162), {0, 0}},
    {"crowd cue level by kind 0..15", 164, 2, 16, false, NATIVE(crowdCueLevel),
     {45, 65, 100, 50, 65, 99, 99, 50, 50, 45, 90, 90, 65, 100, 99, 95}},
    {"crowd cue scale %", 196, 2, 1, false, NATIVE(crowdCueScale), {80}},
    {"not used at 198", 198, 1, 74, false, NATIVE(unused198), {}},
    {"soft-kick power bands", 272, 4, 3, true, NATIVE(softKickBands), {720, 480, 0}},
    {"hard-kick power bands", 284, 4, 3, true, NATIVE(hardKickBands), {1680, 960, 0}},
    {"bounce height bands", 296, 4, 3, true, NATIVE(bounceBands), {96, 48, 0}},
    {"header height bands", 308, 4, 2, true, NATIVE(headerBands), {32, 0}},
    {"distance volume minimum %", 316, 2, 1, false, NATIVE(distanceMin), {25}},
    {"distance volume maximum %", 318, 2, 1, false, NATIVE(distanceMax), {100}},
    {"not used at 320", 320, 2, 3, false, NATIVE(unused320), {90, 69, 80}},
    {"effect base volume by effect id 0..54", 326, 2, 55, false, NATIVE(effectBase),
     {70,  70, 82, 90, 84, 73, 76, 90, 90, 43, 43, 43, 43, 43, 43, 43, 43, 100, 100,
      78,  84, 72, 80, 75, 90, 75, 90, 90, 70, 70, 52, 89, 90, 65, 65, 65, 70,  70,
      70,  70, 70, 70, 90, 65, 75, 90, 80, 80, 80, 80, 80, 80, 80, 50, 50}},
    {"effect volume scale %", 436, 4, 1, false, NATIVE(effectScale), {98}},
    {"jingle level %", 440, 4, 1, false, NATIVE(jingleLevel), {90}},
};

#undef NATIVE

constexpr int32_t kFieldCount = (int32_t)(sizeof kFields / sizeof kFields[0]);

// The fields tile the block: each starts where the one before ends.
constexpr bool tiles()
{
    // Tracks the offset the next row must have: the row at 76 has two 4-byte values, so the next
    // must start at 84.
    int32_t at = 0;
    for (const MaudField &f : kFields) {
        if (f.offset != at)
            return false;
        at += f.width * f.count;
    }
    return at == MAUD_PARAMBYTES;
}
// Changing a width or count means moving the offsets of all later rows, or the build stops here.
static_assert(tiles(), "the cue fields must cover the 444 bytes in order");

// A value takes a whole int32_t in the record however narrow it is in the file, so the members the
// table names must be int32_t, or arrays of it with at least the row's count.
int32_t *slot(CueParams *p, const MaudField &f)
{
    return reinterpret_cast<int32_t *>(reinterpret_cast<char *>(p) + f.native);
}

const int32_t *slot(const CueParams *p, const MaudField &f)
{
    return reinterpret_cast<const int32_t *>(reinterpret_cast<const char *>(p) + f.native);
}

int32_t readValue(const uint8_t *at, const MaudField &f)
{
    uint32_t v = MEM_getle(at, f.width);
    // Flipping the sign bit and subtracting it extends the sign to 32 bits: the two bytes 0xFFB5
    // become 0x7FB5, then 0xFFFFFFB5, which is -75. Four-byte values already fill the word and
    // skip this.
    if (f.isSigned && f.width < 4) {
        uint32_t sign = 1u << (8 * f.width - 1);
        v = (v ^ sign) - sign;
    }
    // The effect scale is a word of which the cues use the low half.
    if (f.offset == 436)
        v &= 0xFFFF;
    return (int32_t)v;
}

// The offset must be exactly where a row starts. MAUD_checkParams returns this result, and there
// null means that all is well, so a wrong offset would make a refused block look good.
const char *nameAt(int32_t offset)
{
    for (const MaudField &f : kFields)
        if (f.offset == offset)
            return f.name;
    return nullptr;
}

// Equal values pass, since the draw then has a range of one and gives that value.
bool ordered(const int32_t pair[2])
{
    return pair[0] <= pair[1];
}

// Equal neighbours fail as well, because the gap between them would be a divisor of zero.
bool strictlyFalling(const int32_t *bands, int32_t n)
{
    for (int32_t i = 1; i < n; i++)
        if (bands[i] >= bands[i - 1])
            return false;
    return true;
}

} // namespace

// The table is static and constant, so the pointer stays good for the whole run and the caller
// frees nothing.
const MaudField *MAUD_fields(int32_t *count)
{
    *count = kFieldCount;
    return kFields;
}

// The name must match in full, case included; null means there is no such field.
const MaudField *MAUD_findField(const char *name)
{
    for (const MaudField &f : kFields)
        if (std::strcmp(f.name, name) == 0)
            return &f;
    return nullptr;
}

void MAUD_defaultParams(CueParams *params)
{
    for (const MaudField &f : kFields)
        for (int32_t i = 0; i < f.count; i++)
            slot(params, f)[i] = f.defaults[i];
}

void MAUD_packParams(const CueParams *params, uint8_t out[MAUD_PARAMBYTES])
{
    for (const MaudField &f : kFields)
        for (int32_t i = 0; i < f.count; i++) {
            // Unsigned, so that the shifts below bring in zeros for negative values too. Only the
            // low bytes that fit the width are written, lowest first: -75 in two bytes becomes B5
            // FF, and 300 in a one-byte field would be stored as 44.
            uint32_t v = (uint32_t)slot(params, f)[i];
            for (int32_t b = 0; b < f.width; b++)
                out[f.offset + i * f.width + b] = (uint8_t)(v >> (8 * b));
        }
}

// Returns the name of the first field that fails, or null if the block can be used. Packing
// doesn't call this, so a record edited in memory needs its own check.
const char *MAUD_checkParams(const CueParams *p)
{
    // Every min/max pair draws min + r % (max - min + 1).
    const struct {
        const int32_t *pair;
        int32_t offset;
    } pairs[] = {
        {p->firstChantDelay, 0},    {p->nextChantDelay, 8},  {p->chantFadeIn, 16},
        {p->chantHold, 24},         {p->chantFadeOut, 32},   {p->cuedChantDelay, 40},
        {p->finalChantDelay, 48},   {p->preMatchChantHold, 56}, {p->finalChantHold, 64},
        {p->distantInterval, 76},   {p->distantNear, 140},   {p->distantFar, 144},
    };
    // The offset beside each pair only serves to name it, and must match its row in the table.
    for (const auto &entry : pairs)
        if (!ordered(entry.pair))
            return nameAt(entry.offset);
    // The height terms divide by the gaps below 320 and 160 and between the
    // bands; the kick bands are compared in falling order.
    if (!strictlyFalling(p->softKickBands, 3))
        return nameAt(272);
    if (!strictlyFalling(p->hardKickBands, 3))
        return nameAt(284);
    if (!strictlyFalling(p->bounceBands, 3) || p->bounceBands[0] >= 320)
        return nameAt(296);
    if (!strictlyFalling(p->headerBands, 2) || p->headerBands[0] >= 160)
        return nameAt(308);
    // The speech duck divides by the gap between the two mood bytes.
    if (p->moodMiddle[0] >= p->moodMiddle[1])
        return nameAt(158);
    return nullptr;
}

// Returns 1 with field set to null, or 0 with field naming what was refused; null data is reported
// as a bad size too. Bytes past the 444th are ignored.
int32_t MAUD_unpackParams(const uint8_t *data, int32_t size, CueParams *params, const char **field)
{
    if (!data || size < MAUD_PARAMBYTES) {
        *field = "size";
        return 0;
    }
    // Decoding goes to a local record because MAUD_loadParams passes the record in force as
    // params, and a refused file must leave that untouched.
    CueParams next{};
    for (const MaudField &f : kFields)
        for (int32_t i = 0; i < f.count; i++)
            slot(&next, f)[i] = readValue(data + f.offset + i * f.width, f);
    if (const char *bad = MAUD_checkParams(&next)) {
        *field = bad;
        return 0;
    }
    *params = next;
    *field = nullptr;
    return 1;
}

