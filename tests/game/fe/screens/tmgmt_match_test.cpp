// The team edit record and the formation screen on a match side: edits
// are applied to the side at once, a reload gives the side its loaded
// sheet back, and the pause menus' formation screen edits the side.
#include "game/fe/screens/pause/pause.h"
#include "game/fe/screens/tmgmt.h"
#include "game/fe/screens/tmgmt/tmedit.h"
#include "game/fe/screens/tmgmt/tmgmt_internal.h"

#include "game/app/ctrl.h"
#include "tests/support/netpeer.h"
#include "game/data/db/msetup.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/shapes.h"
#include "game/fe/kinds/widgetdraw.h"
#include "game/fe/screens/picker.h"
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

// Fixture with side 0 on a bare match, so that edits can be compared with what the match itself
// holds. The edit record and the formation screen work on that side, and side() reads the result
// back from the match team, independent of the edit record.
class TeamMgmtMatch : public pickertest::PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        ASSERT_TRUE(shapeOnBareMatch(players.actors));
        // The side must be installed before TEAM_init, which is given that side's players on the
        // pitch.
        installTestSide(0, testClub());
        STATS_reset();
        team = MATCH_getTeam(0);
        team->side = 0;
        TEAM_init(team, MSETUP_getSide(0)->onPitch);
        *TMGMT_context() = TeamMgmtContext{};
    }
    void TearDown() override
    {
        // With the leaving flag set, a release keeps the edit record for the next screen of the
        // family. Clearing it first makes the release drop everything before the context is
        // blanked.
        TMGMT_context()->leaving = 0;
        TMGMT_release(nullptr);
        *TMGMT_context() = TeamMgmtContext{};
        MSETUP_clearSides();
        PickerTest::TearDown();
        selectFrontEnd();
    }
    // Asks the line-up code for a sheet built from the live team, so a value seen here has truly
    // reached the side and is not just waiting in the edit record.
    TeamSheet side() const
    {
        TeamSheet s{};
        LINEUP_getTeamSheet(reinterpret_cast<uint8_t *>(&s), team);
        return s;
    }
    // The in-match front end with the pause menus, each layout given packed
    // into the pause archive as the match has them, and the screen opened.
    Screen *openPause(const char *name, const std::vector<lbi::Object> &objects)
    {
        // Starting the front end and registering the screens happens once for each test, though a
        // test may open several screens. The flag starts false again because each test gets a new
        // fixture object.
        if (!feStarted) {
            FE_init(1);
            fegridfontuse();
            FEOBJ_registerKind(fetest::KIND_TRACE, fetest::traceKind);
            PAUSE_registerAll();
            feStarted = true;
        }
        // The archive holds this one layout, named after the screen. It replaces the earlier one
        // in the test files, so a screen opened before can't be reached again without another
        // call.
        BigMember member{std::string(name) + ".lbp", {}};
        const std::vector<uint8_t> plain = lbi::build({}, objects).bytes;
        PACKW_pack(plain.data(), plain.size(), &member.data);
        std::vector<uint8_t> archive;
        std::string error;
        EXPECT_TRUE(BIGW_write(2, {member}, &archive, &error)) << error;
        fetest::files()["pause.big"] = archive;
        // The front end keeps the pause archive open, so it is closed and opened again to pick up
        // the new contents before the switch.
        FERES_closePauseArchive();
        FERES_openPauseArchive();
        FE_gotoScreen(name, 0);
        FE_update();
        Screen *screen = SCREEN_topNonPopup();
        // A wrong screen on top gives null, so callers can assert on the result alone.
        return screen && std::string(screen->name) == name ? screen : nullptr;
    }
    static lbi::Object plain(const char *id)
    {
        lbi::Object o;
        o.id = lbi::id(id);
        return o;
    }
    static std::vector<lbi::Object> formationObjects()
    {
        return {pickertest::listBox("IGMS", 3, 100), pickertest::listBox("DFNC", 1, 100),
                pickertest::listBox("MIDS", 1, 100), pickertest::listBox("FORW", 1, 100),
                pickertest::listBox("NUMS", 8, 100), plain("ARR7")};
    }
    // Kept in the fixture because the match is set up on these actors and they have to last as
    // long as the test.
    TestPlayers players;
    // Points at the match's own team 0; the fixture does not own it.
    MatchTeam *team = nullptr;
    bool feStarted = false;
};

