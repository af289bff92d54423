/*
 * Checks the string table reader on a hand-made image of 96 bytes: questions about the table,
 * switching its language, and finding a string's index by its id. The table function writes the
 * image, and the tests then damage single fields or pass a shorter length to see that nothing
 * outside the given bytes is used. Failure shows as 0 from STRTBL_info and as -1 from
 * STRTBL_findid.
 */
#include "engine/str/strtbl.h"

#include "engine/mem/byteorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Two languages, current 1; language 0 holds 1 string, language 1 holds 3.
// Id list at 64: ids 7, 300, 4464 -> strings 2, 0, 1.
Bytes table(uint32_t flags)
{
    // Bytes 4 to 23 hold the id list's offset, the flags, the language count, the current language
    // and two section offsets, 24 and 40. A section keeps its string count at +12. The id list
    // keeps its count at +8 and its 4-byte entries from +16, sorted by id as the binary search
    // needs.
    Bytes b(96, 0);
    MEM_putle(&b[4], 64, 4);
    MEM_putle(&b[8], flags, 4);
    MEM_putle(&b[12], 2, 2);
    MEM_putle(&b[14], 1, 2);
    MEM_putle(&b[16], 24, 4);
    MEM_putle(&b[20], 40, 4);
    MEM_putle(&b[24 + 12], 1, 4);
    MEM_putle(&b[40 + 12], 3, 4);
    MEM_putle(&b[64 + 8], 3, 4);
    const uint16_t entries[][2] = {{7, 2}, {300, 0}, {4464, 1}};
    for (int i = 0; i < 3; i++) {
        MEM_putle(&b[64 + 16 + 4 * i], entries[i][0], 2);
        MEM_putle(&b[64 + 18 + 4 * i], entries[i][1], 2);
    }
    return b;
}

TEST(StrTblInfo, AnswersEachQuestionAndZeroForOthers)
{
    // Bit 7 is set besides the remap bit, and the answer must still be 1, not 0x81.
    Bytes b = table(0x81);
    struct {
        int32_t what;
        uint32_t answer;
    } cases[] = {{STRTBL_CURRENT, 1}, {STRTBL_LANGUAGES, 2}, {STRTBL_STRINGS, 3}, {STRTBL_REMAPPED, 1},
                 {4, 0},              {-1, 0},              {1000, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(c.answer, STRTBL_info(b.data(), b.size(), c.what)) << "question " << c.what;
    EXPECT_EQ(0u, STRTBL_info(table(0x80).data(), 96, STRTBL_REMAPPED)) << "only bit 0 is the remap flag";
}

TEST(StrTblInfo, StringsOfALanguageTheImageDoesNotHoldAreZero)
{
    Bytes b = table(1);
    // The image holds languages 0 and 1, so 2 is the first number past them.
    STRTBL_setlanguage(b.data(), b.size(), 0, 2);
    EXPECT_EQ(2u, STRTBL_info(b.data(), b.size(), STRTBL_CURRENT)) << "the language is stored unchecked";
    EXPECT_EQ(0u, STRTBL_info(b.data(), b.size(), STRTBL_STRINGS)) << "past the language count";
    Bytes far = table(1);
    // The count would end at 0xFFFFFFF0 + 16, which wraps to 0 in 32 bits and would then seem to
    // lie inside the image.
    MEM_putle(&far[20], 0xFFFFFFF0u, 4);
    EXPECT_EQ(0u, STRTBL_info(far.data(), far.size(), STRTBL_STRINGS)) << "a section outside the image";
    EXPECT_EQ(0u, STRTBL_info(b.data(), 12, STRTBL_LANGUAGES)) << "a header cut short";
    EXPECT_EQ(0u, STRTBL_info(nullptr, 96, STRTBL_LANGUAGES));
}

TEST(StrTblSetLanguage, OnlyModeZeroChangesTheTable)
{
    Bytes b = table(1);
    for (int32_t mode : {1, -1, 7}) {
        STRTBL_setlanguage(b.data(), b.size(), mode, 0);
        // Compares the whole image with a new one, so a change to any byte would show.
        EXPECT_EQ(table(1), b) << "mode " << mode;
    }
    STRTBL_setlanguage(b.data(), b.size(), 0, 0);
    EXPECT_EQ(0u, STRTBL_info(b.data(), b.size(), STRTBL_CURRENT));
    EXPECT_EQ(1u, STRTBL_info(b.data(), b.size(), STRTBL_STRINGS));
    STRTBL_setlanguage(b.data(), b.size(), 0, 0x10001);
    EXPECT_EQ(1u, STRTBL_info(b.data(), b.size(), STRTBL_CURRENT)) << "kept as 16 bits";
}

TEST(StrTblFindId, BinarySearchByTheLowSixteenBits)
{
    Bytes b = table(1);
    const uint8_t *list = &b[64];
    struct {
        // 70000 - 65536 is 4464 and 0x10007 cuts to 7, so both are found. 8 falls between two ids,
        // 0 before the first and 65535 after the last.
        uint32_t id;
        int32_t index;
    } cases[] = {{7, 2}, {300, 0}, {4464, 1}, {70000, 1}, {0x10007, 2}, {8, -1}, {0, -1}, {65535, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(c.index, STRTBL_findid(c.id, list, 32)) << "id " << c.id;
}

TEST(StrTblFindId, AListPastTheBytesHeldFindsNothing)
{
    Bytes b = table(1);
    // Three entries end at 16 + 3 x 4 = 28, one byte more than is given.
    EXPECT_EQ(-1, STRTBL_findid(4464, &b[64], 27)) << "the last entry is cut";
    EXPECT_EQ(-1, STRTBL_findid(7, &b[64], 10)) << "the count itself is cut";
    // This count times 4 wraps to 4 in 32 bits, and 16 + 4 would seem to fit into the 32 bytes.
    MEM_putle(&b[64 + 8], 0x40000001u, 4);
    EXPECT_EQ(-1, STRTBL_findid(7, &b[64], 32)) << "a count far past the list";
    EXPECT_EQ(-1, STRTBL_findid(7, nullptr, 32));
}

TEST(StrTblCompareId, FirstMinusSecond)
{
    uint8_t a[4], b[4];
    MEM_putle(a, 300, 2);
    MEM_putle(b, 7, 2);
    EXPECT_EQ(293, STRTBL_compareid(a, b));
    EXPECT_EQ(-293, STRTBL_compareid(b, a));
    EXPECT_EQ(0, STRTBL_compareid(a, a));
    // Read as signed, 65535 would be -1 and sort before 0, which would break the binary search.
    MEM_putle(a, 65535, 2);
    MEM_putle(b, 0, 2);
    EXPECT_GT(STRTBL_compareid(a, b), 0) << "ids are unsigned";
}

} // namespace
