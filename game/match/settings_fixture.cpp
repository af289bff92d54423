// The competition's fixture names over the settings record's own setters.
#include "game/match/settings_fixture.h"

// Word B is read back under another name, SETTINGS_getPreviousRoundCode, so both must stay on the
// same pair of accessors.
void SETTINGS_setFirstRoundKind(SettingsRecord *record, int32_t value)
{
    SETTINGS_setFixtureB(record, value);
}

void SETTINGS_setFixturePosition(SettingsRecord *record, int32_t value)
{
    SETTINGS_setFixtureA(record, value);
}

void SETTINGS_setContinentalFlag(SettingsRecord *record, int32_t value)
{
    SETTINGS_setFixtureC(record, value);
}

// Returns what SETTINGS_setFixturePosition stored, so the kind is the position 0, 1 or 2 once the
// competition has written it.
int32_t SETTINGS_getFixtureKind(const SettingsRecord *record)
{
    return SETTINGS_getFixtureA(record);
}

int32_t SETTINGS_getPreviousRoundCode(const SettingsRecord *record)
{
    return SETTINGS_getFixtureB(record);
}

// The continental byte is 0 or 32 once a competition wrote it; its default
// (3) is no mark.
int32_t SETTINGS_getFixtureMark(const SettingsRecord *record)
{
    // Bit 32 alone is tested: 32 gives 1, while 0 and the default 3 (bits 1 and 2) give 0. A plain
    // non-zero test would count the default as a mark.
    return (SETTINGS_getFixtureC(record) & 32) != 0;
}

void SETTINGS_setExtraResultFlag(SettingsRecord *record, int32_t value)
{
    SETTINGS_setResultWord(record, value);
}

int32_t SETTINGS_getExtraResultFlag(const SettingsRecord *record)
{
    return SETTINGS_getResultWord(record);
}

void SETTINGS_setRulesBit1(SettingsRecord *record, int32_t value)
{
    SETTINGS_setSecondExtraTime(record, value);
}

void SETTINGS_setDerbyFlag(SettingsRecord *record, int32_t value)
{
    SETTINGS_setCommentaryRule(record, value);
}

void SETTINGS_setCupFlagDerived(SettingsRecord *record, int32_t value)
{
    SETTINGS_setCupValue(record, value);
}
