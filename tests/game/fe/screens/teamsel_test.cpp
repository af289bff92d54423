// The team roster list and the team-select screens over a small world whose
// leagues and teams carry the ids the screens name: remembered teams per
// league, hidden teams, fitting names, the match's two sides; the
// friendly's defaults, session buttons and commit; tournament
// preselections; the rosters a leaving screen frees; the customise menu.
#include "game/fe/screens/tmlist.h"

#include "tests/support/netpeer.h"
#include "game/data/db/kvdb_squad.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_season.h"
#include "game/fe/kinds/animflag.h"
#include "game/fe/screens/msgflow.h"
#include "game/fe/screens/teamsel.h"
#include "tests/game/fe/screens/picker_fixture.h"
#include "tools/zantdata/fe/flag_anims.h"

#include <gtest/gtest.h>

namespace {

using pickertest::listBox;

// Builds the database the tests run on. Each call of the lambda adds one team with three new
// players: "Ed Voss", "Ed Abel", "Ed Voss". The counter is captured by reference and goes on
// across teams, so no player id is shared: team 11 gets 2001 to 2003, team 1 gets 2004 to 2006,
// and nine teams end at 2027. The expected rows and defaults in the tests are these ids and names,
// so a change here changes them.
KvdbwWorld teamWorld()
{
    KvdbwWorld world;
    uint16_t next = 2001;
    auto team = [&](uint16_t id, const char16_t *name) {
        std::vector<uint16_t> squad;
        for (int i = 0; i < 3; i++) {
            // The same value goes to the player and to the squad list; the counter steps on only
            // with the second use, so the squad refers to the player just added.
            world.players.push_back(kvdbPlayer(next, u"Ed", i == 1 ? u"Abel" : u"Voss", (uint8_t)(i * 8)));
            squad.push_back(next++);
        }
        world.teams.push_back(kvdbTeam(id, name, squad));
    };
    team(11, u"Kestrel");
    team(1, u"Bramble");
    team(1467, u"Hidden");
    team(219, u"Lyonne");
    team(73, u"Marais");
    team(12, u"Wide Name Of Some Length");
    team(47, u"Ostwick");
    team(48, u"Aachen");
    team(77, u"Porto Nuevo");
    // League 13 holds the hidden team 1467 and the long-named team 12, league 16 the two teams
    // that language 2 opens on. The ids are given out of name order, 11 before 1, so that a sorted
    // team list can be told from one in league order.
    world.leagues = {kvdbLeague(13, 0, false, {11, 1, 1467, 12}, u"England"), kvdbLeague(16, 0, false, {219, 73}, u"France"),
                     kvdbLeague(64, 0, false, {48, 47}, u"Cup"), kvdbLeague(69, 0, false, {77}, u"Champions")};
    return world;
}

// Fixture for the team lists and the screens built on them. Tests of the list itself lay out a
// bare page and create a roster by hand; tests of a screen go through open(), which starts the
// front end and lets the screen create its own. The network session and the cup are global, so
// they are cleared here and not left to the next test.
class TeamSelect : public pickertest::PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        attach(teamWorld());
        // A session changes what the screens enable and how a commit gets its teams, so each test
        // starts without one and starts its own where it needs it.
        NETPEER_stop();
    }
    void TearDown() override
    {
        NETPEER_stop();
        // The cup is created by open(), so a test that used a bare page has none to purge.
        if (FETM_hasCup())
            FETM_purgeCup();
        PickerTest::TearDown();
    }
    // An object with nothing but an id. Its messages reach the trace log as text such as "O TRAN
    // 270", which is how a test sees a button being enabled or disabled.
    static lbi::Object trace(const char *id)
    {
        lbi::Object o;
        o.id = lbi::id(id);
        return o;
    }
    // The screens registered and the named screen open on the objects given.
    Screen *open(const char *name, const std::string &file, const std::vector<lbi::Object> &objects)
    {
        // Order matters here: the kinds and screens are registered and the layout is put among the
        // test files before the switch, since FE_gotoScreen only asks for the screen and the
        // FE_update after it carries the switch out.
        FE_init(0);
        fegridfontuse();
        FEOBJ_registerKind(fetest::KIND_TRACE, fetest::traceKind);
        FE_registerScreens();
        FETM_initCup(0, 0);
        fetest::files()[file] = lbi::build({}, objects).bytes;
        FE_gotoScreen(name, 0);
        FE_update();
        Screen *top = SCREEN_topNonPopup();
        EXPECT_TRUE(top && std::string(top->name) == name);
        return top;
    }
    static bool traced(const std::string &line)
    {
        // Compares whole lines and looks through the log from its start, so a test that wants to
        // know about a later step clears the log first.
        return std::find(fetest::trace().begin(), fetest::trace().end(), line) != fetest::trace().end();
    }
    static void activate(Screen *screen, const char *id)
    {
        SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)FEOBJ_findChild(screen, lbi::id(id)), 0);
    }
};

