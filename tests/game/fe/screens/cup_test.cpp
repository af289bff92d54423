// The club cup and league design screens and the cup's team select over
// small layouts of their lists: the lists each choice rebuilds, what is
// stored and when, the team select's headers, cursor, random fill and the
// start record of the cup it creates.
#include "game/fe/screens/cup.h"

#include "game/data/fetm/fetm.h"
#include "game/data/tourn/cupsetup.h"
#include "game/data/tourn/tourn_record.h"
#include "game/fe/kinds/editbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/res/feres.h"
#include "game/sim/rng.h"
#include "tests/game/fe/screens/picker_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using pickertest::listBox;
using Rows = std::vector<std::string>;

lbi::Object editBox(int16_t longest)
{
    lbi::Object o;
    o.kind = KIND_EDITBOX;
    o.id = lbi::id("EDIT");
    o.w = 240;
    o.h = 26;
    o.kindBytes.assign(412 - 184, 0);
    pickertest::put16(o.kindBytes, 384 - 184, longest);
    pickertest::put16(o.kindBytes, 396 - 184, 1);
    float width = 224, height = 18;
    std::memcpy(&o.kindBytes[388 - 184], &width, 4);
    std::memcpy(&o.kindBytes[392 - 184], &height, 4);
    return o;
}

class CupScreens : public pickertest::PickerTest {
protected:
    void TearDown() override
    {
        if (FETM_hasCup())
            FETM_purgeCup();
        *CUPCREATE_setup() = ClubCupSetup{};
        *LEAGUECREATE_setup() = LeagueSetup{};
        PickerTest::TearDown();
    }
    static lbi::Object trace(const char *id)
    {
        lbi::Object o;
        o.id = lbi::id(id);
        return o;
    }
    Screen *open(const char *name, const std::string &file, const std::vector<lbi::Object> &objects, int32_t mode)
    {
        FE_init(0);
        fegridfontuse();
        FEOBJ_registerKind(fetest::KIND_TRACE, fetest::traceKind);
        FE_registerScreens();
        FETM_initCup(0, 0);
        SETTINGS_setGameMode(SETTINGS_get(), mode);
        fetest::files()[file] = lbi::build({}, objects).bytes;
        FE_gotoScreen(name, 0);
        FE_update();
        Screen *top = SCREEN_topNonPopup();
        EXPECT_TRUE(top && std::string(top->name) == name);
        return top;
    }
    static std::vector<lbi::Object> listsOf(std::initializer_list<const char *> ids, int32_t longest)
    {
        std::vector<lbi::Object> objects;
        for (const char *id : ids)
            objects.push_back(listBox(id, 24, 120));
        objects.push_back(editBox(longest));
        return objects;
    }
    Screen *cupScreen(int32_t longest = 40)
    {
        return open("cccreat", "ccup/cccreat.lbi",
                    listsOf({"SEL1", "SEL2", "SEL3", "SEL4", "SEL5", "SEL6", "SEL7", "SEL8", "SEL9", "SE10"}, longest),
                    7);
    }
    Screen *leagueScreen()
    {
        return open("clcreat", "campaign/clcreat.lbi", listsOf({"SEL1", "SEL2", "SEL3", "SEL4"}, 40), 8);
    }
    // The list moved to the row showing the text, and the change reported.
    static void choose(Screen *screen, const char *id, const std::string &shown, intptr_t value = 0)
    {
        FrontEndObject *l = list(screen, id);
        Rows r = rows(l);
        auto at = std::find(r.begin(), r.end(), shown);
        ASSERT_NE(at, r.end()) << id << " has no row " << shown;
        FEOBJ_send(l, LIST_SELECT, 0, at - r.begin());
        SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)l, value);
    }
    // Text rows are chosen and read by position ("#n"), number rows by what they show.
    static void chooseRow(Screen *screen, const char *id, int32_t position, intptr_t value = 0)
    {
        FrontEndObject *l = list(screen, id);
        FEOBJ_send(l, LIST_SELECT, 0, position);
        SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)l, value);
    }
    static std::string shownOrRow(Screen *screen, const char *id, bool text)
    {
        return text ? "#" + std::to_string(row(list(screen, id))) : shown(screen, id);
    }
    static std::string shown(Screen *screen, const char *id)
    {
        Rows r = rows(list(screen, id));
        int32_t at = row(list(screen, id));
        return at >= 0 && at < (int32_t)r.size() ? r[at] : "";
    }
    static bool disabled(Screen *screen, const char *id)
    {
        return (list(screen, id)->flags & FEOBJ_DISABLED) != 0;
    }
    static void nav(Screen *screen, const char *id)
    {
        lbi::Object o;
        FrontEndObject *button = FEOBJ_findChild(screen, lbi::id(id));
        FrontEndObject stand{};
        stand.id = lbi::id(id);
        SCREEN_send(screen, SMSG_NAVBUTTON, (intptr_t)(button ? button : &stand), 0);
    }
    static std::u16string boxText(Screen *screen)
    {
        const char16_t *t = EDITBOX_part(FEOBJ_findChild(screen, lbi::id("EDIT")))->line.text;
        return t ? t : u"";
    }
    static void setBox(Screen *screen, const std::u16string &text)
    {
        FEOBJ_send(FEOBJ_findChild(screen, lbi::id("EDIT")), EDITBOX_SETTEXT, (intptr_t)text.c_str(), 0);
    }
    static std::string top()
    {
        FE_update();
        Screen *s = SCREEN_topNonPopup();
        return s ? s->name : "";
    }
};

