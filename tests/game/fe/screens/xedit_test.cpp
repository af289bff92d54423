// The player and team editors over a small club world: the shirt-number
// search, the joined names and the code word, the goalkeeper's attribute
// rows, a full table, the own kit art and the socks' colours, and the
// override records that reset, reset-all and undo give back.
#include "game/fe/screens/edit.h"

#include "game/data/db/kvdb_table.h"
#include "game/data/db/msetup.h"
#include "game/data/save/save.h"
#include "game/fe/kinds/editbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/kinds/text.h"
#include "game/fe/kinds/widgetdraw.h"
#include "game/fe/screens/edit/xedit.h"
#include "game/fe/screens/msgflow.h"
#include "game/fe/screens/start/menu.h"
#include "game/fe/text/lang.h"
#include "tests/game/fe/screens/picker_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using pickertest::label;
using pickertest::listBox;
using pickertest::trace;

constexpr uint16_t LEAGUE = 4;
constexpr uint16_t CLUB = 1, ALONE = 2, ARTFUL = 3, NATION = 5;
// world() numbers the club's players upwards from KEEPER, so BACK has to stay KEEPER + 1; the
// player with a head of his own comes out as 104.
constexpr uint16_t KEEPER = 101, BACK = 102;

// A club of four (a goalkeeper and three outfield players wearing 1, 5, 6
// and 7), a club of one player, and a club with its own kit art.
KvdbwWorld world()
{
    // Several lines change back() right after a push, so the order of the lines decides whose
    // number, head or kit art is set. Names and positions given here return as expected values in
    // the tests, such as "Al Dun" after a reset.
    KvdbwWorld w;
    w.leagues = {kvdbLeague(LEAGUE, 0, false, {CLUB, ALONE, ARTFUL}, u"Liga")};
    const uint8_t positions[4] = {0, 3, 9, 16}, numbers[4] = {1, 5, 6, 7};
    std::vector<uint16_t> squad;
    for (uint16_t i = 0; i < 4; i++) {
        w.players.push_back(kvdbPlayer((uint16_t)(KEEPER + i), u"Al", u"Dun", positions[i]));
        w.players.back().clubNumber = numbers[i];
        squad.push_back((uint16_t)(KEEPER + i));
    }
    w.players.back().pinfo10 = 300; // a head of his own
    w.players.push_back(kvdbPlayer(201, u"Bo", u"Kay", 5));
    w.players.push_back(kvdbPlayer(301, u"Cy", u"Lee", 5));
    w.teams.push_back(kvdbTeam(CLUB, u"Aston", squad));
    w.teams.push_back(kvdbTeam(ALONE, u"Bray", {201}));
    w.teams.push_back(kvdbTeam(ARTFUL, u"Corr", {301}));
    w.teams.back().info2 = 1;
    // The national team shares two of the club's players, so the same BACK record can be edited
    // through either team.
    w.teams.push_back(kvdbTeam(NATION, u"Dorn", {KEEPER, BACK}, false));
    w.leagues.push_back(kvdbLeague(6, 0, false, {NATION}, u"Nations"));
    return w;
}

// Patches the 16-bit row count at object offset 2838. The kind bytes begin at offset 184, so the
// index is 2838 - 184 = 2654; the other builders subtract 184 in the same way.
lbi::Object rowList(const char *id, int32_t items)
{
    lbi::Object o = listBox(id, 1, 100);
    pickertest::put16(o.kindBytes, 2838 - 184, items);
    return o;
}

// Four fields are laid over 412 - 184 = 228 zeroed kind bytes. The floats go in by memcpy, since
// the vector holds plain bytes, and fill indices 204 to 211, just below the 16-bit value at 212.
lbi::Object editBox(const char *id)
{
    lbi::Object o;
    o.kind = KIND_EDITBOX;
    o.id = lbi::id(id);
    o.w = 240;
    o.h = 26;
    o.kindBytes.assign(412 - 184, 0);
    pickertest::put16(o.kindBytes, 384 - 184, 24);
    pickertest::put16(o.kindBytes, 396 - 184, 1);
    float width = 1000, height = 18;
    std::memcpy(&o.kindBytes[388 - 184], &width, 4);
    std::memcpy(&o.kindBytes[392 - 184], &height, 4);
    return o;
}

lbi::Object preview()
{
    lbi::Object o;
    o.kind = 19;
    o.id = lbi::id("PLY1");
    o.w = 100;
    o.h = 100;
    o.kindBytes.assign(288 - 184, 0);
    return o;
}

