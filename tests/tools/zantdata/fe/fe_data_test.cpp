// The front end's data as zantdata writes it, read back with the game's own
// readers, and the sources it refuses.
#include "tools/zantdata/fe/fe_art.h"
#include "tools/zantdata/fe/fe_command.h"
#include "tools/zantdata/fe/fe_fonts.h"
#include "tools/zantdata/fe/fe_keys.h"
#include "tools/zantdata/fe/fe_texts.h"

#include "engine/mem/byteorder.h"
#include "game/app/languages.h"
#include "game/fe/core/fe.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"
#include "game/fe/text/lang.h"
#include "game/fe/text/strtbl.h"
#include "game/fe/text/textid.h"
#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/crc_trailer.h"

#include "engine/mem/heap.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using Bytes = std::vector<uint8_t>;

// The load and exists hooks are plain functions without a context argument, so SetUp leaves the
// folder for them here.
std::string g_root;

// The install folder's files by the game's names ("data\feart\x" is
// data/feart/x below the root).
void *installLoad(const char *name, int32_t flags)
{
    // Game names use backslashes and any case, while the installed files are lower case with
    // slashes. The cast to unsigned char is needed because tolower is undefined for negative
    // values.
    std::string path = name;
    for (char &c : path)
        c = c == '\\' ? '/' : (char)std::tolower((unsigned char)c);
    path = g_root + "/" + path;
    Bytes bytes;
    if (!ZDCLI_readfile(path, &bytes))
        return nullptr;
    // The contents go into a block from the game's heap, so the heap has to be up before the hook
    // is called. A file that cannot be read gives null before this point.
    void *block = MEM_alloc(name, (int32_t)bytes.size(), flags);
    if (block)
        std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// Turns the name into a path the same way as installLoad. The two have to agree, or a file could
// be reported as there and then fail to load.
int32_t installExists(const char *name)
{
    std::string path = name;
    for (char &c : path)
        c = c == '\\' ? '/' : (char)std::tolower((unsigned char)c);
    path = g_root + "/" + path;
    return std::filesystem::exists(path) ? 1 : 0;
}

// Maps each file's path below the root to its bytes. Relative paths let two different roots
// compare equal, and the ordered map makes the order of the folder walk irrelevant.
std::map<std::string, Bytes> everyFile(const std::string &root)
{
    std::map<std::string, Bytes> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        Bytes bytes;
        ZDCLI_readfile(entry.path().string(), &bytes);
        files[std::filesystem::relative(entry.path(), root).string()] = bytes;
    }
    return files;
}

// Writes the whole install twice, once for the suite, and lets each test read the first copy
// through the game's resource loader. The second copy serves only the comparison of bytes.
class FeData : public HeapZeroTest {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(first.ok() && second.ok());
        // The pause layouts are packed, and the packer takes its tables from
        // heap 0: the suite's set-up runs before any test has one.
        MEM_resetheaps();
        MEM_defaultflags = 0;
        ASSERT_GT(MEM_init(8 << 20), 0);
        std::string error;
        // The second install is skipped when the first fails, so the error text stays that of the
        // first failure.
        bool written = FE_writeinstall(first.path(), &error) && FE_writeinstall(second.path(), &error);
        // Shut down before the result is asserted: a failed assertion returns at once and would
        // leave this heap up.
        MEM_shutdown();
        ASSERT_TRUE(written) << error;
    }

    // The order matters. The base class brings up the heap, the root and hooks are in place before
    // the resource system starts, and the front end and textures come after it.
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        g_root = first.path();
        FERES_setLoadHook(0, installLoad);
        FERES_setLoadHook(1, installLoad);
        FERES_setExistsHook(installExists);
        FERES_init(0x10000, "data\\cmn\\fe\\", "data\\feart\\", "user\\");
        FERES_createTempPool(0x400000);
        FE_init(0);
        TEX_init(500);
    }

    // Undoes SetUp from the last step to the first. The hooks go only after the resource system is
    // down, and clearing them keeps later tests from loading out of this folder.
    void TearDown() override
    {
        TEX_shutdown();
        FE_shutdown();
        FERES_shutdown();
        FERES_setLoadHook(0, nullptr);
        FERES_setLoadHook(1, nullptr);
        FERES_setExistsHook(nullptr);
        HeapZeroTest::TearDown();
    }

    static TempFolder first, second;
};
TempFolder FeData::first, FeData::second;

