// The scenery writer: every name the scene can build is written, the same
// sources give the same bytes, a bad source is refused with its file and
// line and writes nothing, and the models hold what the scene binds.
#include "tools/zantdata/scenery/props.h"
#include "tools/zantdata/scenery/scenery.h"
#include "tools/zantdata/scenery/sponsors.h"
#include "tools/zantdata/scenery/stadia.h"
#include "tools/zantdata/scenery/nets.h"

#include "game/present/nets/netcloth.h"
#include "game/present/r3d/modelfile.h"
#include "tests/game/present/r3d/r3dmodels.h"
#include "tests/support/temp_folder.h"
#include "tools/zantdata/cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kStadia = "stadium 4\n"
                            "stand long steps gap=260 depth=1000 height=520 rows=10 roof=260\n"
                            "stand end slope gap=320 depth=760 height=380 rows=8 roof=0\n"
                            "colours concrete=9c9a94 seats=b02828 roof=d8d8e0\n"
                            "stadium 5\n"
                            "stand long box gap=220 depth=900 height=420\n"
                            "stand end steps gap=360 depth=400 height=300 rows=4\n"
                            "colours concrete=a8a090 seats=2848a8 roof=c0c0c8\n";
const std::string kSponsors = "sponsor QUORVEX background=1838a0 text=ffffff mark=ring\n"
                              "sponsor Zentapo background=f0f0f0 text=c01818 mark=none\n";

std::string sourceFolder()
{
    return ZANT_SOURCE_DIR;
}

// The result of the read is not passed on, so callers that need the file to exist have to check
// that the bytes are not empty.
std::vector<uint8_t> bytes(const std::string &path)
{
    std::vector<uint8_t> out;
    ZDCLI_readfile(path, &out);
    return out;
}

// The format must take a number and then two characters, in that order: "stad%02d%c%c.rav" with 4,
// 'c' and 'd' gives "stad04cd.rav". The buffer holds 31 characters, and snprintf would cut a
// longer name.
std::string name(const char *format, int32_t n, char w, char t)
{
    char out[32];
    std::snprintf(out, sizeof out, format, n, w, t);
    return out;
}

} // namespace

TEST(Scenery, EveryNameTheSceneBuildsIsWrittenAndTheSameSourcesGiveTheSameBytes)
{
    TempFolder a, b;
    ASSERT_TRUE(a.ok() && b.ok());
    std::string error;
    ASSERT_TRUE(SCENERY_write(kStadia, kSponsors, a.path(), &error)) << error;
    // The second run gets the same texts but another folder, so a path, a clock or unset memory
    // that found its way into a file would show as a difference.
    ASSERT_TRUE(SCENERY_write(kStadia, kSponsors, b.path(), &error)) << error;
    // These names do not depend on the stadium. The loops below add 12 for the four short names
    // and 67 for each stadium: 8 formats in 4 weathers and 2 times, and 3 with the suffix cd
    // alone.
    std::vector<std::string> names = {"net.rav", "netp.rav", "misc16.fsh", "misc16.tpl", "misc8.fsh", "misc8.tpl",
                                      "pitln01.fsh", "pitln01.tpl", "crnrflag.rav", "crnrflag.txb", "kickarrw.rav",
                                      "arrwshdw.rav", "lineflag.rav", "adbord14.fsh", "adbord.tpl", "crowdhi.fsh",
                                      "crowdhi.tpl", "crowdhi.txb"};
    for (const char *t : {"wcup", "euro", "copp", "u22"})
        for (const char *ext : {".rav", ".fsh", ".tpl"})
            names.push_back(std::string(t) + ext);
    for (int32_t n : {4, 5}) {
        for (char w : std::string("chrs"))
            for (char t : std::string("dn"))
                for (const char *f : {"stad%02d%c%c.rav", "side%02d%c%c.rav", "crwd%02d%c%c.rav", "sky%02d%c%c.rav",
                                      "adbd%02d%c%c.rav", "stad%02d%c%c.fsh", "stsw%02d%c%c.fsh", "stad%02d%c%c.tpl"})
                    names.push_back(name(f, n, w, t));
        // These three are expected for a clear day alone, so the letters are fixed.
        for (const char *f : {"adbds%02d%c%c.rav", "cov%02d%c%c.fsh", "pits%02d%c%c.rav"})
            names.push_back(name(f, n, 'c', 'd'));
    }
    for (const std::string &n : names) {
        std::vector<uint8_t> first = bytes(a.path() + "/" + n);
        // This check has to come with the comparison below: two files that are both missing would
        // read as equal.
        EXPECT_FALSE(first.empty()) << n;
        EXPECT_EQ(first, bytes(b.path() + "/" + n)) << n;
    }
    EXPECT_FALSE(std::filesystem::exists(a.path() + "/stad06cd.rav")) << "only the stadia of the source";
    EXPECT_FALSE(std::filesystem::exists(a.path() + "/cov04rd.fsh")) << "the cover is a clear day's";
    // Weather and time tell the textures apart; the stands' shapes share their bytes.
    EXPECT_EQ(bytes(a.path() + "/stad04cd.rav"), bytes(a.path() + "/stad04rn.rav"));
    // Paired with the line above, this shows where the difference lies: the same stadium in
    // another weather and time keeps its model and changes its textures.
    EXPECT_NE(bytes(a.path() + "/stad04cd.fsh"), bytes(a.path() + "/stad04rn.fsh"));
    EXPECT_NE(bytes(a.path() + "/stad04cd.rav"), bytes(a.path() + "/stad05cd.rav")) << "each stadium its own shape";
}