// Rows count from 0, so each row count limits what a test can choose: 100 in SEL2 for the shirt
// numbers 0 to 99, and 20 in SEL3 so that row 19 can stand for a player's own head.
std::vector<lbi::Object> playerObjects()
{
    std::vector<lbi::Object> o = {listBox("EDIT", 32, 100), editBox("NAM3"), editBox("NAM4"), rowList("TYP1", 2),
                                  rowList("SEL1", 19), rowList("SEL2", 100), rowList("SEL3", 20), rowList("SEL4", 14),
                                  rowList("SEL5", 5), rowList("SEL6", 9), rowList("SEL7", 4), preview()};
    for (const char *id : {"ATR1", "ATR2", "ATR3", "ATR4", "ATR5", "ATR6", "ATR7", "ATR8"})
        o.push_back(rowList(id, 7));
    for (const char *id : {"HEAD", "BALL", "TACK"})
        o.push_back(label(id, 120));
    for (const char *id : {"RSET", "RALL", "SAVE", "AR01", "AR03", "AR05", "AR07", "AR08", "AR09", "AR11"})
        o.push_back(trace(id));
    return o;
}

// SEL1 has 43 rows so that style 42 is its last one, and the colour lists have 23, which makes 22
// the highest colour row.
std::vector<lbi::Object> teamObjects()
{
    std::vector<lbi::Object> o = {editBox("EDIT"),      rowList("NAM1", 2),  rowList("TYP1", 3), rowList("SEL1", 43),
                                  rowList("VIR1", 23),  rowList("VIR2", 23), rowList("VIR3", 23), preview()};
    for (const char *id : {"RSET", "RALL", "SAVE", "AR01", "AR03", "AR05", "AR07", "AR09", "AR11", "TERT", "PRIM"})
        o.push_back(trace(id));
    return o;
}

int32_t yes(void *, intptr_t)
{
    return 1;
}

int32_t no(void *, intptr_t)
{
    return 0;
}

// The editors' rules are tested without the player model behind PLY1.
const XeditPreviewRoutines NO_MODEL = {no, no, no, no, no};

class Editors : public pickertest::PickerTest {
protected:
    // The dirty flags outlive a screen, so they are cleared for each test; otherwise an unsaved
    // change from an earlier test would leave SAVE enabled. The world is attached only after the
    // base set-up has run.
    void SetUp() override
    {
        PickerTest::SetUp();
        attach(world());
        MENU_forgetCustomiseChoice();
        XEDIT_resetDirtyFlags();
        XEDIT_usePreviewRoutines(&NO_MODEL);
    }
    void TearDown() override
    {
        FE_shutdown();
        XEDIT_usePreviewRoutines(nullptr);
        PickerTest::TearDown();
    }
    // Brings up one editor for a team and returns its screen. League, team, registered kinds and
    // layout files all have to be in place before FE_gotoScreen. Each call runs FE_init, so a test
    // that opens twice calls FE_shutdown in between. Edited records are not cleared, which lets a
    // second visit find the first one's changes.
    Screen *open(const char *screen, uint16_t team)
    {
        MSETUP_setLeague(0, LEAGUE);
        MSETUP_setTeam(0, team);
        FE_init(0);
        fegridfontuse();
        FEOBJ_registerKind(fetest::KIND_TRACE, fetest::traceKind);
        FE_registerScreens();
        bool player = std::string(screen) == "editplyr";
        fetest::files()[std::string("customiz/") + screen + ".lbi"] =
            lbi::build({}, player ? playerObjects() : teamObjects()).bytes;
        fetest::files()["common/message.lbi"] = lbi::build({}, {trace("BTN1"), trace("BTN2")}).bytes;
        FE_gotoScreen(screen, 0);
        FE_update();
        Screen *top = SCREEN_topNonPopup();
        EXPECT_TRUE(top && std::string(top->name) == screen);
        return top;
    }
    static FrontEndObject *object(Screen *screen, const char *id) { return FEOBJ_findChild(screen, lbi::id(id)); }
    // Sends the screen the message of an activated widget, with the object as first argument, so
    // no button input is needed.
    static void activate(Screen *screen, const char *id)
    {
        SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)object(screen, id), 0);
    }
    // The row is set before the arrow is activated, so the editor works from a list that has
    // already moved. The arrow tells it which field to store and, for shirt numbers, which way to
    // search on.
    static void choose(Screen *screen, const char *list, int32_t row, const char *arrow)
    {
        FEOBJ_send(object(screen, list), LIST_SELECT, 0, row);
        activate(screen, arrow);
    }
    // The player at this row of the editor's list becomes the one edited.
    static void edit(Screen *screen, int32_t row) { choose(screen, "EDIT", row, "AR01"); }
    // Changes the box only. The editor takes the text over on the tick or activation a test sends
    // next, so a check right after this call would see the old record.
    static void type(Screen *screen, const char *box, const char16_t *text)
    {
        FEOBJ_send(object(screen, box), EDITBOX_SETTEXT, (intptr_t)text, 0);
    }
    static bool enabled(Screen *screen, const char *id) { return !(object(screen, id)->flags & FEOBJ_DISABLED); }
    static std::string ascii(const char16_t *text)
    {
        std::string out;
        for (; text && *text; text++)
            out += (char)*text;
        return out;
    }
    // KVDB_getPlayer gives the edited record when there is one and the image's otherwise, so the
    // same helper checks an edit and its reset.
    static KvdbPlayerRecord player(uint16_t id)
    {
        KvdbPlayerRecord p{};
        KVDB_getPlayer(&p, id);
        return p;
    }
    static KvdbTeamRecord team(uint16_t id)
    {
        KvdbTeamRecord t{};
        KVDB_getTeam(&t, id);
        return t;
    }
};

