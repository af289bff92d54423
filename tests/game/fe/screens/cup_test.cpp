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
#include "game/fe/text/lang.h"
#include "game/sim/rng.h"
#include "engine/file/filesys.h"
#include "tests/game/fe/screens/picker_fixture.h"
#include "tests/support/temp_folder.h"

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

// Builds an edit box record by hand. The offsets are those of the whole object, whose
// kind-specific part starts at 184 and ends at 412, so kindBytes holds 228 bytes and the longest
// text length at 384 lands at index 200.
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
    // Copied bytewise because kindBytes is a plain byte vector. The text area of 224 by 18 lies
    // inside the box of 240 by 26.
    std::memcpy(&o.kindBytes[388 - 184], &width, 4);
    std::memcpy(&o.kindBytes[392 - 184], &height, 4);
    return o;
}

// Opens a design screen over a small layout and works it through messages, as the front end would.
// The designs behind CUPCREATE_setup and LEAGUECREATE_setup are global, so a test can fill them
// before opening a screen and read them after leaving it.
class CupScreens : public pickertest::PickerTest {
protected:
    void TearDown() override
    {
        // The cup and both designs are given up before the base fixture is torn down. Without the
        // reset, a design stored by one test would be the starting point of the next.
        if (FETM_hasCup())
            FETM_purgeCup();
        *CUPCREATE_setup() = ClubCupSetup{};
        *LEAGUECREATE_setup() = LeagueSetup{};
        PickerTest::TearDown();
    }
    // An object with nothing set but its id, which is enough for a test to find it, press it and
    // read its flags.
    static lbi::Object trace(const char *id)
    {
        lbi::Object o;
        o.id = lbi::id(id);
        return o;
    }
    Screen *open(const char *name, const std::string &file, const std::vector<lbi::Object> &objects, int32_t mode)
    {
        // The order matters: the front end comes up first, then kinds and screens are registered,
        // and the layout file is in place before the screen that loads it is requested. A caller
        // that opens several screens in a loop ends each round with FE_shutdown.
        FE_init(0);
        fegridfontuse();
        FEOBJ_registerKind(fetest::KIND_TRACE, fetest::traceKind);
        FE_registerScreens();
        FETM_initCup(0, 0);
        SETTINGS_setGameMode(SETTINGS_get(), mode);
        fetest::files()[file] = lbi::build({}, objects).bytes;
        FE_gotoScreen(name, 0);
        // The requested screen becomes the top one during an update, so the result is read after
        // it.
        FE_update();
        Screen *top = SCREEN_topNonPopup();
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. After a
        // failure the caller still gets whatever screen is on top.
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
        // Ids have four characters, so the tenth list is SE10 and not SEL10.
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
        // Selecting a row alters the list alone; the screen learns of it from the SMSG_ACTIVATED
        // that follows. A value of 0 reports a change, while 1 stands for Enter. If the row is
        // missing, the ASSERT leaves this helper but not the test that called it.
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
    // Gives an empty string when no valid row is selected, so an empty list shows up as a failed
    // comparison and not as a read past the rows.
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
        // A box without any text has a null pointer, which is read here as an empty string.
        const char16_t *t = EDITBOX_part(FEOBJ_findChild(screen, lbi::id("EDIT")))->line.text;
        return t ? t : u"";
    }
    static void setBox(Screen *screen, const std::u16string &text)
    {
        FEOBJ_send(FEOBJ_findChild(screen, lbi::id("EDIT")), EDITBOX_SETTEXT, (intptr_t)text.c_str(), 0);
    }
    static std::string top()
    {
        // A screen change asked for by the last message takes effect in this update, so the name
        // returned is that of the new screen.
        FE_update();
        Screen *s = SCREEN_topNonPopup();
        return s ? s->name : "";
    }
};

