// The competition screens' rules over hand-made cups: the calendar's rows
// and separators, the campaign's merge by date, each row's text by
// language, the routing once a stage or the cup ends, the knockout cells'
// sides and scores, the statistics' rows and pages, the group names.
#include "game/fe/screens/comp.h"

#include "game/data/db/kvdb_stats.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/fe/kinds/tree.h"
#include "game/fe/text/lang.h"
#include "tests/game/data/kvdb_sample.h"
#include "tests/game/fe/screens/picker_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

namespace {

// Months count from 0, so 5 is June, while days count from 1. The year is a small offset that must
// fit in two bits, because fixture() packs it below the day.
struct Date {
    int month, day, hour, minute, year = 0;
};

// Packs a match into the record's bit fields: month in the top four bits, day above two year bits,
// minute above a played bit of value 2. A played match on {5, 3, 15, 5} gives numberMonth 20480,
// yearDay 12 and flagsMinute 22. A team of -1 becomes 0xFFFF, which stands for an empty slot.
FixtureRecord fixture(int home, int away, Date d, bool played = false, int s1 = 0, int s2 = 0)
{
    FixtureRecord f{};
    f.homeTeam = (uint16_t)home;
    f.awayTeam = (uint16_t)away;
    f.numberMonth = (uint16_t)(d.month << 12);
    f.yearDay = (uint8_t)(d.year | d.day << 2);
    f.hourWeekday = (uint8_t)d.hour;
    f.flagsMinute = (uint8_t)(d.minute << 2 | (played ? 2 : 0));
    f.homeScore = (uint8_t)s1;
    f.awayScore = (uint8_t)s2;
    return f;
}

// Replaces competition n's calendar. The order table is filled with 0, 1, 2 and so on, so rows
// follow the order of the list as given; nothing here sorts by date, and a test wanting a dated
// calendar must list its matches that way.
void setFixtures(TournamentRecord *cup, int n, const std::vector<FixtureRecord> &list)
{
    CompetitionRecord &c = cup->competitions[n];
    c.fixtureCount = (uint16_t)list.size();
    for (size_t i = 0; i < list.size(); i++) {
        c.fixtures[i] = list[i];
        c.fixtureOrder[i] = (uint16_t)i;
    }
}

// Narrows each character to one byte, which suits the plain Latin names and markup compared here.
// A null pointer gives an empty string.
std::string ascii(const char16_t *s)
{
    std::string out;
    for (; s && *s; s++)
        out += (char)*s;
    return out;
}

// Writes rows in a short form that a whole calendar can be compared in: "0:1" is competition 0,
// fixture 1, and a bar is a separator, recognised by its negative competition.
std::string rowsOf(const std::vector<FixtureRowEntry> &rows)
{
    std::string s;
    for (const FixtureRowEntry &e : rows)
        s += e.competition < 0 ? "| " : std::to_string(e.competition) + ":" + std::to_string(e.index) + " ";
    return s;
}

// Holds a cup in memory without starting the front end. Team 11, Kestrel, is the user's, which is
// why its name carries the third colour in the expected texts.
class CompRows : public pickertest::PickerTest {
protected:
    std::unique_ptr<TournamentRecord> cup = std::make_unique<TournamentRecord>();
    void SetUp() override
    {
        PickerTest::SetUp();
        KvdbwWorld world;
        world.teams = {kvdbTeam(11, u"Kestrel", {}), kvdbTeam(12, u"Bramble", {}), kvdbTeam(13, u"Lyonne", {})};
        world.leagues = {kvdbLeague(13, 0, false, {11, 12, 13}, u"England")};
        attach(world);
        cup->competitions[0].userTeamCount = 1;
        cup->competitions[0].userTeams[0] = 11;
    }
    std::vector<FixtureRowEntry> rows(bool merged)
    {
        // A null output asks for the number of rows alone. The buffer is then sized to exactly
        // that number, so a filling pass that produced more rows would write past its end.
        int32_t n = merged ? FIXTURES_mergeRows(cup.get(), nullptr) : FIXTURES_listRows(cup.get(), nullptr);
        std::vector<FixtureRowEntry> out((size_t)n);
        int32_t again = merged ? FIXTURES_mergeRows(cup.get(), out.data()) : FIXTURES_listRows(cup.get(), out.data());
        EXPECT_EQ(again, n) << "the counting pass and the filling pass agree";
        return out;
    }
    // Formats one row through a fixed buffer of 256 characters. A null entry is a valid argument
    // and stands for a line beyond the last row.
    std::string text(const FixtureRowEntry *e, int language)
    {
        char16_t out[256];
        FIXTURES_formatRow(cup.get(), e, language, out, 256);
        return ascii(out);
    }
};

TEST_F(CompRows, ADayOrMonthChangeBringsABlankRowAndTheSameDayNone)
{
    // The last two matches share day 4 but lie in June and July, so comparing the day number alone
    // would lose the separator between them.
    setFixtures(cup.get(), 0,
                {fixture(11, 12, {5, 3, 15, 0}), fixture(13, 11, {5, 3, 17, 30}), fixture(12, 13, {5, 4, 15, 0}),
                 fixture(11, 13, {6, 4, 15, 0})});
    EXPECT_EQ(rowsOf(rows(false)), "0:0 0:1 | 0:2 | 0:3 ");
}

TEST_F(CompRows, ACampaignInterleavesByDateWithCompetitionZeroFirstOnEqualDates)
{
    // Type 5 gives a cup with three competitions to merge. On 5 March competitions 0 and 1 tie and
    // 0 goes first; on 7 March at 20:00 competitions 1 and 2 tie and 2 goes first. Then follow 9
    // March from competition 0 and 1 April from competition 2, with one separator at each change
    // of day.
    cup->cupType = 5;
    setFixtures(cup.get(), 0, {fixture(11, 12, {2, 5, 15, 0}), fixture(11, 13, {2, 9, 15, 0})});
    setFixtures(cup.get(), 1, {fixture(12, 13, {2, 5, 15, 0}), fixture(13, 12, {2, 7, 20, 0})});
    // Competitions 1 and 2 on the same date: 2 goes first unless 1 is earlier.
    setFixtures(cup.get(), 2, {fixture(12, 11, {2, 7, 20, 0}), fixture(13, 11, {3, 1, 15, 0, 1})});
    EXPECT_EQ(rowsOf(rows(true)), "0:0 1:0 | 2:0 1:1 | 0:1 | 2:1 ");
}

TEST_F(CompRows, RowTextsByLanguageAndForMissingScoresOrTeams)
{
    // The month's name is taken from the game's own text, so the expectations hold whatever that
    // text says.
    std::string june = ascii(FIXTURES_monthName(5));
    // Separators make row numbers differ from fixture numbers: the four matches give six rows,
    // with blanks at 2 and 4, so row 3 is the third match and row 5 the fourth. A score of 0xFF
    // means none was recorded, even on a match flagged as played. Month 13 has no name and team
    // 1998 is the bye, so both leave their text empty.
    setFixtures(cup.get(), 0,
                {fixture(11, 12, {5, 3, 15, 5}, true, 2, 1), fixture(12, 13, {5, 3, 9, 0}, true, 0xFF, 1),
                 fixture(12, 1998, {13, 7, 15, 0}), fixture(13, 11, {5, 3, 15, 0})});
    std::vector<FixtureRowEntry> e = rows(false);
    // Language decides the order of day and month, the separators and the colours. Languages 0, 9
    // and 10 put the month first, 3 uses full stops, and 11 writes the month as a number counted
    // from 1, so month 5 prints as 6.
    struct Case {
        const char *label;
        int row, language;
        std::string want;
    } cases[] = {
        {"played, English", 0, 1, " 3 " + june + ";15:05;{c3}Kestrel;{c1}2-1;{c1}Bramble"},
        {"played, German", 0, 3, " 3. " + june + ";15.05;{c3}Kestrel;{c1}2-1;{c1}Bramble"},
        {"played, language 0", 0, 0, "{c2}" + june + "  3;15:05;{c3}Kestrel;{c2}2-1;{c1}Bramble"},
        {"no score, language 0", 1, 0, "{c4}" + june + "  3; 9:00;{c4}Bramble;{c4}---;{c4}Lyonne"},
        {"no score, language 9", 1, 9, "{c4}" + june + "  3; 9:00;{c4}Bramble;{c4}---;{c4}Lyonne"},
        {"no score, language 10", 1, 10, "{c4}" + june + "  3; 9:00;{c4}Bramble;{c4}---;{c4}Lyonne"},
        {"no score, language 3", 1, 3, "{c2} 3. " + june + "; 9.00;{c1}Bramble;{c1}---;{c1}Lyonne"},
        {"month 13 and the bye: no names", 3, 1, " 7 ;15:00;{c1}Bramble;{c1}-;{c1}"},
        {"not played, Japanese", 5, 11, "6/3;15:00;{c1}Lyonne;{c1}-;{c3}Kestrel"},
        {"a separator", 2, 1, " ; ; ; ; "},
    };
    ASSERT_EQ(e.size(), 6u);
    for (const Case &c : cases)
        EXPECT_EQ(text(&e[(size_t)c.row], c.language), c.want) << c.label;
    EXPECT_EQ(text(nullptr, 1), " ; ; ; ; ") << "past the rows";
}

TEST_F(CompRows, ScoresOfMarkedCupsKeepTheirLowSevenBits)
{
    // 0x83 is 131, and without its top bit it is 3. Types 12 and 20 drop that bit while type 5
    // prints the whole byte. The text "131-1" does not contain "3-1", so the search can tell the
    // two results apart.
    setFixtures(cup.get(), 0, {fixture(11, 12, {0, 1, 15, 0}, true, 0x83, 1)});
    std::vector<FixtureRowEntry> e = rows(false);
    for (int type : {12, 20, 5}) {
        cup->cupType = (uint8_t)type;
        std::string want = type == 5 ? "131-1" : "3-1";
        EXPECT_NE(text(&e[0], 1).find(want), std::string::npos) << type;
    }
}

// The screen each state of the cup leads the calendar on to.
class CompRoute : public pickertest::PickerTest {
protected:
    // The hook is a plain function pointer without a context argument, so the names it receives go
    // to static storage. That list outlives each test, which is why SetUp clears it.
    static std::vector<std::string> &seen()
    {
        static std::vector<std::string> s;
        return s;
    }
    static void hook(const char *screen) { seen().push_back(screen); }
    void SetUp() override
    {
        PickerTest::SetUp();
        FE_init(0);
        FETM_createCup();
        COMP_setGotoHook(hook);
        seen().clear();
    }
    // The hook and the cup are global state: both are dropped before the base class tears down, so
    // the next test starts without them.
    void TearDown() override
    {
        COMP_setGotoHook(nullptr);
        FETM_purgeCup();
        PickerTest::TearDown();
    }
};

TEST_F(CompRoute, EveryModeStageKindAndFinishedState)
{
    // In the table, a finished cup leads to a screen with an extra f in its name and a finished
    // round to the plain one. Format codes 2 and 3 choose the knockout screens, and 1, 4 and 9 the
    // standings. A return of 1 with an empty name means the call reported a route without the hook
    // hearing of a screen, as for mode 9 with a finished knockout; mode 0 is not routed even when
    // finished.
    struct Case {
        int mode, formatCode;
        bool finished, roundDone, back;
        int routed;
        const char *screen;
    } cases[] = {
        {13, 1, false, false, false, 0, ""},    {13, 1, false, false, true, 1, ""},
        {0, 1, true, false, false, 0, ""},      {7, 2, true, false, false, 1, "ccfknoc"},
        {7, 2, false, true, false, 1, "ccknock"}, {7, 1, true, false, false, 1, "ccfstan"},
        {7, 1, false, true, false, 1, "ccstand"}, {8, 2, true, false, false, 1, ""},
        {8, 1, true, false, false, 1, "clfstan"}, {8, 1, false, true, false, 1, "clstand"},
        {12, 2, true, false, false, 1, "u22fknoc"}, {12, 2, false, true, false, 1, "u22knock"},
        {12, 1, true, false, false, 1, "toufstan"}, {14, 3, true, false, false, 1, "toufknoc"},
        {15, 2, false, true, false, 1, "touknock"}, {13, 4, false, true, false, 1, "toustand"},
        {9, 2, true, false, false, 1, ""},      {9, 1, false, true, false, 1, "toustand"},
        {13, 9, true, false, false, 1, "toufstan"},
    };
    for (const Case &c : cases) {
        // Each case writes the mode and all three cup fields it depends on, so nothing carries
        // over from the case before.
        TournamentRecord *cup = FETM_getCup();
        FE_setGameMode(c.mode);
        cup->finished = c.finished;
        cup->stop = c.roundDone;
        cup->competitions[0].stage.stageType = (uint8_t)c.formatCode;
        seen().clear();
        EXPECT_EQ(FIXTURES_route(c.back), c.routed) << c.mode << " " << c.formatCode;
        std::string screen = seen().empty() ? "" : seen().back();
        EXPECT_EQ(screen, c.screen) << c.mode << " " << c.formatCode << " finished " << c.finished;
    }
}


// A knockout of size code 2 (eight teams) drawn as a tree.
class CompTree : public pickertest::PickerTest {
protected:
    Screen *screen = nullptr;
    void SetUp() override
    {
        PickerTest::SetUp();
        KvdbwWorld world;
        for (uint16_t id = 11; id <= 18; id++)
            world.teams.push_back(kvdbTeam(id, u"Team", {}));
        world.leagues = {kvdbLeague(13, 0, false, {11, 12, 13, 14, 15, 16, 17, 18}, u"England")};
        attach(world);
        lbi::Object tree;
        tree.kind = 17;
        tree.id = lbi::id("PLOF");
        tree.w = 300;
        tree.h = 200;
        // The bytes belonging to the object's kind start at offset 184 of the whole record.
        // Offsets below are given from the record's start and reduced by 184 when written, so 300
        // lands at byte 116.
        tree.kindBytes.assign(444 - 184, 0);
        auto f32 = [&](size_t at, float v) { lbi::putf(tree.kindBytes, at - 184, v); };
        f32(300, 100), f32(304, 20), f32(308, 10), f32(312, 5), f32(356, 80);
        screen = page({tree});
        FETM_createCup();
        TournamentRecord *cup = FETM_getCup();
        cup->cupType = 34;
        CompetitionRecord &c = cup->competitions[0];
        c.userTeamCount = 1;
        // Team 15 is the away side of the first semi-final in the pairs below, so that tie shows
        // one side in the user's colour.
        c.userTeams[0] = 15;
        c.stage.stageType = 2;
        c.stage.treeSizeCode = 62;
        c.stage.tieTotal = 7;
        // Seven ties in round order: 0 to 3 are the first round, 4 and 5 the semi-finals, 6 the
        // final. A -1 means that no team is known yet.
        const int pairs[7][2] = {{11, 12}, {13, 14}, {15, 16}, {17, 18}, {11, 15}, {-1, -1}, {11, -1}};
        for (int t = 0; t < 7; t++) {
            GroupRecord &g = c.stage.groups[t];
            // The second tie of the first round is not in use; the second
            // semi-final has no teams yet.
            g.tieSetUp = t != 1;
            g.fixtureCount = 1;
            // The field holds an index into the competition's fixtures, not an address, so tie t
            // owns the single match fixtures[t]. The first five are played and end 1-0.
            g.fixturePtr = (uint32_t)t;
            c.fixtures[t] = fixture(pairs[t][0], pairs[t][1], {5, 3, 15, 0}, t < 5, 1, 0);
        }
    }
    void TearDown() override
    {
        FETM_purgeCup();
        PickerTest::TearDown();
    }
    FrontEndObject *tree() { return FEOBJ_findChild(screen, lbi::id("PLOF")); }
    // Counts the cells by walking the linked columns and, within each, its linked cells; both
    // lists end in null.
    std::vector<int> cellsPerColumn()
    {
        std::vector<int> out;
        for (TreeColumn *c = WIDGET_treeFirstColumn(tree()); c; c = c->next) {
            int n = 0;
            for (TreeCell *cell = c->first; cell; cell = cell->next)
                n++;
            out.push_back(n);
        }
        return out;
    }
};

TEST_F(CompTree, RoundsOfFourTwoAndOneTiesWithUnusedSlotsCounted)
{
    // The first round has four slots but shows three cells, because the unused tie is left out.
    // The unused slot must still count towards the position of the next round: otherwise the first
    // semi-final would be read from tie 5, which has no teams, instead of tie 4.
    KNOCKOUT_buildTree(screen);
    EXPECT_EQ(cellsPerColumn(), (std::vector<int>{3, 2, 1}));
    TreeColumn *semis = WIDGET_treeFirstColumn(tree())->next;
    EXPECT_EQ(ascii(semis->first->sides[0].text), "{c1}Team") << "the fifth slot is the first semi-final";
    EXPECT_EQ(ascii(semis->first->sides[1].text), "{c3}Team") << "the user team in its colour";
    EXPECT_EQ(ascii(semis->first->next->sides[0].text), "") << "a slot without a team";
    EXPECT_EQ(semis->first->sides[0].scores[0], 1);
    EXPECT_FALSE(WIDGET_treeHasHeader(tree()));
}

TEST_F(CompTree, AfterTheFinalAHeaderNamesTheWinnerAndTheViewMovesToTheLastColumn)
{
    CompetitionRecord &c = FETM_getCup()->competitions[0];
    // With the competition complete, the winner comes from the top of the final's standings, where
    // team 11 stands above team 15.
    c.complete = 1;
    GroupRecord &final = c.stage.groups[6];
    final.teamCount = 2;
    final.standings[0] = TeamStanding{11, 0, 1, 1, 0, 0, 0, 3, 1, 0, 1, 0};
    final.standings[1] = TeamStanding{15, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0};
    KNOCKOUT_buildTree(screen);
    EXPECT_EQ(cellsPerColumn(), (std::vector<int>{3, 2, 1, 1}));
    EXPECT_TRUE(WIDGET_treeHasHeader(tree()));
    TreeColumn *header = WIDGET_treeFirstColumn(tree())->next->next->next;
    // All teams are called Team, so the colour is the evidence: {c1} is an ordinary team, while
    // the losing user team 15 would show {c3}.
    EXPECT_EQ(ascii(header->first->sides[0].text), "{c1}Team");
    EXPECT_TRUE(header->first->sides[0].flags & TREE_HEADERCELL);
    float x, y;
    WIDGET_treeOffsets(tree(), &x, &y);
    EXPECT_GT(x, 0.0f) << "the view is on the last columns";
}


// The standings and statistics screens entered over a hand-made cup.
class CompScreens : public pickertest::PickerTest {
protected:
    // Accepts the tournament's messages and drops them, so that the tests need nothing to receive
    // them.
    static void quiet(int32_t, int32_t, const char16_t *) {}
    void SetUp() override
    {
        PickerTest::SetUp();
        KvdbwWorld world;
        std::vector<uint16_t> members;
        // Builds 36 teams, 11 to 46, with three players each. A player's number is the team's
        // times ten plus 0 to 2, so team 12 owns 120 to 122 and no two teams share a player.
        for (uint16_t id = 11; id <= 46; id++) {
            std::vector<uint16_t> squad;
            for (uint16_t k = 0; k < 3; k++) {
                uint16_t player = (uint16_t)(id * 10 + k);
                world.players.push_back(kvdbPlayer(player, u"Ed", u"Voss"));
                squad.push_back(player);
            }
            world.teams.push_back(kvdbTeam(id, u"Team", squad));
            members.push_back(id);
        }
        world.leagues = {kvdbLeague(13, 0, false, members, u"England")};
        attach(world);
        FETM_setMessageHook(quiet);
    }
    void TearDown() override
    {
        FETM_setMessageHook(nullptr);
        // Tests that loop over cases purge the cup themselves, so one may no longer exist at this
        // point.
        if (FETM_hasCup())
            FETM_purgeCup();
        PickerTest::TearDown();
    }
    // A world tournament whose group 0 holds `teams` teams, the user's at `user`.
    TournamentRecord *cup(int teams, int user)
    {
        // Starts the front end as well as the cup, so a test that calls this repeatedly must purge
        // the cup and shut the front end down between calls.
        FE_init(0);
        fegridfontuse();
        FEOBJ_registerKind(fetest::KIND_TRACE, fetest::traceKind);
        FE_registerScreens();
        FETM_createCup();
        FE_setGameMode(13);
        TournamentRecord *c = FETM_getCup();
        c->cupType = 34;
        CompetitionRecord &comp = c->competitions[0];
        comp.userTeamCount = 1;
        // A negative user picks team 30, which stands in neither group's table; otherwise the
        // user's team is the one at that index, since index 0 holds team 11.
        comp.userTeams[0] = (uint16_t)(user < 0 ? 30 : 11 + user);
        comp.stage.stageType = 1;
        comp.stage.groupCount = 2;
        comp.stage.groups[0].teamCount = (uint8_t)teams;
        for (int t = 0; t < teams; t++)
            comp.stage.groups[0].standings[t].teamId = (uint16_t)(11 + t);
        comp.stage.groups[1].teamCount = 1;
        comp.stage.groups[1].standings[0].teamId = 24;
        return c;
    }
    Screen *open(const char *name, const std::string &file, const std::vector<lbi::Object> &objects)
    {
        // The layout must be stored under the screen's file name before the screen is requested,
        // because the screen is built from it. FE_update then runs the front end once before the
        // top screen is read.
        fetest::files()[file] = lbi::build({}, objects).bytes;
        FE_gotoScreen(name, 0);
        FE_update();
        return SCREEN_topNonPopup();
    }
    static lbi::Object trace(const char *id)
    {
        lbi::Object o;
        o.id = lbi::id(id);
        return o;
    }
    // Looks for an exact line among the messages that traced objects logged. A line holds the
    // object's id and the message number, as in "O LBR6 273".
    static bool traced(const std::string &line)
    {
        return std::find(fetest::trace().begin(), fetest::trace().end(), line) != fetest::trace().end();
    }
    std::vector<lbi::Object> standingsObjects()
    {
        std::vector<lbi::Object> o = {pickertest::listBox("LST1", 32, 300), pickertest::listBox("GRUP", 4, 100)};
        for (const char *id : {"LBR1", "LBR2", "LBR3", "LBR4", "LBR5", "LBR6", "LBR7", "LBR8", "LBR9", "ARR1", "ARL1"})
            o.push_back(trace(id));
        return o;
    }
};

TEST_F(CompScreens, FiveTeamsHideTheLastFourRowBackgroundsAndTheTableArrows)
{
    cup(5, 2);
    Screen *screen = open("toustand", "tourn/toustand.lbi", standingsObjects());
    ASSERT_TRUE(screen && std::string(screen->name) == "toustand");
    // Message 273 hides an object and 272 shows it. Nine row backgrounds serve five teams, so 6 to
    // 9 are hidden and 5 must not be; the arrows go too, as the table has nothing to scroll.
    for (const char *id : {"LBR6", "LBR7", "LBR8", "LBR9", "ARR1", "ARL1"})
        EXPECT_TRUE(traced(std::string("O ") + id + " 273")) << id;
    EXPECT_FALSE(traced("O LBR5 273"));
    EXPECT_EQ(rows(list(screen, "LST1")).size(), 5u);
    EXPECT_EQ(rows(list(screen, "GRUP")).size(), 2u);
}

TEST_F(CompScreens, TheUserTeamIsScrolledTowardsTheMiddleOrTheTableStaysAtItsTop)
{
    // With row 5 first, the user's row 9 has four rows above it and is the middle one of the nine
    // backgrounds. Row 2 would need a start before 0, so the table stays at its top, as it does
    // when the user's team is not in it.
    struct Case {
        int user, first;
    } cases[] = {{9, 5}, {2, 0}, {-1, 0}};
    for (const Case &c : cases) {
        cup(14, c.user);
        Screen *screen = open("toustand", "tourn/toustand.lbi", standingsObjects());
        ASSERT_TRUE(screen);
        EXPECT_EQ(SCREENKIT_send(screen, lbi::id("LST1"), LIST_FIRSTROW), c.first) << c.user;
        EXPECT_FALSE(traced("O LBR9 273")) << "a long table hides no background";
        FETM_purgeCup();
        FE_shutdown();
    }
}

TEST_F(CompScreens, ScorersAndBookingsLayTenRowsWithTheUserTeamsPlayersMarked)
{
    cup(3, 0);
    // Team 11's players 110-112, team 12's 120-122, team 13's 130-132.
    struct Stat {
        uint16_t player, team, goals;
        uint8_t yellow, red;
    } stats[] = {{110, 11, 5, 0, 0}, {120, 12, 4, 1, 1}, {121, 12, 0, 1, 1}, {130, 13, 2, 0, 0}};
    // Player 121 has cards but no goals, and 110 and 130 have goals but no cards. Each must
    // therefore appear in one list and be absent from the other; 120 belongs in both.
    for (const Stat &st : stats) {
        KvdbStatsRecord r{};
        r.teamId = st.team;
        r.goals = st.goals;
        r.yellowCards = st.yellow;
        r.redCards = st.red;
        ASSERT_EQ(KVDB_storeStats(&r, st.player, -1, 0), 1);
    }
    std::vector<lbi::Object> objects = {pickertest::listBox("LST1", 40, 300, "w30{%s}w100{%s}w100{%s}w30{%s}w30{%s}"),
                                        pickertest::listBox("GOAL", 2, 100), pickertest::listBox("OVER", 2, 100),
                                        pickertest::listBox("TEAM", 8, 100), pickertest::listBox("PAGE", 1, 100),
                                        trace("AR09"), trace("AR10"), trace("AR05")};
    Screen *screen = open("touperf", "tourn/touperf.lbi", objects);
    ASSERT_TRUE(screen);
    std::vector<std::string> r = rows(list(screen, "LST1"));
    ASSERT_EQ(r.size(), 10u) << "three scorers lay ten rows";
    // Scorers are ranked by goals, 5, 4 and 2, and the last column stays blank because goals need
    // a single number.
    EXPECT_EQ(r[0], "1;Ed Voss;Team;5; ");
    EXPECT_EQ(r[2], "3;Ed Voss;Team;2; ");
    EXPECT_EQ(r[3], " ; ; ; ; ");
    ListBoxPart *l = LISTBOX_part(list(screen, "LST1"));
    EXPECT_EQ(l->cells[0].colour, 3) << "the user team's scorer is marked";
    // Cells lie row after row in one array, so the index of the first cell of row 1 equals the
    // number of columns. That row belongs to team 12, which is not the user's.
    EXPECT_EQ(l->cells[l->columns].colour, 1);
    EXPECT_TRUE(traced("O AR09 271")) << "ten rows do not fit eight: the pages move";

    // Cards: a yellow and a red count the player once and show both.
    SCREENKIT_send(screen, lbi::id("GOAL"), LIST_SELECT, 0, 1);
    // Choosing the second entry of GOAL is followed by activating AR05, and the rows are read
    // again after both steps.
    SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)FEOBJ_findChild(screen, lbi::id("AR05")), 0);
    r = rows(list(screen, "LST1"));
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(r[0], "1;Ed Voss;Team;1;1");
    EXPECT_EQ(r[1], "2;Ed Voss;Team;1;1");
    EXPECT_EQ(r[2], " ; ; ; ; ");
}

