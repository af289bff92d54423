/*
 * Checks a table of texture entries keyed by a file name and an id. TEX_add reserves an entry for
 * a pair under an owner class, TEX_find looks it up, and TEX_loadPending later fills in the file
 * and shape of entries not yet marked loaded. Entries leave singly through TEX_release or together
 * through TEX_releaseClass, and the owner class decides what each does. Returned pointers point
 * into the table, so equal pointers mean the same slot. The fixture's put supplies files and loads
 * counts the requests for one.
 */
#include "feres_fixture.h"

#include "engine/shape/shapeheader.h"
#include "game/fe/text/textid.h"

#include <gtest/gtest.h>

namespace {

using TexTable = FeresTest;

TEST_F(TexTable, OnePairIsOneEntryWhateverTheCaseOrFolder)
{
    uint32_t id = TEXT_toId("curs");
    TextureEntry *entry = TEX_add("FECURSOR.FSH", id, 1);
    ASSERT_NE(nullptr, entry);
    // Adding a known pair acts as a lookup: class 0 is passed, yet the owner stays 1 and the name
    // keeps its first spelling.
    EXPECT_EQ(entry, TEX_add("fecursor.fsh", id, 0));
    EXPECT_EQ(1u, entry->ownerclass) << "found unchanged";
    EXPECT_STREQ("FECURSOR.FSH", entry->name);
    EXPECT_EQ(entry, TEX_find("data\\feart\\fecursor.fsh", id));
    EXPECT_EQ(nullptr, TEX_find("fecursor.fsh", TEXT_toId("CURS"))) << "ids compare exactly";
    EXPECT_EQ(nullptr, TEX_find("", id));
    EXPECT_EQ(nullptr, TEX_find(nullptr, id));
    EXPECT_EQ(nullptr, TEX_add("", id, 1));
}

TEST_F(TexTable, LongNamesKeepTheirWholeNameUpToSixtyThreeCharacters)
{
    uint32_t id = TEXT_toId("flag");
    TextureEntry *flag = TEX_add("flags\\austria1.fsh", id, 2);
    ASSERT_NE(nullptr, flag);
    EXPECT_STREQ("flags\\austria1.fsh", flag->name);
    // The folder is stored with the name but left out of the comparison, so a bare file name finds
    // the entry.
    EXPECT_EQ(flag, TEX_find("AUSTRIA1.FSH", id));
    std::string longest(63, 'n'), toolong(64, 'n');
    EXPECT_NE(nullptr, TEX_add(longest.c_str(), id, 2));
    EXPECT_EQ(nullptr, TEX_add(toolong.c_str(), id, 2)) << "refused, not cut";
}

TEST_F(TexTable, AFullTableRefusesAndReleasedSlotsAreReusedLowestFirst)
{
    TextureEntry *first = nullptr;
    for (int i = 0; i < 500; i++) {
        std::string name = "f" + std::to_string(i) + ".fsh";
        // Even numbers get class 1 and odd ones class 0, so releasing class 1 frees every second
        // slot and leaves f1 in slot 1.
        TextureEntry *entry = TEX_add(name.c_str(), TEXT_toId("shap"), i % 2 ? 0 : 1);
        ASSERT_NE(nullptr, entry) << i;
        if (i == 0)
            first = entry;
    }
    EXPECT_EQ(nullptr, TEX_add("one-more.fsh", TEXT_toId("shap"), 1)) << "the 501st pair";
    EXPECT_EQ(nullptr, TEX_find("one-more.fsh", TEXT_toId("shap")));
    TEX_releaseClass(1);
    EXPECT_EQ(nullptr, TEX_find("f0.fsh", TEXT_toId("shap")));
    EXPECT_NE(nullptr, TEX_find("f1.fsh", TEXT_toId("shap")));
    EXPECT_EQ(first, TEX_add("one-more.fsh", TEXT_toId("shap"), 1)) << "slot 0 first";
    // Slot 1 is still held by f1, so the next free slot after 0 is 2.
    EXPECT_EQ(first + 2, TEX_add("two-more.fsh", TEXT_toId("shap"), 1));
}

TEST_F(TexTable, ReleaseClearsOnlyTheCallersOwnEntries)
{
    Bytes file = shapeFile({"aaaa", "bbbb"});
    std::vector<uint8_t> copy = file;
    TextureEntry *out[2] = {};
    TextureEntry *packaged = TEX_add("pack.fsh", TEXT_toId("pkg1"), 1);
    // Entries made from the caller's own data get class 2, which TEX_release clears at once; the
    // class 1 entry above survives the same call.
    EXPECT_EQ(2, TEX_addShapeFile("own.fsh", copy.data(), out));
    ASSERT_NE(nullptr, out[0]);
    EXPECT_EQ(2u, out[0]->ownerclass);
    EXPECT_EQ(TEX_LOADED | TEX_USED, out[0]->flags);
    EXPECT_EQ(2, out[1]->width);
    EXPECT_EQ(0, SHAPE_centrex(out[1]->shape)) << "drawn from its corner";
    TEX_release(packaged);
    EXPECT_EQ(packaged, TEX_find("pack.fsh", TEXT_toId("pkg1"))) << "a package's entry stays findable";
    TEX_release(out[0]);
    EXPECT_EQ(nullptr, TEX_find("own.fsh", TEXT_toId("aaaa"))) << "the caller's entry goes at once";
    EXPECT_EQ(0, TEX_addShapeFile("none.fsh", nullptr, out));
}

TEST_F(TexTable, PendingEntriesLoadOnceFromPackagesOrTheArtFolder)
{
    put("data\\feart\\art.fsh", shapeFile({"artx"}));
    put("data\\feart\\global\\global.abg", bigArchive({{"global.fsh", shapeFile({"back", "logo"})}}));
    FERES_loadGroupPackage("GLOBAL");
    TextureEntry *back = TEX_find("global.fsh", TEXT_toId("back"));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(TEX_USED, back->flags) << "registered, not loaded";
    TextureEntry *art = TEX_add("art.fsh", TEXT_toId("artx"), 1);
    // The file exists but holds no such shape, so this entry ends with a file, a null shape and
    // width 0, unlike the missing file below, which leaves even the file null.
    TextureEntry *noshape = TEX_add("art.fsh", TEXT_toId("nope"), 1);
    TextureEntry *nowhere = TEX_add("nowhere.fsh", TEXT_toId("gone"), 1);
    TEX_loadPending();
    for (TextureEntry *entry : {back, art, noshape, nowhere})
        EXPECT_TRUE(entry->flags & TEX_LOADED);
    ASSERT_NE(nullptr, back->shape);
    EXPECT_EQ(2, back->width);
    EXPECT_EQ(0, SHAPE_centrex(back->shape));
    EXPECT_NE(nullptr, art->shape);
    EXPECT_NE(nullptr, noshape->file);
    EXPECT_EQ(nullptr, noshape->shape);
    EXPECT_EQ(0, noshape->width);
    EXPECT_NE(art->file, noshape->file) << "art-folder files are not remembered: each its own copy";
    EXPECT_EQ(nullptr, nowhere->file);
    // Two entries name art.fsh and each reads it, hence two loads.
    EXPECT_EQ(2, loads("data\\feart\\art.fsh"));
    // Failed entries were marked loaded as well, so a second pass skips them and the count for the
    // missing file stays at 1.
    TEX_loadPending();
    EXPECT_EQ(1, loads("data\\feart\\nowhere.fsh")) << "not looked for again";
}

TEST_F(TexTable, ASharedPackageLoadedAgainLeavesNoEntryInTheOldOne)
{
    put("data\\feart\\global\\global.abg", bigArchive({{"global.fsh", shapeFile({"back"})}}));
    FERES_loadGroupPackage("GLOBAL");
    TEX_loadPending();
    // The name differs in case but means the same package. Its reload replaces the archive, so an
    // entry still pointing at the old block would dangle.
    FERES_loadGroupPackage("global");
    TEX_loadPending();
    TextureEntry *back = TEX_find("global.fsh", TEXT_toId("back"));
    ASSERT_NE(nullptr, back);
    ASSERT_NE(nullptr, back->shape);
    const uint8_t *archive = static_cast<const uint8_t *>(FERES_packageArchive(FERES_SHAREDSLOT));
    const uint8_t *shape = reinterpret_cast<const uint8_t *>(back->shape);
    EXPECT_TRUE(shape > archive && shape < archive + MEM_blocksize(archive)) << "inside the package now held";
}

TEST_F(TexTable, ADamagedArtFileGivesNoShape)
{
    Bytes file = shapeFile({"artx"});
    // Dropping two bytes leaves the shape's data running past the end of the file. The entry must
    // still be marked loaded, with no shape to draw.
    file.resize(file.size() - 2);
    put("data\\feart\\cut.fsh", file);
    TextureEntry *entry = TEX_add("cut.fsh", TEXT_toId("artx"), 1);
    TEX_loadPending();
    EXPECT_TRUE(entry->flags & TEX_LOADED);
    EXPECT_EQ(nullptr, entry->shape);
}

TEST_F(TexTable, TheRememberedFileIsForgottenWithItsPackage)
{
    put("data\\feart\\friendly\\friendly.abg", bigArchive({{"same.fsh", shapeFile({"one1", "two2"})}}));
    FERES_loadGroupPackage("friendly");
    TEX_loadPending();
    // The package goes; a file of the same name now comes from the art
    // folder, and must not be answered with the freed package's data.
    TEX_releaseClass(1);
    FERES_loadGroupPackage("options");
    // The art-folder copy is stored after the package went, so one load of this path proves that
    // the shape came from here.
    put("data\\feart\\same.fsh", shapeFile({"one1"}));
    TextureEntry *entry = TEX_add("same.fsh", TEXT_toId("one1"), 1);
    TEX_loadPending();
    EXPECT_EQ(1, loads("data\\feart\\same.fsh"));
    ASSERT_NE(nullptr, entry->shape);
    TEX_init(500);
    int32_t count = 0;
    TextureEntry *entries = TEX_entries(&count);
    EXPECT_EQ(500, count);
    EXPECT_EQ(0u, entries[0].flags) << "a new table is empty";
}

} // namespace
