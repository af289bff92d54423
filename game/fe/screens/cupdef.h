// What the competition screens keep for the tournament front end: the user
// cup's definition, the name buffer of the competition being set up, the
// team-select screen's marked count, the competition screens' refresh word,
// the team-management screens' state word, and the shared 8-bit text the
// competition screens' title lines end with.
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
// Set to 1 after a round so that the competition screens rebuild.
void FE_setCompetitionRefresh(int32_t value);
int32_t FE_getCompetitionRefresh();
// Set to 0 when play returns from a competition match.
void FE_setTeamManagementState(int32_t value);
int32_t FE_getTeamManagementState();
// The shared 8-bit text buffer (256 bytes).
char *FE_sharedText();