// The search walks from the chosen row until a number is free or his own. Row 6 upwards meets 6
// and 7 and ends on 8; row 7 downwards passes 7 and 6 and ends on 5, which he wears himself. Row 0
// moves on to 2 or 99 while he has team-mates, but a lone player keeps it.
TEST_F(Editors, AShirtNumberOnATeamMatesMovesOnInTheArrowsDirection)
{
    // The back (5) among mates wearing 1, 6 and 7; the list does not wrap.
    struct Case {
        uint16_t team;
        int32_t row;
        const char *arrow;
        int32_t number;
        const char *what;
    } cases[] = {
        {CLUB, 6, "AR07", 8, "upwards past 6 and 7"},
        {CLUB, 7, "AR08", 5, "downwards past 7 and 6 to his own"},
        {CLUB, 0, "AR07", 2, "0 upwards past 1"},
        {CLUB, 0, "AR08", 99, "0 downwards wraps to 99"},
        {CLUB, 9, "AR08", 9, "a free number stays"},
        {ALONE, 0, "AR08", 0, "0 stays when nobody else plays"},
    };
    for (const Case &c : cases) {
        Screen *screen = open("editplyr", c.team);
        XeditState *s = XEDIT_state();
        if (c.team == CLUB) {
            edit(screen, 1);
            ASSERT_EQ(s->currentPlayer, BACK);
            ASSERT_EQ(s->numbers[0], 1u);
        }
        uint32_t id = s->currentPlayer;
        choose(screen, "SEL2", c.row, c.arrow);
        // The result has to land in three places: the list's row, the stored record and the
        // editor's numbers array, where his entry sits at playerIndex.
        EXPECT_EQ(pickertest::PickerTest::row(object(screen, "SEL2")), c.number) << c.what;
        EXPECT_EQ(player((uint16_t)id).clubNumber, c.number) << c.what;
        EXPECT_EQ(s->numbers[s->playerIndex], c.number) << c.what;
        FE_shutdown();
        // Edited records survive FE_shutdown. Without this the next case would start from the
        // number just stored instead of 5.
        KVDB_clearTable(KVDB_table(KVDB_EDITEDPLAYERS));
    }
}

// The back's image position is 3 in both fields, so a write to the wrong field would fail both
// checks: one would still read 3 and the other 12.
TEST_F(Editors, ATeamEditsThePairOfItsKind)
{
    struct Case {
        uint16_t team;
        int32_t club, national;
        const char *what;
    } cases[] = {{CLUB, 12, 3, "a club edits the club pair"}, {NATION, 3, 12, "a national team the other pair"}};
    for (const Case &c : cases) {
        Screen *screen = open("editplyr", c.team);
        edit(screen, 1);
        ASSERT_EQ(XEDIT_state()->currentPlayer, BACK) << c.what;
        choose(screen, "SEL1", 12, "AR05");
        EXPECT_EQ(player(BACK).clubPosition, c.club) << c.what;
        EXPECT_EQ(player(BACK).nationalPosition, c.national) << c.what;
        FE_shutdown();
        KVDB_clearTable(KVDB_table(KVDB_EDITEDPLAYERS));
    }
}