// Changes one tactic value, applies it, and reloads. The value must differ from the loaded one to
// prove anything, so 2 becomes 1 and any other value becomes 2.
TEST_F(TeamMgmtMatch, AReloadGivesTheSideItsLoadedSheetBack)
{
    ASSERT_NE(TMEDIT_create(1), nullptr);
    ASSERT_EQ(TMEDIT_load(0, 0, nullptr, nullptr), 1);
    const uint8_t pressing = side().tacticSets[0].setting2;
    TeamSheet edited = TMEDIT_get()->working;
    edited.tacticSets[0].setting2 = (uint8_t)(pressing == 2 ? 1 : 2);
    // The working sheet is what gets applied, so it is replaced first; the buffer passed below is
    // just room for the call.
    TMEDIT_get()->working = edited;
    TeamSheet buffer{};
    TMEDIT_applySheet(&buffer);
    ASSERT_EQ(side().tacticSets[0].setting2, edited.tacticSets[0].setting2) << "applied to the side";
    EXPECT_EQ(TMEDIT_changes(nullptr, nullptr), 1);
    // No apply follows: the reload itself has to write the loaded sheet to the side as well as to
    // the working copy.
    TMEDIT_reload(nullptr, nullptr);
    EXPECT_EQ(side().tacticSets[0].setting2, pressing);
    EXPECT_EQ(TMEDIT_get()->working.tacticSets[0].setting2, pressing);
    // Both start at 5 so that the zeros show they were written even when there is no change to
    // report.
    int32_t room = 5, has = 5;
    EXPECT_EQ(TMEDIT_changes(&room, &has), 0);
    EXPECT_EQ(room, 0);
    EXPECT_EQ(has, 0);
}

// In a match the context's team is the index of a side and not a team id, and a press on the arrow
// reaches the side at once. The discard answer must therefore write the old sheet back and not
// merely forget the edit.
TEST_F(TeamMgmtMatch, ThePauseFormationScreenChangesTheSidesFormation)
{
    Screen *screen = openPause("pmform", formationObjects());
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
    // Entries 1 to 3 of the line counts are the three numbers of a formation such as 4-4-2, so the
    // comparison starts at a + 1 and stops before a + 4.
    EXPECT_NE(std::vector<int>(a + 1, a + 4), std::vector<int>(b + 1, b + 4));
    EXPECT_EQ(TMGMT_isChanged(), 1u);
    // The discard answer puts the sheet the screen was entered with back.
    SCREEN_send(screen, SMSG_ANSWER, TMGMT_TAGDISCARD, 1);
    const TeamSheet discarded = side();
    const uint8_t *d = discarded.tacticSets[0].lineCounts;
    EXPECT_EQ(std::vector<int>(d + 1, d + 4), std::vector<int>(b + 1, b + 4));
}

// In a network match every machine runs the menu of the one that owns it;
// the others show only the waiting notice over a screen whose drawing is
// held. In a local game the owner is a pad's port, never another machine.
TEST_F(TeamMgmtMatch, AMachineThatDoesNotOwnTheMenuShowsOnlyTheWaitingNotice)
{
    // The machine is 0 when it hosts and 1 when it does not, and it waits if that differs from the
    // owner: host with owner 1 waits, client with owner 1 does not. Without a session owner 3 is a
    // port, so nothing waits although 3 is not 0.
    struct Case {
        bool session;
        int32_t host; // this machine hosts: it is machine 0, else 1
        int32_t owner;
        bool waiting;
    } cases[] = {
        {false, 0, 3, false}, {true, 1, 0, false}, {true, 1, 1, true}, {true, 0, 1, false}, {true, 0, 0, true},
    };
    std::vector<lbi::Object> objects = formationObjects();
    for (const char *id : {"WAIT", "WREC", "HI01", "HI02", "HI03", "HI04", "LYD3"})
        objects.push_back(plain(id));
    for (const Case &c : cases) {
        if (c.session)
            NETPEER_start(c.host, 1);
        // The owner is set before the screen opens, because the screen decides on entry whether to
        // show the notice.
        CTRL_command(10, nullptr, c.owner);
        Screen *screen = openPause("pmform", objects);
        ASSERT_NE(screen, nullptr);
        const std::string what = (c.session ? "session, host " : "local, ") + std::to_string(c.host) + ", owner " +
                                 std::to_string(c.owner);
        EXPECT_EQ(TMGMT_context()->overlay, c.waiting ? 1u : 0u) << what;
        for (const char *id : {"WAIT", "HI03", "LYD3"}) {
            uint32_t flags = FEOBJ_findChild(screen, lbi::id(id))->flags;
            // The notice's objects are hidden unless the machine waits, yet must not be suspended
            // in either case. The arrow stands for the rest of the screen and is suspended exactly
            // when the notice is up.
            EXPECT_EQ((flags & FEOBJ_HIDDEN) != 0, !c.waiting) << what << " " << id;
            EXPECT_EQ(flags & FEOBJ_SUSPENDED, 0u) << what << " " << id;
        }
        EXPECT_EQ((FEOBJ_findChild(screen, lbi::id("ARR7"))->flags & FEOBJ_SUSPENDED) != 0, c.waiting) << what;
        // Gives the menu up again, so that the next case starts without an owner, and then ends
        // the session if there was one.
        CTRL_command(9, nullptr, 0);
        if (c.session)
            NETPEER_stop();
    }
}

