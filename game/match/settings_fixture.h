// The competition's names for the fixture bytes of the settings record: the
// match preparation writes them, the match, commentary and presentation read
// them. Each name is a setter of an existing byte or bit; no byte moves.
#pragma once

#include "game/match/settings.h"

#include <cstdint>

// The first match's round kind (fixture word B; 8 when no match was played).
void SETTINGS_setFirstRoundKind(SettingsRecord *record, int32_t value);
// 0 on the competition's first match day, 2 on its last, 1 between (fixture word A).
void SETTINGS_setFixturePosition(SettingsRecord *record, int32_t value);
// 0 or 32 (fixture word C).
void SETTINGS_setContinentalFlag(SettingsRecord *record, int32_t value);
// What the introduction reads of them: the fixture position, the first
// match's round kind, and the continental flag.
int32_t SETTINGS_getFixtureKind(const SettingsRecord *record);
int32_t SETTINGS_getPreviousRoundCode(const SettingsRecord *record);
int32_t SETTINGS_getFixtureMark(const SettingsRecord *record);
// Set by the match flow when the result needed more than the match (the result word).
void SETTINGS_setExtraResultFlag(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getExtraResultFlag(const SettingsRecord *record);
// Rules bit 1 (second extra time) and rules bit 4 (a derby).
void SETTINGS_setRulesBit1(SettingsRecord *record, int32_t value);
void SETTINGS_setDerbyFlag(SettingsRecord *record, int32_t value);
// The cup flag's derived value, stored directly.
void SETTINGS_setCupFlagDerived(SettingsRecord *record, int32_t value);
