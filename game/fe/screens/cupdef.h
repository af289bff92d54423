// What the competition set-up screens keep for the tournament front end: the
// user cup's definition, the name buffer of the competition being set up and
// the team-select screen's marked count.
#pragma once

#include <cstdint>

constexpr int32_t CUPDEF_NAMECHARS = 22; // 21 characters and a terminator

struct CupDefinitionMode {
    uint8_t meetings;   // per pairing in a league or group
    uint8_t startMonth; // 0..11
    char16_t name[CUPDEF_NAMECHARS];
};

struct CupDefinition {
    uint16_t format; // 0 groups then play-off, 1 knockout, 2 league
    uint8_t groups;
    uint8_t qualifiers;
    uint8_t tieLegs;
    uint8_t finalLegs;
    CupDefinitionMode mode8; // game mode 8's definition
    CupDefinitionMode other; // every other mode's
};

CupDefinition *FE_getCupDefinition();
// The name of the competition being set up (CUPDEF_NAMECHARS characters).
char16_t *FE_getCupNameBuffer();
int32_t FE_getTeamSelectCount();
void FE_setTeamSelectCount(int32_t count);
