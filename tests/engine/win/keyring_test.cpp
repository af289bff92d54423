/*
 * Pushes keys into one shared key ring and checks what counting, peeking and reading give back. A
 * packed key holds the second push argument in its high 16 bits and the character or key code in
 * the low 16; an empty ring reads as 0. The fixture sets the size to 32 around each case, which
 * also empties the ring.
 */
#include "engine/win/keyring.h"

#include <gtest/gtest.h>

namespace {

class KeyRingTest : public ::testing::Test {
protected:
    void SetUp() override { GRAPH_setkeyringsize(32); }
    void TearDown() override { GRAPH_setkeyringsize(32); }
};

TEST_F(KeyRingTest, HoldsThirtyTwoAndTheThirtyThirdLosesTheOldest)
{
    for (int i = 1; i <= 32; i++)
        GRAPH_pushkey(i, 16, 0);
    EXPECT_EQ(GRAPH_keycount(), 32);
    EXPECT_EQ(GRAPH_peekkey(), 16 * 65536 + 1);
    GRAPH_pushkey(33, 16, 0);
    EXPECT_EQ(GRAPH_keycount(), 32);
    for (int i = 2; i <= 33; i++)
        EXPECT_EQ(GRAPH_readkey(), 16 * 65536 + i);
    EXPECT_EQ(GRAPH_readkey(), 0);
}

TEST_F(KeyRingTest, SizesAreClampedAndARingOfOneHoldsOne)
{
    const struct {
        int asked, size;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {8, 8}, {32, 32}, {40, 32}};
    for (const auto &c : cases) {
        GRAPH_setkeyringsize(c.asked);
        EXPECT_EQ(GRAPH_keyringsize(), c.size) << c.asked;
        // One push more than fits, so 'a' is lost and 'b' is read first. The next resize discards
        // whatever is left over.
        for (int i = 0; i < c.size + 1; i++)
            GRAPH_pushkey('a' + i, 30, 0);
        EXPECT_EQ(GRAPH_keycount(), c.size) << c.asked;
        EXPECT_EQ(GRAPH_readkey() & 0xFFFF, 'a' + 1) << c.asked;
    }
    GRAPH_setkeyringsize(0);
    GRAPH_pushkey('x', 45, 0);
    EXPECT_EQ(GRAPH_readkey(), 45 * 65536 + 'x');
    EXPECT_EQ(GRAPH_readkey(), 0);
}

TEST_F(KeyRingTest, SettingTheSizeEmptiesTheRing)
{
    GRAPH_pushkey('q', 16, 0);
    GRAPH_setkeyringsize(16);
    EXPECT_EQ(GRAPH_readkey(), 0);
}

TEST_F(KeyRingTest, KeylessEventsAreTranslatedAndUntranslatableOnesDropped)
{
    GRAPH_pushkey(0, 0, 0);  // no key at all: dropped
    GRAPH_pushkey(0, 30, 0); // the A key: 'a' with nothing held
    GRAPH_pushkey(0, 59, 0); // F1: its key code
    EXPECT_EQ(GRAPH_peekkey(), 30 * 65536 + 'a');
    EXPECT_EQ(GRAPH_keycount(), 2) << "the peek dropped the untranslatable event only";
    EXPECT_EQ(GRAPH_readkey(), 30 * 65536 + 'a');
    // F1 has no character, so its low half is 59 << 8, which is 0x3B00.
    EXPECT_EQ(GRAPH_readkey(), 59 * 65536 + 0x3B00);
    EXPECT_EQ(GRAPH_readkey(), 0);
}

} // namespace