TEST_F(CompScreens, AStatisticNobodyHasShowsItsNotice)
{
    // No statistics are stored after this, so the list falls back to three rows, the last of which
    // carries the notice in its first column.
    cup(3, 0);
    std::vector<lbi::Object> objects = {pickertest::listBox("LST1", 40, 300, "w30{%s}w100{%s}w100{%s}w30{%s}w30{%s}"),
                                        pickertest::listBox("GOAL", 2, 100), pickertest::listBox("OVER", 2, 100),
                                        pickertest::listBox("TEAM", 8, 100), pickertest::listBox("PAGE", 1, 100),
                                        trace("AR09"), trace("AR10")};
    Screen *screen = open("touperf", "tourn/touperf.lbi", objects);
    ASSERT_TRUE(screen);
    std::vector<std::string> r = rows(list(screen, "LST1"));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[2].substr(0, r[2].find(';')), ascii(LANG_text(1148)));
    EXPECT_TRUE(traced("O AR09 270") && traced("O AR10 270")) << "the rows fit: the page arrows are off";
}


TEST_F(CompScreens, GroupsOfTwelveOrSixteenTakeTwoRowsAndTheArrowsMoveTwo)
{
    struct Case {
        int teams;
        std::string first, second;
    } cases[] = {
        {4, "G1;Team;Team;Team;Team; ; ; ; ", ""},
        {12, "G1;Team;Team;Team;Team;Team;Team;Team;Team", " ;Team;Team;Team;Team; ; ; ; "},
        {16, "G1;Team;Team;Team;Team;Team;Team;Team;Team", " ;Team;Team;Team;Team;Team;Team;Team;Team"},
    };
    for (const Case &c : cases) {
        TournamentRecord *t = cup(c.teams, 0);
        CompetitionRecord &comp = t->competitions[0];
        // Three groups are set up over the two that cup() made. Their members go into teams, the
        // list this screen reads, and not into the standings.
        comp.stage.groupCount = 3;
        for (int g = 0; g < 3; g++) {
            comp.stage.groups[g].teamCount = (uint8_t)c.teams;
            // Three groups of sixteen need 48 teams, but 36 exist, so the index wraps: group 2,
            // place 15 gives 47, which becomes 11 and hence team 22. Without the wrap the ids
            // would run past 46 to teams that are not in the database.
            for (int k = 0; k < c.teams; k++)
                comp.stage.groups[g].teams[k] = (uint16_t)(11 + (g * c.teams + k) % 36);
        }
        lbi::Object list = pickertest::listBox("LST1", 12, 600, "w40{%s}w40{%s}w40{%s}w40{%s}w40{%s}w40{%s}w40{%s}w40{%s}w40{%s}");
        pickertest::put16(list.kindBytes, 2848 - 184, 2); // two rows shown
        Screen *screen = open("tougroup", "tourn/tougroup.lbi", {list, trace("ARL1")});
        ASSERT_TRUE(screen);
        // The local object named list hides the fixture's function of that name, so the call has
        // to be qualified.
        std::vector<std::string> r = rows(pickertest::PickerTest::list(screen, "LST1"));
        // A row has nine columns, the group's name and eight teams. Twelve teams fill one row and
        // half of a second, and sixteen fill both.
        bool twoRows = c.teams >= 12;
        ASSERT_EQ(r.size(), twoRows ? 6u : 3u) << c.teams;
        std::string name = ascii(LANG_text(5273));
        // The G1 in the table stands for the group's real name, so its two characters are replaced
        // by the game's text before comparing.
        EXPECT_EQ(r[0], name + c.first.substr(2)) << c.teams;
        if (twoRows) {
            EXPECT_EQ(r[1], c.second) << c.teams;
        }
        SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)FEOBJ_findChild(screen, lbi::id("ARL1")), 0);
        // A step of two keeps both rows of a group together at the top of the list.
        EXPECT_EQ(SCREENKIT_send(screen, lbi::id("LST1"), LIST_FIRSTROW), twoRows ? 2 : 1) << c.teams;
        FETM_purgeCup();
        FE_shutdown();
    }
}

