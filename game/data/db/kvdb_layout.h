// The bit layouts of the database's stored records: the league, team and
// player records of the main image, the text records of the language and
// player-name images, and the edited, transfer and statistics records of
// the editable tables. A field is {word, first bit, width} in a record of
// little-endian u32 words (u16 words for the statistics record); readers and
// the data builder both go through these, so a layout is written down once.
#pragma once

#include "engine/mem/byteorder.h"

#include <cstdint>

struct KvdbField {
    int32_t word;
    int32_t bit;
    int32_t width;
};

// The largest value a field holds.
constexpr uint32_t KVDB_fieldMax(KvdbField field)
{
    return field.width >= 32 ? 0xFFFFFFFFu : (1u << field.width) - 1;
}

// A little-endian u32 of a record, unaligned too; read in line, as every
// expansion of a team or a player reads dozens of them.
inline uint32_t KVDB_word(const uint8_t *at)
{
    return (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}

inline void KVDB_putWord(uint8_t *at, uint32_t word)
{
    at[0] = (uint8_t)word;
    at[1] = (uint8_t)(word >> 8);
    at[2] = (uint8_t)(word >> 16);
    at[3] = (uint8_t)(word >> 24);
}

// The value of a field in a record of u32 words (unaligned records too).
inline uint32_t KVDB_getField(const uint8_t *record, KvdbField field)
{
    return (KVDB_word(record + 4 * field.word) >> field.bit) & KVDB_fieldMax(field);
}

// Stores the low bits of value into the field, leaving the other bits.
inline void KVDB_putField(uint8_t *record, KvdbField field, uint32_t value)
{
    uint8_t *at = record + 4 * field.word;
    uint32_t word = KVDB_word(at) & ~(KVDB_fieldMax(field) << field.bit);
    KVDB_putWord(at, word | ((value & KVDB_fieldMax(field)) << field.bit));
}

// The same for records of u16 words (the statistics record).
inline uint32_t KVDB_getField16(const uint8_t *record, KvdbField field)
{
    return (MEM_getle(record + 2 * field.word, 2) >> field.bit) & KVDB_fieldMax(field);
}

inline void KVDB_putField16(uint8_t *record, KvdbField field, uint32_t value)
{
    uint8_t *at = record + 2 * field.word;
    uint32_t word = MEM_getle(at, 2) & ~(KVDB_fieldMax(field) << field.bit);
    MEM_putle(at, word | ((value & KVDB_fieldMax(field)) << field.bit), 2);
}

// League record (main image, through the league pointer section): a u32
// header, then `count` u16 ids (sub-league ids of a group, else team ids).
namespace KvdbLeagueField {
constexpr KvdbField ID = {0, 0, 12};
constexpr KvdbField PARENT = {0, 12, 12};
constexpr KvdbField GROUP = {0, 24, 1};
constexpr KvdbField LISTED = {0, 25, 1};
constexpr KvdbField COUNT = {0, 26, 6};
constexpr int32_t IDS = 4; // byte offset of the id list
} // namespace KvdbLeagueField

// Team image record (main image, 100 bytes).
namespace KvdbTeamField {
constexpr KvdbField ID = {0, 0, 16};
constexpr KvdbField MONEY = {1, 0, 17};
constexpr KvdbField COUNTRY = {1, 17, 11};
constexpr KvdbField CREST = {2, 0, 8};
constexpr KvdbField ISCLUB = {2, 8, 1};
constexpr KvdbField INFO2 = {2, 9, 1};
constexpr KvdbField INFO3 = {2, 10, 1};
constexpr KvdbField INFO1 = {2, 11, 8};
constexpr KvdbField SQUADCOUNT = {2, 27, 5};
constexpr KvdbField INFO4 = {3, 0, 5};
constexpr KvdbField DEFAULTSETTING3 = {7, 0, 1};
constexpr KvdbField DEFAULTSTYLE = {7, 1, 3};
constexpr KvdbField DEFAULTSETTING4 = {7, 22, 2};
constexpr KvdbField INFO15 = {7, 24, 5};
constexpr KvdbField INFO6 = {7, 29, 3};
constexpr KvdbField FORMATIONFAMILY = {8, 0, 4};
constexpr KvdbField DEFAULTSETTING2 = {8, 4, 2};
constexpr KvdbField DEFAULTSETTING1 = {8, 6, 2};
constexpr KvdbField DEFENCESHAPE = {8, 8, 4};
constexpr KvdbField MIDFIELDSHAPE = {8, 12, 5};
constexpr KvdbField ATTACKSHAPE = {8, 17, 5};
constexpr int32_t SQUAD = 36; // byte offset of the u16 squad ids
// The two kits, 11 fields each in kit order: design, colours 1-3, second
// design, colours 4-6, style, colours 7-8.
constexpr KvdbField KIT1[11] = {{3, 20, 6},  {3, 26, 5},  {4, 0, 5},   {4, 5, 5},   {4, 10, 4}, {4, 14, 5},
                                {4, 19, 5},  {4, 24, 5},  {4, 29, 3},  {5, 0, 5},   {5, 5, 5}};
constexpr KvdbField KIT2[11] = {{5, 10, 6},  {5, 16, 5},  {5, 21, 5},  {5, 26, 5},  {6, 0, 4},  {6, 4, 5},
                                {6, 9, 5},   {6, 14, 5},  {6, 19, 3},  {6, 22, 5},  {6, 27, 5}};
} // namespace KvdbTeamField

// Edited team record (table 3, 88 bytes).
namespace KvdbEditedTeamField {
constexpr KvdbField ID = {0, 0, 16};
constexpr KvdbField MONEY = {1, 0, 17};
constexpr KvdbField CREST = {1, 17, 8};
constexpr KvdbField KIT1[11] = {{1, 25, 6}, {2, 0, 5},  {2, 5, 5},   {2, 10, 5},  {2, 15, 4}, {2, 19, 5},
                                {2, 24, 5}, {3, 0, 5},  {3, 5, 2},   {3, 7, 5},   {3, 12, 5}};
constexpr KvdbField KIT2[11] = {{3, 17, 6}, {3, 23, 5}, {4, 0, 5},   {4, 5, 5},   {4, 10, 4}, {4, 14, 5},
                                {4, 19, 5}, {4, 24, 5}, {4, 29, 2},  {5, 0, 5},   {5, 5, 5}};
constexpr int32_t NAME = 24; // UTF-16, 32 units with the terminator
} // namespace KvdbEditedTeamField

// Team text record (language image): u16 altNameStart, then the
// abbreviation, the short name and the name area holding the name and the
// alternative name.
namespace KvdbTeamText {
constexpr int32_t ALTSTART = 0;
constexpr int32_t ABBREVIATION = 2; // 8 units with the terminator
constexpr int32_t SHORTNAME = 18;   // 15 units with the terminator
constexpr int32_t NAMEAREA = 48;
constexpr int32_t ABBREVIATIONUNITS = 8;
constexpr int32_t SHORTNAMEUNITS = 15;
constexpr int32_t NAMEUNITS = 32; // the name and the alternative name each
} // namespace KvdbTeamText

// Player image record (main image, 24 bytes). The attributes a1-a12 in
// attribute order.
namespace KvdbPlayerField {
constexpr KvdbField ID = {0, 0, 16};
constexpr KvdbField COUNTRY = {0, 16, 11};
constexpr KvdbField PINFO3 = {0, 27, 1};
constexpr KvdbField NATIONALPOSITION = {1, 0, 5};
constexpr KvdbField CLUBPOSITION = {1, 5, 5};
constexpr KvdbField NATIONALROLE = {1, 10, 2};
constexpr KvdbField CLUBROLE = {1, 12, 2};
constexpr KvdbField VALUE = {1, 14, 16};
constexpr KvdbField VALUEKEY = {1, 14, 17}; // the value sort's key
constexpr KvdbField CLUBNUMBER = {2, 0, 7};
constexpr KvdbField NATIONALNUMBER = {2, 7, 7};
constexpr KvdbField PINFO4 = {2, 14, 7};
constexpr KvdbField PINFO6 = {2, 28, 4};
constexpr KvdbField PINFO7 = {3, 0, 4};
constexpr KvdbField PINFO8 = {3, 4, 4};
constexpr KvdbField PINFO9 = {3, 8, 5};
constexpr KvdbField PINFO5 = {3, 13, 3};
constexpr KvdbField PINFO10 = {3, 16, 9};
constexpr KvdbField ATTRIBUTES[12] = {{4, 0, 3},   {3, 27, 3},  {4, 3, 3},  {4, 6, 3},  {4, 9, 3},   {4, 12, 3},
                                      {4, 21, 3},  {4, 15, 3},  {4, 18, 3}, {4, 24, 3}, {4, 27, 3},  {5, 0, 3}};
constexpr KvdbField RATING = {5, 3, 7};
constexpr KvdbField NAMECODE = {5, 10, 8};
constexpr KvdbField EDITNAMECODE = {5, 10, 16}; // what the player editor reads
} // namespace KvdbPlayerField

// Player text record (player-name image): a u16 lead word, then first name,
// 0xFFFF, surname and terminator, at most 34 units after the lead word.
namespace KvdbPlayerText {
constexpr int32_t LEAD = 0;
constexpr int32_t NAME = 2;
constexpr int32_t NAMEUNITS = 34;
constexpr uint16_t LEAD_PINFO12 = 1;
constexpr uint16_t SEPARATOR = 0xFFFF;
} // namespace KvdbPlayerText

// Edited player record (table 4, 88 bytes).
namespace KvdbEditedPlayerField {
constexpr KvdbField ID = {0, 0, 16};
constexpr KvdbField CLUBPOSITION = {0, 16, 5};
constexpr KvdbField NATIONALPOSITION = {0, 21, 5};
constexpr KvdbField PINFO9 = {1, 0, 8};
constexpr KvdbField PINFO10 = {1, 8, 9};
constexpr KvdbField PINFO8 = {1, 17, 4};
constexpr KvdbField PINFO6 = {1, 21, 4};
constexpr KvdbField PINFO7 = {1, 25, 4};
constexpr KvdbField PINFO5 = {1, 29, 2};
constexpr KvdbField PINFO13 = {2, 9, 2};
constexpr KvdbField ATTRIBUTES[12] = {{2, 14, 3}, {2, 11, 3}, {2, 17, 3}, {2, 20, 3}, {2, 23, 3}, {2, 26, 3},
                                      {3, 6, 3},  {2, 29, 3}, {3, 0, 3},  {3, 3, 3},  {3, 9, 3},  {3, 12, 3}};
constexpr KvdbField CLUBNUMBER = {3, 15, 7};
constexpr KvdbField NATIONALNUMBER = {3, 22, 7};
constexpr KvdbField PINFO12 = {3, 29, 1};
constexpr int32_t NAMECODE = 16;        // u16
constexpr int32_t FIRSTNAMELENGTH = 18; // u16
constexpr int32_t NAME = 20;            // UTF-16, 34 units with the terminator
} // namespace KvdbEditedPlayerField

// Transfer record (table 5, 8 bytes): team positions in the image team
// table, 511 for none.
namespace KvdbTransferField {
constexpr KvdbField PLAYER = {0, 0, 16};
constexpr KvdbField FROMTEAM = {0, 16, 11};
constexpr KvdbField TOTEAM = {1, 0, 11};
constexpr uint32_t NOTEAM = 511;
} // namespace KvdbTransferField

// Edited squad record (table 6, 88 bytes): the team sheet as stored. The
// eleven line-up players of tactic set 0, the nine takers and the sixteen
// left-out players are u16 halves in the orders below (left-out entry 3 has
// 14 bits of word 0 of its own); sets 1 and 2 keep only their shapes and
// settings.
namespace KvdbSquadField {
constexpr KvdbField TEAM = {0, 0, 11};
constexpr KvdbField LEFTOUT3 = {0, 11, 14};
constexpr KvdbField SHEETFLAG = {0, 25, 1};
constexpr KvdbField OPTION2 = {0, 26, 2};
constexpr KvdbField OPTION3 = {0, 28, 2};
constexpr KvdbField OPTION4 = {0, 30, 2};
constexpr KvdbField OPTION1 = {19, 0, 2};
// The u16 half h (0 low, 1 high) of word w is half 2w + h.
constexpr int32_t LINEUP_HALVES[11] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr int32_t TAKER_HALVES[9] = {13, 14, 15, 16, 17, 18, 19, 20, 21};
// Left-out entries 0-15; -1 for entry 3, which is LEFTOUT3.
constexpr int32_t LEFTOUT_HALVES[16] = {22, 23, 24, -1, 26, 27, 28, 29, 25, 30, 31, 32, 33, 34, 35, 36};
// Per tactic set: defence, midfield and attack shapes, then style, setting1,
// setting2, setting3 and setting4.
struct SetFields {
    KvdbField shapes[3];
    KvdbField style, setting1, setting2, setting3, setting4;
};
constexpr SetFields SETS[3] = {
    {{{19, 6, 4}, {19, 10, 5}, {19, 15, 5}}, {19, 20, 3}, {19, 23, 2}, {19, 25, 2}, {19, 29, 1}, {19, 27, 2}},
    {{{20, 4, 4}, {20, 8, 5}, {20, 13, 5}}, {20, 18, 3}, {20, 21, 2}, {20, 23, 2}, {20, 27, 1}, {20, 25, 2}},
    {{{21, 4, 4}, {21, 8, 5}, {21, 13, 5}}, {21, 18, 3}, {21, 21, 2}, {21, 23, 2}, {21, 27, 1}, {21, 25, 2}},
};
} // namespace KvdbSquadField

// Statistics record (statistics table, 16 bytes of u16 words).
namespace KvdbStatsField {
constexpr KvdbField TEAM = {0, 0, 14};
constexpr KvdbField SUSPENSION = {1, 0, 3};
constexpr KvdbField GOALSHIGH = {1, 3, 3};
constexpr KvdbField GOALSLOW = {1, 6, 8};
constexpr KvdbField YELLOW = {2, 0, 4};
constexpr KvdbField RED = {2, 4, 4};
constexpr KvdbField INJURY = {2, 8, 2};
constexpr KvdbField PLAYER = {4, 0, 16};
constexpr KvdbField MARK = {5, 0, 2};
constexpr KvdbField FORM = {6, 0, 7};
} // namespace KvdbStatsField