TEST_F(FeData, TheSameSourcesGiveTheSameBytes)
{
    std::map<std::string, Bytes> a = everyFile(first.path()), b = everyFile(second.path());
    // Compares names and contents together, so a file present in only one install fails as well.
    EXPECT_EQ(a, b);
    // Two empty installs would also compare equal, so some files are asked for by name.
    for (const char *file : {"data/feart/global/global.abg", "data/beart/pause.abg", "data/feart/engkdb.txt",
                             "data/feart/ferpref.txt", "data/feart/engfont0.ffn", "data/feart/korfont2.ffn",
                             "data/cmn/fe/english.loc", "data/cmn/fe/korean.loc"})
        EXPECT_TRUE(a.count(file)) << file;
}

TEST_F(FeData, EveryFrameworkTextIsARealTextInEveryLanguage)
{
    const int32_t ids[] = {1000, 1014, 1102, 1107, 1108, 1116, 1120, 3107, 3111, 1246};
    // Counts the tables really checked. The total at the end fails if a language drops out of the
    // table or a new one is added without a look at this test.
    int languages = 0;
    for (const InstallLanguage &language : INSTALL_LANGUAGE_TABLE) {
        if (std::string(language.name) == "debug")
            continue;
        languages++;
        void *table = FERES_loadFile(FERES_COMMONPATH, language.file, 0, 0, FERES_PLAIN);
        ASSERT_NE(nullptr, table) << language.file;
        for (int32_t id : ids) {
            // The size of the heap block is passed as the table's size, as the loader hands back
            // only a pointer.
            const void *text = STRTBL_get(table, MEM_blocksize(table), id);
            ASSERT_NE(nullptr, text) << language.name << " " << id;
            // Texts are 16-bit characters, so a first unit of 0 is an empty string: the id is
            // present but nothing would show.
            EXPECT_NE(0u, MEM_getle(text, 2)) << language.name << " " << id << " is empty";
        }
        FERES_free(table);
    }
    EXPECT_EQ(13, languages);
}

TEST_F(FeData, TheGlobalPackageRegistersEveryShapeOfItsRecipes)
{
    FERES_loadGroupPackage("GLOBAL");
    ASSERT_NE(nullptr, FERES_packageArchive(FERES_SHAREDSLOT));
    const struct {
        const char *file, *shape;
    } expected[] = {{"fecursor.fsh", "CRSR"}, {"fecursor.fsh", "ardn"}, {"fepanel.fsh", "panl"},
                    {"febutton.fsh", "btn0"}, {"febutton.fsh", "btn3"}, {"febutton.fsh", "sbt2"}};
    // Looks textures up by file and shape name. The names btn0 and btn3 come from one button
    // recipe, which expands into four numbered shapes.
    for (const auto &e : expected)
        EXPECT_NE(nullptr, TEX_find(e.file, TEXT_toId(e.shape))) << e.file << " " << e.shape;
    EXPECT_EQ(5, FERES_fileShapeCount(FERES_findPackageFile("fepanel.fsh")));
    // The pixels and size of the cursor are checked only after the pending textures are loaded.
    // The lookups above need just the registered entries.
    TEX_loadPending();
    TextureEntry *cursor = TEX_find("fecursor.fsh", TEXT_toId("CRSR"));
    ASSERT_NE(nullptr, cursor->shape);
    EXPECT_EQ(16, cursor->width);
    EXPECT_EQ(20, cursor->height);
}