// Row formatter handed to the roster list. It copies the name, cut to size - 1 characters so that
// the terminator fits, and its result says whether the row is listed. In "Ed Abel" the character
// at index 3 is 'A', in "Ed Voss" it is 'V', so each squad of three gives two rows.
int32_t nameRow(TeamRosterList *, int32_t, PlayerRowEntry *entry, char16_t *text, int32_t size)
{
    int32_t n = 0;
    for (; entry->player.name[n] && n < size - 1; n++)
        text[n] = entry->player.name[n];
    text[n] = 0;
    return entry->player.name[3] != u'A'; // "Ed Abel" is left out
}

// Walks one roster through its league, team and player lists. Selecting a row only moves the
// cursor of the list box; the rows below it are refilled when TMLIST_changeLeague or
// TMLIST_changeTeam is called, so each step selects first and then calls the matching change.
TEST_F(TeamSelect, TheRosterListRemembersATeamPerLeagueAndHidesTeamsUnlessTheCodeIsSet)
{
    Screen *screen = page({listBox("LEAG", 20, 200), listBox("TEAM", 20, 200), listBox("PLAY", 20, 200)});
    // Asks for side 0 to start on league 13 and team 1. The negative width at the end sets no
    // limit, so the names come back in full.
    TeamRosterList *roster = TMLIST_create(screen, lbi::id("LEAG"), lbi::id("TEAM"), 0, 13, 1, 1, nullptr, 0, -1.0f);
    ASSERT_NE(roster, nullptr);
    EXPECT_EQ(roster->leagueCount, 2u);
    EXPECT_EQ(rows(list(screen, "LEAG")), (std::vector<std::string>{"England", "France"}))
        << "leagues the database lacks show no row";
    EXPECT_EQ(rows(list(screen, "TEAM")), (std::vector<std::string>{"Bramble", "Kestrel", "Wide Name Of Some Length"}));
    int32_t league = 0, team = 0;
    TMLIST_getSelection(roster, &league, &team);
    EXPECT_EQ(league, 13);
    EXPECT_EQ(team, 1);

    // A -> B -> A shows the team chosen in A again.
    FEOBJ_send(list(screen, "TEAM"), LIST_SELECT, 0, 1);
    FEOBJ_send(list(screen, "LEAG"), LIST_SELECT, 0, 1);
    // Row 1 was Kestrel, team 11, when the league changed. France has no team chosen yet and so
    // starts on its first name, Lyonne, 219. Going back to England must then give 11, not the team
    // 1 the list was created with.
    TMLIST_changeLeague(roster);
    TMLIST_getSelection(roster, &league, &team);
    EXPECT_EQ(league, 16);
    EXPECT_EQ(team, 219);
    FEOBJ_send(list(screen, "LEAG"), LIST_SELECT, 0, 0);
    TMLIST_changeLeague(roster);
    TMLIST_getSelection(roster, &league, &team);
    EXPECT_EQ(team, 11);

    // Edit-code flag 1 lists the hidden team, and so does the campaign.
    struct Case {
        int32_t flag, mode;
        bool listed;
    } cases[] = {{0, 2, false}, {1, 2, true}, {0, 11, true}};
    for (const Case &c : cases) {
        SETTINGS_setEditCodeFlag(SETTINGS_get(), 1, c.flag);
        SETTINGS_setGameMode(SETTINGS_get(), c.mode);
        // The league is the same as before; the call is there to build the team rows again under
        // the new flag and mode, which are read when the list is filled.
        TMLIST_changeLeague(roster);
        std::vector<std::string> names = rows(list(screen, "TEAM"));
        EXPECT_EQ(std::count(names.begin(), names.end(), "Hidden") == 1, c.listed) << c.flag << " " << c.mode;
    }
    // The flag belongs to the settings and not to the roster, so freeing the roster would not
    // clear it.
    SETTINGS_setEditCodeFlag(SETTINGS_get(), 1, 0);

    // Players: the formatter's rows only, and a search that finds nothing
    // leaves the cursor where it was.
    TMLIST_attach(screen, roster, lbi::id("PLAY"), nameRow, nullptr, nullptr, 0, 0);
    TMLIST_changeTeam(roster);
    // Two rows remain of the squad's three players, as the formatter turns one down. Rows 0 and 1
    // therefore have an entry and row 2 is the first without one.
    EXPECT_EQ(TMLIST_rowCount(roster), 2);
    ASSERT_NE(TMLIST_selectedSlot(roster), nullptr);
    EXPECT_EQ(TMLIST_rowEntry(roster, 2), nullptr);
    FEOBJ_send(list(screen, "PLAY"), LIST_SELECT, 0, 1);
    // The search goes by the position shown in a row. No row shows 99, so the cursor stays on row
    // 1; the position taken from row 0 then moves it there.
    TMLIST_selectPlayer(roster, 99);
    EXPECT_EQ(row(list(screen, "PLAY")), 1);
    TMLIST_selectPlayer(roster, TMLIST_rowEntry(roster, 0)->shownPosition);
    EXPECT_EQ(row(list(screen, "PLAY")), 0);
    // Written straight into the list box's own data, past its messages, to get a cursor beyond the
    // two rows. The roster has to check the row itself and give null.
    LISTBOX_part(list(screen, "PLAY"))->selected = 5;
    EXPECT_EQ(TMLIST_selectedSlot(roster), nullptr) << "a row with no entry";
    TMLIST_free(roster);
}

