/*
 * Holds a second copy of the formation model and compares the built-in tables with it entry by
 * entry. The later tests then use those tables: three row numbers, for defence, midfield and
 * attack, are resolved into six unit bytes, and the units give the list of positions. They check
 * that every combination of rows yields the right number of players, which units join two lines,
 * and how a line moves to a smaller row when a player is dropped.
 */
#include "game/match/team/formation.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The database's formation model as its tables give it: every line shape
// (count, flag, unit A, unit B, next) and every unit's spots with the
// position class of each.
struct Shape {
    // The units and next are row or unit numbers, with -1 for none. Next leads to a row of the
    // same line with one player fewer, so following it shrinks a line one player at a time.
    int count, flag, a, b, next;
};
// In a row with flag 0, each unit given holds the full count. With flag 1, unit A holds two fewer
// and unit B the full count: row 4 is a line of four with unit 1 (two spots) and unit 6 (four).
// The missing two come from a bridging unit, or unit B is used whole.
const std::vector<Shape> kDefence = {{3, 0, 2, 4, 9},   {3, 0, 3, 5, 9},  {4, 0, 6, -1, 0}, {4, 0, 7, 8, 1},
                                     {4, 1, 1, 6, 0},   {5, 0, 9, -1, 2}, {5, 0, 10, -1, 3}, {5, 1, 4, 9, 4},
                                     {5, 1, 5, 10, 4},  {2, 0, 46, -1, 10}, {1, 0, 47, -1, -1}};
const std::vector<Shape> kMidfield = {{2, 0, 44, -1, 13}, {3, 0, 19, 20, 0}, {3, 0, 15, 17, 0}, {3, 0, 16, 18, 0},
                                      {4, 0, 23, -1, 1},  {4, 0, 21, 24, 3}, {4, 0, 22, 25, 3}, {4, 1, 13, 23, 1},
                                      {4, 1, 14, 21, 1},  {5, 1, 18, 26, 7}, {5, 1, 17, 27, 7}, {5, 0, 27, -1, 6},
                                      {5, 0, 26, -1, 6},  {1, 0, 45, -1, -1}};
const std::vector<Shape> kAttack = {{1, 0, 31, 32, -1}, {2, 0, 33, 34, 0}, {2, 0, 35, 36, 0},
                                    {3, 0, 37, 38, 2},  {3, 0, 41, 42, 1}, {3, 0, 39, 40, 2}};
struct Unit {
    std::vector<int> spots, classes;
};
// Indexed by unit number, so the order must not change. Units 28 and 43 are empty, and some units
// repeat the same spots under another number, as 11 and 12 do.
const Unit kUnits[FORM_UNIT_COUNT] = {
    {{0}, {0}},
    {{4, 3}, {4, 4}},
    {{6, 2, 5}, {3, 4, 5}},
    {{1, 6, 5}, {1, 3, 5}},
    {{4, 2, 3}, {4, 4, 4}},
    {{1, 4, 3}, {1, 4, 4}},
    {{6, 4, 3, 5}, {3, 4, 4, 5}},
    {{1, 6, 2, 5}, {1, 3, 4, 5}},
    {{1, 4, 2, 3}, {1, 4, 4, 4}},
    {{6, 4, 2, 3, 5}, {3, 4, 4, 4, 5}},
    {{1, 6, 4, 3, 5}, {1, 3, 4, 4, 5}},
    {{8, 7}, {2, 6}},
    {{8, 7}, {2, 6}},
    {{17, 16}, {10, 12}},
    {{9, 11}, {7, 11}},
    {{9, 23, 22}, {8, 10, 12}},
    {{15, 14, 11}, {8, 8, 11}},
    {{9, 21, 20}, {7, 10, 12}},
    {{13, 12, 11}, {8, 8, 11}},
    {{19, 10, 18}, {10, 11, 12}},
    {{17, 10, 16}, {10, 11, 12}},
    {{9, 19, 18, 11}, {7, 10, 12, 14}},
    {{15, 14, 23, 22}, {8, 8, 10, 12}},
    {{19, 17, 16, 18}, {10, 11, 11, 12}},
    {{9, 17, 16, 11}, {7, 10, 12, 14}},
    {{13, 12, 21, 20}, {8, 8, 10, 12}},
    {{13, 12, 23, 11, 22}, {8, 8, 10, 11, 12}},
    {{15, 9, 14, 21, 20}, {8, 7, 8, 10, 12}},
    {{}, {}},
    {{25, 24}, {9, 13}},
    {{25, 24}, {9, 13}},
    {{26}, {18}},
    {{26}, {18}},
    {{33, 32}, {15, 17}},
    {{31, 30}, {15, 17}},
    {{27, 26}, {16, 18}},
    {{27, 26}, {16, 18}},
    {{33, 27, 32}, {15, 16, 17}},
    {{31, 27, 30}, {15, 16, 17}},
    {{31, 30, 26}, {15, 17, 18}},
    {{31, 30, 26}, {15, 17, 18}},
    {{27, 29, 28}, {16, 18, 18}},
    {{27, 29, 28}, {16, 18, 18}},
    {{}, {}},
    {{19, 18}, {10, 12}},
    {{10}, {11}},
    {{6, 5}, {3, 5}},
    {{2}, {4}},
};

