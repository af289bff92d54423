// The settings record's two copies, its per-field accessors, the default
// groups and the derived match values. Fields are read and written byte by
// byte at their offsets, so the record stays the file's and the wire's layout.
#include "game/match/settings.h"

#include "game/sim/rng.h"

#include "engine/mem/byteorder.h"

#include <cstring>

namespace {

// Field offsets.
enum : int32_t {
    // Names without a number take the previous offset plus one, so kLanguage is 12 and
    // kStadiumChoice is 20. Putting a name inside a run shifts the names after it, which breaks
    // stored records and may collide with the next numbered run. Multi-byte entries name their
    // first byte: the three guard words at 0, 4 and 8, the six toggles from 78 and the word at 97.
    kChecksum = 0, kTag = 4, kTag2 = 8,
    kLanguage = 12, kHalfLength, kWeather, kSubstitutions, kClockRule, kFatigue, kTimeOfDay, kKitCheck,
    kStadiumChoice,
    kControlType = 21, kGameSpeed, kRefereeRandom, kRefereeStrictness, kBookings, kOffside, kInjuries,
    kSpareRule,
    kCamera = 29, kChoreoOption, kScenesOption, kHudFlagA, kHudFlagB, kHudFlagSpare, kHudFlagC, kHudFlagD,
    kHudFlagE, kDisplaySpare,
    kMusicVolume = 39, kVolumeB, kNoCommentary, kCommentaryVolume, kCommentaryVolumeCopy, kEffectsVolume,
    kFrontEndVolume,
    kGameMode = 46, kGoalTarget, kLaunchOption, kPitchSize, kTieType, kCupFlag, kFixtureSpare,
    kCompetitionType, kCompetitionStage, kRoundKind, kLegKind, kFixtureA, kFixtureB, kFixtureNumber,
    kCommentaryLanguage, kFixtureFlag, kFixtureC, kRulesBits, kModeBits,
    kMatchType = 65, kCompetitionKind, kCupValue, kRefereeStrictnessValue, kMatchWeather, kMatchTimeOfDay,
    kHalfLengthMinutes, kSubstitutionsAllowed, kStadium, kSoundBank, kResultWord,
    kDisplayLevelA = 76, kDisplayLevelB, kDetailToggles, kDetailLevel = 84,
    kCodeFlags = 85, kEditCodeFlags = 91,
    kLoadedWord = 97,
};

// Length of each code flag array. The two arrays lie back to back: 85 + 6 = 91 starts the second
// and 91 + 6 = 97 starts the loaded word, so this count cannot grow without moving both.
constexpr int32_t kFlagCount = 6;

// One static instance holds both records and the globals beside them. Static storage starts
// zeroed, so before any call the front end copy is selected and no hook is set.
struct SettingsState {
    SettingsRecord frontEnd;
    SettingsRecord match;
    // Kept for callers to set and read; the field setters and the defaults do not consult it.
    uint32_t optionsLock;
    // Steers the overlay and commentary volume defaults, while installLanguage is the value
    // written into the language fields.
    uint32_t defaultsLanguage;
    uint8_t installLanguage;
    // 1 selects the match copy; another value selects the front end copy.
    uint8_t selector;
    // May be null, which means no extra step when defaults are filled in.
    SettingsDefaultsHook defaultsHook;
};

// SETTINGS_get hands out pointers into this object, so they stay valid for the life of the
// program.
SettingsState settings;

// Derived-value tables. Options come from the user's file and from network
// peers, so every index into them is clamped to the table.
constexpr uint8_t kMinutesByOption[] = {2, 4, 6, 8, 10, 20, 45};
// Indexed by the substitutions option: 0 gives 3, 1 gives 5 and 2 gives 99. Options above 2 are
// clamped to the last entry.
constexpr uint8_t kSubstitutesByOption[] = {3, 5, 99};
// Random weather: rain with probability 2/9; random time of day: 1 in 3.
constexpr uint8_t kRandomWeather[9] = {0, 0, 0, 0, 0, 0, 0, 1, 1};
// Nine entries, like the weather table, so that one helper with one modulus can draw from either.
constexpr uint8_t kRandomTimeOfDay[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};

// The pair of derived values that one game mode stands for. Both are written together, so they
// describe the same mode.
struct ModeTypes {
    uint8_t matchType;
    uint8_t competitionKind;
};
// Indexed directly by game mode, so the position of a row is its meaning. Mode 4 gives match type
// 1 and kind 4; mode 7 gives match type 5 and kind 1. New modes go at the end, or the modes in
// stored records change meaning.
constexpr ModeTypes kGameModes[] = {
    {7, 4}, {2, 4}, {0, 4}, {6, 4}, {1, 4}, {7, 4}, {7, 4}, {5, 1}, {5, 0}, {5, 3},
    {5, 2}, {5, 2}, {5, 3}, {5, 3}, {5, 3}, {5, 3}, {5, 3}, {3, 4}, {7, 4},
};
// Worked out from the table, so the bound follows when rows are added. With 19 rows it is 18.
constexpr int32_t kLastGameMode = (int32_t)(sizeof kGameModes / sizeof kGameModes[0]) - 1;

// Forces an index into 0..N-1, where N is the table length and must be at least 1. For N = 7, -3
// becomes 0 and 9 becomes 6.
template <int32_t N>
int32_t clampIndex(int32_t index)
{
    return index < 0 ? 0 : index >= N ? N - 1 : index;
}

// Keeps a flag index inside its own array, so a write through the first code flag array cannot
// spill into the second.
int32_t clampFlag(int32_t index)
{
    return clampIndex<kFlagCount>(index);
}

// Keeps the low 8 bits: 300 is stored as 44 and -1 as 255. The offset is not checked and must lie
// in 0..100.
void put8(SettingsRecord *record, int32_t offset, int32_t value)
{
    record->bytes[offset] = (uint8_t)value;
}

// The byte is unsigned, so the result is 0..255 and a negative value stored earlier comes back
// positive.
int32_t get8(const SettingsRecord *record, int32_t offset)
{
    return record->bytes[offset];
}

// Changes one bit and keeps the other seven. Bit 3 has mask 0x08, so clearing it in 0xFF leaves
// 0xF7. Only the lowest bit of value counts: 2 clears the bit, while -1, as getBit returns it,
// sets it.
void setBit(SettingsRecord *record, int32_t offset, int32_t bit, int32_t value)
{
    uint8_t mask = (uint8_t)(1u << bit);
    record->bytes[offset] = (uint8_t)((record->bytes[offset] & ~mask) | ((value & 1) << bit));
}

// A one-bit signed field: a set bit reads -1.
int32_t getBit(const SettingsRecord *record, int32_t offset, int32_t bit)
{
    return -(int32_t)((record->bytes[offset] >> bit) & 1);
}

// Copies the bytes first..last, both ends included, hence the + 1. The two records must be
// distinct, because memcpy does not allow overlap.
void copyRange(const SettingsRecord *source, SettingsRecord *destination, int32_t first, int32_t last)
{
    std::memcpy(destination->bytes + first, source->bytes + first, (size_t)(last - first + 1));
}

} // namespace

