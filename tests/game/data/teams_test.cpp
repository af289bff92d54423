/*
 * Builds a small teams file in memory and checks both what the parser accepts and what it refuses.
 * handMade() lays out the bytes and sealed() adds the checksum trailer; the good file is parsed
 * and turned into the set-up records of one side, which are then read field by field. The refusal
 * cases change single bytes or the length of the same file, most of them sealed again so that the
 * parser gets past the checksum. The set-ups are shared between tests, so the tests that fill them
 * clear them at the end.
 */
#include "game/data/teamsetup.h"

#include "engine/mem/byteorder.h"
#include "engine/util/crc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A teams file made by hand, byte by byte: one team (id 42, formation 3,
// 16 players, name "A"), tactic set 0 a 1-4-4-2 (rows 2, 4, 1) of mentality 3, player k
// with id 500 + k, class k, skills k % 7 (the first) and 6, player 5 injured.
constexpr size_t kTeamAt = 8;
// The six bytes skipped are the id (2), formation, squad size, name length and the one-letter
// name. The sets then start at 14, the takers at 14 + 42 = 56 and the players at 56 + 18 = 74.
constexpr size_t kSetsAt = kTeamAt + 6;
constexpr size_t kTakersAt = kSetsAt + 3 * 14;
constexpr size_t kPlayersAt = kTakersAt + 18;

// Appends eight bytes, a four-byte mark and the checksum as a little-endian word. The checksum is
// taken before the mark goes on, so it covers the body alone.
Bytes sealed(Bytes b)
{
    uint32_t crc = CRC_calc16(b.data(), (int32_t)b.size());
    b.insert(b.end(), {0, 'c', 'R', 'C'});
    uint8_t word[4];
    MEM_putle(word, crc, 4);
    b.insert(b.end(), word, word + 4);
    return b;
}

Bytes handMade()
{
    // After the magic come the version and the number of teams, two bytes each with the low byte
    // first.
    Bytes b = {'Z', 'T', 'M', 'S', 1, 0, 1, 0};
    b.insert(b.end(), {42, 0, 3, 16, 1, 'A'});
    // In each set bytes 0 to 3 count goalkeeper, defenders, midfielders and forwards, bytes 5 to 7
    // are the line rows and byte 8 is the mentality. The third set has no goalkeeper and ten
    // outfield players.
    const uint8_t sets[3][14] = {
        {1, 4, 4, 2, 1, 2, 4, 1, 3, 1, 2, 3, 4, 5},
        {1, 3, 5, 2, 1, 1, 9, 2, 2, 0, 0, 0, 0, 0},
        {0, 5, 4, 1, 0, 5, 4, 0, 4, 0, 0, 0, 0, 0},
    };
    for (const auto &set : sets)
        b.insert(b.end(), set, set + 14);
    for (int i = 0; i < 9; i++)
        b.insert(b.end(), {(uint8_t)(0xF4 + i), 0x01}); // 500 + i
    for (int k = 0; k < 16; k++) {
        b.insert(b.end(), {(uint8_t)(0xF4 + k), 0x01, (uint8_t)k, (uint8_t)(60 + k), 2, k == 5 ? (uint8_t)1 : (uint8_t)0,
                           120, 0});
        // The remainder keeps the first skill within 0 to 6, as 7 is refused; player 9 gets 2.
        b.push_back((uint8_t)(k % 7));
        for (int i = 1; i < 12; i++)
            b.push_back(6);
    }
    return sealed(b);
}

