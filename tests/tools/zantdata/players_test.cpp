// The players', pitch and ball data: the skeleton's nodes, every file the
// match names, models the render core opens within their triangle budgets,
// texture names the page layouts offer, kits with their colour tables.
#include "tools/zantdata/players/enviro.h"
#include "tools/zantdata/players/kittextures.h"
#include "tools/zantdata/players/looktextures.h"
#include "tools/zantdata/players/playermodels.h"

#include "engine/file/big.h"
#include "engine/mem/byteorder.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shapeheader.h"
#include "tests/game/present/r3d/r3dmodels.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace {

// Loads the skeleton at the first call and shares it among the tests. A failed load is reported in
// the test that called first; later calls return the same object without trying again.
const PlayerSkeleton &skeleton()
{
    static PlayerSkeleton s;
    // The initialiser of this static is what runs the load just once. It fills s, so s has to be
    // declared before it.
    static bool loaded = [] {
        std::string error;
        bool ok = PSKEL_loadDefault(&s, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }();
    (void)loaded;
    return s;
}

// Finds an archive member by name, or gives null. The pointer leads into the vector and holds only
// while the vector is left unchanged.
const BigMember *member(const std::vector<BigMember> &members, const std::string &name)
{
    for (const BigMember &m : members)
        if (m.name == name)
            return &m;
    return nullptr;
}

uint32_t triangles(const ModelFile *f)
{
    uint32_t n = 0;
    for (const MeshRecordView &m : f->meshes)
        for (const ModelGroupView &g : m.groups)
            n += g.indexCount / 3;
    return n;
}

// Collects the slot names of a page layout, which is a text member of the texture archive. A
// missing layout fails the test and gives an empty set.
std::set<std::string> slotNames(const std::vector<BigMember> &textures, const char *layout)
{
    std::set<std::string> names;
    const BigMember *m = member(textures, layout);
    EXPECT_NE(m, nullptr) << layout;
    if (!m)
        return names;
    std::string text(m->data.begin(), m->data.end());
    // The search goes on from the last hit. The pattern is 13 characters long, line breaks
    // included, so adding 13 lands on the first letter of the name, which runs to the end of its
    // line.
    for (size_t at = 0; (at = text.find("TSLOT\n{\nNAME=", at)) != std::string::npos;) {
        at += 13;
        names.insert(text.substr(at, text.find('\n', at) - at));
    }
    return names;
}

} // namespace

TEST(PlayerData, SkeletonNodesStandAsTheReferencePose)
{
    const PlayerSkeleton &s = skeleton();
    // The node, its parent and where its joint stands at rest. Nodes 8 and 12 mirror each other at
    // x = 13 and -13. Node 36 hangs from node 3 at height 82 and stands 1.4175 above it and 8.2545
    // along z.
    const struct {
        int32_t node, parent;
        float x, y, z;
    } cases[] = {
        {1, 0, 0, 56, 0}, {3, 2, 0, 82, 0}, {8, 7, 13, 47, 0}, {12, 11, -13, 47, 0}, {16, 15, 6, 2, 10},
        {21 + 15, 3, 0, 82 + 1.4175f, 8.2545f},
    };
    for (const auto &c : cases) {
        auto j = PSKEL_joint(s, c.node);
        EXPECT_EQ(s.parent[(size_t)c.node], c.parent);
        EXPECT_NEAR(j[0], c.x, 0.02f) << c.node;
        EXPECT_NEAR(j[1], c.y, 0.02f) << c.node;
        EXPECT_NEAR(j[2], c.z, 0.02f) << c.node;
    }
    // Each node's offset undoes its placement at rest.
    RavModel model = PSKEL_model(s, "body");
    ASSERT_EQ(model.nodes.size(), (size_t)PSKEL_NODES);
    for (int32_t n = 0; n < PSKEL_NODES; n++) {
        const RavMatrix &o = model.nodes[(size_t)n].offset;
        // The file's matrix has 12 numbers, three rows of a rotation and one of a translation. The
        // fourth column 0, 0, 0, 1 is added here so that it can be multiplied as a 4 x 4 matrix.
        PskelMatrix off = {o[0], o[1], o[2], 0, o[3], o[4], o[5], 0, o[6], o[7], o[8], 0, o[9], o[10], o[11], 1};
        // The offset comes first and the node's world matrix second. If the two undo each other
        // the product is the identity, with ones at 0, 5, 10 and 15.
        PskelMatrix id = PSKEL_product(off, s.world[(size_t)n]);
        for (int32_t i = 0; i < 16; i++)
            EXPECT_NEAR(id[(size_t)i], i % 5 == 0 ? 1.0f : 0.0f, 1e-4f) << n << " " << i;
    }
}