// Plain byte fields: the setter stores the low byte, the getter reads it back.
#define SETTINGS_BYTE_FIELD(Name, offset)                                                                          \
    void SETTINGS_set##Name(SettingsRecord *record, int32_t value) { put8(record, offset, value); }                \
    int32_t SETTINGS_get##Name(const SettingsRecord *record) { return get8(record, offset); }
// Several fields share one byte here, so the setter reads, changes and writes back that byte. Both
// macros are undefined after their last use.
#define SETTINGS_BIT_FIELD(Name, offset, bit)                                                                      \
    void SETTINGS_set##Name(SettingsRecord *record, int32_t value) { setBit(record, offset, bit, value); }         \
    int32_t SETTINGS_get##Name(const SettingsRecord *record) { return getBit(record, offset, bit); }

// The fields in this list have no side effects on others. Options that also feed a derived value
// have hand-written setters further down and must not be moved here, or the derived value would go
// stale.
SETTINGS_BYTE_FIELD(Language, kLanguage)
SETTINGS_BYTE_FIELD(ClockRule, kClockRule)
SETTINGS_BYTE_FIELD(Fatigue, kFatigue)
SETTINGS_BYTE_FIELD(KitCheck, kKitCheck)
SETTINGS_BYTE_FIELD(ControlType, kControlType)
SETTINGS_BYTE_FIELD(GameSpeed, kGameSpeed)
SETTINGS_BYTE_FIELD(Bookings, kBookings)
SETTINGS_BYTE_FIELD(Offside, kOffside)
SETTINGS_BYTE_FIELD(Injuries, kInjuries)
SETTINGS_BYTE_FIELD(SpareRule, kSpareRule)
SETTINGS_BYTE_FIELD(Camera, kCamera)
SETTINGS_BYTE_FIELD(ChoreoOption, kChoreoOption)
SETTINGS_BYTE_FIELD(ScenesOption, kScenesOption)
SETTINGS_BYTE_FIELD(HudFlagA, kHudFlagA)
SETTINGS_BYTE_FIELD(HudFlagB, kHudFlagB)
SETTINGS_BYTE_FIELD(HudFlagSpare, kHudFlagSpare)
SETTINGS_BYTE_FIELD(HudFlagC, kHudFlagC)
SETTINGS_BYTE_FIELD(HudFlagD, kHudFlagD)
SETTINGS_BYTE_FIELD(HudFlagE, kHudFlagE)
SETTINGS_BYTE_FIELD(MusicVolume, kMusicVolume)
SETTINGS_BYTE_FIELD(VolumeB, kVolumeB)
SETTINGS_BYTE_FIELD(EffectsVolume, kEffectsVolume)
SETTINGS_BYTE_FIELD(FrontEndVolume, kFrontEndVolume)
SETTINGS_BYTE_FIELD(GoalTarget, kGoalTarget)
SETTINGS_BYTE_FIELD(PitchSize, kPitchSize)
SETTINGS_BYTE_FIELD(TieType, kTieType)
SETTINGS_BYTE_FIELD(CompetitionType, kCompetitionType)
SETTINGS_BYTE_FIELD(CompetitionStage, kCompetitionStage)
SETTINGS_BYTE_FIELD(RoundKind, kRoundKind)
SETTINGS_BYTE_FIELD(LegKind, kLegKind)
SETTINGS_BYTE_FIELD(FixtureA, kFixtureA)
SETTINGS_BYTE_FIELD(FixtureB, kFixtureB)
SETTINGS_BYTE_FIELD(FixtureNumber, kFixtureNumber)
SETTINGS_BYTE_FIELD(CommentaryLanguage, kCommentaryLanguage)
SETTINGS_BYTE_FIELD(FixtureFlag, kFixtureFlag)
SETTINGS_BYTE_FIELD(MatchWeather, kMatchWeather)
SETTINGS_BYTE_FIELD(MatchTimeOfDay, kMatchTimeOfDay)
SETTINGS_BYTE_FIELD(HalfLengthMinutes, kHalfLengthMinutes)
SETTINGS_BYTE_FIELD(Stadium, kStadium)
SETTINGS_BYTE_FIELD(ResultWord, kResultWord)
SETTINGS_BYTE_FIELD(DetailToggleA, kDetailToggles + 0)
SETTINGS_BYTE_FIELD(DetailToggleB, kDetailToggles + 1)
SETTINGS_BYTE_FIELD(DetailToggleC, kDetailToggles + 2)
SETTINGS_BYTE_FIELD(DetailToggleD, kDetailToggles + 3)
SETTINGS_BYTE_FIELD(DetailToggleE, kDetailToggles + 4)
SETTINGS_BYTE_FIELD(DetailToggleF, kDetailToggles + 5)
SETTINGS_BYTE_FIELD(DetailLevel, kDetailLevel)