TEST(Scenery, ABadSourceIsRefusedWithItsFileAndLineAndWritesNothing)
{
    const struct {
        std::string stadia, sponsors, where;
    } cases[] = {
        {"stadium 4\nstand long tower gap=1\n", kSponsors, "stadia.txt:2: unknown stand kind"},
        {"stadium 9\n", kSponsors, "stadia.txt:1: stadium must be from 4 to 8"},
        {"stadium 4\nstand long box gap=5\n", kSponsors, "stadia.txt:2: gap must be from"},
        {"stadium 4\nstand long box height=300\n", kSponsors, "stadia.txt:2: stadium 4 needs"},
        {kStadia + "stadium 4\n", kSponsors, "stadia.txt:9: stadium 4 given twice"},
        {"colours concrete=000000 seats=000000 roof=000000\n", kSponsors, "stadia.txt:1:"},
        {"stadium 4\nstand long box\nstand end box\ncolours concrete=00 seats=000000 roof=000000\n", kSponsors,
         "stadia.txt:4: expected concrete=RRGGBB"},
        {kStadia, "sponsor X background=12345 text=ffffff mark=ring\n", "sponsors.txt:1: expected background"},
        {kStadia, "# none\n", "sponsors.txt:0: no sponsor"},
        {kStadia, "sponsor X background=123456 text=ffffff mark=wave\n", "sponsors.txt:1: expected mark"},
    };
    for (const auto &c : cases) {
        TempFolder temp;
        ASSERT_TRUE(temp.ok());
        std::string error;
        // The output folder is one that does not exist yet, so its absence afterwards proves that
        // nothing was written. The sponsor cases come with good stadia, so both texts have to be
        // accepted before the writer creates anything.
        EXPECT_FALSE(SCENERY_write(c.stadia, c.sponsors, temp.path() + "/out", &error)) << c.where;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(temp.path() + "/out")) << c.where;
    }
}

// The other tests use short texts of their own; this one runs the parsers on the files that ship,
// so an edit there that breaks a rule fails here with its line.
TEST(Scenery, TheProjectsSourcesAreTaken)
{
    std::vector<uint8_t> stadia, sponsors;
    ASSERT_TRUE(ZDCLI_readfile(sourceFolder() + "/assets/scenery/stadia.txt", &stadia));
    ASSERT_TRUE(ZDCLI_readfile(sourceFolder() + "/assets/scenery/sponsors.txt", &sponsors));
    std::vector<StadiumSource> parsed;
    std::vector<SponsorSource> names;
    std::string error;
    ASSERT_TRUE(STADIA_parse(std::string(stadia.begin(), stadia.end()), "stadia.txt", &parsed, &error)) << error;
    ASSERT_TRUE(SPONSORS_parse(std::string(sponsors.begin(), sponsors.end()), "sponsors.txt", &names, &error))
        << error;
    ASSERT_EQ(parsed.size(), 5u);
    // The shipped stadia are numbered 4 to 8, the whole range the parser takes, and must stand in
    // rising order.
    for (int32_t k = 0; k < 5; k++)
        EXPECT_EQ(parsed[(size_t)k].number, 4 + k);
    std::vector<FshShape> boards;
    ASSERT_TRUE(SPONSORS_pictures(names, SPONSORS_font(), &boards, &error)) << error;
    // The number of boards is fixed at eight, and the names begin at adb1, not adb0.
    ASSERT_EQ(boards.size(), 8u);
    EXPECT_EQ(boards[0].name, "adb1");
    // A font that cannot be opened must be a failure the caller sees, not a set of boards without
    // text.
    EXPECT_FALSE(SPONSORS_pictures(names, "/no/such/font.ttf", &boards, &error));
}