TEST(FormationTables, TheBuiltInTablesAreTheDatabasesFormationModel)
{
    const std::vector<Shape> *lines[3] = {&kDefence, &kMidfield, &kAttack};
    for (uint32_t l = 0; l < 3; l++) {
        // An assertion rather than an expectation, because the loop below uses the expected row
        // numbers to index the built-in table.
        ASSERT_EQ(FORM_lineRows(l), (int32_t)lines[l]->size());
        for (uint32_t row = 0; row < lines[l]->size(); row++) {
            const Shape &want = (*lines[l])[row];
            const FormationLine *e = FORM_getLine(l, row);
            EXPECT_EQ(e->count, want.count) << l << "/" << row;
            EXPECT_EQ(e->flexible, want.flag) << l << "/" << row;
            EXPECT_EQ(e->unitA, want.a) << l << "/" << row;
            EXPECT_EQ(e->unitB, want.b) << l << "/" << row;
            // The built-in table marks the end of a chain with FORM_NONE where the copy above has
            // -1; a missing unit B is -1 in both.
            EXPECT_EQ(e->fewer, want.next < 0 ? FORM_NONE : want.next) << l << "/" << row;
        }
    }
    // The two defence rows that carry each other's number.
    EXPECT_EQ(FORM_getLine(0, 6)->id, 7);
    EXPECT_EQ(FORM_getLine(0, 7)->id, 6);
    const std::set<int> flagged = {11, 12, 28, 29, 43};
    for (uint32_t u = 0; u < (uint32_t)FORM_UNIT_COUNT; u++) {
        const FormationUnit *unit = FORM_getUnit(u);
        ASSERT_EQ(unit->members, kUnits[u].spots.size()) << u;
        EXPECT_EQ(unit->flag, flagged.count((int)u)) << u;
        for (uint32_t k = 0; k < unit->members; k++) {
            EXPECT_EQ(unit->ids[k], kUnits[u].spots[k]) << u << "/" << k;
            EXPECT_EQ(unit->classes[k], kUnits[u].classes[k]) << u << "/" << k;
        }
    }
    // One past each end gives null: units run from 0 to 47, defence rows from 0 to 10 and lines
    // from 0 to 2.
    EXPECT_EQ(FORM_getUnit(48), nullptr);
    EXPECT_EQ(FORM_getLine(0, 11), nullptr);
    EXPECT_EQ(FORM_getLine(3, 0), nullptr);
    EXPECT_EQ(FORM_blockCount(), 131);
}

// Every combination of line rows lists exactly its lines' players, each
// position once, with classes of the table's range.
TEST(FormationTables, EveryRowCombinationResolvesToItsCounts)
{
    int combinations = 0;
    for (uint8_t d = 0; d < FORM_DEFENCE_ROWS; d++)
        for (uint8_t m = 0; m < FORM_MIDFIELD_ROWS; m++)
            for (uint8_t a = 0; a < FORM_ATTACK_ROWS; a++) {
                // Byte 0 counts the goalkeeper, the next three are the line rows, and the last six
                // receive the units.
                uint8_t formation[10] = {1, d, m, a};
                FORM_resolveUnits(formation, formation + FORMBYTE_UNITS);
                uint8_t ids[FORM_MAX_MEMBERS], classes[FORM_MAX_MEMBERS], counts[4];
                FORM_lineCounts(formation, counts);
                int32_t n = FORM_listPositions(formation, ids, classes);
                // The sum shows that a bridging unit makes up exactly what a flexible line lacks.
                // Totals run from 1 + 1 + 1 + 1 = 4 to 1 + 5 + 5 + 3 = 14, so they are not held to
                // eleven.
                ASSERT_EQ(n, 1 + counts[1] + counts[2] + counts[3]) << (int)d << " " << (int)m << " " << (int)a;
                EXPECT_EQ(std::set<uint8_t>(ids, ids + n).size(), (size_t)n) << (int)d << " " << (int)m << " "
                                                                              << (int)a;
                for (int32_t k = 0; k < n; k++)
                    EXPECT_LE(classes[k], 18);
                EXPECT_EQ(formation[FORMBYTE_UNITS + 5], FORM_NONE);
                combinations++;
            }
    // 11 defence rows * 14 midfield rows * 6 attack rows.
    EXPECT_EQ(combinations, 924);
}

