/*
 * Checks the 101-byte settings record through its accessors and, where the layout matters, through
 * raw byte offsets. Most tests fill a record with one value, call a setter, the defaults or a
 * copy, and then read both the stored options and the values derived from them. The defaults also
 * depend on state outside the record: two languages, a hook and the random generator, which the
 * fixture resets before each test. Later tests cover the switch between the front end's record and
 * the match's copy, and options beyond their tables.
 */
#include "game/match/settings.h"

#include "game/sim/rng.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Gives all bytes the same value, so a byte that still holds it afterwards was not changed by the
// call under test.
SettingsRecord filled(uint8_t value)
{
    SettingsRecord record;
    std::memset(record.bytes, value, sizeof record.bytes);
    return record;
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Languages and the hook are global, so they are cleared before a default language is
        // chosen. The seed makes the random options repeat from run to run.
        SETTINGS_clearGlobals();
        SETTINGS_setDefaultsLanguage(0);
        RNG_seed(0);
    }
};

} // namespace

TEST_F(SettingsTest, RecordIsOneHundredAndOneBytes)
{
    // The tests name fields by offsets up to 100, so padding or a new member would break the
    // layout they rely on.
    EXPECT_EQ(sizeof(SettingsRecord), 101u);
}

TEST_F(SettingsTest, DefaultsFillEveryGroup)
{
    SETTINGS_setInstallLanguage(6);
    SettingsRecord r = filled(0xEE);
    SETTINGS_setDefaults(&r, 0);
    EXPECT_EQ(SETTINGS_getTag(&r), 0x5A414E54u);
    EXPECT_EQ(SETTINGS_getTag2(&r), 0x5A414E54u);
    EXPECT_EQ(r.bytes[4], 'T'); // little-endian word, 'Z' in its top byte
    // The language comes from the install language, 6, and not from the defaults language, which
    // the fixture set to 0. The commentary language below follows it too.
    EXPECT_EQ(SETTINGS_getLanguage(&r), 6);
    EXPECT_EQ(SETTINGS_getHalfLength(&r), 1);
    // The option is an index and the minutes are derived from it: entry 1 of 2, 4, 6, ... is 4.
    EXPECT_EQ(SETTINGS_getHalfLengthMinutes(&r), 4);
    // Weather 2 and stadium choice 5 are the random options, so the derived values are checked by
    // range, 0 to 1 and 0 to 4.
    EXPECT_EQ(SETTINGS_getWeather(&r), 2);
    EXPECT_LE(SETTINGS_getMatchWeather(&r), 1);
    EXPECT_EQ(SETTINGS_getSubstitutionsAllowed(&r), 3);
    EXPECT_EQ(SETTINGS_getStadiumChoice(&r), 5);
    EXPECT_LE(SETTINGS_getStadium(&r), 4);
    EXPECT_EQ(SETTINGS_getGameSpeed(&r), 1);
    EXPECT_EQ(SETTINGS_getRefereeStrictnessValue(&r), 50);
    EXPECT_EQ(SETTINGS_getHudFlagC(&r), 0);
    EXPECT_EQ(SETTINGS_getHudFlagD(&r), 1);
    EXPECT_EQ(SETTINGS_getCommentaryVolume(&r), 8);
    EXPECT_EQ(r.bytes[43], 8);
    EXPECT_EQ(SETTINGS_getCompetitionType(&r), 21);
    EXPECT_EQ(SETTINGS_getCommentaryLanguage(&r), 6);
    EXPECT_EQ(SETTINGS_getFixtureFlag(&r), 3);
    EXPECT_EQ(r.bytes[63], 0xEE & 0x07); // bits 0..2 belong to the competition code
    // Bits 1 to 3 of 0xEE were set and are now clear, while bits 5 to 7 keep their old value: the
    // defaults change part of this byte.
    EXPECT_EQ(r.bytes[64], 0xE0);
    EXPECT_EQ(SETTINGS_getDetailLevel(&r), 100);
    EXPECT_EQ(SETTINGS_getDetailToggleE(&r), 1);
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(SETTINGS_getCodeFlag(&r, i), 0);
        EXPECT_EQ(SETTINGS_getEditCodeFlag(&r, i), 0);
    }
    EXPECT_EQ(r.bytes[46], 0xEE); // the game mode has no default
    EXPECT_EQ(r.bytes[75], 0xEE);
}