// NAM4 holds the first name and NAM3 the last, and activating NAM3 stores both as one string. When
// that is too long, the first name and its space stay whole and the end of the last name is cut.
TEST_F(Editors, TheNamesAreJoinedAndCutToTheRecord)
{
    struct Case {
        const char16_t *first, *last;
        std::string name;
        // Index of the space in the joined name, which is also the first name's length: 2 for "Jo
        // Smith". Without a first name there is no space and the value is 0.
        uint16_t separator;
    } cases[] = {
        {u"", u"Smith", "Smith", 0},
        {u"Jo", u"Smith", "Jo Smith", 2},
        {u"AAAAAAAAAAAAAAAAAAAA", u"BBBBBBBBBBBBBBBBBBBB", "AAAAAAAAAAAAAAAAAAAA BBBBBBBBBBBB", 20},
    };
    Screen *screen = open("editplyr", CLUB);
    for (const Case &c : cases) {
        type(screen, "NAM4", c.first);
        type(screen, "NAM3", c.last);
        activate(screen, "NAM3");
        KvdbPlayerRecord p = player(KEEPER);
        EXPECT_EQ(ascii(p.name), c.name);
        EXPECT_EQ(p.firstNameLength, c.separator) << c.name;
        EXPECT_EQ(p.name[KVDB_PLAYERNAME - 1], 0) << "terminated";
    }
}

// Spaces count as empty. The tick refills the box with "Dun" and stores the joined name, so the
// record does not end in blanks.
TEST_F(Editors, AnEmptiedLastNameBoxGetsTheImageNameBack)
{
    Screen *screen = open("editplyr", CLUB);
    type(screen, "NAM4", u"Ed");
    type(screen, "NAM3", u"   ");
    SCREEN_send(screen, SMSG_TICK, 0, 0);
    char16_t text[64];
    XEDIT_boxText(screen, lbi::id("NAM3"), text);
    EXPECT_EQ(ascii(text), "Dun");
    EXPECT_EQ(ascii(player(KEEPER).name), "Ed Dun") << "the frame stores the changed first name with it";
}

TEST_F(Editors, OnlyTheLastNameBoxTakesTheCodeWord)
{
    struct Case {
        const char *screen, *box;
        const char16_t *text;
        int32_t flag;
    } cases[] = {
        {"editplyr", "NAM3", u"WINTERLY", 1},
        {"editplyr", "NAM3", u"winterly", 1},
        {"editplyr", "NAM3", u"Winterly", 0},
        {"editplyr", "NAM4", u"WINTERLY", 0},
        {"editteam", "EDIT", u"WINTERLY", 0},
    };
    for (const Case &c : cases) {
        // The flag lives in the settings and outlasts the screen, so each case clears it.
        // Otherwise the mixed-case word, which must not count, would still read the 1 left by the
        // case before.
        SETTINGS_setEditCodeFlag(SETTINGS_get(), 1, 0);
        Screen *screen = open(c.screen, CLUB);
        type(screen, c.box, c.text);
        if (std::string(c.screen) == "editplyr")
            activate(screen, c.box);
        else
            SCREEN_send(screen, SMSG_TICK, 0, 0);
        EXPECT_EQ(SETTINGS_getEditCodeFlag(SETTINGS_get(), 1), c.flag) << c.box << " " << ascii(c.text);
        FE_shutdown();
    }
}

// ATR6 to ATR8 serve two sets of attributes: 9, 10 and 11 for a goalkeeper, 3, 7 and 4 for an
// outfield player. The captions change with them, and writing has to use the same mapping as
// reading.
TEST_F(Editors, AGoalkeepersLastAttributeRowsAreHisOwn)
{
    struct Case {
        int32_t row;
        uint16_t id;
        int32_t attributes[3];
        int32_t labels[3];
    } cases[] = {
        {0, KEEPER, {9, 10, 11}, {5963, 5966, 5969}},
        {1, BACK, {3, 7, 4}, {5510, 5487, 5552}},
    };
    Screen *screen = open("editplyr", CLUB);
    for (const Case &c : cases) {
        edit(screen, c.row);
        KvdbPlayerRecord p = player(c.id);
        const char *lists[3] = {"ATR6", "ATR7", "ATR8"}, *names[3] = {"HEAD", "BALL", "TACK"};
        for (int32_t i = 0; i < 3; i++) {
            EXPECT_EQ(pickertest::PickerTest::row(object(screen, lists[i])), p.attributes[c.attributes[i]]) << lists[i];
            StaticText *t = WIDGET_part<StaticText>(object(screen, names[i]));
            EXPECT_EQ(ascii(t->text), ascii(LANG_text(c.labels[i]))) << names[i];
        }
    }
    // Writing a keeper's sixth row changes attribute 9, not 3.
    edit(screen, 0);
    KvdbPlayerRecord before = player(KEEPER);
    // Selecting the row stores nothing by itself; the write call does. Its 5 is the zero-based
    // place of ATR6. Attribute 3 is where this list would write for an outfield player, so it must
    // stay as it was.
    FEOBJ_send(object(screen, "ATR6"), LIST_SELECT, 0, 6);
    XEDIT_writePlayerData(screen, 5);
    KvdbPlayerRecord after = player(KEEPER);
    EXPECT_EQ(after.attributes[9], 6);
    EXPECT_EQ(after.attributes[3], before.attributes[3]);
}

