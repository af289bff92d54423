// The team-management screens over a small world: the edit record's
// takers and changes, the formation screen's lists, arrows, slider and
// tactic sets, keeping and discarding on the way out, the takers screen's
// choices and markers, and the strategy screen's values.
#include "game/fe/screens/tmgmt.h"
#include "game/fe/screens/tmgmt/tmedit.h"
#include "game/fe/screens/tmgmt/tmgmt_internal.h"

#include "game/data/db/kvdb_squad.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/fetm/fetm.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/kinds/picture.h"
#include "game/fe/kinds/text.h"
#include "game/fe/kinds/widgetdraw.h"
#include "game/fe/screens/tmlist.h"
#include "tests/game/fe/screens/picker_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using pickertest::label;
using pickertest::listBox;
using pickertest::trace;

// CLUB has a full eleven and SEVENS seven players, which gives the formation screen two different
// lists to choose from.
constexpr uint16_t CLUB = 1, SEVENS = 4;

// Club 1 of the small world, and a club of seven players.
KvdbwWorld world()
{
    // The small world is extended, not replaced, so CLUB keeps its own squad and tactics.
    KvdbwWorld w = kvdbSmallWorld();
    std::vector<uint16_t> seven;
    for (uint16_t id = 401; id <= 407; id++) {
        // The last argument is 0 for player 401 alone: 402 % 19 is 3 and 407 % 19 is 8, so none of
        // the others comes to 0.
        w.players.push_back(kvdbPlayer(id, u"Cy", u"Orm", (uint8_t)(id == 401 ? 0 : id % 19)));
        seven.push_back(id);
    }
    w.teams.push_back(kvdbTeam(SEVENS, u"Sevens", seven));
    w.leagues[1].ids.push_back(SEVENS);
    return w;
}

// A slider whose value runs from 0 to 4. Offsets count from the start of the object's record, and
// the kind's own bytes begin at 184, so 328 becomes index 144 and 336 becomes 152.
lbi::Object slider(const char *id)
{
    lbi::Object o;
    o.kind = 9;
    o.id = lbi::id(id);
    o.w = 100;
    o.h = 16;
    o.kindBytes.assign(360 - 184, 0);
    lbi::putf(o.kindBytes, 328 - 184, 100.0f); // track end
    lbi::put32(o.kindBytes, 336 - 184, 4);     // maximum
    return o;
}

// A card marker with the red and the yellow card as its frames.
lbi::Object marker(const char *id)
{
    lbi::Object o;
    o.kind = 0;
    o.id = lbi::id(id);
    o.kindBytes.assign(1564 - 184, 0);
    // The number of frames, then their picture ids 16 bytes apart: frame 0 is RED1 and frame 1 is
    // YEL1. The card test reads those two indices back.
    lbi::put16(o.kindBytes, 248 - 184, 2);
    lbi::put32(o.kindBytes, 260 - 184, lbi::id("RED1"));
    lbi::put32(o.kindBytes, 276 - 184, lbi::id("YEL1"));
    return o;
}

// The parts the formation screen works with: lists for the tactic set, the three line styles and
// the formation, a label for each set, the slider, and bare objects for the arrows and buttons.
// The arrows go by number: 1 the set, 3 attack style, 4 midfield style, 5 defence style, 6 the
// slider and 7 the formation.
std::vector<lbi::Object> formationObjects()
{
    std::vector<lbi::Object> o = {listBox("IGMS", 3, 100), listBox("DFNC", 1, 100), listBox("MIDS", 1, 100),
                                  listBox("FORW", 1, 100), listBox("NUMS", 8, 100), label("IG01"),
                                  label("IG02"),           label("IG03"),           slider("THUM")};
    for (const char *id : {"ARL1", "ARR1", "ARL3", "ARR3", "ARL4", "ARR4", "ARL5", "ARR5", "ARL6", "ARR6", "ARL7",
                           "ARR7", "TMFL", "EXIT", "FRWD", "IBAC"})
        o.push_back(trace(id));
    return o;
}

