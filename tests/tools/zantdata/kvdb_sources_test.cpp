// The database's text sources, the world built from them and the db command.
#include "tools/zantdata/kvdb_sources.h"

#include "engine/file/pack.h"
#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"
#include "tools/zantdata/commands.h"
#include "tools/zantdata/crc_trailer.h"
#include "tools/zantdata/kvdb_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One country that the good and most of the bad sources below lean on. Its code ARV is what team
// lines refer to, and the é stands here as UTF-8, which the parser hands back as UTF-16.
const char *kCountries = "country 1 ARV | Arvenland | Arvénie\n"
                         "  given Alwen Jory\n"
                         "  stems Quor Vask\n"
                         "  endings worth holt\n";
// League 5 lists teams, while league 9 is a group and lists another league. Both kinds of list end
// up in the same ids field, so what an id refers to depends on whether the league is a group.
const char *kLeagues = "league 5 listed\n"
                       "  name eng Five\n"
                       "  name fre Cinq\n"
                       "  teams 1 2\n"
                       "league 9 group\n"
                       "  name eng Nine\n"
                       "  leagues 5\n";
// The number after the country code is the team's strength, and 21 is already refused below. Only
// the clubs carry the four names between bars; the national team needs none. Team 3 is in no
// league, which the world builder accepts.
const char *kTeams = "1 club ARV 12 | Quorworth Town | Quorworth | QUO | Quorworth\n"
                     "2 club ARV 3 | Vaskholt FC | Vaskholt | VAS | Vaskholt\n"
                     "3 national ARV 10\n";

TEST(KvdbSources, ReadsTheThreeFiles)
{
    KvdbSources s;
    std::string error;
    ASSERT_TRUE(KVDBS_parse(kCountries, kLeagues, kTeams, &s, &error)) << error;
    ASSERT_EQ(s.countries.size(), 1u);
    EXPECT_EQ(s.countries[0].frenchName, u"Arv\u00e9nie");
    // Two words follow "endings" in the source, and each becomes an entry of its own.
    EXPECT_EQ(s.countries[0].endings.size(), 2u);
    ASSERT_EQ(s.leagues.size(), 2u);
    EXPECT_TRUE(s.leagues[0].listed);
    EXPECT_EQ(s.leagues[0].names["fre"], u"Cinq");
    EXPECT_EQ(s.leagues[1].ids, (std::vector<uint16_t>{5}));
    ASSERT_EQ(s.teams.size(), 3u);
    EXPECT_EQ(s.teams[1].abbreviation, u"VAS");
    EXPECT_EQ(s.teams[2].kind, KvdbsKind::NATIONAL);
    // C3 A9 gives U+00E9 and F0 9F 98 80 gives U+1F600, which takes two UTF-16 units. The last
    // byte FF can't start a UTF-8 sequence, so it turns into the replacement character U+FFFD
    // instead of failing the conversion.
    EXPECT_EQ(KVDBS_utf16("a\xC3\xA9\xF0\x9F\x98\x80\xFF"), u"a\u00e9\U0001F600\uFFFD");
}

// The three texts go to the parser in this order; error is a piece of the message it must give
// back.
struct BadSource {
    const char *countries, *leagues, *teams, *error;
};

