// The transfers screen over a small club league: which moves are refused
// with which notice, what a confirmed move changes, undoing all of them,
// the money and the player rows, and the statistics-removal list.
#include "game/fe/screens/edit.h"

#include "game/data/db/kvdb_transfer.h"
#include "game/data/fetm/fetm.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/kinds/text.h"
#include "game/fe/kinds/widgetdraw.h"
#include "game/fe/screens/tmgmt.h"
#include "game/fe/screens/tmlist.h"
#include "tests/game/fe/screens/picker_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pickertest::label;
using pickertest::listBox;
using pickertest::trace;

// The tests pick teams by these ids. None of them is 0, because open() takes 0 to mean that a half
// is left as the screen set it.
constexpr uint16_t LEAGUE = 4;
constexpr uint16_t SEVENTEEN = 1, SIXTEEN = 2, FULL = 5, POOR = 6, NATION = 3;

// A club league of five teams and a national team: a club of 17 players,
// one of 16, one of 31 and one without money.
KvdbwWorld world()
{
    KvdbwWorld w;
    w.leagues = {kvdbLeague(LEAGUE, 0, false, {SEVENTEEN, SIXTEEN, NATION, FULL, POOR}, u"Liga")};
    // Creates n players with consecutive ids from first, adds them to the world as a side effect
    // and returns the ids for the team. The ranges must not overlap: the calls below give 101 to
    // 117, 201 to 216, 301 to 331 and 401 to 417.
    auto squad = [&](uint16_t first, int32_t n) {
        std::vector<uint16_t> ids;
        for (uint16_t id = first; id < first + n; id++) {
            // The remainder spreads the last argument over 0 to 18, so player 101 gets 6 and
            // player 114 gets 0.
            w.players.push_back(kvdbPlayer(id, u"Al", u"Dun", (uint8_t)(id % 19)));
            ids.push_back(id);
        }
        return ids;
    };
    w.teams.push_back(kvdbTeam(SEVENTEEN, u"Aston", squad(101, 17)));
    w.teams.push_back(kvdbTeam(SIXTEEN, u"Bray", squad(201, 16)));
    // Reuses 101 and 201 from the first two clubs instead of making new players, so the national
    // squad shares its members with them.
    w.teams.push_back(kvdbTeam(NATION, u"Corr", {101, 201}, false));
    w.teams.push_back(kvdbTeam(FULL, u"Dale", squad(301, 31)));
    w.teams.push_back(kvdbTeam(POOR, u"Eyre", squad(401, 17)));
    // Relies on the POOR team having been pushed last; a team added after it would lose its money
    // instead.
    w.teams.back().money = 0;
    return w;
}

// A one-row list whose items lie side by side, as the halves' lists are.
lbi::Object rowList(const char *id)
{
    lbi::Object o = listBox(id, 1, 100);
    pickertest::put16(o.kindBytes, 2838 - 184, 64);
    return o;
}

std::vector<lbi::Object> objects()
{
    // The four-letter ids are how pick(), text(), enabled() and activate() find these objects, so
    // an id used by a test has to appear in this function.
    std::vector<lbi::Object> o = {rowList("TLEG"), rowList("TMEM"), rowList("BLEG"), rowList("BMEM"), listBox("PLYR", 32, 100), listBox("ATRI", 1, 100),
                                  listBox("ATTR", 1, 100)};
    for (const char *id : {"SAL1", "SAL2", "NAM1", "TEA2", "VAL2", "POS2", "ATR7", "RAT7"})
        o.push_back(label(id, 120));
    for (const char *id : {"TBT1", "RALL", "SAVE", "RSET", "AR03", "AR13", "EXIT", "FRWD"})
        o.push_back(trace(id));
    return o;
}