TEST_F(Editors, AFullTableShowsTheNoticeAndLeavesSaveAsItWas)
{
    // The fixture's tables are replaced by ones with room for a single edited player. Storing
    // player 201 unchanged takes that room, so the keeper's first edit has nowhere to go.
    KVDB_freeTables();
    ASSERT_GT(KVDB_init(0, 0, 1, 0, 0, 0, 0, 7000), 0);
    attachBytes();
    KvdbPlayerRecord other = player(201);
    ASSERT_EQ(KVDB_storePlayer(&other, 201), 1);
    Screen *screen = open("editplyr", CLUB);
    EXPECT_FALSE(enabled(screen, "SAVE"));
    // A box with tag 42 is put up first, so the full-table tag read below can only come from the
    // editor's own notice.
    MSGBOX_show(nullptr, u"", 0, 0, 42, nullptr, 0);
    choose(screen, "SEL1", 4, "AR05");
    EXPECT_EQ(MSGBOX_state()->replyTag, (uint32_t)XEDIT_TAG_FULL);
    EXPECT_EQ(ascii(MSGBOX_state()->lines[0]).substr(0, 8), ascii(LANG_text(1098)).substr(0, 8));
    EXPECT_FALSE(enabled(screen, "SAVE"));
    EXPECT_EQ(XEDIT_state()->playerDirty, 0u);
    EXPECT_EQ(player(KEEPER).clubPosition, 0) << "the change is not kept";
    // Answering the notice makes the form drop the refused row 4 and read the record again.
    SCREEN_send(screen, SMSG_ANSWER, XEDIT_TAG_FULL, MSGBOX_YES);
    EXPECT_EQ(pickertest::PickerTest::row(object(screen, "SEL1")), 0) << "the form shows the stored value again";
}

// Row 19 stands for the own head and is stored as 300 in pinfo10, while row 3 is stored as 3. SEL6
// and SEL7 stay disabled as long as the own head is chosen.
TEST_F(Editors, AnOwnHeadIsOfferedOnTheTwentiethRowAndLocksTheLooks)
{
    Screen *screen = open("editplyr", CLUB);
    // Set before the player is picked, so that his form is filled with a hook that answers yes;
    // the fixture's stubs answer no.
    XEDIT_setPreviewHook(screen, 6, yes);
    edit(screen, 3);
    ListBoxPart *heads = LISTBOX_part(object(screen, "SEL3"));
    EXPECT_EQ(heads->count, 20);
    EXPECT_EQ(heads->selected, 19) << "his record holds his own head";
    EXPECT_FALSE(enabled(screen, "SEL6"));
    EXPECT_FALSE(enabled(screen, "SEL7"));
    uint8_t number = player(104).pinfo9;
    choose(screen, "SEL3", 3, "AR09");
    EXPECT_EQ(player(104).pinfo10, 3);
    EXPECT_EQ(player(104).pinfo9, number) << "his head number is kept";
    EXPECT_TRUE(enabled(screen, "SEL6"));
    choose(screen, "SEL3", 19, "AR09");
    EXPECT_EQ(player(104).pinfo10, 300);
    EXPECT_FALSE(enabled(screen, "SEL7"));
}