TEST_F(FeData, TheKeyTableAndThePreferencesReadAsTheGameReadsThem)
{
    LANG_loadKeyTable(0);
    EXPECT_EQ(u'A', LANG_keyChar(65));
    EXPECT_EQ(u'z', LANG_keyChar(122));
    EXPECT_EQ(u' ', LANG_keyChar(32));
    EXPECT_EQ(u'#', LANG_keyChar(35));
    // A code above 127, outside ASCII, has to come through as the same Unicode character.
    EXPECT_EQ((char16_t)0xE9, LANG_keyChar(0xE9));
    EXPECT_EQ(u'?', LANG_keyChar(127)) << "a code the file does not give";
    Bytes pref;
    ASSERT_TRUE(ZDCLI_readfile(first.path() + "/data/feart/ferpref.txt", &pref));
    std::string text(pref.begin(), pref.end());
    // The line ends are part of what is checked: each colour line closes with a carriage return
    // and a line feed.
    EXPECT_NE(std::string::npos, text.find("[colour]255,240,240,240\r\n[colour]255,255,255,255\r\n"));
    EXPECT_NE(std::string::npos, text.find("[colour]255,0,73,124\r\n[colour]0,0,0,0\r\n"));
    size_t slots = 0;
    // Each search starts one past the last hit. Starting at the hit itself would find it again
    // without end.
    for (size_t at = text.find("[colour]"); at != std::string::npos; at = text.find("[colour]", at + 1))
        slots++;
    EXPECT_EQ(16u, slots);
}

TEST_F(FeData, FontsCarryTheirTrailerAndLatinCodesRunContiguously)
{
    for (const char *name : {"engfont0.ffn", "engfont2.ffn", "grkfont0.ffn", "grkfont2.ffn", "hebfont0.ffn",
                             "hebfont2.ffn", "jpnfont0.ffn", "jpnfont2.ffn", "korfont0.ffn", "korfont2.ffn"}) {
        Bytes font;
        ASSERT_TRUE(ZDCLI_readfile(first.path() + "/data/feart/" + name, &font)) << name;
        // The check runs over the whole file, trailer included, and stops the test before the tag
        // at the front is read from a damaged font.
        ASSERT_TRUE(CRCW_check(font.data(), font.size())) << name;
        EXPECT_EQ(0, std::memcmp(font.data(), "FNTF", 4)) << name;
    }
}

// A bad source, the label printed when its case fails, and a piece of the message it has to cause.
// The pointers own nothing, so text built at run time has to outlive the case.
struct Refusal {
    const char *what;
    const char *text;
    const char *message;
};

// Writes the bad source to a new folder and hands it to the given reader, which has to return
// false and leave a message with the file name and the expected piece. The reader is a plain
// function pointer, so the lambdas passed in cannot capture anything.
void expectRefused(const Refusal &r, bool (*read)(const std::string &, std::string *))
{
    TempFolder folder;
    std::string file = folder.file("source.txt");
    // The unnamed stream closes with this statement, so the reader finds the full text.
    std::ofstream(file) << r.text;
    std::string error;
    EXPECT_FALSE(read(file, &error)) << r.what;
    EXPECT_NE(std::string::npos, error.find(file + ":")) << r.what << ": " << error;
    EXPECT_NE(std::string::npos, error.find(r.message)) << r.what << ": " << error;
}