// The line-up screen lists the side's players as the match holds them, a
// booked player on the takers screen gets a marker in his card's colour.
TEST_F(TeamMgmtMatch, TheLineupAndTheCardMarkersShowTheSide)
{
    MatchTeamSetup *setup = MSETUP_getSide(0);
    ASSERT_GE(setup->squadCount, 2u);
    Screen *screen = openPause("pmsubs", {pickertest::listBox("LST1", 16, 400)});
    ASSERT_NE(screen, nullptr);
    FrontEndObject *list = FEOBJ_findChild(screen, lbi::id("LST1"));
    const int32_t rows = (int32_t)FEOBJ_send(list, LIST_COUNT, 0, 0);
    int32_t used = 0;
    const TeamSheet sheet = *setup->sheet;
    // The remainder keeps the index inside the sets whatever the sheet holds.
    for (const LaneEntry &slot : sheet.tacticSets[sheet.activeSet % SHEET_SETCOUNT].slots)
        used += slot.used ? 1 : 0;
    EXPECT_EQ(rows, used);
    ASSERT_GT(rows, 0);

    std::vector<lbi::Object> kick = {pickertest::listBox("PLYR", 16, 330), pickertest::listBox("KIKR", 4, 100),
                                     pickertest::listBox("PNNM", 5, 100), pickertest::listBox("ATRI", 9, 100)};
    for (const char *id : {"CR01", "CR02", "CR03"}) {
        lbi::Object card;
        card.kind = 12;
        card.id = lbi::id(id);
        // Filled with ones, so a marker's colours start as 0xFFFFFFFF. CR03 keeps that value,
        // which shows that a marker without a card is left uncoloured as well as hidden.
        card.kindBytes.assign(232 - 184, 0xFF);
        kick.push_back(card);
    }
    // Opened a first time just to learn which players stand in rows 0 and 1.
    Screen *probe = openPause("pmkick", kick);
    ASSERT_NE(probe, nullptr);
    KvdbPlayerRecord p{};
    uint32_t first = 0, second = 0;
    ASSERT_TRUE(PICKER_getPlayerRecord(0, 0, &p));
    first = p.id;
    ASSERT_TRUE(PICKER_getPlayerRecord(0, 1, &p));
    second = p.id;
    // A row of the list need not be the same index in the squad, so the cards are given by player
    // id. The first player gets both cards and must show red, the second a yellow one.
    for (uint32_t k = 0; k < setup->squadCount; k++) {
        if (setup->squadPlayers[k]->id == first)
            setup->squadStatus[k]->yellowCards = setup->squadStatus[k]->redCards = 1;
        if (setup->squadPlayers[k]->id == second)
            setup->squadStatus[k]->yellowCards = 1;
    }
    // Opened again so that the markers are worked out from the cards just given.
    screen = openPause("pmkick", kick);
    ASSERT_NE(screen, nullptr);
    struct Case {
        const char *id;
        bool shown;
        uint32_t colour;
    } cases[] = {{"CR01", true, 0xFFFF0000}, {"CR02", true, 0xFFFFFF00}, {"CR03", false, 0xFFFFFFFF}};
    for (const Case &c : cases) {
        FrontEndObject *marker = FEOBJ_findChild(screen, lbi::id(c.id));
        EXPECT_EQ(!FEOBJ_isHidden(marker), c.shown) << c.id;
        for (uint32_t colour : WIDGET_part<PlainShape>(marker)->colours)
            EXPECT_EQ(colour, c.colour) << c.id;
    }
}

} // namespace
