#include "engine/util/crc.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Crc16, KnownValues)
{
    EXPECT_EQ(CRC_calc16("abc", 3), 0x535Au);
    EXPECT_EQ(CRC_calc16("", 0), 0xFBEAu);
    EXPECT_EQ(CRC_calc16("abc", -1), 0xFBEAu);
}