// Fixture for the screens on a club from the database. A test opens a screen, works it by
// messages, and reads the outcome with stored(), which asks the database and not the screen. The
// screens share one context and one edit record, so both are cleared before and after each test.
class TeamMgmt : public pickertest::PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        attach(world());
        MSETUP_setTeam(0, CLUB);
        *TMGMT_context() = TeamMgmtContext{};
    }
    void TearDown() override
    {
        // Without the leaving flag the release gives up the edit record too; with it set, the
        // record would stay for another screen of the family.
        TMGMT_context()->leaving = 0;
        TMGMT_release(nullptr);
        *TMGMT_context() = TeamMgmtContext{};
        if (FETM_hasCup())
            FETM_purgeCup();
        PickerTest::TearDown();
    }
    Screen *open(const char *name, const std::vector<lbi::Object> &objects)
    {
        FE_init(0);
        fegridfontuse();
        FEOBJ_registerKind(fetest::KIND_TRACE, fetest::traceKind);
        FE_registerScreens();
        FETM_initCup(0, 0);
        fetest::files()[std::string("tm/") + name + ".lbi"] = lbi::build({}, objects).bytes;
        // The notice and the leave question open as a popup with this layout, so it is supplied
        // with whichever screen is opened.
        fetest::files()["common/message.lbi"] = lbi::build({}, {trace("BTN1"), trace("BTN2")}).bytes;
        FE_gotoScreen(name, 0);
        FE_update();
        Screen *top = SCREEN_topNonPopup();
        EXPECT_TRUE(top && std::string(top->name) == name);
        return top;
    }
    // The front end closed as a stay ends, the family released first.
    static void close()
    {
        // The family is released while the front end still runs; after the shutdown the next
        // open() can start from nothing.
        TMGMT_context()->leaving = 0;
        TMGMT_release(nullptr);
        FE_shutdown();
    }
    // The value goes along as the message's last argument. On the takers screen it tells choosing
    // a player, 0, from accepting a row, 0x40000000.
    static void activate(Screen *screen, const char *id, intptr_t value = 0)
    {
        SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)FEOBJ_findChild(screen, lbi::id(id)), value);
    }
    static void nav(Screen *screen, const char *id)
    {
        SCREEN_send(screen, SMSG_NAVBUTTON, (intptr_t)FEOBJ_findChild(screen, lbi::id(id)), 1);
    }
    // Only the cursor moves. The screen takes the new row when an arrow or the list itself is
    // activated afterwards.
    static void select(Screen *screen, const char *id, int32_t row)
    {
        FEOBJ_send(list(screen, id), LIST_SELECT, 0, row);
    }
    // Gives a sheet even for a club without a record in the tactics table, so it can be used for
    // the state before an edit as well as after one.
    static TeamSheet stored(int32_t team = CLUB)
    {
        TeamSheet s{};
        KVDB_getSquad(&s, team, 0);
        return s;
    }
    // The three numbers of the formation's name, from defence to attack; entry 0 is left out.
    // Unlike these counts, the styles below start at index 0.
    static std::vector<int> lines(const TacticSet &set)
    {
        return {set.lineCounts[1], set.lineCounts[2], set.lineCounts[3]};
    }
    static std::vector<int> styles(const TacticSet &set)
    {
        return {set.lineShapes[0], set.lineShapes[1], set.lineShapes[2]};
    }
    static uint8_t colour(Screen *screen, const char *id)
    {
        return WIDGET_part<StaticText>(FEOBJ_findChild(screen, lbi::id(id)))->colour;
    }
    // Looks a formation up by name in the list for eleven players, so that tests don't depend on
    // its place there. An unknown name gives -1, which matches no formation.
    static int32_t formationIndex(const char *name)
    {
        const FormationList &eleven = FormationChoices[0];
        for (int32_t i = 0; i < eleven.count; i++)
            if (std::strcmp(eleven.choices[i].name, name) == 0)
                return i;
        return -1;
    }
};

