/*
 * Holds the formation source text, the tables compiled into the game and the generated position
 * blocks to one another. The default source is parsed once and shared by the two tests that
 * compare it with the game's tables and with the bounds of the pitch. The refusal test works on
 * the raw text instead: it damages one place per case and expects the parser to name the file and
 * the fault. The last test runs the command itself, from source path to written file, and checks
 * that a refused source leaves no output behind.
 */
#include "tools/zantdata/formation_command.h"
#include "tests/support/source_tree.h"
#include "tools/zantdata/formation_source.h"

#include "game/match/team/formation.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const FormSource &defaultSource()
{
    // Parsed on the first call and kept. The expectation below stands outside the static
    // initialiser, so a failed read is reported in each test that asks for the source, not just in
    // the first.
    static FormSource source;
    static std::string error;
    static bool read = FORMSRC_readDefault(&source, &error);
    EXPECT_TRUE(read) << error;
    return source;
}

// This file is tests/tools/zantdata/formation_test.cpp.
std::string sourcePath()
{
    return sourcetree("assets/formation/units.txt").string();
}

// A coordinate is one signed byte in steps of 32. The cast matters: byte 0xF0 is -16 and gives
// -512, where the unsigned value 240 would give 7680.
int point(const std::vector<uint8_t> &blocks, size_t at)
{
    return (int8_t)blocks[at] * 32;
}

// The game is built with the source's tables: units, members and classes,
// line rows all agree.
TEST(FormationData, TheBuiltInTablesAreTheSources)
{
    const FormSource &s = defaultSource();
    for (int u = 0; u < FORMSRC_UNITS; u++) {
        const FormationUnit *unit = FORM_getUnit((uint32_t)u);
        // Asserted, not expected: the member count bounds the loop below, which reads both tables
        // by the same index.
        ASSERT_EQ(unit->members, s.units[u].members) << u;
        EXPECT_EQ(unit->flag, s.units[u].flag) << u;
        for (int k = 0; k < unit->members; k++) {
            EXPECT_EQ(unit->ids[k], s.units[u].ids[k]) << u;
            EXPECT_EQ(unit->classes[k], s.units[u].classes[k]) << u;
        }
    }
    for (int l = 0; l < FORMSRC_LINES; l++)
        for (int row = 0; row < (int)s.lines[l].size(); row++) {
            const FormationLine *e = FORM_getLine((uint32_t)l, (uint32_t)row);
            const FormSourceLine &want = s.lines[l][row];
            EXPECT_EQ(e->id, want.id);
            EXPECT_EQ(e->count, want.count);
            EXPECT_EQ(e->unitB, want.unitB);
            // The source marks a missing entry with a negative number, the game's table with
            // FORM_NONE, so the one is turned into the other before comparing.
            EXPECT_EQ(e->fewer, want.fewer < 0 ? FORM_NONE : want.fewer);
        }
}

// One block per unit member; every point inside the smallest pitch less 64;
// kick-off points in the own half, the side not kicking off outside the
// centre circle; with the ball the shape is higher and wider.
TEST(FormationData, TheBlocksKeepTheirPointsOnThePitch)
{
    const FormSource &s = defaultSource();
    std::vector<uint8_t> blocks = FORMSRC_blocks(s);
    ASSERT_EQ(blocks.size(), (size_t)FORM_blockCount() * FORM_BLOCK_BYTES);
    // The limits come to 1736 and 2336. As points move in steps of 32, the outermost bytes that
    // pass are 54 across (1728) and 73 along (2336).
    int limitX = 3600 / 2 - 64, limitZ = 4800 / 2 - 64;
    size_t block = 0;
    for (const FormSourceUnit &u : s.units) {
        // The block number runs on from unit to unit and is not reset, as the blocks lie in the
        // order of the units and their members.
        for (int k = 0; k < u.members; k++, block++) {
            size_t at = block * FORM_BLOCK_BYTES;
            for (size_t i = at; i < at + FORM_BLOCK_BYTES; i += 2) {
                EXPECT_LE(std::abs(point(blocks, i)), limitX) << "block " << block << " byte " << i - at;
                EXPECT_LE(std::abs(point(blocks, i + 1)), limitZ) << "block " << block << " byte " << i - at;
            }
            EXPECT_LT(point(blocks, at + 1), 0) << block;
            int x = point(blocks, at + 2), z = point(blocks, at + 3);
            EXPECT_LT(z, 0) << block;
            // The second point is compared by squares. With x at 0, a z byte of -15 gives -480 and
            // just passes, while -14 gives -448 and fails.
            EXPECT_GE(x * x + z * z, 480 * 480) << block;
            // Position 0, the goalkeeper's, is left out of the comparison of shapes with and
            // without the ball.
            if (u.ids[k] == 0)
                continue;
            // The same cell is read in two neighbouring grids, BLOCK_GRID_BYTES apart. The + 1
            // below takes the z of the pair, which must be greater in the first grid.
            size_t centre = at + BLOCK_GRIDS + 10 * 2 + 2 * 3; // the ball in the right half
            EXPECT_GT(point(blocks, centre + 1), point(blocks, centre + BLOCK_GRID_BYTES + 1)) << block;
        }
    }
}

