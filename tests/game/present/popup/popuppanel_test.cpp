// The running panel: its phases on the director's events, the motion of its
// transitions, where its objects land on the display, which shapes it shows,
// and the clock panel's field texts.
#include "game/present/popup.h"

#include "engine/gfx/display.h"
#include "engine/mem/heap.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/event.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/present/chore.h"
#include "game/present/chore/chorestate.h"
#include "game/present/overlay/hudclock.h"
#include "game/present/popup/popuplayout.h"
#include "game/present/popup/popuppanel.h"
#include "game/present/scene/scenedesc.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/popups/popups_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A bottom panel: a box sliding in from the left and a text fading in.
const char *const PANEL_LAY = "numobjects=2\n"
                              "[object 0]\nobjecttype=12\nobjectname=BOX\nxposition=100\nyposition=300\n"
                              "width=200\nheight=40\ncolour=0x80FFFFFF\n"
                              "[object 1]\nobjecttype=1\nobjectname=TMHM\nxposition=120\nyposition=310\n"
                              "width=100\nheight=20\nzposition=1\n";
// The numbers are also the indices into the panel's anim records: the tests watch the box in
// anim[0] and the text in anim[3].
const char *const PANEL_VIS = "[BOX]\nPUTrans=0\n[TMHM]\nPUTrans=3\n";

constexpr int32_t SETTINGS_MATCH_TYPE = 65;

// Writes the byte directly, so the value is cut to eight bits. SetUp puts it back to 0, so a
// fixture test may leave another type behind.
void setMatchType(int32_t type)
{
    SETTINGS_get()->bytes[SETTINGS_MATCH_TYPE] = (uint8_t)type;
}

// Gives each test a fresh heap, event state and set of layouts. The six entries in the archive
// hold the same text, so panels of different kinds differ only in what the code does for their id,
// not in their objects.
class PopupPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        MEM_resetheaps();
        MEM_defaultflags = 0;
        // The heap has to stand before the layouts and the chore state are made. A fatal failure
        // here skips the test body, but TearDown still runs.
        ASSERT_GT(MEM_init(8 << 20), 0);
        EVENT_reset();
        setMatchType(0);
        DISPLAY_setsize(640, 480, 16);
        std::vector<BigMember> members;
        for (const char *name : {"pugoal", "pulineup", "pustats", "pulinupa", "pusubs", "putime"}) {
            // Entries go in as pairs under one base name, because a layout needs both its .lay and
            // its .vis to get any objects.
            members.push_back({std::string(name) + ".lay", POPW_entryBytes(PANEL_LAY)});
            members.push_back({std::string(name) + ".vis", POPW_entryBytes(PANEL_VIS)});
        }
        std::string error;
        ASSERT_TRUE(BIGW_write(2, members, &archive_, &error)) << error;
        POPUP_init();
        POPUP_freeAll();
        POPUP_createTable();
        for (int32_t id = 0; id < POPUP_LAYOUTS; id++)
            POPUP_loadLayout(id, POPUP_entryNames[id], archive_.data(), (int32_t)archive_.size());
        ASSERT_EQ(CHORE_init(nullptr, 0, 0), 1u);
    }
    void TearDown() override
    {
        // Takes things down in the reverse of SetUp, with the heap last, since the layouts have to
        // be freed while it still exists.
        CHORE_shutdown();
        POPUP_freeAll();
        MEM_shutdown();
    }
    // The kind must be stored before the event is raised, since the panel reads it when event 115
    // arrives. The frame count is passed by the address of the parameter, so it is valid only
    // during the call. A count of 0 shows the panel at once, without an update.
    void panelIn(uint32_t kind, int32_t frames)
    {
        CHORE_state()->popup.kind = kind;
        EVENT_raise(115, &frames);
    }
    void panelOut(int32_t frames) { EVENT_raise(116, &frames); }
    // One update stands for one frame, so run(20) uses up a timer of 20 exactly.
    void run(int32_t frames)
    {
        for (int32_t k = 0; k < frames; k++)
            POPUP_update();
    }
    // Searches the running panel's layout and needs one: that pointer is null once a panel has
    // left.
    const PopupObject *object(const char *name)
    {
        const PopupLayout *l = POPUP_state().layout;
        for (int32_t k = 0; k < l->objectCount; k++)
            if (std::string(l->objects[k]->name) == name)
                return l->objects[k];
        return nullptr;
    }
    std::vector<uint8_t> archive_;
};