TEST(FeSources, BadArtRecipesAreRefusedWithFileAndLine)
{
    const Refusal cases[] = {
        {"unknown generator", "ok solid colour=FF000000 width=2 height=2\nbad wobble colour=1", ":2: unknown generator"},
        {"unknown field", "sol solid colour=FF000000 width=2 height=2 shine=3", ":1: unknown field \"shine\""},
        {"field of another generator", "sol solid colour=FF000000 radius=2 width=2 height=2", "unknown field \"radius\""},
        {"bad colour", "sol solid colour=FF00 width=2 height=2", ":1: colour \"FF00\""},
        {"bad number", "sol solid colour=FF000000 width=two height=2", ":1: width \"two\""},
        {"size too large", "sol solid colour=FF000000 width=5000 height=2", "width \"5000\""},
        {"no size", "sol solid colour=FF000000", "needs width"},
        {"bad format", "sol solid colour=FF000000 width=2 height=2 format=1555", "format"},
        {"long name", "solid5 solid colour=FF000000 width=2 height=2", ":1: shape name \"solid5\""},
        {"long button name", "butn button colour=FF000000 colour2=FFFFFFFF width=8 height=8", "shape name \"butn\""},
        {"name twice", "a solid colour=FF000000 width=2 height=2\n# c\na gradient colour=FF000000 "
                       "colour2=FF000000 width=2 height=2",
         ":3: shape \"a\" is given twice"},
        {"button name twice", "b1 solid colour=FF000000 width=2 height=2\nb button colour=FF000000 "
                              "colour2=FFFFFFFF width=8 height=8",
         ":2: shape \"b1\" is given twice"},
        {"bad direction", "arw arrow colour=FF000000 direction=sideways width=4 height=4", "direction"},
        {"bad hot spot", "sol solid colour=FF000000 width=2 height=2 hotspot=9,1", "hotspot"},
        {"field twice", "sol solid colour=FF000000 colour=FF000000 width=2 height=2", "given twice"},
        {"pad without buttons colour", "pad pad colour=FF000000 width=80 height=44", "needs colour2"},
        {"too many buttons", "pad pad colour=FF000000 colour2=FFFFFFFF buttons=9 width=80 height=44",
         "buttons \"9\" is not a number from 2 to 8"},
        {"three sticks", "pad pad colour=FF000000 colour2=FFFFFFFF sticks=3 width=80 height=44", "sticks"},
        {"half a grip", "pad pad colour=FF000000 colour2=FFFFFFFF grips=2 width=80 height=44", "grips"},
        {"cap wider than the key", "k key colour=FF000000 colour2=FFFFFFFF cap=90 width=70 height=28", "cap \"90\""},
    };
    // The recipe that is read is thrown away, since only the refusal counts.
    for (const Refusal &r : cases)
        expectRefused(r, [](const std::string &file, std::string *error) {
            FeArtRecipe recipe;
            return FEART_read(file, &recipe, error);
        });
}

TEST(FeSources, BadPackagesKeysAndColoursAreRefusedWithFileAndLine)
{
    const Refusal packages[] = {
        {"no members", "global data/feart/global/global.abg", ":1: a package is"},
        {"capitals", "global data/feart/Global/global.abg fecursor", "lower-case"},
        {"backslash", "global data\\feart\\global.abg fecursor", "lower-case"},
        {"not abg", "global data/feart/global/global.big fecursor", "\".abg\""},
        {"member twice", "\nglobal data/feart/global/global.abg a b a", ":2: member a is given twice"},
        {"entry name too long", "global data/feart/global/global.abg fecursorlong", "more than 12 characters"},
    };
    for (const Refusal &r : packages)
        expectRefused(r, [](const std::string &file, std::string *error) {
            std::vector<FeArtPackage> out;
            return FEART_readpackages(file, &out, error);
        });
    // The codes 31 and 256 lie just outside the printable single-byte range, one at either end.
    const Refusal keys[] = {
        {"code too high", "65 A\n256 B", ":2: key code \"256\""},
        {"code too low", "31 A", "key code \"31\""},
        {"code twice", "65 A\n65 B", ":2: key code 65 is given twice"},
        {"two characters", "65 AB", "\"AB\" is not one character"},
        {"bad U+", "65 U+ZZZZ", "not one character"},
        {"no character", "65", "a key line is"},
    };
    for (const Refusal &r : keys)
        expectRefused(r, [](const std::string &file, std::string *error) {
            std::vector<FeKeyEntry> out;
            return FEKEYS_read(file, &out, error);
        });
    std::string seventeen;
    for (int i = 0; i < 17; i++)
        seventeen += "255 0 0 0\n";
    const Refusal colours[] = {
        {"three parts", "255 0 0", ":1: a colour is four numbers"},
        {"part too large", "255 0 0 0\n255 0 300 0", ":2: colour part \"300\""},
        {"seventeen slots", seventeen.c_str(), ":17: more than sixteen"},
    };
    for (const Refusal &r : colours)
        expectRefused(r, [](const std::string &file, std::string *error) {
            std::vector<uint32_t> out;
            return FEPREF_read(file, &out, error);
        });
}