class Transfers : public pickertest::PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        attach(world());
    }
    void TearDown() override
    {
        // Tests that open the screen in a loop have already shut down at the end of each pass, so
        // this call may follow another with no FE_init between them.
        FE_shutdown();
        PickerTest::TearDown();
    }
    // The screen entered with the two halves on these teams.
    Screen *open(uint16_t upper, uint16_t lower)
    {
        // Everything the screen needs is put in place before FE_gotoScreen: the widget kinds and
        // screens are registered and both layouts are stored in the fake file table. One FE_update
        // then runs before the top screen is read.
        FE_init(0);
        fegridfontuse();
        FEOBJ_registerKind(fetest::KIND_TRACE, fetest::traceKind);
        FE_registerScreens();
        fetest::files()["customiz/transfrs.lbi"] = lbi::build({}, objects()).bytes;
        // The message box has its own layout, needed because a transfer attempt can raise a
        // question or a notice.
        fetest::files()["common/message.lbi"] = lbi::build({}, {trace("BTN1"), trace("BTN2")}).bytes;
        FE_gotoScreen("transfrs", 0);
        FE_update();
        Screen *top = SCREEN_topNonPopup();
        // EXPECT is used because ASSERT macros return without a value, which a function returning
        // a pointer does not allow. The null test comes first so that the name is not read from a
        // missing screen.
        EXPECT_TRUE(top && std::string(top->name) == "transfrs");
        if (upper)
            pick(top, "TMEM", upper);
        if (lower)
            pick(top, "BMEM", lower);
        return top;
    }
    // Chooses the team on a half's team list and tells the screen.
    void pick(Screen *screen, const char *teamList, uint16_t team)
    {
        TransferState *s = TRANSFER_state();
        // TMEM stands for the upper half, which buys; any other id is taken as the lower half,
        // which sells.
        TeamRosterList *l = std::string(teamList) == "TMEM" ? s->upper : s->lower;
        // LIST_SELECT wants a row, so the team id is first looked up in the half's own list. A
        // team that is not listed selects nothing and leaves the previous choice in force.
        for (uint32_t i = 0; i < l->teamCount; i++) {
            if (l->teamIds[i] == team)
                FEOBJ_send(list(screen, teamList), LIST_SELECT, 0, (intptr_t)i);
        }
        // The half reloads from the row selected above, and only then is the player display
        // refreshed, so the three steps have to stay in this order.
        TMLIST_changeTeam(l);
        TRANSFER_showPlayer(screen);
    }
    static void activate(Screen *screen, const char *id, intptr_t value = 0)
    {
        SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)FEOBJ_findChild(screen, lbi::id(id)), value);
    }
    static std::string text(Screen *screen, const char *id)
    {
        // Gives an empty string when the object has no static text part or no text. Each 16-bit
        // character is cut to a char, so only plain ASCII text compares correctly.
        std::string out;
        StaticText *t = WIDGET_part<StaticText>(FEOBJ_findChild(screen, lbi::id(id)));
        for (const char16_t *c = t ? t->text : nullptr; c && *c; c++)
            out += (char)*c;
        return out;
    }
    static bool enabled(Screen *screen, const char *id)
    {
        return !(FEOBJ_findChild(screen, lbi::id(id))->flags & FEOBJ_DISABLED);
    }
    // The tag tells which box was raised last: 7 is the transfer question, 9 a refusal and 6 the
    // question before undoing everything.
    static uint32_t replyTag() { return MSGBOX_state()->replyTag; }
    static int32_t squadOf(uint16_t team)
    {
        // Reads the database and not the screen's lists, so the squad checks prove that the move
        // was really stored.
        KvdbTeamRecord t{};
        KVDB_getTeam(&t, team);
        return t.playerCount;
    }
};