int32_t SETTINGS_getNetMotion(const SettingsRecord *record)
{
    // Reads the same byte as toggle E, offset 82, under a second name. SETTINGS_setDetailToggleE
    // is therefore the way to change it.
    return SETTINGS_getDetailToggleE(record);
}

SETTINGS_BIT_FIELD(GoldenGoal, kRulesBits, 0)
SETTINGS_BIT_FIELD(SecondExtraTime, kRulesBits, 1)
SETTINGS_BIT_FIELD(ShortExtraTime, kRulesBits, 2)
SETTINGS_BIT_FIELD(ChoreoRule, kRulesBits, 3)
SETTINGS_BIT_FIELD(CommentaryRule, kRulesBits, 4)
SETTINGS_BIT_FIELD(BoundaryWalls, kRulesBits, 5)
SETTINGS_BIT_FIELD(RulesSpare, kRulesBits, 6)
SETTINGS_BIT_FIELD(WildSpin, kRulesBits, 7)
SETTINGS_BIT_FIELD(ModeSpare0, kModeBits, 0)
SETTINGS_BIT_FIELD(RandomStoppage, kModeBits, 1)
SETTINGS_BIT_FIELD(ModeSpare2, kModeBits, 2)
SETTINGS_BIT_FIELD(ModeSpare3, kModeBits, 3)
SETTINGS_BIT_FIELD(ContactTurn, kModeBits, 4)