// The units are those of defence, midfield and attack, then the defence-midfield bridge, the
// midfield-attack bridge and a last byte that stays empty; 255 means no unit.
struct Bridge {
    uint8_t rows[3];
    uint8_t units[6];
};

// The bridging units a flexible line borrows.
TEST(FormationTables, FlexibleLinesBorrowTheBridgeUnits)
{
    // In the second case defence row 4 keeps unit 1 and borrows unit 12, 2 + 2 = 4 players, while
    // the midfield and attack switch to their unit B, 20 and 34. In the last case midfield row 4
    // has no unit B, so nothing is borrowed and the back line uses its own unit B, 6.
    const Bridge cases[] = {
        {{2, 4, 1}, {6, 23, 33, 255, 255, 255}},  // no flexible line
        {{4, 1, 1}, {1, 20, 34, 12, 255, 255}},   // a flexible back line before a fixed midfield
        {{4, 7, 1}, {1, 13, 34, 11, 29, 255}},    // both flexible
        {{0, 7, 1}, {4, 13, 34, 255, 30, 255}},   // a fixed back line with unit B, a flexible midfield
        {{2, 7, 1}, {6, 13, 34, 255, 29, 255}},   // a fixed back line without unit B
        {{4, 4, 1}, {6, 23, 33, 255, 255, 255}},  // a flexible back line before a midfield of one unit
    };
    for (const Bridge &c : cases) {
        uint8_t formation[10] = {1, c.rows[0], c.rows[1], c.rows[2]};
        FORM_resolveUnits(formation, formation + FORMBYTE_UNITS);
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(formation[FORMBYTE_UNITS + i], c.units[i]) << (int)c.rows[0] << " " << (int)c.rows[1] << " "
                                                                 << (int)c.rows[2] << " unit " << i;
    }
}

TEST(FormationTables, LinesByCountAndDroppingAPlayer)
{
    // Lines are numbered from the goalkeeper here, so defence is 1, not 0 as in FORM_getLine. The
    // goalkeeper's answer is the count itself; for the others it is the first row with that count,
    // such as 5 among defence rows 5 to 8, or -1 if there is none.
    EXPECT_EQ(FORM_lineRowByCount(0, 1), 1);
    EXPECT_EQ(FORM_lineRowByCount(0, 0), 0);
    EXPECT_EQ(FORM_lineRowByCount(1, 5), 5);
    EXPECT_EQ(FORM_lineRowByCount(2, 1), 13);
    EXPECT_EQ(FORM_lineRowByCount(3, 3), 3);
    EXPECT_EQ(FORM_lineRowByCount(3, 4), -1);
    // The 4-4-2 of rows 2, 4, 1: the attack of two is not above two, so the
    // midfield of four goes to its row 1.
    uint8_t formation[10] = {1, 2, 4, 1};
    EXPECT_EQ(FORM_dropPlayer(6, formation, formation + FORMBYTE_UNITS), 2);
    EXPECT_EQ(formation[FORMBYTE_ROWS + 1], 1);
    // 1 + 4 + 3 + 2 = 10; both output arrays may be null when only the number is wanted.
    EXPECT_EQ(FORM_listPositions(formation, nullptr, nullptr), 10);
    // A line whose row has no row below refuses; the units stay resolved.
    uint8_t single[10] = {1, 10, 13, 0};
    EXPECT_EQ(FORM_dropPlayer(0, single, single + FORMBYTE_UNITS), -1);
    // The unit bytes started at 0, so 47, the unit of defence row 10, shows they were filled in
    // despite the refusal.
    EXPECT_EQ(single[FORMBYTE_UNITS], 47);
    EXPECT_EQ(FORM_dropPlayer(6, single, single + FORMBYTE_UNITS), -1);
    uint8_t attack[10] = {1, 2, 4, 3};
    EXPECT_EQ(FORM_dropPlayer(2, attack, attack + FORMBYTE_UNITS), 3);
    EXPECT_EQ(attack[FORMBYTE_ROWS + 2], 2);
}

} // namespace