TEST_F(SettingsTest, DefaultsLanguageTunesOverlaysAndCommentary)
{
    SettingsRecord r = filled(0);
    // The defaults language is separate from the install language and changes values other than
    // the language itself. Commentary volume is 8 for language 0, 9 for 11 and 7 for 4.
    SETTINGS_setDefaultsLanguage(11);
    SETTINGS_setDefaults(&r, 0);
    for (int offset = 33; offset <= 37; offset++)
        EXPECT_EQ(r.bytes[offset], 1) << offset;
    EXPECT_EQ(SETTINGS_getCommentaryVolume(&r), 9);
    SETTINGS_setDefaultsLanguage(4);
    SETTINGS_setDefaults(&r, 0);
    EXPECT_EQ(SETTINGS_getCommentaryVolume(&r), 7);
    EXPECT_EQ(SETTINGS_getHudFlagE(&r), 0);
}

TEST_F(SettingsTest, GroupFlagsLeaveTheirGroupsAlone)
{
    SETTINGS_setInstallLanguage(3);
    SettingsRecord r = filled(0xEE);
    // The apply step runs even when the group is kept, so these options need values it leaves
    // alone. With the 0xEE filler it could rewrite bytes that the comparison expects unchanged.
    r.bytes[14] = 0; // a weather option the apply step keeps
    r.bytes[18] = 0;
    r.bytes[20] = 4;
    SettingsRecord before = r;
    SETTINGS_setDefaults(&r, SETTINGS_GROUP_D);
    // The flag names a group to keep, not one to fill: bytes 12 to 20 stay, while the game speed
    // outside them gets its default.
    for (int offset = 12; offset <= 20; offset++)
        EXPECT_EQ(r.bytes[offset], before.bytes[offset]) << offset;
    EXPECT_EQ(SETTINGS_getGameSpeed(&r), 1);

    r = filled(0xEE);
    SETTINGS_setDefaults(&r, SETTINGS_KEEP_LANGUAGE);
    EXPECT_EQ(SETTINGS_getLanguage(&r), 0xEE);
    EXPECT_EQ(SETTINGS_getHalfLength(&r), 1);
    EXPECT_EQ(SETTINGS_getFatigue(&r), 1);
    EXPECT_EQ(SETTINGS_getKitCheck(&r), 1);
}

TEST_F(SettingsTest, DefaultsHookRunsBeforeTheApplyStep)
{
    // The default option is 1, which is 4 minutes. The hook changes it to 6, and reading 45 proves
    // that the minutes were worked out after the hook; in the other order they would still be 4.
    SETTINGS_setDefaultsHook([](SettingsRecord *record) { SETTINGS_setHalfLength(record, 6); });
    SettingsRecord r = filled(0);
    SETTINGS_setDefaults(&r, 0);
    EXPECT_EQ(SETTINGS_getHalfLengthMinutes(&r), 45);
    // The hook is global and would otherwise stay set after this record is gone.
    SETTINGS_clearGlobals();
}