// The longest form that fits is shown: at 200 pixels the full name of 192, at 100 the short name
// of 40, at 30 the abbreviation of 24, because 40 is already too wide. The width is given at
// creation, hence a new roster for each case.
TEST_F(TeamSelect, ATeamNameFitsItsWidthByItsShortNameOrAbbreviation)
{
    Screen *screen = page({listBox("LEAG", 20, 200), listBox("TEAM", 20, 200)});
    // The grid font is 8 pixels a character: "Wide Name Of Some Length" is
    // 192, "Short" 40 and "ABC" 24.
    struct Case {
        float width;
        const char *shown;
    } cases[] = {{200, "Wide Name Of Some Length"}, {100, "Short"}, {30, "ABC"}};
    for (const Case &c : cases) {
        TeamRosterList *roster = TMLIST_create(screen, lbi::id("LEAG"), lbi::id("TEAM"), 0, 13, 12, 1, nullptr, 0, c.width);
        std::vector<std::string> names = rows(list(screen, "TEAM"));
        // Team 12 comes last in league 13, after Bramble and Kestrel, so the last row is the one
        // to look at.
        EXPECT_EQ(names.back(), c.shown) << c.width;
        TMLIST_free(roster);
    }
}

// The lists of a competition depend on the cup's type, the league mode and the game mode. One cup
// record serves each case: its season is filled once, and then the type is changed before a roster
// is created from it.
TEST_F(TeamSelect, CompetitionModesListTheSeasonsTeams)
{
    Screen *screen = page({listBox("LEAG", 20, 200), listBox("TEAM", 20, 200)});
    auto cup = std::make_unique<TournamentRecord>();
    const std::u16string cupName = u"Summer Cup";
    std::copy(cupName.begin(), cupName.end(), cup->setup.name);
    // The season's teams are kept outside the cup record, so they are emptied before the three are
    // added and again at the end. They go in as 77, 47, 48 and must come out by name: Aachen 48,
    // Ostwick 47, Porto Nuevo 77.
    TOURN_clearSeason();
    for (int32_t team : {77, 47, 48})
        TOURN_addSeasonTeam(team);
    // The career's second season: league 13 lost team 1 and 1467 to promotion.
    SeasonRecord *season = TOURN_getSeason(cup.get());
    season->leagueIndex = 0; // cup type 5, whose first division is league 13
    season->club = 11;
    // Deliberately neither in name order nor equal to league 13 of the database: teams 219 and 73
    // belong to league 16 there. Rows that follow this order can only have come from the season's
    // table.
    const uint16_t nextLeague[] = {219, 73, 11, 12};
    std::copy(std::begin(nextLeague), std::end(nextLeague), season->nextLeague);

    // League mode 3 takes the three season teams, and the cup type decides the row above them:
    // league 64's name for type 36, the cup's own name for 31 and 32, and no rows in either list
    // for 33. League mode 2 takes the teams of one league. Type 7 with league 16 shows that a
    // career still uses the database for a league other than its own.
    struct Case {
        uint8_t cupType;
        uint32_t leagueMode;
        int32_t gameMode, league;
        std::vector<std::string> leagues, teams;
    } cases[] = {
        {36, 3, 2, 64, {"Cup"}, {"Aachen", "Ostwick", "Porto Nuevo"}},
        {31, 3, 2, 0, {"Summer Cup"}, {"Aachen", "Ostwick", "Porto Nuevo"}},
        {32, 3, 2, 0, {"Summer Cup"}, {"Aachen", "Ostwick", "Porto Nuevo"}},
        {29, 3, 2, 0, {"xxx"}, {"Aachen", "Ostwick", "Porto Nuevo"}},
        {33, 3, 2, 0, {}, {}},
        // The season's league lists the season's own table in its order; the
        // same league outside a career lists the database's, sorted.
        {5, 2, 11, 13, {"England"}, {"Lyonne", "Marais", "Kestrel", "Wide Name Of Some Length"}},
        {5, 2, 2, 13, {"England"}, {"Bramble", "Kestrel", "Wide Name Of Some Length"}},
        {7, 2, 11, 16, {"France"}, {"Lyonne", "Marais"}},
    };
    for (const Case &c : cases) {
        // Both are set before the roster is created, because creation already fills the lists that
        // are checked.
        cup->cupType = c.cupType;
        SETTINGS_setGameMode(SETTINGS_get(), c.gameMode);
        TeamRosterList *roster =
            TMLIST_create(screen, lbi::id("LEAG"), lbi::id("TEAM"), 0, c.league, 0, c.leagueMode, cup.get(), 0, -1.0f);
        ASSERT_NE(roster, nullptr);
        EXPECT_EQ(rows(list(screen, "LEAG")), c.leagues) << (int)c.cupType << " " << c.gameMode;
        EXPECT_EQ(rows(list(screen, "TEAM")), c.teams) << (int)c.cupType << " " << c.gameMode;
        TMLIST_free(roster);
    }
    TOURN_clearSeason();
}