#undef SETTINGS_BYTE_FIELD
#undef SETTINGS_BIT_FIELD

// Fields written only (their readers live elsewhere or nowhere).
void SETTINGS_setLaunchOption(SettingsRecord *record, int32_t value) { put8(record, kLaunchOption, value); }
void SETTINGS_setFixtureSpare(SettingsRecord *record, int32_t value) { put8(record, kFixtureSpare, value); }
void SETTINGS_setFixtureC(SettingsRecord *record, int32_t value) { put8(record, kFixtureC, value); }
int32_t SETTINGS_getFixtureC(const SettingsRecord *record) { return get8(record, kFixtureC); }
// Writes the derived value directly. The next SETTINGS_setCupFlag or SETTINGS_apply overwrites it
// from the cup flag.
void SETTINGS_setCupValue(SettingsRecord *record, int32_t value) { put8(record, kCupValue, value); }
void SETTINGS_setDisplayLevelA(SettingsRecord *record, int32_t value) { put8(record, kDisplayLevelA, value); }

// Match type and competition kind have no setter of their own; they change through
// SETTINGS_setGameMode.
int32_t SETTINGS_getMatchType(const SettingsRecord *record) { return get8(record, kMatchType); }
int32_t SETTINGS_getCompetitionKind(const SettingsRecord *record) { return get8(record, kCompetitionKind); }
int32_t SETTINGS_getSubstitutionsAllowed(const SettingsRecord *record) { return get8(record, kSubstitutionsAllowed); }
int32_t SETTINGS_getSoundBank(const SettingsRecord *record) { return get8(record, kSoundBank); }
int32_t SETTINGS_getRefereeStrictnessValue(const SettingsRecord *record)
{
    return get8(record, kRefereeStrictnessValue);
}

// Guard words.
void SETTINGS_setChecksum(SettingsRecord *record, uint32_t value) { MEM_putle(record->bytes + kChecksum, value, 4); }
uint32_t SETTINGS_getChecksum(const SettingsRecord *record) { return MEM_getle(record->bytes + kChecksum, 4); }
void SETTINGS_setTag(SettingsRecord *record, uint32_t value) { MEM_putle(record->bytes + kTag, value, 4); }
uint32_t SETTINGS_getTag(const SettingsRecord *record) { return MEM_getle(record->bytes + kTag, 4); }
void SETTINGS_setTag2(SettingsRecord *record, uint32_t value) { MEM_putle(record->bytes + kTag2, value, 4); }
uint32_t SETTINGS_getTag2(const SettingsRecord *record) { return MEM_getle(record->bytes + kTag2, 4); }
void SETTINGS_setLoadedFlag(SettingsRecord *record, uint32_t value)
{
    // Offset 97 is not a multiple of four, so the word goes through the byte helper instead of a
    // uint32_t pointer, which would be misaligned.
    MEM_putle(record->bytes + kLoadedWord, value, 4);
}
uint32_t SETTINGS_getLoadedFlag(const SettingsRecord *record) { return MEM_getle(record->bytes + kLoadedWord, 4); }

