// The settings record: every game and match option in one packed 101-byte
// record, the same bytes in memory, in the user's settings file and on the
// network. Two copies (front end and match); SETTINGS_get returns the selected
// one. Setters of options with a derived match value also set that value,
// drawing from the gameplay generator where the option asks for chance.
#pragma once

#include <cstdint>

// The last field is a four-byte word at offset 97, so the record ends with byte 100. Changing the
// size changes the file and network layout as well.
constexpr int32_t SETTINGS_SIZE = 101;

// An array of bytes has no padding and an alignment of 1, so the struct is exactly SETTINGS_SIZE
// bytes and can be copied as raw memory. Fields have no members of their own; use the accessors,
// which know the offsets and keep derived values in step.
struct SettingsRecord {
    uint8_t bytes[SETTINGS_SIZE];
};

// "ZANT", first character in the most significant byte.
constexpr uint32_t SETTINGS_TITLE_WORD = 0x5A414E54;

// Default groups: a set bit in the flags of SETTINGS_setDefaults leaves the
// group alone; the same bits pick the groups SETTINGS_copy leaves out.
enum : uint32_t {
    // The bits do not follow the order of the offsets, and 0x20 belongs to no group. Flags of 0x03
    // passed to SETTINGS_setDefaults keep bytes 12..28 and reset the other groups.
    SETTINGS_GROUP_D = 0x01,             // 12..20: language and match options
    SETTINGS_GROUP_A = 0x02,             // 21..28: control and rules
    SETTINGS_GROUP_B = 0x04,             // 29..38: camera and overlays
    SETTINGS_GROUP_C = 0x08,             // 39..45: volumes and commentary
    // Defaults leave the game mode as it is, because the mode is chosen separately from the
    // fixture values.
    SETTINGS_GROUP_F = 0x10,             // 47..64 (a copy takes the game mode, 46, too)
    SETTINGS_GROUP_G = 0x40,             // 76..84: display detail
    // Covers two arrays of six bytes, the code flags at 85 and the edit code flags at 91.
    SETTINGS_GROUP_E = 0x80,             // 85..96: code flags
    // Has an effect only while the bit of group D is clear; with that bit set the language is kept
    // anyway.
    SETTINGS_KEEP_LANGUAGE = 0x10000000, // defaults: group D but not the text language
};

using SettingsDefaultsHook = void (*)(SettingsRecord *record);

// The two copies and their selector.
SettingsRecord *SETTINGS_get();
// 1 selects the match copy, other values the front end copy. No bytes are copied, so call
// SETTINGS_prepareMatchCopy to fill the match copy.
void SETTINGS_selectMatchCopy(uint32_t n);
// Overwrites the whole match copy, including changes made to it since the last call, and may
// advance the random generator.
void SETTINGS_prepareMatchCopy();

// Module globals beside the copies.
void SETTINGS_clearGlobals();
// Set this before SETTINGS_setDefaults, which writes it as the text and the commentary language.
// Records already filled in do not change.
void SETTINGS_setInstallLanguage(uint8_t language);
uint8_t SETTINGS_getInstallLanguage();
// Chooses among default values and is not itself stored in a record. Like the install language, it
// must be set before the defaults are filled in.
void SETTINGS_setDefaultsLanguage(uint32_t language);
uint32_t SETTINGS_getDefaultsLanguage();
void SETTINGS_setOptionsLock(uint32_t lock);
uint32_t SETTINGS_getOptionsLock();
// Null removes the hook, as does SETTINGS_clearGlobals. The hook receives the record being filled
// in and need not set derived values itself, since they are worked out after it returns.
void SETTINGS_setDefaultsHook(SettingsDefaultsHook hook);

// Also writes both tags and works out the derived values, whatever the flags are, so it may
// advance the random generator.
void SETTINGS_setDefaults(SettingsRecord *record, uint32_t flags);
// Works out the derived values again from the stored options. Call it after bytes were written
// without the setters, as after a partial copy. It is not neutral to repeat: random options are
// drawn anew each time.
void SETTINGS_apply(SettingsRecord *record);
// Flags of 0 copy the full record with its derived values; other flags copy the chosen groups and
// the guard words without them.
void SETTINGS_copy(const SettingsRecord *source, SettingsRecord *destination, uint32_t flags);

