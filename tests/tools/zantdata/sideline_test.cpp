// The sideline props' writer: a prop list for every stadium, weather and
// time with the lamps at night only, the lists read back by the game's
// reader, and a bad source refused with its file and line, writing nothing.
#include "tools/zantdata/props/sideline.h"
#include "tests/support/source_tree.h"
#include "tools/zantdata/players/meshmaker.h"
#include "tools/zantdata/props/sideline_list.h"

#include "game/present/props/props.h"
#include "tests/support/temp_folder.h"
#include "tools/zantdata/cli.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// One stadium, number 4, which is where the 04 in the list names comes from. Its long stand has a
// roof and its end stand has none.
const std::string kStadia = "stadium 4\n"
                            "stand long steps gap=1105 depth=1000 height=520 rows=10 roof=260\n"
                            "stand end steps gap=1520 depth=760 height=380 rows=8 roof=0\n"
                            "colours concrete=9c9a94 seats=b02828 roof=d8d8e0\n";
// Two props, one pylon lamp and one stand lamp. The order matters to the first test, which expects
// the came prop as the first record and the lamps after both props.
const std::string kProps = "prop came 700 2960 180\nprop homeflag 2700 -3300 -90\n"
                           "lamp flare 0 0 0\nstandlamp flsm 0.35 0 10\n";
// The smallest flare source the tests need: an element count of 1, a line of BASE MAX SPIN, then
// one element line naming its picture. The refusal cases below break one of these three lines at a
// time.
const std::string kFlare = "1\n0.3 0.3 0\nfglw 0 1 ( 255 255 255 255 )\n";

// Decodes into a buffer of PROPS_MAX records and then cuts it to the count the reader returns. A
// negative count is the reader's refusal: it fails the test with the reader's message, and the
// clamp to 0 then gives the caller an empty list instead of a huge size.
std::vector<PropRecord> readList(const std::string &path)
{
    std::vector<uint8_t> bytes;
    ZDCLI_readfile(path, &bytes);
    std::vector<PropRecord> out(PROPS_MAX);
    char error[128];
    int32_t n = PROPS_readList(bytes.data(), bytes.size(), out.data(), error, sizeof error);
    EXPECT_GE(n, 0) << path << ": " << error;
    out.resize((size_t)std::max(n, 0));
    return out;
}

TEST(Sideline, EveryListIsWrittenWithTheLampsAtNightOnly)
{
    TempFolder temp;
    ASSERT_TRUE(temp.ok());
    std::string error;
    const std::string flares[3] = {kFlare, kFlare, kFlare};
    ASSERT_TRUE(SIDELINE_write(kProps, kStadia, flares, temp.path(), &error)) << error;
    // Four weather letters by two time letters make eight lists, such as slp04cd.slk and
    // slp04cn.slk. Each must hold the same two props, and only the n lists may hold more.
    for (char w : std::string("chrs"))
        for (char t : std::string("dn")) {
            char name[32];
            std::snprintf(name, sizeof name, "/slp04%c%c.slk", w, t);
            std::vector<PropRecord> list = readList(temp.path() + name);
            // Four pylons of one lamp and two stands of one: six at night.
            ASSERT_EQ(list.size(), t == 'n' ? 8u : 2u) << name;
            EXPECT_EQ(list[0].kind, 1u);
            // Stored mirrored, half a turn short of where it faces (180).
            EXPECT_FLOAT_EQ(list[0].position[0], -700);
            EXPECT_FLOAT_EQ(list[0].position[2], -2960);
            EXPECT_NEAR(list[0].angles[1], 0.0f, 1e-5f);
            // The records from index 2 on must be lamps, whose kinds start at 19. A day list has
            // just the two props, so the loop does nothing there.
            for (size_t k = 2; k < list.size(); k++)
                EXPECT_GE(list[k].kind, 19u) << name;
        }
    // Besides the lists, one run writes the model and picture files they share and a text for each
    // flare source.
    for (const char *file : {"sideline.big", "sideline.fsh", "sideline.tpl", "fllh.rav", "flare.fsh", "flare.tpl",
                             "flare.txt", "fllight.txt", "flsm.txt"})
        EXPECT_TRUE(std::filesystem::exists(temp.file(file))) << file;
}

