// The in-match menus' art in the match's misc textures: every key the menus
// draw has a slot of its size in the misc page layout, in a kind the pages
// hold, and a key the scenery already uses keeps the scenery's picture.
#include "tools/zantdata/fe/menu_pages.h"

#include "engine/shape/shapetype.h"
#include "tests/support/temp_folder.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/scenery/scenery.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::string kStadia = "stadium 4\n"
                            "stand long steps gap=260 depth=1000 height=520 rows=10 roof=260\n"
                            "stand end slope gap=320 depth=760 height=380 rows=8 roof=0\n"
                            "colours concrete=9c9a94 seats=b02828 roof=d8d8e0\n";
const std::string kSponsors = "sponsor QUORVEX background=1838a0 text=ffffff mark=ring\n";

// The slots of a ".tpl" text by name: width and height.
std::map<std::string, std::pair<int, int>> slots(const std::string &text)
{
    std::map<std::string, std::pair<int, int>> out;
    std::istringstream in(text);
    std::string token, name;
    bool slot = false;
    int width = 0;
    while (in >> token) {
        if (token == "TSLOT")
            slot = true;
        else if (slot && token.rfind("NAME=", 0) == 0)
            name = token.substr(5);
        else if (slot && token.rfind("WIDTH=", 0) == 0)
            width = std::stoi(token.substr(6));
        else if (slot && token.rfind("HEIGHT=", 0) == 0)
            out[name] = {width, std::stoi(token.substr(7))};
        else if (token == "}")
            slot = false;
    }
    return out;
}

TEST(MenuPages, EveryKeyTheMenusDrawHasASlotInTheMiscPages)
{
    std::vector<FshShape> art;
    std::string error;
    ASSERT_TRUE(MENUPAGES_shapes(std::string(ZANT_ASSETS_DIR) + "/fe", &art, &error)) << error;
    std::set<std::string> keys;
    for (const FshShape &shape : art) {
        EXPECT_TRUE(keys.insert(shape.name).second) << shape.name << " is given twice";
        EXPECT_TRUE(shape.type == SHAPE_TYPE_565 || shape.type == SHAPE_TYPE_4444) << shape.name;
    }
    // The custom camera menu's arrows, slider track and knob, the panel and
    // the buttons' faces.
    for (const char *key : {"arlt", "arpl", "arrt", "arpr", "trkh", "thmb", "pmpn", "btn0", "btn3", "CRSR"})
        EXPECT_TRUE(keys.count(key)) << key;

    TempFolder temp;
    ASSERT_TRUE(SCENERY_write(kStadia, kSponsors, temp.path(), &error, art)) << error;
    std::vector<uint8_t> layout;
    ASSERT_TRUE(ZDCLI_readfile(temp.path() + "/misc16.tpl", &layout, &error)) << error;
    std::map<std::string, std::pair<int, int>> found = slots(std::string(layout.begin(), layout.end()));
    for (const FshShape &shape : art) {
        auto slot = found.find(shape.name);
        ASSERT_NE(slot, found.end()) << shape.name;
        // The cards keep the referee's own small pictures.
        if (shape.name != "RED1" && shape.name != "YEL1") {
            EXPECT_EQ(slot->second, std::make_pair(shape.width, shape.height)) << shape.name;
        }
    }
    EXPECT_TRUE(found.count("rpit")) << "the scenery's own misc shapes stay";
}

TEST(MenuPages, AKeyTheSceneryAlreadyUsesKeepsTheSceneryPicture)
{
    FshShape clash;
    clash.name = "rpit"; // the radar's pitch, 100 x 64
    clash.type = SHAPE_TYPE_4444;
    clash.width = clash.height = 2;
    clash.pixels.assign(8, 0);
    TempFolder temp;
    std::string error;
    ASSERT_TRUE(SCENERY_write(kStadia, kSponsors, temp.path(), &error, {clash})) << error;
    std::vector<uint8_t> layout;
    ASSERT_TRUE(ZDCLI_readfile(temp.path() + "/misc16.tpl", &layout, &error)) << error;
    std::string text(layout.begin(), layout.end());
    EXPECT_EQ(slots(text)["rpit"], std::make_pair(100, 64));
    EXPECT_EQ(text.find("NAME=rpit"), text.rfind("NAME=rpit")) << "one slot of the key";
}

} // namespace