TEST(TeamsFile, AHandMadeFileBuildsTheRecordsTheMatchReads)
{
    static TeamsFile file;
    Bytes bytes = handMade();
    char error[200] = {};
    ASSERT_EQ(TEAMS_parse(bytes.data(), bytes.size(), &file, error, sizeof error), 1) << error;
    TEAMSETUP_fromTeam(1, &file.teams[0]);
    const TeamSetup *s = TEAMSETUP_get(1);
    EXPECT_EQ(s->squadCount, 16u);
    EXPECT_EQ(s->onPitch, 11u);
    EXPECT_EQ(s->leaderThreshold, -1);
    EXPECT_EQ(s->teamRecord[TEAMREC_FORMATION], 3);
    // Player 9 has different values in most fields, so a mixed-up field shows: id 509, class 9,
    // rating 60 + 9 = 69 and first skill 9 % 7 = 2.
    const uint8_t *p = s->squadPlayers[9];
    EXPECT_EQ(MEM_getle(p + PLAYERREC_ID, 2), 509u);
    EXPECT_EQ(p[PLAYERREC_PROFILE], 2);
    EXPECT_EQ(MEM_getle(p + PLAYERREC_SCENE, 2), 120u);
    EXPECT_EQ(p[PLAYERREC_CLASS], 9);
    EXPECT_EQ(p[PLAYERREC_ATTRIBUTES], 2);
    EXPECT_EQ(p[PLAYERREC_ATTRIBUTES + 11], 6);
    EXPECT_EQ(p[PLAYERREC_RATING], 69);
    EXPECT_EQ(s->squadStatus[5][STATUSREC_INJURY], 1);
    EXPECT_EQ(s->squadStatus[4][STATUSREC_INJURY], 0);
    // The sheet: lanes of 1-4-4-2 (goal; outer and inner pairs of defence and
    // midfield; the inner pair of attack) hold the squad in order.
    const uint8_t *sheet = s->sheet;
    EXPECT_EQ(MEM_getle(sheet, 2), 42u);
    EXPECT_EQ(sheet[SHEET_FORMATION_COUNT], 11);
    const uint8_t *set = sheet + SHEET_SETS;
    // Lane 0 is the goal, and each line has five lanes: 1 to 5, 6 to 10 and 11 to 15. Four players
    // leave out the middle lane (3 and 8), and two forwards take 12 and 14.
    const int used[11] = {0, 1, 2, 4, 5, 6, 7, 9, 10, 12, 14};
    for (int k = 0; k < 11; k++) {
        const uint8_t *lane = set + SET_LANES + used[k] * LANE_BYTES;
        EXPECT_EQ(lane[0], 1) << used[k];
        EXPECT_EQ(MEM_getle(lane + 4, 2), 500u + k) << used[k];
    }
    for (int unused : {3, 8, 11, 13, 15})
        EXPECT_EQ(set[SET_LANES + unused * LANE_BYTES], 0) << unused;
    EXPECT_EQ(set[SET_DESCRIPTOR + 1], 4);
    EXPECT_EQ(set[SET_ROWS + 2], 1);
    // The lanes carry the formation's positions, dealt in the position order:
    // the back four of unit 6, the midfield of unit 23, the forwards of 33.
    const int positions[11][2] = {{0, 0},   {6, 3},   {4, 4},   {3, 4},   {5, 5}, {19, 10},
                                  {17, 11}, {16, 11}, {18, 12}, {33, 15}, {32, 17}};
    for (int k = 0; k < 11; k++) {
        const uint8_t *lane = set + SET_LANES + used[k] * LANE_BYTES;
        EXPECT_EQ(lane[1], positions[k][0]) << used[k];
        EXPECT_EQ(lane[2], positions[k][1]) << used[k];
    }
    EXPECT_EQ(set[SET_UNITS], 6);
    // Three units are named, one for each line, and the fourth entry is 255.
    EXPECT_EQ(set[SET_UNITS + 3], 255);
    EXPECT_EQ(set[0], 1); // the first settings byte
    EXPECT_EQ(MEM_getle(set + SET_MENTALITY, 4), 3u);
    EXPECT_EQ(MEM_getle(sheet + SHEET_TAKERS + 2 * 8, 2), 508u);
    // Set 2 has no goalkeeper: lane 0 stays unused; its lanes name nobody.
    const uint8_t *set2 = sheet + SHEET_SETS + 2 * SHEET_SET_BYTES;
    EXPECT_EQ(set2[SET_LANES], 0);
    EXPECT_EQ(MEM_getle(set2 + SET_LANES + 3 * LANE_BYTES + 4, 2), 0u);
    TEAMSETUP_clear();
}