TEST_F(PopupPanel, ThirtyFramesSlideTheBoxInOverTenStepsAndFadeTheTextOverEleven)
{
    panelIn(3, 30);
    ASSERT_EQ(POPUP_getCurrent(), 1);
    const PopupAnim &slide = POPUP_state().anim[0];
    const PopupAnim &fade = POPUP_state().anim[3];
    // Frames count down from 30, which is why the start is the larger number. The slide covers 30
    // to 20, ten steps, and the panel then stands still until the phase ends.
    EXPECT_EQ(slide.startFrame, 30);
    EXPECT_EQ(slide.endFrame, 20);
    int32_t moves = 0, fades = 0;
    // Values are taken before each update and compared after it, so only updates that changed
    // something are counted.
    for (int32_t k = 0; k < 30; k++) {
        int32_t x = slide.x;
        float t = fade.t;
        POPUP_update();
        // The last update also sets every record to rest: not a step.
        if (POPUP_getCurrent() == 1) {
            moves += slide.x != x;
            fades += fade.t != t;
        }
        if (k == 9) {
            // Arrived: the box's own place, relative to its transition.
            EXPECT_EQ(slide.x >> 16, 100);
            EXPECT_EQ(POPUP_getCurrent(), 1);
        }
    }
    EXPECT_EQ(moves, 10);
    EXPECT_EQ(fades, 11);
    EXPECT_EQ(POPUP_getCurrent(), 2);
    // Every record is set to 1, also those that no object of this panel uses.
    for (int32_t k = 0; k < POPUP_TRANSITIONS; k++)
        EXPECT_EQ(POPUP_state().anim[k].t, 1.0f);
}

// The phases as these steps show them: 0 nothing running, 1 coming in, 2 shown, 3 leaving, 4
// leaving because another panel waits, 5 that panel coming in. A follow-on given 40 frames splits
// them evenly, 20 for the old panel to leave and 20 for the new one to arrive.
TEST_F(PopupPanel, PhasesFollowTheEventsAndTheirFrameCounts)
{
    panelIn(3, 0);
    EXPECT_EQ(POPUP_getCurrent(), 2); // shown at once, at rest
    EXPECT_EQ(POPUP_state().anim[0].x >> 16, 100);

    panelIn(4, 40); // a follow-on: the shown panel leaves in half the time
    EXPECT_EQ(POPUP_getCurrent(), 4);
    EXPECT_EQ(POPUP_state().timer, 20);
    run(20);
    EXPECT_EQ(POPUP_getCurrent(), 5);
    // By now the old panel is gone and the waiting kind has taken over, with its half of the
    // frames as its own total.
    EXPECT_EQ(POPUP_state().info.kind, 4u);
    EXPECT_EQ(POPUP_state().total, 20);
    run(20);
    EXPECT_EQ(POPUP_getCurrent(), 2);

    panelOut(10);
    EXPECT_EQ(POPUP_getCurrent(), 3);
    run(10);
    EXPECT_EQ(POPUP_getCurrent(), 0);
    // The layout pointer is cleared with the last step, so nothing may read it in phase 0.
    EXPECT_EQ(POPUP_state().layout, nullptr);
}

TEST_F(PopupPanel, EventsThatCannotStartOrEndAPanelChangeNothing)
{
    panelOut(30); // nothing is running
    EXPECT_EQ(POPUP_getCurrent(), 0);
    panelIn(35, 30); // no layout of that kind
    EXPECT_EQ(POPUP_getCurrent(), 0);
    // As a signed number this is -1, which a check against the upper limit alone would let
    // through.
    panelIn(0xFFFFFFFFu, 30);
    EXPECT_EQ(POPUP_getCurrent(), 0);
    // Kind 3 starts in match type 0, so here the type alone must hold it back.
    setMatchType(2);
    panelIn(3, 30);
    EXPECT_EQ(POPUP_getCurrent(), 0);
}