// The sides are built first, since the in-match list takes its rows from them. There is a single
// league row, and the team rows are the sides in order.
TEST_F(TeamSelect, InAMatchTheRosterListOffersTheTwoSides)
{
    MSETUP_buildMatchSide(0, 219);
    MSETUP_buildMatchSide(1, 47);
    // The list's own in-match flag reads the match's records.
    Screen *screen = page({listBox("LEAG", 20, 200), listBox("TEAM", 20, 200)});
    TeamRosterList *roster = TMLIST_create(screen, lbi::id("LEAG"), lbi::id("TEAM"), 0, 0, 1, 0, nullptr, 1, -1.0f);
    EXPECT_EQ(roster->leagueCount, 1u);
    EXPECT_EQ(rows(list(screen, "TEAM")), (std::vector<std::string>{"Lyonne", "Ostwick"}));
    int32_t league = 0, team = -1;
    TMLIST_getSelection(roster, &league, &team);
    // In a match the selection is the index of the side, 0 or 1, and not a team id: Ostwick is
    // team 47 but is reported as 1. Starting from -1 shows that the value was written.
    EXPECT_EQ(team, 1);
    TMLIST_free(roster);
}

// Layout shared by the friendly and the golden-goal screens. TXT1 and TXT2 are the league and team
// lists of side 0 and TXT4 is the team list of side 1, matching the picker columns 0, 1 and 3 that
// the tests read. The other ids are bare objects whose messages are logged.
std::vector<lbi::Object> friendlyObjects()
{
    std::vector<lbi::Object> objects = {listBox("TXT1", 20, 200), listBox("TXT2", 20, 200), listBox("TXT3", 20, 200),
                                        listBox("TXT4", 20, 200)};
    for (const char *id : {"IBAC", "DFLT", "FLG1", "FLG2", "BAR1", "BAR4", "ARL1", "ARR2"}) {
        lbi::Object o;
        o.id = lbi::id(id);
        objects.push_back(o);
    }
    return objects;
}