void copyName(char16_t *to, const std::u16string &name)
{
    std::memcpy(to, name.c_str(), (name.size() + 1) * sizeof(char16_t));
}

TEST_F(CupScreens, EnteringStartsFromSixteenTeamsAndKeepsTheRestOfTheDesign)
{
    struct Case {
        ClubCupSetup stored;
        Rows shownSel; // SEL1..SE10
        std::u16string name;
    };
    ClubCupSetup kept{};
    kept.format = 0;
    kept.teamPool = 1;
    kept.teams = 32;
    kept.humans = 5;
    kept.meetings = 4;
    kept.knockoutLegs = 2;
    kept.finalLegs = 2;
    kept.startMonth = 5;
    copyName(kept.name, u"Winter Cup");
    ClubCupSetup knockout = kept;
    knockout.format = 1;
    const Case cases[] = {
        {ClubCupSetup{}, {"#0", "#0", "16", "1", "4", "1", "2", "1", "1", "#0"}, u""},
        {kept, {"#0", "#1", "16", "1", "4", "4", "2", "2", "2", "#5"}, u"Winter Cup"},
        {knockout, {"#1", "#1", "16", "1", "8", "4", "1", "2", "2", "#5"}, u"Winter Cup"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shownSel[0]);
        *CUPCREATE_setup() = c.stored;
        Screen *screen = cupScreen();
        const char *ids[] = {"SEL1", "SEL2", "SEL3", "SEL4", "SEL5", "SEL6", "SEL7", "SEL8", "SEL9", "SE10"};
        Rows got;
        for (const char *id : ids)
            got.push_back(shownOrRow(screen, id, id[3] == '1' || id[3] == '2' || id[2] == '1'));
        EXPECT_EQ(got, c.shownSel);
        EXPECT_EQ(boxText(screen), c.name);
        EXPECT_EQ(CUPCREATE_setup()->teams, 16);
        EXPECT_EQ(CUPCREATE_setup()->humans, 1);
        FE_shutdown();
    }
}

