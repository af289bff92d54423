// The shape card of every format and table type, drawn in software (at 8
// bits through the palette built from its colours), against its goldens
// exactly; and what the card makes of bytes that are no file.
#include "tools/shapelab/shapecard.h"

#include "tests/support/heap_zero.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ShapeCard = HeapZeroTest;

TEST_F(ShapeCard, BuiltInCardMatchesItsGoldens)
{
    std::vector<uint8_t> file = CARD_builtin();
    for (int32_t bits : {8, 16, 32}) {
        ImagePicture card;
        std::string error;
        ASSERT_TRUE(CARD_draw(file, bits, &card, &error)) << error;
        std::string report;
        const char *name = bits == 8 ? "shapelab_card_8bit" : bits == 16 ? "shapelab_card_565" : "shapelab_card_8888";
        EXPECT_TRUE(IMAGEIO_golden(name, card, 0, 0, &report)) << report;
    }
    EXPECT_EQ(MEM_checkall(), 1);
}

TEST_F(ShapeCard, BytesThatAreNoShapeFileAreRefused)
{
    std::vector<uint8_t> file = CARD_builtin();
    ImagePicture card;
    std::string error;
    std::vector<uint8_t> wrong = file;
    wrong[0] = 'X';
    EXPECT_FALSE(CARD_draw(wrong, 32, &card, &error));
    EXPECT_EQ(error, "not a shape file (no SHPI or SHPS signature)");
    std::vector<uint8_t> cut(file.begin(), file.begin() + (long)file.size() / 2);
    EXPECT_FALSE(CARD_draw(cut, 32, &card, &error));
    EXPECT_EQ(error, "damaged shape file");
}

} // namespace