// Going from 640x480 to 1024x768 adds 384 by 288. Kind 3 gains half the width and the full height,
// 100 + 192 = 292 and 332 + 288 = 620, so it sits bottom centre. Kinds 0 and 25 gain the full
// width and half the height, 484 and 316 + 144 = 460, so they hold to the right. Kind 27 gains no
// width and stays at the left.
TEST_F(PopupPanel, APanelIsAnchoredToItsSideOfTheDisplay)
{
    struct Case {
        uint32_t kind;
        int32_t width, height;
        int32_t x, y; // the box's offset at rest
    } cases[] = {
        {3, 640, 480, 100, 332},  {3, 1024, 768, 292, 620}, {0, 640, 480, 100, 316},
        {0, 1024, 768, 484, 460}, {25, 1024, 768, 484, 460}, {27, 1024, 768, 100, 460},
    };
    for (const Case &c : cases) {
        DISPLAY_setsize(c.width, c.height, 16);
        // The panel is started after the size is set, and with 0 frames, so that it is already at
        // rest when it is measured.
        panelIn(c.kind, 0);
        PopupPlacement at = POPUP_getPlacement(POPUP_state().layout, object("BOX"));
        EXPECT_EQ(at.x, c.x) << c.kind << " at " << c.width;
        EXPECT_EQ(at.y, c.y) << c.kind << " at " << c.width;
        EXPECT_EQ(at.t, 1.0f);
        // Ends the panel at once, so that the next case starts from phase 0 and not as a
        // follow-on.
        panelOut(0);
    }
    // A layout drawn while it is not the running one stays where it was put.
    PopupPlacement clock = POPUP_getPlacement(POPUP_getLayout(30), POPUP_getLayout(30)->objects[0]);
    EXPECT_EQ(clock.x, 0);
    EXPECT_EQ(clock.y, 0);
}

TEST_F(PopupPanel, TheFormationDiagramPlacesEachLineFromItsRow)
{
    PopupState &p = POPUP_state();
    p.sheet = TeamSheet{};
    TacticSet &set = p.sheet.tacticSets[0];
    set.slots[2].used = set.slots[3].used = 1; // two of the back three play
    struct Case {
        int32_t line, row, added;
    } cases[] = {{1, 0, 3}, {2, 9, 5}, {3, 0, 1}, {1, 9, 0}, {1, 200, 0}, {2, 14, 0}, {3, 6, 0}};
    for (const Case &c : cases) {
        for (PopupDiagramEntry &e : p.diagram)
            e = PopupDiagramEntry{};
        set.lineShapes[c.line - 1] = (uint8_t)c.row;
        // Counting starts at 1, leaving diagram[0] to something other than the lines, so the
        // number added is the counter less 1.
        int32_t counter = 1;
        POPUP_addFormationLine(c.line, &counter, 180, 250);
        EXPECT_EQ(counter - 1, c.added) << "line " << c.line << " row " << c.row;
    }
    // The back three of row 0, last entry first: (61,73), (42,73), (21,73).
    set.lineShapes[0] = 0;
    int32_t counter = 1;
    POPUP_addFormationLine(1, &counter, 180, 250);
    // Ten is added to the table's x before scaling: (61 + 10) * 180 / 100 = 127, with the fraction
    // dropped, and 73 * 250 / 100 = 182.
    EXPECT_EQ(p.diagram[1].x, 71 * 180 / 100);
    EXPECT_EQ(p.diagram[1].y, 73 * 250 / 100);
    // An empty slot still takes up its entry and only has shown at 0, so the entries after it keep
    // their places.
    EXPECT_EQ(p.diagram[1].shown, 0); // slot 4 is empty
    EXPECT_EQ(p.diagram[2].shown, 1);
    EXPECT_EQ(p.diagram[3].x, 31 * 180 / 100);
}