TEST(PlayerData, EveryModelTheMatchNamesOpensWithinItsBudget)
{
    std::vector<BigMember> player, head;
    std::string error;
    ASSERT_TRUE(PLAYERS_archives(skeleton(), &player, &head, &error)) << error;
    std::vector<std::string> names = {"hbody.rav", "mbody.rav", "lbody.rav", "slbody.rav", "harms.rav", "marms.rav",
                                      "larms.rav", "slarms.rav", "mhead.rav", "lhead.rav", "slhead.rav",
                                      "slhair.rav", "hshadow.rav", "lshadow.rav"};
    // Three levels of 16 hair styles, with names like hhair004.rav. Style 1 must have no file, so
    // 45 models are expected and three must be absent.
    for (const char *level : {"h", "m", "l"})
        for (int32_t style = 0; style < 16; style++) {
            char name[16];
            std::snprintf(name, sizeof name, "%shair%03d.rav", level, style);
            EXPECT_EQ(member(player, name) != nullptr, style != 1) << name;
        }
    for (const std::string &name : names)
        EXPECT_NE(member(player, name), nullptr) << name;
    // The near heads are in an archive of their own, unlike mhead, lhead and slhead, which are
    // looked for among the player models.
    for (int32_t h : PLAYERS_HEADS) {
        char name[16];
        std::snprintf(name, sizeof name, "hhead%03d.rav", h);
        EXPECT_NE(member(head, name), nullptr) << name;
    }
    // Bodies near their triangle budgets; every model opens.
    const struct {
        const char *name;
        uint32_t budget;
    } bodies[] = {{"hbody.rav", 400}, {"mbody.rav", 250}, {"lbody.rav", 120}, {"slbody.rav", 60}};
    for (const auto &b : bodies) {
        ModelImage image(member(player, b.name)->data);
        ASSERT_NE(image.file(), nullptr) << b.name;
        // Within 40 percent either way: 240 to 560 triangles for hbody, 36 to 84 for slbody. A
        // model far too simple fails just as one too heavy does.
        EXPECT_NEAR((double)triangles(image.file()), b.budget, b.budget * 0.4) << b.name;
    }
    ModelImage body(member(player, "hbody.rav")->data);
    ASSERT_EQ(body.file()->models.size(), 1u);
    // The body must carry the full set of skeleton nodes.
    EXPECT_EQ(body.file()->models[0].nodeCount, (uint32_t)PSKEL_NODES);
    for (const auto *set : {&player, &head})
        for (const BigMember &m : *set) {
            ModelImage image(m.data);
            EXPECT_NE(image.file(), nullptr) << m.name;
        }
    // The arms: every sleeve, hand, glove and card mesh at the near levels.
    ModelImage arms(member(player, "harms.rav")->data), far(member(player, "larms.rav")->data);
    // A set of the mesh names, so that each can be looked up whatever its order in the file.
    std::set<std::string> meshes;
    for (const MeshRecordView &m : arms.file()->meshes)
        meshes.insert(m.name);
    // Seven kinds for two sides make 14 names, such as hand_open_r.
    for (const char *kind : {"sleev_short_", "sleev_long_", "hand_open_", "hand_closed_", "hand_card_", "glov_open_",
                             "glov_closed_"})
        for (const char *side : {"r", "l"})
            EXPECT_EQ(meshes.count(std::string(kind) + side), 1u) << kind << side;
    // The far arms have only four meshes, so the long list above doesn't apply to them.
    EXPECT_EQ(far.file()->meshes.size(), 4u);
}

