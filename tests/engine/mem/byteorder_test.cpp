/*
 * Checks reading and writing integers of a given byte count in big-endian and little-endian order.
 * Tables pin the exact bytes and the limits: counts above four act as four, and zero or negative
 * counts transfer nothing. A round trip then confirms that readers and writers agree for each
 * width from one to four.
 */
#include "engine/mem/byteorder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

TEST(ByteOrder, ReadersOverUnalignedBytes)
{
    // One byte in front so every read is unaligned.
    const uint8_t bytes[] = {0xEE, 0x12, 0x34, 0x56, 0x78, 0x9A};
    const uint8_t *p = bytes + 1;
    struct Case {
        int32_t n;
        uint32_t be, le;
    };
    const Case cases[] = {
        {1, 0x12, 0x12},
        {2, 0x1234, 0x3412},
        {3, 0x123456, 0x563412},
        {4, 0x12345678, 0x78563412},
        {6, 0x12345678, 0x78563412}, // never more than four bytes
        {0, 0, 0},
        {-2, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MEM_getbe(p, c.n), c.be) << "n " << c.n;
        EXPECT_EQ(MEM_getle(p, c.n), c.le) << "n " << c.n;
    }
}

TEST(ByteOrder, WritersReturnAddressAfterBytes)
{
    struct Case {
        bool big;
        int32_t n;
        int written;
        std::array<uint8_t, 4> expected;
    };
    // Short writes keep the low-order bytes of 0xAABBCCDD: two bytes big-endian give CC DD, three
    // little-endian give DD CC BB. The 0x55 entries are fill that must survive.
    const Case cases[] = {
        {true, 2, 2, {0xCC, 0xDD, 0x55, 0x55}},
        {false, 3, 3, {0xDD, 0xCC, 0xBB, 0x55}},
        {true, 6, 4, {0xAA, 0xBB, 0xCC, 0xDD}},
        {false, 6, 4, {0xDD, 0xCC, 0xBB, 0xAA}},
        {true, 1, 1, {0xDD, 0x55, 0x55, 0x55}},
        {true, 0, 0, {0x55, 0x55, 0x55, 0x55}},
        {false, 0, 0, {0x55, 0x55, 0x55, 0x55}},
        {false, -1, 0, {0x55, 0x55, 0x55, 0x55}},
    };
    for (const Case &c : cases) {
        uint8_t buffer[7];
        std::fill(std::begin(buffer), std::end(buffer), 0x55);
        uint8_t *p = buffer + 1;
        uint8_t *after = c.big ? MEM_putbe(p, 0xAABBCCDD, c.n) : MEM_putle(p, 0xAABBCCDD, c.n);
        EXPECT_EQ(after, p + c.written) << (c.big ? "be" : "le") << " n " << c.n;
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(p[k], c.expected[k]) << (c.big ? "be" : "le") << " n " << c.n << " byte " << k;
        // These bytes border the four-byte window at p, so a write outside it on either side shows
        // up.
        EXPECT_EQ(buffer[0], 0x55);
        EXPECT_EQ(buffer[5], 0x55);
    }
}

TEST(ByteOrder, RoundTrip)
{
    uint8_t buffer[4];
    for (int32_t n = 1; n <= 4; n++) {
        // Shifting a 32-bit value by 32 is undefined, so four bytes get their own mask. For n = 3
        // the mask is 0xFFFFFF, leaving 0xABCDEF.
        uint32_t mask = n == 4 ? 0xFFFFFFFF : (1u << (8 * n)) - 1;
        MEM_putle(buffer, 0x89ABCDEF, n);
        EXPECT_EQ(MEM_getle(buffer, n), 0x89ABCDEF & mask);
        MEM_putbe(buffer, 0x89ABCDEF, n);
        EXPECT_EQ(MEM_getbe(buffer, n), 0x89ABCDEF & mask);
    }
}

} // namespace
