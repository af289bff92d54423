// The formation diagram: markers at the points of each line's style, the
// arrows of attacking wide players, the strategy picture a setting shows,
// and team sheets whose styles and values lie outside the tables.
#include "game/fe/kinds/formation.h"

#include "game/fe/res/tex.h"
#include "tests/game/fe/kinds/kinds_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The diagram's object kind, and below it the shift given to both arrow pictures from the player's
// point.
constexpr uint8_t KIND_FORMATION = 15;
constexpr float ARROW_DX = 3.0f, ARROW_DY = -4.0f;

// A team sheet of 424 bytes with just the fields the diagram needs: players on the pitch in byte
// 3, the active tactic set in byte 4, and sets of 120 bytes from byte 12 on. Set 1 therefore
// starts at 132; set 0 stays zero.
struct Sheet {
    std::array<uint8_t, 424> bytes{};
    // The active set 1, so a reader of set 0 shows.
    Sheet(uint8_t onPitch, std::array<uint8_t, 4> styles, std::array<uint8_t, 5> values = {})
    {
        bytes[3] = onPitch;
        bytes[4] = 1;
        // Within a set the first five bytes are the strategy values, and bytes 9 to 12 the styles,
        // of which the last three are defence, midfield and attack.
        uint8_t *set = &bytes[12 + 120];
        for (int i = 0; i < 5; i++)
            set[i] = values[i];
        for (int i = 0; i < 4; i++)
            set[9 + i] = styles[i];
    }
};

// What the tests compare of a FormationItem: its sort and its place.
struct Mark {
    uint8_t what;
    float x, y;
};

class Formation : public kindtest::Page {
protected:
    FrontEndObject *diagram(bool arrows = true)
    {
        kindtest::Fields f(1008);
        f.text(542, "formpict.fsh");
        f.u32(608, lbi::id("PTCH"));
        f.u32(620, lbi::id("MARK"));
        // Where the record keeps the picture ids and positions of the five strategies, and how
        // many pictures each has. An id takes 4 bytes, a position 8.
        const uint32_t ids[5] = {668, 936, 956, 948, 968};
        const uint32_t positions[5] = {688, 776, 856, 816, 896};
        const int counts[5] = {5, 3, 3, 2, 2};
        for (int s = 0; s < 5; s++) {
            for (int p = 0; p < counts[s]; p++) {
                // Id and place both tell which picture was chosen: picture p of strategy s stands
                // at x = 10 * s and y = p, so picture 2 of strategy 1 is found at (10, 2).
                f.u32(ids[s] + 4 * p, lbi::id("S0a0") + (uint32_t)(s << 8) + (uint32_t)p);
                f.f32(positions[s] + 8 * p, 10.0f * s);
                f.f32(positions[s] + 8 * p + 4, (float)p);
            }
        }
        // The shifts below are written either way, so leaving out the two ids is the one
        // difference between a diagram with arrows and one without.
        if (arrows) {
            f.u32(976, lbi::id("ARW1"));
            f.u32(980, lbi::id("ARW2"));
        }
        f.f32(984, ARROW_DX);
        f.f32(988, ARROW_DY);
        f.f32(992, ARROW_DX);
        f.f32(996, ARROW_DY);
        // The size of 200 by 150 at the origin is what at() reckons with; the two must change
        // together.
        open({kindObject(KIND_FORMATION, "FORM", f, 0, 0, 200, 150)});
        return find("FORM");
    }
    // Picks the items of one sort and keeps their order, which expectMarks relies on.
    static std::vector<Mark> marks(FrontEndObject *d, uint8_t what)
    {
        FormationItem items[40];
        int32_t n = WIDGET_formationItems(d, items, 40);
        std::vector<Mark> out;
        for (int32_t i = 0; i < n; i++) {
            if (items[i].what == what)
                out.push_back({items[i].what, items[i].x, items[i].y});
        }
        return out;
    }
    // Where a layout point lies on a 200 x 150 diagram at the origin.
    static Mark at(uint8_t what, int px, int py, float dx = 0, float dy = 0)
    {
        // Layout points are percentages. Across they are taken of the width; down they are taken
        // of the height times 1.2, less 32. Point (80, 75) gives 160 and 135 - 32 = 103. The shift
        // is added last and serves the arrows.
        return {what, (float)px * 200.0f * 0.01f + dx, (float)py * 150.0f * 1.2f * 0.01f - 32.0f + dy};
    }
};

void expectMarks(const std::vector<Mark> &got, const std::vector<Mark> &want, const char *label)
{
    // Unequal sizes end this function before the loop, which would otherwise read past the shorter
    // list. The calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << label;
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_FLOAT_EQ(got[i].x, want[i].x) << label << " item " << i;
        EXPECT_FLOAT_EQ(got[i].y, want[i].y) << label << " item " << i;
    }
}

