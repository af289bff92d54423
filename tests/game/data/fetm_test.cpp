// The tournament front end: the cup's life cycle, its starts from a set-up
// and their seeds, and the screen routing by game mode, cup type, stage kind
// and state.
#include "game/data/fetm/fetm.h"

#include "game/data/save/save.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/data/tourn/tourn_savecup.h"
#include "game/data/tourn/tourn_random.h"
#include "game/data/tourn/tourn_season.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/cup.h"
#include "game/fe/screens/cupdef.h"
#include "game/match/settings.h"
#include "tests/game/data/save_fixture.h"
#include "tests/game/data/tourn_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Team ids as the start takes them: 32-bit cells.
std::vector<int32_t> ids(int32_t first, int32_t count)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < count; i++)
        out.push_back(first + i);
    return out;
}

// The screens asked for since the last take(), oldest first. The goto hook is a plain function
// with no context argument, so the list has to live outside the fixture.
std::vector<std::string> &requests()
{
    static std::vector<std::string> r;
    return r;
}

void record(const char *screen)
{
    requests().push_back(screen);
}

using Screens = std::vector<std::string>;

// Gives each test an initialised cup in the front end, default settings, and a goto hook that
// notes screen names instead of opening screens. Tests change the cup record directly, call a FETM
// function and compare what take() returns.
class Fetm : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        SETTINGS_setLanguage(SETTINGS_get(), 99);
        FETM_initCup(0, 0);
        ASSERT_TRUE(FETM_hasCup());
        FETM_setViewedComp(0); // the front end's state outlives a cup
        // The hook goes in after the viewed competition is reset, because FETM_setViewedComp can
        // itself ask for a screen. The list is then cleared, so a test starts with no requests.
        FETM_setGotoHook(record);
        requests().clear();
    }

    void TearDown() override
    {
        FETM_setGotoHook(nullptr);
        // TearDown also runs when the assertion in SetUp has failed, so there may be no cup here
        // to purge.
        if (FETM_hasCup())
            FETM_purgeCup();
        FERES_shutdown();
        SaveTest::TearDown();
    }

    // A hand-made cup: its type, competition n's stage type (0 groups, 2
    // play-off, 3 the third kind), and the flags the routing reads.
    TournamentRecord *cup(int32_t type, int32_t stageType = 0)
    {
        // This is the live record, not a copy. Only the cup type and the stage types are written,
        // so flags such as finished, stop and complete keep what an earlier case left in them.
        TournamentRecord *c = FETM_getCup();
        c->cupType = (uint8_t)type;
        for (CompetitionRecord &comp : c->competitions)
            comp.stage.stageType = (uint8_t)stageType;
        return c;
    }

    static void mode(int32_t m) { SETTINGS_setGameMode(SETTINGS_get(), m); }

    // Returns the requests and empties the list, so the next expectation sees only screens asked
    // for after this call.
    Screens take()
    {
        Screens r = requests();
        requests().clear();
        return r;
    }
};

// The mode picks the family of screens and the stage type picks standings or knockout. A finished
// cup goes to matchsel in modes 7 and 15, but in mode 11 it stays on the competition: a finished
// play-off with its stage complete still gives cmpfknoc. Modes 2, 9 and 12 ask for nothing.
TEST_F(Fetm, TheViewedCompetitionsScreenByModeKindAndState)
{
    struct Case {
        int32_t mode, stageType;
        bool finished, stageComplete;
        Screens screens;
    };
    const Case cases[] = {
        {13, 0, false, false, {"toustand"}}, {14, 2, false, false, {"touknock"}}, {15, 3, false, false, {"touknock"}},
        {15, 0, true, false, {"matchsel"}},  {7, 0, false, false, {"ccstand"}},   {7, 2, false, false, {"ccknock"}},
        {7, 2, true, false, {"matchsel"}},   {8, 0, false, false, {"clstand"}},   {8, 3, false, false, {"clknock"}},
        {11, 0, false, false, {"cmpstand"}}, {11, 0, false, true, {"cmpfstan"}},  {11, 2, false, false, {"cmpknock"}},
        {11, 2, false, true, {"cmpfknoc"}},  {11, 2, true, true, {"cmpfknoc"}},   {9, 0, false, false, {}},
        {12, 2, false, false, {}},           {2, 0, false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.stageType));
        mode(c.mode);
        TournamentRecord *t = cup(33, c.stageType);
        // One cup serves all the cases, so both flags are written every time, false ones included.
        t->finished = c.finished;
        t->competitions[0].stage.stageComplete = c.stageComplete;
        FETM_gotoModeStageType();
        EXPECT_EQ(take(), c.screens);
    }
}

