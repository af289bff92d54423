// A fixture for tests that look at the names of the blocks code allocates:
// heap 0 as HeapZeroTest makes it, and heap 3 over its own mapping keeping
// names, made the engine's default heap for the test.
#pragma once

#include "engine/mem/heap.h"
#include "platform/vm/vm.h"
#include "tests/support/heap_zero.h"

class NamedHeapTest : public HeapZeroTest {
protected:
    static constexpr int32_t NAMED = 3;
    static constexpr int32_t BYTES = 16 << 20;

    void SetUp() override
    {
        HeapZeroTest::SetUp();
        range_ = SYS_mapmemory(BYTES);
        ASSERT_NE(range_, nullptr);
        ASSERT_GT(MEM_createheap(NAMED, "NAMED", range_, BYTES, 16, 16, 16, false, true, false, nullptr), 0);
        MEM_defaultflags = NAMED;
    }

    void TearDown() override
    {
        MEM_defaultflags = 0;
        MEM_destroyheap(NAMED);
        SYS_unmapmemory(range_, BYTES);
        HeapZeroTest::TearDown();
    }

private:
    void *range_ = nullptr;
};