TEST_F(SettingsTest, DerivedTables)
{
    SettingsRecord r = filled(0);
    const int minutes[] = {2, 4, 6, 8, 10, 20, 45};
    for (int i = 0; i < 7; i++) {
        SETTINGS_setHalfLength(&r, i);
        EXPECT_EQ(SETTINGS_getHalfLengthMinutes(&r), minutes[i]);
    }
    const int subs[] = {3, 5, 99};
    for (int i = 0; i < 3; i++) {
        SETTINGS_setSubstitutions(&r, i);
        EXPECT_EQ(SETTINGS_getSubstitutionsAllowed(&r), subs[i]);
    }
    // Choice 7 is past the random option 5 and falls back to stadium 0, while a choice such as 3
    // is taken as it is.
    SETTINGS_setStadiumChoice(&r, 7);
    EXPECT_EQ(SETTINGS_getStadium(&r), 0);
    SETTINGS_setStadiumChoice(&r, 3);
    EXPECT_EQ(SETTINGS_getStadium(&r), 3);
    SETTINGS_setWeather(&r, 1);
    EXPECT_EQ(SETTINGS_getMatchWeather(&r), 1);
    SETTINGS_setTimeOfDay(&r, 0);
    EXPECT_EQ(SETTINGS_getMatchTimeOfDay(&r), 0);
    // A non-zero flag is stored as 1, so 9 does not reach the byte.
    SETTINGS_setCupFlag(&r, 9);
    EXPECT_EQ(r.bytes[67], 1);
    SETTINGS_setRefereeStrictness(&r, 3);
    EXPECT_EQ(SETTINGS_getRefereeStrictnessValue(&r), 30);
}

TEST_F(SettingsTest, RandomOptionsDrawInTheirRanges)
{
    SettingsRecord r = filled(0);
    int rain = 0, stadiums[5] = {};
    // The 900 draws are enough for loose bounds. Rain must stay between 100 and 300, around two
    // ninths of the draws, and an even share for each of the five stadiums would be 180.
    for (int i = 0; i < 900; i++) {
        SETTINGS_setWeather(&r, 2);
        rain += SETTINGS_getMatchWeather(&r);
        SETTINGS_setStadiumChoice(&r, 5);
        // This must stop the test on failure, since the next line uses the value as an index into
        // five counters.
        ASSERT_LT(SETTINGS_getStadium(&r), 5);
        stadiums[SETTINGS_getStadium(&r)]++;
        SETTINGS_setRefereeRandom(&r, 1);
        int value = SETTINGS_getRefereeStrictnessValue(&r);
        // The random strictness takes the values 50, 60, 70, 80 and 90.
        ASSERT_TRUE(value >= 50 && value <= 90 && value % 10 == 0) << value;
    }
    EXPECT_GT(rain, 100);
    EXPECT_LT(rain, 300);
    for (int count : stadiums)
        EXPECT_GT(count, 100);
}

TEST_F(SettingsTest, RandomDrawsFollowTheGenerator)
{
    // Seed 0 draws 512 first: 512 mod 9 = 8 gives rain.
    SettingsRecord r = filled(0);
    // Order matters from here: the weather takes the first draw (9 * 56 = 504, remainder 8) and
    // the stadium the next (5 * 365 = 1825, remainder 4). An extra draw between them would change
    // the stadium.
    RNG_seed(0);
    SETTINGS_setWeather(&r, 2);
    EXPECT_EQ(SETTINGS_getMatchWeather(&r), 1);
    // 1829 mod 5 = 4.
    SETTINGS_setStadiumChoice(&r, 5);
    EXPECT_EQ(SETTINGS_getStadium(&r), 4);
}

TEST_F(SettingsTest, GameModeTable)
{
    // Each row gives a mode with the match type and competition kind derived from it. Type 5 goes
    // with kinds 0 to 3, and the other types listed have kind 4.
    const struct {
        int mode, type, kind;
    } cases[] = {{0, 7, 4},  {1, 2, 4},  {2, 0, 4},  {3, 6, 4},  {4, 1, 4},  {5, 7, 4},  {6, 7, 4},
                 {7, 5, 1},  {8, 5, 0},  {9, 5, 3},  {10, 5, 2}, {11, 5, 2}, {12, 5, 3}, {16, 5, 3},
                 {17, 3, 4}, {18, 7, 4}};
    SettingsRecord r = filled(0);
    for (const auto &c : cases) {
        SETTINGS_setGameMode(&r, c.mode);
        EXPECT_EQ(SETTINGS_getMatchType(&r), c.type) << c.mode;
        EXPECT_EQ(SETTINGS_getCompetitionKind(&r), c.kind) << c.mode;
    }
    SETTINGS_setGameMode(&r, 17);
    // Mode 19 is stored but has no type or kind of its own, so both keep what mode 17 gave them, 3
    // and 4.
    SETTINGS_setGameMode(&r, 19);
    EXPECT_EQ(SETTINGS_getGameMode(&r), 19);
    EXPECT_EQ(SETTINGS_getMatchType(&r), 3);
    EXPECT_EQ(SETTINGS_getCompetitionKind(&r), 4);
}

