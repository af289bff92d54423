// The remaining object kinds drawn by the front end over fixture layouts,
// with the builder's art and font, off screen at 16 bits, each against its
// golden: scroll bars at three positions in both modes, the chat at the
// bottom and scrolled back, a bracket and a group table, three formation
// diagrams, and an animated flag at two frames.
#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/mem/heap.h"
#include "game/comm/fenet.h"
#include "tests/support/netpeer.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fedrawstate.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/draw/rounded.h"
#include "game/fe/kinds/animflag.h"
#include "game/fe/kinds/chatbox.h"
#include "game/fe/kinds/formation.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/tree.h"
#include "game/fe/res/feres.h"
#include "game/fe/text/lang.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_init.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/fe/screens/comp.h"
#include "tests/game/fe/core/lbi_builder.h"
#include "tests/tools/zant-season/season_world.h"
#include "tools/zant-season/seasonrun.h"
#include "tests/support/heap_zero.h"
#include "tools/imageio/imageio.h"
#include "tools/zantdata/fe/fe_art.h"
#include "tools/zantdata/fe/fe_fonts.h"
#include "tools/zantdata/fe/flag_anims.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Keeps an in-memory set of files that the front end reads through its load, exists and size
// hooks. The base fixture builds art, a font and a display; open then stores a layout in the set
// as page.lbi and goes to it, a test changes the objects found there, and expectGolden draws and
// compares. Files must be in the set before something that names them is loaded. Further fixtures
// add network players and chat, a tree, the season database or formation sheets. Screens and hooks
// are global, so TearDown closes and clears them.
std::map<std::string, Bytes> &files()
{
    static std::map<std::string, Bytes> f;
    return f;
}

// Files by their lower-case base name, wherever the front end looks.
std::string key(const char *name)
{
    // Folder and letter case are dropped, so fe\Tree.FSH and tree.fsh name the same entry; two
    // files with one base name would collide.
    std::string s = name;
    size_t slash = s.find_last_of("\\/");
    if (slash != std::string::npos)
        s = s.substr(slash + 1);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return s;
}

// An unknown name gives null, as a missing file would. Otherwise the caller receives its own heap
// copy, so a map entry can be replaced later without touching loaded data.
void *load(const char *name, int32_t flags)
{
    auto f = files().find(key(name));
    if (f == files().end())
        return nullptr;
    void *block = MEM_alloc("GOLDFILE", (int32_t)f->second.size(), flags);
    if (block)
        std::memcpy(block, f->second.data(), f->second.size());
    return block;
}

int32_t exists(const char *name)
{
    return files().count(key(name)) ? 1 : 0;
}

int32_t size(const char *name)
{
    auto f = files().find(key(name));
    return f == files().end() ? 0 : (int32_t)f->second.size();
}

int32_t pageHandler(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    return SCREEN_defaultHandler(screen, message, object, value);
}

// Writes the kind-specific tail of a layout record. Callers give offsets from the record's start,
// while the vector begins at byte 184: offset 184 is bytes[0], and a record of 456 has 272 bytes
// here. An offset below 184 would index outside the vector and must not be passed.
struct Fields {
    Bytes bytes;
    explicit Fields(size_t record) : bytes(record - 184, 0) {}
    void u8(size_t at, uint8_t v) { bytes[at - 184] = v; }
    void u16(size_t at, uint16_t v) { lbi::put16(bytes, at - 184, v); }
    void u32(size_t at, uint32_t v) { lbi::put32(bytes, at - 184, v); }
    void f32(size_t at, float v) { lbi::putf(bytes, at - 184, v); }
    void id(size_t at, const char *v) { u32(at, lbi::id(v)); }
    // Copies no terminator; the zero-filled record supplies it as long as the text is shorter than
    // its field.
    void text(size_t at, const char *t) { std::memcpy(&bytes[at - 184], t, std::strlen(t)); }
};

lbi::Object kindObject(uint8_t kind, const char *id, const Fields &f, float x, float y, float w, float h)
{
    lbi::Object o;
    o.kind = kind;
    o.id = lbi::id(id);
    o.x = x;
    o.y = y;
    o.w = w;
    o.h = h;
    o.kindBytes = f.bytes;
    return o;
}