TEST_F(CompScreens, AnswersOfTheHubAndTheCalendar)
{
    static std::vector<std::string> seen;
    // The lambda must capture nothing to serve as a plain function pointer, which is why the
    // vector it writes to is static.
    COMP_setGotoHook([](const char *screen) { seen.push_back(screen); });
    constexpr intptr_t EXIT = FEID("EXIT"), IBAC = FEID("IBAC");
    // The same tag can lead elsewhere depending on the answer: -886 and IBAC act on 1 and -887 on
    // 0. The calendar uses small tags instead, 2 for leaving and 0 for the exit question.
    struct Case {
        const char *screen, *file;
        intptr_t tag, answer;
        const char *target; // "" none, "exit" the exit code
    } cases[] = {
        {"toustand", "tourn/toustand.lbi", -886, 1, "matchsel"},
        {"toustand", "tourn/toustand.lbi", -887, 0, "matchsel"},
        {"toustand", "tourn/toustand.lbi", IBAC, 1, "matchsel"},
        {"toustand", "tourn/toustand.lbi", IBAC, 0, ""},
        {"toustand", "tourn/toustand.lbi", EXIT, 1, "exit"},
        {"toustand", "tourn/toustand.lbi", -888, 1, ""},
        {"toustand", "tourn/toustand.lbi", FEID("CAMP"), 1, ""},
        {"touknock", "tourn/touknock.lbi", -886, 1, "matchsel"},
        {"touknock", "tourn/touknock.lbi", -887, 0, "matchsel"},
        {"touknock", "tourn/touknock.lbi", IBAC, 1, "matchsel"},
        {"touknock", "tourn/touknock.lbi", EXIT, 1, "exit"},
        {"toufix", "tourn/toufix.lbi", 2, 1, "matchsel"},
        {"toufix", "tourn/toufix.lbi", 0, 1, "exit"},
        {"toufix", "tourn/toufix.lbi", 0, 0, ""},
    };
    for (const Case &c : cases) {
        cup(4, 0);
        Screen *screen = open(c.screen, c.file, {pickertest::listBox("LST1", 16, 300)});
        ASSERT_TRUE(screen && std::string(screen->name) == c.screen);
        // Cleared after the screen has opened, so a screen reported while entering is not taken
        // for the effect of the answer.
        seen.clear();
        SCREEN_send(screen, SMSG_ANSWER, c.tag, c.answer);
        std::string got = FE_exitCode() == FE_EXIT_QUIT ? "exit" : seen.empty() ? "" : seen.back();
        EXPECT_EQ(got, c.target) << c.screen << " tag " << c.tag << " answer " << c.answer;
        FETM_purgeCup();
        // Every case needs a fresh front end. The exit code must be gone as well, since the EXIT
        // case is followed by cases that expect no exit.
        FE_shutdown();
    }
    // The class's TearDown resets the message hook but not this one, so the test removes it
    // itself.
    COMP_setGotoHook(nullptr);
}

