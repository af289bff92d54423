// The save block's fields at their saved positions, the set-up's stored form,
// the 2-bit history, the met teams, and the season state's copies.
#include "game/data/tourn/tourn_saveblock.h"

#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_season.h"
#include "tests/game/data/tourn_fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The generator is seeded with a fixed number and its sequence is set by the C++ standard, so a
// seed gives the same bytes on any platform and a failing case can be repeated. Each draw keeps
// only its low 8 bits.
std::vector<uint8_t> noise(size_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t &b : bytes)
        b = (uint8_t)rng();
    return bytes;
}

// Reads n bytes with the lowest byte first. The loop starts at the last byte and shifts left, so
// p[0] ends up in the low bits: 70 11 01 00 in hex gives 0x11170, which is 70000. The result has
// 32 bits, so n must not exceed 4.
uint32_t le(const uint8_t *p, int32_t n)
{
    uint32_t v = 0;
    for (int32_t i = n - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// Places values by hand in a zeroed record and reads it through TOURN_readSetup alone. A shared
// mistake in the reader and writer would cancel out in a round trip, but it shows here.
TEST(TournSetup, FieldsSitAtTheirSavedPositions)
{
    std::vector<uint8_t> bytes(TOURN_SETUP_SIZE, 0);
    bytes[0] = 1;
    bytes[1] = 31;
    bytes[2] = 2;
    // The low byte comes first: 0x04D2 is 4 * 256 + 210 = 1234.
    bytes[4] = 0xD2; // first user team 1234
    bytes[5] = 0x04;
    bytes[68] = 0x70; // first seed 70000
    bytes[69] = 0x11;
    bytes[70] = 0x01;
    bytes[92] = 3;    // season number
    bytes[96] = 7;    // league index
    bytes[108] = 9;   // first lower-division team
    bytes[924] = 11;  // next season's first league team
    bytes[1084] = 2;  // the front end's first word
    bytes[1154] = 5;
    bytes[1160] = 6;
    bytes[1224] = 44; // the cup's team list
    // Eight one-byte fields in a row, at 1288 to 1295, in the order in which the last user checks
    // read them. The name follows directly at 1296.
    const uint8_t user[8] = {1, 16, 4, 2, 1, 2, 8, 2};
    std::copy(user, user + 8, bytes.begin() + 1288);
    // The name is stored in 16-bit units. Only the low byte is set and the high byte at 1297 stays
    // zero, so the pair reads back as u'Z'.
    bytes[1296] = 'Z';
    CupSetup s{};
    TOURN_readSetup(&s, bytes.data());
    EXPECT_EQ(s.rebuild, 1);
    EXPECT_EQ(s.cupType, 31);
    EXPECT_EQ(s.userTeamCount, 2);
    EXPECT_EQ(s.userTeams[0], 1234);
    EXPECT_EQ(s.seeds[0], 70000u);
    EXPECT_EQ(s.season.seasonNumber, 3);
    EXPECT_EQ(s.season.leagueIndex, 7);
    EXPECT_EQ(s.season.lowerDivision[0], 9);
    EXPECT_EQ(s.season.nextLeague[0], 11);
    EXPECT_EQ(s.frontEnd.comps[0], 2);
    EXPECT_EQ(s.frontEnd.compAnnounced[0], 5);
    EXPECT_EQ(s.frontEnd.userAnnounced[0], 6);
    EXPECT_EQ(s.cupTeams[0], 44);
    EXPECT_EQ(s.userFormat, 1);
    EXPECT_EQ(s.userTeamTotal, 16);
    EXPECT_EQ(s.userGroups, 4);
    EXPECT_EQ(s.userQualifiers, 2);
    EXPECT_EQ(s.userTieLegs, 1);
    EXPECT_EQ(s.userFinalLegs, 2);
    EXPECT_EQ(s.userStartMonth, 8);
    EXPECT_EQ(s.userMeetings, 2);
    EXPECT_EQ(s.name[0], u'Z');
}

// Random bytes also fill the positions that the test above leaves at zero, such as byte 3. The
// reader therefore has to keep every byte of the record somewhere in CupSetup, or the writer
// cannot give it back.
TEST(TournSetup, EveryByteSurvivesTheRoundTrip)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        std::vector<uint8_t> bytes = noise(TOURN_SETUP_SIZE, seed);
        CupSetup s{};
        TOURN_readSetup(&s, bytes.data());
        // The buffer is four bytes longer than the record and filled with 0xEE, so a byte the
        // writer skips or an overrun of the record does not pass as a zero.
        std::vector<uint8_t> back(TOURN_SETUP_SIZE + 4, 0xEE);
        TOURN_writeSetup(&s, back.data());
        EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + TOURN_SETUP_SIZE), bytes) << seed;
        EXPECT_EQ(back[TOURN_SETUP_SIZE], 0xEE) << "nothing written past the record";
    }
}

