// The names the player models ask for: texture slots and images by row and
// column, the match's kit files, and the digits of a shirt number.
#include "game/present/players/pmodel.h"

#include <cstdio>
#include <cstring>

// strchr also finds the terminating zero of the column list, so the last test is what turns away a
// column of 0.
bool PMODEL_hasColumn(int32_t row, char column)
{
    return row >= 0 && row < PMODEL_ROWS && std::strchr(KitPartTable[row].columns, column) && column;
}

// Size 5 is the four letters of the code and its terminator. The column letter replaces the first
// letter of the code, which is how one row yields a separate name for each column.
bool PMODEL_slotName(int32_t row, char column, char *out, size_t size)
{
    if (!PMODEL_hasColumn(row, column) || size < 5)
        return false;
    std::memcpy(out, KitPartTable[row].code, 5);
    // Red and yellow cards and the crest keep their names.
    if (row != 5 && row != 6 && row != 8)
        out[0] = column;
    return true;
}

// The image has the slot's name except in two rows: with column 'h', row 10 asks for "hclt" and
// row 17 for "hf01".
bool PMODEL_imageName(int32_t row, char column, char *out, size_t size)
{
    if (!PMODEL_slotName(row, column, out, size))
        return false;
    if (row == 10)
        std::snprintf(out, size, "%cclt", column);
    else if (row == 17)
        std::snprintf(out, size, "%cf%02d", column, 1);
    return true;
}

// Levels 0 and 1 share the 'l' textures, level 2 takes 'm' and levels 3 and up take 'h'.
char PMODEL_levelColumn(int32_t level)
{
    return level <= 1 ? 'l' : level == 2 ? 'm' : 'h';
}

int32_t PMODEL_variant(int32_t row, const ScenePerson &person, int32_t personIndex, bool preview)
{
    int32_t v = 0;
    switch (KitPartTable[row].key) {
    case PMK_KITSET: v = person.kitSet; break;
    case PMK_GROUP: v = person.group; break;
    case PMK_SKIN: v = person.skinTone; break;
    case PMK_PERSON: v = personIndex; break;
    default: break;
    }
    // Persons 23 and 24 share variant 22 with person 22 in a row keyed by person.
    if (!preview && v > 22)
        v = 22;
    // Values outside the row's variants (a highlight can hold any) take no slot.
    return v >= 0 && v < KitPartTable[row].variants ? v : -1;
}

// The name is left empty for an entry that needs no file, such as 106 to 109 when the kit is not a
// pattern kit. Entry 103 for team 12 in the away strip gives "ja00012.fsh". The size must be at
// least 1.
void PMODEL_kitFileName(int32_t entry, const KitSet sets[SCENE_KITSETS], char *out, size_t size)
{
    out[0] = 0;
    auto strip = [](const KitSet &k) { return k.awayStrip ? 'a' : 'h'; };
    const KitSet &home = sets[0], &away = sets[2];
    switch (entry) {
    case 101:
    case 103: {
        const KitSet &k = entry == 101 ? home : away;
        if (k.patternKit)
            std::snprintf(out, size, "pk%03d.fsh", k.kitNumber);
        else
            std::snprintf(out, size, "j%c%05d.fsh", strip(k), k.teamNumber);
        break;
    }
    case 102: std::snprintf(out, size, "gk%05d.fsh", sets[1].kitNumber); break;
    case 104: std::snprintf(out, size, "gk%05d.fsh", sets[3].kitNumber); break;
    case 105: std::snprintf(out, size, "ref%03d.fsh", sets[4].kitNumber); break;
    case 106:
    case 107: {
        const KitSet &k = entry == 106 ? home : away;
        if (k.patternKit)
            std::snprintf(out, size, "sh%03d.fsh", k.shortsNumber);
        break;
    }
    case 108:
    case 109: {
        const KitSet &k = entry == 108 ? home : away;
        if (k.patternKit)
            std::snprintf(out, size, "sk%03d.fsh", k.socksNumber);
        break;
    }
    case 112:
    case 113: {
        const KitSet &k = entry == 112 ? home : away;
        std::snprintf(out, size, "fl%c%05d.fsh", strip(k), k.teamNumber);
        break;
    }
    default: break;
    }
}

// Value 10 stands for the empty image. A single digit goes to the centre and leaves the pair
// empty: 7 gives 10, 10, 7, while 23 gives 2, 3, 10.
void PMODEL_numberDigits(int32_t number, int32_t *first, int32_t *second, int32_t *centre)
{
    constexpr int32_t kEmpty = 10;
    if (number >= 0 && number <= 9) {
        *first = *second = kEmpty;
        *centre = number;
        return;
    }
    *centre = kEmpty;
    if (number < 0) {
        *first = *second = kEmpty;
        return;
    }
    // A number of 110 or more would name a slot past the ten digits and the
    // empty image; 100-109 keep the empty first digit.
    int32_t tens = number / 10;
    *first = tens > 10 ? kEmpty : tens;
    *second = number % 10;
}

// The scale moves the edges but not the 50 units of overlap on each side. At 100 percent the bands
// are 0-550, 450-1050, 950-1450 and 1350 onwards; at 50 percent the first two are 0-300 and
// 200-550.
void PMODEL_bodyBands(int32_t scalePercent, float bands[4][2])
{
    static const float kEdges[3] = {500.0f, 1000.0f, 1400.0f};
    constexpr float kOverlap = 50.0f;
    float s = (float)scalePercent / 100.0f;
    for (int32_t i = 0; i < 4; i++) {
        bands[i][0] = i == 0 ? 0.0f : kEdges[i - 1] * s - kOverlap;
        bands[i][1] = i == 3 ? 3.402823466e38f : kEdges[i] * s + kOverlap;
    }
}

// With exactly one source the two shadow levels share the distance and overlap by 100 units. With
// any other count the first level gets an empty range and the second serves every distance.
void PMODEL_shadowBands(int32_t scalePercent, int32_t sources, float bands[2][2])
{
    float s = (float)scalePercent / 100.0f;
    if (sources == 1) {
        bands[0][0] = 0, bands[0][1] = 1000.0f * s + 50.0f;
        bands[1][0] = 1000.0f * s - 50.0f, bands[1][1] = 3.402823466e38f;
    } else {
        bands[0][0] = bands[0][1] = 0;
        bands[1][0] = 0, bands[1][1] = 3.402823466e38f;
    }
}