class FeKindsGolden : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        // The map is static and outlives a fixture, so the files of an earlier test are dropped
        // first.
        files().clear();
        std::string error;
        const std::string assets = std::string(ZANT_ASSETS_DIR) + "/fe";
        for (const char *recipe : {"scroll", "chatbox", "chat", "tree", "formpict"}) {
            FeArtRecipe r;
            Bytes bytes;
            ASSERT_TRUE(FEART_read(assets + "/art/" + recipe + ".txt", &r, &error)) << error;
            ASSERT_TRUE(FEART_shapefile(r, &bytes, &error)) << error;
            files()[std::string(recipe) + ".fsh"] = bytes;
        }
        std::vector<FontRecipe> fonts;
        ASSERT_TRUE(FEFONT_read(assets + "/fonts.txt", assets + "/texts", &fonts, &error)) << error;
        // Of all the font recipes just engfont0 is built; the assertion after the loop catches a
        // recipe list without it.
        for (const FontRecipe &f : fonts) {
            if (f.file == "engfont0.ffn") {
                ASSERT_TRUE(FONTW_build(f, &font_, &error)) << error;
            }
        }
        ASSERT_FALSE(font_.empty());

        DISPLAY_setsize(640, 480, 16);
        display_ = WINDOW_create(640, 480, 16, 0);
        WINDOW_set(display_);
        WINDOW_clear(0);
        *WINDOW_displayrecord() = *display_;
        FERES_setLoadHook(0, load);
        FERES_setLoadHook(1, load);
        FERES_setExistsHook(exists);
        FERES_setSizeHook(size);
        FERES_init(0, "", "", "");
        FM_init(5, 25, FM_PATHSOFT);
        FEDRAW_setMatchMode(0);
        FEDRAW_initTextState();
        FEDRAW_initBoxTables();
        FEDRAW_createSurface();
        FEDRAW_initZones();
        FedrawLayer &layer = FEDRAW_layer();
        void *data = MEM_alloc("goldfont", (int32_t)font_.size(), 0);
        std::memcpy(data, font_.data(), font_.size());
        layer.fontfiles[0] = data;
        int32_t handle = FM_addFont(data);
        // Text comes out in this one font whichever font number a layout asks for.
        for (int32_t i = 0; i < FEDRAW_FONTS; i++)
            layer.fonthandles[i] = handle;
        FE_init(0);
        const uint32_t colours[6] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFAB700, 0xFFE0E0E0, 0xFF77A5EB, 0xFF7CF07C};
        for (int32_t i = 0; i < 6; i++)
            FEDRAW_setColourSlot(i, colours[i] >> 24, colours[i] >> 16 & 0xFF, colours[i] >> 8 & 0xFF,
                                 colours[i] & 0xFF);
        SCREEN_register("page", pageHandler, 25);
        FE_update();
    }
    void TearDown() override
    {
        NETPEER_stop();
        while (SCREEN_top()) {
            SCREEN_pop();
            FERES_closePackages();
        }
        FE_shutdown();
        WINDOW_setnone();
        FEDRAW_freeZones();
        FEDRAW_destroySurface();
        FEDRAW_freeFonts();
        FERES_shutdown();
        // The hooks are global and point at functions over this test's map, so they are cleared
        // once FERES_shutdown is done.
        FERES_setLoadHook(0, nullptr);
        FERES_setLoadHook(1, nullptr);
        FERES_setExistsHook(nullptr);
        FERES_setSizeHook(nullptr);
        *WINDOW_displayrecord() = Window{};
        WINDOW_free(display_);
        HeapZeroTest::TearDown();
    }
    // Every object with the shape flags given (0x80: pictures blend).
    void open(const std::vector<lbi::Object> &objects, uint32_t shapeFlags = 0)
    {
        lbi::Built built = lbi::build({}, objects);
        // The builder reports where each record starts after the header; the shape flags sit 104
        // bytes into it and are patched in before the page is stored.
        for (uint32_t record : built.records)
            lbi::put32(built.bytes, lbi::HEADER + record + 104, shapeFlags);
        files()["page.lbi"] = built.bytes;
        FE_gotoScreen("page", 0);
        FE_update();
    }
    static FrontEndObject *find(const char *id) { return FEOBJ_findChild(SCREEN_top(), lbi::id(id)); }
    void frame()
    {
        FEDRAW_beginFrame();
        FE_sendTopScreen(0);
        FE_sendTopScreen(2);
        FEDRAW_endFrame();
    }
    void expectGolden(const std::string &name)
    {
        // Two frames: the first draws what loading marked, the second what
        // the test changed after it.
        frame();
        SCREEN_redrawAll();
        frame();
        ImagePicture picture =
            IMAGEIO_picture({display_->pixels, display_->width, display_->height, display_->pitch, IMAGEIO_RGB565, nullptr});
        for (uint32_t &p : picture.argb)
            p |= 0xFF000000u;
        std::string report;
        EXPECT_TRUE(IMAGEIO_golden("fe/" + name, picture, 0, 0, &report)) << report;
    }

    Window *display_ = nullptr;
    Bytes font_;
};