TEST(PlayerData, TextureNamesAreSlotsOfTheirColumnsLayout)
{
    std::vector<BigMember> player, head, textures, faces, hair, numbers;
    std::string error;
    ASSERT_TRUE(PLAYERS_archives(skeleton(), &player, &head, &error)) << error;
    ASSERT_TRUE(LOOKS_archives(&textures, &faces, &hair, &numbers, &error)) << error;
    // Numbers and cards are bound to slots of other names; the crest keeps
    // its name and lives in column 'h'.
    const std::set<std::string> elsewhere = {"fnum", "snum", "cnum", "lfnm", "lsnm", "lcnm", "card", "crst"};
    // Which layout a model must agree with follows from its level: h uses layhi, m laymed, and
    // both l and sl use laylow.
    const struct {
        const char *file, *layout;
    } files[] = {{"hbody.rav", "layhi.tpl"}, {"harms.rav", "layhi.tpl"}, {"mbody.rav", "laymed.tpl"},
                 {"lbody.rav", "laylow.tpl"}, {"slarms.rav", "laylow.tpl"}, {"hhair004.rav", "layhi.tpl"},
                 {"mhead.rav", "laymed.tpl"}};
    for (const auto &f : files) {
        std::set<std::string> slots = slotNames(textures, f.layout);
        const BigMember *m = member(player, f.file);
        ASSERT_NE(m, nullptr) << f.file;
        ModelImage image(m->data);
        // Each texture a model asks for has to be a slot of its layout, unless it is one of the
        // names bound elsewhere. A name in neither would have no place on the texture page.
        for (const char *name : image.file()->textureNames)
            EXPECT_TRUE(elsewhere.count(name) || slots.count(name)) << f.file << ": " << name;
    }
    // The opposite check: these slots must be offered by the layouts themselves, whether or not a
    // model above uses them.
    std::set<std::string> hi = slotNames(textures, "layhi.tpl"), low = slotNames(textures, "laylow.tpl");
    for (const char *name : {"hjfr", "crst", "redc", "hmth", "htee", "hifa", "hhrg", "hnm0", "hmpt"})
        EXPECT_EQ(hi.count(name), 1u) << name;
    for (const char *name : {"lnm9", "lmpt", "lifa"})
        EXPECT_EQ(low.count(name), 1u) << name;
    // Compared as a whole set, so an extra slot in this layout fails as well as a missing one.
    EXPECT_EQ(slotNames(textures, "layalpha.tpl"), (std::set<std::string>{"pblb", "RED1", "YEL1"}));
    // Every composed face, every style and colour of hair, every number style.
    EXPECT_EQ(faces.size(), (size_t)PLAYERS_HEADCOUNT * 4 * 3 * LOOKS_FACEVARIANTS);
    EXPECT_NE(member(faces, "00000306.fsh"), nullptr); // the officials' face
    EXPECT_EQ(hair.size(), 80u);
    EXPECT_NE(member(hair, "hair15as.fsh"), nullptr);
    EXPECT_EQ(numbers.size(), 48u);
    const BigMember *digits = member(numbers, "hinum23.fsh");
    ASSERT_NE(digits, nullptr);
    // A copy of the member's bytes for the shape search, which works directly on the file's data.
    std::vector<uint8_t> bytes = digits->data;
    for (const char *name : {"num0", "num9", "empt"})
        EXPECT_NE(SHAPE_find(bytes.data(), name), nullptr) << name;
}

TEST(PlayerData, KitsCarryTheirImagesAndColourTables)
{
    std::vector<BigMember> kits;
    std::string error;
    // Just two teams are asked for, but the result must also hold files that belong to no team,
    // such as the pk, sk and ref ones. Files of a team carry its number in five digits, as in
    // ja00471.fsh.
    ASSERT_TRUE(KITS_files({KitsTeam{1}, KitsTeam{471, true}}, &kits, &error)) << error;
    for (const char *name : {"pk001.fsh", "pk053.fsh", "sh000.fsh", "sh012.fsh", "sk003.fsh", "gk00001.fsh",
                             "gk00010.fsh", "ref004.fsh", "jh00001.fsh", "ja00471.fsh", "flh00471.fsh",
                             "paljer.fsh"})
        EXPECT_NE(member(kits, name), nullptr) << name;
    std::vector<uint8_t> pk = member(kits, "pk005.fsh")->data;
    for (const char *name : {"hjfr", "mjbx", "lslv", "hsht", "hsck", "crst"})
        EXPECT_NE(SHAPE_find(pk.data(), name), nullptr) << name;
    // The shape found lies inside pk, so pk has to stay alive and unchanged while shirt and table
    // are used.
    ShapeHeader *shirt = SHAPE_find(pk.data(), "hjfr");
    ASSERT_NE(shirt, nullptr);
    EXPECT_EQ(SHAPE_type(shirt), 123);
    // The colour table isn't found by name: it is the block that follows the shirt's pixels.
    const ShapeHeader *table = SHAPE_nextblock(shirt);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(SHAPE_type(table), 42);
    EXPECT_EQ(SHAPE_width(table), 256);
    std::vector<uint8_t> keeper = member(kits, "gk00002.fsh")->data;
    EXPECT_NE(SHAPE_find(keeper.data(), "hlsv"), nullptr);
    std::vector<uint8_t> ramps = member(kits, "paljer.fsh")->data;
    EXPECT_EQ(SHAPE_checkfile(ramps.data(), (int32_t)ramps.size()), 1);
    // Ramps run dark to light.
    std::vector<uint32_t> ramp = KITS_ramp(0);
    ASSERT_EQ(ramp.size(), 32u);
    // The mask keeps only the red channel, so the two ends are compared by red alone.
    EXPECT_LT(ramp[0] & 0xFF0000u, ramp[31] & 0xFF0000u);
}