// The line-up reads the side's sheet as the match plays it: the active
// tactic set, not the first.
TEST_F(PopupPanel, TheLineUpDrawsTheSidesActiveTacticSet)
{
    // With every slot in use, the number of marks depends on the line shapes alone.
    TeamSheet sheet{};
    for (TacticSet &set : sheet.tacticSets)
        for (LaneEntry &slot : set.slots)
            slot.used = 1;
    const uint8_t rows[3][3] = {{0, 0, 0}, {2, 4, 1}, {5, 9, 0}}; // 3-2-1, 4-4-2, 5-5-1
    for (int32_t s = 0; s < SHEET_SETCOUNT; s++)
        std::memcpy(sheet.tacticSets[s].lineShapes, rows[s], 3);
    // The totals are one more than the sum of the lines: 3 + 2 + 1 gives 7, 4 + 4 + 2 gives 11 and
    // 5 + 5 + 1 gives 12. All three differ, so reading the wrong set cannot pass.
    struct Case {
        uint8_t active;
        int32_t shown;
    } cases[] = {{0, 7}, {1, 11}, {2, 12}};
    for (const Case &c : cases) {
        sheet.activeSet = c.active;
        // The sheet is copied whole for each case because activeSet is part of it.
        std::memcpy(MATCH_getTeam(1)->sheet, &sheet, sizeof sheet);
        PopupState &p = POPUP_state();
        // Fills in the panel's info by hand and calls the computation directly, with no event and
        // no phase involved.
        p.info = ChorePopupInfo{};
        p.info.kind = 27;
        p.info.sides[0].team = 1;
        POPUP_computeKindValues();
        int32_t shown = 0;
        for (const PopupDiagramEntry &e : p.diagram)
            shown += e.shown;
        EXPECT_EQ(shown, c.shown) << "set " << (int)c.active;
    }
}

TEST(PopupShapes, ShootOutMarksShowEachKicksResult)
{
    // A kick's value picks its marks: 0 and 3 show only the home mark, 1 adds the missed mark, 2
    // shows the scored mark alone. The 7 is outside those values and shows all three.
    const int32_t kicks[10] = {0, 1, 2, 3, 7};
    struct Case {
        int32_t kick; // 1-based
        int32_t home, missed, scored;
    } cases[] = {{1, 1, 0, 0}, {2, 1, 1, 0}, {3, 0, 0, 1}, {4, 1, 0, 0}, {5, 1, 1, 1}};
    for (const Case &c : cases) {
        EXPECT_EQ(POPUP_shapeShownFor(110 + c.kick, 34, kicks), c.home) << c.kick;
        EXPECT_EQ(POPUP_shapeShownFor(120 + c.kick, 34, kicks), c.missed) << c.kick;
        EXPECT_EQ(POPUP_shapeShownFor(130 + c.kick, 34, kicks), c.scored) << c.kick;
    }
    // The same code can be shown in one layout and hidden in another: 74 and 75 swap between
    // layouts 12 and 13, and 153 is hidden in 25 but not in 24. The kicks play no part here.
    struct Hidden {
        int32_t code, layout, shown;
    } hidden[] = {{75, 12, 0}, {76, 12, 0}, {74, 12, 1}, {77, 13, 0}, {74, 13, 0}, {75, 13, 1},
                  {153, 25, 0}, {152, 25, 1}, {153, 24, 1}};
    for (const Hidden &h : hidden)
        EXPECT_EQ(POPUP_shapeShownFor(h.code, h.layout, kicks), h.shown) << h.code << " in " << h.layout;
    // The panel's marks come from the match's shoot-out record: side 0's
    // second kick missed, side 1's first scored, side 1's second to come.
    ShootoutRecord &record = AI_getState()->shootout;
    ShootoutRecord saved = record;
    record = ShootoutRecord{};
    record.markers[0][1] = 1;
    record.markers[1][0] = 2;
    record.markers[1][1] = 3;
    struct Mark {
        int32_t code, shown;
    } marks[] = {{111, 1}, {121, 0}, {131, 0}, {112, 1}, {122, 1}, {132, 0},
                 {116, 0}, {136, 1}, {117, 1}, {127, 0}, {137, 0}};
    for (const Mark &m : marks)
        EXPECT_EQ(POPUP_isShapeShown(m.code, 34), m.shown) << m.code;
    record = saved;
}