// The first part is about who may take what. Slots 0 to 3 are free of limits here, but among the
// penalty slots 4 to 8 a player may stand once: 107 gets slot 4, is refused slot 6, and can still
// take slot 0. The second part is about what counts as a change.
TEST_F(TeamMgmt, TheEditRecordRefusesASecondPenaltySlotAndCountsOnlyRealChanges)
{
    ASSERT_NE(TMEDIT_create(0), nullptr);
    ASSERT_EQ(TMEDIT_load(CLUB, 0, nullptr, nullptr), 1);
    const uint32_t player = 107;
    struct Case {
        int32_t slot;
        int32_t refused;
        const char *what;
    } cases[] = {
        {4, 0, "first penalty taker"},
        {6, 1, "a second penalty slot for the same player"},
        {0, 0, "a corner slot for a penalty taker"},
        {9, 1, "a slot past the nine"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TMEDIT_setTaker(c.slot, player), c.refused) << c.what;
    uint32_t takers[SHEET_TAKERCOUNT];
    TMEDIT_getTakers(takers);
    EXPECT_EQ(takers[4], player);
    EXPECT_EQ(takers[0], player);
    EXPECT_NE(takers[6], player);

    // Only the active set changed: no change.
    ASSERT_EQ(TMEDIT_load(CLUB, 0, nullptr, nullptr), 1);
    TMEDIT_setTacticSet(2);
    EXPECT_EQ(TMEDIT_changes(nullptr, nullptr), 0);
    TMEDIT_setTaker(1, player);
    // The second value starts at 1 so that the 0 expected below has to be written.
    int32_t room = 0, has = 1;
    EXPECT_EQ(TMEDIT_changes(&room, &has), 1);
    EXPECT_EQ(has, 0) << "the club has no stored tactics yet";
    // The club needs a new record for its first tactics, so the room reported is the free count
    // less that one.
    EXPECT_EQ(room, KVDB_getFreeCount(KVDB_table(KVDB_SQUADS)) - 1);
}

// In a match the record keeps takers as places in the side's squad and not as ids. Player 502 is
// the third of 500, 501 and 502, so slot 2 holds index 2. An id outside the squad is refused, and
// slot 3 keeps its 0.
TEST_F(TeamMgmt, InAMatchATakerIsASidePlayerIndexAndOthersAreRefused)
{
    KvdbPlayerRecord players[3] = {};
    MatchTeamSetup *side = MSETUP_getSide(0);
    for (int i = 0; i < 3; i++) {
        players[i].id = (uint16_t)(500 + i);
        side->squadPlayers[i] = &players[i];
    }
    side->squadCount = 3;
    // The 1 creates the record for a match; the club tests pass 0.
    ASSERT_NE(TMEDIT_create(1), nullptr);
    EXPECT_EQ(TMEDIT_setTaker(2, 502), 0);
    EXPECT_EQ(TMEDIT_get()->working.takers[2], 2) << "the side's third player";
    EXPECT_EQ(TMEDIT_setTaker(3, 107), 1) << "not a player of the side";
    EXPECT_EQ(TMEDIT_get()->working.takers[3], 0);
}

// The number of players decides the list: seven formations for eleven players, a single one for
// seven. The cursor must also start on the formation the stored sheet has.
TEST_F(TeamMgmt, TheFormationScreenListsTheFormationsOfThePlayerCount)
{
    struct Case {
        uint16_t team;
        std::vector<std::string> formations;
    } cases[] = {
        {CLUB, {"3-4-3", "3-5-2", "4-3-3", "4-4-2", "4-5-1", "5-3-2", "5-4-1"}},
        {SEVENS, {"3-2-1"}},
    };
    for (const Case &c : cases) {
        MSETUP_setTeam(0, c.team);
        Screen *screen = open("tmform", formationObjects());
        EXPECT_EQ(rows(list(screen, "NUMS")), c.formations) << c.team;
        EXPECT_EQ(rows(list(screen, "IGMS")).size(), 3u);
        const TacticSet set = stored(c.team).tacticSets[0];
        // Builds the name out of the stored line counts, for example 4, 4 and 2 into "4-4-2", and
        // compares it with the row under the cursor.
        EXPECT_EQ(c.formations[row(list(screen, "NUMS"))],
                  std::to_string(set.lineCounts[1]) + "-" + std::to_string(set.lineCounts[2]) + "-" +
                      std::to_string(set.lineCounts[3]));
        // open() starts the front end from scratch, so each case closes its own before the next.
        close();
    }
}

// Reached from the menus before any team was picked, the family takes the
// front end's default pair, and a picked team once there is one.
TEST_F(TeamMgmt, WithNoTeamChosenTheDefaultHomeTeamIsManaged)
{
    // Both 0 and 0xFFFF mean that no team was picked. The league is cleared as well, so nothing of
    // an earlier choice is left to fall back on.
    for (uint16_t none : {(uint16_t)0, (uint16_t)0xFFFF}) {
        MSETUP_setLeague(0, 0xFFFF);
        MSETUP_setTeam(0, none);
        open("tmform", formationObjects());
        // As a signed value 0xFFFF is -1, so the one check for at least 1 rules out both empty
        // values.
        const int16_t team = (int16_t)MSETUP_getTeam(0);
        EXPECT_GE(team, 1) << none;
        EXPECT_EQ(TMGMT_context()->team, (uint32_t)team) << none;
        close();
    }
    // A team that was picked must be taken as it is and not replaced by the default.
    MSETUP_setTeam(0, SEVENS);
    open("tmform", formationObjects());
    EXPECT_EQ(TMGMT_context()->team, SEVENS);
    close();
}

// With one formation in the list an arrow wraps round to the same one. The press still stores the
// sheet and marks it changed, so the flag is cleared before each press to see that the press sets
// it.
TEST_F(TeamMgmt, SevenPlayersKeepTheirOneFormationAndEveryPressStoresAgain)
{
    MSETUP_setTeam(0, SEVENS);
    Screen *screen = open("tmform", formationObjects());
    EXPECT_EQ(TMGMT_isChanged(), 0u);
    for (const char *arrow : {"ARR7", "ARL7"}) {
        TMGMT_setChanged(0);
        activate(screen, arrow);
        EXPECT_EQ(lines(stored(SEVENS).tacticSets[0]), (std::vector<int>{3, 2, 1})) << arrow;
        EXPECT_EQ(TMGMT_isChanged(), 1u) << arrow;
    }
    // The club had no record at first; a found index proves that one was made, which stored()
    // alone could not tell.
    EXPECT_GE(KVDB_find(KVDB_table(KVDB_SQUADS), SEVENS, nullptr), 0) << "stored into the tactics table";
}

// The loop steps back to the first formation, and there are seven, so eight presses are enough and
// a stuck arrow can't run for ever. One more step back must give the last, 5-4-1, and a step
// forward the first, 3-4-3.
TEST_F(TeamMgmt, TheFormationArrowsWrapAndResetTheLineStyles)
{
    Screen *screen = open("tmform", formationObjects());
    // From the first formation back to the last, then forward to the first.
    for (int i = 0; i < 8 && TMGMT_context()->formation != 0; i++)
        activate(screen, "ARL7");
    activate(screen, "ARL7");
    EXPECT_EQ(lines(stored().tacticSets[0]), (std::vector<int>{5, 4, 1}));
    // Moves the defence away from its first style, so that the check on the styles shows they were
    // chosen anew with the formation and not carried over.
    activate(screen, "ARR5"); // a defence style other than the first
    activate(screen, "ARR7");
    const TacticSet set = stored().tacticSets[0];
    EXPECT_EQ(lines(set), (std::vector<int>{3, 4, 3}));
    EXPECT_EQ(styles(set), (std::vector<int>{0, 4, 3})) << "the first style of each new list";
    EXPECT_EQ(TMGMT_context()->formation, formationIndex("3-4-3"));
}

// Each line has its own list of styles, which depends on how many players stand in it, and an
// arrow wraps inside that list without touching the other two lines.
TEST_F(TeamMgmt, TheStyleArrowsWrapInTheirLine)
{
    Screen *screen = open("tmform", formationObjects());
    // Seven formations need at most six presses to reach 5-3-2 from wherever the club starts; the
    // bound ends the loop if the arrow does nothing.
    for (int i = 0; i < 8 && TMGMT_context()->formation != formationIndex("5-3-2"); i++)
        activate(screen, "ARR7");
    // Defence of five: 5, 7, 6, 8; midfield of three: 1, 2, 3; attack of two: 1, 2.
    struct Case {
        const char *arrow;
        std::vector<int> styles;
    } cases[] = {{"ARL5", {8, 1, 1}}, {"ARR5", {5, 1, 1}}, {"ARR5", {7, 1, 1}},
                 {"ARL4", {7, 3, 1}}, {"ARR3", {7, 3, 2}}, {"ARR3", {7, 3, 1}}};
    // The cases build on each other, so their order matters. Defence goes from 5 back to 8, on to
    // 5 and then 7; midfield from 1 back to 3; attack from 1 to 2 and round to 1.
    for (const Case &c : cases) {
        activate(screen, c.arrow);
        EXPECT_EQ(styles(stored().tacticSets[0]), c.styles) << c.arrow;
    }
}

// The slider shows 4 minus the stored style, so the two ends are swapped: style 4 puts the thumb
// at 0, a thumb at 4 stores 0, and a thumb at 1 stores 3. Both ways are checked, as inverting only
// one would move the value each time the screen is opened.
TEST_F(TeamMgmt, TheSliderIsShownInverted)
{
    TeamSheet sheet = stored();
    sheet.tacticSets[0].style = 4;
    // Stored before the screen opens, since the thumb is placed from the stored sheet on entry.
    ASSERT_EQ(KVDB_storeSquad(&sheet, CLUB), 1);
    Screen *screen = open("tmform", formationObjects());
    FrontEndObject *thumb = list(screen, "THUM");
    EXPECT_EQ(FEOBJ_send(thumb, 1301, 0, 0), 0);
    // Message 1300 sets the slider's value and 1301 reads it. Setting it stores nothing until the
    // screen hears of it through THUM or one of its arrows.
    FEOBJ_send(thumb, 1300, 0, 4);
    activate(screen, "THUM");
    EXPECT_EQ(stored().tacticSets[0].style, 0);
    FEOBJ_send(thumb, 1300, 0, 1);
    activate(screen, "ARR6");
    EXPECT_EQ(stored().tacticSets[0].style, 3);
}

// The chosen set is held twice, in the context for the screen and in the edit record for the
// edits. They have to move together, or the arrows would change a set other than the one shown.
// The chosen set's label has colour 3, another set's colour 1.
TEST_F(TeamMgmt, SwitchingTheTacticSetMovesTheEditsAndTheLabelColours)
{
    Screen *screen = open("tmform", formationObjects());
    EXPECT_EQ(colour(screen, "IG01"), 3);
    EXPECT_EQ(colour(screen, "IG02"), 1);
    const TeamSheet before = stored();
    select(screen, "IGMS", 1);
    activate(screen, "ARR1");
    EXPECT_EQ(TMGMT_context()->tacticSet, 1u);
    EXPECT_EQ(TMEDIT_get()->tacticSet, 1u);
    EXPECT_EQ(colour(screen, "IG01"), 1);
    EXPECT_EQ(colour(screen, "IG02"), 3);
    // The formation is changed after the switch to tell the sets apart: set 1 must differ from
    // before and set 0 must be as it was.
    activate(screen, "ARR7");
    const TeamSheet after = stored();
    EXPECT_NE(lines(after.tacticSets[1]), lines(before.tacticSets[1]));
    EXPECT_EQ(lines(after.tacticSets[0]), lines(before.tacticSets[0])) << "set 0 is not the one edited";
}

// On the way out the slots of tactic set 0 are put back to those the screen was entered with,
// unless its formation has changed. The old places would not suit the new lines, so then the
// stored ones are kept.
TEST_F(TeamMgmt, LeavingRestoresTacticSetZerosPlayersOnlyWhenItsFormationIsUnchanged)
{
    struct Case {
        bool changeFormation;
        bool entrySlots;
    } cases[] = {{false, true}, {true, false}};
    for (const Case &c : cases) {
        Screen *screen = open("tmform", formationObjects());
        // A copy, taken before anything is changed, to compare with after the screen has been
        // left.
        const TeamSheet entry = TMGMT_context()->entry;
        if (c.changeFormation)
            activate(screen, "ARR7");
        // The sheet stored with two of set 0's players swapped.
        TeamSheet moved = stored();
        // Swaps two players behind the screen's back, directly in the database. The formation
        // stays the same, so leaving has to notice this by the slots alone.
        std::swap(moved.tacticSets[0].slots[1].playerId, moved.tacticSets[0].slots[2].playerId);
        ASSERT_EQ(KVDB_storeSquad(&moved, CLUB), 1);
        const TeamSheet kept = stored();
        TMGMT_leave(screen);
        const TeamSheet left = stored();
        bool same = std::memcmp(left.tacticSets[0].slots, entry.tacticSets[0].slots, sizeof entry.tacticSets[0].slots) == 0;
        EXPECT_EQ(same, c.entrySlots) << c.changeFormation;
        if (!c.entrySlots) {
            EXPECT_EQ(std::memcmp(left.tacticSets[0].slots, kept.tacticSets[0].slots, sizeof kept.tacticSets[0].slots), 0);
        }
        FE_update();
        EXPECT_STREQ(SCREEN_topNonPopup()->name, "tmmain");
        // Drops the stored tactics so that the second case starts from the club's own again, then
        // closes the screen family.
        KVDB_clearTables();
        close();
    }
}

// Keep and discard differ in what remains afterwards: keep leaves the edited formation in the
// table, discard brings the entered one back. Both then lead to the main screen of the family.
TEST_F(TeamMgmt, KeepCommitsTheTacticsAndDiscardUndoesThem)
{
    const TeamSheet original = stored();
    struct Case {
        intptr_t tag;
        bool kept;
    } cases[] = {{TMGMT_TAGKEEP, true}, {TMGMT_TAGDISCARD, false}};
    for (const Case &c : cases) {
        // The kept tactics of the first case would otherwise be the starting point of the second,
        // and no longer match the original taken above.
        KVDB_clearTables();
        Screen *screen = open("tmform", formationObjects());
        activate(screen, "ARR7");
        const TeamSheet edited = stored();
        ASSERT_NE(lines(edited.tacticSets[0]), lines(original.tacticSets[0]));
        SCREEN_send(screen, SMSG_ANSWER, c.tag, 1);
        EXPECT_EQ(lines(stored().tacticSets[0]), lines(c.kept ? edited.tacticSets[0] : original.tacticSets[0]))
            << c.tag;
        // An undo throws away what was stored but not committed. The kept formation must survive
        // it, and a discarded one must not come back through it.
        KVDB_undoTable(KVDB_table(KVDB_SQUADS));
        EXPECT_EQ(lines(stored().tacticSets[0]), lines(c.kept ? edited.tacticSets[0] : original.tacticSets[0]))
            << "what is committed survives an undo";
        FE_update();
        EXPECT_STREQ(SCREEN_topNonPopup()->name, "tmmain");
        close();
    }
}

// With no free record the club's tactics can't be stored, as it has none to overwrite. The arrow
// then changes nothing in the database, and leaving must show the notice and not add a record.
TEST_F(TeamMgmt, AFullTacticsTableShowsItsNoticeAndKeepsNothing)
{
    KvdbTable *table = KVDB_table(KVDB_SQUADS);
    // Fills the table with ids from 1000 up, away from the clubs of this world. The upper limit
    // ends the loop if the free count does not fall.
    for (uint32_t id = 1000; KVDB_getFreeCount(table) > 0 && id < 2048; id++) {
        int32_t at = KVDB_insertRecord(table, id);
        ASSERT_GE(at, 0);
        std::memcpy(KVDB_record(table, at), &id, sizeof id); // the key: the team id in the first word
    }
    ASSERT_EQ(KVDB_getFreeCount(table), 0);
    // Committed, so that an undo on the way out can't take the filling records away and make room.
    KVDB_commitTable(table);
    const TeamSheet original = stored();
    Screen *screen = open("tmform", formationObjects());
    TMEDIT_setTaker(0, 110); // a change the edit record sees
    activate(screen, "ARR7");
    EXPECT_EQ(lines(stored().tacticSets[0]), lines(original.tacticSets[0])) << "nothing could be stored";
    // Leaving sees the taker set above as a change that needs a record, finds no room, and opens
    // the notice above the screen. SCREEN_top() is read here because the notice is a popup.
    TMGMT_leave(screen);
    FE_update();
    ASSERT_NE(SCREEN_top(), nullptr);
    EXPECT_STREQ(SCREEN_top()->name, "message") << "the notice of the full table";
    EXPECT_LT(KVDB_find(table, CLUB, nullptr), 0);
}

// Outside a match there is no separate question screen, so the name stays null and EXIT opens the
// common message.
TEST_F(TeamMgmt, TheExitButtonAsksTheOrdinaryQuestionInTheFrontEnd)
{
    Screen *screen = open("tmform", formationObjects());
    EXPECT_EQ(TMGMT_context()->exitScreen, nullptr);
    nav(screen, "EXIT");
    FE_update();
    ASSERT_NE(SCREEN_top(), nullptr);
    EXPECT_STREQ(SCREEN_top()->name, "message");
    // In a match each screen's question has its own screen.
    TMGMT_context()->inMatch = 1;
    struct Case {
        int32_t index;
        const char *screen;
    } cases[] = {{0, nullptr}, {1, "pmformes"}, {2, "pmposmes"}, {3, "pmstrmes"},
                 {4, "pmkicmes"}, {5, "pmsubmes"}, {6, nullptr}, {7, nullptr}};
    for (const Case &c : cases) {
        // The cases run in order on one context: after 5 has set a name, 6 must clear it again and
        // not leave the old one standing.
        TMGMT_setExitScreen(c.index);
        // Both names become strings with null as the empty one, because a string can't be made
        // from a null pointer.
        EXPECT_EQ(TMGMT_context()->exitScreen ? std::string(TMGMT_context()->exitScreen) : std::string(),
                  c.screen ? std::string(c.screen) : std::string())
            << c.index;
    }
}

// The four rows of KIKR are the takers 0 to 3 and the five rows of PNNM the takers 4 to 8, nine in
// all. ATRI needs two rows, one for the headers and one for the player's values.
std::vector<lbi::Object> kickObjects()
{
    std::vector<lbi::Object> o = {listBox("PLYR", 16, 200, "w30{%s}w120{%s}w40{%s}"), listBox("KIKR", 4, 120),
                                  listBox("PNNM", 5, 120), listBox("ATRI", 2, 400)};
    for (const char *id : {"CR01", "CR02", "CR03"})
        o.push_back(marker(id));
    for (const char *id : {"EXIT", "FRWD", "IBAC"})
        o.push_back(trace(id));
    return o;
}

// Placing a taker takes two steps: a player is chosen in the list, then a row of one of the taker
// lists is accepted for him. A row number is turned into a slot by its list, so KIKR row 2 is
// taker 2 and PNNM row 0 is taker 4.
TEST_F(TeamMgmt, TheTakersScreenPlacesTheChosenPlayerAndRefusesASecondPenalty)
{
    Screen *screen = open("tmkick", kickObjects());
    ASSERT_GE(PICKER_getCount(0, 0), 11);
    // Gives back the id of the player now chosen, which the test compares with the takers later
    // on.
    auto choose = [&](int32_t row) {
        select(screen, "PLYR", row);
        activate(screen, "PLYR", 0);
        return (uint32_t)PICKER_getSelected(0);
    };
    auto accept = [&](const char *id, int32_t row) {
        select(screen, id, row);
        activate(screen, id, 0x40000000);
    };
    uint32_t takers[SHEET_TAKERCOUNT];
    uint32_t player = choose(3);
    accept("KIKR", 2);
    // Accepting uses the choice up, so the same player has to be chosen once more for his second
    // duty.
    player = choose(3);
    accept("PNNM", 0);
    TMEDIT_getTakers(takers);
    EXPECT_EQ(takers[2], player);
    EXPECT_EQ(takers[4], player);
    EXPECT_EQ(TMGMT_isChanged(), 1u);

    TMGMT_setChanged(0);
    uint32_t penaltyOne = takers[5];
    select(screen, "PLYR", 0);
    uint32_t other = 0;
    // Goes through the rows until the player who already has slot 5 is the chosen one. Stopping
    // right there matters, since a further step would choose someone else.
    for (int32_t r = 0; r < PICKER_getCount(0, 0) && !other; r++) {
        if (choose(r) == penaltyOne)
            other = penaltyOne;
    }
    ASSERT_EQ(other, penaltyOne);
    // Row 3 is slot 7, a second penalty for the same player. The refusal must leave the slot alone
    // and must not mark the sheet changed, which is why the flag was cleared before.
    accept("PNNM", 3);
    TMEDIT_getTakers(takers);
    EXPECT_EQ(takers[5], penaltyOne);
    EXPECT_NE(takers[7], penaltyOne) << "refused: he takes penalty 1";
    EXPECT_EQ(TMGMT_isChanged(), 0u);

    // Accepting with nobody chosen changes nothing.
    accept("KIKR", 0);
    uint32_t again[SHEET_TAKERCOUNT];
    TMEDIT_getTakers(again);
    EXPECT_TRUE(std::equal(takers, takers + SHEET_TAKERCOUNT, again));
}

// The screen is opened twice: once to learn the order of the rows and where the first goalkeeper
// stands, then again after cards have been stored for the first two players.
TEST_F(TeamMgmt, AGoalkeeperShowsTheSecondAttributeHeadersAndCardsShowTheirColour)
{
    // Club 1 lists its goalkeepers (positions 0) among its players; give the
    // first listed player a yellow and a red card, the second a yellow one.
    Screen *probe = open("tmkick", kickObjects());
    uint32_t first = 0, second = 0;
    KvdbPlayerRecord p{};
    int32_t keeperRow = -1;
    for (int32_t r = 0; r < PICKER_getCount(0, 0); r++) {
        PICKER_getPlayerRecord(0, r, &p);
        if (r == 0)
            first = p.id;
        if (r == 1)
            second = p.id;
        if (p.clubPosition == 0 && keeperRow < 0)
            keeperRow = r;
    }
    (void)probe;
    close();
    for (auto [id, red] : {std::pair{first, 1}, std::pair{second, 0}}) {
        KvdbStatsRecord record{};
        // The index found while reading is handed back when storing, so the record goes to its own
        // place.
        int32_t at = KVDB_getStats(&record, (int32_t)id, 0);
        record.teamId = CLUB;
        record.yellowCards = 1;
        record.redCards = (uint8_t)red;
        // One point for the yellow card and two more for a red one: 3 for the first player and 1
        // for the second.
        record.disciplinePoints = (uint8_t)(1 + 2 * red);
        ASSERT_EQ(KVDB_storeStats(&record, (int32_t)id, at, 0), 1);
    }
    Screen *screen = open("tmkick", kickObjects());
    // Gives -1 for a hidden marker, so one number tells both whether a marker shows and which card
    // it has.
    auto frame = [&](const char *id) {
        FrontEndObject *o = FEOBJ_findChild(screen, lbi::id(id));
        return FEOBJ_isHidden(o) ? -1 : WIDGET_part<Picture>(o)->current;
    };
    EXPECT_EQ(frame("CR01"), 0) << "RED1 for a yellow and a red";
    EXPECT_EQ(frame("CR02"), 1) << "YEL1";
    EXPECT_EQ(frame("CR03"), -1);

    ASSERT_GE(keeperRow, 0);
    // The level picks the set of attribute headers: 3 for a goalkeeper, 0 for another player. If
    // the goalkeeper stands in row 0, row 1 is used for the second case.
    struct Case {
        int32_t row;
        uint32_t level;
    } cases[] = {{keeperRow, 3}, {keeperRow == 0 ? 1 : 0, 0}};
    for (const Case &c : cases) {
        PICKER_getPlayerRecord(0, c.row, &p);
        // The row taken for an outfield player may hold a second goalkeeper, and then this case
        // has nothing to show.
        if (c.level == 0 && p.clubPosition == 0)
            continue;
        select(screen, "PLYR", c.row);
        activate(screen, "PLYR", 1);
        EXPECT_EQ(PICKER_getLevel(1, 0)->currentLevel, c.level) << c.row;
        EXPECT_EQ(rows(list(screen, "ATRI")).size(), 2u) << "the headers and the player's values";
    }
}

// The flag leaves out PAS2, because the screen has to work with a layout that lacks that list.
std::vector<lbi::Object> strategyObjects(bool passing = true)
{
    std::vector<lbi::Object> o = {listBox("IGMS", 3, 100), listBox("ATK2", 3, 100), listBox("DEF2", 3, 100),
                                  listBox("MRK2", 2, 100), listBox("STAT", 1, 100)};
    if (passing)
        o.push_back(listBox("PAS2", 2, 100));
    for (const char *id : {"ARL1", "ARR1", "ARL3", "ARR3", "ARL4", "ARR4", "ARL5", "ARR5", "ARL6", "ARR6", "TMFL",
                           "EXIT", "FRWD", "IBAC"})
        o.push_back(trace(id));
    return o;
}

// Each list gives one value by its row, and a single arrow stores the four together: attack row 2,
// defence row 1, passing row 1 and marking row 1. Without PAS2 the third value is 0 and the others
// are still stored.
TEST_F(TeamMgmt, TheStrategyScreenStartsOnSetZeroAndStoresAllFourValues)
{
    struct Case {
        bool passing;
        std::vector<int> values;
    } cases[] = {{true, {2, 1, 1, 1}}, {false, {2, 1, 0, 1}}};
    for (const Case &c : cases) {
        KVDB_clearTables();
        // A set left over from another screen. This screen must go back to set 0 on entry, and the
        // values are then looked for in that set.
        TMGMT_context()->tacticSet = 2;
        Screen *screen = open("tmstrat", strategyObjects(c.passing));
        EXPECT_EQ(TMGMT_context()->tacticSet, 0u);
        EXPECT_EQ(row(list(screen, "IGMS")), 0);
        select(screen, "ATK2", 2);
        select(screen, "DEF2", 1);
        select(screen, "PAS2", 1);
        select(screen, "MRK2", 1);
        activate(screen, "ARR4");
        const TacticSet set = stored().tacticSets[0];
        EXPECT_EQ((std::vector<int>{set.setting1, set.setting2, set.setting3, set.setting4}), c.values) << c.passing;
        EXPECT_EQ(TMGMT_isChanged(), 1u);
        close();
    }
}

// STAT is a list that acts as a button here. The handler asks for the formation screen, and the
// update after it makes the switch.
TEST_F(TeamMgmt, StatLeadsBackToTheFormationScreen)
{
    Screen *screen = open("tmstrat", strategyObjects());
    SCREEN_send(screen, SMSG_NAVBUTTON, (intptr_t)FEOBJ_findChild(screen, lbi::id("STAT")), 1);
    FE_update();
    EXPECT_STREQ(SCREEN_topNonPopup()->name, "tmform");
}

// A row consists of the shirt number, the short name and a last field, parted by semicolons. The
// first name is cut to its initial by its stored length: 3 for "Ann" makes "Ann Tovar" into
// "A.Tovar". Position 0 and kind 1 give a 0, which leaves the row out.
TEST_F(TeamMgmt, PositionNamesAndPlayerRows)
{
    EXPECT_EQ(std::u16string(TMGMT_positionName(19)), u"");
    PlayerRowEntry entry{};
    const char16_t name[] = u"Ann Tovar";
    // The size counts the terminator too, so the name is ended in the record.
    std::memcpy(entry.player.name, name, sizeof name);
    entry.player.firstNameLength = 3;
    entry.player.clubNumber = 7;
    struct Case {
        uint32_t position, kind;
        int32_t shown;
    } cases[] = {{3, 0, 1}, {0, 0, 0}, {3, 1, 0}};
    for (const Case &c : cases) {
        entry.shownPosition = c.position;
        entry.kind = c.kind;
        char16_t text[64] = {};
        EXPECT_EQ(TMGMT_formatPlayerRow(nullptr, 0, &entry, text, 64), c.shown) << c.position << c.kind;
        if (c.shown) {
            std::u16string s(text);
            // Cuts the text at its last semicolon, so the check does not depend on the wording of
            // the last field.
            EXPECT_EQ(s.substr(0, s.rfind(u';')), u"7;A.Tovar");
        }
    }
}

} // namespace