// Six lists of 20 rows with 5 shown, each beside a vertical bar 120 high:
// at the top, the middle and the end, with a thumb of its own length and a
// proportional one.
TEST_F(FeKindsGolden, ScrollBarsAtTopMiddleAndEnd)
{
    std::vector<lbi::Object> objects;
    // i % 3 picks the position and i >= 3 the thumb: bars 0 to 2 and 3 to 5 show the same three
    // offsets, with bit 5 of the field at 430 clear and then set.
    for (int32_t i = 0; i < 6; i++) {
        Fields f(456);
        f.text(184, "scroll.fsh");
        const char *ids[8] = {"trkv", "arup", "arpu", "arup", "ardn", "arpd", "ardn", "thmb"};
        for (int32_t n = 0; n < 8; n++)
            f.id(248 + 4 * n, ids[n]);
        f.u8(312, 1);
        f.f32(364, 16);
        f.f32(368, 120);
        f.f32(372, 16);
        f.f32(376, 6);
        f.f32(380, 16);
        f.f32(384, 6);
        f.f32(344, 114);
        f.f32(388, 16);
        f.f32(392, 24);
        char list[5] = "LST0";
        list[3] = (char)('0' + i);
        // The bar knows its list by id. That list does not exist yet; it is created once the page
        // is open.
        f.u32(396, lbi::id(list));
        f.u8(428, 1);
        f.u16(430, i >= 3 ? 1u << 5 : 0);
        char bar[5] = "BAR0";
        bar[3] = (char)('0' + i);
        // A list starts at 10 + 100 * i and is 72 wide, so it ends 2 pixels before its bar at 84 +
        // 100 * i.
        objects.push_back(kindObject(6, bar, f, 84.0f + 100.0f * (float)i, 40, 16, 120));
    }
    open(objects);
    // 20 rows of 24 are 480 high and 120 of them show, so the scroll range ends at 360; 180 is its
    // middle.
    const int32_t offsets[3] = {0, 180, 360};
    for (int32_t i = 0; i < 6; i++) {
        FrontEndObject *o = FEOBJ_create(KIND_LISTBOX, SCREEN_top());
        ListBoxPart *l = LISTBOX_part(o);
        char list[5] = "LST0";
        list[3] = (char)('0' + i);
        o->id = lbi::id(list);
        o->x = 10.0f + 100.0f * (float)i;
        o->y = 40.0f;
        o->width = 72.0f;
        o->height = 120.0f;
        l->perRow = 1;
        l->rows = 20;
        l->visibleRows = 5;
        l->visiblePerRow = 1;
        l->rowHeight = 24;
        l->itemWidth = 72;
        l->charsPerItem = 16;
        for (int32_t c = 0; "w72{%s}"[c]; c++)
            l->format[c] = (char16_t)"w72{%s}"[c];
        FEOBJ_send(o, OMSG_LOAD, 0, 0);
        for (int32_t r = 0; r < 20; r++) {
            // row lasts for one pass of the loop, so LIST_APPEND has to take the text over before
            // it returns.
            std::u16string row = u"Row " + std::u16string(1, (char16_t)(u'A' + r));
            FEOBJ_send(o, LIST_APPEND, (intptr_t)row.c_str(), 0);
        }
        // The offset goes to the list, not to the bar, which has to follow it through the id in
        // its record.
        FEOBJ_send(o, SCROLL_SETY, 0, offsets[i % 3]);
    }
    // The lists got their ids after the screen was built, so the ids are sorted again before the
    // update.
    SCREEN_sortIds(SCREEN_top());
    FE_update();
    expectGolden("kinds_scrollbars_16");
}