TEST_F(CupScreens, TheListsFollowTheFormatAndTheNumberOfTeams)
{
    struct Case {
        int32_t format;
        const char *teams;
        Rows teamRows, groupRows;
        std::string groups;
        Rows advancingRows;
        std::string advancing;
        bool groupsOff, advancingOff, meetingsOff, koOff, finalOff;
    };
    Rows league;
    for (int n = 2; n <= 24; n++)
        league.push_back(std::to_string(n));
    const Rows grouped = {"4", "8", "16", "24", "32"};
    const Case cases[] = {
        {0, "4", grouped, {"1", "2"}, "1", {"2"}, "2", false, true, false, true, false},
        {0, "8", grouped, {"1", "2", "4"}, "2", {"1", "2"}, "2", false, false, false, false, false},
        {0, "16", grouped, {"1", "2", "4", "8"}, "4", {"1", "2"}, "2", false, false, false, false,
         false},
        {0, "24", grouped, {"2", "4", "8"}, "4", {"1", "2"}, "2", false, false, false, false, false},
        {0, "32", grouped, {"2", "4", "8"}, "8", {"1", "2"}, "2", false, false, false, false, false},
        {1, "32", {"4", "8", "16", "32"}, {"16"}, "16", {"1"}, "1", true, true, true, false, false},
        {2, "20", league, {"1"}, "1", {"2", "4", "8"}, "4", true, true, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + c.teams);
        Screen *screen = cupScreen();
        choose(screen, "SEL3", "32");
        chooseRow(screen, "SEL1", c.format);
        EXPECT_EQ(shown(screen, "SEL3"), "16") << "a format change resets the number of teams";
        choose(screen, "SEL3", c.teams);
        EXPECT_EQ(rows(list(screen, "SEL3")), c.teamRows);
        EXPECT_EQ(rows(list(screen, "SEL5")), c.groupRows);
        EXPECT_EQ(shown(screen, "SEL5"), c.groups);
        EXPECT_EQ(rows(list(screen, "SEL7")), c.advancingRows);
        EXPECT_EQ(shown(screen, "SEL7"), c.advancing);
        const bool off[] = {c.groupsOff, c.advancingOff, c.meetingsOff, c.koOff, c.finalOff};
        const char *ids[] = {"SEL5", "SEL7", "SEL6", "SEL8", "SEL9"};
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(disabled(screen, ids[i]), off[i]) << ids[i];
        FE_shutdown();
    }
}

TEST_F(CupScreens, WhatIsStoredForTheKnockoutStage)
{
    Screen *screen = cupScreen();
    choose(screen, "SEL3", "24");
    choose(screen, "SEL7", "1");
    EXPECT_FALSE(disabled(screen, "SEL8")) << "four teams reach the knockout stage";
    EXPECT_EQ(CUPCREATE_setup()->groups, 4);
    EXPECT_EQ(CUPCREATE_setup()->advancing, 1);
    choose(screen, "SEL5", "2");
    EXPECT_EQ(rows(list(screen, "SEL7")), (Rows{"1", "2", "4"}));
    EXPECT_EQ(CUPCREATE_setup()->groups, 2);

    chooseRow(screen, "SEL1", 1);
    choose(screen, "SEL3", "32");
    EXPECT_EQ(CUPCREATE_setup()->teams, 32);
    EXPECT_EQ(CUPCREATE_setup()->groups, 16);
    EXPECT_EQ(CUPCREATE_setup()->format, 1);
    chooseRow(screen, "SEL1", 2);
    choose(screen, "SEL3", "7");
    choose(screen, "SEL6", "4");
    EXPECT_EQ(CUPCREATE_setup()->teams, 7);
    EXPECT_EQ(CUPCREATE_setup()->groups, 1);
    EXPECT_EQ(CUPCREATE_setup()->meetings, 4);
}

TEST_F(CupScreens, TheHumanTeamsFallBackToOneWhenTheirRowIsGone)
{
    struct Case {
        const char *before, *humans, *after, *shown;
    } cases[] = {{"16", "8", "24", "1"}, {"16", "3", "8", "3"}, {"8", "3", "4", "3"}, {"8", "4", "4", "1"},
                 {"8", "7", "32", "7"}, {"4", "4", "8", "4"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.before) + ">" + c.after);
        Screen *screen = cupScreen();
        choose(screen, "SEL3", c.before);
        choose(screen, "SEL4", c.humans);
        choose(screen, "SEL3", c.after);
        EXPECT_EQ(shown(screen, "SEL4"), c.shown);
        nav(screen, "FRWD");
        EXPECT_EQ(CUPCREATE_setup()->humans, std::stoi(c.shown));
        FE_shutdown();
    }
}

TEST_F(CupScreens, EnterOnTheTeamsOrTheKnockoutLegsMovesTheFocus)
{
    struct Case {
        int32_t format;
        const char *from, *to;
    } cases[] = {{0, "SEL3", "SEL5"}, {1, "SEL3", "SEL8"}, {0, "SEL8", "SEL7"}, {1, "SEL8", "SEL3"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + c.from);
        Screen *screen = cupScreen();
        chooseRow(screen, "SEL1", c.format);
        int32_t teams = CUPCREATE_setup()->teams;
        SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)list(screen, c.from), 1);
        EXPECT_TRUE(list(screen, c.to)->flags & FEOBJ_FOCUSED);
        EXPECT_EQ(CUPCREATE_setup()->teams, teams);
        FE_shutdown();
    }
}