TEST_F(Transfers, TheRulesDecideBetweenTheQuestionAndEachNotice)
{
    struct Case {
        uint16_t buyer, seller;
        uint32_t tag;
        std::string line;
        const char *what;
    } cases[] = {
        {SIXTEEN, SEVENTEEN, 7, "", "a club of 17 can sell"},
        {SEVENTEEN, SIXTEEN, 9, "1186", "a club of 16 cannot"},
        {POOR, SEVENTEEN, 9, "1188", "a buyer without money"},
    };
    for (const Case &c : cases) {
        Screen *screen = open(c.buyer, c.seller);
        // Overwrites the tag with 0, so that a tag left by the previous case cannot pass for this
        // one's result.
        MSGBOX_show(nullptr, u"", 0, 0, 0, nullptr, 0);
        TRANSFER_tryTransfer(screen, 0);
        EXPECT_EQ(replyTag(), c.tag) << c.what;
        // The flag is already 1 once the question is put, before any answer arrives; a refusal
        // leaves it at 0.
        EXPECT_EQ(TRANSFER_state()->done, c.tag == 7 ? 1u : 0u) << c.what;
        FE_shutdown();
    }
}

TEST_F(Transfers, ABuyerOfThirtyTwoIsRefused)
{
    // Brings the club from 31 to 32 players directly in the database, before the screen opens and
    // loads its lists. The seller has 17 and could sell, so the refusal comes from the buyer's
    // size.
    ASSERT_EQ(KVDB_transferPlayer(401, POOR, FULL), 1);
    Screen *screen = open(FULL, SEVENTEEN);
    TRANSFER_tryTransfer(screen, 0);
    EXPECT_EQ(replyTag(), 9u);
    EXPECT_EQ(TRANSFER_state()->pendingPlayer, 0u) << "a refusal remembers no move";
}

TEST_F(Transfers, ANonClubTeamOrTheSameTeamDoesNothing)
{
    for (uint16_t buyer : {NATION, SEVENTEEN}) {
        Screen *screen = open(buyer, SEVENTEEN);
        // Plants a tag that the screen does not use in these tests. Finding 42 afterwards shows
        // that neither a question nor a notice was raised.
        MSGBOX_show(nullptr, u"", 0, 0, 42, nullptr, 0);
        TRANSFER_tryTransfer(screen, 0);
        EXPECT_EQ(replyTag(), 42u) << buyer;
        EXPECT_EQ(TRANSFER_state()->done, 0u) << buyer;
        FE_shutdown();
    }
}

TEST_F(Transfers, EnteringStepsTheLowerHalfAwayFromTheUpperTeam)
{
    // Both halves start on the customise menu's pair; the lower one moves on.
    MSETUP_setLeague(0, LEAGUE);
    MSETUP_setTeam(0, SIXTEEN);
    open(0, 0);
    TransferState *s = TRANSFER_state();
    int32_t league = 0, upper = 0, lower = 0;
    TMLIST_getSelection(s->upper, &league, &upper);
    EXPECT_EQ(league, LEAGUE);
    TMLIST_getSelection(s->lower, &league, &lower);
    EXPECT_EQ(upper, SIXTEEN);
    // Zero would also differ from the upper team, so this makes sure the lower half landed on a
    // real one.
    EXPECT_NE(lower, 0);
    EXPECT_NE(lower, SIXTEEN);
}