// Fills the chat before a page is opened: three players, a key table, five received lines and a
// half-typed one. The players are announced before the chat's enabling is updated, and the key
// table is loaded before the keys are typed.
class ChatGolden : public FeKindsGolden {
protected:
    void SetUp() override
    {
        FeKindsGolden::SetUp();
        NETPEER_start(1, 2);
        uint8_t player[70] = {};
        const char16_t *names[3] = {u"Host", u"Ann", u"Bob"};
        for (int32_t i = 0; i < 3; i++) {
            // Cleared for each player, or a shorter name would keep the tail of the last one: Ann
            // over Host would read Annt.
            std::memset(player, 0, sizeof player);
            for (int32_t c = 0; names[i][c]; c++)
                player[2 * c] = (uint8_t)names[i][c];
            FENET_control(5, player, i);
        }
        FE_updateChatEnable();
        // A key table in which every printable code types itself.
        Bytes keys;
        for (int code = 32; code < 127; code++)
            for (char c : std::to_string(code) + "\t\t" + std::string(1, (char)code) + "\r\n")
                keys.insert(keys.end(), {(uint8_t)c, 0});
        for (char c : std::string("END\r\n"))
            keys.insert(keys.end(), {(uint8_t)c, 0});
        files()["engkdb.txt"] = keys;
        LANG_loadKeyTable(0);
        const char *lines[5] = {"kick-off in a minute", "ready when you are", "pick your side",
                                "home, as always", "good luck"};
        for (int32_t i = 0; i < 5; i++) {
            // A message is one byte that alternates between 1 and 2, a zero byte, the text in
            // 16-bit characters and a 16-bit zero: "good luck" takes 2 + 18 + 2 = 22 bytes.
            Bytes m = {(uint8_t)(1 + i % 2), 0};
            for (const char *c = lines[i]; *c; c++)
                m.insert(m.end(), {(uint8_t)*c, 0});
            m.insert(m.end(), {0, 0});
            WIDGET_chatReceive(SCREEN_chatBox(), m.data(), (int32_t)m.size());
        }
        // No key that would send the line follows, so the text stays in the input line and is part
        // of both pictures.
        for (char16_t c : std::u16string(u"see you"))
            WIDGET_chatKey(SCREEN_chatBox(), c);
        open({});
    }
};

TEST_F(ChatGolden, FiveLinesAtTheBottom)
{
    expectGolden("kinds_chat_bottom_16");
}

TEST_F(ChatGolden, FiveLinesScrolledBack)
{
    WIDGET_chatKey(SCREEN_chatBox(), CHAT_HOME);
    expectGolden("kinds_chat_back_16");
}

class TreeGolden : public FeKindsGolden {
protected:
    // Opens a page with one tree object and returns it. A further call replaces the page, so only
    // the pointer from the latest call may be used. scoreX is written at both 340 and 348, which
    // keeps those two places equal.
    FrontEndObject *tree(float w, float h, float textBoxWidth, float scoreX = 84)
    {
        Fields f(444);
        f.u32(192, 1);
        f.text(204, "tree.fsh");
        f.id(268, "head");
        f.id(272, "cell");
        f.id(276, "hbox");
        f.f32(300, 128);
        f.f32(304, 32);
        f.f32(308, 16);
        f.f32(312, 6);
        f.f32(316, 8);
        f.f32(320, 0);
        f.f32(324, 4);
        f.f32(328, 1);
        f.f32(332, 4);
        f.f32(336, 16);
        f.f32(340, scoreX);
        f.f32(344, 1);
        f.f32(348, scoreX);
        f.f32(352, 16);
        f.f32(420, -4);
        f.f32(424, -4);
        f.f32(356, textBoxWidth);
        f.f32(364, 40);
        f.f32(412, 120);
        f.f32(404, 4);
        f.f32(408, 4);
        open({kindObject(17, "TREE", f, 20, 20, w, h)}, 0x80);
        return find("TREE");
    }
};