TEST_F(CupScreens, TheNameReturnsWhenClearedAndIsStoredBounded)
{
    copyName(CUPCREATE_setup()->name, u"Old Name");
    Screen *screen = cupScreen(300);
    setBox(screen, u"   ");
    SCREEN_send(screen, SMSG_TICK, 0, 0);
    EXPECT_EQ(boxText(screen), u"Old Name");

    std::u16string longName(290, u'n');
    setBox(screen, longName + u"  ");
    nav(screen, "FRWD");
    EXPECT_EQ(std::u16string(CUPCREATE_setup()->name), longName.substr(0, CUP_NAMEUNITS - 1));
    EXPECT_EQ(top(), "ccteam");
}

TEST_F(CupScreens, TheLeagueMeetingsFollowTheNumberOfTeams)
{
    struct Case {
        int32_t teams, meetings;
        Rows before;
        std::string shownBefore;
        const char *step;
        Rows after;
        std::string shownAfter;
    } cases[] = {
        {3, 2, {"2", "4"}, "2", "4", {"1", "2", "4"}, "2"},
        {3, 4, {"2", "4"}, "4", "2", {"2", "4"}, "4"},
        {16, 4, {"1", "2", "4"}, "4", "17", {"1", "2"}, "2"},
        {17, 2, {"1", "2"}, "2", "16", {"1", "2", "4"}, "2"},
        {2, 2, {"2", "4"}, "2", "24", {"1", "2"}, "2"},
        {0, 0, {"2", "4"}, "2", "3", {"2", "4"}, "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.teams) + ">" + c.step);
        *LEAGUECREATE_setup() = LeagueSetup{};
        LEAGUECREATE_setup()->teams = c.teams;
        LEAGUECREATE_setup()->meetings = (int16_t)c.meetings;
        Screen *screen = leagueScreen();
        EXPECT_EQ(rows(list(screen, "SEL3")), c.before);
        EXPECT_EQ(shown(screen, "SEL3"), c.shownBefore);
        choose(screen, "SEL2", c.step);
        EXPECT_EQ(rows(list(screen, "SEL3")), c.after);
        EXPECT_EQ(shown(screen, "SEL3"), c.shownAfter);
        FE_shutdown();
    }
}

TEST_F(CupScreens, TheLeagueIsStoredOnlyWhenLeftForward)
{
    Screen *screen = leagueScreen();
    EXPECT_EQ(shown(screen, "SEL2"), "2");
    EXPECT_EQ(shown(screen, "SEL3"), "2");
    EXPECT_EQ(row(list(screen, "SEL4")), 0);
    EXPECT_EQ(row(list(screen, "SEL1")), 0);
    EXPECT_EQ(boxText(screen), u"");
    choose(screen, "SEL2", "12");
    choose(screen, "SEL3", "4");
    chooseRow(screen, "SEL4", 2);
    chooseRow(screen, "SEL1", 1);
    setBox(screen, u"Spring League ");
    nav(screen, "IBAC");
    EXPECT_EQ(top(), "matchsel");
    EXPECT_EQ(LEAGUECREATE_setup()->teams, 0);

    screen = leagueScreen();
    choose(screen, "SEL2", "12");
    choose(screen, "SEL3", "4");
    chooseRow(screen, "SEL4", 2);
    chooseRow(screen, "SEL1", 1);
    setBox(screen, u"Spring League ");
    nav(screen, "FRWD");
    const LeagueSetup &s = *LEAGUECREATE_setup();
    EXPECT_EQ(s.teams, 12);
    EXPECT_EQ(s.meetings, 4);
    EXPECT_EQ(s.startMonth, 2);
    EXPECT_EQ(s.teamPool, 1);
    EXPECT_EQ(std::u16string(s.name), u"Spring League");
    EXPECT_EQ(top(), "clteam");
}

} // namespace