namespace {

// The takers go through the same two answers as a formation, but are put in place by hand on the
// takers screen. Keep must bring the new taker into the stored sheet, and discard must leave the
// old one there.
TEST_F(TeamMgmt, TheTakersAreKeptIntoTheTacticsTableOrThrownAway)
{
    struct Case {
        intptr_t tag;
        bool kept;
    } cases[] = {{TMGMT_TAGKEEP, true}, {TMGMT_TAGDISCARD, false}};
    for (const Case &c : cases) {
        KVDB_clearTables();
        const TeamSheet original = stored();
        Screen *screen = open("tmkick", kickObjects());
        // The first listed player who takes no penalty yet, onto penalty row 4.
        uint32_t player = 0;
        for (int32_t r = 0; r < PICKER_getCount(0, 0) && !player; r++) {
            select(screen, "PLYR", r);
            activate(screen, "PLYR", 0);
            uint32_t id = PICKER_getSelected(0);
            // Searches the five penalty slots 4 to 8. A player found in none of them is needed,
            // because one who already takes a penalty would be refused.
            if (std::find(original.takers + 4, original.takers + 9, id) == original.takers + 9)
                player = id;
        }
        ASSERT_NE(player, 0u);
        // Row 4 of the penalty list is the last one, taker 8. The edit record is checked before
        // the answer is given, so a failure there is not mistaken for a failure to keep.
        select(screen, "PNNM", 4);
        activate(screen, "PNNM", 0x40000000);
        ASSERT_EQ(TMEDIT_get()->working.takers[8], player);
        SCREEN_send(screen, SMSG_ANSWER, c.tag, 1);
        EXPECT_EQ(stored().takers[8] == player, c.kept) << c.tag;
        FE_update();
        EXPECT_STREQ(SCREEN_topNonPopup()->name, "tmmain");
        close();
    }
}

} // namespace