TEST_F(Transfers, AConfirmedMoveShowsOnBothTeamsAndSellingBackUndoesIt)
{
    Screen *screen = open(SIXTEEN, SEVENTEEN);
    EXPECT_FALSE(enabled(screen, "RALL"));
    EXPECT_FALSE(enabled(screen, "SAVE"));
    KvdbTeamRecord buyer{};
    KVDB_getTeam(&buyer, SIXTEEN);
    PlayerRowEntry *entry = TMLIST_rowEntry(TRANSFER_state()->lower, 0);
    ASSERT_NE(entry, nullptr);
    // The id and the record are copied now because entry points into the lower list's rows, and
    // the move changes that squad.
    const uint32_t player = entry->player.id;
    const KvdbPlayerRecord moved = entry->player;
    TRANSFER_tryTransfer(screen, 0);
    // The answer carries the tag of the question it belongs to. Only this message moves the
    // player: 16 and 17 become 17 and 16.
    SCREEN_send(screen, SMSG_ANSWER, 7, MSGBOX_YES);
    EXPECT_EQ(squadOf(SIXTEEN), 17);
    EXPECT_EQ(squadOf(SEVENTEEN), 16);
    EXPECT_TRUE(enabled(screen, "RALL"));
    EXPECT_TRUE(enabled(screen, "SAVE"));
    KvdbTeamRecord after{};
    KVDB_getTeam(&after, SIXTEEN);
    EXPECT_EQ(after.budget, buyer.budget - moved.value) << "the buyer's money follows the move";
    EXPECT_EQ(TRANSFER_state()->changes, 1u);

    // Now the seventeen of the buyer may sell him back to his first club.
    pick(screen, "TMEM", SEVENTEEN);
    pick(screen, "BMEM", SIXTEEN);
    // The player is searched for by id, since his row in the new squad is not known; -1 means he
    // was not found and stops the test below.
    int32_t row = -1;
    for (int32_t i = 0; i < TMLIST_rowCount(TRANSFER_state()->lower); i++) {
        if (TMLIST_rowEntry(TRANSFER_state()->lower, i)->player.id == player)
            row = i;
    }
    ASSERT_GE(row, 0);
    TRANSFER_tryTransfer(screen, row);
    SCREEN_send(screen, SMSG_ANSWER, 7, MSGBOX_YES);
    EXPECT_EQ(KVDB_table(KVDB_TRANSFERS)->count, 0u) << "the record is gone";
    EXPECT_FALSE(enabled(screen, "RALL"));
}

TEST_F(Transfers, UndoAllRestoresTheImageSquads)
{
    Screen *screen = open(SIXTEEN, SEVENTEEN);
    TRANSFER_tryTransfer(screen, 0);
    SCREEN_send(screen, SMSG_ANSWER, 7, MSGBOX_YES);
    TRANSFER_tryTransfer(screen, 0);
    SCREEN_send(screen, SMSG_ANSWER, 7, MSGBOX_NO);
    EXPECT_EQ(squadOf(SIXTEEN), 17) << "a no moves nobody";
    activate(screen, "RALL");
    // Pressing the button only asks. The squads go back after the yes that follows, which must
    // carry tag 6.
    EXPECT_EQ(replyTag(), 6u);
    SCREEN_send(screen, SMSG_ANSWER, 6, MSGBOX_YES);
    EXPECT_EQ(squadOf(SIXTEEN), 16);
    EXPECT_EQ(squadOf(SEVENTEEN), 17);
    EXPECT_FALSE(enabled(screen, "RALL"));
    EXPECT_FALSE(enabled(screen, "SAVE"));
}

TEST_F(Transfers, LeavingCommitsOnlyAfterAnOfferedMove)
{
    struct Case {
        bool move;
        uint32_t committed;
        const char *what;
    } cases[] = {{false, 0, "nothing moved"}, {true, 1, "one move confirmed"}};
    for (const Case &c : cases) {
        // Both cases share the database attached in SetUp, so each starts with no recorded moves.
        // The case without a move comes first, while the committed table is still empty.
        KVDB_clearTable(KVDB_table(KVDB_TRANSFERS));
        Screen *screen = open(SIXTEEN, SEVENTEEN);
        if (c.move) {
            TRANSFER_tryTransfer(screen, 0);
            SCREEN_send(screen, SMSG_ANSWER, 7, MSGBOX_YES);
        }
        TRANSFER_leave(screen);
        EXPECT_EQ(KVDB_table(KVDB_COMMITTEDTRANSFERS)->count, c.committed) << c.what;
        EXPECT_EQ(KVDB_table(KVDB_TRANSFERS)->count, c.committed) << c.what;
        FE_shutdown();
    }
}

