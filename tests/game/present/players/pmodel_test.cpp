// Player models, pitch and ball: names by row, column and kit set, digits,
// detail bands, bone matrices and face points, the ground detail and the
// ball's shadow.
#include "game/present/ball/ball3d.h"
#include "game/present/pitch/pitch3d.h"
#include "game/present/players/pmodel.h"
#include "game/present/players/pmodelattach.h"
#include "game/present/players/pmodelface.h"

#include "engine/mem/byteorder.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shapeheader.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/motion_script.h"
#include "tools/zantdata/players/kittextures.h"
#include "tools/zantdata/players/skeleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Shorts 7 and socks 2 are the same in every set, so the tests can tell a name built from them
// (sh007, sk002) from one built from the kit number.
KitSet kit(int32_t number, bool pattern, int32_t team, bool away)
{
    KitSet k{};
    k.kitNumber = number;
    k.patternKit = pattern;
    k.teamNumber = team;
    k.awayStrip = away;
    k.shortsNumber = 7;
    k.socksNumber = 2;
    return k;
}

std::string kitName(int32_t entry, const KitSet sets[SCENE_KITSETS])
{
    char name[32];
    PMODEL_kitFileName(entry, sets, name, sizeof name);
    return name;
}

} // namespace

TEST(PmodelNames, KitFilesByPatternTeamStripKeeperAndReferee)
{
    // Each entry reads one set: 101, 106, 108 and 112 use set 0, the pattern kit; 103, 107, 109
    // and 113 use set 2, the team kit; 102 and 104 use the keepers' sets 1 and 3, and 105 the
    // referee's set 4. Set 2 has kit number 1 but team 431, so "ja00431" shows that the team
    // number is taken, while the keepers' names take the kit number: 3 gives "gk00003" although
    // the team is 5.
    KitSet sets[SCENE_KITSETS] = {kit(12, true, 5, false), kit(3, false, 5, false), kit(1, false, 431, true),
                                  kit(10, false, 431, false), kit(4, false, -1, false)};
    const struct {
        int32_t entry;
        const char *name;
    } cases[] = {
        {101, "pk012.fsh"}, {106, "sh007.fsh"}, {108, "sk002.fsh"}, {112, "flh00005.fsh"},
        // A team kit: the strip letter and team number; shorts and socks come from it.
        {103, "ja00431.fsh"}, {107, ""}, {109, ""}, {113, "fla00431.fsh"},
        {102, "gk00003.fsh"}, {104, "gk00010.fsh"}, {105, "ref004.fsh"}, {110, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kitName(c.entry, sets), c.name) << c.entry;
}

TEST(PmodelNames, SlotAndImageNamesByRowAndColumn)
{
    // Row 17 is the one here whose slot and image names differ: the slot "lifa" takes the image
    // "lf01". Code that uses one name for the other would work on the remaining rows and fail on
    // faces.
    const struct {
        int32_t row;
        char column;
        const char *slot, *image; // null: no slot in that column
    } cases[] = {
        {0, 'm', "mjfr", "mjfr"}, {5, 'h', "redc", "redc"}, {5, 'l', nullptr, nullptr}, {6, 'h', "ylwc", "ylwc"},
        {8, 'h', "crst", "crst"}, {8, 'm', nullptr, nullptr}, {10, 'l', "lclt", "lclt"}, {13, 'h', "hmth", "hmth"},
        {13, 'm', nullptr, nullptr}, {14, 'l', nullptr, nullptr}, {15, 'm', "mebl", "mebl"}, {15, 'l', nullptr, nullptr},
        {17, 'l', "lifa", "lf01"}, {17, 'h', "hifa", "hf01"}, {24, 'm', "mhrg", "mhrg"},
    };
    for (const auto &c : cases) {
        char slot[8] = "", image[8] = "";
        bool has = PMODEL_slotName(c.row, c.column, slot, sizeof slot);
        // The two calls must agree on whether the column has a slot. The names are compared only
        // when it has one, as the buffers mean nothing otherwise.
        EXPECT_EQ(has, c.slot != nullptr) << c.row << c.column;
        EXPECT_EQ(PMODEL_imageName(c.row, c.column, image, sizeof image), has);
        if (c.slot) {
            EXPECT_STREQ(slot, c.slot);
            EXPECT_STREQ(image, c.image);
        }
    }
    // Five levels share three columns, and a higher level moves towards 'h'. PMODEL_modelParts
    // counts the other way: there level 0 picks the files that begin with h, so a level can't be
    // passed from one to the other unchanged.
    const char levels[5] = {'l', 'l', 'm', 'h', 'h'};
    for (int32_t level = 0; level < 5; level++)
        EXPECT_EQ(PMODEL_levelColumn(level), levels[level]);
}

TEST(PmodelNames, VariantsOfAssistantsAndValuesOutsideTheTables)
{
    // The three fields hold different values so that each result shows its source: row 0 answers
    // with the kit set (4), row 3 with the group (2) and row 11 with the skin tone (3). For the
    // face rows 17 and 18, persons 23 and 24 fall back to 22, unless the last argument is true,
    // which keeps the person's own number.
    ScenePerson p{};
    p.kitSet = 4, p.group = 2, p.skinTone = 3;
    EXPECT_EQ(PMODEL_variant(17, p, 23, false), 22); // the assistants share the referee's face
    EXPECT_EQ(PMODEL_variant(18, p, 24, false), 22);
    EXPECT_EQ(PMODEL_variant(17, p, 24, true), 24);
    EXPECT_EQ(PMODEL_variant(0, p, 22, false), 4);
    EXPECT_EQ(PMODEL_variant(3, p, 22, false), 2);
    EXPECT_EQ(PMODEL_variant(11, p, 22, false), 3);
    EXPECT_EQ(PMODEL_variant(4, p, 22, false), 0);
    // A highlight can hold any value: outside the rows' variants there is no slot.
    p.skinTone = 4, p.kitSet = -1;
    // Skin tone 3 was accepted above, so 4 is the first value past the end, and kit set -1 lies
    // just below the start. Both give -1, which a caller must test before using the variant as an
    // index.
    EXPECT_EQ(PMODEL_variant(11, p, 0, false), -1);
    EXPECT_EQ(PMODEL_variant(0, p, 0, false), -1);
}

TEST(PmodelNames, ShirtNumberDigits)
{
    // Value 10 means that no digit is shown in that place. A single digit goes to the centre
    // alone, so 7 gives 10, 10, 7, while 10 gives 1 and 0 with the centre blank. Numbers over 99
    // keep their last digit and lose the first: 115 gives 10 and 5. A negative number blanks all
    // three places.
    const struct {
        int32_t number, first, second, centre;
    } cases[] = {
        {7, 10, 10, 7}, {10, 1, 0, 10}, {99, 9, 9, 10}, {105, 10, 5, 10}, {115, 10, 5, 10}, {-1, 10, 10, 10},
    };
    for (const auto &c : cases) {
        // The outputs start at -5, which is no valid answer, so an output the function forgets to
        // write fails the test.
        int32_t f = -5, s = -5, m = -5;
        PMODEL_numberDigits(c.number, &f, &s, &m);
        EXPECT_EQ(f, c.first) << c.number;
        EXPECT_EQ(s, c.second) << c.number;
        EXPECT_EQ(m, c.centre) << c.number;
    }
}

TEST(PmodelDetail, BodyAndShadowBands)
{
    // This is the largest float, so the last band has no far end.
    const float big = 3.402823466e38f;
    // Detail level 100 scales distances by 110 %, level 0 by 50 %.
    const struct {
        // The borders lie at 500, 1000 and 1400, scaled by the percentage, and each band reaches
        // 50 past its border on either side. At 110 the first border is 550, so band 0 ends at 600
        // and band 1 begins at 500. The overlap stays 100 wide at any scale shown: at 50 the same
        // border is 250, giving 300 and 200.
        int32_t scale;
        float bands[4][2];
    } cases[] = {
        {110, {{0, 600}, {500, 1150}, {1050, 1590}, {1490, big}}},
        {50, {{0, 300}, {200, 550}, {450, 750}, {650, big}}},
    };
    for (const auto &c : cases) {
        float b[4][2];
        PMODEL_bodyBands(c.scale, b);
        for (int32_t i = 0; i < 4; i++) {
            EXPECT_FLOAT_EQ(b[i][0], c.bands[i][0]) << c.scale << " " << i;
            EXPECT_FLOAT_EQ(b[i][1], c.bands[i][1]) << c.scale << " " << i;
        }
    }
    float s[2][2];
    // The heavy and light shadows meet at 1000 with the same overlap of 100 as the bodies. With 4
    // instead of 1 the heavy band shrinks to nothing and the light one starts at 0, so that no
    // distance is left without a shadow.
    PMODEL_shadowBands(100, 1, s); // by day near players take the heavy shadow
    EXPECT_FLOAT_EQ(s[0][1], 1050);
    EXPECT_FLOAT_EQ(s[1][0], 950);
    PMODEL_shadowBands(100, 4, s); // at night only the light one
    EXPECT_FLOAT_EQ(s[0][1], 0);
    EXPECT_FLOAT_EQ(s[1][0], 0);
    EXPECT_FLOAT_EQ(s[1][1], big);
}

TEST(PmodelBones, ATurnAboutYWithATranslationAndTheFacePoints)
{
    PoseBuffer pose{};
    // A bone holds its position in elements 0 to 2 and a quaternion in 4 to 7 with w last, all in
    // 16.16. Setting w to 65536 makes every bone an unturned one; an all-zero quaternion would be
    // no rotation at all.
    for (auto &b : pose.bone)
        b[7] = 65536;
    // Bone 1 turned 90 degrees about y and moved; the renderer's convention
    // flips its turn and its z.
    const int32_t h = 46341; // sin 45 in 16.16
    // Equal y and w of 0.7071 make the quarter turn about y, since a quaternion holds the sine and
    // cosine of half the angle. The position (2, 14, 3) comes out as 2, 14, -3 in elements 12 to
    // 14.
    pose.bone[1][0] = 2 << 16, pose.bone[1][1] = 14 << 16, pose.bone[1][2] = 3 << 16;
    pose.bone[1][5] = h, pose.bone[1][7] = h;
    // Room for 20 bones and 17 face points, 16 floats each. The buffer must hold all 37 even
    // though many calls fill only the first 20.
    float m[37 * 16];
    // Set beforehand so that the check at the end shows the calls clear it.
    WORLD_sceneDescription()->faceChannelsRead = 1;
    ASSERT_EQ(PMODEL_buildBoneMatrices(&pose, m, 0, 0), 20);
    const float *b = m + 16;
    const float expect[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 2, 14, -3, 1};
    for (int32_t i = 0; i < 16; i++)
        EXPECT_NEAR(b[i], expect[i], 1e-4f) << i;
    // Face animation is off: the first frame puts the face at rest, later ones send 20.
    ASSERT_EQ(PMODEL_buildBoneMatrices(&pose, m, 0, 1), 37);
    // Face matrices follow the 20 bones, so point k begins at 16 * (20 + k). Their z equals the
    // default table's as it stands, without the change of sign the bones get.
    for (int32_t k = 0; k < 17; k++) {
        const float *f = m + 16 * (20 + k);
        EXPECT_FLOAT_EQ(f[0], 1);
        EXPECT_FLOAT_EQ(f[12], PMODEL_FACE_DEFAULTS[k][0]);
        EXPECT_FLOAT_EQ(f[14], PMODEL_FACE_DEFAULTS[k][2]);
    }
    // The same arguments now give 20 instead of 37: the function remembers between calls that the
    // face has been put at rest, so the order of these calls matters.
    EXPECT_EQ(PMODEL_buildBoneMatrices(&pose, m, 0, 1), 20);
    EXPECT_EQ(WORLD_sceneDescription()->faceChannelsRead, 0);
}

TEST(PitchSurface, NamesGridAndDetailAlpha)
{
    // The name is "pit", the stadium in two digits, a letter for the weather and one for the time.
    // Weather 9 and time -1 lie outside the tables and fall back to 'c' and 'd', so a name is
    // still built.
    const struct {
        int32_t stadium, weather, time;
        const char *name;
    } names[] = {{4, 3, 0, "pit04wd"}, {8, 1, 1, "pit08hn"}, {5, 2, 0, "pit05rd"}, {4, 9, -1, "pit04cd"}};
    for (const auto &c : names) {
        char name[24];
        PITCH_baseName(c.stadium, c.weather, c.time, name, sizeof name);
        EXPECT_STREQ(name, c.name);
    }
    // The grid reaches 400 beyond the pitch on every side, so 3200 x 4800 becomes 4000 x 5600
    // about the origin. Its 200 points are ten columns across x of twenty points along z, which
    // makes point 21 the second point of the second column. Positions divide the width into 9
    // steps, but the texture coordinates divide by 10 and 20: u is 134 / 10 = 13.4 and v is 134 *
    // 1.4 / 20 = 9.38.
    GroundDetailGrid g;
    PITCH_buildGroundDetail(3200, 4800, &g);
    EXPECT_FLOAT_EQ(g.points[0][0], -2000);
    EXPECT_FLOAT_EQ(g.points[0][2], -2800);
    EXPECT_FLOAT_EQ(g.points[199][0], 2000);
    EXPECT_FLOAT_EQ(g.points[199][2], 2800);
    EXPECT_FLOAT_EQ(g.points[21][0], 4000.0f / 9 - 2000);
    EXPECT_FLOAT_EQ(g.uv[21][0], 13.4f);
    EXPECT_FLOAT_EQ(g.uv[21][1], 134.0f * 5600 / (4000 * 20));
    // What counts is the focal length divided by the second argument: a ratio of 1.3 gives alpha
    // 70, 0.83 gives 18 and 0.6 gives none. A very small second argument, 0.5, also gives 0
    // although its ratio is huge.
    const float focal = 600;
    EXPECT_EQ(PITCH_detailAlpha(focal, focal / 1.3f), 70);
    EXPECT_EQ(PITCH_detailAlpha(focal, focal / 0.83f), 18);
    EXPECT_EQ(PITCH_detailAlpha(focal, focal / 0.6f), 0);
    EXPECT_EQ(PITCH_detailAlpha(focal, 0.5f), 0);
    // Alpha is the top byte, so white with a zero top byte counts as clear. One corner with alpha
    // 0x12 is enough to draw the cell.
    const uint32_t clear[4] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    const uint32_t one[4] = {0xFFFFFF, 0x12FFFFFF, 0xFFFFFF, 0xFFFFFF};
    const uint32_t eight[4] = {0x08FFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    EXPECT_FALSE(PITCH_cellDrawn(clear));
    EXPECT_TRUE(PITCH_cellDrawn(one));
    EXPECT_FALSE(PITCH_cellDrawn(eight)); // alpha 8 alone is masked out
}

TEST(BallShadow, CornersByHeightAndTheSlotsUVs)
{
    // The shadow's centre is the ball's x and z plus its height times the two row values: at
    // height 100, 100 + 75 = 175 and 200 - 75 = 125. On the ground the product is zero, and with
    // both rows zero the height has no effect.
    const struct {
        float position[3], rowX, rowZ, cx, cz;
    } cases[] = {
        {{100, 0, 200}, 0.75f, -0.75f, 100, 200},  // on the ground: under the ball
        {{100, 100, 200}, 0.75f, -0.75f, 175, 125}, // by day it moves away from the sun
        {{100, 100, 200}, 0, 0, 100, 200},
    };
    for (const auto &c : cases) {
        float k[4][3];
        BALL_shadowCorners(c.position, c.rowX, c.rowZ, k);
        // The corners run round the square, 8 units from the centre each way, and lie flat at
        // height 0. The texture coordinates below follow the same order.
        const float dx[4] = {-8, -8, 8, 8}, dz[4] = {-8, 8, 8, -8};
        for (int32_t i = 0; i < 4; i++) {
            EXPECT_FLOAT_EQ(k[i][0], c.cx + dx[i]);
            EXPECT_FLOAT_EQ(k[i][1], 0);
            EXPECT_FLOAT_EQ(k[i][2], c.cz + dz[i]);
        }
    }
    float uv[4][2];
    // The slot starts at (32, 0) and measures 32 x 16 in a 64 x 64 texture. Coordinates run
    // between texel centres, from 32.5 to 63.5 across, so filtering doesn't reach into
    // neighbouring slots. Corner 0 takes the larger v, 15.5 / 64, and corner 1 the smaller.
    BALL_shadowUVs(32, 0, 32, 16, 64, 64, uv);
    EXPECT_FLOAT_EQ(uv[0][0], 32.5f / 64);
    EXPECT_FLOAT_EQ(uv[0][1], 0.5f / 64 + 15.0f / 64);
    EXPECT_FLOAT_EQ(uv[1][1], 0.5f / 64);
    EXPECT_FLOAT_EQ(uv[2][0], 32.5f / 64 + 31.0f / 64);
    EXPECT_FLOAT_EQ(uv[3][1], uv[0][1]);
}

namespace {

std::vector<uint8_t> shapeFile(const std::vector<FshShape> &shapes)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // EXPECT is used because ASSERT returns without a value and can't stand in a function that
    // returns one. A failed write is reported and the test goes on with whatever bytes there are.
    EXPECT_TRUE(FSHW_write("SHPI", "G264", shapes, &bytes, &error)) << error;
    return bytes;
}

} // namespace

TEST(PmodelKit, PatternPalettesTakeRampsBelow96AndKeepTheirOwnColoursAbove)
{
    std::vector<uint8_t> pattern = shapeFile(KITS_pattern(4)), ramps = shapeFile(KITS_ramps());
    std::vector<uint8_t> keeper = shapeFile(KITS_keeper(2));
    // The header points into the pattern's bytes, so that vector has to outlive it and stay
    // unchanged.
    const ShapeHeader *own = PMODEL_colourTable(SHAPE_find(pattern.data(), "hjfr"));
    ASSERT_NE(own, nullptr);
    const int32_t colours[3] = {0, 3, 23};
    uint32_t palette[256] = {};
    PMODEL_composePalette(palette, pattern.data(), "hjfr", ramps.data(), colours, 3);
    // Each colour fills 32 entries in turn: colour 0 goes to 0-31, colour 3 to 32-63 and colour 23
    // to 64-95. The entries from 96 up come from the image's own table, stored as four
    // little-endian bytes each.
    for (int32_t r = 0; r < 3; r++) {
        std::vector<uint32_t> ramp = KITS_jerseyRamp(colours[r]);
        for (int32_t i = 0; i < 32; i++)
            EXPECT_EQ(palette[32 * r + i], ramp[(size_t)i]) << r << " " << i;
    }
    const uint8_t *table = SHAPE_pixels(const_cast<ShapeHeader *>(own));
    for (int32_t i = 96; i < 256; i++)
        EXPECT_EQ(palette[i], MEM_getle(table + 4 * i, 4)) << i;
    // A colour with no ramp leaves its region; a fixed kit is copied whole.
    const int32_t missing[3] = {1, 40, -2};
    uint32_t marked[256];
    std::fill(std::begin(marked), std::end(marked), 0x12345678u);
    PMODEL_composePalette(marked, nullptr, "hjfr", ramps.data(), missing, 3);
    EXPECT_EQ(marked[0], KITS_jerseyRamp(1)[0]);
    EXPECT_EQ(marked[32], 0x12345678u);
    EXPECT_EQ(marked[95], 0x12345678u);
    uint32_t fixed[256] = {};
    // With no ramps and a count of 0, even the entries below 96 come from the image's own table,
    // which entry 16 shows.
    PMODEL_composePalette(fixed, keeper.data(), "hjfr", nullptr, colours, 0);
    EXPECT_NE(fixed[16], 0u);
}

TEST(PmodelKit, ATableOfAnotherKindOrShorterLengthCopiesOnlyWhatItHolds)
{
    FshShape image;
    image.name = "hsck";
    image.type = 123;
    image.width = image.height = 2;
    image.pixels = {0, 1, 2, 3};
    // The two tables differ in kind as well as length: 42 is the kind that gets copied, 41 the one
    // that is ignored.
    image.blocks.push_back(FSHW_clut(42, {0xFF000001u, 0xFF000002u}));
    FshShape other = image;
    other.name = "hsht";
    other.blocks = {FSHW_clut(41, {0xFF00FF00u})};
    std::vector<uint8_t> file = shapeFile({image, other});
    uint32_t palette[256];
    std::fill(std::begin(palette), std::end(palette), 7u);
    // The palette isn't refilled between the three calls. The first writes two entries and leaves
    // the third at 7; the other two, a table of the wrong kind and an image that doesn't exist,
    // must leave the first call's colours in place.
    PMODEL_composePalette(palette, file.data(), "hsck", nullptr, nullptr, 0);
    EXPECT_EQ(palette[0], 0xFF000001u);
    EXPECT_EQ(palette[1], 0xFF000002u);
    EXPECT_EQ(palette[2], 7u);
    PMODEL_composePalette(palette, file.data(), "hsht", nullptr, nullptr, 0);
    EXPECT_EQ(palette[0], 0xFF000001u);
    PMODEL_composePalette(palette, file.data(), "none", nullptr, nullptr, 0);
    EXPECT_EQ(palette[1], 0xFF000002u);
}

TEST(PmodelHands, MeshesAndCardsByPose)
{
    // Pose 0 is the open hand, and 1 and 2 are both closed. A card overrides pose and glove for
    // its own hand only: flags 8 and 32 put it in the right hand, and 4 with 16 in the left, while
    // the other hand keeps its mesh.
    const struct {
        bool gloves;
        int32_t right, left;
        uint32_t flags;
        const char *r, *l, *card;
        uint8_t green;
    } cases[] = {
        {false, 0, 0, 0, "hand_open_r", "hand_open_l", nullptr, 0},
        {false, 1, 2, 0, "hand_closed_r", "hand_closed_l", nullptr, 0},
        {true, 0, 1, 0, "glov_open_r", "glov_closed_l", nullptr, 0},
        {true, 1, 1, 8, "hand_card_r", "glov_closed_l", "RED1", 0},      // a keeper shows the card too
        {false, 0, 0, 4 | 16, "hand_open_r", "hand_card_l", "YEL1", 180}, // yellow wins
        {false, 1, 0, 32, "hand_card_r", "hand_open_l", "YEL1", 180},
    };
    for (const auto &c : cases) {
        const char *names[2];
        PMODEL_handNames(c.gloves, c.right, c.left, c.flags, names);
        EXPECT_STREQ(names[0], c.r);
        EXPECT_STREQ(names[1], c.l);
        const char *slot = nullptr;
        uint8_t rgb[3] = {};
        EXPECT_EQ(PMODEL_card(c.flags, &slot, rgb), c.card != nullptr);
        if (c.card) {
            EXPECT_STREQ(slot, c.card);
            EXPECT_EQ(rgb[0], 200);
            EXPECT_EQ(rgb[1], c.green);
        }
    }
}

TEST(PmodelParts, EachLevelsFilesAndPrefixes)
{
    ScenePerson keeper{};
    // The head has two numbers so that the test can tell them apart: 123 names the first choice
    // and 5 the fallback.
    keeper.gloves = 1, keeper.longSleeves = 1, keeper.shirtNumber = 1, keeper.headNumber = 5;
    keeper.uniqueHeadNumber = 123, keeper.hairModel = 4;
    KitSet crest{};
    crest.crest = 1;
    const struct {
        int32_t level;
        std::vector<std::string> parts; // file:prefix
    } cases[] = {
        {0, {"hbody.rav:torso", "hbody.rav:crest", "hbody.rav:odn", "harms.rav:sleev_long_", "harms.rav:glov_",
             "harms.rav:hand_card_", "hhead123.rav:", "hhair004.rav:"}},
        {2, {"lbody.rav:obj", "lbody.rav:odn", "larms.rav:sleev_long_", "lhead.rav:", "lhair004.rav:"}},
        {3, {"slbody.rav:obj", "slbody.rav:odn", "slarms.rav:sleev_long_", "slhead.rav:", "slhair.rav:"}},
    };
    for (const auto &c : cases) {
        // The keeper at level 0 fills all eight places, so a further part at that level needs a
        // larger array here and wherever else eight is assumed.
        PmodelPart parts[8];
        int32_t n = PMODEL_modelParts(keeper, crest, c.level, parts);
        std::vector<std::string> got;
        for (int32_t i = 0; i < n; i++)
            got.push_back(std::string(parts[i].file) + ":" + parts[i].prefix);
        EXPECT_EQ(got, c.parts) << c.level;
    }
    PmodelPart parts[8];
    PMODEL_modelParts(keeper, crest, 0, parts);
    // Part 6 is the head and part 7 the hair. The person's own head file comes with a general one
    // to fall back on, and the hair may be absent altogether.
    EXPECT_STREQ(parts[6].fallback, "hhead005.rav");
    EXPECT_EQ(parts[6].archive, 85);
    EXPECT_TRUE(parts[7].optional);
    // An outfield player: short sleeves, open hands, a two-digit patch, no crest.
    ScenePerson player{};
    player.shirtNumber = 10;
    int32_t n = PMODEL_modelParts(player, KitSet{}, 1, parts);
    ASSERT_EQ(n, 6);
    EXPECT_STREQ(parts[1].prefix, "tdn");
    EXPECT_STREQ(parts[2].prefix, "sleev_short_");
    EXPECT_STREQ(parts[3].prefix, "hand_");
    player.shirtNumber = -1;
    EXPECT_EQ(PMODEL_modelParts(player, KitSet{}, 1, parts), 5);
}

TEST(PmodelBones, TheReferencePoseGivesTheModelsRestMatrices)
{
    PlayerSkeleton s;
    std::string error;
    ASSERT_TRUE(PSKEL_loadDefault(&s, &error)) << error;
    // The reference key as the game decodes it into a pose.
    MotionScript script;
    std::vector<uint8_t> text;
    ASSERT_TRUE(ZDCLI_readfile(ZANT_GOLDEN_DIR "/../../assets/motions/00-skeleton.mot", &text, &error)) << error;
    ASSERT_TRUE(MOTSCRIPT_parse(std::string(text.begin(), text.end()), "skeleton", &script, &error)) << error;
    ASSERT_TRUE(MOTSCRIPT_build(&script, &error)) << error;
    const std::vector<int16_t> &key = script.clips[0].words.keys[0];
    PoseBuffer pose{};
    // A key has 10 leading words that aren't used here, then three position words for each of the
    // 20 bones from word 10, then four quaternion words each from word 70. Positions carry 5
    // fraction bits, so * 2048 makes them 16.16 (32 becomes 65536); quaternions carry 14, so * 4
    // does the same for 16384.
    for (int32_t b = 0; b < 20; b++) {
        for (int32_t i = 0; i < 3; i++)
            pose.bone[b][i] = key[(size_t)(10 + 3 * b + i)] * 2048;
        for (int32_t i = 0; i < 4; i++)
            pose.bone[b][4 + i] = key[(size_t)(70 + 4 * b + i)] * 4;
    }
    float m[37 * 16];
    ASSERT_EQ(PMODEL_buildBoneMatrices(&pose, m, 0, 0), 20);
    // The skeleton's matrices are offset by one: bone b is compared with entry b + 1, and entry 0
    // has no bone in the pose.
    for (int32_t b = 0; b < 20; b++)
        for (int32_t i = 0; i < 16; i++)
            EXPECT_NEAR(m[16 * b + i], s.local[(size_t)b + 1][(size_t)i], 1e-3f) << b << " " << i;
}

TEST(PmodelAttach, AnAssistantCarriesHisFlagByHisLeftHand)
{
    // The hand decides the flag, not the assistant's index: index 1 gets flag 0 on node 8 with
    // left hand 3, but flag 1 on node 12 with left hand 1. Only group 2 carries one, and index 0
    // of that group doesn't.
    const struct {
        int32_t group, index, leftHand;
        bool carries;
        int32_t flag, node;
    } cases[] = {
        {2, 1, 3, true, 0, 8},  {2, 2, 0, true, 1, 12}, {2, 1, 1, true, 1, 12},
        {2, 0, 3, false, 0, 0}, {0, 5, 3, false, 0, 0}, {1, 1, 3, false, 0, 0},
    };
    for (const auto &c : cases) {
        ScenePerson p{};
        p.group = c.group;
        p.indexInGroup = c.index;
        p.leftHand = c.leftHand;
        // The outputs are compared only when a flag is carried, so the test makes no demand on
        // them in the other cases.
        int32_t flag = -1, node = -1;
        ASSERT_EQ(PMODEL_flagFor(p, &flag, &node), c.carries) << c.group << c.index << c.leftHand;
        if (c.carries) {
            EXPECT_EQ(flag, c.flag) << c.leftHand;
            EXPECT_EQ(node, c.node) << c.leftHand;
        }
    }
}