TEST(Sideline, ABadSourceIsRefusedWithItsFileAndLineAndWritesNothing)
{
    std::string lamps;
    for (int k = 0; k < 13; k++)
        lamps += "lamp flsm 0 0 0\n";
    // Each case spoils either the prop list or the first flare source and keeps the other valid,
    // so the expected message can come from one place only. The last two spoil the end of a flare
    // line: one lacks its line feed, the other is padded with 300 spaces.
    const struct {
        std::string props, flare, where;
    } cases[] = {
        {"prop tree 0 0 0\n", kFlare, "sideline.txt:1: unknown prop \"tree\""},
        {"\nprop came 0 0\n", kFlare, "sideline.txt:2: expected \"prop NAME X Z HEADING\""},
        {"prop came 0 x 0\n", kFlare, "sideline.txt:1: \"x\" must be a number"},
        {"lamp sun 0 0 0\n", kFlare, "sideline.txt:1: unknown lamp"},
        {"standlamp flsm 3 0 0\n", kFlare, "sideline.txt:1: \"3\" must be a number from 0 to 2"},
        {lamps, kFlare, "sideline.txt:13: more than 50 lamps"},
        {"tree\n", kFlare, "sideline.txt:1: unknown line"},
        {kProps, "16\n0.3 0.3 0\n", "flare.txt:1: expected the element count"},
        {kProps, "1\n0.3 0.3\n", "flare.txt:2: expected \"BASE MAX SPIN\""},
        {kProps, "1\n0.3 0.3 0\nsun 0 1 ( 1 2 3 4 )\n", "flare.txt:3: unknown picture \"sun\""},
        {kProps, "1\n0.3 0.3 0\nfglw 0 1 ( 1 2 3 4 )", "flare.txt:3: the line has no line feed"},
        {kProps, "1\n0.3 0.3 0\nfglw 0 1 ( 1 2 3 4 )" + std::string(300, ' ') + "\n", "flare.txt:3: the line is longer"},
    };
    for (const auto &c : cases) {
        TempFolder temp;
        ASSERT_TRUE(temp.ok());
        std::string error;
        // Only the first of the three flare sources takes the case's text, so its errors must name
        // flare.txt.
        const std::string flares[3] = {c.flare, kFlare, kFlare};
        // The target folder does not exist yet. The writer must finish its checks before it
        // creates anything, or the last expectation of the loop fails.
        EXPECT_FALSE(SIDELINE_write(c.props, kStadia, flares, temp.path() + "/out", &error)) << c.where;
        // The expected text may stand anywhere in the message, so a longer path before the file
        // name does not matter.
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(temp.path() + "/out")) << c.where;
    }
}

TEST(Sideline, TheProjectsSourcesAreTaken)
{
    TempFolder temp;
    ASSERT_TRUE(temp.ok());
    std::string error;
    // Takes its texts from the project itself rather than from the constants above, so an edit to
    // the real sources that the writer refuses shows up here.
    ASSERT_TRUE(SIDELINE_writeInstall(temp.path(), &error)) << error;
    std::vector<PropRecord> night = readList(temp.path() + "/data/enviro/slp06rn.slk");
    int32_t lamps = 0;
    for (const PropRecord &r : night)
        lamps += r.kind >= 19;
    // Four is one lamp line on four pylons; 50 is the same limit that the thirteen-line case above
    // runs into.
    EXPECT_GE(lamps, 4);
    EXPECT_LE(lamps, 50);
}

using Vec = PmVec;
constexpr auto minus = PM_sub;
constexpr auto cross = PM_cross;
constexpr auto dot = PM_dot;