// Options with derived match values.
namespace {

// The option stored, then its derived value from a table by the option,
// the index clamped into the table.
template <int32_t N>
void setByTable(SettingsRecord *record, int32_t option, int32_t derived, const uint8_t (&table)[N], int32_t value)
{
    put8(record, option, value);
    // The index is taken from the stored byte, not from value, so the derived value agrees with
    // what a later SETTINGS_apply computes. A value of -1 is stored as 255 and so picks the last
    // entry, not the first. The option itself is kept unclamped.
    put8(record, derived, table[clampIndex<N>(get8(record, option))]);
}

// The option stored, then its derived value: for option 2 a draw modulo 9
// into the table, else the option itself.
void setDrawnOrCopied(SettingsRecord *record, int32_t option, int32_t derived, const uint8_t (&table)[9],
                      int32_t value)
{
    put8(record, option, value);
    // Tested after the narrowing to a byte: 258 is stored as 2 and therefore draws.
    int32_t stored = get8(record, option);
    // The generator advances only for option 2, so the number of draws depends on the options. A
    // draw of 16 gives 16 % 9 = 7, which is 1 in both tables. Other options are copied unchanged,
    // even above 2.
    put8(record, derived, stored == 2 ? table[RNG_next() % 9] : stored);
}

} // namespace

void SETTINGS_setHalfLength(SettingsRecord *record, int32_t value)
{
    // Option 1, the default, gives 4 minutes; option 6 and above give 45.
    setByTable(record, kHalfLength, kHalfLengthMinutes, kMinutesByOption, value);
}
int32_t SETTINGS_getHalfLength(const SettingsRecord *record) { return get8(record, kHalfLength); }

void SETTINGS_setWeather(SettingsRecord *record, int32_t value)
{
    setDrawnOrCopied(record, kWeather, kMatchWeather, kRandomWeather, value);
}
int32_t SETTINGS_getWeather(const SettingsRecord *record) { return get8(record, kWeather); }

void SETTINGS_setSubstitutions(SettingsRecord *record, int32_t value)
{
    setByTable(record, kSubstitutions, kSubstitutionsAllowed, kSubstitutesByOption, value);
}
int32_t SETTINGS_getSubstitutions(const SettingsRecord *record) { return get8(record, kSubstitutions); }

void SETTINGS_setTimeOfDay(SettingsRecord *record, int32_t value)
{
    setDrawnOrCopied(record, kTimeOfDay, kMatchTimeOfDay, kRandomTimeOfDay, value);
}
int32_t SETTINGS_getTimeOfDay(const SettingsRecord *record) { return get8(record, kTimeOfDay); }

void SETTINGS_setStadiumChoice(SettingsRecord *record, int32_t value)
{
    put8(record, kStadiumChoice, value);
    int32_t option = get8(record, kStadiumChoice);
    // Option 5 draws one of stadiums 0..4, options 0..4 name the stadium themselves, and larger
    // bytes fall back to stadium 0. The generator advances only for option 5.
    int32_t stadium = option == 5 ? (int32_t)(RNG_next() % 5) : option < 5 ? option : 0;
    put8(record, kStadium, stadium);
}
int32_t SETTINGS_getStadiumChoice(const SettingsRecord *record) { return get8(record, kStadiumChoice); }

// Works from both referee options, so either setter calls it after storing its own byte. When the
// random option is on, each call draws again, even if nothing has changed.
void SETTINGS_recalcRefereeStrictness(SettingsRecord *record)
{
    // Random strictness covers the upper range 5..9, so the stored value is 50, 60, 70, 80 or 90.
    // A fixed strictness of 5 gives 50.
    int32_t strictness =
        get8(record, kRefereeRandom) ? 5 + (int32_t)(RNG_next() % 5) : get8(record, kRefereeStrictness);
    // The product is stored in one byte, so a fixed strictness has to be at most 25 to keep its
    // value.
    put8(record, kRefereeStrictnessValue, 10 * strictness);
}

void SETTINGS_setRefereeRandom(SettingsRecord *record, int32_t value)
{
    put8(record, kRefereeRandom, value);
    SETTINGS_recalcRefereeStrictness(record);
}
int32_t SETTINGS_getRefereeRandom(const SettingsRecord *record) { return get8(record, kRefereeRandom); }

void SETTINGS_setRefereeStrictness(SettingsRecord *record, int32_t value)
{
    put8(record, kRefereeStrictness, value);
    SETTINGS_recalcRefereeStrictness(record);
}
int32_t SETTINGS_getRefereeStrictness(const SettingsRecord *record) { return get8(record, kRefereeStrictness); }

