// The scene's data writers: page layouts packed and written as the game
// reads them, animation texts refused line by line, and the render
// parameter text checked and installed.
#include "tools/zantdata/rparms_writer.h"
#include "tools/zantdata/tpl_writer.h"
#include "tools/zantdata/txb_writer.h"

#include "game/present/scene/renderkeys.h"
#include "game/present/tpage/tpage.h"
#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using TplWriter = HeapZeroTest;

// The slots are given out of order to show the sorting. On a page of 256 by 200 the two shirts
// fill the shelf at 0; the number (128 wide) and two faces (64 each) fill the one at 128, which
// ends at 192. The sock is 16 high and 192 + 16 = 208 passes 200, so it opens the second page.
TEST_F(TplWriter, SlotsPackIntoShelvesAndTheGameReadsThemBack)
{
    std::vector<TplSlotSize> slots = {{"face", 64, 64}, {"shrt", 128, 128}, {"face", 64, 64},
                                      {"sock", 32, 16}, {"shrt", 128, 128}, {"numb", 128, 64}};
    std::vector<TplPage> pages;
    std::string error, text;
    ASSERT_TRUE(TPLW_pack(slots, {256, 200, 0, "RGB_565", "kit"}, &pages, &error)) << error;
    ASSERT_EQ(pages.size(), 2u);
    // Falling heights, left to right: the two shirts, then the number and
    // the faces on the next shelf, then the sock on a page of its own.
    std::vector<std::vector<int32_t>> expected = {{0, 0}, {128, 0}, {0, 128}, {128, 128}, {192, 128}};
    ASSERT_EQ(pages[0].slots.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(pages[0].slots[i].u, expected[i][0]) << i;
        EXPECT_EQ(pages[0].slots[i].v, expected[i][1]) << i;
    }
    EXPECT_EQ(pages[1].name, "kit1");
    EXPECT_EQ(pages[1].slots[0].name, "sock");
    ASSERT_TRUE(TPLW_text(pages, &text, &error)) << error;
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.substr(text.size() - 4), "}\n}\n");

    ASSERT_EQ(TPAGE_init(4, 8), 1);
    // The text goes straight from the writer to the game's own reader, so a change of format on
    // one side alone fails here.
    ASSERT_EQ(TPAGE_load(text.data(), (uint32_t)text.size(), 0), 1);
    ASSERT_EQ(TPAGE_slotCount(), 6);
    // Slots are numbered through all pages in packed order: shirts 0 and 1, number 2, faces 3 and
    // 4, sock 5. Claiming a name takes its first free slot, so asking for the same name again
    // gives the next one.
    EXPECT_EQ(TPAGE_claimSlot("face"), 3);
    EXPECT_EQ(TPAGE_claimSlot("face"), 4) << "one slot per variant";
    // Slot 5 is the sock, so it must point at the second page although its number runs on from the
    // first.
    EXPECT_EQ(TPAGE_getSlot(5)->page, TPAGE_getPage(1));
    EXPECT_EQ(TPAGE_getPage(0)->type, 4);
    TPAGE_shutdown();
}