// Checks the writer against fixed positions first, then reads the same block back. The set-up is
// written last into that block, to show that it and the header fields on both sides of it do not
// overlap.
TEST(TournSaveBlock, HeaderFieldsSitAtTheirPositions)
{
    std::vector<uint8_t> block(KVTM_SAVE, 0);
    TournSaveHeader h{};
    h.squadsOffset = 0x11111111;
    h.transfersOffset = 0x22222222;
    h.teamsOffset = 0x33333333;
    h.playersOffset = 0x44444444;
    h.drawTracked[79] = 0x5555;
    h.drawRandom[5] = 70000;
    h.roundWord = 57;
    h.stage0 = 2;
    h.processedCount = 1985;
    h.recordCounts[3] = 9;
    h.cupType = 31;
    h.drawCount = 20;
    h.reserved = 0xBEEF;
    h.roundCounter = 300;
    h.scoreCount = 12;
    h.historyCursor = 1987;
    TOURN_writeSaveHeader(block.data(), &h);
    // Array elements are given as base plus index times element size: drawTracked[79] is at 24 +
    // 158 = 182, just before drawRandom starts at 184, and drawRandom[5] is at 184 + 20 = 204.
    const std::pair<int32_t, uint32_t> at[] = {
        {4, 0x11111111}, {8, 0x22222222}, {16, 0x33333333}, {20, 0x44444444}, {24 + 2 * 79, 0x5555},
        {184 + 20, 70000}, {208, 57}, {210, 2}, {236, 1985}, {244, 9}, {246, 31}, {248, 20}, {250, 0xBEEF},
        {1588, 300}, {1590, 12}, {1592, 1987},
    };
    for (auto [pos, value] : at) {
        // cupType at 246 is one byte, the offsets below 24 and the random values from 184 to 207
        // are four bytes, and the other listed fields are two. Position 182 falls in the last case
        // although it is close to the four-byte range.
        int32_t width = pos == 246 ? 1 : (pos < 24 || (pos >= 184 && pos < 208)) ? 4 : 2;
        EXPECT_EQ(le(&block[(size_t)pos], width), value) << "position " << pos;
    }
    EXPECT_EQ(block[247], 0);
    EXPECT_EQ(block[252], 0) << "the set-up's bytes are its own";
    TournSaveHeader back{};
    TOURN_readSaveHeader(block.data(), &back);
    EXPECT_EQ(back.reserved, 0xBEEF);
    EXPECT_EQ(back.drawRandom[5], 70000u);
    EXPECT_EQ(back.historyCursor, 1987);
    EXPECT_EQ(back.cupType, 31);

    // The set-up starts at block position 252 and has a cupType of its own at its byte 1, hence
    // 253. It is separate from the header's cupType at 246, which was given 31 above.
    CupSetup s{};
    s.cupType = 12;
    s.name[19] = 0x1234;
    TOURN_writeSaveSetup(block.data(), &s);
    EXPECT_EQ(block[253], 12);
    // name[19] is the last unit of the set-up: 1296 + 2 * 19 = 1334 within the record, 1586 in the
    // block. The round counter follows at 1588, so one unit more would overwrite its 300.
    EXPECT_EQ(le(&block[252 + 1334], 2), 0x1234u);
    EXPECT_EQ(le(&block[1588], 2), 300u) << "the set-up ends before the round counter";
}

// Four codes share a byte: code n lies in byte 5564 + n / 4, at bit 2 * (n % 4). Setting one must
// clear its old two bits before adding the new ones and leave the other six alone.
TEST(TournSaveBlock, HistoryCodesKeepTheirNeighbours)
{
    std::vector<uint8_t> block(KVTM_SAVE, 0);
    for (int32_t n = 0; n < 12; ++n)
        TOURN_setHistoryCode(block.data(), n, n % 4);
    EXPECT_EQ(block[5564], 0xE4); // codes 0, 1, 2, 3 from bit 0 up
    TOURN_setHistoryCode(block.data(), 5, 0);
    // Code 5 is in the second byte at bits 2 and 3. The mask 0xF3 clears just those, turning 0xE4
    // into 0xE0.
    EXPECT_EQ(block[5565], 0xE4 & 0xF3);
    for (int32_t n = 0; n < 12; ++n)
        EXPECT_EQ(TOURN_getHistoryCode(block.data(), n), n == 5 ? 0 : n % 4) << n;
    // 7 is 111 in binary, and its low two bits give 3. Code 6 shares the byte and must still read
    // 2.
    TOURN_setHistoryCode(block.data(), 7, 7); // only two bits are taken
    EXPECT_EQ(TOURN_getHistoryCode(block.data(), 7), 3);
    EXPECT_EQ(TOURN_getHistoryCode(block.data(), 6), 2);
    // The last code the area holds, and the hostile cursors past it: the met
    // bits behind the history stay as they were.
    block[6061] = 0x5A;
    // The last code sits in the top two bits of byte 6060, so 3 becomes 0xC0. The next code would
    // start in byte 6061, where the 0x5A pattern reveals a stray write.
    TOURN_setHistoryCode(block.data(), TOURN_SAVE_HISTORY - 1, 3);
    EXPECT_EQ(block[6060], 0xC0);
    // The first index past the end, the largest 16-bit cursor and a negative one. A write to any
    // of them changes nothing and a read gives 0.
    for (int32_t n : {TOURN_SAVE_HISTORY, 65535, -1}) {
        TOURN_setHistoryCode(block.data(), n, 3);
        EXPECT_EQ(TOURN_getHistoryCode(block.data(), n), 0) << n;
    }
    EXPECT_EQ(block[6061], 0x5A);
}