TEST_F(Formation, MarkersStandAtTheScreenPointsOfEachLinesStyle)
{
    FrontEndObject *d = diagram();
    // Defence 2, midfield 4 and attack 1 give four, four and two markers. The first style adds
    // none, so eleven players show as ten markers.
    Sheet sheet(11, {1, 2, 4, 1});
    FEOBJ_send(d, FORMATION_SETSHEET, (intptr_t)sheet.bytes.data(), 0);
    expectMarks(marks(d, FORM_MARKER),
                {at(FORM_MARKER, 1, 75), at(FORM_MARKER, 21, 75), at(FORM_MARKER, 61, 75), at(FORM_MARKER, 80, 75),
                 at(FORM_MARKER, 1, 50), at(FORM_MARKER, 21, 50), at(FORM_MARKER, 61, 50), at(FORM_MARKER, 80, 50),
                 at(FORM_MARKER, 21, 30), at(FORM_MARKER, 61, 30)},
                "4-4-2");
    // Neither of these two styles is an attacking one, so no arrows come though the pictures are
    // there.
    EXPECT_TRUE(marks(d, FORM_ARROW1).empty());
    EXPECT_TRUE(marks(d, FORM_ARROW2).empty());
    // The expected points above come from at() too, so its result is checked once against plain
    // numbers.
    EXPECT_FLOAT_EQ(at(FORM_MARKER, 80, 75).x, 160.0f);
    EXPECT_FLOAT_EQ(at(FORM_MARKER, 80, 75).y, 103.0f);
}

TEST_F(Formation, ArrowsMarkAttackingFullBacksAndWideMidfielders)
{
    // An attacking defence gets the first arrow on its two outer men, an attacking midfield both
    // arrows. Each stands at the marker's point plus the shift: the full back at (80, 75) has his
    // at 163 and 99.
    struct Case {
        const char *label;
        std::array<uint8_t, 4> styles;
        bool arrowPictures;
        std::vector<Mark> first, second;
    } cases[] = {
        {"defence 7", {1, 7, 0, 0}, true,
         {at(FORM_ARROW1, 1, 75, ARROW_DX, ARROW_DY), at(FORM_ARROW1, 80, 75, ARROW_DX, ARROW_DY)}, {}},
        {"defence 4", {1, 4, 0, 0}, true,
         {at(FORM_ARROW1, 1, 75, ARROW_DX, ARROW_DY), at(FORM_ARROW1, 80, 75, ARROW_DX, ARROW_DY)}, {}},
        {"midfield 7", {1, 0, 7, 0}, true,
         {at(FORM_ARROW1, 1, 50, ARROW_DX, ARROW_DY), at(FORM_ARROW1, 80, 50, ARROW_DX, ARROW_DY)},
         {at(FORM_ARROW2, 1, 50, ARROW_DX, ARROW_DY), at(FORM_ARROW2, 80, 50, ARROW_DX, ARROW_DY)}},
        {"midfield 10", {1, 0, 10, 0}, true,
         {at(FORM_ARROW1, 1, 53, ARROW_DX, ARROW_DY), at(FORM_ARROW1, 80, 53, ARROW_DX, ARROW_DY)},
         {at(FORM_ARROW2, 1, 53, ARROW_DX, ARROW_DY), at(FORM_ARROW2, 80, 53, ARROW_DX, ARROW_DY)}},
        {"midfield 11 has none", {1, 0, 11, 0}, true, {}, {}},
        {"no arrow pictures", {1, 7, 7, 0}, false, {}, {}},
    };
    for (const Case &c : cases) {
        // The arrow pictures are part of the layout, so each case opens a diagram of its own.
        FrontEndObject *d = diagram(c.arrowPictures);
        Sheet sheet(11, c.styles);
        FEOBJ_send(d, FORMATION_SETSHEET, (intptr_t)sheet.bytes.data(), 0);
        expectMarks(marks(d, FORM_ARROW1), c.first, c.label);
        expectMarks(marks(d, FORM_ARROW2), c.second, c.label);
    }
}

TEST_F(Formation, FewerThanSevenPlayersShowTheTextInsteadOfMarkers)
{
    FrontEndObject *d = diagram();
    // The two counts on either side of the limit go to the same diagram, so with 7 the text has to
    // give way to markers again.
    for (uint8_t players : {6, 7}) {
        Sheet sheet(players, {1, 2, 4, 1});
        FEOBJ_send(d, FORMATION_SETSHEET, (intptr_t)sheet.bytes.data(), 0);
        std::vector<Mark> text = marks(d, FORM_NOTEXT);
        EXPECT_EQ(text.size(), players < 7 ? 1u : 0u) << (int)players;
        // Seven players still give ten markers: the count decides between text and markers, the
        // styles decide how many.
        EXPECT_EQ(marks(d, FORM_MARKER).size(), players < 7 ? 0u : 10u) << (int)players;
        // The text stands at the middle of the diagram, half of 200 and half of 150.
        if (!text.empty()) {
            EXPECT_FLOAT_EQ(text[0].x, 100.0f);
            EXPECT_FLOAT_EQ(text[0].y, 75.0f);
        }
    }
}

