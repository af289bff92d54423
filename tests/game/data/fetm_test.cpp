// The tournament front end: the cup's life cycle, its starts from a set-up
// and their seeds, and the screen routing by game mode, cup type, stage kind
// and state.
#include "game/data/fetm/fetm.h"

#include "game/data/save/save.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_savecup.h"
#include "game/fe/res/feres.h"
#include "game/fe/screens/cupdef.h"
#include "game/match/settings.h"
#include "tests/game/data/save_fixture.h"
#include "tests/game/data/tourn_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

class Fetm : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        SETTINGS_setLanguage(SETTINGS_get(), 99);
        FETM_initCup(0, 0);
        ASSERT_TRUE(FETM_hasCup());
        FETM_setGotoHook(record);
        requests().clear();
    }

    void TearDown() override
    {
        FETM_setGotoHook(nullptr);
        if (FETM_hasCup())
            FETM_purgeCup();
        FERES_shutdown();
        SaveTest::TearDown();
    }

    // A hand-made cup: its type, competition n's stage type (0 groups, 2
    // play-off, 3 the third kind), and the flags the routing reads.
    TournamentRecord *cup(int32_t type, int32_t stageType = 0)
    {
        TournamentRecord *c = FETM_getCup();
        c->cupType = (uint8_t)type;
        for (CompetitionRecord &comp : c->competitions)
            comp.stage.stageType = (uint8_t)stageType;
        return c;
    }

    static void mode(int32_t m) { SETTINGS_setGameMode(SETTINGS_get(), m); }

    Screens take()
    {
        Screens r = requests();
        requests().clear();
        return r;
    }
};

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
    t->competitions[1].stage.stageType = 2;
    FETM_setViewedComp(0);
    EXPECT_EQ(take(), Screens{}) << "already viewed: no re-route";
    FETM_setViewedComp(1);
    EXPECT_EQ(FETM_getViewedComp(), 1);
    EXPECT_EQ(take(), Screens{"ccknock"});
    FETM_setViewedComp(-1);
    EXPECT_EQ(FETM_getViewedComp(), 1);
    EXPECT_EQ(take(), Screens{"ccknock"});
}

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
        t->stop = 0;
        FETM_updateCupState();
        EXPECT_EQ(FETM_getCupState(), c.finished ? FETM_FINISHED : FETM_GOON);
        FETM_gotoControllers();
        EXPECT_EQ(take(), c.controllers);
        FETM_gotoNextScreen();
        EXPECT_EQ(take(), c.next);
    }
}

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
    t->stop = 1;
    FETM_gotoNextScreen(); // the third kind with stop set: straight back to the competition
    EXPECT_EQ(take(), Screens{"touknock"});
}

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
        SAVE_applySettings(); // clears a request
        FETM_resumeCup(0);
        EXPECT_EQ(take(), c.resume);
        EXPECT_EQ(SAVE_isApplyRequested(), c.apply ? 1 : 0);
    }
}

TEST_F(Fetm, ResumingBeforeAnySaveDoesNotRebuildTheCup)
{
    TournamentRecord *t = cup(1);
    t->roundCounter = 77;
    FE_setTeamManagementState(5);
    FETM_resumeCup(0);
    EXPECT_EQ(t->roundCounter, 77);
    EXPECT_EQ(FETM_isSaved(), 0);
    EXPECT_EQ(FE_getTeamManagementState(), 0);
}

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

class FetmStart : public Fetm {
protected:
    void SetUp() override
    {
        Fetm::SetUp();
        attach(tournSmallWorld({{13, tournIds(1, 40)}}));
        FERES_setPath(FERES_COMMONPATH, (folder.path() + "/").c_str());
        CupDefinition *def = FE_getCupDefinition();
        *def = CupDefinition{};
        def->format = 2; // league
        def->groups = 1;
        def->other.meetings = 2;
        def->other.name[0] = u'Q';
        mode(7);
    }

    Bytes startAndSave(int32_t users, int32_t others)
    {
        std::vector<uint16_t> u = tournIds(1, (uint16_t)users), o = tournIds((uint16_t)(users + 1), (uint16_t)others);
        if (!FETM_initSeeds(u.data(), users, o.data(), others))
            return {};
        Bytes block(KVTM_SAVE);
        TOURN_saveCup(FETM_getCup(), block.data(), nullptr, 0, 1);
        return block;
    }

    void writeSeeds(size_t bytes)
    {
        Bytes seeds(bytes);
        for (size_t i = 0; i < bytes; i++)
            seeds[i] = (uint8_t)(i * 37 + 11);
        folder.write("tmseeds.dat", seeds);
    }
};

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

TEST_F(FetmStart, AShortOrMissingSeedFileDrawsTheSeeds)
{
    for (size_t bytes : {0, 23}) {
        SCOPED_TRACE(bytes);
        if (bytes)
            writeSeeds(bytes);
        Bytes first = startAndSave(1, 9);
        ASSERT_FALSE(first.empty());
        uint32_t seed = FETM_getCup()->setup.seeds[0];
        EXPECT_NE(seed, 0x7A55300Bu);
        startAndSave(1, 9);
        EXPECT_NE(FETM_getCup()->setup.seeds[0], seed) << "drawn anew";
    }
}

TEST_F(FetmStart, MoreThanThirtyTwoTeamsAreRefused)
{
    Bytes before = startAndSave(1, 9);
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(startAndSave(2, 31).empty());
    EXPECT_EQ(FETM_getCup()->setup.userTeamTotal, 10) << "the running cup is left as it was";
    EXPECT_FALSE(startAndSave(1, 31).empty());
}

} // namespace