void copyName(char16_t *to, const std::u16string &name)
{
    // The added unit copies the terminator as well. The target must have room for the name and
    // that extra unit, as nothing is checked here.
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
    // In the knockout format the group list counts pairs: 16 teams show 8, with one team advancing
    // from each.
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
        // SEL1, SEL2 and SE10 hold texts and are compared by position, so the test does not depend
        // on the language. SE10 is caught by its third character, the others by their fourth.
        for (const char *id : ids)
            got.push_back(shownOrRow(screen, id, id[3] == '1' || id[3] == '2' || id[2] == '1'));
        EXPECT_EQ(got, c.shownSel);
        EXPECT_EQ(boxText(screen), c.name);
        // The stored design is already changed by entering, before anything is chosen: the 32
        // teams and 5 humans of the second case have become 16 and 1.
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
    // A league can have any number of teams from 2 to 24, which makes 23 rows.
    Rows league;
    for (int n = 2; n <= 24; n++)
        league.push_back(std::to_string(n));
    const Rows grouped = {"4", "8", "16", "24", "32"};
    // With groups, the smallest group on offer has two teams (three for 24 teams, four for 32),
    // and the selected number gives groups of four, or of six for 24 teams. The knockout legs
    // depend on how many teams get through: 4 teams in one group send 2, who go straight to the
    // final, so that list is off; 8 teams in two groups send 2 * 2 = 4, so it is on.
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
        // Moves away from 16 first, since the reset by the format change could not be seen
        // otherwise.
        choose(screen, "SEL3", "32");
        chooseRow(screen, "SEL1", c.format);
        EXPECT_EQ(shown(screen, "SEL3"), "16") << "a format change resets the number of teams";
        choose(screen, "SEL3", c.teams);
        EXPECT_EQ(rows(list(screen, "SEL3")), c.teamRows);
        EXPECT_EQ(rows(list(screen, "SEL5")), c.groupRows);
        EXPECT_EQ(shown(screen, "SEL5"), c.groups);
        EXPECT_EQ(rows(list(screen, "SEL7")), c.advancingRows);
        EXPECT_EQ(shown(screen, "SEL7"), c.advancing);
        // The flags follow the order of the ids below, where SEL7 comes before SEL6.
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
    // Two groups of twelve may send four teams each, 2 * 4 = 8 in all, a choice that four groups
    // of six do not offer.
    EXPECT_EQ(rows(list(screen, "SEL7")), (Rows{"1", "2", "4"}));
    EXPECT_EQ(CUPCREATE_setup()->groups, 2);

    // The same screen goes on into the other formats, so group numbers left from the group stage
    // must be replaced: 32 / 2 = 16 pairs for the knockout, then a single group for the league.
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
    // The number of humans is either kept or set to 1, never moved to the nearest row: 8 humans
    // among 16 teams become 1 when the cup grows to 24.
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
        // Read after leaving forward, so that the fallback is checked in the stored design as well
        // as on the screen.
        EXPECT_EQ(CUPCREATE_setup()->humans, std::stoi(c.shown));
        FE_shutdown();
    }
}

TEST_F(CupScreens, EnterOnTheTeamsOrTheKnockoutLegsMovesTheFocus)
{
    // Focus lands on a list that is enabled. In the knockout format SEL5, SEL6 and SEL7 are off,
    // so Enter on the teams goes to the knockout legs and Enter there returns to the teams.
    struct Case {
        int32_t format;
        const char *from, *to;
    } cases[] = {{0, "SEL3", "SEL5"}, {1, "SEL3", "SEL8"}, {0, "SEL8", "SEL7"}, {1, "SEL8", "SEL3"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + c.from);
        Screen *screen = cupScreen();
        chooseRow(screen, "SEL1", c.format);
        int32_t teams = CUPCREATE_setup()->teams;
        // The value 1 means Enter, not a changed row, so the number of teams has to stay as it
        // was.
        SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)list(screen, c.from), 1);
        EXPECT_TRUE(list(screen, c.to)->flags & FEOBJ_FOCUSED);
        EXPECT_EQ(CUPCREATE_setup()->teams, teams);
        FE_shutdown();
    }
}

TEST_F(CupScreens, TheNameReturnsWhenClearedAndIsStoredBounded)
{
    copyName(CUPCREATE_setup()->name, u"Old Name");
    // The box must take more than a stored name can hold, or the cut on storing would never be
    // reached; 290 letters and two blanks fit into 300.
    Screen *screen = cupScreen(300);
    // Blanks alone count as a cleared name, and the next tick puts the stored one back.
    setBox(screen, u"   ");
    SCREEN_send(screen, SMSG_TICK, 0, 0);
    EXPECT_EQ(boxText(screen), u"Old Name");

    std::u16string longName(290, u'n');
    setBox(screen, longName + u"  ");
    nav(screen, "FRWD");
    // One unit less than the array, which leaves room for the terminator.
    EXPECT_EQ(std::u16string(CUPCREATE_setup()->name), longName.substr(0, CUP_NAMEUNITS - 1));
    EXPECT_EQ(top(), "ccteam");
}