// Whether any triangle of the file meets the segment from p to q.
bool hit(const RavFile &file, Vec p, Vec q)
{
    // The direction is left at full length, so t below is a fraction of the segment: 0 at p and 1
    // at q. Normalising it would turn t into a distance and break the test against 1.
    Vec d = minus(q, p);
    for (const RavMesh &m : file.meshes)
        for (const RavGroup &g : m.groups)
            for (size_t i = 0; i + 2 < g.indexes.size(); i += 3) {
                // A group's index picks an output, and the output names the vertex that holds the
                // position. Using the index on the vertices directly would pick the wrong corners.
                Vec a = m.vertices[m.outputs[g.indexes[i]].vertex].position;
                Vec e1 = minus(m.vertices[m.outputs[g.indexes[i + 1]].vertex].position, a);
                Vec e2 = minus(m.vertices[m.outputs[g.indexes[i + 2]].vertex].position, a);
                Vec h = cross(d, e2);
                float det = dot(e1, h);
                // A determinant near zero means that the segment runs parallel to the triangle or
                // that the triangle has no area. Skipping it keeps the divisions below from
                // blowing up. The sign is not tested, so a triangle counts from both its sides.
                if (std::fabs(det) < 1e-6f)
                    continue;
                Vec s = minus(p, a), k = cross(s, e1);
                float u = dot(s, h) / det, v = dot(d, k) / det, t = dot(e2, k) / det;
                // u and v place the crossing within the triangle and t places it along the
                // segment. The bounds are inclusive, so touching an edge or an end point is a hit.
                if (u >= 0 && v >= 0 && u + v <= 1 && t >= 0 && t <= 1)
                    return true;
            }
    return false;
}

// Returns the whole text of a file in the source tree. One that cannot be opened gives an empty
// string without any failure here, so callers have to check what they parse from it.
std::string readSource(const std::string &relative)
{
    std::ifstream in(sourcetree(relative));
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Every corner lamp of every stadium hangs in front of its pylon's frame
// (a short way out from the pitch meets the stadium model) and nothing of
// the stadium stands between it and the centre spot. The model is turned
// half a turn in the scene, so a lamp at (x, z) is at (-x, -z) of it.
TEST(Sideline, CornerLampsHangOnPylonsInViewOfThePitch)
{
    std::vector<StadiumSource> stadia;
    SidelineSource props;
    std::string error;
    ASSERT_TRUE(STADIA_parse(readSource("assets/scenery/stadia.txt"), "stadia.txt", &stadia, &error)) << error;
    ASSERT_TRUE(SLLIST_parse(readSource("assets/scenery/props/sideline.txt"), "sideline.txt", &props, &error))
        << error;
    // With no stadium the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(stadia.empty());
    for (const StadiumSource &stadium : stadia) {
        RavFile model = STADIA_stadium(stadium);
        float corners[4][2], top;
        STADIA_pylons(stadium, corners, &top);
        int32_t lamps = 0;
        for (const SidelinePlace &p : SLLIST_places(props, stadium, 'n')) {
            // Kinds below 19 are props. Of the lamps, those on pylons are told from those on roofs
            // by height alone, with 200 units of allowance below the top that STADIA_pylons gives.
            if (p.kind < 19 || p.y < top - 200)
                continue; // a prop, or a lamp on a stand's roof
            lamps++;
            Vec lamp = {-p.x, p.y, -p.z};
            float out = std::hypot(lamp[0], lamp[2]);
            // Goes 300 units further out along the line from the centre, at the same height. For a
            // lamp at (3000, y, 4000), out is 5000 and the factor 1.06, which gives (3180, y,
            // 4240). The pylon's frame must cross that short segment.
            Vec behind = {lamp[0] * (out + 300) / out, lamp[1], lamp[2] * (out + 300) / out};
            EXPECT_TRUE(hit(model, lamp, behind)) << "stadium " << stadium.number << ": nothing behind the lamp at "
                                                  << p.x << ", " << p.y << ", " << p.z;
            // The line of sight ends 100 above the centre spot, so a triangle lying at height 0
            // there cannot count as an obstacle.
            EXPECT_FALSE(hit(model, lamp, {0, 100, 0})) << "stadium " << stadium.number << ": the lamp at " << p.x
                                                        << ", " << p.y << ", " << p.z << " is hidden";
        }
        // Each entry in props.lamps must give one lamp per pylon. This also catches a lamp that
        // the height test above dropped by mistake, which would otherwise go unchecked.
        EXPECT_EQ(lamps, 4 * (int32_t)props.lamps.size()) << "stadium " << stadium.number;
    }
}

} // namespace