TEST_F(TreeGolden, ABracketOfEightFourAndTwo)
{
    FrontEndObject *t = tree(600, 440, 80);
    const char16_t *teams[16] = {u"Dulvham", u"Kasmere", u"Osilo",  u"Pelmark", u"Tavra",  u"Embrey",
                                 u"Skjold",  u"Petra",   u"Norwell", u"Lusca",  u"Korin",  u"Locarn",
                                 u"Valdo",   u"Ostara",  u"Kalm",    u"Delva"};
    int32_t cells = 8;
    // Columns of 8, 4 and 2 cells. In the first, 2 * i + 1 runs up to 15 and uses each of the 16
    // names once; the later columns begin again at the top, so the third shows the first four.
    for (int32_t column = 0; column < 3; column++, cells /= 2) {
        TreeColumn *c = WIDGET_treeNewGroup(t);
        for (int32_t i = 0; i < cells; i++) {
            TreeCell *cell = WIDGET_treeNewCell(c);
            const int32_t a[3] = {i % 3, 0, 255}, b[3] = {(i + 1) % 2, 0, 255};
            WIDGET_bracketSetText(cell, teams[(2 * i) % 16], a, 0);
            WIDGET_treeSetCellText(cell, teams[(2 * i + 1) % 16], b, 0);
            WIDGET_treeSetScoreCount(&cell->sides[0], 1);
            WIDGET_treeSetScoreCount(&cell->sides[1], 1);
        }
    }
    WIDGET_treeSetSize(t, 3, 8);
    expectGolden("kinds_tree_bracket_16");
}

TEST_F(TreeGolden, AGroupTableWithScoresDashesAndHiddenOnes)
{
    FrontEndObject *t = tree(600, 440, 80);
    WIDGET_treeSetHeader(t, 1);
    TreeColumn *c = WIDGET_treeNewGroup(t);
    WIDGET_bracketSetText(WIDGET_treeNewCell(c), u"Group A", nullptr, TREE_HEADERCELL);
    const char16_t *teams[4] = {u"{c5}Dulvham", u"Kasmere", u"Osilo", u"Pelmark"};
    const int32_t scores[3] = {2, -1, 255};
    for (const char16_t *team : teams) {
        TreeCell *cell = WIDGET_treeNewCell(c);
        WIDGET_bracketSetText(cell, team, scores, 0);
        WIDGET_treeSetCellText(cell, u" ", nullptr, 0);
        WIDGET_treeSetScoreCount(&cell->sides[0], 3);
    }
    TreeCell *blank = WIDGET_treeNewCell(c);
    WIDGET_bracketSetText(blank, u" ", nullptr, 0);
    WIDGET_treeSetCellText(blank, u" ", nullptr, 0);
    // One column of six cells: the header, four teams and the blank one.
    WIDGET_treeSetSize(t, 1, 6);
    expectGolden("kinds_tree_group_16");
}

// Trees of cups the season runner plays over the database's own world.
class SeasonTreeGolden : public TreeGolden {
protected:
    void SetUp() override
    {
        TreeGolden::SetUp();
        // The database is global, so whatever an earlier test may have left is released before it
        // is set up; the statistics and the world come after KVDB_init.
        kvdbReleaseAll();
        ASSERT_GT(KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000), 0);
        ASSERT_GT(KVDB_initStats(0, 1000), 0);
        ASSERT_TRUE(memory_.attach(seasonBuiltWorld()));
    }
    void TearDown() override
    {
        kvdbReleaseAll();
        TreeGolden::TearDown();
    }
    KvdbMemoryWorld memory_;
};