void SETTINGS_setNoCommentary(SettingsRecord *record, int32_t value)
{
    put8(record, kNoCommentary, value);
    // Game mode 4 forces bank 1 whatever the option says. The mode is read here, so it must be set
    // first; changing the mode later does not refresh the bank until this setter or SETTINGS_apply
    // runs.
    put8(record, kSoundBank, get8(record, kGameMode) == 4 ? 1 : get8(record, kNoCommentary));
}
int32_t SETTINGS_getNoCommentary(const SettingsRecord *record) { return get8(record, kNoCommentary); }

void SETTINGS_setCommentaryVolume(SettingsRecord *record, int32_t value)
{
    put8(record, kCommentaryVolume, value);
    // The second byte repeats the first, so the volume must be changed through this setter to keep
    // the two equal.
    put8(record, kCommentaryVolumeCopy, value);
}
int32_t SETTINGS_getCommentaryVolume(const SettingsRecord *record) { return get8(record, kCommentaryVolume); }

void SETTINGS_setCupFlag(SettingsRecord *record, int32_t value)
{
    put8(record, kCupFlag, value);
    // Reduces the flag to 0 or 1: a flag of 5 stays 5 in its own field but gives a cup value of 1.
    put8(record, kCupValue, get8(record, kCupFlag) ? 1 : 0);
}

void SETTINGS_setGameMode(SettingsRecord *record, int32_t value)
{
    put8(record, kGameMode, value);
    int32_t mode = get8(record, kGameMode);
    // Modes above 18 have no row. The mode byte is already stored by now, but match type and
    // competition kind keep their previous values.
    if (mode > kLastGameMode)
        return;
    put8(record, kMatchType, kGameModes[mode].matchType);
    put8(record, kCompetitionKind, kGameModes[mode].competitionKind);
}
int32_t SETTINGS_getGameMode(const SettingsRecord *record) { return get8(record, kGameMode); }

void SETTINGS_setCodeFlag(SettingsRecord *record, int32_t index, int32_t value)
{
    // Index 6 becomes 5 and lands on offset 90, the last byte before the edit code flags.
    put8(record, kCodeFlags + clampFlag(index), value);
}
int32_t SETTINGS_getCodeFlag(const SettingsRecord *record, int32_t index)
{
    return get8(record, kCodeFlags + clampFlag(index));
}
void SETTINGS_setEditCodeFlag(SettingsRecord *record, int32_t index, int32_t value)
{
    put8(record, kEditCodeFlags + clampFlag(index), value);
}
int32_t SETTINGS_getEditCodeFlag(const SettingsRecord *record, int32_t index)
{
    return get8(record, kEditCodeFlags + clampFlag(index));
}

// The copies and the globals.
SettingsRecord *SETTINGS_get()
{
    // The selector is read at each call. A pointer fetched before a switch still refers to the
    // copy that was selected then.
    return settings.selector == 1 ? &settings.match : &settings.frontEnd;
}

void SETTINGS_selectMatchCopy(uint32_t n)
{
    // Anything but 1, including 2 and above, goes back to the front end copy.
    settings.selector = n == 1 ? 1 : 0;
}

// Takes over the whole front end record and then works out the derived values again in the match
// copy, so random options get fresh draws while the front end keeps its own results. The selector
// is not changed; SETTINGS_selectMatchCopy does that.
void SETTINGS_prepareMatchCopy()
{
    SETTINGS_copy(&settings.frontEnd, &settings.match, 0);
    SETTINGS_apply(&settings.match);
}

// Resets the globals except defaultsLanguage, which keeps its value. Of the two records, only the
// front end's game mode is touched.
void SETTINGS_clearGlobals()
{
    settings.optionsLock = 0;
    settings.installLanguage = 0;
    settings.selector = 0;
    settings.defaultsHook = nullptr;
    // Writes the mode byte alone; match type and competition kind follow at the next
    // SETTINGS_setGameMode or SETTINGS_apply.
    put8(&settings.frontEnd, kGameMode, 0);
}