// The answers go straight to the screen without their question boxes, since only the effect of a
// yes is tested. With a single edited player, all three have to end in the same state.
TEST_F(Editors, ResetResetAllAndUndoGiveBackTheImagePlayer)
{
    struct Case {
        intptr_t tag;
        const char *what;
    } cases[] = {{XEDIT_TAG_RESET, "reset"}, {XEDIT_TAG_RESETALL, "reset all"}, {XEDIT_TAG_UNDO, "undo"}};
    for (const Case &c : cases) {
        Screen *screen = open("editplyr", CLUB);
        EXPECT_FALSE(enabled(screen, "RSET")) << c.what;
        EXPECT_FALSE(enabled(screen, "RALL")) << c.what;
        type(screen, "NAM3", u"Quill");
        SCREEN_send(screen, SMSG_TICK, 0, 0);
        EXPECT_EQ(ascii(player(KEEPER).name), "Al Quill") << c.what;
        EXPECT_TRUE(enabled(screen, "RSET") && enabled(screen, "RALL") && enabled(screen, "SAVE")) << c.what;
        // The next match's side and a roster list see the edited player.
        MSETUP_buildMatchSide(0, CLUB);
        bool found = false;
        for (uint32_t i = 0; i < MSETUP_getSide(0)->squadCount; i++) {
            const KvdbPlayerRecord *p = MSETUP_getSide(0)->squadPlayers[i];
            found = found || (p && p->id == KEEPER && ascii(p->name) == "Al Quill");
        }
        EXPECT_TRUE(found) << c.what;
        SCREEN_send(screen, SMSG_ANSWER, c.tag, MSGBOX_YES);
        EXPECT_EQ(ascii(player(KEEPER).name), "Al Dun") << c.what;
        // An empty table shows that the edited record was removed, not overwritten with the
        // image's values.
        EXPECT_EQ(KVDB_table(KVDB_EDITEDPLAYERS)->count, 0u) << c.what;
        FE_shutdown();
        MSETUP_clearSides();
    }
}

TEST_F(Editors, SaveAsksAndStartsThePromptFlow)
{
    Screen *screen = open("editplyr", CLUB);
    choose(screen, "SEL1", 4, "AR05");
    ASSERT_TRUE(enabled(screen, "SAVE"));
    // SAVE only asks. A no leaves the change unsaved and the button enabled; a yes hands over to
    // the prompt flow, with this screen as owner, and disables the button at once.
    activate(screen, "SAVE");
    EXPECT_EQ(MSGBOX_state()->replyTag, (uint32_t)XEDIT_TAG_SAVE);
    SCREEN_send(screen, SMSG_ANSWER, XEDIT_TAG_SAVE, MSGBOX_NO);
    EXPECT_TRUE(enabled(screen, "SAVE")) << "a no saves nothing";
    SCREEN_send(screen, SMSG_ANSWER, XEDIT_TAG_SAVE, MSGBOX_YES);
    EXPECT_EQ(MSGFLOW_state()->owner, screen);
    EXPECT_FALSE(enabled(screen, "SAVE"));
    EXPECT_EQ(player(KEEPER).clubPosition, 4) << "the edit stays in the table";
}

TEST_F(Editors, AChangeNotSavedOnAnEarlierVisitStillEnablesSave)
{
    Screen *screen = open("editplyr", CLUB);
    choose(screen, "SEL1", 1, "AR05"); // a defender still sorts before the back (3)
    // Shutting down without saving leaves both the edited record and the unsaved mark in place,
    // and the second visit has to pick up both.
    FE_shutdown();
    screen = open("editplyr", CLUB);
    EXPECT_TRUE(enabled(screen, "SAVE"));
    EXPECT_TRUE(enabled(screen, "RSET")) << "the keeper has his edited record";
    // RSET follows the player being edited, so it goes off for the back. RALL follows the whole
    // table, which still holds the keeper's record.
    edit(screen, 1);
    EXPECT_FALSE(enabled(screen, "RSET")) << "the back has none";
    EXPECT_TRUE(enabled(screen, "RALL"));
    SCREEN_send(screen, SMSG_FLOWNOTICE, 0, 0);
    EXPECT_FALSE(enabled(screen, "SAVE")) << "the save flow reported the table saved";
}