TEST_F(CupScreens, TheLeagueMeetingsFollowTheNumberOfTeams)
{
    // Two or three teams cannot meet just once, and 17 or more cannot meet four times. A choice
    // that is still listed survives the step; 4 meetings among 16 teams become 2 when a 17th
    // joins. A design of zeros opens as two teams with 2 meetings.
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
    // Still zero after the same choices that are stored further down, so going back drops them.
    // The cup screen differs here, as it writes its choices while it is open.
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
    // The blank typed at the end of the name is gone.
    EXPECT_EQ(std::u16string(s.name), u"Spring League");
    EXPECT_EQ(top(), "clteam");
}

// League 78 of n teams 101.. whose names sort the other way round ("Team
// ZZ" is 101), and league 4 of three more.
KvdbwWorld cupWorld(int32_t n)
{
    KvdbwWorld world;
    std::vector<uint16_t> ids;
    uint16_t player = 3001;
    auto add = [&](uint16_t id, const std::u16string &name) {
        // Each team gets one player of its own. The number is used here and advanced in the next
        // line, so the two lines must keep their order.
        world.players.push_back(kvdbPlayer(player, u"Ed", u"Voss", 0));
        world.teams.push_back(kvdbTeam(id, name.c_str(), {player++}));
    };
    for (int32_t i = 0; i < n; i++) {
        std::u16string name = u"Team ";
        // The last letter runs backwards and the one before it steps every 26 teams: i = 0 gives
        // ZZ, i = 25 gives ZA (team 126) and i = 26 gives YZ. A list sorted by name therefore has
        // falling ids and cannot be mistaken for one sorted by id.
        name += (char16_t)(u'Z' - i / 26);
        name += (char16_t)(u'Z' - i % 26);
        add((uint16_t)(101 + i), name);
        ids.push_back((uint16_t)(101 + i));
    }
    for (uint16_t id : {501, 502, 503})
        add(id, u"Other " + std::u16string(1, (char16_t)(u'A' + id - 501)));
    world.leagues = {kvdbLeague(78, 0, false, ids, u"Nations"), kvdbLeague(4, 0, false, {501, 502, 503}, u"High")};
    return world;
}

std::string ascii(const char16_t *text)
{
    // Keeps the low byte of each unit, which is right for ASCII text alone. A null pointer gives
    // an empty string.
    std::string out;
    for (; text && *text; text++)
        out += (char)*text;
    return out;
}