// Follows one visit to the friendly screen: opened inside a session, freed when it ends, committed
// with the default button, then left forward. Language 2 stands for league 16 here, so the sides
// start on its two teams, 219 and 73.
TEST_F(TeamSelect, TheFriendlyOpensOnTheLanguagesTeamsAndFollowsTheSession)
{
    SETTINGS_setLanguage(SETTINGS_get(), 2);
    // Drops the earlier choice after the language is set, so that the screen takes that language's
    // teams.
    TEAMSEL_resetSelection();
    // The session has to run before the screen opens, as the disabling is expected from the
    // opening itself.
    NETPEER_start(1, 1);
    Screen *screen = open("fteam", "friendly/fteam.lbi", friendlyObjects());
    EXPECT_EQ(MSETUP_getLeague(0), 16);
    EXPECT_EQ(MSETUP_getTeam(0), 219);
    EXPECT_EQ(MSETUP_getTeam(1), 73);
    EXPECT_EQ(PICKER_getSelected(0), 16u);
    EXPECT_EQ(PICKER_getSelected(1), 219u);
    EXPECT_EQ(PICKER_getSelected(3), 73u);
    EXPECT_TRUE(traced("O IBAC 270") && traced("O DFLT 270")) << "a session disables back and default";
    EXPECT_TRUE(traced("O BAR4 1102") && traced("O BAR1 1102"));
    fetest::trace().clear();
    NETPEER_stop();
    // Nothing is sent to the screen when the session stops; it finds out in its own update and
    // then enables the two buttons again.
    FE_update();
    EXPECT_TRUE(traced("O IBAC 271") && traced("O DFLT 271")) << "the first tick after the session";

    // Default commits the choice and saves it through the prompt flow.
    FEOBJ_send(list(screen, "TXT4"), LIST_SELECT, 0, 0);
    SCREEN_send(screen, SMSG_NAVBUTTON, (intptr_t)FEOBJ_findChild(screen, lbi::id("DFLT")), 0);
    EXPECT_EQ(MSETUP_getTeam(1), 219);
    EXPECT_EQ(MSGFLOW_state()->step, 1u);
    EXPECT_EQ(MSGFLOW_state()->doneText, 1182u);
    // The save prompt is still at its first step, so the flow is put back to its start before the
    // test goes on with the screen.
    MSGFLOW_init();

    // The arrows of side 0: another team is committed on the way forward.
    FEOBJ_send(list(screen, "TXT2"), LIST_SELECT, 0, 1);
    activate(screen, "ARR2");
    SCREEN_send(screen, SMSG_ACTION, 0, 0);
    EXPECT_EQ(MSETUP_getTeam(0), 73);
    FE_update();
    EXPECT_STREQ(FE_currentScreenName(), "fcontr");
}