namespace {

// Follows the family's memory over three switches. The list of the screen goes whenever the screen
// is left, while the edit record outlives a move inside the family and goes when the family is
// left.
TEST_F(TeamMgmt, ThePositionsScreenListsTheOutfieldLineUpAndIsReleasedWhenLeftForAnotherScreen)
{
    Screen *screen = open("tmpositn", {listBox("IGMS", 3, 100), listBox("LST1", 16, 300, "w30{%s}w200{%s}w60{%s}"),
                                       trace("TMFL"), trace("ARR1")});
    const std::vector<std::string> shown = rows(list(screen, "LST1"));
    EXPECT_EQ(shown.size(), 10u) << "the goalkeeper's slot is not listed";
    for (const std::string &r : shown)
        EXPECT_NE(r.find(";A.Tovar"), std::string::npos) << r;
    EXPECT_NE(TMGMT_context()->list, nullptr);
    FE_gotoScreen("tmmain", 0);
    // Set before the update, which is where the switch runs and the release looks at the flag.
    TMGMT_context()->leaving = 1; // as TMGMT_leave asks for it
    FE_update();
    EXPECT_NE(TMEDIT_get(), nullptr) << "kept inside the family";
    EXPECT_EQ(TMGMT_context()->list, nullptr);
    FE_gotoScreen("tmpositn", 0);
    FE_update();
    // This time the flag is not set again, so the same release on the way out drops the edit
    // record as well.
    FE_gotoScreen("matchsel", 0);
    FE_update();
    EXPECT_EQ(TMEDIT_get(), nullptr) << "released on leaving the family";
}

} // namespace