// Adds the file system and a small world of teams to the cup fixture. Teams are picked through the
// TEAM list and removed through the STEM list; the tests then compare the rows shown with the ids
// held in CUPTEAM_choice.
class CupTeamSelect : public CupScreens {
protected:
    // Creating a cup looks for "tmseeds.dat" through the file system.
    void SetUp() override
    {
        CupScreens::SetUp();
        ASSERT_EQ(FILESYS_init(0, 0, 0), 1);
    }
    void TearDown() override
    {
        // Screens and cup go first, while the file system is still up, in reverse of SetUp.
        CupScreens::TearDown();
        FILESYS_shutdown();
    }
    Screen *teamScreen(int32_t teams, int32_t humans, int32_t pool = 1, int32_t worldTeams = 30)
    {
        // The world and the design have to be there before the screen opens, as it is entered
        // directly and not through the design screen. Thirty teams in league 78 are more than the
        // largest cup of 24 used here needs.
        attach(cupWorld(worldTeams));
        ClubCupSetup &s = *CUPCREATE_setup();
        s.teams = teams;
        s.humans = humans;
        s.teamPool = (int16_t)pool;
        lbi::Object stem = listBox("STEM", 51, 200);
        // Overwrites the style that listBox put at the start of the kind bytes, so that the chosen
        // teams form a vertical list.
        pickertest::put16(stem.kindBytes, 0, LIST_VERTICAL);
        std::vector<lbi::Object> objects = {listBox("LEAG", 24, 200), listBox("TEAM", 40, 200), stem};
        for (const char *id : {"BBR7", "BBR6", "BBR5", "BBR4", "ARL2", "ARR2", "BTXT", "FLG1", "TIT3", "TIT4"})
            objects.push_back(trace(id));
        return open("ccteam", "ccup/ccteam.lbi", objects, 7);
    }
    static void add(Screen *screen, const std::string &name)
    {
        // The rows are read again for each team, because a chosen team leaves the list and shifts
        // those below it.
        Rows r = rows(list(screen, "TEAM"));
        auto at = std::find(r.begin(), r.end(), name);
        ASSERT_NE(at, r.end()) << name;
        FEOBJ_send(list(screen, "TEAM"), LIST_SELECT, 0, at - r.begin());
        SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)list(screen, "TEAM"), 0);
    }
    static void stem(Screen *screen, intptr_t value)
    {
        // A value of 0 removes the team on the selected row, 1 moves the cursor down and 2 moves
        // it up.
        SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)list(screen, "STEM"), value);
    }
    static void press(Screen *screen, const char *id)
    {
        SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)FEOBJ_findChild(screen, lbi::id(id)), 0);
    }
    static bool off(Screen *screen, const char *id)
    {
        return (FEOBJ_findChild(screen, lbi::id(id))->flags & FEOBJ_DISABLED) != 0;
    }
    // The chosen list as the screen shows it: headers "#", the blank row
    // "-", teams by name.
    static Rows chosenRows(Screen *screen)
    {
        Rows out;
        for (const std::string &r : rows(list(screen, "STEM"))) {
            // The indent tells the rows apart: exactly three spaces come before a team, a row of
            // nothing but spaces is the blank one, and another indent means a header. Header texts
            // depend on the language, so they are reduced to a sign.
            size_t text = r.find_first_not_of(' ');
            if (text == std::string::npos)
                out.push_back("-");
            else if (text == 3)
                out.push_back(r.substr(3));
            else
                out.push_back("#");
        }
        return out;
    }
    static std::vector<int32_t> chosenIds()
    {
        const CupTeamChoice &c = *CUPTEAM_choice();
        return std::vector<int32_t>(c.teams, c.teams + c.chosen);
    }
};

TEST_F(CupTeamSelect, HumanTeamsComeFirstUnderTheirHeader)
{
    Screen *screen = teamScreen(8, 2);
    EXPECT_EQ(chosenRows(screen), Rows{});
    add(screen, "Team ZX");
    EXPECT_EQ(chosenRows(screen), (Rows{"#", "Team ZX"}));
    add(screen, "Team ZZ");
    add(screen, "Team ZA");
    add(screen, "Team ZY");
    // Rows 0 to 6 are the human header, two humans, the blank row, the computer header and two
    // computer teams. The tests below address them by these numbers.
    EXPECT_EQ(chosenRows(screen), (Rows{"#", "Team ZX", "Team ZZ", "-", "#", "Team ZA", "Team ZY"}));
    EXPECT_EQ(chosenIds(), (std::vector<int32_t>{103, 101, 126, 102}));
    EXPECT_EQ(CUPTEAM_choice()->humansChosen, 2);
    Rows teams = rows(list(screen, "TEAM"));
    EXPECT_EQ(std::count(teams.begin(), teams.end(), "Team ZZ"), 0) << "a chosen team leaves the team list";

    // Removing a human team frees a human place for the next team added.
    FEOBJ_send(list(screen, "STEM"), LIST_SELECT, 0, 2);
    stem(screen, 0);
    EXPECT_EQ(chosenRows(screen), (Rows{"#", "Team ZX", "-", "#", "Team ZA", "Team ZY"}));
    add(screen, "Team ZB");
    // ZB was added last but stands before ZX: teams are sorted by name within their part, and the
    // free human place is filled before another computer place.
    EXPECT_EQ(chosenRows(screen), (Rows{"#", "Team ZB", "Team ZX", "-", "#", "Team ZA", "Team ZY"}));

    // A header or the blank row removes nothing.
    for (int32_t r : {0, 3, 4}) {
        FEOBJ_send(list(screen, "STEM"), LIST_SELECT, 0, r);
        stem(screen, 0);
        EXPECT_EQ(CUPTEAM_choice()->chosen, 4) << r;
    }

    // Without a human team the list opens with the computers' header.
    for (int32_t r : {2, 1}) {
        // Works upwards, since removing row 1 first would move the second human team into its
        // place.
        FEOBJ_send(list(screen, "STEM"), LIST_SELECT, 0, r);
        stem(screen, 0);
    }
    EXPECT_EQ(chosenRows(screen), (Rows{"#", "Team ZA", "Team ZY"}));
}

