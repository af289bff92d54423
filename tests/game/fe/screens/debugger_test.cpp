// The debug match screen over a small database: the players listed from
// the squads and the side records, goals summed into the score, the cards
// and injuries entered as discipline bits, and the idle start.
#include "game/fe/screens/debugger.h"

#include "game/data/db/kvdb_stats.h"
#include "game/data/db/msetup.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/kinds/listbox.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "tests/game/fe/screens/screen_world.h"
#include "tests/game/fe/kinds/kinds_fixture.h"

#include <gtest/gtest.h>

namespace {

using fetest::FrontEnd;

// Fixture that opens the screen with both match sides already built from teams 1 and 2, and drives
// it by sending messages straight to its controls.
class Debugger : public FrontEnd {
protected:
    void SetUp() override
    {
        FrontEnd::SetUp();
        std::string error;
        // A fatal failure here skips the test body, but gtest still calls TearDown.
        ASSERT_TRUE(world.attach(kvdbSmallWorld(), &error)) << error;
        start();
        FE_registerScreens();
        // The defaults go in first, so that the mode set on the next line is not overwritten by
        // them.
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        SETTINGS_setGameMode(SETTINGS_get(), 2);
        MSETUP_setTeam(0, 1);
        MSETUP_setTeam(1, 2);
        MSETUP_buildMatchSide(0, 1);
        MSETUP_buildMatchSide(1, 2);
        STATS_reset();
    }
    void TearDown() override
    {
        // A test need not leave a cup behind, so the purge depends on the check.
        if (FETM_hasCup())
            FETM_purgeCup();
        TOURN_freeStats();
        FE_shutdown();
        kvdbReleaseAll();
        FrontEnd::TearDown();
    }
    static lbi::Object list(const char *id, int16_t rows)
    {
        kindtest::Fields f(3120);
        f.text(2306, "w100{%s}");
        // Each pair is a byte offset and its value. Values are cut to one byte, so a row count
        // above 255 would wrap; the largest used here is 32.
        for (auto [at, v] : {std::pair{2836, 40}, {2838, 1}, {2840, (int)rows}, {2842, 20}, {2844, 100}, {2846, 1},
                             {2848, 4}})
            f.u8((size_t)at, (uint8_t)v);
        lbi::Object o = object(id);
        o.kind = KIND_LISTBOX;
        o.kindBytes = f.bytes;
        return o;
    }
    void open()
    {
        // The row counts bound what set() can select: 20 goal rows take 0 to 19, five card rows
        // match the five DEBUG_CARD values, and two injury rows take 0 or 1.
        std::vector<lbi::Object> objects = {list("PLY1", 32), list("PLY2", 32), list("GOL1", 20), list("GOL2", 20),
                                            list("CRD1", 5),  list("CRD2", 5),  list("INJ1", 2),  list("INJ2", 2)};
        for (const char *id : {"AR01", "AR03", "AR05", "AR07", "AR09", "AR11", "AR13", "AR15", "BTN1", "BTN2",
                               "TEM1", "TEM2", "SCR1", "SCR2"})
            objects.push_back(object(id));
        layout("debugger/debugger.lbi", {}, objects);
        FE_gotoScreen("debugger", 0);
        FE_update();
        FE_update();
        ASSERT_STREQ(FE_currentScreenName(), "debugger");
    }
    static FrontEndObject *find(const char *id) { return FEOBJ_findChild(SCREEN_top(), lbi::id(id)); }
    static void select(const char *id, int32_t item) { FEOBJ_send(find(id), LIST_SELECT, 0, item); }
    // Plays the part of a control that was just activated: its pointer travels as the object
    // argument, so no mouse or key input is needed.
    static void press(const char *id) { SCREEN_send(SCREEN_top(), SMSG_ACTIVATED, (intptr_t)find(id), 0x40000); }
    // Goals, card and injury of side 0's player at the row.
    static void set(int32_t row, int32_t goals, int32_t card, int32_t injured)
    {
        // The player is selected first because the buttons that follow act on the current row.
        // Each value is chosen in its list before its own button is pressed.
        select("PLY1", row);
        select("GOL1", goals);
        press("AR09");
        select("CRD1", card);
        press("AR13");
        select("INJ1", injured);
        press("AR05");
    }
    ScreenWorld world;
};

TEST_F(Debugger, CardsAndInjuriesBecomeDisciplineBitsOverTheUpperFour)
{
    // The low four bits are rebuilt and the upper four kept. Old 0x3F with a yellow card and an
    // injury keeps 0x30, then adds 0x02 and 0x01, giving 0x33.
    struct Case {
        uint8_t old;
        uint32_t card, injured;
        uint8_t bits;
    } cases[] = {{0x00, DEBUG_CARD_NONE, 0, 0x00},     {0x00, DEBUG_CARD_YELLOW, 0, 0x02},
                 {0x00, DEBUG_CARD_TWOYELLOWS, 0, 0x06}, {0x00, DEBUG_CARD_RED, 1, 0x09},
                 {0x00, DEBUG_CARD_YELLOWRED, 0, 0x0A}, {0xFF, DEBUG_CARD_NONE, 0, 0xF0},
                 {0x3F, DEBUG_CARD_YELLOW, 1, 0x33}};
    for (const Case &c : cases)
        EXPECT_EQ(DEBUGGER_discipline(c.old, c.card, c.injured), c.bits) << c.card;
}

TEST_F(Debugger, GoalsAddUpAndTheResultGoesIntoTheMatchStatistics)
{
    open();
    int32_t count = 0;
    DebugPlayerRow *rows = DEBUGGER_rows(0, &count);
    ASSERT_GE(count, 2);
    EXPECT_EQ(FEOBJ_send(find("PLY1"), LIST_COUNT, 0, 0), count);
    set(0, 3, DEBUG_CARD_TWOYELLOWS, 0);
    set(1, 1, DEBUG_CARD_YELLOWRED, 1);
    // The score is the sum over the side's rows, here 3 + 1; the other side was not touched.
    EXPECT_EQ(DEBUGGER_score(0), 4);
    EXPECT_EQ(DEBUGGER_score(1), 0);
    press("BTN1");
    const MatchStats *stats = STATS_get();
    EXPECT_EQ(stats->goals[0], 4u);
    EXPECT_EQ(stats->goals[1], 0u);
    // The row on screen and the row in the statistics can differ, so listIndex gives the way from
    // one to the other.
    const StatsPlayerRow &first = stats->teams[0].rows[rows[0].listIndex];
    const StatsPlayerRow &second = stats->teams[0].rows[rows[1].listIndex];
    EXPECT_EQ(first.goals, 3);
    EXPECT_EQ(first.status & 0x0F, 0x06);
    EXPECT_EQ(second.goals, 1);
    // A yellow and red card gives 0x0A and the injury adds 0x01, so the low half is 0x0B.
    EXPECT_EQ(second.status & 0x0F, 0x0B);
}

TEST_F(Debugger, ASquadPlayerMissingFromTheSideRecordGetsNoRow)
{
    // The record is cut before the screen opens, so the rows are listed from the shortened side.
    MSETUP_getSide(0)->squadCount = 5;
    open();
    int32_t count = 0;
    DebugPlayerRow *rows = DEBUGGER_rows(0, &count);
    EXPECT_EQ(count, 5);
    for (int32_t i = 0; i < count; i++)
        EXPECT_LT(rows[i].listIndex, 5u);
    DEBUGGER_rows(1, &count);
    EXPECT_GT(count, 5) << "the other side keeps its players";
}

TEST_F(Debugger, TheMatchStartsByItselfAfterSixThousandIdleUnits)
{
    open();
    uint32_t from = FE_lastRequestTime();
    // The limit of 7000 ends the loop with a failed expectation if the match does not start.
    while (FE_exitCode() == 0 && FE_frameTime() - from < 7000)
        FE_update();
    EXPECT_EQ(FE_exitCode(), FE_EXIT_MATCH);
    EXPECT_GT(FE_frameTime() - from, 6000u);
    // The start may come a little late because time is only looked at between frames: up to 6006
    // units pass.
    EXPECT_LE(FE_frameTime() - from, 6003u + 3);
}

} // namespace