TEST_F(Fetm, ViewingAnotherCompetitionRoutesByItsKind)
{
    mode(7);
    TournamentRecord *t = cup(33);
    // cup() gave every competition stage type 0. With only competition 1 changed to a play-off,
    // ccknock can come from no other competition than the newly viewed one.
    t->competitions[1].stage.stageType = 2;
    FETM_setViewedComp(0);
    EXPECT_EQ(take(), Screens{}) << "already viewed: no re-route";
    FETM_setViewedComp(1);
    EXPECT_EQ(FETM_getViewedComp(), 1);
    EXPECT_EQ(take(), Screens{"ccknock"});
    // Minus one keeps the viewed index at 1 but asks for its screen again, unlike passing the
    // index already viewed, which asks for nothing.
    FETM_setViewedComp(-1);
    EXPECT_EQ(FETM_getViewedComp(), 1);
    EXPECT_EQ(take(), Screens{"ccknock"});
}

// This routing differs from FETM_gotoModeStageType: mode 12 gives u22knock even for a group stage,
// and modes 8 and 11 give no screen.
TEST_F(Fetm, TheStageScreenOfCompetitionZero)
{
    struct Case {
        int32_t mode, stageType;
        Screens screens;
    };
    const Case cases[] = {{7, 0, {"ccstand"}},  {7, 2, {"ccknock"}},  {12, 0, {"u22knock"}}, {13, 0, {"toustand"}},
                          {14, 3, {"touknock"}}, {15, 2, {"touknock"}}, {8, 0, {}},           {11, 2, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        mode(c.mode);
        cup(33, c.stageType);
        FETM_gotoStageScreen();
        EXPECT_EQ(take(), c.screens);
    }
}

// Cup type 33 keeps no history: the engine's steps leave it as it is, so
// the routing alone is seen.
TEST_F(Fetm, ControllersAndTheNextScreenByModeAndState)
{
    // The two routes agree in modes 7 and 13 but part elsewhere. While the cup goes on, modes 9,
    // 11 and 12 have no controllers screen, yet their next screen is one. Once it is finished,
    // mode 11 sends the first call to matchsel and the second to cmpcontr.
    struct Case {
        int32_t mode;
        bool finished;
        Screens controllers, next;
    };
    const Case cases[] = {
        {13, false, {"toucontr"}, {"toucontr"}}, {7, false, {"cccontr"}, {"cccontr"}}, {9, false, {}, {"pfccontr"}},
        {11, false, {}, {"cmpcontr"}},           {12, false, {}, {"u22contr"}},        {8, false, {}, {}},
        {2, false, {}, {}},                      {7, true, {"matchsel"}, {"matchsel"}}, {11, true, {"matchsel"}, {"cmpcontr"}},
        {12, true, {"matchsel"}, {"matchsel"}},  {2, true, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        mode(c.mode);
        TournamentRecord *t = cup(33);
        t->finished = c.finished;
        // A set stop would make the state FETM_PENDING, as the next test shows, so it is cleared
        // to reach FETM_GOON. The state is worked out from the record by FETM_updateCupState,
        // which therefore runs before the routing calls.
        t->stop = 0;
        FETM_updateCupState();
        EXPECT_EQ(FETM_getCupState(), c.finished ? FETM_FINISHED : FETM_GOON);
        FETM_gotoControllers();
        EXPECT_EQ(take(), c.controllers);
        FETM_gotoNextScreen();
        EXPECT_EQ(take(), c.next);
    }
}

// A set stop gives the pending state and asks for a competition refresh. FETM_gotoControllers then
// clears the stop and shows the viewed competition instead of toucontr, which mode 13 gives when
// nothing is pending.
TEST_F(Fetm, APendingStepRoutesToTheViewedCompetition)
{
    mode(13);
    TournamentRecord *t = cup(33, 3);
    t->stop = 1;
    FETM_updateCupState();
    EXPECT_EQ(FETM_getCupState(), FETM_PENDING);
    EXPECT_EQ(FE_getCompetitionRefresh(), 1);
    FETM_gotoControllers();
    EXPECT_EQ(t->stop, 0);
    EXPECT_EQ(take(), Screens{"touknock"});
    // The call above used up the stop, so it is set again for the second route.
    t->stop = 1;
    FETM_gotoNextScreen(); // the third kind with stop set: straight back to the competition
    EXPECT_EQ(take(), Screens{"touknock"});
}

// Types 21 and 22 return to the standings both after a match and on resuming, and resuming also
// requests that settings be applied. The others finish at matchsel; on resuming, types 1 and 4 go
// to fteam while 2 and 40 go to matchsel.
TEST_F(Fetm, AfterAMatchByCupType)
{
    struct Case {
        int32_t type;
        Screens finish, resume;
        bool apply;
    };
    // Types 21, 22 and 23 are league seasons without history, so the
    // engine's round leaves the hand-made cup as it is.
    const Case cases[] = {
        {22, {"ccstand"}, {"ccstand"}, true},
        {21, {"ccstand"}, {"ccstand"}, true},
        {1, {"matchsel"}, {"fteam"}, false},
        {4, {"matchsel"}, {"fteam"}, false},
        {2, {"matchsel"}, {"matchsel"}, false},
        {40, {"matchsel"}, {"matchsel"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        mode(7);
        cup(c.type);
        FETM_finishMatch();
        EXPECT_EQ(take(), c.finish);
        // The request raised for type 21 would otherwise still stand in the type 1 case, which
        // expects none. Clearing it here also means the check below sees only what FETM_resumeCup
        // requests.
        SAVE_applySettings(); // clears a request
        FETM_resumeCup(0);
        EXPECT_EQ(take(), c.resume);
        EXPECT_EQ(SAVE_isApplyRequested(), c.apply ? 1 : 0);
    }
}

TEST_F(Fetm, ResumingBeforeAnySaveDoesNotRebuildTheCup)
{
    TournamentRecord *t = cup(1);
    // 77 is a marker: it would be lost if resuming rebuilt the cup. The team management state is
    // set to 5 for the opposite reason, to show that resuming puts it back to 0.
    t->roundCounter = 77;
    FE_setTeamManagementState(5);
    FETM_resumeCup(0);
    EXPECT_EQ(t->roundCounter, 77);
    EXPECT_EQ(FETM_isSaved(), 0);
    EXPECT_EQ(FE_getTeamManagementState(), 0);
}

// The second purge finds no cup and must be harmless, and a new cup can be made afterwards. The
// test leaves a cup behind, which TearDown purges.
TEST_F(Fetm, PurgeWithoutACupChangesNothing)
{
    FETM_purgeCup();
    EXPECT_FALSE(FETM_hasCup());
    FETM_purgeCup();
    EXPECT_EQ(FETM_getCup(), nullptr);
    FETM_initCup(0, 0);
    EXPECT_TRUE(FETM_hasCup());
    EXPECT_EQ(FETM_getCup()->setup.cupType, 0);
}

// Starts real cups from a set-up design. The world has league 13 with team ids from 1 to 40,
// enough for the 33 teams of the refusal test, and the design is a single-group league with two
// meetings, named Q.
class FetmStart : public Fetm {
protected:
    void SetUp() override
    {
        Fetm::SetUp();
        attach(tournSmallWorld({{13, tournIds(1, 40)}}));
        // The common path points at the test's own folder, so a start looks for tmseeds.dat where
        // writeSeeds puts it, and finds none until then.
        FERES_setPath(FERES_COMMONPATH, (folder.path() + "/").c_str());
        ClubCupSetup *def = CUPCREATE_setup();
        *def = ClubCupSetup{};
        def->format = 2; // league
        def->groups = 1;
        def->meetings = 2;
        def->name[0] = u'Q';
        mode(7);
    }

    // Starts a cup and returns its save block, or an empty block when the start is refused. User
    // teams take the ids from 1 and the others follow on: one user and nine others give 1 and 2 to
    // 10.
    Bytes startAndSave(int32_t users, int32_t others)
    {
        std::vector<int32_t> u = ids(1, users), o = ids(users + 1, others);
        if (!FETM_initSeeds(u.data(), users, o.data(), others))
            return {};
        Bytes block(KVTM_SAVE);
        TOURN_saveCup(FETM_getCup(), block.data(), nullptr, 0, 1);
        return block;
    }

    // Fills the file with a fixed pattern. The first four bytes are 11, 48, 85 and 122, or 0x0B,
    // 0x30, 0x55 and 0x7A; read as a little-endian word they make the 0x7A55300B that the seed
    // tests look for.
    void writeSeeds(size_t bytes)
    {
        Bytes seeds(bytes);
        for (size_t i = 0; i < bytes; i++)
            seeds[i] = (uint8_t)(i * 37 + 11);
        folder.write("tmseeds.dat", seeds);
    }
};

// With 24 bytes in the file the seeds come from it, so a second start with the same teams gives
// the same cup, compared over the whole save block and not just the seeds.
TEST_F(FetmStart, SeedsFromTheFileRepeatAStart)
{
    writeSeeds(24);
    Bytes first = startAndSave(1, 9);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(FETM_getCup()->setup.seeds[0], 0x7A55300Bu);
    EXPECT_EQ(FETM_getCup()->setup.cupType, 32);
    EXPECT_EQ(FETM_getCup()->setup.name[0], u'Q');
    Bytes second = startAndSave(1, 9);
    EXPECT_EQ(first, second);
}

TEST_F(FetmStart, ASaveCarriesTheScreensStateAsItIsThen)
{
    writeSeeds(24);
    ASSERT_FALSE(startAndSave(1, 9).empty());
    // The view changes after the start, so the block saved next has to pick up the new value
    // rather than the one from the start.
    FETM_setViewedComp(1);
    Bytes block(KVTM_SAVE);
    TOURN_saveCup(FETM_getCup(), block.data(), nullptr, 0, 1);
    // The viewed competition is the third word of the state block, which the
    // set-up holds at 1084 and the save block at 252 onwards.
    uint16_t viewed;
    // The state block is made of 16-bit words, so its third word lies 4 bytes in, which puts it at
    // byte 252 + 1084 + 4 = 1340 of the save block. memcpy reads it without needing alignment.
    std::memcpy(&viewed, block.data() + 252 + 1084 + 4, 2);
    EXPECT_EQ(viewed, 1);
    EXPECT_EQ(FETM_getCup()->setup.frontEnd.comps[2], 1);
}

// Both designs are filled with different values, and the mode decides which one the start reads:
// mode 7 takes month 3, two meetings and Q from the club cup, mode 8 takes month 9, four meetings
// and L from the league.
TEST_F(FetmStart, TheLeagueDesignGivesMonthMeetingsAndNameInGameMode8)
{
    ClubCupSetup &cup = *CUPCREATE_setup();
    cup.startMonth = 3;
    LeagueSetup &league = *LEAGUECREATE_setup();
    league = LeagueSetup{};
    league.startMonth = 9;
    league.meetings = 4;
    league.name[0] = u'L';
    struct Case {
        int32_t mode;
        uint8_t month, meetings;
        char16_t name;
    } cases[] = {{7, 3, 2, u'Q'}, {8, 9, 4, u'L'}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        mode(c.mode);
        ASSERT_FALSE(startAndSave(1, 9).empty());
        const CupSetup &s = FETM_getCup()->setup;
        EXPECT_EQ(s.userStartMonth, c.month);
        EXPECT_EQ(s.userMeetings, c.meetings);
        EXPECT_EQ(s.name[0], c.name);
        EXPECT_EQ(s.userFormat, 0);
        // One user team and nine others.
        EXPECT_EQ(s.userTeamTotal, 10);
    }
    // The league design is shared by the whole program and the fixture does not reset it, so it is
    // emptied here for later tests.
    league = LeagueSetup{};
}

// Zero stands for no file at all, and 23 is one byte less than a full seed file. Both must fall
// back to drawn seeds.
TEST_F(FetmStart, AShortOrMissingSeedFileDrawsTheSeeds)
{
    for (size_t bytes : {0, 23}) {
        SCOPED_TRACE(bytes);
        if (bytes)
            writeSeeds(bytes);
        Bytes first = startAndSave(1, 9);
        ASSERT_FALSE(first.empty());
        uint32_t seed = FETM_getCup()->setup.seeds[0];
        // The short file begins with the same four bytes as a full one, so this value would appear
        // if a partial read were used.
        EXPECT_NE(seed, 0x7A55300Bu);
        startAndSave(1, 9);
        EXPECT_NE(FETM_getCup()->setup.seeds[0], seed) << "drawn anew";
    }
}

// The limit counts user teams and others together: 2 + 31 = 33 is refused, 1 + 31 = 32 is
// accepted. A refusal leaves the cup from the first start, with its ten teams, in place.
TEST_F(FetmStart, MoreThanThirtyTwoTeamsAreRefused)
{
    Bytes before = startAndSave(1, 9);
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(startAndSave(2, 31).empty());
    EXPECT_EQ(FETM_getCup()->setup.userTeamTotal, 10) << "the running cup is left as it was";
    EXPECT_FALSE(startAndSave(1, 31).empty());
}

} // namespace

namespace {

// One message box as the hook saw it: the number of its text and the team it is about. The
// equality lets whole lists of boxes be compared.
struct Box {
    int32_t text, team;
    bool operator==(const Box &o) const { return text == o.text && team == o.team; }
};
std::vector<Box> &boxes()
{
    static std::vector<Box> b;
    return b;
}
// Stands in for the message box. The wording passed as the third argument is dropped, so tests
// compare text numbers.
void box(int32_t text, int32_t team, const char16_t *)
{
    boxes().push_back({text, team});
}

// Adds a recording message hook to the cup fixture. The news words keep track of what has been
// told, so they are zeroed here, and tests that loop over cases zero them again before each one.
class FetmNews : public Fetm {
protected:
    void SetUp() override
    {
        Fetm::SetUp();
        FETM_setMessageHook(box);
        boxes().clear();
        std::memset(FETM_getNewsWords(), 0, 20 * sizeof(uint16_t));
        FETM_clearScreenState();
    }
    void TearDown() override
    {
        FETM_setMessageHook(nullptr);
        Fetm::TearDown();
    }

    // A cup of the type whose competition 0 has user teams 10, 11 and 12 in
    // one group with team 50, first-placed team `leader`.
    TournamentRecord *newsCup(int32_t type, int32_t leader)
    {
        TournamentRecord *t = cup(type);
        t->setup.userTeams[0] = 10;
        CompetitionRecord &c = t->competitions[0];
        c.userTeamCount = 3;
        c.stageCount = 2;
        c.stage.groupCount = 1;
        GroupRecord &g = c.stage.groups[0];
        g.teamCount = 4;
        const uint16_t teams[4] = {10, 11, 12, 50};
        for (int32_t i = 0; i < 4; i++) {
            g.teams[i] = teams[i];
            g.standings[i].teamId = teams[i];
            // The leader gets 30 points and the others their index. With leader 50 the points are
            // 0, 1, 2 and 30, so the table reads 50, 12, 11, 10; with leader 11 it reads 11, 50,
            // 12, 10. The rows themselves stay in the order of the teams array.
            g.standings[i].points = teams[i] == leader ? 30 : (uint16_t)i;
        }
        for (int32_t i = 0; i < 3; i++)
            c.userTeams[i] = teams[i];
        return t;
    }

    // Boxes until there is no more news (at most ten calls).
    std::vector<Box> allNews()
    {
        // A nonzero return means there may be more news. The limit turns news that repeats without
        // end into a wrong list instead of a hanging test.
        for (int32_t k = 0; k < 10 && FETM_buildResultTexts(nullptr); k++) {
        }
        std::vector<Box> b = boxes();
        boxes().clear();
        return b;
    }
};

TEST_F(FetmNews, TwoUserTeamsOutInOneRoundGiveTwoBoxes)
{
    mode(7);
    TournamentRecord *t = newsCup(31, 50);
    // The eliminated flags run parallel to userTeams, so entries 0 and 2 mean teams 10 and 12.
    // Team 11 between them stays in and gets no box.
    t->competitions[0].eliminated[0] = 1;
    t->competitions[0].eliminated[2] = 1;
    EXPECT_EQ(allNews(), (std::vector<Box>{{1241, 10}, {1241, 12}}));
    EXPECT_EQ(allNews(), std::vector<Box>{}) << "each once";
}

// The mode and the cup type choose the text: in mode 9 a win gives 1138 for type 35 but 1225 for
// type 36. When team 50 leads, modes 12 to 15 report 1241 for team 10, while mode 8 stays silent.
TEST_F(FetmNews, TheFinalsNewsByMode)
{
    struct Case {
        int32_t mode, type, leader;
        std::vector<Box> news;
    };
    const Case cases[] = {
        {12, 37, 11, {{6076, 11}}}, {12, 37, 50, {{1241, 10}}}, {13, 34, 10, {{1227, 10}}}, {13, 34, 50, {{1241, 10}}},
        {8, 31, 12, {{1229, 12}}},  {8, 31, 50, {}},            {7, 31, 11, {{1229, 11}}},  {14, 34, 10, {{1227, 10}}},
        {15, 35, 50, {{1241, 10}}}, {9, 35, 10, {{1138, 10}}},  {9, 36, 10, {{1225, 10}}},  {14, 36, 50, {{1241, 10}}},
        {2, 31, 10, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.type) + "/" + std::to_string(c.leader));
        // News told in one case would otherwise be held back in the next.
        std::memset(FETM_getNewsWords(), 0, 20 * sizeof(uint16_t));
        mode(c.mode);
        TournamentRecord *t = newsCup(c.type, c.leader);
        // Completing the competition makes the table final, so its leader counts as the winner.
        t->competitions[0].complete = 1;
        EXPECT_EQ(allNews(), c.news);
    }
}

// The text follows the stage reached: mode 15 with type 36 gives 6620, 1223 and 1224 for stages 1,
// 2 and 3. Mode 7 tells it for each of the three user teams, the other modes here for team 10
// alone.
TEST_F(FetmNews, StageNewsOnceEachWhileTheCupGoesOn)
{
    struct Case {
        int32_t mode, type, stage;
        std::vector<Box> news;
    };
    const Case cases[] = {
        {13, 34, 1, {{1226, 10}}}, {14, 35, 1, {{1226, 10}}}, {15, 36, 1, {{6620, 10}}},
        {15, 36, 2, {{1223, 10}}}, {15, 36, 3, {{1224, 10}}}, {13, 34, 2, {}},
        {7, 31, 1, {{1228, 10}, {1228, 11}, {1228, 12}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.type) + "/" + std::to_string(c.stage));
        std::memset(FETM_getNewsWords(), 0, 20 * sizeof(uint16_t));
        mode(c.mode);
        TournamentRecord *t = newsCup(c.type, 50);
        t->stop = 1;
        t->competitions[0].currentStage = (uint8_t)c.stage;
        EXPECT_EQ(allNews(), c.news);
        // The stage has not moved on, so asking again brings nothing.
        EXPECT_EQ(allNews(), std::vector<Box>{});
    }
}

// Modes 7 and 8 take the first line from their own design's name and the other two from the shared
// text, whose first letter is R. The other modes leave three empty lines.
TEST_F(FetmNews, TitleLinesByMode)
{
    char16_t l1[256], l2[256], l3[256];
    std::strcpy(FE_sharedText(), "Round 3");
    CUPCREATE_setup()->name[0] = u'O';
    LEAGUECREATE_setup()->name[0] = u'E';
    struct Case {
        int32_t mode;
        char16_t first;
        bool shared;
    };
    const Case cases[] = {{7, u'O', true}, {8, u'E', true}, {2, 0, false}, {11, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        mode(c.mode);
        cup(33);
        // The filler shows that modes without a title write an empty string, rather than leaving
        // the buffers untouched.
        l1[0] = l2[0] = l3[0] = u'x';
        FETM_getTitleTexts(l1, l2, l3, 0);
        EXPECT_EQ(l1[0], c.first);
        EXPECT_EQ(l2[0], c.shared ? u'R' : 0);
        EXPECT_EQ(l3[0], c.shared ? u'R' : 0);
    }
}

} // namespace

namespace {

// Works on a cup started through FETM_initSeeds instead of a hand-made one, because the check
// needs real fixtures and squads. The squad size given to start() applies to the teams of the
// small world.
class FetmShortSquads : public FetmNews {
protected:
    void start(uint16_t squadSize)
    {
        attach(tournSmallWorld({{13, tournIds(1, 10)}}, squadSize));
        ClubCupSetup *def = CUPCREATE_setup();
        *def = ClubCupSetup{};
        def->format = 2;
        def->groups = 1;
        def->meetings = 2;
        mode(7);
        std::vector<int32_t> users = {1}, others = ids(2, 9);
        ASSERT_EQ(FETM_initSeeds(users.data(), 1, others.data(), 9), 1);
        TOURN_advance(FETM_getCup());
        // FETM_checkShortSquads does nothing while a stop is set, so any stop left by the advance
        // is cleared.
        FETM_getCup()->stop = 0;
    }
};

// With squads of five both sides of the match are short, yet there is one box, not one per team.
// The rise in matchesBooked shows that the match was settled without being played.
TEST_F(FetmShortSquads, BothSidesShortGiveOneBoxAndOneForfeit)
{
    start(5);
    uint16_t booked = FETM_getCup()->matchesBooked;
    EXPECT_EQ(FETM_checkShortSquads(nullptr, 77), 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, 1185);
    EXPECT_GT(FETM_getCup()->matchesBooked, booked);
}

// Squads of 18 are enough, so the first check finds nothing to do; the second runs with the stop
// set. Neither may show a box or book a match.
TEST_F(FetmShortSquads, FullSquadsAndAStoppedCupDoNothing)
{
    start(18);
    uint16_t booked = FETM_getCup()->matchesBooked;
    EXPECT_EQ(FETM_checkShortSquads(nullptr, 77), 0);
    FETM_getCup()->stop = 1;
    EXPECT_EQ(FETM_checkShortSquads(nullptr, 77), 0);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(FETM_getCup()->matchesBooked, booked);
}

} // namespace

namespace {

// A career season's end: the league's last places go down, and the summary
// depends on whether a user team is among them and on the season number.
TEST_F(FetmNews, TheSeasonSummaryOfACareer)
{
    struct Case {
        const char *what;
        int32_t league;  // 80 sends one team down, 13 three
        // Counts from zero, so 2 is the third season.
        int32_t season;
        bool userLast;
        int32_t summary;
    };
    const Case cases[] = {
        {"nobody of the user's down", 80, 1, false, 1235},
        {"a user team down", 13, 1, true, 1233},
        {"the third season", 13, 2, true, 1240},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(FETM_getNewsWords(), 0, 20 * sizeof(uint16_t));
        mode(11);
        TournamentRecord *t = newsCup(5, 50); // table: 50, 12, 11, 10
        if (!c.userLast) {
            t->competitions[0].stage.groups[0].standings[3].points = 0; // table: 12, 11, 10, 50
            // Teams 10 and 11 now share one point, and team 50 is last with none. League 80 sends
            // only one team down, so no user team goes.
            t->competitions[0].stage.groups[0].standings[0].points = 1;
        }
        // With the final place marked as told, the first round of news below is empty. Setting the
        // season's end word afterwards is then what brings the summary.
        FETM_getNewsWords()[FETM_NEWS_FINALPLACE] = 1;
        t->compCount = 1;
        t->competitions[0].leagueId = (uint8_t)c.league;
        t->competitions[0].complete = 1;
        TOURN_getSeason(t)->seasonNumber = (uint16_t)c.season;
        EXPECT_EQ(allNews(), std::vector<Box>{}) << "no summary before the season's end step";
        FETM_getNewsWords()[FETM_NEWS_SEASONEND] = 1;
        std::vector<Box> news = allNews();
        ASSERT_EQ(news.size(), 1u);
        EXPECT_EQ(news[0].text, c.summary);
        // The relegated list is filled from the bottom of the table upwards, so entry 0 is the
        // last team: 10 in the table as built, 50 after the points are changed.
        EXPECT_EQ(TOURN_getSeason(t)->relegated[0], c.userLast ? 10 : 50) << "last place first";
    }
}

} // namespace

namespace {

// Career rounds in mode 11, on a cup type the engine's steps leave alone.
TEST_F(Fetm, TheCareersNextStageScreen)
{
    // When the current competition is the one viewed and nothing is stopped, play goes on at the
    // controllers screen. Otherwise the current competition is shown, with the final variant of
    // its screen once it is complete.
    struct Case {
        const char *what;
        int32_t current, viewed, stageType;
        bool complete, stop;
        Screens screens;
    };
    const Case cases[] = {
        {"the viewed competition goes on", 0, 0, 0, false, false, {"cmpcontr"}},
        {"a stop shows the current one", 0, 0, 2, false, true, {"cmpknock"}},
        {"another competition is current", 1, 0, 0, false, false, {"cmpstand"}},
        {"a complete league", 1, 0, 0, true, false, {"cmpfstan"}},
        {"a complete play-off", 2, 0, 2, true, false, {"cmpfknoc"}},
    };
    mode(11);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TournamentRecord *t = cup(33, c.stageType);
        t->currentComp = (uint16_t)c.current;
        t->stop = c.stop;
        t->competitions[c.current].complete = c.complete;
        // Setting the viewed competition can ask for a screen of its own. The hook is off
        // meanwhile, so only the request from FETM_advanceStage is recorded.
        FETM_setGotoHook(nullptr);
        FETM_setViewedComp(c.viewed);
        FETM_setGotoHook(record);
        FETM_advanceStage();
        EXPECT_EQ(take(), c.screens);
        EXPECT_EQ(FETM_getViewedComp(), c.current);
        EXPECT_EQ(t->setup.frontEnd.comps[2], c.current) << "the state went into the cup";
        // The next case reuses this cup, and cup() does not clear the flag.
        t->competitions[c.current].complete = 0;
    }
}

TEST_F(Fetm, TheEarliestRoundIsTheGroupOfTheUsersNextFixture)
{
    TournamentRecord *t = cup(33);
    CompetitionRecord &c = t->competitions[0];
    c.userTeamCount = 1;
    c.userTeams[0] = 10;
    struct Row {
        uint16_t home, away;
        int32_t month, day, group;
        bool booked;
    };
    const Row rows[] = {
        {20, 21, 1, 1, 5, false}, // no user team
        {10, 22, 3, 9, 2, false},
        {23, 10, 2, 4, 7, false}, // the earliest
        {10, 24, 1, 2, 4, true},  // booked
    };
    c.fixtureTotal = 4;
    for (int32_t i = 0; i < 4; i++) {
        FixtureRecord &f = c.fixtures[i];
        f.homeTeam = rows[i].home;
        f.awayTeam = rows[i].away;
        TOURN_setFixtureDate(&f, FixtureDate{rows[i].month, rows[i].day, 0, 0, 15, 0});
        TOURN_setFixtureOrder(&f, rows[i].group, 0);
        // The value 2 in flagsMinute marks a fixture as booked. It is or-ed in after the date and
        // order are set, so what they stored in that field stays.
        if (rows[i].booked)
            f.flagsMinute |= 2;
    }
    // The January rows drop out, one having no user team and the other being booked. Of the two
    // left, 4 February comes before 9 March, which gives group 7, though team 10 plays away there.
    EXPECT_EQ(FETM_getEarliestRound(), 7);
    c.stage.stageComplete = 1;
    EXPECT_EQ(FETM_getEarliestRound(), 4) << "booked ones count once the stage is complete";
    c.userTeams[0] = 99;
    EXPECT_EQ(FETM_getEarliestRound(), 0) << "no fixture of a user team";
}

} // namespace

namespace {

// The gaps in both lists are zeros and must be skipped, not taken as the end: relegated entries 0
// and 2 and promoted entry 1 still give three boxes, the relegated teams first.
TEST_F(FetmNews, TheSeasonsMoversOneBoxEach)
{
    mode(11);
    TournamentRecord *t = newsCup(5, 50);
    t->compCount = 1;
    SeasonRecord *season = TOURN_getSeason(t);
    *season = SeasonRecord{};
    season->relegated[0] = 30;
    season->relegated[2] = 31;
    season->promoted[1] = 40;
    FETM_getNewsWords()[FETM_NEWS_SUMMARYPENDING] = 1;
    EXPECT_EQ(allNews(), (std::vector<Box>{{1236, 30}, {1236, 31}, {1237, 40}}));
    // Telling the movers leaves marks in the words. They are cleared and the pending word raised
    // again, so the silence that follows is due to the cup type.
    std::memset(FETM_getNewsWords(), 0, 20 * sizeof(uint16_t));
    FETM_getNewsWords()[FETM_NEWS_SUMMARYPENDING] = 1;
    t->cupType = 12;
    EXPECT_EQ(allNews(), std::vector<Box>{}) << "none in cup type 12";
}

} // namespace
