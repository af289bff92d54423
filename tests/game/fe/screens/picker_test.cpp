// The picker: league and team lists chained through the selection, sorted
// by name; row formats; the bounds of a level; and player lists inside a
// match read from the match's own records.
#include "game/fe/screens/picker.h"

#include "game/data/db/kvdb_player.h"
#include "game/fe/screens/picker/picker_internal.h"
#include "tests/game/fe/screens/picker_fixture.h"

#include <gtest/gtest.h>

namespace {

using pickertest::listBox;

// Three leagues have names starting with "AA", which plain name order would put first, so their
// place at the end shows the special rule. Only team 5 has players. League 25 holds all five
// teams, for the test that overfills a level.
KvdbwWorld leagueWorld()
{
    KvdbwWorld world;
    std::vector<uint16_t> squad;
    for (uint16_t id = 301; id <= 304; id++) {
        world.players.push_back(kvdbPlayer(id, u"Ola", id == 302 ? u"Brant" : u"Quist", (uint8_t)(id % 19)));
        squad.push_back(id);
    }
    KvdbwTeam zeta = kvdbTeam(5, u"Zeta", squad), alpha = kvdbTeam(6, u"Alpha", {}), mid = kvdbTeam(7, u"Mid", {});
    KvdbwTeam wide = kvdbTeam(8, u"Wolverhampton Wide", {}), other = kvdbTeam(9, u"Bera", {});
    world.teams = {zeta, alpha, mid, wide, other};
    world.leagues = {kvdbLeague(76, 0, false, {}, u"AAA Last76"), kvdbLeague(13, 0, false, {5, 6, 7}, u"Eng"),
                     kvdbLeague(62, 0, false, {}, u"AAB Last62"), kvdbLeague(16, 0, false, {9, 8}, u"Fra"),
                     kvdbLeague(78, 0, false, {}, u"AAC Last78"), kvdbLeague(19, 0, false, {}, u"Bel"),
                     kvdbLeague(25, 0, false, {5, 6, 7, 8, 9}, u"Big")};
    return world;
}

class Picker : public pickertest::PickerTest {
protected:
    void SetUp() override
    {
        // The fixture's own set-up has to run first, because the world is attached to the database
        // it prepares.
        PickerTest::SetUp();
        attach(leagueWorld());
    }
};

// The order differs from the rows expected later, so a sort that did nothing would be noticed. The
// closing 0 ends the list.
const intptr_t LEAGUES[] = {78, 13, 62, 16, 76, 19, 0};
// A set-up list is a leading 0, then pairs of code and value, then PICK_END. Pointers travel as
// intptr_t, so the array behind one must still exist when the set-up runs. Format code 48 ends a
// row, and without it no row is sent.
const intptr_t LEAGUE_LIST[] = {0, PICK_LEAGUELIST, (intptr_t)LEAGUES, PICK_OUTPUTMODE, 1, PICK_OUTPUTID, FEID("LEAG"),
                                PICK_FORMAT, 1, PICK_FORMAT, 48, PICK_END};
// Names no teams itself: the entries come from the league chosen in picker 0, which therefore has
// to be set up first.
const intptr_t TEAM_LIST[] = {0, PICK_FOLLOW, 0, PICK_OUTPUTMODE, 1, PICK_OUTPUTID, FEID("TEAM"),
                              PICK_FORMAT, 5, PICK_FORMAT, 48, PICK_END};

TEST_F(Picker, LeaguesSortByNameWithThreeLeaguesLastAndTeamsFollowTheLeague)
{
    Screen *screen = page({listBox("LEAG", 10, 160), listBox("TEAM", 10, 200)});
    ASSERT_EQ(PICKER_create(0, PICKER_LEAGUES, 1), 0);
    EXPECT_EQ(PICKER_create(0, PICKER_LEAGUES, 1), -1) << "a slot in use";
    // Installed before the set-up, which already fills and sorts the list.
    PICKER_setSortHook(0, 0, PICKER_sortLeagues);
    PICKER_setup(0, 0, LEAGUE_LIST);
    EXPECT_EQ(rows(list(screen, "LEAG")),
              (std::vector<std::string>{"Bel", "Eng", "Fra", "AAA Last76", "AAB Last62", "AAC Last78"}));

    ASSERT_EQ(PICKER_create(1, PICKER_TEAMS, 1), 1);
    PICKER_setSortHook(1, 0, PICKER_sortTeams);
    PICKER_setup(1, 0, TEAM_LIST);
    EXPECT_TRUE(rows(list(screen, "TEAM")).empty()) << "Bel has no teams";

    // Selects by id, not by row: league 13 is "Eng", in row 1 after sorting.
    PICKER_select(0, 13);
    EXPECT_EQ(row(list(screen, "LEAG")), 1);
    // The team list doesn't follow the new league by itself; its entries change with this refresh.
    PICKER_refresh(1);
    EXPECT_EQ(rows(list(screen, "TEAM")), (std::vector<std::string>{"Alpha", "Mid", "Zeta"}));
    PICKER_select(1, 5);
    EXPECT_EQ(row(list(screen, "TEAM")), 2);
    uint32_t type = 0;
    EXPECT_EQ(PICKER_getSelected(1, &type), 5u);
    EXPECT_EQ(type, PICKER_TEAM);

    // The league moves: the team list refills with its cursor on row 0, in
    // view even when the list was scrolled down to the team chosen before.
    LISTBOX_part(list(screen, "TEAM"))->offsetY = 40;
    // Moves the list box cursor without telling the picker. Row 2 is "Fra", and the refresh finds
    // it because the selection is read from the list.
    FEOBJ_send(list(screen, "LEAG"), LIST_SELECT, 0, 2);
    PICKER_refresh(1);
    EXPECT_EQ(rows(list(screen, "TEAM")), (std::vector<std::string>{"Bera", "Wolverhampton Wide"}));
    EXPECT_EQ(row(list(screen, "TEAM")), 0);
    EXPECT_EQ(LISTBOX_part(list(screen, "TEAM"))->offsetY, 0.0f) << "the first team is shown";
    EXPECT_EQ(PICKER_getSelected(1), 9u);

    // A value no entry has leaves the cursor where the refresh put it.
    FEOBJ_send(list(screen, "TEAM"), LIST_SELECT, 0, 1);
    // Team 5 was listed for the earlier league but is not in this one.
    PICKER_select(1, 5);
    EXPECT_EQ(row(list(screen, "TEAM")), 0);
    EXPECT_EQ(PICKER_getSelected(1), 9u);
}

TEST_F(Picker, RowFormatsShowTheEntriesAsTheCodesSay)
{
    // Worked example for the attribute row: 301 mod 7 is 0 and shows 1, 302 gives 2, 303 gives 3
    // and 304 gives 4. In these formats code 44 starts the next cell and 45 adds a blank.
    struct Case {
        const char *what;
        std::vector<intptr_t> list;
        int32_t width;
        std::vector<std::string> rows;
    } cases[] = {
        // 18 pixels of the grid font are 2 characters: "Wolverhampton Wide" is too wide for 100.
        {"a wide name by its short name", {0, PICK_TEAM, 8, PICK_TEAM, 9, PICK_FORMAT, 5, PICK_FORMAT, 48}, 100,
         {"Short", "Bera"}},
        {"three teams a row, the short last row dropped",
         {0, PICK_TEAMLIST, 0, PICK_FORMAT, 4, PICK_FORMAT, 44, PICK_FORMAT, 46, PICK_FORMAT, 3, PICK_FORMAT, 48},
         200, {"ABC;Short", "ABC;Short"}},
        // Attribute 1 of player n is n mod 7 and shows one more.
        {"players by names and attributes",
         {0, PICK_TEAM, 5, PICK_FORMAT, 8, PICK_FORMAT, 45, PICK_FORMAT, 7, PICK_FORMAT, 44, PICK_FORMAT, 15,
          PICK_FORMAT, 48},
         300, {"Quist Ola;1", "Brant Ola;2", "Quist Ola;3", "Quist Ola;4"}},
        {"an unknown code appends nothing", {0, PICK_LEAGUE, 13, PICK_FORMAT, 99, PICK_FORMAT, 0, PICK_FORMAT, 48},
         200, {"Eng"}},
        {"no end code sends nothing", {0, PICK_LEAGUE, 13, PICK_FORMAT, 0}, 200, {}},
    };
    static const intptr_t FOUR[] = {5, 6, 7, 9, 8, -1};
    for (Case &c : cases) {
        Screen *screen = page({listBox("LIST", 10, c.width)});
        // The label is input as well as a failure message: a first letter 'p' picks the roster
        // kind, a 'u' at index 3 ("an unknown") the league kind, and everything else teams.
        // Rewording a label can therefore change what its case tests.
        uint32_t kind = c.what[0] == 'p' ? PICKER_ROSTER : c.what[3] == 'u' ? PICKER_LEAGUES : PICKER_TEAMS;
        ASSERT_EQ(PICKER_create(2, kind, 1), 2);
        std::vector<intptr_t> setup = c.list;
        // Replaces the placeholder 0 of PICK_TEAMLIST with the address of the array. The walk
        // starts at 1 to skip the leading 0 and then goes pair by pair.
        for (size_t i = 1; i + 1 < setup.size(); i += 2) {
            if (setup[i] == PICK_TEAMLIST)
                setup[i + 1] = (intptr_t)FOUR;
        }
        // Goes in right after the leading 0, so the terminator is already -1 when the team list,
        // which ends in -1, is read.
        setup.insert(setup.begin() + 1, {PICK_TERMINATOR, -1, PICK_OUTPUTMODE, 1, PICK_OUTPUTID, FEID("LIST")});
        setup.push_back(PICK_END);
        PICKER_setup(2, 0, setup.data());
        EXPECT_EQ(rows(list(screen, "LIST")), c.rows) << c.what;
        // Frees the picker slot too; otherwise the next case couldn't create picker 2 again.
        FE_shutdown();
    }
}

TEST_F(Picker, CustomColumnsPrintTheirNextValueOnEachRow)
{
    Screen *screen = page({listBox("LIST", 10, 200)});
    ASSERT_EQ(PICKER_create(3, PICKER_LEAGUES, 1), 3);
    const intptr_t setup[] = {0, PICK_VALUE, 1, PICK_VALUE, 2, PICK_VALUE, 3, PICK_OUTPUTMODE, 1, PICK_OUTPUTID,
                              FEID("LIST"), PICK_END};
    PICKER_setup(3, 0, setup);
    const intptr_t numbers[] = {10, 20, -1};
    const intptr_t texts[] = {(intptr_t)u"one", (intptr_t)u"two", (intptr_t)u"six", 0};
    // The last argument is the value that ends the column's array: -1 for the numbers, and 0, a
    // null pointer, for the texts. Three entries meet two numbers here, so the third row has an
    // empty first cell.
    ASSERT_EQ(PICKER_addColumn(3, 0, PICKER_COLNUMBER, numbers, -1), 1);
    ASSERT_EQ(PICKER_addColumn(3, 0, PICKER_COLTEXT, texts, 0), 1);
    PickerLevel *level = PICKER_getLevel(3, 0);
    // The set-up had no format codes and so sent no rows. The codes are written straight into the
    // level, past the checks of PICKER_setup, and the rows appear only with the PICKER_build that
    // follows.
    for (uint32_t code : {28u, 36u, 44u, 29u, 37u, 48u})
        level->format[level->formatCount++] = code;
    PICKER_build(3);
    // The number column has two values: the third row shows none.
    EXPECT_EQ(rows(list(screen, "LIST")), (std::vector<std::string>{"10;one", "20;two", ";six"}));
}

TEST_F(Picker, ALevelRefusesWhatItCannotHold)
{
    Screen *screen = page({listBox("LIST", 10, 200)});
    ASSERT_EQ(PICKER_create(4, PICKER_LEAGUES, 1), 4);
    // Slot 64 is one past the last. The two calls after it ask for nine levels and for none, and
    // slot 5 must still be free afterwards, as it is created for real below.
    EXPECT_EQ(PICKER_create(64, PICKER_LEAGUES, 1), -1);
    EXPECT_EQ(PICKER_create(5, PICKER_LEAGUES, 9), -1);
    EXPECT_EQ(PICKER_create(5, PICKER_LEAGUES, 0), -1);

    // 200 values ask for 200 requests: the set-up stops at 128, before its output.
    std::vector<intptr_t> setup = {0, PICK_OUTPUTMODE, 1, PICK_OUTPUTID, FEID("LIST")};
    for (int32_t i = 0; i < 200; i++)
        setup.insert(setup.end(), {PICK_VALUE, i});
    // The format comes after the 200 values, so a set-up that stops at request 128 never reads it
    // and the format count stays 0.
    setup.insert(setup.end(), {PICK_FORMAT, 48, PICK_END});
    PICKER_setup(4, 0, setup.data());
    EXPECT_EQ(PICKER_getLevel(4, 0)->requests->count, 128u);
    EXPECT_EQ(PICKER_getCount(4, 0), 128);
    EXPECT_EQ(PICKER_getLevel(4, 0)->formatCount, 0u);

    // 200 format codes stop at 128.
    std::vector<intptr_t> formats = {0};
    for (int32_t i = 0; i < 200; i++)
        formats.insert(formats.end(), {PICK_FORMAT, 45});
    formats.push_back(PICK_END);
    PICKER_setup(4, 0, formats.data());
    EXPECT_EQ(PICKER_getLevel(4, 0)->formatCount, 128u);

    // Entries stop at 512: 128 times a league of five teams are 640.
    ASSERT_EQ(PICKER_create(5, PICKER_TEAMS, 1), 5);
    // Each request counts once against the limit of 128 but brings five teams, so the request list
    // is just full while the entries run over their own limit of 512.
    std::vector<intptr_t> teams = {0};
    for (int32_t i = 0; i < 128; i++)
        teams.insert(teams.end(), {PICK_LEAGUE, 25});
    teams.push_back(PICK_END);
    PICKER_setup(5, 0, teams.data());
    EXPECT_EQ(PICKER_getCount(5, 0), 512);

    // Eight custom columns, not a ninth.
    const intptr_t values[] = {1, 0};
    for (int32_t j = 0; j < 8; j++)
        EXPECT_EQ(PICKER_addColumn(4, 0, PICKER_COLNUMBER, values, 0), 1);
    EXPECT_EQ(PICKER_addColumn(4, 0, PICKER_COLNUMBER, values, 0), 0);

    // A row past the entries answers 0, not a stale entry.
    FrontEndObject *box = list(screen, "LIST");
    // The same slot is set up again, and the new two entries replace the 128 from before.
    const intptr_t two[] = {0, PICK_VALUE, 7, PICK_VALUE, 8, PICK_OUTPUTMODE, 1, PICK_OUTPUTID, FEID("LIST"),
                            PICK_FORMAT, 48, PICK_END};
    PICKER_setup(4, 0, two);
    FEOBJ_send(box, LIST_SELECT, 0, 1);
    EXPECT_EQ(PICKER_getSelected(4), 8u);
    // Written into the list box directly, as a selection message might be limited to the existing
    // rows.
    LISTBOX_part(box)->selected = 5;
    EXPECT_EQ(PICKER_getSelected(4), 0u);
}

TEST_F(Picker, ARowIsCutAtItsBuffer)
{
    page({listBox("LIST", 10, 200)});
    ASSERT_EQ(PICKER_create(6, PICKER_LEAGUES, 1), 6);
    // Two hundred league names of three characters and a blank are 800 units;
    // the format repeats them past the buffer.
    static int32_t longest = 0;
    // The hook is a lambda without captures, so it can be passed as a plain function. That is why
    // the result goes into a static variable.
    PICKER_setRowHook(6, 0, [](int32_t, int32_t, int32_t, uint32_t *, int32_t) {
        longest = PICKER_state().records.rowLength;
    });
    std::vector<intptr_t> setup = {0, PICK_LEAGUE, 13, PICK_OUTPUTMODE, 1, PICK_OUTPUTID, FEID("LIST")};
    // Even positions print the name and odd ones a blank. "Eng" has three letters, so the row is
    // 64 * 3 + 63 = 255 units long. Together with the closing 48 this makes 128 codes, the most a
    // level holds.
    for (int32_t i = 0; i < 127; i++)
        setup.insert(setup.end(), {PICK_FORMAT, i % 2 ? 45 : 0});
    setup.insert(setup.end(), {PICK_FORMAT, 48, PICK_END});
    PICKER_setup(6, 0, setup.data());
    EXPECT_EQ(longest, 64 * 3 + 63) << "127 codes: 64 names and 63 blanks";
    PickerLevel *level = PICKER_getLevel(6, 0);
    // The level is refilled by hand for a longer row: the same number of codes, but each prints
    // text of player 302. Kind and request have to change together with the format, since the
    // codes now expect a player and not a league.
    level->formatCount = 0;
    for (int32_t i = 0; i < 127; i++)
        level->format[level->formatCount++] = 10;
    level->format[level->formatCount++] = 48;
    level->kind = PICKER_ROSTER;
    level->requests->items[0] = {PICK_PLAYER, 302};
    PICKER_build(6);
    // The row stops one unit short of the buffer, however much the format still asks for.
    EXPECT_EQ(longest, PICKER_ROWUNITS - 1);
}

TEST_F(Picker, ALineUpListInTheMatchShowsTheMatchsPlayers)
{
    // Has to come before the rename below, so that the match side holds the player as he was
    // before the change.
    MSETUP_buildMatchSide(1, 5);
    // The database changes after the match was set up.
    KvdbPlayerRecord p = {};
    // The whole record is read first and stored again with just a new name, so that nothing else
    // about the player differs.
    ASSERT_EQ(KVDB_getPlayer(&p, 302), 1);
    std::u16string renamed = u"Ola Renamed";
    std::copy(renamed.begin(), renamed.end() + 1, p.name);
    ASSERT_EQ(KVDB_storePlayer(&p, 302), 1);

    page({}, 1);
    ASSERT_EQ(PICKER_create(7, PICKER_LINEUP, 1), 7);
    // Set before the set-up, which reads the entries from this side of the match.
    PICKER_setMatchSide(7, 0, 1);
    const intptr_t setup[] = {0, PICK_TEAM, 1, PICK_FORMAT, 10, PICK_FORMAT, 48, PICK_END};
    PICKER_setup(7, 0, setup);
    // Without this check an empty list would skip the loop, and none of the name checks in it
    // would run.
    ASSERT_GT(PICKER_getCount(7, 0), 0);
    std::vector<uint32_t> ids;
    bool brant = false;
    for (int32_t i = 0; i < PICKER_getCount(7, 0); i++) {
        KvdbPlayerRecord q = {};
        ASSERT_EQ(PICKER_getPlayerRecord(7, i, &q), 1);
        ids.push_back(q.id);
        // The old name has to turn up at least once, while the new one must be absent from every
        // entry. The second check alone would also pass if player 302 were missing.
        brant = brant || std::u16string(q.name) == u"Ola Brant";
        EXPECT_NE(std::u16string(q.name), renamed);
    }
    EXPECT_TRUE(brant) << "the match's own copy of player 302 " << ::testing::PrintToString(ids);
    EXPECT_EQ(PICKER_matchPlayerId(1, 0), (int32_t)MSETUP_getSide(1)->squadPlayers[0]->id);
    // A side number outside the match gives 0 instead of a player id.
    EXPECT_EQ(PICKER_matchPlayerId(5, 0), 0);
}

} // namespace