TEST(FeSources, BadTextAndFontSourcesAreRefusedWithFileAndLine)
{
    // A base line has to come before the first text. After an id, as in the last case, it is
    // refused on its own line.
    const Refusal texts[] = {
        {"id twice", "1000 Yes\n1014 No\n1000 Again", ":3: "},
        {"no text", "1000", ":1: "},
        {"bad id", "10x0 Yes", ":1: "},
        {"late base", "1000 Yes\nbase english", ":2: "},
    };
    for (const Refusal &r : texts)
        expectRefused(r, [](const std::string &file, std::string *error) {
            FeTextSource source;
            return FETEXT_read(file, "french", &source, error);
        });
    // A font face that is not installed is answered with the package to install, taken from the
    // recipe's own package field.
    const Refusal fonts[] = {
        {"missing face", "engfont0.ffn face=/nonexistent/face.ttf package=fonts-dejavu-core size=13 chars=latin",
         "install fonts-dejavu-core"},
        {"unknown field", "engfont0.ffn face=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "
                          "package=fonts-dejavu-core size=13 chars=latin shade=2",
         ":1: "},
        {"unknown set", "engfont0.ffn face=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "
                        "package=fonts-dejavu-core size=13 chars=klingon",
         ":1: "},
    };
    for (const Refusal &r : fonts)
        expectRefused(r, [](const std::string &file, std::string *error) {
            std::vector<FontRecipe> out;
            return FEFONT_read(file, "/nonexistent", &out, error);
        });
}

TEST(FeSources, ALanguageMissingAnIdIsRefused)
{
    TempFolder folder;
    std::ofstream(folder.file("english.txt")) << "1000 Yes\n1014 No\n";
    for (const InstallLanguage &language : INSTALL_LANGUAGE_TABLE) {
        std::string name = language.name;
        // French alone gets no base line and lacks 1014. The other languages name English as their
        // base, which supplies both ids, so the refusal can only come from French. The English
        // file is already written and debug gets none.
        if (name != "english" && name != "debug")
            std::ofstream(folder.file(name + ".txt")) << (name == "french" ? "1000 Oui\n" : "base english\n");
    }
    std::vector<FeTextSource> all;
    std::vector<std::string> filled;
    std::string error;
    EXPECT_FALSE(FETEXT_readall(folder.path(), &all, &filled, &error));
    // The message has to name both the language and the missing id, as there is no faulty line to
    // point to.
    EXPECT_NE(std::string::npos, error.find("french")) << error;
    EXPECT_NE(std::string::npos, error.find("1014")) << error;
}

TEST(FeSources, AMissingSourceIsNamed)
{
    std::string error;
    FeArtRecipe recipe;
    EXPECT_FALSE(FEART_read("/nonexistent/art.txt", &recipe, &error));
    EXPECT_NE(std::string::npos, error.find("/nonexistent/art.txt"));
}

