/*
 * Tests the front end's resource layer against files held in memory: first its two memory pools,
 * folders and hook slots, then the packages that come with a screen. A screen is queued by name
 * and its layout loaded; the group named in the layout decides which archive is opened and whose
 * shapes are registered as textures. Closing takes off one request at a time, so layouts stack up
 * until they are closed. The damaged archives and packed entries are made by cutting good ones
 * short.
 */
#include "feres_fixture.h"

#include "engine/file/file.h"
#include "engine/file/fileload.h"
#include "engine/file/loadpack.h"
#include "engine/file/pack.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/text/textid.h"
#include "game/match/settings.h"
#include "platform/vm/vm.h"

#include <gtest/gtest.h>

namespace {

// A layout whose header names its group (16 bytes at 24).
Bytes layout(const char *group)
{
    Bytes b(64, 0);
    std::snprintf(reinterpret_cast<char *>(b.data()) + 24, 16, "%s", group);
    return b;
}

// The first call has no output buffer and only measures; the second writes into a buffer of
// exactly that length.
Bytes packed(const Bytes &data)
{
    int32_t length = PACK_compress(data.data(), (int32_t)data.size(), nullptr, 0);
    Bytes out((size_t)length);
    PACK_compress(data.data(), (int32_t)data.size(), out.data(), 1);
    return out;
}

// Reduces a block's flags to the heap it lies in, so that two blocks can be compared by pool.
int heapOf(const void *block)
{
    return MEM_blockflags(block) & MEM_HEAPMASK;
}

using Pools = FeresTest;

// Flags 0 and flags with only bits 8 to 11 set both lead to the temporary pool; the flags from
// FERES_permanentFlags lead to the permanent one. Freeing the temporary pool takes its blocks
// along without freeing them one by one.
TEST_F(Pools, FlagsChooseThePoolAndTheTemporaryOneGoesWhole)
{
    void *temp = FERES_alloc("t", 64, 0);
    void *nonheapbits = FERES_alloc("t", 64, 0x0F00);
    void *perm = FERES_alloc("p", 64, FERES_permanentFlags());
    ASSERT_NE(nullptr, temp);
    ASSERT_NE(nullptr, perm);
    ASSERT_NE(0, FERES_permanentFlags());
    EXPECT_NE(heapOf(temp), heapOf(perm));
    EXPECT_EQ(FERES_permanentFlags(), heapOf(perm));
    EXPECT_EQ(heapOf(temp), heapOf(nonheapbits)) << "bits 8 to 11 name no heap";
    EXPECT_NE(0, heapOf(temp)) << "flags 0 never take the main heap while a pool exists";
    void *high = FERES_alloc("h", 64, MEM_HIGH);
    EXPECT_GT(high, temp) << "bit 4 takes the high end";
    EXPECT_EQ(heapOf(temp), heapOf(high));
    FERES_freeTempPool();
    // From here on temp, nonheapbits and high are dead addresses; this asks about the address
    // without reading it.
    EXPECT_FALSE(SYS_isreadable(temp, 1)) << "the region went with the pool";
    EXPECT_TRUE(SYS_isreadable(perm, 64)) << "the permanent pool stays";
    EXPECT_STREQ("data\\feart\\", FERES_getPath(FERES_ARTPATH)) << "folders live in the permanent pool";
    FERES_free(perm);
    // Freeing null is allowed and does nothing.
    FERES_free(nullptr);
}

// Folder 0 is the art folder, 1 the common one and 2 the user's. Reading a number outside these
// gives an empty string, and setting one changes nothing, so callers need no check of their own.
TEST_F(Pools, FoldersAreReplacedAndBounded)
{
    FERES_setPath(FERES_ARTPATH, "data\\beart\\");
    EXPECT_STREQ("data\\beart\\", FERES_getPath(0));
    EXPECT_STREQ("data\\cmn\\fe\\", FERES_getPath(1));
    EXPECT_STREQ("user\\", FERES_getPath(2));
    EXPECT_STREQ("", FERES_getPath(3));
    FERES_setPath(7, "x");
    FERES_setPath(FERES_USERPATH, nullptr);
    EXPECT_STREQ("", FERES_getPath(2)) << "no folder is an empty one";
}

// The same name holds a different byte in each folder, so the first byte tells which folder was
// searched. Both load slots have the same hook, so they must give the same results. A folder or a
// hook number out of range gives null instead of a block.
TEST_F(Pools, FileLoadsJoinTheFolderAndUseTheLoadHookAsked)
{
    put("data\\feart\\a.dat", {1});
    put("data\\cmn\\fe\\a.dat", {2});
    put("user\\a.dat", {3});
    const struct {
        int folder, hook;
        int expected; // first byte, -1 for no block
    } cases[] = {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {0, 1, 1}, {1, 1, 2}, {2, 1, 3}, {3, 0, -1}, {-1, 0, -1}, {0, 2, -1}};
    for (const auto &c : cases) {
        auto *block = static_cast<uint8_t *>(FERES_loadFile(c.folder, "a.dat", 0, 0, c.hook));
        if (c.expected < 0) {
            EXPECT_EQ(nullptr, block) << c.folder << "/" << c.hook;
            continue;
        }
        ASSERT_NE(nullptr, block) << c.folder << "/" << c.hook;
        EXPECT_EQ(c.expected, block[0]);
        EXPECT_NE(FERES_permanentFlags(), heapOf(block)) << "flags 0: the temporary pool";
        FERES_free(block);
    }
    // Asked for by flags, the block goes to the permanent pool and would survive
    // FERES_freeTempPool.
    void *kept = FERES_loadFile(0, "a.dat", FERES_permanentFlags(), 0, 0);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(FERES_permanentFlags(), heapOf(kept));
    FERES_free(kept);
    EXPECT_EQ(nullptr, FERES_loadFile(0, "missing.dat", 0, 0, 0));
    EXPECT_EQ(1, FERES_fileSize(1, "a.dat"));
    // Folder and name are joined in a buffer of limited size. 600 characters do not fit, and the
    // load is refused rather than tried with a shortened name.
    std::string longname(600, 'n');
    EXPECT_EQ(nullptr, FERES_loadFile(0, longname.c_str(), 0, 0, 0)) << "a name that does not fit is no file";
    FERES_setLoadHook(1, nullptr);
    EXPECT_EQ(nullptr, FERES_loadFile(0, "a.dat", 0, 0, 1)) << "a missing hook";
}

// Runs counted for each hook slot. Tests share it, so a test that needs a start from zero clears
// its entries itself.
int g_hookRuns[FERES_GENERALHOOKS];
// General hooks take no argument, so a template makes one function per slot that knows its own
// number.
template <int N> void countHook()
{
    g_hookRuns[N]++;
}

// Defaults are filled in during FERES_init, so the fixture's start is undone, the slots are
// emptied and it is started again. Only the size slot keeps a hook, to show that a filled slot is
// not overwritten.
TEST_F(Pools, TheShellsEmptySlotsGetTheEngineFunctions)
{
    FERES_shutdown();
    for (int n = 0; n < 2; n++) {
        FERES_setLoadHook(n, nullptr);
        FERES_setLoadIntoHook(n, nullptr);
    }
    FERES_setExistsHook(nullptr);
    FERES_setSizeHook(memorySize);
    FERES_init(0, "c\\", "a\\", "u\\");
    const FrontEndHooks *hooks = FERES_hooks();
    EXPECT_EQ(FILE_tryload, hooks->load[0]);
    EXPECT_EQ(FILE_tryloadpack, hooks->load[1]);
    EXPECT_NE(nullptr, hooks->loadinto[0]);
    EXPECT_NE(nullptr, hooks->loadinto[1]);
    EXPECT_EQ(FILE_exists, hooks->exists);
    EXPECT_EQ(memorySize, hooks->size) << "a slot the shell set is kept";
    EXPECT_EQ(nullptr, hooks->asyncread) << "no default for the asynchronous reads";
    // With no hook for asynchronous reads there is nothing to cancel, and the call answers -1.
    EXPECT_EQ(-1, FERES_cancelAsync(3));
    for (int n = 0; n < FERES_GENERALHOOKS; n++)
        EXPECT_EQ(nullptr, hooks->general[n]);
    FERES_setHook(2, countHook<2>);
    // The number is one past the last slot, so this must not be stored; it would otherwise write
    // beyond the table.
    FERES_setHook(6, countHook<0>);
    FERES_callHook(2);
    // An empty slot and a negative number are both passed over, so a caller can run a hook without
    // knowing whether it is set.
    FERES_callHook(3);
    FERES_callHook(-1);
    EXPECT_EQ(1, g_hookRuns[2]);
    EXPECT_EQ(0, g_hookRuns[0]) << "slot 6 does not exist";
}

// Sets up four screens and three packages. A screen's number selects the folder its layout is read
// from, and the group in that layout selects the package. Two screens share one group, spelled in
// different case, and one has the group COMMON and no folder.
class Packages : public FeresTest {
protected:
    void SetUp() override
    {
        FeresTest::SetUp();
        // The language decides which file extension is looked for, and the settings are shared by
        // the tests, so it is set to a known value.
        SETTINGS_setLanguage(SETTINGS_get(), 0);
        SCREEN_register("menu", SCREEN_defaultHandler, 1);  // "friendly"
        SCREEN_register("menu2", SCREEN_defaultHandler, 1);
        SCREEN_register("opts", SCREEN_defaultHandler, 26); // "options"
        SCREEN_register("flat", SCREEN_defaultHandler, 25); // no folder
        put("data\\feart\\friendly\\menu.lbi", layout("FRIENDLY"));
        put("data\\feart\\friendly\\menu2.lbi", layout("friendly"));
        put("data\\feart\\options\\opts.lbi", layout("OPTIONS"));
        put("data\\feart\\flat.lbi", layout("COMMON"));
        put("data\\feart\\friendly\\friendly.abg",
            bigArchive({{"fecursor.fsh", shapeFile({"curs", "arrw"})}, {"menu.lbi", layout("FRIENDLY")}}));
        put("data\\feart\\options\\options.abg", bigArchive({{"opts.fsh", shapeFile({"optn"})}}));
        put("data\\feart\\global\\global.abg", bigArchive({{"global.fsh", shapeFile({"back", "logo"})}}));
    }