// The marks a running shoot-out shows are the referee's: side 0's kicks
// are marks 1-5, side 1's 6-10.
TEST(PopupShapes, ShootOutMarksReadTheRefereesRecord)
{
    ShootoutRecord &s = AI_getState()->shootout;
    const ShootoutRecord saved = s;
    std::memset(s.markers, 0, sizeof s.markers);
    // Side 0's second kick is mark 2 and side 1's second is mark 7, or 5 * side + kick with kicks
    // counted from 1.
    s.markers[0][1] = 2; // side 0's second kick scored
    s.markers[1][0] = 1; // side 1's first missed
    s.markers[1][1] = 3; // side 1's second is next
    struct Case {
        int32_t mark, home, missed, scored;
    } cases[] = {{1, 1, 0, 0}, {2, 0, 0, 1}, {6, 1, 1, 0}, {7, 1, 0, 0}, {10, 1, 0, 0}};
    // Mark 10, side 1's fifth kick, was left at 0 and must show just its home mark.
    for (const Case &c : cases) {
        EXPECT_EQ(POPUP_isShapeShown(110 + c.mark, 34), c.home) << c.mark;
        EXPECT_EQ(POPUP_isShapeShown(120 + c.mark, 34), c.missed) << c.mark;
        EXPECT_EQ(POPUP_isShapeShown(130 + c.mark, 34), c.scored) << c.mark;
    }
    s = saved;
}

// Each kind the director builds, from one match's figures, as its panel's
// fields show it: the featured player and his team are side 0's block, the
// figures sit where the fields read them.
TEST_F(PopupPanel, EachKindTheDirectorBuildsShowsItsFigures)
{
    MatchStats &stats = *STATS_get();
    const MatchStats savedStats = stats;
    MATCH_clearRecords();
    // Static because the set-up and the player keep pointers to these records. They are cleared by
    // hand on each run.
    static KvdbTeamRecord teams[2];
    static KvdbPlayerRecord scorer;
    const char16_t *names[2] = {u"Wystworth", u"Dulvham"};
    for (int32_t side = 0; side < 2; side++) {
        teams[side] = {};
        // Copies the characters without a terminator, two bytes each; the record was zeroed just
        // before, and that ends the name.
        std::memcpy(teams[side].name, names[side], std::char_traits<char16_t>::length(names[side]) * 2);
        MSETUP_getSide(side)->teamRecord = &teams[side];
    }
    scorer = {};
    std::memcpy(scorer.name, u"Birk", 8);
    // Squad entry 3 of side 1. The goal and discipline lists below use the same side and number,
    // which is how the figures find him.
    MatchPlayer *player = MATCH_getTeam(1)->players[3];
    player->record = &scorer;
    AI_getState()->scorer = player;

    stats = MatchStats{};
    stats.goals[0] = 1;
    stats.goals[1] = 2;
    stats.goalCount = 3;
    // Each entry begins with the side and the player's number. Two belong to side 1's number 3, so
    // the goal panel's count must start with "2 " although three goals were scored.
    stats.goalList[0] = {0, 4, 10};
    stats.goalList[1] = {1, 3, 20};
    stats.goalList[2] = {1, 3, 30};
    stats.disciplineCount = 1;
    stats.disciplineList[0] = {3, 3, 40}; // side 1, sent off
    // The saves panel takes its figure from here: the 4 at index 1 is shown for side 1's
    // goalkeeper.
    stats.blockedShots[1] = 4;
    // The panels show all shots as on plus off target, 4 + 2 = 6 and 3 + 4 = 7, next to the shots
    // on target alone, 4 and 3. Most figures differ between the sides, so a swapped pair is
    // noticed.
    const uint32_t shotsOn[2] = {4, 3}, shotsOff[2] = {2, 4}, corners[2] = {2, 5}, fouls[2] = {8, 6};
    // Possession is summed over the three values of each side, 40 and 60, and shown as each side's
    // share of the 100 in all.
    const uint32_t offsides[2] = {1, 0}, cards[2] = {0, 2}, area[2][3] = {{10, 20, 10}, {30, 20, 10}};
    for (int32_t side = 0; side < 2; side++) {
        StatsTeamBlock &t = stats.teams[side];
        t.shotsOnTarget = shotsOn[side];
        t.shotsOffTarget = shotsOff[side];
        t.corners = corners[side];
        t.fouls = fouls[side];
        t.counter2 = offsides[side];
        t.cards = cards[side];
        std::memcpy(t.possession, area[side], sizeof t.possession);
    }
    ChoreState &c = *CHORE_state();
    c.listedCount = 1;
    c.listed[0] = {};
    // These byte counts include the terminators: three characters and one more make 8 bytes, two
    // and one more make 6.
    std::memcpy(c.listed[0].first, u"Out", 8);
    std::memcpy(c.listed[0].second, u"In", 6);
    c.listed[0].team = 1;
    c.listed[0].shirt = 15;

    struct Field {
        int32_t code;
        std::u16string text;
    };
    const uint32_t playerNumber = (uint32_t)MATCH_playerIndex(player);
    // Request and resulting kind are listed apart because they can differ: request 27 gives kind
    // 28 with side 1's team, and request 28 gives kind 27 with side 0's.
    const struct {
        const char *what;
        uint32_t request, parameter, kind;
        std::vector<Field> fields;
    } cases[] = {
        {"a goal: the scorer, his side and his goals", 3, 0, 3,
         {{26, u"Birk"}, {25, u"Dulvham"}, {17, u"2 "}}},
        {"a sending-off", 10, playerNumber, 10, {{26, u"Birk"}, {25, u"Dulvham"}}},
        {"a substitution: who comes on, his shirt", 12, 0, 12, {{26, u"In"}, {27, u"15"}, {25, u"Dulvham"}}},
        {"the score flash", 18, 0, 18, {{42, u"1"}, {43, u"2"}, {19, u"Wystworth"}, {18, u"Dulvham"}}},
        {"shots", 17, 0, 17, {{38, u"6"}, {39, u"7"}, {40, u"4"}, {41, u"3"}, {19, u"Wystworth"}, {18, u"Dulvham"}}},
        {"corners", 19, 0, 19, {{46, u"2"}, {47, u"5"}}},
        {"saves of side 1's goalkeeper", 16, playerNumber, 16, {{37, u"4"}, {25, u"Dulvham"}}},
        {"full statistics", 25, 0, 25,
         {{56, u"6"}, {57, u"7"}, {58, u"4"}, {59, u"3"}, {60, u"2"}, {61, u"5"}, {62, u"8"}, {63, u"6"},
          {64, u"1"}, {65, u"0"}, {66, u"0"}, {67, u"2"}, {68, u"40%"}, {69, u"60%"}}},
        {"side 1's line-up", 27, 0, 28, {{25, u"Dulvham"}}},
        {"side 0's line-up", 28, 0, 27, {{25, u"Wystworth"}}},
    };
    for (const auto &k : cases) {
        // The director must have filled in its info before the event is raised, since the panel
        // reads it then. With 0 frames the panel is shown at once and its texts can be read
        // without an update.
        CHORE_preparePopup({k.request, k.parameter});
        int32_t frames = 0;
        EVENT_raise(115, &frames);
        EXPECT_EQ(POPUP_state().info.kind, k.kind) << k.what;
        for (const Field &f : k.fields) {
            const char16_t *text = POPUP_fieldText(nullptr, f.code);
            // Has to stop on null, because building a string from a null pointer is undefined.
            ASSERT_TRUE(text) << k.what << ": " << f.code;
            std::u16string shown(text);
            // GOAT ends with the language's word for goals.
            EXPECT_EQ(f.code == 17 ? shown.substr(0, f.text.size()) : shown, f.text) << k.what << ": " << f.code;
        }
        panelOut(0);
    }
    // Takes back the pointers to this test's records, so that a later test does not find its
    // player or team names.
    c.listedCount = 0;
    AI_getState()->scorer = nullptr;
    for (int32_t side = 0; side < 2; side++)
        MSETUP_getSide(side)->teamRecord = nullptr;
    MATCH_clearRecords();
    stats = savedStats;
}

