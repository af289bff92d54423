/*
 * Checks CRC_calc16 and the routines listed in CRC_variants against two slower references: the bit
 * loop below and the byte-wise CRC_bytes16. Input comes from generators with fixed seeds or from
 * index formulas, so a failure repeats on the next run. Offsets into an oversized buffer shift the
 * start address, which tries the head and tail handling of routines that take several bytes at a
 * time.
 */
#include "engine/util/crc.h"

#include "engine/util/crcvariants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The definition bit by bit: reflected polynomial 0xA001, least significant
// bit first, start 0xFBEA, no final xor.
uint32_t bitwiseCrc(const uint8_t *data, int32_t length)
{
    // The start value, the polynomial and the data bytes all fit in 16 bits and the shifts go
    // right, so the upper half of the result stays zero.
    uint32_t crc = 0xFBEA;
    for (int32_t i = 0; i < length; i++) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; bit++)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

} // namespace

TEST(Crc16, KnownValues)
{
    EXPECT_EQ(CRC_calc16("abc", 3), 0x535Au);
    EXPECT_EQ(CRC_calc16("", 0), 0xFBEAu);
    // A negative length counts as empty and gives back the start value.
    EXPECT_EQ(CRC_calc16("abc", -1), 0xFBEAu);
}

TEST(Crc16, MatchesTheBitwiseDefinitionAtEveryLengthAndAlignment)
{
    std::mt19937 random(1);
    // The spare bytes keep the worst case, offset 15 with length 1024, inside the 1040 bytes.
    std::vector<uint8_t> data(1024 + 16);
    for (auto &byte : data)
        byte = (uint8_t)random();
    for (int offset = 0; offset < 16; offset++)
        for (int32_t length = 0; length <= 300; length++)
            ASSERT_EQ(CRC_calc16(data.data() + offset, length), bitwiseCrc(data.data() + offset, length))
                << "offset " << offset << " length " << length;
    for (int trial = 0; trial < 200; trial++) {
        int offset = (int)(random() % 16);
        int32_t length = (int32_t)(random() % 1025);
        ASSERT_EQ(CRC_calc16(data.data() + offset, length), bitwiseCrc(data.data() + offset, length))
            << "offset " << offset << " length " << length;
    }
}

TEST(Crc16, EverySingleBitFlipChangesIt)
{
    std::vector<uint8_t> body(64);
    for (size_t i = 0; i < body.size(); i++)
        body[i] = (uint8_t)(i * 37 + 11);
    const uint32_t stored = CRC_calc16(body.data(), (int32_t)body.size());
    for (size_t i = 0; i < body.size(); i++)
        for (int bit = 0; bit < 8; bit++) {
            body[i] ^= (uint8_t)(1 << bit);
            EXPECT_NE(CRC_calc16(body.data(), (int32_t)body.size()), stored) << "byte " << i << " bit " << bit;
            // Flipping the same bit again restores the byte, so each round differs from the stored
            // body in one bit.
            body[i] ^= (uint8_t)(1 << bit);
        }
}

TEST(Crc16, UpperHalfIsZero)
{
    std::vector<uint8_t> data(4096, 0xFF);
    EXPECT_EQ(CRC_calc16(data.data(), (int32_t)data.size()) >> 16, 0u);
}

TEST(Crc16, EveryRoutineMatchesTheByteWiseOneAtEveryLengthAndAlignment)
{
    std::mt19937 random(7);
    std::vector<uint8_t> data(4096 + 64);
    for (auto &byte : data)
        byte = (uint8_t)random();
    for (const CrcVariant &variant : CRC_variants) {
        // A variant without a usable function is tested unconditionally.
        if (variant.usable && !variant.usable())
            continue;
        // A failed assertion in here leaves just the lambda, so the loops go on to the remaining
        // cases.
        auto check = [&](int offset, uint32_t length, uint32_t start) {
            ASSERT_EQ(variant.crc(start, data.data() + offset, length), CRC_bytes16(start, data.data() + offset, length))
                << variant.name << " offset " << offset << " length " << length << " start " << start;
        };
        for (int offset = 0; offset < 64; offset++) {
            for (uint32_t length = 0; length <= 160; length++)
                check(offset, length, 0xFBEA);
            for (int trial = 0; trial < 40; trial++)
                check(offset, (uint32_t)(random() % 4097), (uint32_t)(random() & 0xFFFF));
        }
        check(0, 4096, 0xFBEA);
        check(63, 4096, 0);
    }
}

TEST(Crc16, TheEntryPointTakesAFastRoutineAndStillMatchesTheDefinition)
{
    std::vector<uint8_t> data(100000);
    // The shifted term changes the pattern after each 128 bytes; i * 131 alone would repeat every
    // 256.
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (uint8_t)(i * 131 + (i >> 7));
    EXPECT_EQ(CRC_calc16(data.data(), (int32_t)data.size()), bitwiseCrc(data.data(), (int32_t)data.size()));
    EXPECT_EQ(CRC_calc16(data.data() + 1, 4095), bitwiseCrc(data.data() + 1, 4095));
}