    void TearDown() override
    {
        // One call takes off one layout, so this repeats until none is left; the fixture can then
        // shut down the pools.
        while (FERES_headLayout())
            FERES_closePackages();
        FeresTest::TearDown();
    }

    // Gives 1 when the screen brought in a new group package and 0 when the held one stayed.
    static int32_t open(const char *screen)
    {
        FERES_queueScreen(screen);
        return FERES_loadScreenLayout();
    }
};

// Groups are compared without regard to case, and the held group keeps the spelling of the layout
// that loaded it. The shared slot stays empty, as no one asked for the global package.
TEST_F(Packages, TwoScreensOfOneGroupLoadItsPackageOnce)
{
    EXPECT_EQ(1, open("menu"));
    EXPECT_STREQ("FRIENDLY", FERES_heldGroup());
    EXPECT_EQ(0, open("menu2")) << "the same group in other letters";
    EXPECT_EQ(1, loads("data\\feart\\friendly\\friendly.abg"));
    EXPECT_NE(nullptr, TEX_find("fecursor.fsh", TEXT_toId("curs")));
    EXPECT_EQ(nullptr, FERES_packageArchive(FERES_SHAREDSLOT));
}

// COMMON names no package of its own, so a screen such as this can be laid over another without
// unloading that screen's textures.
TEST_F(Packages, ACommonLayoutKeepsTheHeldPackage)
{
    open("menu");
    EXPECT_EQ(0, open("flat")) << "a screen without a folder, group COMMON";
    EXPECT_NE(nullptr, FERES_headLayout()) << "its layout from the art folder itself";
    EXPECT_STREQ("FRIENDLY", FERES_heldGroup());
    EXPECT_NE(nullptr, FERES_packageArchive(FERES_GROUPSLOT));
}

// Textures carry an owner class: 0 for the shared package, 1 for that of the group. Changing from
// friendly to options removes class 1 and registers the new package under the same class, while
// class 0 is not touched.
TEST_F(Packages, AGroupChangeClearsTheOldGroupsTexturesOnly)
{
    FERES_loadGroupPackage("global");
    ASSERT_NE(nullptr, FERES_packageArchive(FERES_SHAREDSLOT)) << "GLOBAL in any case is slot 0";
    // The held group describes the group slot only; the shared package leaves it empty.
    EXPECT_STREQ("", FERES_heldGroup());
    open("menu");
    ASSERT_NE(nullptr, TEX_find("fecursor.fsh", TEXT_toId("arrw")));
    EXPECT_EQ(1, open("opts"));
    EXPECT_EQ(nullptr, TEX_find("fecursor.fsh", TEXT_toId("arrw"))) << "class 1 of the old group";
    EXPECT_NE(nullptr, TEX_find("opts.fsh", TEXT_toId("optn")));
    EXPECT_NE(nullptr, TEX_find("global.fsh", TEXT_toId("logo"))) << "the shared package's class 0 stays";
    EXPECT_EQ(0u, TEX_find("global.fsh", TEXT_toId("logo"))->ownerclass);
    EXPECT_EQ(1u, TEX_find("opts.fsh", TEXT_toId("optn"))->ownerclass);
}

// Language 2 finds its own ".fra" package, and then the neutral one is not opened in addition, so
// its cursor shapes are not there. Language 3 has no ".gea" for the options and falls back to the
// ".abg".
TEST_F(Packages, ALanguageWithoutItsOwnPackageTakesTheNeutralOne)
{
    put("data\\feart\\friendly\\friendly.fra", bigArchive({{"french.fsh", shapeFile({"fren"})}}));
    SETTINGS_setLanguage(SETTINGS_get(), 2);
    open("menu");
    EXPECT_NE(nullptr, TEX_find("french.fsh", TEXT_toId("fren")));
    EXPECT_EQ(nullptr, TEX_find("fecursor.fsh", TEXT_toId("curs")));
    FERES_closePackages();
    SETTINGS_setLanguage(SETTINGS_get(), 3);
    open("opts");
    EXPECT_NE(nullptr, TEX_find("opts.fsh", TEXT_toId("optn"))) << "no \".gea\": the \".abg\"";
    SETTINGS_setLanguage(SETTINGS_get(), 0);
}

// A name is cut after its last slash of either kind, and the rest must equal the whole entry name:
// "cursor.fsh" does not match "fecursor.fsh". A name with nothing after the slash finds nothing.
TEST_F(Packages, EntriesAreFoundByBaseNameInAnyCase)
{
    open("menu");
    const struct {
        const char *name;
        bool found;
    } cases[] = {{"FECURSOR.FSH", true}, {"data\\feart\\fecursor.fsh", true}, {"x/y/FeCursor.fsh", true},
                 {"menu.lbi", true},     {"MENU.LBI", true},                 {"", false},
                 {"cursor.fsh", false},  {"data\\feart\\", false}};
    for (const auto &c : cases)
        EXPECT_EQ(c.found, FERES_findEntry(c.name) != nullptr) << c.name;
    // The same name exists as the loaded layout and as an entry of the package; the loaded one
    // wins.
    EXPECT_EQ(FERES_headLayout(), FERES_findEntry("Menu.lbi")) << "the head layout before the packages";
    const PackageFile *file = FERES_findPackageFile("data\\feart\\FECURSOR.fsh");
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(2, FERES_fileShapeCount(file));
    char name[5] = "????";
    FERES_fileShapeName(file, 1, name);
    EXPECT_STREQ("arrw", name);
    EXPECT_EQ(1, FERES_fileShapeIndex(file, TEXT_toId("arrw")));
    // An unknown shape also gives 0, the index of the first shape, so the result alone does not
    // tell whether a shape exists.
    EXPECT_EQ(0, FERES_fileShapeIndex(file, TEXT_toId("none")));
    EXPECT_EQ(nullptr, FERES_findPackageFile(""));
    EXPECT_EQ(nullptr, FERES_findPackageFile("folder\\"));
    EXPECT_EQ(0, FERES_fileShapeCount(nullptr));
}

// The placeholder lies below the menu's request. The first close takes off the menu, and the
// second finds the placeholder and leaves it. Slot 4 runs when the screen is opened, and slot 5 at
// each close, even one that takes nothing off.
TEST_F(Packages, ClosingTakesOffOneLayoutRequestAndRunsSlotFive)
{
    g_hookRuns[5] = g_hookRuns[4] = 0;
    FERES_setHook(4, countHook<4>);
    FERES_setHook(5, countHook<5>);
    FERES_queuePlaceholder();
    open("menu");
    EXPECT_EQ(1, g_hookRuns[4]);
    FERES_closePackages();
    EXPECT_EQ(1, g_hookRuns[5]);
    EXPECT_EQ(nullptr, FERES_headLayout());
    FERES_closePackages();
    EXPECT_EQ(2, g_hookRuns[5]) << "the placeholder stays, slot 5 runs";
    EXPECT_EQ(0, FERES_loadScreenLayout()) << "the placeholder has no layout";
}

// Damage is contained at the level where it is found. A bad shape file inside a good archive is
// skipped while its neighbours are registered; an archive whose own entries do not fit is refused
// as a whole.
TEST_F(Packages, DamagedPackagesRegisterNothingThatPointsOutsideThem)
{
    Bytes good = shapeFile({"good"});
    Bytes cut = shapeFile({"cut1", "cut2"});
    cut.resize(cut.size() - 3); // the last shape's rows run past the entry
    // Begins like a shape file but ends after 12 bytes, so no shape can lie inside it.
    Bytes fake = {'S', 'H', 'P', 'I', 0, 0, 0, 0, 0xFF, 0xFF, 0, 0};
    std::string longname = "longername12.fsh"; // 16 characters: no room in the 13-byte field
    put("data\\feart\\friendly\\friendly.abg", bigArchive({{"good.fsh", good},
                                                           {"cut.fsh", cut},
                                                           {"fake.fsh", fake},
                                                           {longname, shapeFile({"long"})},
                                                           {"sub/in.fsh", shapeFile({"subf"})}}));
    open("menu");
    EXPECT_NE(nullptr, TEX_find("good.fsh", TEXT_toId("good")));
    EXPECT_EQ(nullptr, TEX_find("cut.fsh", TEXT_toId("cut1"))) << "a damaged shape file is skipped whole";
    EXPECT_EQ(nullptr, FERES_findPackageFile("cut.fsh"));
    EXPECT_EQ(nullptr, FERES_findPackageFile("fake.fsh"));
    EXPECT_EQ(nullptr, TEX_find(longname.c_str(), TEXT_toId("long")));
    EXPECT_EQ(nullptr, FERES_findPackageFile(longname.c_str()));
    // A lookup cuts the name down to "in.fsh", while the entry is called "sub/in.fsh", so the two
    // never match.
    EXPECT_EQ(nullptr, TEX_find("sub/in.fsh", TEXT_toId("subf"))) << "no lookup by base name reaches it";

    Bytes archive = bigArchive({{"a.fsh", shapeFile({"aaaa"})}, {"b.fsh", shapeFile({"bbbb"})}});
    // The first entry is still complete, but it must not be registered either, so the entries are
    // checked before the first texture is made.
    archive.resize(archive.size() - 8); // b's data leaves the archive
    put("data\\feart\\options\\options.abg", archive);
    open("opts");
    EXPECT_EQ(nullptr, FERES_packageArchive(FERES_GROUPSLOT)) << "a damaged archive is no archive";
    EXPECT_EQ(nullptr, TEX_find("a.fsh", TEXT_toId("aaaa"))) << "nothing registered half";
    EXPECT_EQ(nullptr, FERES_findEntry("a.fsh"));
}

// In a match the layouts come out of one pause archive, and an entry has to be packed: the same
// layout stored plain is refused, as is a packed one cut in half. A refused or absent layout
// leaves the head layout null and is otherwise treated like a good one.
TEST_F(Packages, PauseLayoutsComeOnlyFromSoundPackedEntries)
{
    FE_shutdown();
    FERES_openPauseArchive();
    EXPECT_EQ(nullptr, FERES_pauseArchive()) << "outside the in-match mode nothing is loaded";
    // Starts the in-match mode. The fixture's TearDown shuts it down again before the pools go.
    FE_init(1);
    Bytes pmenu = layout("GLOBAL");
    Bytes damaged = packed(layout("x"));
    damaged.resize(damaged.size() / 2);
    put("data\\feart\\pause.big",
        bigArchive({{"pmenu.lbp", packed(pmenu)}, {"plain.lbp", pmenu}, {"broken.lbp", damaged}}));
    FERES_openPauseArchive();
    ASSERT_NE(nullptr, FERES_pauseArchive());
    const struct {
        const char *screen;
        bool layout;
    } cases[] = {{"pmenu", true}, {"plain", false}, {"broken", false}, {"absent", false}};
    for (const auto &c : cases) {
        EXPECT_EQ(0, open(c.screen)) << "in a match no group package follows";
        EXPECT_EQ(c.layout, FERES_headLayout() != nullptr) << c.screen;
        if (c.layout) {
            // Unpacking must give back the layout byte for byte.
            EXPECT_EQ(0, std::memcmp(pmenu.data(), FERES_headLayout(), pmenu.size()));
        }
        // Takes off this case's request, so that the next one is judged by its own layout.
        FERES_closePackages();
    }
    EXPECT_EQ(nullptr, FERES_packageArchive(FERES_GROUPSLOT));
    FERES_closePauseArchive();
    EXPECT_EQ(nullptr, FERES_pauseArchive());
}

} // namespace
