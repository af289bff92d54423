// The credits file's parser and the credits' page times.
#include "game/fe/screens/start/creditlist.h"

#include "engine/mem/heap.h"
#include "game/fe/res/feres.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Credits : public ::testing::Test {
protected:
    void SetUp() override
    {
        MEM_resetheaps();
        MEM_defaultflags = 0;
        ASSERT_GT(MEM_init(32 << 20), 0);
        FERES_init(0, "", "", "");
    }
    void TearDown() override
    {
        CREDITS_freeList(&list);
        FERES_shutdown();
        MEM_shutdown();
    }
    int32_t parse(const std::u16string &text)
    {
        return credit_list(&list, text.data(), (int32_t)text.size());
    }
    std::u16string line(int32_t block, int32_t n) const
    {
        return list.blocks[block]->lines[n];
    }
    CreditList list = {};
};

TEST_F(Credits, RecordsOpenBlocksAndAddLinesInFileOrder)
{
    // A line before any block is dropped; the line feed after each record's
    // TAB belongs to the next title field and does not change its number.
    ASSERT_EQ(parse(u"0\tx\tlost\t\n501\tx\tFirst\r\n\t\n0\tx\tSecond\t\n502\t\tThird"), 2);
    EXPECT_EQ(list.blocks[0]->title, 501);
    ASSERT_EQ(list.blocks[0]->count, 2);
    EXPECT_EQ(line(0, 0), u"First \n");
    EXPECT_EQ(line(0, 1), u"Second");
    EXPECT_EQ(list.blocks[1]->title, 502);
    ASSERT_EQ(list.blocks[1]->count, 1);
    EXPECT_EQ(line(1, 0), u"Third");
}

TEST_F(Credits, ALineOfMoreThan511CharactersIsCutAndTheRestStartsTheNextField)
{
    std::u16string text = u"7\t\t" + std::u16string(512, u'a') + u"b\t";
    ASSERT_EQ(parse(text), 1);
    ASSERT_EQ(list.blocks[0]->count, 1);
    EXPECT_EQ(line(0, 0), std::u16string(511, u'a'));
    // "ab" became the next title field: a number of 0 keeps the block.
}

TEST_F(Credits, BlocksPast130AndLinesPast100AreDropped)
{
    std::u16string text;
    for (int b = 0; b < 131; b++) {
        text += u"9\t\tline\t";
        if (b == 0)
            for (int l = 0; l < 120; l++)
                text += u"0\t\tmore\t";
    }
    EXPECT_EQ(parse(text), 130);
    EXPECT_EQ(list.blocks[0]->count, 100);
    EXPECT_EQ(list.blocks[129]->count, 1);
}

TEST_F(Credits, OnlyTheBuffersWorthOfTheFileIsRead)
{
    // Unbounded, the last field of spaces would run on into "1" and open a block.
    std::u16string text(CREDIT_BUFFERBYTES / 2, u' ');
    text += u"1\t\tlate\t";
    EXPECT_EQ(parse(text), 0) << "the record past the buffer's end is not read";
    EXPECT_EQ(parse(text.substr(1)), 1) << "one unit earlier it is";
    EXPECT_EQ(parse(u""), 0);
    EXPECT_EQ(credit_list(&list, nullptr, 5), 0);
}

TEST_F(Credits, APageStaysLongerForMoreLinesUpToSeven)
{
    struct Case {
        int32_t lines, ticks;
    } cases[] = {{0, 100}, {1, 100}, {2, 200}, {6, 400}, {7, 450}, {8, 400}, {9, 400}, {100, 400}};
    for (const Case &c : cases)
        EXPECT_EQ(CREDITS_pageTime(c.lines), c.ticks) << c.lines;
}

} // namespace
