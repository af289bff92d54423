// The team edit record and the formation screen on a match side: edits
// are applied to the side at once, a reload gives the side its loaded
// sheet back, and the pause menus' formation screen edits the side.
#include "game/fe/screens/pause/pause.h"
#include "game/fe/screens/tmgmt.h"
#include "game/fe/screens/tmgmt/tmedit.h"
#include "game/fe/screens/tmgmt/tmgmt_internal.h"

#include "game/data/db/msetup.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/match/team/lineup.h"
#include "tests/game/fe/screens/picker_fixture.h"
#include "tests/game/match/team/shape_setup.h"
#include "tests/game/match/test_side.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/pack_writer.h"

#include <gtest/gtest.h>

namespace {

class TeamMgmtMatch : public pickertest::PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        ASSERT_TRUE(shapeOnBareMatch(players.actors));
        installTestSide(0, testClub());
        STATS_reset();
        team = MATCH_getTeam(0);
        team->side = 0;
        TEAM_init(team, MSETUP_getSide(0)->onPitch);
        *TMGMT_context() = TeamMgmtContext{};
    }
    void TearDown() override
    {
        TMGMT_context()->leaving = 0;
        TMGMT_release(nullptr);
        *TMGMT_context() = TeamMgmtContext{};
        MSETUP_clearSides();
        PickerTest::TearDown();
        selectFrontEnd();
    }
    TeamSheet side() const
    {
        TeamSheet s{};
        LINEUP_getTeamSheet(reinterpret_cast<uint8_t *>(&s), team);
        return s;
    }
    TestPlayers players;
    MatchTeam *team = nullptr;
};

TEST_F(TeamMgmtMatch, AReloadGivesTheSideItsLoadedSheetBack)
{
    ASSERT_NE(TMEDIT_create(1), nullptr);
    ASSERT_EQ(TMEDIT_load(0, 0, nullptr, nullptr), 1);
    const uint8_t pressing = side().tacticSets[0].setting2;
    TeamSheet edited = TMEDIT_get()->working;
    edited.tacticSets[0].setting2 = (uint8_t)(pressing == 2 ? 1 : 2);
    TMEDIT_get()->working = edited;
    TeamSheet buffer{};
    TMEDIT_applySheet(&buffer);
    ASSERT_EQ(side().tacticSets[0].setting2, edited.tacticSets[0].setting2) << "applied to the side";
    EXPECT_EQ(TMEDIT_changes(nullptr, nullptr), 1);
    TMEDIT_reload(nullptr, nullptr);
    EXPECT_EQ(side().tacticSets[0].setting2, pressing);
    EXPECT_EQ(TMEDIT_get()->working.tacticSets[0].setting2, pressing);
    int32_t room = 5, has = 5;
    EXPECT_EQ(TMEDIT_changes(&room, &has), 0);
    EXPECT_EQ(room, 0);
    EXPECT_EQ(has, 0);
}

TEST_F(TeamMgmtMatch, ThePauseFormationScreenChangesTheSidesFormation)
{
    FE_init(1);
    fegridfontuse();
    FEOBJ_registerKind(fetest::KIND_TRACE, fetest::traceKind);
    PAUSE_registerAll();
    std::vector<lbi::Object> objects = {pickertest::listBox("IGMS", 3, 100), pickertest::listBox("DFNC", 1, 100),
                                        pickertest::listBox("MIDS", 1, 100), pickertest::listBox("FORW", 1, 100),
                                        pickertest::listBox("NUMS", 8, 100)};
    lbi::Object arrow;
    arrow.id = lbi::id("ARR7");
    objects.push_back(arrow);
    // Inside a match the layouts come packed from the pause archive.
    BigMember member{"pmform.lbp", {}};
    const std::vector<uint8_t> plain = lbi::build({}, objects).bytes;
    PACKW_pack(plain.data(), plain.size(), &member.data);
    std::vector<uint8_t> archive;
    std::string error;
    ASSERT_TRUE(BIGW_write(2, {member}, &archive, &error)) << error;
    fetest::files()["pause.big"] = archive;
    FERES_openPauseArchive();
    FE_gotoScreen("pmform", 0);
    FE_update();
    Screen *screen = SCREEN_topNonPopup();
    ASSERT_TRUE(screen && std::string(screen->name) == "pmform");
    EXPECT_EQ(TMGMT_context()->inMatch, 1u);
    EXPECT_EQ(TMGMT_context()->team, 0u) << "no controller owns the menu: the home side";
    EXPECT_STREQ(TMGMT_context()->exitScreen, "pmformes");
    const TeamSheet before = side();
    ASSERT_NE(FEOBJ_findChild(screen, lbi::id("ARR7")), nullptr);
    ASSERT_NE(TMGMT_context()->formations, nullptr);
    EXPECT_NE(TMGMT_context()->formation, TMGMT_NOFORMATION);
    SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)FEOBJ_findChild(screen, lbi::id("ARR7")), 0);
    const TeamSheet after = side();
    const uint8_t *b = before.tacticSets[0].lineCounts, *a = after.tacticSets[0].lineCounts;
    EXPECT_NE(std::vector<int>(a + 1, a + 4), std::vector<int>(b + 1, b + 4));
    EXPECT_EQ(TMGMT_isChanged(), 1u);
    // The discard answer puts the sheet the screen was entered with back.
    SCREEN_send(screen, SMSG_ANSWER, TMGMT_TAGDISCARD, 1);
    const TeamSheet discarded = side();
    const uint8_t *d = discarded.tacticSets[0].lineCounts;
    EXPECT_EQ(std::vector<int>(d + 1, d + 4), std::vector<int>(b + 1, b + 4));
}

} // namespace