// The user cup of eight in its tree after the final, as the knockout screen
// fills it from the season runner's cup over the database's own world:
// rounds of four, two and one ties with their scores, names fitted to their
// place, and the winner's header.
TEST_F(SeasonTreeGolden, AKnockoutOfEightAfterItsFinal)
{
    SeasonOptions options;
    options.cupType = 31;
    CupSetup setup;
    std::string error;
    ASSERT_TRUE(SEASON_makeSetup(options, &setup, &error)) << error;
    FETM_createCup();
    // The cup played is the one FETM holds, because KNOCKOUT_fillTree is given only the tree and
    // has to get the cup from elsewhere.
    TournamentRecord *cup = FETM_getCup();
    ASSERT_TRUE(SEASON_play(cup, setup).finished);
    ASSERT_EQ(TOURN_getStageKind(cup, 0), 1);
    ASSERT_EQ(TOURN_getTreeSize(cup, 0), 2) << "eight teams";
    // The knockout screens' name and score places.
    FrontEndObject *t = tree(600, 440, 92, 100);
    KNOCKOUT_fillTree(t);
    EXPECT_TRUE(WIDGET_treeHasHeader(t));
    expectGolden("comp_knockout_8_final_16");
    FETM_purgeCup();
}

// Season-runner cups whose last stage is a tree, caught with the tree's
// first fixture due and after the final: a column a round, cells for the
// ties in use, and only after the final a header column naming the winner.
TEST_F(SeasonTreeGolden, KnockoutTreesMidwayAndAfterTheFinal)
{
    struct Case {
        int32_t cupType;
        // Cells per column. Eight teams give 4, 2 and 1 ties; after the final one more column with
        // a single cell names the winner, so 4, 2, 1, 1.
        std::vector<int> midway, final;
    } cases[] = {
        // Midway the later rounds' ties are not in use yet: columns without cells.
        {31, {4, 0, 0}, {4, 2, 1, 1}},
        {34, {8, 0, 0, 0}, {8, 4, 2, 1, 1}},
    };
    // Opens a fresh page on each call, so cells filled in midway cannot be counted again after the
    // final.
    auto columns = [&](bool *header) {
        FrontEndObject *t = tree(600, 440, 92, 100);
        KNOCKOUT_fillTree(t);
        *header = WIDGET_treeHasHeader(t);
        std::vector<int> cells;
        for (TreeColumn *c = WIDGET_treeFirstColumn(t); c; c = c->next) {
            int n = 0;
            for (TreeCell *cell = c->first; cell; cell = cell->next)
                n++;
            cells.push_back(n);
        }
        return cells;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("cup type " + std::to_string(c.cupType));
        FETM_createCup();
        TournamentRecord *cup = FETM_getCup();
        seasonStartCup(cup, c.cupType);
        bool header = true, checkedMidway = false;
        // The step limit turns a cup that does not end into a failed assertion instead of an
        // endless loop.
        for (int32_t steps = 0; !cup->finished && steps < 20000; steps++) {
            TOURN_advance(cup);
            if (cup->finished)
                break;
            // The tree's first user fixture due.
            if (!cup->stop && !checkedMidway && TOURN_getStageKind(cup, 0) == 1) {
                // A user fixture is due when stop is zero. The cells are counted before that
                // fixture is played, while the later rounds are still empty.
                checkedMidway = true;
                EXPECT_EQ(columns(&header), c.midway);
                EXPECT_FALSE(header);
            }
            if (!cup->stop)
                TOURN_playUserFixture(cup);
            // A stop of another kind is not played, just cleared, so that the next advance can go
            // on.
            cup->stop = 0;
        }
        ASSERT_TRUE(cup->finished);
        EXPECT_TRUE(checkedMidway);
        EXPECT_EQ(columns(&header), c.final);
        EXPECT_TRUE(header);
        FETM_purgeCup();
    }
}

// A 4-4-2 (defence 2, midfield 4, attack 1) showing the slider, and a
// defence of 7 with wide midfielders (arrows) showing attack strategy; then
// a side of six players, which shows the text in place of markers (the
// count of players is one for every diagram, so it has a picture of its own).
struct SheetCase {
    // Copied into a zeroed sheet: players to byte 3, values to bytes 12 to 16, styles to bytes 21
    // to 24. For the 4-4-2, styles[1] to styles[3] hold defence 2, midfield 4 and attack 1.
    uint8_t players, styles[4], values[5], setting;
};

