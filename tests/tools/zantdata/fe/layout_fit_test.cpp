// The team-select list boxes measured against the names they list: a league
// name must fit; a team fits by its full name or, failing that, its short
// name; a box too narrow is refused with the file, line, screen and box.
#include "tools/zantdata/fe/layout_fit.h"

#include "tools/zantdata/fe/font_writer.h"
#include "tools/zantdata/kvdb_writer.h"

#include "engine/mem/heap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

LayfitFonts dejavu(int32_t pixels = 13)
{
    EXPECT_GT(MEM_init(4 << 20), 0);
    FontRecipe recipe;
    recipe.file = "engfont0.ffn";
    recipe.face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    recipe.package = "fonts-dejavu-core";
    recipe.pixels = pixels;
    for (uint32_t code = 32; code < 127; code++)
        recipe.codes.push_back(code);
    LayfitFonts fonts;
    std::string error;
    EXPECT_TRUE(FONTW_build(recipe, &fonts.files[0], &error)) << error;
    return fonts;
}

KvdbwWorld world()
{
    KvdbwWorld w;
    KvdbwLeague group, league, unoffered;
    group.id = 80; // offered, a group of one sub-league
    group.group = true;
    group.ids = {81};
    group.names["eng"] = u"Premier";
    league.id = 81;
    league.ids = {1};
    league.names["eng"] = u"Sub";
    unoffered.id = 14;
    unoffered.ids = {2};
    unoffered.names["eng"] = u"A Very Long League Name That Nobody Lists";
    w.leagues = {group, league, unoffered};
    KvdbwTeam listed, other;
    listed.id = 1;
    listed.texts["eng"] = {u"Longname Athletic United", u"", u"Longname", u"LON"};
    listed.texts["fre"] = {u"Longname", u"", u"Longname", u"LON"};
    other.id = 2;
    other.texts["eng"] = {u"An Unlisted Team Of Great Length", u"", u"An Unlisted Team Of Length", u"UNL"};
    w.teams = {listed, other};
    return w;
}

std::string layout(const char *list, const char *width)
{
    return std::string("object listbox ") + list + "\nrect 0 0 300 20\nfont 1\n" + width + "\n";
}

TEST(LayoutFit, ListBoxesMustHoldTheRowsTheyList)
{
    LayfitFonts fonts = dejavu();
    LayfitRows rows = LAYFIT_rows(world());
    EXPECT_EQ(rows.leagues[80], (std::vector<std::u16string>{u"Premier"}));
    ASSERT_EQ(rows.teams[80].size(), 2u) << "the group's team in both languages";

    struct Case {
        const char *screen, *list, *width, *error;
    } cases[] = {
        {"custmain", "LEAG", "format w200{%s}", nullptr},
        {"custmain", "LEAG", "format w20{%s}", "t.txt:1: the list box LEAG of custmain is 20 wide, but its row \"Premier\" needs"},
        {"custmain", "LEAG", "itemwidth 20", "LEAG of custmain is 20 wide"},
        // The format's width rules over the item width; 'a' takes its letter.
        {"fteam", "TXT1", "format acw20{%s}", "TXT1 of fteam is 20 wide"},
        // Too narrow for the full name, wide enough for the short one.
        {"fteam", "TXT2", "format w100{%s}", nullptr},
        {"custmain", "TEAM", "format w30{%s}", "TEAM of custmain is 30 wide, but its row \"Longname\" needs"},
        {"touteam", "TEAM", "format w30{%s}", nullptr}, // its leagues do not hold the team
        {"gteam", "TXT4", "format w30 f2{%s}", nullptr}, // no font 2 given: not measured
        // League 14 and its team are offered by none of these screens, nor
        // do other screens and boxes list leagues or teams.
        {"menu", "LEAG", "format w1{%s}", nullptr},
        {"custmain", "LIST", "format w1{%s}", nullptr},
    };
    for (const Case &c : cases) {
        LayoutSource source;
        std::string error;
        ASSERT_TRUE(LAYOUTS_parse(layout(c.list, c.width), "t.txt", &source, &error)) << error;
        bool taken = LAYFIT_check(source, c.screen, rows, fonts, &error);
        EXPECT_EQ(taken, c.error == nullptr) << c.screen << " " << c.width << ": " << error;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// A language is measured on the names it shows, in its own fonts: French on
// its own names, the others on the English ones.
TEST(LayoutFit, EachLanguageIsMeasuredOnItsNamesInItsFonts)
{
    EXPECT_EQ(LAYFIT_rows(world(), "fre").teams[80].size(), 1u);
    EXPECT_EQ(LAYFIT_rows(world(), "fre").teams[80][0].name, u"Longname");
    EXPECT_EQ(LAYFIT_rows(world(), "jap").teams[80][0].name, u"Longname Athletic United") << "the English name";
    EXPECT_EQ(LAYFIT_rows(world(), "jap").leagues[80], (std::vector<std::u16string>{u"Premier"}));

    LayfitFonts narrow = dejavu(), wide = dejavu(26);
    wide.language = "japanese";
    struct Case {
        const char *language;
        const LayfitFonts *fonts;
        const char *error;
    } cases[] = {
        {"jap", &narrow, nullptr},
        {"jap", &wide, "TEAM of custmain is 90 wide, but its row \"Longname\" needs"},
        {"fre", &narrow, nullptr},
    };
    LayoutSource source;
    std::string error;
    ASSERT_TRUE(LAYOUTS_parse(layout("TEAM", "format w90{%s}"), "t.txt", &source, &error)) << error;
    for (const Case &c : cases) {
        error.clear();
        bool taken = LAYFIT_check(source, "custmain", LAYFIT_rows(world(), c.language), *c.fonts, &error);
        EXPECT_EQ(taken, c.error == nullptr) << c.language << ": " << error;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_NE(error.find("in the japanese fonts"), std::string::npos) << error;
        }
    }
}

TEST(LayoutFit, ARowWithACharacterItsFontsLackIsRefused)
{
    KvdbwWorld accented = world();
    accented.leagues[0].names["fre"] = u"Premi\u00e8re"; // the test fonts hold ASCII only
    LayoutSource source;
    std::string error;
    ASSERT_TRUE(LAYOUTS_parse(layout("LEAG", "format w200{%s}"), "t.txt", &source, &error)) << error;
    LayfitFonts fonts = dejavu();
    EXPECT_TRUE(LAYFIT_check(source, "custmain", LAYFIT_rows(accented, "eng"), fonts, &error)) << error;
    EXPECT_FALSE(LAYFIT_check(source, "custmain", LAYFIT_rows(accented, "fre"), fonts, &error));
    EXPECT_NE(error.find("t.txt:1: the row \"Premi\u00e8re\" of the list box LEAG of custmain has \"\u00e8\", which "
                         "the English fonts do not draw"),
              std::string::npos)
        << error;
}

TEST(LayoutFit, ADamagedFontIsRefusedByName)
{
    LayfitFonts fonts = dejavu();
    fonts.files[2].assign(fonts.files[0].begin(), fonts.files[0].begin() + 40);
    LayoutSource source;
    std::string error;
    ASSERT_TRUE(LAYOUTS_parse(layout("LEAG", ""), "t.txt", &source, &error)) << error;
    EXPECT_FALSE(LAYFIT_check(source, "custmain", LAYFIT_rows(world()), fonts, &error));
    EXPECT_NE(error.find("font 2 is refused"), std::string::npos) << error;
}

} // namespace