// A team's strip is its database kit as the team editor shows it: the
// colour table of each garment holds the jersey ramps of its colours and
// the pixels are the pattern kit's of its style, so the strip and the kit
// recoloured from the same bytes after an edit look the same.
TEST(PlayerData, ATeamStripIsItsDatabaseKitInTheEditorsColours)
{
    std::string error;
    // Eleven bytes describe a kit. At home the shirt has style 3 with colours 16, 19 and 22, the
    // shorts style 2 with 13, 19 and 0, and the socks style 1 with 9 and 12. The away kit uses
    // other numbers, so mixing up the two would show.
    KitsTeam team{7, false, {3, 16, 19, 22, 2, 13, 19, 0, 1, 9, 12}, {0, 0, 1, 2, 0, 3, 4, 5, 0, 6, 7}};
    // Ties each garment's image to its bytes in the kit and to the function that draws its
    // pattern. The shirt starts at byte 0, the shorts at 4 and the socks at 8, each with the style
    // first and the colours after it.
    const struct {
        const char *image;
        int32_t style, first, count; // the style byte and the colour bytes of the garment
        std::vector<FshShape> (*pattern)(int32_t);
    } garments[] = {{"hjfr", 0, 1, 3, KITS_pattern}, {"hsht", 4, 5, 3, KITS_shorts}, {"hsck", 8, 9, 2, KITS_socks}};
    for (bool away : {false, true}) {
        const std::array<uint8_t, 11> &k = away ? team.kit2 : team.kit1;
        std::vector<uint8_t> strip, pattern;
        for (const auto &g : garments) {
            ASSERT_TRUE(FSHW_write("SHPI", "G264", KITS_team(team, away), &strip, &error)) << error;
            // The pattern kit is drawn from the style byte alone, so its pixels can be compared
            // with the strip's although the colours differ.
            ASSERT_TRUE(FSHW_write("SHPI", "G264", g.pattern(k[(size_t)g.style]), &pattern, &error)) << error;
            ShapeHeader *mine = SHAPE_find(strip.data(), g.image), *theirs = SHAPE_find(pattern.data(), g.image);
            ASSERT_TRUE(mine && theirs) << g.image;
            // One byte per pixel, as the pixels are indexes into the colour table.
            int32_t bytes = SHAPE_width(mine) * SHAPE_height(mine);
            EXPECT_EQ(std::vector<uint8_t>(SHAPE_pixels(mine), SHAPE_pixels(mine) + bytes),
                      std::vector<uint8_t>(SHAPE_pixels(theirs), SHAPE_pixels(theirs) + bytes))
                << g.image << (away ? " away" : " home");
            // The strip's own table, in the block after its pixels. Each colour of the garment
            // takes 32 entries of 4 bytes, one ramp after another, so shade 0 of colour 1 is at
            // byte 4 * 32 = 128.
            const uint8_t *table = SHAPE_pixels(SHAPE_nextblock(mine));
            for (int32_t r = 0; r < g.count; r++) {
                std::vector<uint32_t> ramp = KITS_jerseyRamp(k[(size_t)(g.first + r)]);
                for (int32_t i = 0; i < 32; i++)
                    ASSERT_EQ(MEM_getle(table + 4 * (32 * r + i), 4), ramp[(size_t)i])
                        << g.image << (away ? " away" : " home") << " colour " << r << " shade " << i;
            }
        }
    }
    // The shirt numbers of a kit colour's style are drawn in that colour
    // (16-bit 4:4:4:4): 19 white and 22 black, the contrast colours.
    for (const auto &[style, ink] : {std::pair<int32_t, uint16_t>{19, 0xFFFF}, {22, 0xF000}, {16, 0xF94C}}) {
        // One digit is enough to see which ink a style uses.
        std::vector<FshShape> digits = LOOKS_numbers(true, style);
        std::set<uint16_t> inks;
        for (size_t i = 0; i + 1 < digits[8].pixels.size(); i += 2) {
            // Two bytes make a pixel, the lower one first.
            uint16_t px = (uint16_t)(digits[8].pixels[i] | digits[8].pixels[i + 1] << 8);
            // The top four bits are the opacity. Fully transparent pixels are left out, since they
            // would add a second value to the set; black at 0xF000 is opaque and stays in.
            if (px >> 12)
                inks.insert(px);
        }
        // The set must hold this one colour and nothing else, so a blended or stray pixel fails.
        EXPECT_EQ(inks, std::set<uint16_t>{ink}) << "style " << style;
    }
    // A team with its own kit art keeps the art.
    std::vector<uint8_t> art, plain;
    KitsTeam artful = team;
    // This flag is the only difference between the two teams, so any change in the files comes
    // from it.
    artful.ownArt = true;
    ASSERT_TRUE(FSHW_write("SHPI", "G264", KITS_team(artful, false), &art, &error)) << error;
    ASSERT_TRUE(FSHW_write("SHPI", "G264", KITS_team(team, false), &plain, &error)) << error;
    EXPECT_NE(art, plain);
}