TEST_F(CupTeamSelect, TheCursorSkipsTheBlankAndHeaderRows)
{
    // With two humans, rows 3 and 4 are the blank and the second header, so moving down from 2
    // lands on 5 and moving up from 5 lands on 2. At the first team the cursor stays, because row
    // 0 is a header.
    struct Case {
        int32_t humans, from;
        intptr_t move;
        int32_t to;
    } cases[] = {{2, 1, 1, 2}, {2, 2, 1, 5}, {2, 5, 1, 6}, {2, 5, 2, 2}, {2, 6, 2, 5},
                 {2, 2, 2, 1}, {2, 1, 2, 1}, {0, 2, 2, 1}, {0, 1, 2, 1}, {0, 1, 1, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.humans) + ": " + std::to_string(c.from) + " " + std::to_string(c.move));
        Screen *screen = teamScreen(8, c.humans ? c.humans : 1);
        // A list without humans is made by opening with one human place, adding three teams and
        // removing the human one. Computer teams remain on rows 1 and 2 below their header.
        if (c.humans == 0) {
            for (const char *t : {"Team ZZ", "Team ZY", "Team ZX"})
                add(screen, t);
            FEOBJ_send(list(screen, "STEM"), LIST_SELECT, 0, 1);
            stem(screen, 0);
        } else {
            for (const char *t : {"Team ZZ", "Team ZY", "Team ZX", "Team ZW"})
                add(screen, t);
        }
        FEOBJ_send(list(screen, "STEM"), LIST_SELECT, 0, c.from);
        stem(screen, c.move);
        EXPECT_EQ(row(list(screen, "STEM")), c.to);
        FE_shutdown();
    }
}

TEST_F(CupTeamSelect, AUsedUpLeagueAndAFullCup)
{
    // Four places but a league of three teams, so the cup can never be filled.
    Screen *screen = teamScreen(4, 1, 1, 3);
    EXPECT_EQ(PICKER_getCount(0, 0), 1) << "pool 1 offers league 78 alone";
    for (const char *t : {"Team ZZ", "Team ZY", "Team ZX"})
        add(screen, t);
    // A used-up league shows a single message row. It can be activated like a team, which is why
    // the next step checks that nothing is added.
    EXPECT_EQ(rows(list(screen, "TEAM")), Rows{ascii(LANG_text(6618))});
    EXPECT_TRUE(off(screen, "ARL2") && off(screen, "ARR2"));
    SCREEN_send(screen, SMSG_ACTIVATED, (intptr_t)list(screen, "TEAM"), 0);
    EXPECT_EQ(CUPTEAM_choice()->chosen, 3) << "an empty team list adds nothing";

    // Places free: finishing asks first, and "no" keeps the screen.
    press(screen, "BBR5");
    EXPECT_EQ(MSGBOX_state()->replyTag, 778u);
    EXPECT_EQ(MSGBOX_state()->kind, 5);
    // The answer carries the tag of the question it belongs to, so the screen can tell its
    // questions apart.
    SCREEN_send(screen, SMSG_ANSWER, 778, 0);
    EXPECT_EQ(top(), "ccteam");
    // "Yes" fills from the teams there are; too few leave the cup uncreated.
    SCREEN_send(screen, SMSG_ANSWER, 778, 1);
    EXPECT_EQ(top(), "ccteam");
    EXPECT_EQ(CUPTEAM_choice()->chosen, 3);
    // The type stays 0 until a cup has really been started; a started one has 31.
    EXPECT_EQ(FETM_getCup()->setup.cupType, 0);
    EXPECT_FALSE(off(screen, "BBR5"));
}

TEST_F(CupTeamSelect, AnOfferedLeagueWithoutTeamsEndsTheFill)
{
    teamScreen(4, 1, 1, 0);
    // The fill has to stop when the league it draws from is empty, or it would look for a team
    // forever.
    CUPTEAM_fillRandom();
    EXPECT_EQ(CUPTEAM_choice()->chosen, 0);
    EXPECT_EQ(CUPTEAM_startCup(), 0);
    EXPECT_EQ(FETM_getCup()->setup.cupType, 0);
}