TEST_F(CompScreens, FewerFixturesThanRowsLeaveBlankRowsHiddenDecorationsAndNoScroll)
{
    TournamentRecord *t = cup(4, 0);
    // Two matches on 3 June, a blank and one on 10 June make four rows, numbered 0 to 3, in a list
    // that shows eight.
    setFixtures(t, 0,
                {fixture(11, 12, {5, 3, 15, 0}, true, 1, 0), fixture(13, 14, {5, 3, 15, 0}),
                 fixture(11, 13, {5, 10, 15, 0})});
    std::vector<lbi::Object> objects = {pickertest::listBox("LST1", 8, 300, "w60{%s}w60{%s}w60{%s}w60{%s}w60{%s}"),
                                        trace("ARL1")};
    for (const char *id : {"CUP1", "CUP2", "CUP3", "CUP4", "CUP5", "LBR1", "LBR2", "LBR3", "LBR4", "LBR5"})
        objects.push_back(trace(id));
    Screen *screen = open("toufix", "tourn/toufix.lbi", objects);
    ASSERT_TRUE(screen);
    // The list asks for each visible row as it draws.
    FrontEndObject *lst = list(screen, "LST1");
    // Calls the list's fill function for each row, standing in for a draw, then reads the cells
    // back. A list without such a function is read as it is.
    auto drawn = [&] {
        ListBoxPart *l = LISTBOX_part(lst);
        for (int32_t i = 0; l->fill && i < l->count; i++)
            l->fill(lst, i);
        return rows(lst);
    };
    std::vector<std::string> r = drawn();
    ASSERT_EQ(r.size(), 8u) << "the list shows its visible rows";
    EXPECT_NE(r[0].find("Team"), std::string::npos);
    EXPECT_EQ(r[2], " ; ; ; ; ") << "the blank row between the days";
    EXPECT_NE(r[3].find("Team"), std::string::npos);
    EXPECT_EQ(r[4], " ; ; ; ; ") << "past the last fixture";
    // Decorations are numbered from 1, so LBR3 is the blank row 2 and LBR5 lies past the last row.
    // The CUP badges stay hidden on match rows too, because this cup has a single competition.
    for (const char *id : {"LBR3", "LBR5", "CUP1", "CUP4", "CUP5"})
        EXPECT_TRUE(traced(std::string("O ") + id + " 273")) << id << " hidden";
    EXPECT_TRUE(traced("O LBR4 272")) << "the last fixture's background shown";
    SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)FEOBJ_findChild(screen, lbi::id("ARL1")), 0);
    EXPECT_EQ(drawn(), r) << "nothing to scroll";
}