void SETTINGS_setInstallLanguage(uint8_t language) { settings.installLanguage = language; }
uint8_t SETTINGS_getInstallLanguage() { return settings.installLanguage; }
void SETTINGS_setDefaultsLanguage(uint32_t language) { settings.defaultsLanguage = language; }
uint32_t SETTINGS_getDefaultsLanguage() { return settings.defaultsLanguage; }
void SETTINGS_setOptionsLock(uint32_t lock) { settings.optionsLock = lock; }
uint32_t SETTINGS_getOptionsLock() { return settings.optionsLock; }
void SETTINGS_setDefaultsHook(SettingsDefaultsHook hook) { settings.defaultsHook = hook; }

namespace {

// Stores raw options with put8 instead of the setters, so no random draw happens here.
// SETTINGS_setDefaults derives the values once at the end, in a fixed order.
void defaultsMatchOptions(SettingsRecord *record, uint32_t flags)
{
    if (!(flags & SETTINGS_KEEP_LANGUAGE))
        put8(record, kLanguage, settings.installLanguage);
    put8(record, kHalfLength, 1);
    // Option 2 asks for a draw, so default weather is settled by SETTINGS_apply; the same holds
    // for time of day, and for stadium choice 5.
    put8(record, kWeather, 2);
    put8(record, kSubstitutions, 0);
    put8(record, kClockRule, 0);
    put8(record, kFatigue, 1);
    put8(record, kTimeOfDay, 2);
    put8(record, kKitCheck, 1);
    put8(record, kStadiumChoice, 5);
}

void defaultsControl(SettingsRecord *record)
{
    // In field order: game speed 1, referee random off, strictness 5 and the last four on. The
    // array length must match the run of offsets, since memcpy writes all of it.
    const uint8_t values[] = {0, 1, 0, 5, 1, 1, 1, 1}; // offsets 21..28
    std::memcpy(record->bytes + kControlType, values, sizeof values);
}

void defaultsDisplay(SettingsRecord *record)
{
    // Overlay toggles B, spare, C, D, E: all on for defaults language 11.
    const uint8_t usual[] = {0, 1, 1, 1, 1, 1, 0, 1, 0, 0}; // offsets 29..38
    // The overlay bytes are written first, so the language case below can override part of them.
    // Normally C and E are off and B, spare and D are on.
    std::memcpy(record->bytes + kCamera, usual, sizeof usual);
    if (settings.defaultsLanguage == 11)
        std::memset(record->bytes + kHudFlagB, 1, kHudFlagE - kHudFlagB + 1);
}

void defaultsSound(SettingsRecord *record)
{
    put8(record, kMusicVolume, 7);
    put8(record, kVolumeB, 7);
    put8(record, kNoCommentary, 0);
    uint32_t language = settings.defaultsLanguage;
    // Languages 3 and 11 get 9, language 4 gets 7 and others get 8. The setter is used here
    // because it also fills the copy byte.
    SETTINGS_setCommentaryVolume(record, language == 3 || language == 11 ? 9 : language == 4 ? 7 : 8);
    put8(record, kEffectsVolume, 8);
    put8(record, kFrontEndVolume, 5);
}

// Starts at offset 47, so the game mode at 46 survives a reset to defaults. The cup flag is stored
// raw; its derived value follows in SETTINGS_apply.
void defaultsFixture(SettingsRecord *record)
{
    const uint8_t values[] = {0, 1, 0, 1, 0, 1, 21, 5, 8, 3, 3, 8, 0}; // offsets 47..59
    std::memcpy(record->bytes + kGoalTarget, values, sizeof values);
    put8(record, kCommentaryLanguage, settings.installLanguage);
    put8(record, kFixtureFlag, 3);
    put8(record, kFixtureC, 3);
    // The competition code owns rules bits 0..2.
    record->bytes[kRulesBits] &= 0x07;
    // Clears bits 0..4, the five that have accessors, and leaves bits 5..7 as they were.
    record->bytes[kModeBits] &= (uint8_t)~0x1F;
}

void defaultsDetail(SettingsRecord *record)
{
    put8(record, kDisplayLevelA, 10);
    put8(record, kDisplayLevelB, 10);
    // Sets the six toggles at 78..83 to on; it relies on their being adjacent.
    std::memset(record->bytes + kDetailToggles, 1, 6);
    put8(record, kDetailLevel, 100);
}

} // namespace