TEST_F(Formation, EachSettingShowsItsStrategysPictureForTheSheetsValue)
{
    FrontEndObject *d = diagram();
    // Values of bytes 0..4: slider 1, attack 2, defence 0, passing 1, marking 0.
    Sheet sheet(11, {1, 2, 4, 1}, {1, 2, 0, 1, 0});
    FEOBJ_send(d, FORMATION_SETSHEET, (intptr_t)sheet.bytes.data(), 0);
    // Strategy s reads byte s of the values, and the setting picks the strategy in an order of its
    // own. Setting 2 shows strategy 1, whose byte is 2, hence picture 2. Strategy 0 does not use
    // its value as the picture number: 1 shows picture 3 of its five.
    struct Case {
        uint32_t setting;
        int strategy, picture;
    } cases[] = {{0, 3, 1}, {1, 4, 0}, {2, 1, 2}, {3, 2, 0}, {4, 0, 3}};
    for (const Case &c : cases) {
        FEOBJ_send(d, FORMATION_SHOWSETTING, 0, c.setting);
        FormationItem items[40];
        int32_t n = WIDGET_formationItems(d, items, 40);
        // Both checks must stop the test, because the lines after them read item 1 and its
        // picture.
        ASSERT_GE(n, 2);
        ASSERT_EQ(items[1].what, FORM_STRATEGY) << c.setting;
        EXPECT_EQ(items[1].picture->id, lbi::id("S0a0") + (uint32_t)(c.strategy << 8) + (uint32_t)c.picture)
            << c.setting;
        EXPECT_FLOAT_EQ(items[1].x, 10.0f * c.strategy);
        EXPECT_FLOAT_EQ(items[1].y, (float)c.picture);
    }
}

// Styles and values come from saves and peers: outside the tables they
// draw nothing, and never read past them.
TEST_F(Formation, StylesAndValuesOutsideTheTablesDrawNothingForThem)
{
    FrontEndObject *d = diagram();
    // A line with an unknown style loses its own markers and the others stay: without the defence,
    // 4 + 2 are left. For the values, each setting is the one that shows the strategy at fault:
    // setting 4 shows strategy 0, where 5 is the first value past its five pictures. Setting 9
    // names no strategy.
    struct Case {
        const char *label;
        std::array<uint8_t, 4> styles;
        std::array<uint8_t, 5> values;
        uint32_t setting;
        size_t markers;
        bool strategy;
    } cases[] = {
        {"defence 9", {1, 9, 4, 1}, {}, 2, 4 + 2, true},
        {"midfield 12", {1, 2, 12, 1}, {}, 2, 4 + 2, true},
        {"attack 255", {1, 2, 4, 255}, {}, 2, 4 + 4, true},
        {"slider 5", {1, 2, 4, 1}, {5, 0, 0, 0, 0}, 4, 10, false},
        {"attack strategy 3", {1, 2, 4, 1}, {0, 3, 0, 0, 0}, 2, 10, false},
        {"marking 200", {1, 2, 4, 1}, {0, 0, 0, 0, 200}, 1, 10, false},
        {"setting 9", {1, 2, 4, 1}, {}, 9, 10, false},
    };
    for (const Case &c : cases) {
        Sheet sheet(11, c.styles, c.values);
        FEOBJ_send(d, FORMATION_SETSHEET, (intptr_t)sheet.bytes.data(), 0);
        FEOBJ_send(d, FORMATION_SHOWSETTING, 0, c.setting);
        EXPECT_EQ(marks(d, FORM_MARKER).size(), c.markers) << c.label;
        EXPECT_EQ(marks(d, FORM_STRATEGY).size(), c.strategy ? 1u : 0u) << c.label;
        // Drawing has no result to compare; it is run so that the draw path meets these sheets as
        // well.
        FEOBJ_send(d, OMSG_DRAW, 0, 1);
    }
}

TEST_F(Formation, ASheetNamingNoTacticSetChangesNothing)
{
    FrontEndObject *d = diagram();
    Sheet good(11, {1, 2, 4, 1});
    FEOBJ_send(d, FORMATION_SETSHEET, (intptr_t)good.bytes.data(), 0);
    Sheet bad(6, {1, 7, 7, 5});
    // Sets 0 to 2 fit in the sheet; set 3 would run from 372 to 492, past its 424 bytes. The sheet
    // is dropped whole: its 6 players would have brought up the text and its styles 7 the arrows,
    // but the ten markers of the good sheet stay.
    bad.bytes[4] = 3;
    FEOBJ_send(d, FORMATION_SETSHEET, (intptr_t)bad.bytes.data(), 0);
    EXPECT_EQ(marks(d, FORM_MARKER).size(), 10u);
    EXPECT_TRUE(marks(d, FORM_ARROW1).empty());
    EXPECT_EQ(FEOBJ_send(d, FORMATION_NOTHING, 0, 0), 0);
    EXPECT_EQ(FEOBJ_send(d, 1505, 0, 0), 0);
}

} // namespace