// Guard words (offsets 0, 4, 8 and 97, little-endian u32).
void SETTINGS_setChecksum(SettingsRecord *record, uint32_t value);
// Returns the stored word without computing anything. Field setters do not update it, so it goes
// out of date when an option changes.
uint32_t SETTINGS_getChecksum(const SettingsRecord *record);
void SETTINGS_setTag(SettingsRecord *record, uint32_t value);
// SETTINGS_setDefaults sets both tags to SETTINGS_TITLE_WORD. In the record that word is the bytes
// 54 4E 41 5A, lowest first.
uint32_t SETTINGS_getTag(const SettingsRecord *record);
void SETTINGS_setTag2(SettingsRecord *record, uint32_t value);
uint32_t SETTINGS_getTag2(const SettingsRecord *record);
void SETTINGS_setLoadedFlag(SettingsRecord *record, uint32_t value);
// Carried by full and partial copies and left alone by the defaults.
uint32_t SETTINGS_getLoadedFlag(const SettingsRecord *record);

// Match options (group D).
void SETTINGS_setLanguage(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getLanguage(const SettingsRecord *record);
// Options 0..6 stand for 2, 4, 6, 8, 10, 20 and 45 minutes. The getter returns the option;
// SETTINGS_getHalfLengthMinutes returns the minutes.
void SETTINGS_setHalfLength(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getHalfLength(const SettingsRecord *record);
// Option 2 draws the match weather at once, so setting it twice may give two different results.
// Read the outcome with SETTINGS_getMatchWeather.
void SETTINGS_setWeather(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getWeather(const SettingsRecord *record);
// Takes an option, not a number of players: the allowed count comes from a table, and option 0
// means 3.
void SETTINGS_setSubstitutions(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getSubstitutions(const SettingsRecord *record);
void SETTINGS_setClockRule(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getClockRule(const SettingsRecord *record);
void SETTINGS_setFatigue(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getFatigue(const SettingsRecord *record);
// Works like the weather option: 2 draws, and other values pass straight to
// SETTINGS_getMatchTimeOfDay.
void SETTINGS_setTimeOfDay(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getTimeOfDay(const SettingsRecord *record);
void SETTINGS_setKitCheck(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getKitCheck(const SettingsRecord *record);
// 0..4 name a stadium and 5 asks for a random one. The getter keeps returning 5 after the draw;
// SETTINGS_getStadium has the drawn stadium.
void SETTINGS_setStadiumChoice(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getStadiumChoice(const SettingsRecord *record);

// Control and rules (group A).
void SETTINGS_setControlType(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getControlType(const SettingsRecord *record);
void SETTINGS_setGameSpeed(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getGameSpeed(const SettingsRecord *record);
// Non-zero lets chance decide the strictness. Turning it off again brings back the fixed
// strictness, which was kept in its own field.
void SETTINGS_setRefereeRandom(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getRefereeRandom(const SettingsRecord *record);
// While the random option is on, the number is stored but the derived value is still drawn, so
// this call also advances the generator.
void SETTINGS_setRefereeStrictness(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getRefereeStrictness(const SettingsRecord *record);
void SETTINGS_setBookings(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getBookings(const SettingsRecord *record);
void SETTINGS_setOffside(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getOffside(const SettingsRecord *record);
void SETTINGS_setInjuries(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getInjuries(const SettingsRecord *record);
void SETTINGS_setSpareRule(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getSpareRule(const SettingsRecord *record);

// Camera and overlays (group B).
void SETTINGS_setCamera(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getCamera(const SettingsRecord *record);
void SETTINGS_setChoreoOption(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getChoreoOption(const SettingsRecord *record);
void SETTINGS_setScenesOption(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getScenesOption(const SettingsRecord *record);
void SETTINGS_setHudFlagA(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getHudFlagA(const SettingsRecord *record);
// For defaults language 11, B, spare, C, D and E default to on. Flag A lies outside that rule and
// defaults to on for any language.
void SETTINGS_setHudFlagB(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getHudFlagB(const SettingsRecord *record);
void SETTINGS_setHudFlagSpare(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getHudFlagSpare(const SettingsRecord *record);
void SETTINGS_setHudFlagC(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getHudFlagC(const SettingsRecord *record);
void SETTINGS_setHudFlagD(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getHudFlagD(const SettingsRecord *record);
void SETTINGS_setHudFlagE(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getHudFlagE(const SettingsRecord *record);

// Volumes and commentary (group C).
void SETTINGS_setMusicVolume(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getMusicVolume(const SettingsRecord *record);
void SETTINGS_setVolumeB(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getVolumeB(const SettingsRecord *record);
// Also sets the sound bank, which depends on the game mode, so set the mode first.
void SETTINGS_setNoCommentary(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getNoCommentary(const SettingsRecord *record);
// Writes two adjacent bytes with the same value; the getter reads the first.
void SETTINGS_setCommentaryVolume(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getCommentaryVolume(const SettingsRecord *record);
void SETTINGS_setEffectsVolume(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getEffectsVolume(const SettingsRecord *record);
void SETTINGS_setFrontEndVolume(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getFrontEndVolume(const SettingsRecord *record);

// Game mode and fixture (group F).
void SETTINGS_setGameMode(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getGameMode(const SettingsRecord *record);
void SETTINGS_setGoalTarget(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getGoalTarget(const SettingsRecord *record);
void SETTINGS_setLaunchOption(SettingsRecord *record, int32_t value);
void SETTINGS_setPitchSize(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getPitchSize(const SettingsRecord *record);
void SETTINGS_setTieType(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getTieType(const SettingsRecord *record);
// Any non-zero low byte counts as set for the derived cup value. A value of 256 is stored as 0 and
// counts as clear.
void SETTINGS_setCupFlag(SettingsRecord *record, int32_t value);
void SETTINGS_setFixtureSpare(SettingsRecord *record, int32_t value);
void SETTINGS_setCompetitionType(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getCompetitionType(const SettingsRecord *record);
void SETTINGS_setCompetitionStage(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getCompetitionStage(const SettingsRecord *record);
void SETTINGS_setRoundKind(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getRoundKind(const SettingsRecord *record);
void SETTINGS_setLegKind(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getLegKind(const SettingsRecord *record);
void SETTINGS_setFixtureA(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getFixtureA(const SettingsRecord *record);
void SETTINGS_setFixtureB(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getFixtureB(const SettingsRecord *record);
void SETTINGS_setFixtureNumber(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getFixtureNumber(const SettingsRecord *record);
// Separate from the text language, though both default to the install language.
// SETTINGS_KEEP_LANGUAGE does not protect this one, as it belongs to group F.
void SETTINGS_setCommentaryLanguage(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getCommentaryLanguage(const SettingsRecord *record);
void SETTINGS_setFixtureFlag(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getFixtureFlag(const SettingsRecord *record);
void SETTINGS_setFixtureC(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getFixtureC(const SettingsRecord *record);

// Rules bits (offset 63) and mode bits (offset 64): setters store value & 1,
// getters read a one-bit signed field, so a set bit reads -1.
void SETTINGS_setGoldenGoal(SettingsRecord *record, int32_t value);
// Test the result against zero; a comparison with 1 never matches. The result can be passed back
// to the setter, since -1 & 1 is 1.
int32_t SETTINGS_getGoldenGoal(const SettingsRecord *record);
void SETTINGS_setSecondExtraTime(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getSecondExtraTime(const SettingsRecord *record);
void SETTINGS_setShortExtraTime(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getShortExtraTime(const SettingsRecord *record);
// From this bit upward the defaults clear the rules byte, while golden goal, second extra time and
// short extra time keep their values.
void SETTINGS_setChoreoRule(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getChoreoRule(const SettingsRecord *record);
void SETTINGS_setCommentaryRule(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getCommentaryRule(const SettingsRecord *record);
void SETTINGS_setBoundaryWalls(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getBoundaryWalls(const SettingsRecord *record);
void SETTINGS_setRulesSpare(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getRulesSpare(const SettingsRecord *record);
void SETTINGS_setWildSpin(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getWildSpin(const SettingsRecord *record);
// The five mode bits are cleared by the defaults of group F. Each setter leaves the other bits of
// the byte alone.
void SETTINGS_setModeSpare0(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getModeSpare0(const SettingsRecord *record);
void SETTINGS_setRandomStoppage(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getRandomStoppage(const SettingsRecord *record);
void SETTINGS_setModeSpare2(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getModeSpare2(const SettingsRecord *record);
void SETTINGS_setModeSpare3(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getModeSpare3(const SettingsRecord *record);
void SETTINGS_setContactTurn(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getContactTurn(const SettingsRecord *record);

// Derived match values (offsets 65..75).
int32_t SETTINGS_getMatchType(const SettingsRecord *record);
int32_t SETTINGS_getCompetitionKind(const SettingsRecord *record);
void SETTINGS_setCupValue(SettingsRecord *record, int32_t value);
// Called by both referee setters and by SETTINGS_apply. It draws anew when the random option is
// on.
void SETTINGS_recalcRefereeStrictness(SettingsRecord *record);
// Ten times the strictness in use, so strictness 5 reads as 50; a random referee reads 50 to 90 in
// steps of ten.
int32_t SETTINGS_getRefereeStrictnessValue(const SettingsRecord *record);
// Overrides the weather for the match and leaves the option alone. The override lasts until
// SETTINGS_setWeather or SETTINGS_apply derives the value again; the same holds for the time of
// day, half length and stadium setters below.
void SETTINGS_setMatchWeather(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getMatchWeather(const SettingsRecord *record);
void SETTINGS_setMatchTimeOfDay(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getMatchTimeOfDay(const SettingsRecord *record);
// Takes minutes directly, so lengths that are missing from the option table are possible, up to
// 255.
void SETTINGS_setHalfLengthMinutes(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getHalfLengthMinutes(const SettingsRecord *record);
int32_t SETTINGS_getSubstitutionsAllowed(const SettingsRecord *record);
void SETTINGS_setStadium(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getStadium(const SettingsRecord *record);
// 1 in game mode 4, otherwise the no commentary option as it stood when last derived.
int32_t SETTINGS_getSoundBank(const SettingsRecord *record);
// Holds one byte, so values above 255 lose their upper bits. It is not derived from an option:
// SETTINGS_apply leaves it alone, and a partial copy does not carry it.
void SETTINGS_setResultWord(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getResultWord(const SettingsRecord *record);

// Display detail (group G).
void SETTINGS_setDisplayLevelA(SettingsRecord *record, int32_t value);
// The six toggles take one byte each and are stored as given, not reduced to 0 or 1. Their default
// is 1.
void SETTINGS_setDetailToggleA(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getDetailToggleA(const SettingsRecord *record);
void SETTINGS_setDetailToggleB(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getDetailToggleB(const SettingsRecord *record);
void SETTINGS_setDetailToggleC(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getDetailToggleC(const SettingsRecord *record);
void SETTINGS_setDetailToggleD(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getDetailToggleD(const SettingsRecord *record);
void SETTINGS_setDetailToggleE(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getDetailToggleE(const SettingsRecord *record);
// The fifth toggle: non-zero when the goal nets move as the ball strikes them.
int32_t SETTINGS_getNetMotion(const SettingsRecord *record);
void SETTINGS_setDetailToggleF(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getDetailToggleF(const SettingsRecord *record);
// Defaults to 100 and is stored without a range check.
void SETTINGS_setDetailLevel(SettingsRecord *record, int32_t value);
int32_t SETTINGS_getDetailLevel(const SettingsRecord *record);

// Code flags (group E), index 0..5; an index outside is clamped into it.
void SETTINGS_setCodeFlag(SettingsRecord *record, int32_t index, int32_t value);
// Clamping means a bad index still reads a real flag: -1 reads flag 0 and 6 reads flag 5. The
// result alone does not show that the index was wrong.
int32_t SETTINGS_getCodeFlag(const SettingsRecord *record, int32_t index);
// A second set of six flags, independent of the first: setting one here does not change the code
// flag with the same index. Defaults and copies handle both sets together as group E.
void SETTINGS_setEditCodeFlag(SettingsRecord *record, int32_t index, int32_t value);
int32_t SETTINGS_getEditCodeFlag(const SettingsRecord *record, int32_t index);