// A score takes two bytes, home then away, from position 1594. The last pair starts at 1594 + 2 *
// 1984 = 5562 and ends right before the history at 5564, so an index one too large would damage
// the first history codes.
TEST(TournSaveBlock, ScoresStayInsideTheirList)
{
    std::vector<uint8_t> block(KVTM_SAVE, 0);
    int32_t home = -1, away = -1;
    EXPECT_EQ(TOURN_setSavedScore(block.data(), 0, 3, 1), 1);
    EXPECT_EQ(TOURN_setSavedScore(block.data(), TOURN_SAVE_SCORES - 1, 255, 4), 1);
    EXPECT_EQ(block[1594], 3);
    EXPECT_EQ(block[1595], 1);
    EXPECT_EQ(block[1594 + 2 * 1984], 255);
    EXPECT_EQ(TOURN_getSavedScore(block.data(), TOURN_SAVE_SCORES - 1, &home, &away), 1);
    // Packs both goals into one number, so a single check covers them: 255 * 1000 + 4. Home 255
    // also shows that the byte is read back as unsigned.
    EXPECT_EQ(home * 1000 + away, 255004);
    EXPECT_EQ(TOURN_setSavedScore(block.data(), TOURN_SAVE_SCORES, 9, 9), 0);
    EXPECT_EQ(TOURN_getSavedScore(block.data(), -1, &home, &away), 0);
    EXPECT_EQ(block[5564], 0) << "the history is not touched";
}

// The met bit of a team is found through its index in the tracked list, not its id. The save block
// and the list outlive the test, so both are reset at the start and again at the end.
TEST(TournSaveBlock, MetTeamsAreBitsOfTheTrackedList)
{
    TOURN_clearSaveBlock();
    TournTrackedTeams *tracked = TOURN_getTrackedTeams();
    *tracked = TournTrackedTeams{};
    for (int32_t i = 0; i < TOURN_TRACKED; ++i)
        tracked->teams[i] = (uint16_t)(500 + i);
    tracked->count = TOURN_TRACKED;
    EXPECT_TRUE(TOURN_isTrackedTeam(579));
    EXPECT_FALSE(TOURN_isTrackedTeam(580));
    TOURN_markTeamMet(509);
    TOURN_markTeamMet(579);
    TOURN_markTeamMet(7); // not tracked: no bit
    const uint8_t *block = TOURN_getSaveBlock();
    // Team 509 has index 9, so its bit is bit 1 of byte 1, or 0x02. Team 579 has index 79, which
    // is bit 7 of byte 9, or 0x80.
    EXPECT_EQ(block[6061 + 1], 0x02);
    EXPECT_EQ(block[6061 + 9], 0x80);
    EXPECT_TRUE(TOURN_isTeamMet(509));
    EXPECT_FALSE(TOURN_isTeamMet(510));
    EXPECT_FALSE(TOURN_isTeamMet(7));
    // A count past the list's room reads no further than the list.
    tracked->count = 9999;
    // All the list's entries are nonzero here, so 0 can only be found by reading beyond them.
    EXPECT_FALSE(TOURN_isTrackedTeam(0));
    TOURN_clearSaveBlock();
    EXPECT_FALSE(TOURN_isTeamMet(509));
    *tracked = TournTrackedTeams{};
}

