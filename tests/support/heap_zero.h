// A fixture for tests of code that takes its blocks from heap 0: a fresh heap 0
// over its own 8 MB mapping for each test.
#pragma once

#include "engine/mem/heap.h"

#include <gtest/gtest.h>

class HeapZeroTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MEM_resetheaps();
        MEM_defaultflags = 0;
        ASSERT_GT(MEM_init(8 << 20), 0);
    }

    void TearDown() override { MEM_shutdown(); }
};