// A goal counts the scorer's earlier goals of the competition into his
// running total; a card carries the player's booked and sent-off flags and,
// in a competition match, his cards of the competition.
TEST_F(PopupPanel, TheDirectorAddsTheDatabasesGoalsAndCards)
{
    MatchStats &stats = *STATS_get();
    const MatchStats savedStats = stats;
    MATCH_clearRecords();
    // The competition's figures reach the match as the entries it copied into
    // the side's set-up: the match's own load empties the statistics table.
    MatchTeamSetup &setup = *MSETUP_getSide(1);
    // The set-up is global and is about to receive a pointer to a record of this test, so the
    // whole of it is saved and put back.
    const MatchTeamSetup savedSetup = setup;
    static KvdbStatsRecord earlier;
    earlier = {};
    earlier.playerId = 1207;
    earlier.goals = 3;
    earlier.yellowCards = 2;
    earlier.redCards = 1;
    static KvdbPlayerRecord record;
    record = {};
    record.id = 1207;
    MatchPlayer *player = MATCH_getTeam(1)->players[3];
    player->record = &record;
    player->squadIndex = 3;
    // The entry stands at index 3 because that is the player's squadIndex; its playerId also
    // equals the id of his record.
    setup.squadStatus[3] = &earlier;
    AI_getState()->scorer = player;
    stats = MatchStats{};
    stats.goals[1] = 2;
    stats.goalCount = 2;
    stats.goalList[0] = {1, 3, 20};
    stats.goalList[1] = {1, 3, 30};
    stats.disciplineCount = 1;
    stats.disciplineList[0] = {3, 3, 40}; // side 1's squad slot 3 sent off
    stats.teams[1].rows[3].status = STATUS_SENT_OFF | STATUS_UNAVAILABLE;
    const uint32_t playerNumber = (uint32_t)MATCH_playerIndex(player);
    // Statistics 10 and 11 change meaning with the request. For a goal they are his goals in this
    // match, 2, and with the competition's, 3 + 2 = 5. For a card they are his yellow and red
    // cards of the competition, 2 and 1, and stay 0 in a friendly, while 8 and 9 are the booked
    // and sent-off flags.
    const struct {
        const char *what;
        int32_t gameMode, matchType;
        uint32_t request, kind;
        uint16_t figures[4]; // statistics 8 to 11
    } cases[] = {
        {"a fifth goal in all is a landmark", 1, 0, 3, 8, {0, 0, 2, 5}},
        {"no landmark in game mode 0", 0, 0, 3, 3, {0, 0, 2, 5}},
        {"a sending-off in a competition match", 1, 5, 10, 10, {0, 1, 2, 1}},
        {"a sending-off in a friendly", 1, 0, 10, 10, {0, 1, 0, 0}},
    };
    for (const auto &k : cases) {
        // The mode decides the kind: the same five goals become kind 8 in mode 1 and remain kind 3
        // in mode 0.
        SETTINGS_setGameMode(SETTINGS_get(), k.gameMode);
        setMatchType(k.matchType);
        CHORE_preparePopup({k.request, playerNumber});
        // Reads the director's info directly; no event is raised, so the panel itself takes no
        // part.
        const ChorePopupInfo *info = CHORE_getPopupInfo();
        EXPECT_EQ(info->kind, k.kind) << k.what;
        for (int32_t i = 0; i < 4; i++)
            EXPECT_EQ(info->sides[0].stats[8 + i], k.figures[i]) << k.what << ": statistic " << 8 + i;
    }
    setup = savedSetup;
    SETTINGS_setGameMode(SETTINGS_get(), 0);
    setMatchType(0);
    AI_getState()->scorer = nullptr;
    MATCH_clearRecords();
    stats = savedStats;
}