// Follows the season's values from the shared record into the cup's set-up, through the saved
// bytes into a second set-up, and back into the record. The cup's separate copy is tried last,
// because it also keeps fields that the set-up leaves out.
TEST(TournSeason, TheSetUpCarriesTheSavedFields)
{
    TOURN_clearSeason();
    auto cup = tournCup(9);
    // This pointer is used across the later clears and loads, which works because they change the
    // record in place.
    SeasonRecord *season = TOURN_getSeason(cup.get());
    season->seasonNumber = 2;
    season->club = 77;
    season->leagueIndex = 4;
    season->qualificationKind = 2;
    season->qualificationCode = 1;
    season->relegationCount = 3;
    season->promotionCount = 3;
    season->lowerDivisionCount = 8;
    season->lowerDivision[7] = 88;
    season->seasonTeams[79] = 12;
    season->honourFlags[79] = 0x1F;
    season->listA[0] = 875;
    season->listB[3] = 327;
    season->listC[1] = 2;
    season->nextLeague[17] = 99;
    season->finalRank = 5;
    TOURN_storeSeason(cup.get());
    const CupSetupSeason &s = cup->setup.season;
    EXPECT_EQ(s.seasonNumber, 2);
    EXPECT_EQ(s.leagueIndex, 4);
    EXPECT_EQ(s.qualificationKind, 2);
    EXPECT_EQ(s.qualificationCode, 1);
    EXPECT_EQ(s.lowerDivision[7], 88);
    EXPECT_EQ(s.honourFlags[79], 0x1F);
    EXPECT_EQ(s.listB[3], 327);
    EXPECT_EQ(s.nextLeague[17], 99);

    // Through the set-up's saved bytes and back into a cleared season.
    std::vector<uint8_t> bytes(TOURN_SETUP_SIZE);
    TOURN_writeSetup(&cup->setup, bytes.data());
    EXPECT_EQ(le(&bytes[96], 2), 4u);
    // seasonTeams starts at byte 124 and listB at 604, both with two bytes an entry: entry 79 is
    // at 124 + 158 = 282, and listB[3] is at 610.
    EXPECT_EQ(le(&bytes[124 + 2 * 79], 2), 12u);
    EXPECT_EQ(le(&bytes[604 + 6], 2), 327u);
    CupSetup loaded{};
    TOURN_readSetup(&loaded, bytes.data());
    // Cleared before loading, so the values checked next can only come from the loaded set-up and
    // not from the assignments above.
    TOURN_clearSeason();
    TOURN_loadSeasonFromSetup(&loaded);
    EXPECT_EQ(season->seasonNumber, 2);
    EXPECT_EQ(season->listA[0], 875);
    EXPECT_EQ(season->seasonTeams[79], 12);
    EXPECT_EQ(season->club, 0) << "what the set-up does not carry stays cleared";
    EXPECT_EQ(season->finalRank, 0);

    // The cup's own copy.
    season->club = 31;
    TOURN_saveSeason(cup.get());
    TOURN_clearSeason();
    TOURN_loadSeasonFromCup(cup.get());
    EXPECT_EQ(season->club, 31);
    EXPECT_EQ(TOURN_getQualificationKind(cup.get()), 2);
    TOURN_clearSeason();
}

// TOURN_addSeasonTeam gives 1 for a team it adds, 0 for one already listed and -2 when there is no
// room. The steps build on each other: the list filled here is needed for the count checks at the
// end.
TEST(TournSeason, TheSeasonTeamList)
{
    TOURN_clearSeason();
    EXPECT_EQ(TOURN_addSeasonTeam(40), 1);
    EXPECT_EQ(TOURN_addSeasonTeam(40), 0);
    EXPECT_EQ(TOURN_addSeasonTeam(41), 1);
    // The season record does not depend on a cup here: with a null cup the call returns the same
    // record that the adds have just filled.
    SeasonRecord *season = TOURN_getSeason(nullptr);
    EXPECT_EQ(season->seasonTeamCount, 2);
    // Flags are stored at the team's own list index. Team 41 was added second, so its flags are
    // entry 1.
    season->honourFlags[1] = 0x50;
    EXPECT_EQ(TOURN_getTeamFlags(41), 0x50);
    EXPECT_EQ(TOURN_getTeamFlags(42), -1);
    EXPECT_EQ(TOURN_getTeamFlags(0), -1) << "an empty entry is no team";
    // Entries 0 and 1 are taken, so this fills the rest. The ids from 102 up differ from 40 and
    // 41, which makes each add a new team.
    for (int32_t t = 2; t < TOURN_SEASON_LIST; ++t)
        EXPECT_EQ(TOURN_addSeasonTeam(100 + t), 1);
    EXPECT_EQ(TOURN_addSeasonTeam(999), -2) << "the list is full";
    EXPECT_EQ(season->seasonTeamCount, TOURN_SEASON_LIST);
    // A count from a hostile save reads no further than the list.
    season->seasonTeamCount = 60000;
    EXPECT_EQ(TOURN_addSeasonTeam(40), 0);
    season->seasonNumber = 1;
    // Team 5 is not listed, so the search runs through the whole list and reports it full, rather
    // than storing at index 60000.
    EXPECT_EQ(TOURN_addSeasonTeam(5), -2);
    TOURN_clearSeason();
}

} // namespace