TEST_F(SettingsTest, GameModeFourForcesTheBankWithoutCommentary)
{
    SettingsRecord r = filled(0);
    SETTINGS_setGameMode(&r, 4);
    // The same argument, 0, gives bank 1 in mode 4 and bank 0 in mode 2. The call is repeated
    // after the mode changes so that the bank is worked out again.
    SETTINGS_setNoCommentary(&r, 0);
    EXPECT_EQ(SETTINGS_getSoundBank(&r), 1);
    SETTINGS_setGameMode(&r, 2);
    SETTINGS_setNoCommentary(&r, 0);
    EXPECT_EQ(SETTINGS_getSoundBank(&r), 0);
}

TEST_F(SettingsTest, RuleAndModeBitsReadMinusOne)
{
    SettingsRecord r = filled(0);
    // Bit 0 of the value is what counts: 3 sets the flag and 2, further down, clears it. A set
    // flag reads back as -1, so callers have to compare with zero and not with 1.
    SETTINGS_setGoldenGoal(&r, 3);
    SETTINGS_setWildSpin(&r, 1);
    SETTINGS_setRandomStoppage(&r, 1);
    SETTINGS_setContactTurn(&r, 1);
    EXPECT_EQ(r.bytes[63], 0x81);
    EXPECT_EQ(r.bytes[64], 0x12);
    EXPECT_EQ(SETTINGS_getGoldenGoal(&r), -1);
    EXPECT_EQ(SETTINGS_getWildSpin(&r), -1);
    EXPECT_EQ(SETTINGS_getShortExtraTime(&r), 0);
    EXPECT_EQ(SETTINGS_getRandomStoppage(&r), -1);
    SETTINGS_setGoldenGoal(&r, 2); // only bit 0 of the value counts
    EXPECT_EQ(SETTINGS_getGoldenGoal(&r), 0);
}

TEST_F(SettingsTest, PartialCopyKeepsTheDestinationsDerivedFields)
{
    SettingsRecord source = filled(0x11), destination = filled(0x22);
    // This mask keeps bytes 65 to 75 of the destination, eleven in all, and the rest come from the
    // source.
    SETTINGS_copy(&source, &destination, 0x20);
    for (int offset = 0; offset < 101; offset++) {
        bool derived = offset >= 65 && offset <= 75;
        EXPECT_EQ(destination.bytes[offset], derived ? 0x22 : 0x11) << offset;
    }
    // Refilled before each copy, because the bytes already copied hold 0x11 and would hide one the
    // next call failed to copy.
    destination = filled(0x22);
    // Masks combine: bytes 12, 46 and 64 belong to the kept groups, while 0, 21 and 100 are
    // copied. A mask of 0 keeps nothing.
    SETTINGS_copy(&source, &destination, SETTINGS_GROUP_F | SETTINGS_GROUP_D);
    EXPECT_EQ(destination.bytes[0], 0x11);
    EXPECT_EQ(destination.bytes[100], 0x11);
    EXPECT_EQ(destination.bytes[12], 0x22);
    EXPECT_EQ(destination.bytes[46], 0x22);
    EXPECT_EQ(destination.bytes[64], 0x22);
    EXPECT_EQ(destination.bytes[21], 0x11);
    destination = filled(0x22);
    SETTINGS_copy(&source, &destination, 0);
    EXPECT_EQ(std::memcmp(source.bytes, destination.bytes, 101), 0);
}