TEST_F(PopupPanel, NumbersAndSharesAreFormatted)
{
    ChoreState &c = *CHORE_state();
    // The figures go into the director's info before panelIn, because the panel is to show what
    // stood there when the event came.
    c.popup.sides[0].possession = 57;
    c.popup.sides[1].stats[2] = 9;
    c.popup.sides[0].stats[4] = 104;
    panelIn(25, 0);
    // A figure of 104 shows as "4", without its hundred. Codes 39 and 57 read the same statistic,
    // and a share with nothing behind it gives "0%".
    struct Case {
        int32_t code;
        std::u16string text;
    } cases[] = {{48, u"57%"}, {39, u"9"}, {57, u"9"}, {42, u"4"}, {53, u"0%"}, {54, u"0%"}, {29, u""}};
    for (const Case &k : cases) {
        const char16_t *text = POPUP_fieldText(nullptr, k.code);
        ASSERT_TRUE(text) << k.code;
        EXPECT_EQ(std::u16string(text), k.text) << k.code;
    }
    // Null differs from the empty text of code 29, so a caller has to check for it before using
    // the result.
    EXPECT_EQ(POPUP_fieldText(nullptr, 23), nullptr); // IGMS shows nothing
}

TEST_F(PopupPanel, TheClockPanelsFieldTexts)
{
    // The fields read the clock from the scene's description, in seconds: 125 is 2 * 60 + 5 and
    // gives "02:05".
    MatchSceneDescription *scene = WORLD_sceneDescription();
    scene->clockSeconds = 125;
    scene->addedSeconds = 65;
    // A score past 99 loses its hundred, so 103 shows as "3". Codes 42 and 44 both show side 0's
    // goals, and 43 and 45 side 1's.
    STATS_get()->goals[0] = 103;
    STATS_get()->goals[1] = 2;
    STATS_get()->shootoutGoals[0] = 4;
    STATS_get()->shootoutGoals[1] = 5;
    struct Case {
        uint32_t code;
        std::u16string text;
    } cases[] = {{30, u"02:05"}, {31, u"01:05"}, {42, u"3"}, {44, u"3"},
                 {43, u"2"},     {45, u"2"},     {70, u"4"}, {71, u"5"},
                 {99, u"unhandled in rmclock_callback"}};
    for (const Case &k : cases)
        EXPECT_EQ(std::u16string(rmclock_callback(nullptr, k.code)), k.text) << k.code;
    setMatchType(1);
    // In match type 1 the clock field is empty rather than null, so the result can still be used
    // as a string.
    EXPECT_EQ(std::u16string(rmclock_callback(nullptr, 30)), u"");
    EXPECT_EQ(HUD_scoreLayoutFor(1), 32);
    EXPECT_EQ(HUD_scoreLayoutFor(6), 33);
    EXPECT_EQ(HUD_scoreLayoutFor(0), 30);
}

