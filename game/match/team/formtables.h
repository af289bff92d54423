// The built-in formation tables the match and the club database read: the
// 48 formation units (unit 0 is the goalkeeper) and the three line tables
// whose rows name them. The build writes them from the formation source,
// the same source "formdata.kpr" is written from.
#pragma once

#include <cstdint>

constexpr int32_t FORM_UNIT_COUNT = 48;
constexpr int32_t FORM_UNIT_MEMBERS = 5;
constexpr int32_t FORM_LINE_COUNT = 3; // defence, midfield, attack
constexpr int32_t FORM_DEFENCE_ROWS = 11;
constexpr int32_t FORM_MIDFIELD_ROWS = 14;
constexpr int32_t FORM_ATTACK_ROWS = 6;
constexpr uint8_t FORM_NONE = 255;

struct FormationUnit {
    uint8_t members;                    // 0..5
    uint8_t flag;                       // set on the bridging units
    uint8_t ids[FORM_UNIT_MEMBERS];     // position id of each member, 0..35
    uint8_t classes[FORM_UNIT_MEMBERS]; // position class of each member, 0..18
};

struct FormationLine {
    int32_t id;       // the row's number, what a look-up by count answers
    int32_t count;    // players in the line
    int32_t flexible; // may borrow a bridge unit
    int32_t unitA;
    int32_t unitB;    // -1 none
    uint8_t fewer;    // the row with one player fewer, 255 none
};

extern const FormationUnit FORM_unitTable[FORM_UNIT_COUNT];
extern const FormationLine FORM_defenceTable[FORM_DEFENCE_ROWS];
extern const FormationLine FORM_midfieldTable[FORM_MIDFIELD_ROWS];
extern const FormationLine FORM_attackTable[FORM_ATTACK_ROWS];

// Null outside the tables; line 0 defence, 1 midfield, 2 attack.
const FormationUnit *FORM_getUnit(uint32_t unit);
const FormationLine *FORM_getLine(uint32_t line, uint32_t row);
int32_t FORM_lineRows(uint32_t line);