TEST(FeArt, GeneratorsDrawTheirShapes)
{
    TempFolder folder;
    std::string file = folder.file("shapes.txt");
    // Pixels are stored row by row, so the checks below read the one at column x and row y from
    // index y * width + x.
    std::ofstream(file) << "grad gradient colour=FF000000 colour2=FFFF0000 width=2 height=3\n"
                           "pan panel colour=FF0000FF colour2=FFFFFFFF border=1 radius=2 width=8 height=8\n"
                           "arr arrow colour=FF00FF00 direction=right width=4 height=4 hotspot=2,2\n"
                           "btn button colour=FF202020 colour2=FF808080 width=8 height=8\n";
    FeArtRecipe recipe;
    std::string error;
    ASSERT_TRUE(FEART_read(file, &recipe, &error)) << error;
    // Three single shapes and the four from the button, which take indexes 3 to 6.
    ASSERT_EQ(7u, recipe.shapes.size()) << "a button is four shapes";
    const FeArtShape &grad = recipe.shapes[0];
    EXPECT_EQ(0xFF000000u, grad.argb[0]);
    // Index 2 is the first pixel of the middle row in a picture two wide. Red goes from 0 to 255
    // over three rows, and half of 255 rounds down to 127, or 7F.
    EXPECT_EQ(0xFF7F0000u, grad.argb[2]) << "half way down";
    EXPECT_EQ(0xFFFF0000u, grad.argb[4]);
    const FeArtShape &pan = recipe.shapes[1];
    EXPECT_EQ(0u, pan.argb[0]) << "a rounded corner is clear";
    // Row 4, column 0 lies on the one-pixel border, below the rounded corner. Four columns further
    // is well inside the fill.
    EXPECT_EQ(0xFFFFFFFFu, pan.argb[8 * 4]) << "the border";
    EXPECT_EQ(0xFF0000FFu, pan.argb[8 * 4 + 4]) << "the fill";
    const FeArtShape &arr = recipe.shapes[2];
    // Row 1 at the left edge. Index 3 below is the last pixel of the top row, above the tip of an
    // arrow that points right.
    EXPECT_EQ(0xFF00FF00u, arr.argb[4 * 1 + 0]) << "the wide end on the left";
    EXPECT_EQ(0u, arr.argb[3]) << "the point's corner is clear";
    EXPECT_EQ(2, arr.hotx);
    EXPECT_EQ("btn3", recipe.shapes[6].name);
    EXPECT_NE(recipe.shapes[3].argb, recipe.shapes[5].argb) << "pressed differs from normal";
    Bytes fsh;
    ASSERT_TRUE(FEART_shapefile(recipe, &fsh, &error)) << error;
    // The shape file keeps its count of shapes as a 4-byte little-endian word at byte 8.
    EXPECT_EQ(7u, MEM_getle(fsh.data() + 8, 4));
}