struct BadFile {
    const char *what;
    Bytes bytes;
    const char *says;
};

Bytes withoutTrailer()
{
    Bytes b = handMade();
    b.resize(b.size() - 8);
    return b;
}

// Changes one byte of the body and seals it again, so the checksum holds and the refusal must come
// from the check of that field.
Bytes changed(size_t at, uint8_t value)
{
    Bytes b = withoutTrailer();
    b[at] = value;
    return sealed(b);
}

TEST(TeamsFile, BadBytesAreRefusedWithTheReason)
{
    Bytes cut = handMade();
    cut.pop_back();
    Bytes damaged = handMade();
    // Not sealed again, so the old checksum no longer fits.
    damaged[kPlayersAt] ^= 1;
    Bytes trailing = withoutTrailer();
    trailing.push_back(0);
    Bytes shortFile = withoutTrailer();
    // Ends 10 bytes into the first 20-byte player.
    shortFile.resize(kPlayersAt + 10);
    // The offsets point at single fields: kPlayersAt + 20 * 3 + 19 is the last skill of player 3,
    // and kSetsAt + 14 + 8 the mentality of set 1.
    const BadFile cases[] = {
        {"cut by a byte", cut, "CRC"},
        {"a damaged byte", damaged, "CRC"},
        {"no trailer", withoutTrailer(), "CRC"},
        {"another magic", changed(0, 'X'), "ZTMS"},
        {"version 2", changed(4, 2), "version 2"},
        {"no teams", changed(6, 0), "0 teams"},
        {"formation 15", changed(kTeamAt + 2, 15), "formation code 15"},
        {"a squad of 15", changed(kTeamAt + 3, 15), "a squad of 15"},
        {"a name byte", changed(kTeamAt + 5, 7), "0x07"},
        {"two goalkeepers", changed(kSetsAt, 2), "tactic set 0"},
        {"mentality 5", changed(kSetsAt + 14 + 8, 5), "tactic set 1"},
        {"rows of another formation", changed(kSetsAt + 14 + 6, 4), "tactic set 1 has line rows"},
        {"a row outside its table", changed(kSetsAt + 2 * 14 + 7, 6), "tactic set 2 has a line row outside"},
        {"class 19", changed(kPlayersAt + 2, 19), "player 0"},
        {"skill 7", changed(kPlayersAt + 20 * 3 + 19, 7), "player 3"},
        {"injured 2", changed(kPlayersAt + 5, 2), "injury"},
        {"a byte after the last team", sealed(trailing), "follow"},
        {"the file ends in a player", sealed(shortFile), "ends inside player"},
        {"nothing", Bytes{}, "short"},
    };
    static TeamsFile file;
    for (const BadFile &c : cases) {
        // Cleared for each case, so a message left by an earlier one cannot match.
        char error[200] = {};
        EXPECT_EQ(TEAMS_parse(c.bytes.data(), c.bytes.size(), &file, error, sizeof error), 0) << c.what;
        EXPECT_NE(std::string(error).find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

TEST(TeamsFile, LoadingRefusesTeamsTheFileDoesNotHoldAndKeepsTheSetUps)
{
    TEAMSETUP_clear();
    Bytes bytes = handMade();
    char error[200] = {};
    // Asks for teams 0 and 1 of a file that holds just team 0. Side 0 stays empty although its
    // team exists, so one missing team stops both sides.
    EXPECT_EQ(TEAMSETUP_load(bytes.data(), bytes.size(), 0, 1, error, sizeof error), 0);
    EXPECT_NE(std::string(error).find("holds 1"), std::string::npos) << error;
    EXPECT_EQ(TEAMSETUP_get(0)->squadCount, 0u);
    // Both sides may take the same team.
    EXPECT_EQ(TEAMSETUP_load(bytes.data(), bytes.size(), 0, 0, error, sizeof error), 1);
    EXPECT_EQ(TEAMSETUP_get(1)->squadCount, 16u);
    TEAMSETUP_clear();
}

} // namespace