TEST(KvdbSources, BadLinesNameTheirPlace)
{
    // A row that breaks a later file passes good text for the earlier ones, so the message can
    // only come from the line meant. Line numbers count from 1 in each file. The country without
    // stems and endings is matched by its wording alone, with no place given.
    const BadSource cases[] = {
        {"country x ARV | A | B\n", "", "", "countries.txt:1: expected: country"},
        {"  given A\n", "", "", "countries.txt:1: a list before"},
        {"country 1 ARV | A | B\n  given A\n", "", "", "lacks names"},
        {kCountries, "league 5 grouped\n", "", "leagues.txt:1: unknown word grouped"},
        {kCountries, "league 5\n  leagues 1\n", "", "leagues.txt:2: a league that is no group"},
        {kCountries, "league 5\n  teams 1 x\n", "", "leagues.txt:2: not an id: x"},
        {kCountries, kLeagues, "1 club ARV 21 | A | B | C | D\n", "teams.txt:1: expected"},
        {kCountries, kLeagues, "1 team ARV 2 | A | B | C | D\n", "teams.txt:1: unknown kind team"},
        {kCountries, kLeagues, "1 club ARV 2 | A | B\n", "teams.txt:1: a club needs"},
        {kCountries, kLeagues, "1 youth ARV 2 kit 9\n", "teams.txt:1: unknown words"},
    };
    for (const BadSource &c : cases) {
        KvdbSources s;
        std::string error;
        EXPECT_FALSE(KVDBS_parse(c.countries, c.leagues, c.teams, &s, &error)) << c.error;
        // A search for a part, not a comparison, so the rest of the message may be reworded
        // without touching the table.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Every source here is well formed line by line and must parse. The mistakes lie in what the files
// say about each other, which only the world builder can see, so it has to refuse them.
TEST(KvdbSources, TheWorldMustHoldTogether)
{
    struct Case {
        const char *leagues, *teams, *error;
    };
    // The first row lists team 7 while kTeams stops at 3, and the second names a parent league
    // that isn't there. The others break the rules for teams: a known country, one national team
    // per country, an id used once, and a kit class on youth teams alone.
    const Case cases[] = {
        {"league 5\n  teams 1 7\n", kTeams, "lists an unknown team 7"},
        {"league 5 parent 8\n  teams 1\n", kTeams, "no parent 8"},
        {kLeagues, "1 club XYZ 3 | A | B | C | D\n", "no country XYZ"},
        {kLeagues, "3 national ARV 3\n4 national ARV 3\n", "two national teams"},
        {kLeagues, "1 club ARV 3 | A | B | C | D\n1 club ARV 3 | A | B | C | D\n", "given twice"},
        {kLeagues, "3 national ARV 3 kit 2\n", "a kit class is for youth teams"},
    };
    for (const Case &c : cases) {
        KvdbSources s;
        KvdbwWorld world;
        KvdbWorldTables tables;
        std::string error;
        // The parse is asserted, as a row that failed here would never reach the check it was
        // written for.
        ASSERT_TRUE(KVDBS_parse(kCountries, c.leagues, c.teams, &s, &error)) << error;
        EXPECT_FALSE(KVDBW_buildWorld(s, 1, &world, &tables, &error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// A club of 17-21 and a national team of 22 of the country's players.
TEST(KvdbSources, SquadsAreDrawnFromTheSeed)
{
    KvdbSources s;
    std::string error;
    ASSERT_TRUE(KVDBS_parse(kCountries, kLeagues, kTeams, &s, &error)) << error;
    // Copies of team 1 under new ids. The id has to change because the builder refuses an id given
    // twice.
    s.teams.push_back(s.teams[0]);
    s.teams.back().id = 45; // a team with a star
    s.teams.push_back(s.teams[0]);
    s.teams.back().id = 52;
    KvdbwWorld world, again;
    KvdbWorldTables tables;
    ASSERT_TRUE(KVDBW_buildWorld(s, 7, &world, &tables, &error)) << error;
    // The same sources and seed go into a second world, which must come out with the same players.
    // The tables are written again by this call, so the strength checked at the end is from the
    // second build.
    ASSERT_TRUE(KVDBW_buildWorld(s, 7, &again, &tables, &error)) << error;
    // Three teams from the text and the two copies added above.
    ASSERT_EQ(world.teams.size(), 5u);
    for (const KvdbwTeam &team : world.teams) {
        if (team.club) {
            EXPECT_GE(team.squad.size(), 17u);
            EXPECT_LE(team.squad.size(), 21u);
        } else {
            EXPECT_EQ(team.squad.size(), 22u);
        }
    }
    EXPECT_EQ(world.players.size(), again.players.size());
    for (size_t i = 0; i < world.players.size(); i++)
        EXPECT_EQ(world.players[i].surname, again.players[i].surname);
    // The table is indexed by team id, not by position: team 2 was given strength 3, while the
    // third team in the list has 10.
    EXPECT_EQ(tables.strength[2], 3);
}

// The tactic bytes a team's sets start from stay in the ranges the match
// reads: line height 0..4, pressing 0..2, marking 0..3.
TEST(KvdbSources, TacticSettingsStayInTheMatchRanges)
{
    KvdbSources s;
    std::string error;
    ASSERT_TRUE(KVDBS_parse(kCountries, kLeagues, kTeams, &s, &error)) << error;
    for (uint16_t id : {45, 52}) { // the teams the draws of stars may name
        s.teams.push_back(s.teams[0]);
        s.teams.back().id = id;
    }
    // The highest value seen of each setting over 40 worlds of five teams, 200 teams in all.
    // Comparing it for equality below shows both that no draw goes past the limit and that the
    // limit itself is reached, so a range cut short fails too.
    int32_t highest[3] = {0, 0, 0};
    for (uint32_t seed = 1; seed <= 40; seed++) {
        KvdbwWorld world;
        KvdbWorldTables tables;
        ASSERT_TRUE(KVDBW_buildWorld(s, seed, &world, &tables, &error)) << error;
        for (const KvdbwTeam &team : world.teams) {
            highest[0] = std::max<int32_t>(highest[0], team.style);
            highest[1] = std::max<int32_t>(highest[1], team.setting1);
            highest[2] = std::max<int32_t>(highest[2], team.setting2);
        }
    }
    EXPECT_EQ(highest[0], 4);
    EXPECT_EQ(highest[1], 2);
    EXPECT_EQ(highest[2], 3);
}

// Calls the tool as a shell would and returns its exit code. The words are taken by value because
// argv needs writable characters that live until the call returns.
int run(std::vector<std::string> words)
{
    // This must come before any pointer is taken, since inserting at the front moves the strings
    // and would leave earlier pointers dangling.
    words.insert(words.begin(), "zantdata");
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    // The closing null is not counted in argc: run({"db"}) passes 2 and an array of three
    // pointers.
    argv.push_back(nullptr);
    return ZANTDATA_run((int)words.size(), argv.data());
}

class DbCommand : public HeapZeroTest {};

TEST_F(DbCommand, WritesEveryImageWithItsTrailer)
{
    TempFolder temp;
    ASSERT_EQ(run({"db", temp.path()}), 0);
    std::vector<std::string> names = {"kvdb.dbi"};
    // The language images have an underscore before the code, as in kvdb_eng.dbi; the images for
    // the name codes have a "p" instead.
    for (const char *code : KVDBW_LANGUAGES)
        names.push_back(std::string("kvdb_") + code + ".dbi");
    for (const char *code : KVDBW_NAMECODES)
        names.push_back(std::string("kvdbp") + code + ".dbi");
    for (const std::string &name : names) {
        std::vector<uint8_t> bytes = temp.read(name);
        // Strictly greater, because a file of the trailer alone would hold no image.
        ASSERT_GT(bytes.size(), CRCW_TRAILER) << name;
        EXPECT_TRUE(CRCW_check(bytes.data(), bytes.size())) << name;
    }
    std::vector<uint8_t> main = temp.read("kvdb.dbi");
    EXPECT_GT(PACK_size(main.data(), (int32_t)main.size()), 0) << "the main image is packed";
    // The two languages share one text, so their images match byte for byte. The French image has
    // to differ, which shows that the language does reach the output.
    EXPECT_EQ(temp.read("kvdb_eng.dbi"), temp.read("kvdb_amr.dbi"));
    EXPECT_NE(temp.read("kvdb_eng.dbi"), temp.read("kvdb_fre.dbi"));
    // Without a folder the command returns 2.
    EXPECT_EQ(run({"db"}), 2);
}

} // namespace