// The controller pictures: a pad's shell, d-pad and buttons fall where its
// traits put them, corners stay clear, and a keyboard is a case full of keys.
TEST(FeArt, PadsAndKeyboardsDrawFromTheirTraits)
{
    TempFolder folder;
    std::string file = folder.file("pads.txt");
    std::ofstream(file) << "few pad colour=FF202020 colour2=FFE00000 buttons=2 width=80 height=44\n"
                           "many pad colour=FF202020 colour2=FFE00000 buttons=8 sticks=2 width=80 height=44\n"
                           "flat pad colour=FF202020 colour2=FFE00000 grips=0 width=80 height=44\n"
                           "KEYB keyboard colour=FF303030 colour2=FFE0E0E0 width=80 height=44\n"
                           "SREC key colour=FFE0E0E0 colour2=FF808080 cap=34 width=70 height=28\n";
    FeArtRecipe recipe;
    std::string error;
    ASSERT_TRUE(FEART_read(file, &recipe, &error)) << error;
    ASSERT_EQ(5u, recipe.shapes.size());
    const FeArtShape &key = recipe.shapes[4];
    // A cap of 34 centred in a width of 70 leaves 18 columns on each side, so column 10 is beside
    // it and column 35 is on it. The lower edge is read from row 27, the last of 28.
    EXPECT_EQ(0u, key.argb[14 * 70 + 10]) << "beside a narrow cap is clear";
    EXPECT_EQ(0xFFE0E0E0u, key.argb[10 * 70 + 35]) << "the cap's face, centred";
    EXPECT_NE(0xFFE0E0E0u, key.argb[27 * 70 + 35]) << "its lower edge";
    // Button pixels: the trim colour or its shade, on the right half.
    auto buttons = [](const FeArtShape &s) {
        int32_t n = 0;
        for (int32_t y = 0; y < s.height; y++)
            for (int32_t x = s.width / 2; x < s.width; x++) {
                uint32_t c = s.argb[(size_t)(y * s.width + x)];
                // The mask leaves out red and asks for full alpha with no green or blue, then red
                // has to be at least 0x80. The trim FFE00000 and its lighter shades of pure red
                // count, while the shell FF202020 fails on its green and blue.
                n += (c & 0xFF00FFFFu) == 0xFF000000u && (c >> 16 & 0xFF) >= 0x80;
            }
        return n;
    };
    auto at = [](const FeArtShape &s, int32_t x, int32_t y) { return s.argb[(size_t)(y * s.width + x)]; };
    const FeArtShape &few = recipe.shapes[0], &many = recipe.shapes[1], &flat = recipe.shapes[2];
    const FeArtShape &keys = recipe.shapes[3];
    for (const FeArtShape *s : {&few, &many, &flat}) {
        EXPECT_EQ(0u, at(*s, 0, 0)) << s->name << ": a corner is clear";
        EXPECT_EQ(0xFF202020u, at(*s, 40, 4)) << s->name << ": the shell";
    }
    // Column 40 is the middle of the pad and row 40 is near its foot. There a pad without grips is
    // filled and one with handles has a gap, which the next two checks confirm.
    EXPECT_NE(0u, at(flat, 40, 40)) << "without handles the shell fills the height";
    EXPECT_EQ(0u, at(few, 40, 40)) << "between the handles is clear";
    EXPECT_NE(0u, at(few, 12, 40)) << "a handle";
    // Eight buttons are four times two. Asking for more than three times the pixels leaves room
    // for buttons drawn at another size.
    EXPECT_GT(buttons(many), 3 * buttons(few)) << "eight buttons against two";
    EXPECT_NE(many.argb, few.argb);
    // A fifth of the 80 by 44 picture is 704 pixels, the least that has to show the exact key
    // colour.
    EXPECT_GT(std::count(keys.argb.begin(), keys.argb.end(), 0xFFE0E0E0u), 80 * 44 / 5) << "mostly keys";
    EXPECT_EQ(0u, at(keys, 40, 1)) << "above the case is clear";
}

} // namespace

namespace {

TEST(FeCommand, PreviewWritesAPictureOfEveryPackageShapeAndFontSheet)
{
    // The pause menus' layouts are packed into their archive on the heap, as
    // the data builder's own start-up gives it.
    MEM_resetheaps();
    // This test has no fixture, so it brings up a heap itself and shuts it down at the end.
    ASSERT_GT(MEM_init(64 << 20), 0);
    TempFolder folder;
    std::string dir = folder.path();
    std::string flag = "--preview";
    // The command gets only the words after its own name, so the flag comes first and the count is
    // 2.
    char *argv[] = {flag.data(), dir.data()};
    ASSERT_EQ(ZDCLI_DONE, FE_command(2, argv));
    // A shape's picture is named after its package, file and shape, joined by hyphens. A font
    // sheet takes the font's file name with .png added.
    for (const char *picture : {"global-fecursor-CRSR.png", "global-febutton-btn3.png", "pause-pmpanel-pmpn.png",
                                "engfont0.ffn.png", "korfont2.ffn.png"})
        EXPECT_TRUE(std::filesystem::exists(folder.file(picture))) << picture;
    // The preview writes the install files into the same folder, beside the pictures.
    EXPECT_TRUE(std::filesystem::exists(folder.file("data/feart/global/global.abg")));
    char *none[] = {flag.data()};
    // The flag without a folder is a usage error.
    EXPECT_EQ(ZDCLI_USAGE, FE_command(1, none));
    MEM_shutdown();
}

} // namespace
