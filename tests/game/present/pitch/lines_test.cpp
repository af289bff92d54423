// The pitch markings: the run table's points, the boundary and boxes from
// the pitch's own sizes, near segments as ground quads and far ones as
// screen strips at least a pixel wide, and the width event.
#include "game/present/pitch/lines.h"
#include "tests/game/present/stadium/surroundings.h"

#include "engine/clip/clip.h"
#include "game/present/scene/sceneobjects.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// Width, length, penalty-area width and depth, goal-area width and depth,
// centre-circle radius: the largest and a small pitch (16 units a foot).
constexpr float kLarge[7] = {4080, 5664, 1936, 864, 880, 288, 480};
constexpr float kSmall[7] = {3600, 4800, 1936, 864, 880, 288, 480};

struct Quad {
    float x[4], y[4], u[4], v[4];
};

std::vector<Quad> quads(const std::string &log)
{
    std::vector<Quad> out;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("drawquad ", 0) != 0)
            continue;
        Quad q;
        const char *p = line.c_str() + 9;
        for (int k = 0; k < 4; k++) {
            int used = 0;
            std::sscanf(p, "%f,%f %f,%f %n", &q.x[k], &q.y[k], &q.u[k], &q.v[k], &used);
            p += used;
        }
        out.push_back(q);
    }
    return out;
}

} // namespace

TEST(PitchLines, TheRunsAndTheirPoints)
{
    const LineRun *runs = LINES_runs();
    const struct {
        int32_t first, count;
    } table[] = {{0, 33}, {33, 11}, {44, 11}, {55, 4}, {59, 4}, {63, 4}, {67, 4},
                 {71, 7}, {78, 4},  {82, 4},  {86, 4}, {90, 4}, {94, 3}};
    int32_t points = 0;
    for (size_t k = 0; k < sizeof table / sizeof table[0]; k++) {
        EXPECT_EQ(runs[k].first, table[k].first) << k;
        EXPECT_EQ(runs[k].count, table[k].count) << k;
        points += runs[k].count;
    }
    EXPECT_EQ(points, LINES_POINTS);
}

// The boundary's corners and the boxes follow the pitch's size; the edges
// lie 0.3 x the width either side of the centre line.
TEST(PitchLines, TheMarkingsFollowThePitchSize)
{
    for (const float *size : {kLarge, kSmall}) {
        PitchLines l{};
        LINES_build(size, 48, 15, &l);
        float w = size[0] / 2, len = size[1] / 2;
        const float corners[7][2] = {{w, len}, {w, 0}, {w, -len}, {-w, -len}, {-w, 0}, {-w, len}, {w, len}};
        for (int32_t k = 0; k < 7; k++) {
            EXPECT_FLOAT_EQ(l.centre[71 + k][0], corners[k][0]) << k;
            EXPECT_FLOAT_EQ(l.centre[71 + k][2], corners[k][1]) << k;
        }
        EXPECT_FLOAT_EQ(l.centre[79][2], len - size[3]) << "the penalty area's depth";
        EXPECT_FLOAT_EQ(l.centre[89][0], -size[2] / 2);
        EXPECT_FLOAT_EQ(l.centre[89][2], -len);
        EXPECT_FLOAT_EQ(l.centre[32][0], l.centre[0][0]) << "the circle closes";
        EXPECT_NEAR(std::hypot(l.centre[8][0], l.centre[8][2]), size[6], 1e-2f);
        EXPECT_NEAR(std::hypot(l.inner[8][0], l.inner[8][2]), size[6] - 4.5f, 1e-2f);
        EXPECT_NEAR(std::hypot(l.outer[8][0], l.outer[8][2]), size[6] + 4.5f, 1e-2f);
        // A straight edge across the halfway line, square corners at the boundary.
        EXPECT_NEAR(std::fabs(l.inner[95][2] - l.outer[95][2]), 9.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(l.inner[72][0] - l.outer[72][0]), 9.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(l.inner[73][0] - l.outer[73][0]), 9.0f, 1e-3f) << "a square corner";
        EXPECT_NEAR(std::fabs(l.inner[73][2] - l.outer[73][2]), 9.0f, 1e-3f) << "a square corner";
        // The penalty arc lies outside the area, towards the halfway line.
        EXPECT_LT(l.centre[38][2], len - size[3]);
        EXPECT_FLOAT_EQ(l.segmentLength[0], std::hypot(l.centre[1][0] - l.centre[0][0], l.centre[1][2] - l.centre[0][2]));
    }
}

TEST_F(Surroundings, NearSegmentsAreGroundQuadsAndFarOnesScreenStrips)
{
    std::memcpy(WORLD_sceneDescription()->pitchSize, kLarge, sizeof kLarge);
    WORLD_sceneDescription()->constant7960[0] = 48;
    WORLD_loadLines();
    ASSERT_EQ(R3D_getLayer(4)->preDraw, WORLD_drawLines);
    CLIP_setview(0, 0, 640, 480, 1 / 10.0f, 1 / 15000.0f);
    // Standing on the halfway line's middle, looking along the pitch.
    look(0.25f, 0, 0, 200, -200);
    stub_.clearlog();
    WORLD_drawLines(4);
    std::vector<Quad> drawn = quads(stub_.log());
    ASSERT_FALSE(drawn.empty()) << stub_.log();
    size_t strips = 0;
    for (const Quad &q : drawn) {
        // A strip is widened straight up and down or across: two corners
        // share an x (or a y) at each end; a ground quad's corners do not.
        bool vertical = q.x[0] == q.x[1] && q.x[2] == q.x[3];
        bool horizontal = q.y[0] == q.y[1] && q.y[2] == q.y[3];
        if (vertical || horizontal) {
            strips++;
            float half = vertical ? std::fabs(q.y[1] - q.y[0]) / 2 : std::fabs(q.x[1] - q.x[0]) / 2;
            EXPECT_GE(half, 1.0f) << "at least a pixel either side";
        }
    }
    EXPECT_GT(strips, 0u) << "the far goal's lines";
    EXPECT_LT(strips, drawn.size()) << "and the near ones on the ground";
}

TEST_F(Surroundings, SegmentsBehindTheCameraDrawNothing)
{
    std::memcpy(WORLD_sceneDescription()->pitchSize, kLarge, sizeof kLarge);
    WORLD_loadLines();
    CLIP_setview(0, 0, 640, 480, 1 / 10.0f, 1 / 15000.0f);
    // Far beyond one goal, looking away from the pitch.
    look(0.1f, 0, 0, 100, 9000);
    stub_.clearlog();
    WORLD_drawLines(4);
    EXPECT_EQ(quads(stub_.log()).size(), 0u) << stub_.log();
}

TEST_F(Surroundings, TheWidthEvent)
{
    WORLD_loadLines();
    const struct {
        int32_t payload;
        float width;
    } cases[] = {{20, 20}, {-1, 15}, {0, 0}, {-300, 15}};
    for (const auto &c : cases) {
        int32_t payload = c.payload;
        EVENT_raise(129, &payload);
        EXPECT_FLOAT_EQ(LINES_get()->lineWidth, c.width) << c.payload;
    }
}