TEST(PlayerData, PitchesForEveryStadiumWeatherAndTimeAndTheBall)
{
    TempFolder temp;
    ASSERT_TRUE(temp.ok());
    const std::string &folder = temp.path();
    std::string error;
    // Writes the whole set to a temporary folder; the names below are samples of it, covering
    // models, textures and layouts.
    ASSERT_TRUE(ENVIRO_write(folder, &error)) << error;
    for (const char *name : {"pit04wd.rav", "pit04wd.fsh", "pit04wd.tpl", "pit08hn.rav", "pitc01cd.fsh", "pitc01cd.tpl", "pitd01cd.fsh", "pitd01cd.tpl",
                             "pitsh01.fsh", "pit01sw.fsh", "ball.rav", "ball.fsh", "ball.tpl"})
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + name)) << name;
    // Both models are also made in memory and opened directly, without going through the files
    // just written.
    ModelImage ball(ENVIRO_ball()), pitch(ENVIRO_pitch());
    ASSERT_NE(ball.file(), nullptr);
    EXPECT_STREQ(ball.file()->models[0].name, "ball");
    ASSERT_NE(pitch.file(), nullptr);
    // The software fill's grass: 64 rows of 256 indexes into a table of 32.
    const char *const grass[4] = {"cler", "hott", "rain", "snow"};
    std::vector<FshShape> soft = ENVIRO_softGrass();
    ASSERT_EQ(soft.size(), 4u);
    for (size_t i = 0; i < soft.size(); i++) {
        EXPECT_EQ(soft[i].name, grass[i]);
        EXPECT_EQ(soft[i].type, 123);
        // 64 rows of 256 are 16384 pixels. Only the product is checked, not which side is which.
        EXPECT_EQ(soft[i].width * soft[i].height, 16384);
        ASSERT_EQ(soft[i].blocks.size(), 1u);
        EXPECT_EQ(soft[i].blocks[0].width, 32);
        // The largest index must be below 32, otherwise a pixel would point past the end of the
        // table.
        EXPECT_LT(*std::max_element(soft[i].pixels.begin(), soft[i].pixels.end()), 32);
    }
    std::vector<FshShape> shapes = ENVIRO_ballShapes();
    // The shape is fetched by position, so the order in which the ball's shapes are made matters
    // here.
    EXPECT_EQ(shapes[1].name, "BSHD");
    EXPECT_EQ(shapes[1].type, 109);
}