TEST_F(CompScreens, ACampaignCalendarBadgesTheSecondAndThirdCompetitions)
{
    TournamentRecord *t = cup(4, 0);
    // cup() has set mode 13, so the campaign mode must be set after it and before the screen
    // opens.
    FE_setGameMode(11);
    t->cupType = 1; // a cup the engine does not advance: the screen only reads it
    // Competitions 0 and 1 share a date and 0 goes first, so the rows are 0, 1, a blank and 2.
    // Badges therefore belong on CUP2 and CUP4, while CUP1, CUP3 and CUP5 stay hidden.
    setFixtures(t, 0, {fixture(11, 12, {5, 3, 15, 0})});
    setFixtures(t, 1, {fixture(13, 14, {5, 3, 15, 0})});
    setFixtures(t, 2, {fixture(11, 13, {5, 4, 15, 0})});
    std::vector<lbi::Object> objects = {pickertest::listBox("LST1", 8, 300, "w60{%s}w60{%s}w60{%s}w60{%s}w60{%s}")};
    for (const char *id : {"CUP1", "CUP2", "CUP3", "CUP4", "CUP5"})
        objects.push_back(trace(id));
    Screen *screen = open("cmpfix", "campaign/cmpfix.lbi", objects);
    ASSERT_TRUE(screen && std::string(screen->name) == "cmpfix");
    for (const char *id : {"CUP1", "CUP3", "CUP5"})
        EXPECT_TRUE(traced(std::string("O ") + id + " 273")) << id << ": competition 0, a blank row, no row";
    for (const char *id : {"CUP2", "CUP4"}) {
        EXPECT_TRUE(traced(std::string("O ") + id + " 700")) << id << " gets its badge";
        EXPECT_TRUE(traced(std::string("O ") + id + " 272")) << id << " shown";
    }
}

