/*
 * Checks that the lookup table given to the span mappers is copied: the setter returns the
 * caller's array, and changing that array later leaves the shared copy alone.
 */
#include "engine/gfx/span.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(SpanLookup, CopiesTheTableAndReturnsItsArgument)
{
    uint8_t table[256];
    for (int i = 0; i < 256; i++)
        table[i] = (uint8_t)(i ^ 0x5A);
    EXPECT_EQ(SPAN_setLookupTable(table), table);
    table[0] = 0; // the mappers keep their own copy
    const uint8_t *shared = SPAN_lookuptable();
    EXPECT_NE(shared, table);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(shared[i], (uint8_t)(i ^ 0x5A)) << i;
}

} // namespace