// One edit of the valid source: the first occurrence of "from" becomes "to", and the error must
// contain "says". An empty "to" takes the text out.
struct BadFormSource {
    const char *what;
    std::string from, to;
    const char *says;
};

TEST(FormationData, ABadSourceIsRefusedWithItsLine)
{
    std::ifstream in(sourcePath());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const BadFormSource cases[] = {
        {"a class of 19", "unit 47 2/4", "unit 47 2/19", "the class from 0 to 18"},
        {"a unit twice", "unit 47 2/4", "unit 46 2/4", "given twice"},
        {"a seventh member", "unit 10 1/1", "unit 10 9/9 8/8 1/1", "at most 5"},
        {"a row out of order", "line attack 5 id 5", "line attack 6 id 5", "comes next"},
        {"a missing row", "line midfield 13 id 13 count 1 flag 0 units 45 - fewer -\n", "", "14 rows, 13 given"},
        {"a row of an empty unit", "units 47 - fewer -", "units 43 - fewer -", "empty unit 43"},
        {"no base spot", "position 26 line 3 at 0 -100\n", "", "position 26 is in a unit but has no base spot"},
        {"a base spot of no unit", "position 0 line 0", "position 34 line 3 at 0 0\nposition 0 line 0",
         "position 34 has a base spot"},
        {"another goalkeeper unit", "unit 0 0/0", "unit 0 1/1", "unit 0 is the goalkeeper"},
        {"an unknown line", "pitch 4080", "pitches 4080", "unknown line"},
        {"no play of a line", "play 3 with", "# play 3 with", "play 3 is missing"},
    };
    for (const BadFormSource &c : cases) {
        std::string bad = text;
        size_t at = bad.find(c.from);
        // Guards the cases against changes of units.txt: if the text to damage is gone, the case
        // stops here by its name instead of parsing an undamaged source.
        ASSERT_NE(at, std::string::npos) << c.what;
        bad.replace(at, c.from.size(), c.to);
        FormSource source;
        std::string error;
        EXPECT_FALSE(FORMSRC_parse(bad, "bad.txt", &source, &error)) << c.what;
        // A search from the end limited to position 0 matches at the start alone, so the message
        // must begin with the file name.
        EXPECT_EQ(error.rfind("bad.txt:", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

TEST(FormationData, TheCommandWritesTheFileAndNothingFromABadSource)
{
    TempFolder folder;
    std::string out = folder.file("formdata.kpr");
    std::string source = sourcePath();
    char *good[] = {source.data(), out.data()};
    EXPECT_EQ(FORMW_command(2, good), 0);
    EXPECT_EQ(std::filesystem::file_size(out), (uintmax_t)FORM_blockCount() * FORM_BLOCK_BYTES);
    // A bare "unit" with no fields is refused by the parser, which must happen before the output
    // file is created.
    std::string bad = folder.write("bad.txt", {'u', 'n', 'i', 't', '\n'}), other = folder.file("other.kpr");
    char *refused[] = {bad.data(), other.data()};
    EXPECT_EQ(FORMW_command(2, refused), 1);
    EXPECT_FALSE(std::filesystem::exists(other));
}

} // namespace