TEST_F(Editors, LeavingOutsideACompetitionKeepsTheEditsForTheNextRun)
{
    struct Case {
        int32_t mode;
        std::string name;
        const char *what;
    } cases[] = {{0, "Al Quill", "game mode 0 keeps them"}, {7, "Al Dun", "a competition does not"}};
    for (const Case &c : cases) {
        SAVE_init();
        SETTINGS_setGameMode(SETTINGS_get(), c.mode);
        // A language the database does not know keeps the images from memory.
        SETTINGS_setLanguage(SETTINGS_get(), 99);
        SAVE_stampSettings();
        // This stores a state without edits. The apply further down can bring back "Al Quill" only
        // if leaving the editor stored the changes again, which happens in mode 0 and not in mode
        // 7.
        SAVE_storeDbChanges(8);
        Screen *screen = open("editplyr", CLUB);
        type(screen, "NAM3", u"Quill");
        SCREEN_send(screen, SMSG_TICK, 0, 0);
        FE_gotoScreen("custmain", 0);
        FE_update();
        FE_shutdown();
        // With the tables emptied, the name read below can come only from the image or from what
        // the save applies.
        KVDB_clearTables();
        SAVE_requestApply();
        SAVE_applySettings();
        EXPECT_EQ(ascii(player(KEEPER).name), c.name) << c.what;
        SAVE_shutdown();
        KVDB_clearTables();
    }
}

TEST_F(Editors, TheTeamNameFollowsTheTypingAndResetAllGivesItBack)
{
    Screen *screen = open("editteam", CLUB);
    // State 1 marks the box as being typed in: ticks store its text, but not an empty one. Once
    // state is 0, a tick refills an empty box with the stored name, here "Ast" and not the image's
    // "Aston".
    object(screen, "EDIT")->state = 1; // being typed in
    type(screen, "EDIT", u"Ast");
    SCREEN_send(screen, SMSG_TICK, 0, 0);
    EXPECT_EQ(ascii(team(CLUB).name), "Ast");
    type(screen, "EDIT", u"");
    SCREEN_send(screen, SMSG_TICK, 0, 0);
    EXPECT_EQ(ascii(team(CLUB).name), "Ast") << "an emptied box is not stored";
    object(screen, "EDIT")->state = 0;
    SCREEN_send(screen, SMSG_TICK, 0, 0);
    char16_t text[64];
    XEDIT_boxText(screen, lbi::id("EDIT"), text);
    EXPECT_EQ(ascii(text), "Ast") << "left blank, the box gets the name back";
    type(screen, "EDIT", u"Aston Villa");
    SCREEN_send(screen, SMSG_TICK, 0, 0);
    EXPECT_EQ(ascii(team(CLUB).name), "Aston Villa");
    MSETUP_buildMatchSide(0, CLUB);
    ASSERT_NE(MSETUP_getSide(0)->teamRecord, nullptr);
    EXPECT_EQ(ascii(MSETUP_getSide(0)->teamRecord->name), "Aston Villa") << "the next match's side";
    EXPECT_TRUE(enabled(screen, "RALL"));
    // RALL only puts up the question. The reset comes with the yes sent after it, which also
    // refreshes the box.
    activate(screen, "RALL");
    EXPECT_EQ(MSGBOX_state()->replyTag, (uint32_t)XEDIT_TAG_RESETALL);
    SCREEN_send(screen, SMSG_ANSWER, XEDIT_TAG_RESETALL, MSGBOX_YES);
    EXPECT_EQ(ascii(team(CLUB).name), "Aston");
    XEDIT_boxText(screen, lbi::id("EDIT"), text);
    EXPECT_EQ(ascii(text), "Aston");
}

TEST_F(Editors, KitStylesAndColoursAreStoredIntoTheTeam)
{
    struct Case {
        int32_t kit, garment;
        const char *list, *arrow;
        int32_t row;
        int32_t byte, stored;
        const char *what;
    } cases[] = {
        {0, 0, "SEL1", "AR05", 17, 0, 17, "first shirt style"},
        {1, 1, "SEL1", "AR05", 12, 4, 11, "second shorts style 12 stores as 11"},
        {0, 1, "VIR2", "AR09", 19, 6, 19, "first shorts colour 2"},
        {1, 2, "VIR1", "AR07", 22, 9, 22, "second socks colour 1"},
    };
    for (const Case &c : cases) {
        Screen *screen = open("editteam", CLUB);
        // Kit and garment are chosen first because SEL1 and the colour lists serve whichever
        // garment is current. With kit 1 and garment 1, row 12 goes to byte 4 of kit2 as 11, while
        // the shirt's row 17 is stored unchanged.
        choose(screen, "NAM1", c.kit, "AR01");
        choose(screen, "TYP1", c.garment, "AR03");
        choose(screen, c.list, c.row, c.arrow);
        KvdbTeamRecord t = team(CLUB);
        EXPECT_EQ((c.kit ? t.kit2 : t.kit1)[c.byte], c.stored) << c.what;
        EXPECT_TRUE(enabled(screen, "SAVE")) << c.what;
        FE_shutdown();
        KVDB_clearTable(KVDB_table(KVDB_EDITEDTEAMS));
    }
}