class FormationGolden : public FeKindsGolden {
protected:
    // Places the diagrams side by side, 200 wide with 10 between, so three fit in 640: the third
    // ends at 630. The sheets are sent in a second loop since the objects exist only once the page
    // is open.
    void diagrams(const std::vector<SheetCase> &sheets)
    {
        std::vector<lbi::Object> objects;
        for (size_t d = 0; d < sheets.size(); d++) {
            Fields f(1008);
            f.text(542, "formpict.fsh");
            f.id(608, "ptch");
            f.id(620, "mark");
            const char *slider[5] = {"sl0", "sl1", "sl2", "sl3", "sl4"};
            for (int32_t p = 0; p < 5; p++) {
                f.id(668 + 4 * p, slider[p]);
                f.f32(688 + 8 * p, 150);
                f.f32(692 + 8 * p, 4);
            }
            const char *attack[3] = {"at0", "at1", "at2"};
            for (int32_t p = 0; p < 3; p++) {
                f.id(936 + 4 * p, attack[p]);
                f.f32(776 + 8 * p, 150);
                f.f32(780 + 8 * p, 4);
            }
            f.id(976, "arw1");
            f.id(980, "arw2");
            f.f32(984, 0);
            f.f32(988, -14);
            f.f32(992, 8);
            f.f32(996, -14);
            char id[5] = "FRM0";
            id[3] = (char)('0' + d);
            objects.push_back(kindObject(15, id, f, 10.0f + 210.0f * (float)d, 100, 200, 150));
        }
        open(objects);
        for (size_t d = 0; d < sheets.size(); d++) {
            // sheet is gone at the end of this pass, before expectGolden draws, so the object has
            // to take what it needs while it handles the message.
            uint8_t sheet[424] = {};
            sheet[3] = sheets[d].players;
            std::memcpy(sheet + 12, sheets[d].values, 5);
            std::memcpy(sheet + 12 + 9, sheets[d].styles, 4);
            char id[5] = "FRM0";
            id[3] = (char)('0' + d);
            FEOBJ_send(find(id), FORMATION_SETSHEET, (intptr_t)sheet, 0);
            FEOBJ_send(find(id), FORMATION_SHOWSETTING, 0, sheets[d].setting);
        }
    }
};

TEST_F(FormationGolden, FourFourTwoAndADefenceOfSevenWithArrows)
{
    diagrams({{11, {1, 2, 4, 1}, {1, 0, 0, 0, 0}, 4}, {11, {1, 7, 7, 0}, {0, 2, 0, 0, 0}, 2}});
    expectGolden("kinds_formations_16");
}

TEST_F(FormationGolden, SixPlayersShowTheTextInsteadOfMarkers)
{
    // The styles are those of the 4-4-2 above; the count of 6 is what takes the markers away.
    diagrams({{6, {1, 2, 4, 1}, {2, 1, 0, 0, 0}, 4}});
    expectGolden("kinds_formation_six_16");
}

TEST_F(FeKindsGolden, AnAnimatedFlagAtFramesZeroAndThree)
{
    const uint32_t colours[3] = {0xFF23781F, 0xFFFFFFFF, 0xFFBB1131};
    Bytes flag;
    std::string error;
    ASSERT_TRUE(FLAGANIM_sequence(colours, false, &flag, &error)) << error;
    // The entry must be in lower case, as key makes it, and match the name written at offset 185.
    files()["flagital.ssh"] = flag;
    std::vector<lbi::Object> objects;
    for (int32_t i = 0; i < 2; i++) {
        Fields f(560);
        f.u8(184, 2);
        f.text(185, "flagital.ssh");
        f.u16(522, 3);
        f.u32(528, 6);
        f.u32(532, 1);
        objects.push_back(kindObject(7, i ? "FLG1" : "FLG0", f, 100.0f + 80.0f * (float)i, 100, 48, 32));
    }
    open(objects);
    // Holding a fixed frame keeps the animation from moving between the two frames that
    // expectGolden draws.
    FEOBJ_send(find("FLG0"), FLAG_HOLD, 0, 0);
    FEOBJ_send(find("FLG1"), FLAG_HOLD, 0, 3);
    expectGolden("kinds_flag_frames_16");
}

} // namespace