TEST_F(CupTeamSelect, AFullCupStartsAtOnceOnItsStageScreen)
{
    Screen *screen = teamScreen(4, 1);
    // Set by hand because teamScreen fills in just the teams, the humans and the pool; the screen
    // shown after the start depends on the number of groups.
    CUPCREATE_setup()->groups = 1;
    CUPCREATE_setup()->advancing = 2;
    EXPECT_FALSE(off(screen, "BBR7") || off(screen, "BBR6"));
    for (const char *t : {"Team ZZ", "Team ZY", "Team ZX", "Team ZW"})
        add(screen, t);
    EXPECT_TRUE(off(screen, "BBR7") && off(screen, "BBR6"));
    // Remembered because a new question would replace it; the same tag afterwards means that no
    // box was opened.
    uint32_t tag = MSGBOX_state()->replyTag;
    press(screen, "BBR6");
    EXPECT_EQ(MSGBOX_state()->replyTag, tag) << "nothing to fill asks nothing";
    press(screen, "BBR5");
    EXPECT_EQ(FETM_getCup()->setup.cupType, 31);
    EXPECT_EQ(top(), "ccstand") << "four teams make one group";
}

TEST_F(CupTeamSelect, PoolZeroOffersTheSeventeenLeagues)
{
    teamScreen(8, 1, 0);
    // The count does not come from the attached world, which has just two leagues.
    EXPECT_EQ(PICKER_getCount(0, 0), 17);
}

TEST_F(CupTeamSelect, AnswersAndNavigationLeadWhereTheyShould)
{
    // Rows with a button go through nav and leave the message unused; the others send message, tag
    // and answer directly. Tag 0 asks about quitting: a yes sets the exit code and leaves the
    // screen in place. The tag that leads to matchsel is 2 on the team select and 1 on the design
    // screen.
    struct Case {
        const char *screen;
        int32_t message;
        intptr_t tag, answer;
        const char *button, *to;
        int32_t exit;
    } cases[] = {
        {"ccteam", SMSG_ANSWER, 0, 1, nullptr, "ccteam", FE_EXIT_QUIT},
        {"ccteam", SMSG_ANSWER, 0, 0, nullptr, "ccteam", 0},
        {"ccteam", SMSG_ANSWER, 2, 1, nullptr, "matchsel", 0},
        {"ccteam", SMSG_NAVBUTTON, 0, 0, "IBAC", "cccreat", 0},
        {"ccteam", SMSG_BACK, 0, 0, nullptr, "cccreat", 0},
        {"cccreat", SMSG_ANSWER, 0, 1, nullptr, "cccreat", FE_EXIT_QUIT},
        {"cccreat", SMSG_ANSWER, 1, 1, nullptr, "matchsel", 0},
        {"cccreat", SMSG_ANSWER, 1, 2, nullptr, "cccreat", 0},
        {"cccreat", SMSG_NAVBUTTON, 0, 0, "IBAC", "matchsel", 0},
        {"cccreat", SMSG_BACK, 0, 0, nullptr, "matchsel", 0},
        {"cccreat", SMSG_ACTION, 0, 0, nullptr, "ccteam", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(c.message) + " " + std::to_string(c.tag));
        Screen *screen = std::string(c.screen) == "ccteam" ? teamScreen(8, 1) : cupScreen();
        if (c.button)
            nav(screen, c.button);
        else
            SCREEN_send(screen, c.message, c.tag, c.answer);
        EXPECT_EQ(top(), c.to);
        EXPECT_EQ(FE_exitCode(), c.exit);
        FE_shutdown();
    }
}

TEST_F(CupTeamSelect, TheStageScreenByFormatAndGroups)
{
    struct Case {
        int16_t format, groups;
        const char *screen;
    } cases[] = {{0, 1, "ccstand"}, {0, 4, "ccgroup"}, {1, 8, "ccbrack"}, {2, 1, "ccstand"}};
    // Works on the stored design alone, with no screen open. One group needs no group overview and
    // gets the standings, just as a league does.
    for (const Case &c : cases) {
        CUPCREATE_setup()->format = c.format;
        CUPCREATE_setup()->groups = c.groups;
        EXPECT_STREQ(CUPTEAM_stageScreen(), c.screen) << c.format << " " << c.groups;
    }
}