TEST(PopupTitles, OrdinalsMatchTitlesAndPeriodTitlesPickTheirTexts)
{
    // The last digit picks the text for 1, 2 and 3, so 21 and 101 go with 1. Numbers ending in 11,
    // 12 or 13 are the exception and take the general text 2006, as 111 does, so the last two
    // digits have to be considered before the last one.
    struct Ordinal {
        int32_t n, id;
    } ordinals[] = {{1, 2005},  {2, 2003},  {3, 2004},   {4, 2006},   {11, 2006}, {12, 2006},
                    {13, 2006}, {21, 2005}, {101, 2005}, {111, 2006}, {22, 2003}};
    for (const Ordinal &o : ordinals)
        EXPECT_EQ(POPUP_ordinalTextId(o.n), o.id) << o.n;
    // Type 5 needs both kind and stage: kind 3 gives 6672 at stage 0 but 5213 at stage 1. A
    // combination without a title, such as kind 4, gives 0.
    struct Match {
        int32_t type, kind, stage, id;
    } matches[] = {{0, 0, 0, 4},    {6, 0, 0, 6},    {1, 0, 0, 21},   {5, 1, 0, 5216}, {5, 3, 0, 6672},
                   {5, 3, 1, 5213}, {5, 0, 2, 3230}, {5, 2, 3, 5213}, {5, 0, 1, 12},   {5, 4, 0, 0}};
    for (const Match &m : matches)
        EXPECT_EQ(POPUP_matchTitleId(m.type, m.kind, m.stage), m.id) << m.type << " " << m.kind << " " << m.stage;
    // Layout 25 has its own text for period 0, and the flag turns that into the text of period 1.
    // Elsewhere the flag picks 2145 over 2144, and a period with no text of its own, such as 7,
    // falls back to 40.
    struct Period {
        int32_t layout, period, flag, id;
    } periods[] = {{25, 0, 0, 46}, {25, 1, 0, 40}, {25, 0, 1, 40}, {3, 0, 0, 2144},
                   {3, 0, 1, 2145}, {3, 2, 0, 2038}, {3, 3, 0, 2039}, {3, 7, 0, 40}};
    for (const Period &p : periods)
        EXPECT_EQ(POPUP_periodTitleId(p.layout, p.period, p.flag), p.id) << p.layout << " " << p.period;
}

TEST(HudGlow, RisesToFullAndVanishesBelowSixteen)
{
    int32_t alpha = 0, frames = 0;
    // The limit of 100 ends the loop should the glow stop rising. In steps of 10 it reaches 250
    // after 25 frames, and the 26th is held at 255.
    while (alpha < 255 && frames < 100)
        alpha = HUD_glowStep(alpha, 10, 1), frames++;
    EXPECT_EQ(frames, 26);
    // On the way down 25 - 10 = 15 is below sixteen and becomes 0 at once, while 26 - 10 = 16 is
    // kept.
    EXPECT_EQ(HUD_glowStep(25, 10, 0), 0);
    EXPECT_EQ(HUD_glowStep(26, 10, 0), 16);
}

} // namespace