// Gives all legs of a tie the same date, because the cell's sides and scores are tested from teams
// and goals alone.
FixtureRecord leg(int home, int away, int s1, int s2, bool played = true)
{
    return fixture(home, away, {0, 1, 15, 0}, played, s1, s2);
}

TEST(KnockoutCells, SidesAndScoresByLegs)
{
    // A score of -1 means none. The bye goes to side B whichever side it was drawn on, and a tie
    // with it has a score count of 0. In the three-leg case the middle leg is played at team 8, so
    // its 2-0 adds 0 to side A and 2 to side B, giving 1, 0, 4 against 0, 2, 3.
    struct Case {
        const char *label;
        int type;
        std::vector<FixtureRecord> legs;
        KnockoutSide a, b;
    } cases[] = {
        {"one leg", 34, {leg(5, 6, 2, 1)}, {5, {2, -1, -1}, 1}, {6, {1, -1, -1}, 1}},
        {"one leg not played", 34, {leg(5, 6, 0, 0, false)}, {5, {-1, -1, -1}, 1}, {6, {-1, -1, -1}, 1}},
        {"one leg with the bye first", 34, {leg(1998, 6, 0, 0, false)}, {6, {-1, -1, -1}, 0}, {1998, {-1, -1, -1}, 0}},
        {"one leg with the bye second", 34, {leg(6, 1998, 0, 0)}, {6, {0, -1, -1}, 0}, {1998, {0, -1, -1}, 0}},
        // The first leg's home team on side A: its home goals, then its away goals.
        {"two legs", 35, {leg(7, 8, 3, 0), leg(8, 7, 2, 1)}, {7, {3, 1, -1}, 2}, {8, {0, 2, -1}, 2}},
        {"two legs, second to play", 35, {leg(7, 8, 3, 0), leg(8, 7, 0, 0, false)}, {7, {3, -1, -1}, 2},
         {8, {0, -1, -1}, 2}},
        {"three legs", 36, {leg(7, 8, 1, 0), leg(8, 7, 2, 0), leg(7, 8, 4, 3)}, {7, {1, 0, 4}, 3}, {8, {0, 2, 3}, 3}},
        {"marked scores of type 12", 12, {leg(5, 6, 0x82, 1)}, {5, {2, -1, -1}, 1}, {6, {1, -1, -1}, 1}},
        {"an empty slot", 34, {leg(0xFFFF, 6, 0, 0, false)}, {-1, {-1, -1, -1}, 1}, {6, {-1, -1, -1}, 1}},
    };
    for (const Case &c : cases) {
        std::vector<const FixtureRecord *> legs;
        for (const FixtureRecord &f : c.legs)
            legs.push_back(&f);
        KnockoutSide a, b;
        KNOCKOUT_cellSides(c.type, legs.data(), (int32_t)legs.size(), &a, &b);
        for (auto [got, want, side] : {std::tuple{a, c.a, "A"}, std::tuple{b, c.b, "B"}}) {
            EXPECT_EQ(got.team, want.team) << c.label << " side " << side;
            EXPECT_EQ(got.scoreCount, want.scoreCount) << c.label << " side " << side;
            for (int l = 0; l < 3; l++)
                EXPECT_EQ(got.scores[l], want.scores[l]) << c.label << " side " << side << " leg " << l;
        }
    }
}