// What the scene binds by name and node: read back through the game's own
// model reader.
TEST(Scenery, TheModelsHoldWhatTheSceneBinds)
{
    // Each model is written to memory and opened again. The file pointer is null when that fails,
    // so each one is asserted before it is used.
    ModelImage net(NETS_model()), arrow(PROPS_arrow()), flag(PROPS_lineFlag()), sky(STADIA_sky());
    ASSERT_NE(net.file(), nullptr) << net.error();
    // The cloth moves the net's vertices by index, so the model needs exactly one vertex for each
    // cloth node: a seam that doubled some would break the match.
    EXPECT_EQ(net.file()->meshes[0].sets[0].vertexCount, (uint32_t)CLOTH_NODES);
    ASSERT_NE(arrow.file(), nullptr) << arrow.error();
    EXPECT_EQ(arrow.file()->models[0].nodeCount, 6u) << "nodes 0-5";
    EXPECT_STREQ(arrow.file()->textureNames[0], "arro");
    ASSERT_NE(flag.file(), nullptr) << flag.error();
    ASSERT_EQ(flag.file()->textureCount, 2u);
    // The order counts as well as the names: red must be texture 0 and yel texture 1.
    EXPECT_STREQ(flag.file()->textureNames[0], "red");
    EXPECT_STREQ(flag.file()->textureNames[1], "yel");
    ASSERT_NE(sky.file(), nullptr) << sky.error();
    // Only the start of the mesh's name is fixed; what follows skycd is free.
    EXPECT_EQ(std::string(sky.file()->meshes[0].name).rfind("skycd", 0), 0u);
    std::vector<std::string> misc;
    for (const FshShape &s : PROPS_miscShapes())
        misc.push_back(s.name);
    // These are slots asked for by name, so renaming a shape in the misc set has to be matched
    // here and where the slot is used.
    for (const char *slot : {"LOGR", "LOGS", "RED1", "YEL1", "nett", "sbar", "arro", "cfl0"})
        EXPECT_NE(std::find(misc.begin(), misc.end(), slot), misc.end()) << slot;
    // The net's rest place: the posts' column and the ground rows are where
    // the cloth ties them.
    std::vector<std::array<float, 3>> nodes = NETS_nodePositions();
    for (int32_t row : {0, 10, 20}) {
        // The index comes from the cloth's own grid function, as the net's narrow rows mean that
        // row times width would not find the node. Column 0 is looked at in three rows, and the
        // third coordinate may be at most 2 there.
        int32_t i = CLOTH_gridIndex(row, 0, CLOTH_NARROWROWS, CLOTH_NARROWWIDTH, CLOTH_ROWS, CLOTH_COLUMNS);
        EXPECT_LE(nodes[(size_t)i][2], 2.0f) << "on the goal line, row " << row;
    }
}

// A higher stand (or a roof) throws its shadow further into the pitch; the
// cover grid darkens the same cells the shadow model covers.
TEST(Scenery, TheStandsShadowFollowsItsHeight)
{
    StadiumSource low, high;
    // The values are kind, gap, depth, height, rows and roof. The high stand is the long stand of
    // stadium 4 in the text above, with 2 for steps; the low one is 200 high, without a roof and
    // further back.
    low.stands[0] = {0, 300, 600, 200, 1, 0};
    high.stands[0] = {2, 260, 1000, 520, 10, 260};
    // A shadow that ends before the touchline gives exactly 0, not a negative distance.
    EXPECT_EQ(STADIA_shadowReach(low), 0.0f) << "not as far as the touchline";
    float reach = STADIA_shadowReach(high);
    EXPECT_GT(reach, 200.0f);
    // The bound is 4080 / 3 = 1360; the 3.0f keeps the division in floating point.
    EXPECT_LT(reach, 85 * 48 / 3.0f) << "nowhere near a third of the pitch";
    std::vector<FshShape> cover = STADIA_cover(high);
    ASSERT_EQ(cover.size(), 1u);
    const std::vector<uint8_t> &cells = cover[0].pixels;
    // One byte for each cell, 64 to a row and 32 rows, so cells 0 to 63 are the first row, running
    // from one touchline to the other.
    ASSERT_EQ(cells.size(), 64u * 32u);
    EXPECT_LT(cells[0], 255) << "the shaded touchline";
    EXPECT_EQ(cells[63], 255) << "the far touchline in the sun";
    // The bytes are widened to int before they are subtracted, so a darker neighbour gives a
    // negative step and passes; only the rise towards the light is limited. At 60 a cell at most,
    // going from 100 to 255 takes at least three cells.
    for (int32_t x = 1; x < 64; x++)
        EXPECT_LE(cells[(size_t)x] - cells[(size_t)x - 1], 60) << "a soft edge, cell " << x;
}
