// The goal nets' cloth on its own: the grid's numbering, the node kinds and
// seams, the sag under gravity, strikes and the replay offsets.
#include "game/present/nets/netcloth.h"

#include "tools/zantdata/scenery/nets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// A cloth over the builder's net, its arrays held by the fixture.
struct Cloth {
    // Holds pointers into the vectors below, so a copy of the fixture would still work on the
    // first one's arrays.
    NetCloth c{};
    std::vector<NetNode> nodes = std::vector<NetNode>(CLOTH_CELLS);
    std::vector<NetLinks> links = std::vector<NetLinks>(CLOTH_CELLS);
    std::vector<std::array<float, 3>> start = std::vector<std::array<float, 3>>(CLOTH_CELLS);
    std::vector<int8_t> offsets = std::vector<int8_t>(3 * CLOTH_CELLS);
    Cloth()
    {
        c.rows = CLOTH_ROWS, c.columns = CLOTH_COLUMNS;
        c.nodes = nodes.data(), c.links = links.data();
        // The cloth wants rows of three plain floats. Each std::array holds just its three floats,
        // so the vector's storage can be handed over as such rows.
        c.startPositions = reinterpret_cast<float(*)[3]>(start.data());
        c.replayOffsets = offsets.data();
        // The current and the start positions begin equal, so any later difference is the cloth's
        // own movement. They are filled in before the set-up call, which receives the cloth
        // already in its rest shape.
        std::vector<std::array<float, 3>> rest = NETS_nodePositions();
        for (int32_t i = 0; i < CLOTH_NODES; i++)
            for (int k = 0; k < 3; k++)
                c.positions[i][k] = start[i][k] = rest[i][k];
        CLOTH_setup(&c, 300.0f, 2.5f, 1.08f, CLOTH_NARROWROWS, CLOTH_NARROWWIDTH);
    }
    // Turns a row and column into a node number, or -1 for a cell outside the net's outline.
    int32_t node(int32_t row, int32_t column) const
    {
        return CLOTH_gridIndex(row, column, CLOTH_NARROWROWS, CLOTH_NARROWWIDTH, CLOTH_ROWS, CLOTH_COLUMNS);
    }
    // Compares exactly, without a tolerance: a node that is held must keep the very same floats.
    bool moved(int32_t i) const
    {
        for (int k = 0; k < 3; k++)
            if (c.positions[i][k] != start[i][k])
                return true;
        return false;
    }
};

} // namespace