TEST(CompStatistics, RowsLaidPagesAndWhoCounts)
{
    // Rows are laid in tens with at least one blank left after the scorers, up to a limit of 30: 7
    // scorers give 10 rows, exactly 10 give 20, and 30 stay at 30.
    struct Rows {
        int scorers, laid;
    } rows[] = {{0, 10}, {7, 10}, {10, 20}, {29, 30}, {30, 30}};
    for (const Rows &r : rows)
        EXPECT_EQ(PERF_blankRows(r.scorers), r.laid) << r.scorers;
    // The first argument chooses the statistic, 0 for goals and 1 for cards; goals, yellow cards
    // and red cards follow.
    EXPECT_TRUE(PERF_hasStatistic(1, 0, 1, 1)) << "one yellow and one red count once";
    EXPECT_FALSE(PERF_hasStatistic(1, 3, 0, 0)) << "goals do not count for cards";
    EXPECT_FALSE(PERF_hasStatistic(0, 0, 2, 0)) << "cards do not count for goals";
    // The text follows the ten-row page that holds the first visible row: 25 / 10 is 2, so 5918 +
    // 2 gives 5920. An empty view counts as the first page.
    struct Page {
        int first, visible, text;
    } pages[] = {{0, 10, 5918}, {10, 10, 5919}, {20, 10, 5920}, {25, 5, 5920}, {0, 0, 5918}};
    for (const Page &p : pages)
        EXPECT_EQ(PERF_pageText(p.first, p.visible), p.text) << p.first << "/" << p.visible;
}

TEST(CompGroups, GroupNames)
{
    // Type 12 with three groups has names of its own, numbered 6602 to 6604. With four groups it
    // takes its text from the general range, so the number of groups matters as much as the
    // group's index. Seventeen groups have no names, and 0 says so.
    struct Case {
        int type, groups, group, text;
    } cases[] = {{12, 3, 0, 6602}, {12, 3, 2, 6604}, {12, 4, 2, 5281}, {5, 3, 0, 5273},
                 {34, 16, 15, 5319}, {34, 17, 16, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(COMP_groupNameText(c.type, c.groups, c.group), c.text) << c.type << " " << c.groups;
}

} // namespace