TEST(TplWriterFaults, RefusesWhatNoPageCouldHold)
{
    // Slot names of 16 letters and of none stand just outside the limits of 1 to 15. A width of 0
    // is refused with the same words as one too wide for the page. The cases with an empty layout
    // take the defaults of TplPageLayout, so the 512 wide slot relies on the default page being
    // smaller.
    struct Case {
        std::vector<TplSlotSize> slots;
        TplPageLayout layout;
        const char *reason;
    } cases[] = {
        {{{"abcdefghijklmnop", 8, 8}}, {}, "not 1 to 15"},
        {{{"", 8, 8}}, {}, "not 1 to 15"},
        {{{"a b", 8, 8}}, {}, "without blanks"},
        {{{"big", 512, 8}}, {}, "does not fit"},
        {{{"none", 0, 8}}, {}, "does not fit"},
        {{{"a", 8, 8}}, {256, 256, 0, "RGB_888", "p"}, "unknown texture type"},
        {{{"a", 8, 8}}, {4096, 256, 0, "RGB_565", "p"}, "outside 1..2048"},
        {{{"a", 8, 8}}, {256, 256, 0, "RGB_565", "pagenamesoverlong"}, "page name"},
    };
    for (const Case &c : cases) {
        std::vector<TplPage> pages;
        std::string error;
        EXPECT_FALSE(TPLW_pack(c.slots, c.layout, &pages, &error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(TxbWriter, RefusesLinesItCannotTake)
{
    struct Case {
        const char *text;
        const char *error;
    } cases[] = {
        {"track eyes\n", "line 1: a track before any animation"},
        {"animation a\nkey k0 1\n", "line 2: a key before any track"},
        {"animation a\ntrack eyes speed=fast\n", "line 2: bad track field 'speed=fast'"},
        {"animation a\ntrack eyes start=40000\n", "line 2: bad track field"},
        {"animation a\ntrack eyes\nkey k0\n", "line 3: a key is a slot name and a value"},
        {"animation a\ntrack eyes\nkey k0 1 2\n", "line 3: a key is a slot name and a value"},
        {"animation a b\n", "line 1: an animation line names one animation"},
        {"animation abcdefghijklmnop\n", "line 1: animation name"},
        {"# fine\nblink\n", "line 2: unknown line 'blink'"},
        {"animation a\ntrack eyes\n", "animation a: track eyes has no keys"},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> block;
        std::string error;
        EXPECT_FALSE(TXBW_build(c.text, &block, &error)) << c.text;
        // The message is compared from its first character, so it must begin with the expected
        // words but may go on with more detail.
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
    }
}

TEST(RparmsWriter, EveryGroupMustNameAValueAndEveryRecordBeWhole)
{
    // A full text has a group of five words for each key in each of 4 weathers and 3 times. The
    // groups come to 768, that is 12 records of 64 keys, so a group added at the end is number
    // 769; a new entry in RENDER_PARAM_KEYS moves that number in the cases below.
    std::string whole;
    for (const char *weather : {"clear", "hot", "rain", "snow"})
        for (const char *time : {"day", "dusk", "night"})
            for (const RenderParamKey &key : RENDER_PARAM_KEYS)
                whole += std::string(weather) + " " + time + " " + key.object + " " + key.key + " 0\n";
    std::string error;
    EXPECT_TRUE(RPARMSW_check(whole, &error)) << error;
    struct Case {
        std::string text;
        const char *error;
    } cases[] = {
        {whole + "clear day ball ambient:min zz\n", "group 769 names no value"},
        {whole + "fog day ball ambient:min 0\n", "group 769 names no value"},
        {whole + "clear day ball\n", "the text ends inside a group"},
        {whole.substr(whole.find('\n') + 1), "clear day gives no player ambclothes"},
    };
    for (const Case &c : cases) {
        // The same error string serves every case, so a refusal has to replace its text; a message
        // added to the last one would fail the comparison from the start.
        EXPECT_FALSE(RPARMSW_check(c.text, &error));
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
    }
}

TEST(RparmsWriter, TheSourceIsWholeAndInstalledAsItIs)
{
    TempFolder root;
    std::string error;
    // The writer is given the install's root and must make the folders below it, since the
    // temporary folder is new.
    ASSERT_TRUE(RPARMSW_writeinstall(root.path(), &error)) << error;
    std::ifstream in(root.file("data/enviro/rparms.txt"));
    // The extra parentheses keep this from being read as a function declaration. A file that did
    // not open gives an empty text, which the search below fails on.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(RPARMSW_check(text, &error)) << error;
    // The words must stand with single blanks between them, as the search is for the exact run of
    // characters.
    EXPECT_NE(text.find("rain night pitch nlinesargb"), std::string::npos);
}

} // namespace