TEST_F(SettingsTest, SelectorChoosesTheCopy)
{
    SettingsRecord *frontEnd = SETTINGS_get();
    SETTINGS_setDefaults(frontEnd, 0);
    SETTINGS_setWeather(frontEnd, 1);
    SETTINGS_setGameMode(frontEnd, 4);
    // The match copy is taken after the front end's options are set, so it carries weather 1 and
    // mode 4, whose match type is 1.
    SETTINGS_prepareMatchCopy();
    SETTINGS_selectMatchCopy(1);
    // SETTINGS_get follows the selector, so a pointer fetched earlier still means the front end's
    // record and has to be fetched again after a switch.
    SettingsRecord *match = SETTINGS_get();
    EXPECT_NE(match, frontEnd);
    EXPECT_EQ(SETTINGS_getMatchWeather(match), 1);
    EXPECT_EQ(SETTINGS_getMatchType(match), 1);
    SETTINGS_selectMatchCopy(2);
    EXPECT_EQ(SETTINGS_get(), frontEnd);
    // The front end's record is itself global: clearing resets its mode to 0, seen through the
    // pointer taken at the start.
    SETTINGS_clearGlobals();
    EXPECT_EQ(SETTINGS_getGameMode(frontEnd), 0);
}

TEST_F(SettingsTest, GuardWordsAreLittleEndian)
{
    SettingsRecord r = filled(0);
    SETTINGS_setChecksum(&r, 0x1234);
    SETTINGS_setLoadedFlag(&r, 1);
    // The low byte comes first: 0x1234 is stored as 0x34, 0x12.
    EXPECT_EQ(r.bytes[0], 0x34);
    EXPECT_EQ(r.bytes[1], 0x12);
    EXPECT_EQ(r.bytes[97], 1);
    EXPECT_EQ(SETTINGS_getChecksum(&r), 0x1234u);
    EXPECT_EQ(SETTINGS_getLoadedFlag(&r), 1u);
}

// A settings block from a peer or the user's file can hold any byte: every
// table index is bounded, so no option reads outside its table.
TEST_F(SettingsTest, HostileOptionsStayInsideTheTables)
{
    SettingsRecord r = filled(0xFF);
    SETTINGS_apply(&r);
    EXPECT_EQ(SETTINGS_getHalfLength(&r), 255); // stored as given
    // Options past the end read the last entry, 45 minutes and 99 substitutions, but an unknown
    // stadium gives 0.
    EXPECT_EQ(SETTINGS_getHalfLengthMinutes(&r), 45);
    EXPECT_EQ(SETTINGS_getSubstitutionsAllowed(&r), 99);
    EXPECT_EQ(SETTINGS_getStadium(&r), 0);
    EXPECT_EQ(SETTINGS_getMatchType(&r), 0xFF); // mode 255 leaves both alone
    // 7 and, below, 3 are the first values past tables of seven and three entries, the closest
    // ones that need the bound.
    SETTINGS_setHalfLength(&r, 7);
    EXPECT_EQ(SETTINGS_getHalfLengthMinutes(&r), 45);
    SETTINGS_setSubstitutions(&r, 3);
    EXPECT_EQ(SETTINGS_getSubstitutionsAllowed(&r), 99);

    SettingsRecord flags = filled(0);
    // Index 9 is held to 5, the last of six flags, and lands in byte 90. Index -4 in the second
    // group is held to 0 and lands in byte 91.
    SETTINGS_setCodeFlag(&flags, 9, 7);
    SETTINGS_setEditCodeFlag(&flags, -4, 5);
    EXPECT_EQ(flags.bytes[90], 7);
    EXPECT_EQ(flags.bytes[91], 5);
    // Bytes 84 and 97 lie just outside the two groups, which fill 85 to 90 and 91 to 96, so they
    // must stay 0.
    EXPECT_EQ(flags.bytes[97], 0);
    EXPECT_EQ(flags.bytes[84], 0);
    EXPECT_EQ(SETTINGS_getCodeFlag(&flags, 100), 7);
}
