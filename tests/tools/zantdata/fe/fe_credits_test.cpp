// The credits file the data builder writes, read back by the credits
// screen's own parser, and the sources it refuses.
#include "tools/zantdata/fe/fe_credits.h"

#include "game/fe/res/feres.h"
#include "game/fe/screens/start/creditlist.h"
#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Tears down in the reverse order of set-up: the parsed list is freed while the resource system
// and the heap are still up.
class CreditsSource : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        FERES_init(0, "", "", "");
    }
    void TearDown() override
    {
        CREDITS_freeList(&list);
        FERES_shutdown();
        HeapZeroTest::TearDown();
    }
    // The unnamed stream closes at the end of its statement, so the text is fully on disk before
    // the builder opens the file. Each call overwrites the same file.
    bool build(const std::string &text, std::vector<uint8_t> *bytes, std::string *error)
    {
        std::string file = folder.file("credits.txt");
        std::ofstream(file) << text;
        return FECRED_build(file, bytes, error);
    }
    TempFolder folder;
    // Starts zeroed, so TearDown has an empty list to free in the test that parses nothing.
    CreditList list = {};
};

TEST_F(CreditsSource, BlocksAndLinesReachTheScreensParserAsWritten)
{
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(build("# made up\n= 7801\nMara Velden\n\nIlse Brandvøld\n= 65535\nThe end\n", &bytes, &error))
        << error;
    // The file holds 16-bit characters with the low byte first. The letter ø is C3 B8 in the UTF-8
    // source and F8 00 in the output, joined here to 0x00F8.
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); i++)
        text[i] = (char16_t)(bytes[2 * i] | bytes[2 * i + 1] << 8);
    // The count has to be right before blocks[0] and blocks[1] are read.
    ASSERT_EQ(credit_list(&list, text.data(), (int32_t)text.size()), 2);
    EXPECT_EQ(list.blocks[0]->title, 7801);
    ASSERT_EQ(list.blocks[0]->count, 2);
    EXPECT_EQ(std::u16string(list.blocks[0]->lines[0]), u"Mara Velden");
    EXPECT_EQ(std::u16string(list.blocks[0]->lines[1]), u"Ilse Brandvøld");
    EXPECT_EQ(list.blocks[1]->title, 65535);
    ASSERT_EQ(list.blocks[1]->count, 1);
    EXPECT_EQ(std::u16string(list.blocks[1]->lines[0]), u"The end");
}

TEST_F(CreditsSource, WhatTheScreenWouldCutOrDropIsRefusedWithFileAndLine)
{
    std::string blocks, lines = "= 5\n";
    for (int i = 0; i < 131; i++)
        blocks += "= 5\nline\n";
    for (int i = 0; i < 101; i++)
        lines += "line\n";
    struct Case {
        const char *what;
        std::string text, message;
    } cases[] = {
        {"a line before a block", "stray\n= 5\nline\n", ":1: a credit line before the first block"},
        {"a title that is no id", "= five\nline\n", ":1: a block opens with"},
        {"a title of 0", "= 0\nline\n", ":1: a block opens with"},
        {"a block without lines", "= 5\n# none\n= 6\nline\n", ":1: the block has no lines"},
        {"the last block without lines", "= 5\nline\n= 6\n", ":3: the block has no lines"},
        {"a long line", "= 5\n" + std::string(512, 'x') + "\n", ":2: a line of more than 511"},
        {"a TAB", "= 5\nleft\tright\n", ":2: a TAB"},
        {"not UTF-8", "= 5\n\xC3(\n", ":2: the line is not UTF-8"},
        {"131 blocks", blocks, ":261: more than 130 blocks"},
        {"101 lines", lines, ":102: more than 100 lines"},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(build(c.text, &bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    // The longest line still allowed, against the 512 characters refused above.
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(build("= 5\n" + std::string(511, 'x') + "\n", &bytes, &error)) << error;
}

} // namespace