// Plays the host by queueing what the client will read. The queue is a plain run of bytes, so
// order and sizes are the protocol: four 32-bit values for league and team of each side, then each
// team record followed by its players, then both squads. The client's own database holds other
// values, which shows that the host's are stored over them.
TEST_F(TeamSelect, TheClientOfACommitHoldsTheHostsTeamsPlayersAndClampedSquads)
{
    SETTINGS_setLanguage(SETTINGS_get(), 2);
    Screen *screen = open("fteam", "friendly/fteam.lbi", friendlyObjects());
    // The host chose 219 and 73 but renamed 219 and its first player.
    KvdbTeamRecord home = {}, away = {};
    ASSERT_EQ(KVDB_getTeam(&home, 219), 1);
    ASSERT_EQ(KVDB_getTeam(&away, 73), 1);
    std::u16string hostName = u"Host Lyonne";
    std::copy(hostName.begin(), hostName.end() + 1, home.name);
    // A first argument of 0 makes this machine the client, so the commit reads from the peer.
    NETPEER_start(0, 1);
    for (int32_t v : {16, 219, 16, 73})
        NETPEER_queue(&v, 4);
    auto queuePlayers = [&](const KvdbTeamRecord &team, bool rename) {
        NETPEER_queue(&team, sizeof team);
        // The number of player records is the one in the team record sent just before them, so
        // count and records must agree or what follows is read out of place.
        for (int32_t i = 0; i < team.playerCount; i++) {
            KvdbPlayerRecord p = {};
            KVDB_getPlayer(&p, team.playerIds[i]);
            if (rename && i == 0)
                p.attributes[0] = 5;
            NETPEER_queue(&p, sizeof p);
        }
    };
    queuePlayers(home, true);
    queuePlayers(away, false);
    TeamSheet sheets[2] = {};
    KVDB_getSquad(&sheets[0], 219, 0);
    KVDB_getSquad(&sheets[1], 73, 0);
    sheets[0].activeSet = 9; // out of range: the store clamps it
    for (TeamSheet &sheet : sheets)
        NETPEER_queue(&sheet, sizeof sheet);
    (void)screen;
    // Everything has to be queued by now, because the commit reads it all in this one call.
    TEAMSEL_commitFriendly();
    EXPECT_EQ(MSETUP_getTeam(0), 219);
    KvdbTeamRecord stored = {};
    ASSERT_EQ(KVDB_getTeam(&stored, 219), 1);
    EXPECT_EQ(std::u16string(stored.name), hostName);
    KvdbPlayerRecord p = {};
    KVDB_getPlayer(&p, home.playerIds[0]);
    EXPECT_EQ(p.attributes[0], 5) << "the host's attributes";
    TeamSheet squad = {};
    ASSERT_EQ(KVDB_getSquad(&squad, 219, 0), 1);
    EXPECT_LT(squad.activeSet, SHEET_SETCOUNT);
    // Choosing the team once more shows that the side's name now comes from the stored record,
    // with the host's spelling.
    MSETUP_setTeam(0, 219);
    EXPECT_EQ(std::u16string(MSETUP_getSideName(0)), hostName);
}

// The game mode picks the team a tournament opens on, 47 for mode 14 and 77 for mode 15, so it is
// set before the screen is opened.
TEST_F(TeamSelect, TournamentsPreselectTheirDefaultTeams)
{
    struct Case {
        int32_t mode;
        uint32_t team;
        std::string file;
    } cases[] = {{14, 47, "tourn/touteam.lbi"}, {15, 77, "tourn/touteam.lbi"}};
    for (const Case &c : cases) {
        SETTINGS_setGameMode(SETTINGS_get(), c.mode);
        open("touteam", c.file, {listBox("TEAM", 20, 200), trace("LEAG"), trace("FLG1")});
        EXPECT_EQ(PICKER_getSelected(1), c.team) << c.mode;
        // open() starts the front end anew for the next case, so this one is ended first.
        FE_shutdown();
    }
}