TEST_F(CupTeamSelect, TheRandomFillDependsOnTheFramesShown)
{
    auto run = [this](int32_t frames) {
        // The same seed in every run leaves the number of ticks as the one thing that can change
        // the result.
        RNG_seed(7);
        Screen *screen = teamScreen(20, 1);
        for (int32_t i = 0; i < frames; i++)
            SCREEN_send(screen, SMSG_TICK, 0, 0);
        SCREEN_send(screen, SMSG_ANSWER, 776, 1);
        // Copied before the shutdown; the 20 ids are drawn from the 30 teams of the world.
        std::vector<int32_t> ids = chosenIds();
        EXPECT_EQ(ids.size(), 20u);
        FE_shutdown();
        return ids;
    };
    std::vector<int32_t> first = run(5);
    EXPECT_EQ(run(5), first);
    EXPECT_NE(run(6), first);
}

TEST_F(CupTeamSelect, TheStartRecordOfATwentyFourTeamCup)
{
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::vector<uint8_t> seeds(24);
    // Gives 24 different bytes, so a shifted or repeated copy shows up. The cast wraps: i = 7
    // gives 270, stored as 14.
    for (int i = 0; i < 24; i++)
        seeds[i] = (uint8_t)(i * 37 + 11);
    folder.write("tmseeds.dat", seeds);

    Screen *screen = teamScreen(24, 3);
    // Has to be set before the answer below, since starting the cup is what looks for tmseeds.dat.
    FERES_setPath(FERES_COMMONPATH, (folder.path() + "/").c_str());
    ClubCupSetup &s = *CUPCREATE_setup();
    s.format = 0;
    s.groups = 4;
    s.advancing = 2;
    s.knockoutLegs = 2;
    s.finalLegs = 1;
    s.startMonth = 8;
    s.meetings = 2;
    copyName(s.name, u"The Longest Cup Name Of All");
    // Added as 126, 101, 114, out of name order, to show that the record takes the sorted order.
    for (const char *t : {"Team ZA", "Team ZZ", "Team ZM"})
        add(screen, t);
    SCREEN_send(screen, SMSG_ANSWER, 778, 1);
    EXPECT_EQ(top(), "ccgroup");
    std::vector<int32_t> order = chosenIds();
    ASSERT_EQ(order.size(), 24u);
    EXPECT_EQ(std::vector<int32_t>(order.begin(), order.begin() + 3), (std::vector<int32_t>{126, 114, 101}))
        << "the human teams by name";
    // Index 3 is the first computer team. Names run against the ids, so ascending names mean that
    // each id is smaller than the one before.
    for (size_t i = 4; i < order.size(); i++)
        EXPECT_GT(order[i - 1], order[i]) << "the computer teams by name";

    // Built by byte offset and not through the fields of CupSetup, so the layout is tested too.
    // Bytes that are not set below stay zero and must be zero in the record.
    std::vector<uint8_t> expected(sizeof(CupSetup), 0);
    auto u16 = [&](size_t at, uint32_t v) {
        expected[at] = (uint8_t)v;
        expected[at + 1] = (uint8_t)(v >> 8);
    };
    expected[1] = 31;
    expected[2] = 3;
    for (int i = 0; i < 3; i++)
        u16(4 + 2 * i, (uint32_t)order[i]);
    std::memcpy(&expected[68], seeds.data(), 24);
    // Here the order is turned round: 21 computer teams take 42 bytes from 1224 on, and the three
    // humans follow at 1266. At offset 4 the humans stand by themselves.
    for (int i = 0; i < 21; i++)
        u16(1224 + 2 * i, (uint32_t)order[3 + i]);
    for (int i = 0; i < 3; i++)
        u16(1224 + 42 + 2 * i, (uint32_t)order[i]);
    // Eight single bytes from 1288 to 1295, directly before the name; the 24 is the number of
    // teams and the 8 the start month.
    const uint8_t fields[] = {1, 24, 4, 2, 2, 1, 8, 2};
    std::memcpy(&expected[1288], fields, sizeof fields);
    // The name is cut to 19 units, "The Longest Cup Nam", and what follows it is expected to be
    // zero.
    for (size_t i = 0; i < 19; i++)
        u16(1296 + 2 * i, u"The Longest Cup Nam"[i]);
    std::vector<uint8_t> got(sizeof(CupSetup));
    std::memcpy(got.data(), &FETM_getCup()->setup, got.size());
    EXPECT_EQ(got, expected);
}

} // namespace
