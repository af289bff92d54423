// The sideline props' writer: a prop list for every stadium, weather and
// time with the lamps at night only, the lists read back by the game's
// reader, and a bad source refused with its file and line, writing nothing.
#include "tools/zantdata/props/sideline.h"

#include "game/present/props/props.h"
#include "tests/support/temp_folder.h"
#include "tools/zantdata/cli.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kStadia = "stadium 4\n"
                            "stand long steps gap=1105 depth=1000 height=520 rows=10 roof=260\n"
                            "stand end steps gap=1520 depth=760 height=380 rows=8 roof=0\n"
                            "colours concrete=9c9a94 seats=b02828 roof=d8d8e0\n";
const std::string kProps = "prop came 700 2960 180\nprop homeflag 2700 -3300 -90\n"
                           "lamp flare 0 0 0\nstandlamp flsm 0.35 0 10\n";
const std::string kFlare = "1\n0.3 0.3 0\nfglw 0 1 ( 255 255 255 255 )\n";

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
            for (size_t k = 2; k < list.size(); k++)
                EXPECT_GE(list[k].kind, 19u) << name;
        }
    for (const char *file : {"sideline.big", "sideline.fsh", "sideline.tpl", "fllh.rav", "flare.fsh", "flare.tpl",
                             "flare.txt", "fllight.txt", "flsm.txt"})
        EXPECT_TRUE(std::filesystem::exists(temp.file(file))) << file;
}

TEST(Sideline, ABadSourceIsRefusedWithItsFileAndLineAndWritesNothing)
{
    std::string lamps;
    for (int k = 0; k < 13; k++)
        lamps += "lamp flsm 0 0 0\n";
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
        const std::string flares[3] = {c.flare, kFlare, kFlare};
        EXPECT_FALSE(SIDELINE_write(c.props, kStadia, flares, temp.path() + "/out", &error)) << c.where;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(temp.path() + "/out")) << c.where;
    }
}

TEST(Sideline, TheProjectsSourcesAreTaken)
{
    TempFolder temp;
    ASSERT_TRUE(temp.ok());
    std::string error;
    ASSERT_TRUE(SIDELINE_writeInstall(temp.path(), &error)) << error;
    std::vector<PropRecord> night = readList(temp.path() + "/data/enviro/slp06rn.slk");
    int32_t lamps = 0;
    for (const PropRecord &r : night)
        lamps += r.kind >= 19;
    EXPECT_GE(lamps, 4);
    EXPECT_LE(lamps, 50);
}

} // namespace