// Fills in each group whose bit is clear in flags, so 0 resets them all. The checksum and the
// loaded word are not written, so a caller that relies on them must update them itself.
void SETTINGS_setDefaults(SettingsRecord *record, uint32_t flags)
{
    SETTINGS_setTag(record, SETTINGS_TITLE_WORD);
    SETTINGS_setTag2(record, SETTINGS_TITLE_WORD);
    if (!(flags & SETTINGS_GROUP_A))
        defaultsControl(record);
    if (!(flags & SETTINGS_GROUP_B))
        defaultsDisplay(record);
    if (!(flags & SETTINGS_GROUP_C))
        defaultsSound(record);
    if (!(flags & SETTINGS_GROUP_D))
        defaultsMatchOptions(record, flags);
    // One fill of 12 bytes clears both arrays, offsets 85..96.
    if (!(flags & SETTINGS_GROUP_E))
        std::memset(record->bytes + kCodeFlags, 0, 2 * kFlagCount);
    if (!(flags & SETTINGS_GROUP_F))
        defaultsFixture(record);
    if (!(flags & SETTINGS_GROUP_G))
        defaultsDetail(record);
    // Runs after the groups and before SETTINGS_apply, so options the hook changes still get
    // matching derived values. It is called whatever the flags are.
    if (settings.defaultsHook)
        settings.defaultsHook(record);
    // Runs even when groups were left alone, so random options in a kept group are drawn again.
    SETTINGS_apply(record);
}

void SETTINGS_apply(SettingsRecord *record)
{
    // The order fixes the order of the random draws.
    SETTINGS_setGameMode(record, get8(record, kGameMode));
    // The draws come in the order weather, referee, time of day, stadium, and each happens only if
    // its option asks for chance. The default options make three, since referee random is off.
    // Swapping these lines gives different results from the same generator state.
    SETTINGS_setWeather(record, get8(record, kWeather));
    SETTINGS_setCupFlag(record, get8(record, kCupFlag));
    SETTINGS_recalcRefereeStrictness(record);
    SETTINGS_setTimeOfDay(record, get8(record, kTimeOfDay));
    SETTINGS_setHalfLength(record, get8(record, kHalfLength));
    SETTINGS_setSubstitutions(record, get8(record, kSubstitutions));
    SETTINGS_setStadiumChoice(record, get8(record, kStadiumChoice));
    // Comes after the game mode, because the sound bank depends on the mode.
    SETTINGS_setNoCommentary(record, get8(record, kNoCommentary));
}

// Source and destination must be different records. Any non-zero flags make the copy partial, even
// SETTINGS_KEEP_LANGUAGE, which names no group here.
void SETTINGS_copy(const SettingsRecord *source, SettingsRecord *destination, uint32_t flags)
{
    if (flags == 0) {
        // Takes the derived values along as they are, so nothing is drawn again.
        std::memcpy(destination->bytes, source->bytes, SETTINGS_SIZE);
        return;
    }
    // Covers bytes 0..11, the checksum and both tags. A partial copy carries these and the loaded
    // word whichever groups are left out.
    copyRange(source, destination, kChecksum, kTag2 + 3);
    copyRange(source, destination, kLoadedWord, kLoadedWord + 3);
    // Derived fields (65..75) are never copied by a partial copy.
    struct Group {
        // A set bit keeps the destination's bytes first..last, both ends included.
        uint32_t bit;
        int32_t first, last;
    };
    const Group groups[] = {
        {SETTINGS_GROUP_D, kLanguage, kStadiumChoice},   {SETTINGS_GROUP_A, kControlType, kSpareRule},
        {SETTINGS_GROUP_B, kCamera, kDisplaySpare},      {SETTINGS_GROUP_C, kMusicVolume, kFrontEndVolume},
        {SETTINGS_GROUP_F, kGameMode, kModeBits},        {SETTINGS_GROUP_G, kDisplayLevelA, kDetailLevel},
        {SETTINGS_GROUP_E, kCodeFlags, kEditCodeFlags + kFlagCount - 1},
    };
    for (const Group &group : groups) {
        // With flags 0x11, groups D and F stay out, so the destination keeps bytes 12..20 and
        // 46..64. Its derived values are then those from before the copy until SETTINGS_apply
        // runs.
        if (!(flags & group.bit))
            copyRange(source, destination, group.first, group.last);
    }
}