// Checks who frees the roster lists: the screen does so when it is left, and afterwards the same
// calls are made by hand to see how the game mode limits what is freed.
TEST_F(TeamSelect, LeavingFreesTheRosterListsOfTheMode)
{
    Screen *screen = open("gteam", "goldgoal/gteam.lbi", friendlyObjects());
    ASSERT_NE(TEAMSEL_roster(0), nullptr);
    ASSERT_NE(TEAMSEL_roster(1), nullptr);
    FE_gotoScreen("matchsel", 0);
    FE_update();
    EXPECT_EQ(TEAMSEL_roster(0), nullptr);
    EXPECT_EQ(TEAMSEL_roster(1), nullptr);

    // Training frees side 0's list only; a side without one is skipped.
    SETTINGS_setGameMode(SETTINGS_get(), 3);
    // Mode 3 gives both sides a list. The mode is read again when lists are freed, so changing it
    // to 4 in between makes the next call pass over side 1.
    TEAMSEL_createRosters(screen);
    SETTINGS_setGameMode(SETTINGS_get(), 4);
    TEAMSEL_buildStartRecord(1);
    EXPECT_EQ(TEAMSEL_roster(0), nullptr);
    EXPECT_NE(TEAMSEL_roster(1), nullptr);
    // Side 0 has no list any more, so this call checks that an empty side does no harm and that
    // side 1 still stays.
    TEAMSEL_buildStartRecord(1);
    SETTINGS_setGameMode(SETTINGS_get(), 3);
    TEAMSEL_freeRosters();
    EXPECT_EQ(TEAMSEL_roster(1), nullptr);
}

// A waving flag of the builder's, played from its own sequence file, a
// frame every two front-end frames.
lbi::Object wavingFlag(const char *id, const char *file)
{
    lbi::Object o;
    o.kind = 7;
    o.id = lbi::id(id);
    o.w = FLAGANIM_WIDTH;
    o.h = FLAGANIM_HEIGHT;
    // The offsets count from the start of the object's record, and its kind-specific bytes begin
    // at 184, so 184 is taken off each. The file name goes to 185, right behind the mode byte, and
    // the zero fill ends it.
    o.kindBytes.assign(560 - 184, 0);
    o.kindBytes[0] = 2; // sequence-file mode
    std::memcpy(&o.kindBytes[185 - 184], file, std::strlen(file));
    // The index of the last frame, one less than the number of frames.
    lbi::put16(o.kindBytes, 522 - 184, FLAGANIM_FRAMES - 1);
    lbi::put32(o.kindBytes, 528 - 184, 3);
    lbi::put32(o.kindBytes, 532 - 184, 1);
    const uint32_t colours[3] = {0xFF102080u, 0xFFFFFFFFu, 0xFFC01010u};
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(FLAGANIM_sequence(colours, false, &bytes, &error)) << error;
    fetest::files()[std::string("flags/") + file] = bytes;
    return o;
}

// Both flags are read before each update. Opening the screen has already run one update, which is
// why frame 0 is seen once and the later frames twice: 0, 1, 1, 2, 2, 3.
TEST_F(TeamSelect, TheGoldenGoalsFlagsWaveAndRestartFromTheirFirstFrame)
{
    std::vector<lbi::Object> objects = friendlyObjects();
    // The bare objects of the same ids must go first, or looking up FLG1 could find one of them
    // and not the waving flag.
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [](const lbi::Object &o) { return o.id == lbi::id("FLG1") || o.id == lbi::id("FLG2"); }),
                  objects.end());
    objects.push_back(wavingFlag("FLG1", "flagwcup.ssh"));
    objects.push_back(wavingFlag("FLG2", "flagefa.ssh"));
    Screen *screen = open("gteam", "goldgoal/gteam.lbi", objects);
    FrontEndObject *flags[2] = {FEOBJ_findChild(screen, lbi::id("FLG1")), FEOBJ_findChild(screen, lbi::id("FLG2"))};
    auto frames = [&] { return std::vector<int32_t>{WIDGET_flagFrame(flags[0]), WIDGET_flagFrame(flags[1])}; };
    for (FrontEndObject *flag : flags)
        ASSERT_GE(WIDGET_flagSlot(flag), 0) << "each flag plays its own file";
    std::vector<std::vector<int32_t>> seen;
    for (int i = 0; i < 6; i++) {
        seen.push_back(frames());
        FE_update();
    }
    EXPECT_EQ(seen, (std::vector<std::vector<int32_t>>{{0, 0}, {1, 1}, {1, 1}, {2, 2}, {2, 2}, {3, 3}}));
    // The restart sets the frame and the timing back, so one update leads to frame 1 just as it
    // did after the opening.
    TEAMSEL_restartFlags(screen);
    EXPECT_EQ(frames(), (std::vector<int32_t>{0, 0}));
    FE_update();
    EXPECT_EQ(frames(), (std::vector<int32_t>{1, 1})) << "and they wave on";
}