TEST(NetCloth, TheGridNumbersItsCellsRowByRow)
{
    // Rows 0 to 3 and 17 to 20 have 5 columns, rows 4 to 16 have 9. Row 4 thus starts at 4 x 5 =
    // 20, row 17 at 20 + 13 x 9 = 137, and the last node is 137 + 3 x 5 + 4 = 156.
    const struct {
        int32_t row, column, node;
    } cases[] = {
        {0, 0, 0},     {0, 4, 4},     {0, 5, -1},    {3, 4, 19},  {4, 0, 20},   {4, 8, 28},
        {16, 8, 136},  {17, 0, 137},  {17, 5, -1},   {20, 4, 156}, {21, 0, -1}, {-1, 0, -1},
        {10, -1, -1},  {10, 9, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CLOTH_gridIndex(c.row, c.column, 4, 5, 21, 9), c.node) << c.row << "," << c.column;
}

TEST(NetCloth, TheVertexMapNamesEveryNodeOnce)
{
    std::vector<int32_t> seen(CLOTH_NODES, 0);
    for (uint16_t n : CLOTH_vertexMap) {
        ASSERT_LT(n, CLOTH_NODES);
        seen[n]++;
    }
    // Counts the nodes seen exactly once. A node missing from the map or named twice lowers the
    // count, so equality proves a one-to-one map.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), CLOTH_NODES);
}

TEST(NetCloth, KindsAndSeamsAreSetUp)
{
    Cloth t;
    EXPECT_EQ(t.c.nodeCount, CLOTH_NODES);
    EXPECT_FLOAT_EQ(t.c.mass, 30.0f);
    EXPECT_FLOAT_EQ(t.c.gravity[1], -27.0f);
    // Indexed by the node kind itself, so a fourth kind would need a larger array. Of the 157
    // nodes, 42 fixed and 23 anchored leave 92 free.
    int32_t kinds[3] = {};
    for (int32_t i = 0; i < CLOTH_NODES; i++)
        kinds[t.c.nodes[i].kind]++;
    EXPECT_EQ(kinds[CLOTH_FIXED], 42);
    EXPECT_EQ(kinds[CLOTH_ANCHORED], 23);
    const struct {
        int32_t row, column;
        uint32_t kind;
    } cells[] = {{0, 3, CLOTH_FIXED},     {12, 0, CLOTH_FIXED},    {10, 8, CLOTH_FIXED},   {4, 4, CLOTH_FIXED},
                 {2, 4, CLOTH_ANCHORED},  {10, 4, CLOTH_ANCHORED}, {16, 2, CLOTH_ANCHORED}, {10, 2, CLOTH_FREE},
                 {4, 8, CLOTH_FREE},      {19, 2, CLOTH_FREE}};
    for (const auto &c : cells)
        EXPECT_EQ(t.c.nodes[t.node(c.row, c.column)].kind, c.kind) << c.row << "," << c.column;
    // The extra cells of rows 4 and 16 are sewn onto the narrow rows' last
    // column: they keep no links and nobody links to them.
    std::vector<int32_t> seams;
    // Columns 5 to 8 are the cells that the wide rows 4 and 16 have beyond the narrow rows' 5
    // columns, eight nodes in all.
    for (int32_t column = 5; column < 9; column++)
        seams.push_back(t.node(4, column)), seams.push_back(t.node(16, column));
    for (int32_t s : seams)
        EXPECT_EQ(t.c.links[s].count, 0u) << s;
    // Only the first count entries of a node's neighbours are in use, so the search stops there.
    for (int32_t i = 0; i < CLOTH_NODES; i++)
        for (uint32_t n = 0; n < t.c.links[i].count; n++)
            EXPECT_EQ(std::count(seams.begin(), seams.end(), (int32_t)t.c.links[i].neighbours[n]), 0) << i;
    // Row 3's last cell now holds row 4 column 5, row 0's holds column 8.
    const NetLinks &inner = t.c.links[t.node(4, 4)];
    EXPECT_NE(std::find(inner.neighbours, inner.neighbours + inner.count, (uint32_t)t.node(3, 4)),
              inner.neighbours + inner.count);
    // Node 37 would have had row 4 column 8, node 28, above it. That cell is sewn onto row 0
    // column 4, so the link must lead to node 4 instead.
    const NetLinks &l = t.c.links[t.node(5, 8)];
    EXPECT_NE(std::find(l.neighbours, l.neighbours + l.count, (uint32_t)t.node(0, 4)), l.neighbours + l.count)
        << "the back's cell under the sewn one links to the side panel's corner";
}

TEST(NetCloth, TheClothSagsAndItsTiesHold)
{
    Cloth t;
    for (int32_t s = 0; s < 480; s++)
        CLOTH_step(&t.c, 0);
    int32_t lower = 0, free = 0;
    for (int32_t i = 0; i < CLOTH_NODES; i++) {
        uint32_t kind = t.c.nodes[i].kind;
        if (kind == CLOTH_FIXED) {
            EXPECT_FALSE(t.moved(i)) << i;
        } else if (kind == CLOTH_FREE && t.c.links[i].count) {
            free++;
            // A node that starts on the ground cannot sink any further, so it counts as hanging.
            lower += t.c.positions[i][1] < t.start[i][1] || t.start[i][1] == 0;
        }
        EXPECT_GE(t.c.positions[i][1], 0.0f) << i;
    }
    EXPECT_EQ(lower, free) << "every linked free node hangs below its start";
}

TEST(NetCloth, AStrikeMovesAtMostSixMovableNodes)
{
    Cloth t;
    const float at[3] = {0, 60, 60}, speed[3] = {0, 0, 12};
    CLOTH_strike(&t.c, at, speed);
    int32_t hit = 0;
    for (int32_t i = 0; i < CLOTH_NODES; i++) {
        // No step has run yet, so gravity has given no node any speed and a z velocity can come
        // only from the strike.
        if (t.c.nodes[i].velocity[2] == 0)
            continue;
        hit++;
        EXPECT_NE(t.c.nodes[i].kind, CLOTH_FIXED) << i;
        EXPECT_LT(std::fabs(t.c.positions[i][0]), 100.0f) << "near the strike";
    }
    EXPECT_EQ(hit, 6);
    CLOTH_step(&t.c, 0);
    int32_t moved = 0;
    // The margin of 5 separates the struck nodes from those that the step shifts only slightly.
    for (int32_t i = 0; i < CLOTH_NODES; i++)
        moved += t.c.positions[i][2] > t.start[i][2] + 5;
    EXPECT_EQ(moved, 6) << "the struck nodes bulge away from the goal";
}

TEST(NetCloth, AStrikeAmongFixedNodesFindsOnlyMovableOnes)
{
    Cloth t;
    // Right at the post's foot, where column 0 is fixed.
    const float at[3] = {-204, 0, 2}, speed[3] = {1, 0, 0};
    CLOTH_strike(&t.c, at, speed);
    for (int32_t i = 0; i < CLOTH_NODES; i++) {
        if (t.c.nodes[i].kind == CLOTH_FIXED) {
            EXPECT_EQ(t.c.nodes[i].velocity[0], 0) << i;
        }
    }
}

TEST(NetCloth, AFallingNodeStopsOnTheGround)
{
    Cloth t;
    // Row 10 column 2 is a free node, so neither a tie nor a fixed place holds it up.
    int32_t i = t.node(10, 2);
    // At height 0.5 and falling at 10, the node would pass below 0 within the step. It must be put
    // back at exactly 0 and lose its downward speed.
    t.c.positions[i][1] = 0.5f;
    t.c.nodes[i].velocity[1] = -10;
    CLOTH_step(&t.c, 0);
    EXPECT_EQ(t.c.positions[i][1], 0.0f);
    EXPECT_EQ(t.c.nodes[i].velocity[1], 0.0f);
}

// The offsets are half the displacement from the rest shape, clamped to a
// signed byte and truncated towards zero; a replay shows start - 2 x offset.
TEST(NetCloth, ReplayOffsetsHalveAndClampTheDisplacement)
{
    // The stored offset has the opposite sign to the displacement: -300 gives 150, clamped to 127
    // and shown as -254, while 300 gives -150, clamped to -128 and shown as 256. For 3, -1.5 is
    // cut to -1 and shown as 2. A displacement that is not a number must store 0.
    const struct {
        float displacement, shown;
    } cases[] = {{-300, -254}, {300, 256}, {-3, -2}, {3, 2}, {0, 0}, {std::nanf(""), 0}};
    for (const auto &c : cases) {
        Cloth t;
        int32_t i = t.node(0, 0); // fixed: the step leaves it where it is put
        t.c.positions[i][0] = t.start[i][0] + c.displacement;
        CLOTH_step(&t.c, 0);
        // Undoes the halving and the sign, as a replay does; 3 x i is the node's x, the only
        // coordinate displaced here.
        float shown = -2.0f * (float)t.c.replayOffsets[3 * i];
        EXPECT_EQ(shown, c.shown) << c.displacement;
    }
}