TEST_F(Transfers, TheRemovalListHoldsEachPlayerOnce)
{
    Screen *screen = open(SIXTEEN, SEVENTEEN);
    (void)screen;
    // Five calls with two distinct ids must leave a count of 2.
    for (uint32_t id : {101u, 102u, 101u, 101u, 102u})
        TRANSFER_addRemoval(id);
    EXPECT_EQ(TRANSFER_state()->removalCount, 2);
    // Ids from 1000 upwards are all new to the list. A repeated id would not raise the count, and
    // the loop ends only when the count reaches the capacity.
    for (uint32_t id = 1000; TRANSFER_state()->removalCount < TRANSFER_state()->removalCapacity; id++)
        TRANSFER_addRemoval(id);
    TRANSFER_addRemoval(5000);
    EXPECT_EQ(TRANSFER_state()->removalCount, TRANSFER_state()->removalCapacity) << "a full list takes no more";
}

TEST_F(Transfers, RowsAndTheChosenPlayerShowPositionValueAndAttributes)
{
    Screen *screen = open(SIXTEEN, SEVENTEEN);
    PlayerRowEntry entry{};
    // Uses a real player's record but sets the shown position by hand, so one player covers every
    // case.
    entry.player = TMLIST_rowEntry(TRANSFER_state()->lower, 0)->player;
    struct Case {
        uint32_t shown;
        const char16_t *position;
    } cases[] = {{0, TMGMT_positionName(0)}, {7, TMGMT_positionName(7)}, {25, TMGMT_positionName(0)}};
    for (const Case &c : cases) {
        entry.shownPosition = c.shown;
        char16_t row[TMLIST_ROWCHARS];
        ASSERT_EQ(TRANSFER_playerRowText(nullptr, 0, &entry, row, TMLIST_ROWCHARS), 1);
        // The row is name, position and value joined by semicolons. The digits are widened one by
        // one because std::to_string yields narrow characters.
        std::u16string expected = std::u16string(entry.player.name) + u";" + c.position + u";" +
                                  std::u16string(u"") + [&] {
                                      std::u16string v;
                                      for (char ch : std::to_string(entry.player.value))
                                          v += (char16_t)ch;
                                      return v;
                                  }();
        EXPECT_EQ(std::u16string(row), expected) << c.shown;
    }
    // The keeper's seventh row is text 6093 with attribute 10, an outfield player's 5487 with 7.
    PlayerRowEntry *shown = TMLIST_rowEntry(TRANSFER_state()->lower, 0);
    const bool keeper = shown->shownPosition == 0 || shown->shownPosition > 18;
    // Attributes are stored one lower than they are shown, so a stored 10 appears as 11.
    EXPECT_EQ(text(screen, "RAT7"), std::to_string(shown->player.attributes[keeper ? 10 : 7] + 1));
    EXPECT_EQ(text(screen, "TEA2"), "Aston");
}

TEST_F(Transfers, TheValueIsInTheCurrencyOfTheTextLanguage)
{
    // Player 101 is worth 201 in the image; French and Japanese by their factors, rounded half up.
    struct Case {
        int32_t language;
        const char *value;
    } cases[] = {{0, "201"}, {2, "2045"}, {11, "3736"}};
    for (const Case &c : cases) {
        // The language is set before the screen opens, and the screen is shut down after each
        // case, so every value is built afresh in its own currency.
        SETTINGS_setLanguage(SETTINGS_get(), c.language);
        Screen *screen = open(SIXTEEN, SEVENTEEN);
        for (int32_t row = 0; row < TMLIST_rowCount(TRANSFER_state()->lower); row++) {
            // The lower half's row number is also the row in the PLYR list, so it can be sent as
            // the selection. TRANSFER_showPlayer then fills VAL2 for that row.
            if (TMLIST_rowEntry(TRANSFER_state()->lower, row)->player.id == 101)
                FEOBJ_send(list(screen, "PLYR"), LIST_SELECT, 0, row);
        }
        TRANSFER_showPlayer(screen);
        EXPECT_EQ(text(screen, "VAL2"), c.value) << c.language;
        FE_shutdown();
    }
}

} // namespace