TEST_F(TeamSelect, TheCustomiseMenuOpensOnTheHomeSideAndLeague75HasNoTransfers)
{
    SETTINGS_setLanguage(SETTINGS_get(), 2);
    TEAMSEL_resetSelection();
    Screen *screen = open("custmain", "customiz/custmain.lbi",
                          {listBox("LEAG", 20, 200), listBox("TEAM", 20, 200), trace("TRAN"), trace("AR01")});
    EXPECT_EQ(PICKER_getSelected(0), 16u);
    EXPECT_EQ(PICKER_getSelected(1), 219u);
    activate(screen, "AR01");
    EXPECT_TRUE(traced("O TRAN 271"));
    PickerLevel *leagues = PICKER_getLevel(0, 0);
    int32_t row = PICKER_getSelectedRow(0);
    // The test world has no league 75, so the selected row is given that value by hand. The next
    // arrow press makes the screen look at the row again and disable TRAN, with the log cleared so
    // that only this press counts.
    leagues->entries->items[row].value = 75;
    fetest::trace().clear();
    activate(screen, "AR01");
    EXPECT_TRUE(traced("O TRAN 270"));
}

} // namespace

namespace {

// Goes in from the top menu and back out again. No language is set, so the sides start on league
// 13 with teams 11 and 1.
TEST_F(TeamSelect, TheTopMenusFriendlyLeadsToTheTeamsAndBackThere)
{
    Screen *menu = open("topmenu", "topmenu/topmenu.lbi", {trace("BTN1")});
    // open() supplied the menu's layout only, and the friendly's must be in place before the
    // button leads there.
    fetest::files()["friendly/fteam.lbi"] = lbi::build({}, friendlyObjects()).bytes;
    SCREEN_send(menu, SMSG_NAVBUTTON, (intptr_t)FEOBJ_findChild(menu, lbi::id("BTN1")), 0);
    FE_update();
    Screen *screen = SCREEN_topNonPopup();
    ASSERT_STREQ(FE_currentScreenName(), "fteam");
    EXPECT_EQ(PICKER_getSelected(0), 13u);
    EXPECT_EQ(PICKER_getSelected(1), 11u);
    EXPECT_EQ(PICKER_getSelected(3), 1u);
    // A list reports a focus as a move: the league did not change, nor the team.
    SCREEN_send(screen, SMSG_LISTSELECTION, (intptr_t)list(screen, "TXT1"), 0);
    EXPECT_EQ(PICKER_getSelected(1), 11u);

    // A key moving the league list refills its team list as the arrow would.
    FEOBJ_send(list(screen, "TXT1"), LIST_MOVEDOWN, 0, 0);
    EXPECT_EQ(PICKER_getSelected(0), 16u);
    EXPECT_EQ(rows(list(screen, "TXT2")), (std::vector<std::string>{"Lyonne", "Marais"}));

    SCREEN_send(screen, SMSG_NAVBUTTON, (intptr_t)FEOBJ_findChild(screen, lbi::id("IBAC")), 0);
    FE_update();
    EXPECT_STREQ(FE_currentScreenName(), "topmenu");
    // Leaving backwards commits too: the league and team reached with the key are in the match
    // setup.
    EXPECT_EQ(MSETUP_getLeague(0), 16);
    EXPECT_EQ(MSETUP_getTeam(0), 219);
}

} // namespace