// The description each changed description hands the preview, kept.
XeditPreview g_shown;

// Copies the whole description, so the test can compare it after the call has returned.
int32_t keepShown(void *data, intptr_t)
{
    g_shown = *static_cast<const XeditPreview *>(data);
    return 0;
}

const XeditPreviewRoutines SHOWN = {no, no, no, keepShown, no};

// A colour chosen for a garment reaches the preview in that garment's
// place of the description and nowhere else (the socks' third colour in
// none: the description keeps two for socks).
TEST_F(Editors, AColourReachesThePreviewInItsGarmentsPlaceOnly)
{
    // A place is garment * 3 plus the list's position: shorts with VIR2 give 3 + 1 = 4. The third
    // socks colour would be 8, one past the eight places, so nothing may change.
    struct Case {
        int32_t garment;
        const char *list, *arrow;
        int32_t place; // -1: none
    } cases[] = {
        {0, "VIR1", "AR07", 0}, {0, "VIR2", "AR09", 1}, {0, "VIR3", "AR11", 2},  {1, "VIR1", "AR07", 3},
        {1, "VIR2", "AR09", 4}, {1, "VIR3", "AR11", 5}, {2, "VIR1", "AR07", 6},  {2, "VIR2", "AR09", 7},
        {2, "VIR3", "AR11", -1},
    };
    XEDIT_usePreviewRoutines(&SHOWN);
    for (const Case &c : cases) {
        Screen *screen = open("editteam", CLUB);
        choose(screen, "TYP1", c.garment, "AR03");
        // g_shown may still describe an earlier case, so a refresh brings it up to date before it
        // is copied for comparison.
        XEDIT_refreshPreview(screen);
        XeditPreview before = g_shown;
        // The new colour has to differ from the one shown, or a choice that did nothing would
        // pass. If the place holds 0 the loop ends at 1; for place -1 it does not run.
        int32_t colour = 0;
        while (c.place >= 0 && before.colours[c.place] == colour)
            colour++; // a colour the place does not hold yet
        choose(screen, c.list, colour, c.arrow);
        for (int32_t i = 0; i < 8; i++)
            EXPECT_EQ(g_shown.colours[i], i == c.place ? colour : before.colours[i])
                << "garment " << c.garment << " " << c.list << ": place " << i;
        FE_shutdown();
        KVDB_clearTable(KVDB_table(KVDB_EDITEDTEAMS));
    }
}

TEST_F(Editors, OwnKitArtAndSocksDisableTheirColourControls)
{
    struct Case {
        uint16_t team;
        int32_t kit, garment;
        // The flag first covers VIR1 and PRIM, and third covers VIR3 and TERT; each pair is
        // enabled and disabled together.
        bool first, third;
        const char *what;
    } cases[] = {
        {ARTFUL, 0, 0, false, false, "own kit art, first kit"},
        {ARTFUL, 1, 0, false, false, "own kit art, second kit"},
        {CLUB, 0, 0, true, true, "a plain shirt"},
        {CLUB, 0, 2, true, false, "socks have two colours"},
    };
    for (const Case &c : cases) {
        Screen *screen = open("editteam", c.team);
        choose(screen, "NAM1", c.kit, "AR01");
        choose(screen, "TYP1", c.garment, "AR03");
        EXPECT_EQ(enabled(screen, "VIR1"), c.first) << c.what;
        EXPECT_EQ(enabled(screen, "PRIM"), c.first) << c.what;
        EXPECT_EQ(enabled(screen, "VIR3"), c.third) << c.what;
        EXPECT_EQ(enabled(screen, "TERT"), c.third) << c.what;
        FE_shutdown();
    }
    // Another shirt style shows the colours again; style 42 hides them.
    Screen *screen = open("editteam", ARTFUL);
    // Row 42 is already selected on opening, because world() gave this club its own kit art.
    EXPECT_EQ(pickertest::PickerTest::row(object(screen, "SEL1")), 42);
    choose(screen, "SEL1", 3, "AR05");
    EXPECT_TRUE(enabled(screen, "VIR1"));
    EXPECT_EQ(team(ARTFUL).kit1[0], 3);
    choose(screen, "SEL1", 42, "AR05");
    EXPECT_FALSE(enabled(screen, "VIR1"));
}

} // namespace
