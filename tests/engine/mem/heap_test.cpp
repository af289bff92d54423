#include "engine/mem/heap.h"

#include "engine/debug/abort.h"
#include "platform/vm/vm.h"
#include "tests/support/abortcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

HeapBlock *headerOf(void *data)
{
    return static_cast<HeapBlock *>(data) - 1;
}

constexpr int32_t kHeapBytes = 1 << 20;

// The random runs' numbers: a linear congruential generator's high bits.
struct Lcg {
    uint32_t seed;
    uint32_t operator()()
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
};

class HeapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MEM_resetheaps();
        MEM_defaultflags = 0;
        MEM_lasterror = 0;
        capturedaborts().clear();
        previous_ = DBG_setabort(captureabort);
        for (auto &range : ranges_)
            range = static_cast<uint8_t *>(SYS_mapmemory(kHeapBytes));
    }

    void TearDown() override
    {
        MEM_resetheaps();
        DBG_setabort(previous_);
        for (auto &range : ranges_)
            SYS_unmapmemory(range, kHeapBytes);
    }

    // A heap over range i with the given shape.
    int32_t make(int32_t n, int32_t granularity, int32_t alignment, int32_t trailer, bool guard, bool names,
                 int32_t size = kHeapBytes, int range = 0)
    {
        return MEM_createheap(n, "TEST", ranges_[range], size, granularity, alignment, trailer, guard, names, false,
                              nullptr);
    }

    // The header at a link's offset in range i.
    HeapBlock *linked(uint32_t offset, int range = 0) { return (HeapBlock *)(ranges_[range] + offset); }

    uint32_t offsetOf(const void *block, int range = 0)
    {
        return (uint32_t)((const uint8_t *)block - ranges_[range]);
    }

    // Blocks first, middle and last in a guarded heap 3 that keeps names, the
    // middle one freed: first has a free block after it.
    void freeBetween(const char *first, int32_t middle, uint8_t **a, uint8_t **c)
    {
        ASSERT_GT(make(3, 8, 32, 16, true, true, 8192), 0);
        *a = static_cast<uint8_t *>(MEM_alloc(first, 40, 3));
        void *b = MEM_alloc("middle", middle, 3);
        *c = static_cast<uint8_t *>(MEM_alloc("last", 40, 3));
        MEM_free(b);
    }

    // Data bytes from a block's header to the next header.
    uint32_t extentOf(void *data) { return headerOf(data)->next - offsetOf(headerOf(data)) - 16; }

    uint8_t *ranges_[2] = {};
    DbgAbortHandler previous_ = nullptr;
};

// ---- layout of a block ----------------------------------------------------------

TEST_F(HeapTest, SmallRequestsReserveEightBytesButKeepTheirSize)
{
    // Like "audclass": granularity 8, guard words and names kept.
    ASSERT_GT(make(3, 8, 32, 16, true, true), 0);
    for (int32_t size = 0; size <= 8; size++) {
        uint8_t *data = static_cast<uint8_t *>(MEM_alloc("ab", size, 3));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(MEM_blocksize(data), size);
        EXPECT_EQ(std::memcmp(data + size, "BEND", 4), 0) << size;
        EXPECT_EQ(MEM_blockname(data), (const char *)data + size + 16);
        EXPECT_STREQ(MEM_blockname(data), "ab");
        // 16 + 8 reserved + 16 trailer + 3 name, rounded up to 8, less the header.
        EXPECT_EQ(extentOf(data), 32u) << size;
        EXPECT_EQ(MEM_blockflags(data) & (MEM_NAMED | MEM_GUARDED), MEM_NAMED | MEM_GUARDED);
    }
    EXPECT_EQ(MEM_checkheap(3), 1);
}

TEST_F(HeapTest, ExtentFollowsSizeTrailerNameAndExtra)
{
    ASSERT_GT(make(3, 16, 64, 16, false, true), 0);
    struct Case {
        int32_t size;
        const char *name;
        int32_t flags;
        uint32_t extent;
    } cases[] = {
        {0, nullptr, 0, 32},          // 16 + 8 + 16 = 40 -> 48
        {9, nullptr, 0, 32},          // 16 + 9 + 16 = 41 -> 48
        {16, "x", 0, 48},             // 16 + 16 + 16 + 2 = 50 -> 64
        {100, "block", 0, 128},       // 16 + 100 + 16 + 6 = 138 -> 144
        {100, "block", MEM_EXTRA, 192},
    };
    for (const Case &c : cases) {
        void *data = MEM_alloc(c.name, c.size, 3 | c.flags);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(extentOf(data), c.extent) << c.size << " " << (c.name ? c.name : "-");
        EXPECT_EQ(MEM_trailersize(c.name, 3), 16 + (c.name ? (int32_t)std::strlen(c.name) + 1 : 0));
        EXPECT_EQ(MEM_blockname(data) != nullptr, c.name != nullptr);
    }
}

TEST_F(HeapTest, FourthTrailerWordIsClearedOnlyInsideTheTrailer)
{
    ASSERT_GT(make(3, 8, 8, 16, false, false), 0);
    uint8_t *data = static_cast<uint8_t *>(MEM_alloc(nullptr, 20, 3));
    std::memset(data + 20, 0xAA, 16);
    MEM_free(data);
    data = static_cast<uint8_t *>(MEM_alloc(nullptr, 20, 3 | MEM_CLEARWORD));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[20 + 11], 0xAA);
    EXPECT_EQ(data[20 + 12] | data[20 + 13] | data[20 + 14] | data[20 + 15], 0);
    EXPECT_TRUE(MEM_blockflags(data) & MEM_CLEARWORD);

    // Without a trailer the word would be the next block's header.
    ASSERT_GT(make(4, 8, 8, 0, false, false, kHeapBytes, 1), 0);
    void *first = MEM_alloc(nullptr, 8, 4 | MEM_CLEARWORD);
    void *second = MEM_alloc(nullptr, 8, 4);
    EXPECT_FALSE(MEM_blockflags(first) & MEM_CLEARWORD);
    EXPECT_EQ(headerOf(second)->kind, MEM_KIND_ALLOCATED);
    EXPECT_EQ(MEM_checkheap(4), 1);
}

// ---- creating heaps -------------------------------------------------------------

TEST_F(HeapTest, CreatedHeapHasSentinelsAroundOneFreeBlock)
{
    int32_t free = make(3, 16, 64, 16, true, true, 4096);
    // First free data: the first multiple of 64 above base + 16 + 127; HIGH at
    // base + 4096 - 16 - 48.
    uint32_t firstHeader = 192 - 16;
    uint32_t high = 4096 - 16 - 48;
    EXPECT_EQ(free, (int32_t)(high - firstHeader - 16));
    HeapBlock *low = linked(0);
    EXPECT_EQ(low->kind, MEM_KIND_SENTINEL);
    EXPECT_EQ(low->flags, 3 | MEM_SENTINEL | MEM_GUARDED | MEM_NAMED);
    EXPECT_EQ(low->size, 64u);
    EXPECT_EQ(low->previous, MEM_NOLINK);
    EXPECT_EQ(low->next, firstHeader);
    EXPECT_STREQ((const char *)ranges_[0] + 16 + 64 + 16, "TEST LOW");
    HeapBlock *highBlock = linked(high);
    EXPECT_EQ(highBlock->kind, MEM_KIND_SENTINEL);
    EXPECT_EQ(highBlock->flags, 3 | MEM_SENTINEL | MEM_HIGH | MEM_GUARDED | MEM_NAMED);
    EXPECT_EQ(highBlock->next, MEM_NOLINK);
    EXPECT_EQ(highBlock->previous, firstHeader);
    EXPECT_STREQ((const char *)highBlock + 16 + 16, "TEST HIGH");
    EXPECT_EQ(linked(firstHeader)->kind, MEM_KIND_FREE);
    EXPECT_EQ(MEM_largestfreein(3), free);
    EXPECT_EQ(MEM_heaptrailer(3), 16);
    EXPECT_EQ(MEM_checkheap(3), 1);
}

TEST_F(HeapTest, HeapSlotsAreHandedOutFromThreeAndTheSeventeenthIsRefused)
{
    EXPECT_EQ(MEM_freeheapslot(), 3);
    ASSERT_GT(MEM_initdefaultheap(ranges_[0], kHeapBytes), 0);
    void *kept = MEM_alloc("kept", 100, 0);
    std::memset(kept, 0x5A, 100);
    // Thirteen small heaps inside heap 0 take slots 3 to 15.
    for (int32_t i = 0; i < 13; i++) {
        int32_t n = MEM_freeheapslot();
        ASSERT_EQ(n, 3 + i);
        void *memory = MEM_alloc("sub", 4096, 0);
        ASSERT_GT(MEM_createheap(n, "sub", memory, 4096, 8, 8, 0, false, false, false, nullptr), 0);
    }
    EXPECT_EQ(MEM_freeheapslot(), 16);
    // Slot 16 would be slot 0 again: it is refused and heap 0 stays as it was.
    void *memory = MEM_alloc("seventeenth", 4096, 0);
    EXPECT_EQ(MEM_createheap(16, "x", memory, 4096, 8, 8, 0, false, false, false, nullptr), 0);
    EXPECT_EQ(capturedaborts().size(), 1u);
    EXPECT_NE(capturedaborts().back().find("MEM_createheap"), std::string::npos);
    EXPECT_EQ(MEM_checkall(), 1);
    EXPECT_EQ(((uint8_t *)kept)[99], 0x5A);
    EXPECT_EQ(MEM_free(kept), 1);
    EXPECT_EQ(MEM_destroyheap(15), 1);
    EXPECT_EQ(MEM_destroyheap(15), 0);
    EXPECT_EQ(MEM_freeheapslot(), 15);
}

TEST_F(HeapTest, BadHeapParametersAreRefused)
{
    struct Case {
        int32_t n, size, granularity, alignment, trailer;
        bool guard;
        int offset;
    } cases[] = {
        {-1, 4096, 8, 8, 0, false, 0},
        {3, 4096, 12, 16, 0, false, 0},  // granularity not a power of two
        {3, 4096, 16, 8, 0, false, 0},   // alignment below the granularity
        {3, 4096, 8, 8, 0, true, 0},     // no room for the guard word
        {3, 160, 8, 8, 0, false, 0},     // too small for sentinels and a free block
        {3, 4096, 8, 8, 0, false, 4},    // base not 8-byte aligned
    };
    for (const Case &c : cases) {
        capturedaborts().clear();
        EXPECT_EQ(MEM_createheap(c.n, "bad", ranges_[0] + c.offset, c.size, c.granularity, c.alignment, c.trailer,
                                 c.guard, false, false, nullptr),
                  0);
        EXPECT_EQ(capturedaborts().size(), 1u);
    }
    EXPECT_EQ(MEM_freeheapslot(), 3);
}

// ---- choosing and splitting ---------------------------------------------------------

TEST_F(HeapTest, FreeBlockUpTo64BytesLargerIsGivenWholeBeyondThatSplit)
{
    struct Case {
        uint32_t slack;
        bool split;
    } cases[] = {{56, false}, {64, false}, {72, true}};
    for (const Case &c : cases) {
        MEM_resetheaps();
        int32_t free = make(3, 8, 8, 0, false, false, 4096);
        // A request whose extent is the free block less the slack.
        int32_t size = free - (int32_t)c.slack;
        void *data = MEM_alloc(nullptr, size, 3);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(MEM_blocksize(data), size);
        EXPECT_EQ(MEM_largestfreein(3), c.split ? (int32_t)c.slack - 16 : 0) << c.slack;
        EXPECT_EQ(extentOf(data), c.split ? (uint32_t)size : (uint32_t)free) << c.slack;
        EXPECT_EQ(MEM_checkheap(3), 1);
    }
}

class HeapFitTest : public HeapTest {
protected:
    // Free blocks of 96, 200 and 200 bytes between allocated separators, and
    // nothing else free.
    void SetUp() override
    {
        HeapTest::SetUp();
        ASSERT_GT(make(3, 8, 8, 0, false, false, 8192), 0);
        small_ = MEM_alloc(nullptr, 96, 3);
        MEM_alloc(nullptr, 8, 3);
        lower_ = MEM_alloc(nullptr, 200, 3);
        MEM_alloc(nullptr, 8, 3);
        upper_ = MEM_alloc(nullptr, 200, 3);
        MEM_alloc(nullptr, 8, 3);
        ASSERT_NE(MEM_alloc(nullptr, MEM_largestfreein(3), 3), nullptr);
        ASSERT_EQ(MEM_largestfreein(3), 0);
        MEM_free(small_);
        MEM_free(lower_);
        MEM_free(upper_);
    }

    void *small_ = nullptr, *lower_ = nullptr, *upper_ = nullptr;
};

TEST_F(HeapFitTest, FirstFitTakesTheLowestBlockThatFits)
{
    EXPECT_EQ(MEM_alloc(nullptr, 50, 3), small_);
    EXPECT_EQ(MEM_alloc(nullptr, 150, 3), lower_);
    EXPECT_EQ(MEM_alloc(nullptr, 150, 3), upper_);
    EXPECT_EQ(MEM_alloc(nullptr, 150, 3), nullptr);
    EXPECT_EQ(MEM_checkheap(3), 1);
}

TEST_F(HeapFitTest, HighEndTakesTheHighestBlockAndItsTop)
{
    uint8_t *data = static_cast<uint8_t *>(MEM_alloc(nullptr, 40, 3 | MEM_HIGH));
    // The top 48 bytes of the upper 200-byte block; its lower part stays free.
    EXPECT_EQ(data, (uint8_t *)upper_ + 200 - 40);
    EXPECT_EQ(MEM_blockflags(data) & MEM_HIGH, MEM_HIGH);
    EXPECT_EQ(headerOf(data)->next, offsetOf(headerOf(upper_)) + 216);
    EXPECT_EQ(MEM_alloc(nullptr, 130, 3 | MEM_HIGH), upper_);
    EXPECT_EQ(MEM_checkheap(3), 1);
}

TEST_F(HeapFitTest, LargestTakesTheLowerOfEqualBlocksOrTheHigherFromTheTop)
{
    EXPECT_EQ(MEM_alloc(nullptr, 200, 3 | MEM_LARGEST), lower_);
    MEM_free(lower_);
    EXPECT_EQ(MEM_alloc(nullptr, 200, 3 | MEM_LARGEST | MEM_HIGH), upper_);
    EXPECT_EQ(MEM_alloc(nullptr, 8, 3 | MEM_LARGEST), lower_);
    EXPECT_EQ(MEM_checkheap(3), 1);
}

// What a walk of the free list from its head at base + 32 would pick for an
// extent: the first block met, or with MEM_LARGEST the largest (the first met
// among equals), walking down from the top with MEM_HIGH; null when none fits.
const HeapBlock *walkFit(const uint8_t *base, uint32_t extent, int32_t flags)
{
    constexpr uint32_t kHead = 32;
    bool down = flags & MEM_HIGH;
    auto link = [&](uint32_t at) {
        uint32_t to;
        std::memcpy(&to, base + at + (down ? 20 : 16), 4);
        return to;
    };
    const HeapBlock *best = nullptr;
    for (uint32_t at = link(kHead); at != kHead; at = link(at)) {
        const HeapBlock *block = reinterpret_cast<const HeapBlock *>(base + at);
        if (block->size < extent)
            continue;
        if (!(flags & MEM_LARGEST))
            return block;
        if (!best || block->size > best->size)
            best = block;
    }
    return best;
}

// The allocator searches an index kept beside the free list; under a long run
// of allocations, frees and resizes every pick must be the block the list
// itself names.
TEST_F(HeapTest, EveryPickIsTheBlockAWalkOfTheFreeListNames)
{
    ASSERT_GT(make(3, 8, 8, 0, false, false), 0);
    const int32_t kinds[] = {0, MEM_HIGH, MEM_LARGEST, MEM_HIGH | MEM_LARGEST};
    std::vector<uint8_t *> live;
    Lcg next{2001};
    int picks = 0;
    for (int step = 0; step < 20000; step++) {
        uint32_t r = next();
        if (live.size() < 300 && r % 3 != 0) {
            int32_t size = (int32_t)(next() % 3000);
            int32_t flags = 3 | kinds[next() % 4];
            uint32_t extent = ((16 + (uint32_t)std::max(size, 8) + 7) & ~7u) - 16;
            const HeapBlock *want = walkFit(ranges_[0], extent, flags);
            const uint8_t *wantEnd = want ? (const uint8_t *)want + 16 + want->size : nullptr;
            uint8_t *data = static_cast<uint8_t *>(MEM_alloc(nullptr, size, flags));
            ASSERT_EQ(data != nullptr, want != nullptr) << step;
            if (!data)
                continue;
            if (flags & MEM_HIGH) {
                ASSERT_TRUE((const uint8_t *)headerOf(data) >= (const uint8_t *)want && data + size <= wantEnd) << step;
            } else {
                ASSERT_EQ(headerOf(data), want) << step;
            }
            live.push_back(data);
            picks++;
        } else if (!live.empty()) {
            size_t pick = next() % live.size();
            if (r % 2) {
                EXPECT_EQ(MEM_free(live[pick]), 1);
                live[pick] = live.back();
                live.pop_back();
            } else {
                MEM_resize(live[pick], r % 8 == 0 ? -1 : (int32_t)(next() % 3000));
            }
        }
        if (step % 1000 == 0) {
            ASSERT_EQ(MEM_checkheap(3), 1) << step;
        }
    }
    EXPECT_GT(picks, 5000);
    EXPECT_EQ(capturedaborts().size(), 0u);
}

// A heap of blocks as plain address-ordered maps, allocating as the free list
// is meant to be walked: the first (with MEM_LARGEST the largest) free block
// that fits, from the bottom or, with MEM_HIGH, from the top; split when more
// than 64 bytes are left; merged with free neighbours when freed. Offsets are
// headers', extents the data bytes up to the next header; a block reserves
// its data, the heap's trailer and its name's bytes, rounded to the
// granularity, and MEM_EXTRA adds the heap's alignment.
class FirstFitModel {
public:
    FirstFitModel(uint32_t first, uint32_t extent, uint32_t granularity = 8, uint32_t trailer = 0,
                  uint32_t alignment = 8)
        : step_(granularity), trailer_(trailer), alignment_(alignment)
    {
        free_[first] = extent;
    }

    // The header offset an allocation of size takes, or none; names is the
    // bytes its name takes behind the trailer.
    std::optional<uint32_t> alloc(int32_t size, int32_t flags, uint32_t names = 0)
    {
        uint32_t round = step_ - 1;
        uint32_t extent = ((16 + (uint32_t)std::max(size, 8) + trailer_ + names + round) & ~round) - 16;
        if (flags & MEM_EXTRA)
            extent += alignment_;
        bool high = flags & MEM_HIGH;
        auto fit = free_.end();
        auto consider = [&](auto it) {
            if (it->second < extent)
                return false;
            if (!(flags & MEM_LARGEST)) {
                fit = it;
                return true;
            }
            if (fit == free_.end() || it->second > fit->second)
                fit = it;
            return false;
        };
        if (high) {
            for (auto it = free_.end(); it != free_.begin();) {
                if (consider(--it))
                    break;
            }
        } else {
            for (auto it = free_.begin(); it != free_.end(); ++it) {
                if (consider(it))
                    break;
            }
        }
        if (fit == free_.end())
            return std::nullopt;
        uint32_t at = fit->first, whole = fit->second;
        uint32_t leftover = (whole - extent) & ~(step_ - 1);
        free_.erase(fit);
        if (whole <= extent + 64 || (high && leftover < 24)) {
            used_[at] = whole;
            return at;
        }
        if (!high) {
            used_[at] = extent;
            free_[at + 16 + extent] = whole - extent - 16;
            return at;
        }
        free_[at] = leftover - 16;
        used_[at + leftover] = whole - leftover;
        return at + leftover;
    }

    void release(uint32_t at)
    {
        uint32_t extent = used_.at(at);
        used_.erase(at);
        auto above = free_.find(at + 16 + extent);
        if (above != free_.end()) {
            extent += 16 + above->second;
            free_.erase(above);
        }
        auto below = free_.lower_bound(at);
        if (below != free_.begin() && std::prev(below)->first + 16 + std::prev(below)->second == at) {
            std::prev(below)->second += 16 + extent;
            return;
        }
        free_[at] = extent;
    }

    uint64_t totalFree() const
    {
        uint64_t total = 0;
        for (const auto &[at, extent] : free_)
            total += extent;
        return total;
    }

private:
    uint32_t step_, trailer_, alignment_;
    std::map<uint32_t, uint32_t> free_, used_;
};

// The allocator's index and its fast paths against the model: every address
// handed out, every refusal and the free space after each step are the
// model's, over long random runs that fill the heap, refuse and empty again.
// Heaps without trailer, names or guard take their own allocation path, the
// others the general one; both at granularities from 4 to 64, with
// MEM_EXTRA, and with named blocks where the heap keeps names.
TEST_F(HeapTest, EveryAddressIsTheOneAPlainFirstFitModelGives)
{
    struct Run {
        uint32_t seed;
        int32_t maxSize;
        size_t maxLive;
        bool largest;
        bool fills; // the heap runs out of room on the way
        int32_t granularity = 8, alignment = 8, trailer = 0;
        bool guard = false, names = false;
    } runs[] = {
        {1, 300, 3000, false, false},    // many small blocks: long free lists of near sizes
        {7, 5000, 600, false, true},     // large blocks: the heap fills and refuses
        {2001, 3000, 1500, true, true},  // the largest-block picks among them
        {3, 300, 3000, true, false, 4, 4},
        {4, 5000, 600, true, true, 16, 32},
        {5, 5000, 600, true, true, 64, 64},
        {6, 300, 3000, true, false, 4, 8, 4, true},
        {8, 5000, 600, true, true, 8, 16, 16, false, true},
        {9, 5000, 600, true, true, 16, 16, 12, true, true},
        {10, 3000, 1500, true, true, 64, 128, 8, false, true},
    };
    for (const Run &run : runs) {
        SCOPED_TRACE(testing::Message() << run.seed << " " << run.granularity << "/" << run.trailer);
        MEM_resetheaps();
        int32_t free = make(3, run.granularity, run.alignment, run.trailer, run.guard, run.names);
        ASSERT_GT(free, 0);
        FirstFitModel model(linked(0)->next, (uint32_t)free, (uint32_t)run.granularity, (uint32_t)run.trailer,
                            (uint32_t)run.alignment);
        std::vector<uint8_t *> live;
        Lcg next{run.seed};
        int refused = 0;
        for (int step = 0; step < 30000; step++) {
            // Grow while under half the live limit, shrink above it, in between either.
            uint32_t r = next() % 8;
            bool grow = live.size() < run.maxLive / 2 ? r < 6 : live.size() < run.maxLive ? r < 4 : false;
            if (grow || live.empty()) {
                int32_t size = (int32_t)(next() % (uint32_t)run.maxSize);
                int32_t flags = 3 | (next() % 4 == 0 ? MEM_HIGH : 0) | (run.largest && next() % 3 == 0 ? MEM_LARGEST : 0);
                // The first three runs keep the requests their addresses were first checked with.
                bool mixed = &run >= runs + 3;
                if (mixed && next() % 5 == 0)
                    flags |= MEM_EXTRA;
                const char *name = mixed && next() % 2 == 0 ? "block" : nullptr;
                std::optional<uint32_t> want = model.alloc(size, flags, run.names && name ? 6 : 0);
                uint8_t *data = static_cast<uint8_t *>(MEM_alloc(name, size, flags));
                ASSERT_EQ(data != nullptr, want.has_value()) << step;
                if (!data) {
                    refused++;
                    continue;
                }
                ASSERT_EQ(offsetOf(headerOf(data)), *want) << step;
                ASSERT_EQ(MEM_blockflags(data),
                          flags | (run.guard ? MEM_GUARDED : 0) | (run.names && name ? MEM_NAMED : 0)) << step;
                ASSERT_EQ(MEM_blocksize(data), size) << step;
                live.push_back(data);
            } else {
                size_t pick = next() % live.size();
                model.release(offsetOf(headerOf(live[pick])));
                ASSERT_EQ(MEM_free(live[pick]), 1);
                live[pick] = live.back();
                live.pop_back();
            }
            MEM_defaultflags = 3;
            ASSERT_EQ((uint64_t)MEM_totalfree(), model.totalFree()) << step;
        }
        if (run.fills) {
            EXPECT_GT(refused, 0);
        }
        EXPECT_EQ(MEM_checkheap(3), 1);
    }
    EXPECT_EQ(capturedaborts().size(), 0u);
}

// Heaps of the shapes the creator accepts, with granularities from 4 to 64
// and trailers that put the HIGH sentinel off the granularity's step, where
// not every free extent is a multiple of the granularity or of 8: each keeps
// its chain whole through random allocations from either end, frees and
// resizes, the HIGH sentinel's neighbour among them, and comes back to its
// one free block.
TEST_F(HeapTest, EveryShapeOfHeapKeepsItsChainWhole)
{
    struct Shape {
        int32_t granularity, alignment, trailer;
        bool guard;
        int32_t size; // trailers of 4 or 12 put the HIGH sentinel off the 8-byte step
    } shapes[] = {
        {8, 8, 0, false, 64 << 10},   {8, 64, 0, false, (64 << 10) - 24}, {8, 8, 4, true, 64 << 10},
        {8, 16, 12, true, 64 << 10},  {4, 4, 0, false, (64 << 10) - 4},   {4, 8, 4, true, 64 << 10},
        {16, 16, 16, false, 64 << 10}, {64, 64, 0, false, 64 << 10},      {16, 32, 8, true, (64 << 10) - 40},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.granularity << "/" << shape.alignment << "/" << shape.trailer << "/"
                                        << shape.size);
        MEM_resetheaps();
        int32_t whole = make(3, shape.granularity, shape.alignment, shape.trailer, shape.guard, true, shape.size);
        ASSERT_GT(whole, 0);
        std::vector<uint8_t *> live;
        Lcg next{77};
        for (int step = 0; step < 6000; step++) {
            uint32_t r = next();
            if (live.size() < 120 && r % 3 != 0) {
                int32_t flags = 3 | (r & 16 ? MEM_HIGH : 0) | (r % 11 == 0 ? MEM_LARGEST : 0);
                int32_t size = (int32_t)(r % 7 == 0 ? next() % 4000 : next() % 600);
                uint8_t *data = static_cast<uint8_t *>(MEM_alloc(r & 32 ? "n" : nullptr, size, flags));
                if (data)
                    live.push_back(data);
            } else if (!live.empty()) {
                size_t pick = next() % live.size();
                if (r % 4 == 0) {
                    MEM_resize(live[pick], r % 8 == 0 ? -1 : (int32_t)(next() % 900));
                } else {
                    ASSERT_EQ(MEM_free(live[pick]), 1) << step;
                    live[pick] = live.back();
                    live.pop_back();
                }
            }
            if (step % 25 == 0) {
                ASSERT_EQ(MEM_checkheap(3), 1) << step << " error " << MEM_lasterror;
            }
        }
        for (uint8_t *data : live)
            ASSERT_EQ(MEM_free(data), 1);
        EXPECT_EQ(MEM_checkheap(3), 1);
        EXPECT_EQ(MEM_largestfreein(3), whole);
    }
    EXPECT_EQ(capturedaborts().size(), 0u);
}

TEST_F(HeapTest, FreeingBetweenTwoFreeBlocksLeavesOneSortedList)
{
    int32_t free = make(3, 8, 8, 0, false, false, 8192);
    void *a = MEM_alloc("a", 100, 3);
    void *b = MEM_alloc("b", 100, 3);
    void *c = MEM_alloc("c", 100, 3);
    void *d = MEM_alloc("d", 100, 3);
    struct Order {
        void *first, *second, *third;
    } orders[] = {{a, c, b}, {c, a, b}, {b, a, c}, {a, b, c}, {c, b, a}};
    for (const Order &order : orders) {
        void *again[3] = {};
        MEM_free(order.first);
        MEM_free(order.second);
        MEM_free(order.third);
        EXPECT_EQ(MEM_checkheap(3), 1);
        EXPECT_EQ(MEM_totalfree(), 0); // the default heap is heap 0, which does not exist
        for (void *&block : again)
            block = MEM_alloc(nullptr, 100, 3);
        EXPECT_EQ(again[0], a);
        EXPECT_EQ(again[1], b);
        EXPECT_EQ(again[2], c);
    }
    MEM_free(a);
    MEM_free(b);
    MEM_free(c);
    MEM_free(d);
    EXPECT_EQ(MEM_largestfreein(3), free);
    MEM_defaultflags = 3;
    EXPECT_EQ(MEM_totalfree(), free);
    EXPECT_EQ(MEM_largestfree(), free);
    EXPECT_EQ(MEM_checkheap(3), 1);
}

TEST_F(HeapTest, HeapOneIsHeapZero)
{
    int32_t free = MEM_initdefaultheap(ranges_[0], kHeapBytes);
    ASSERT_GT(free, 0);
    EXPECT_EQ(MEM_largestfreein(1), free);
    uint8_t *low = static_cast<uint8_t *>(MEM_alloc("low", 64, 1));
    uint8_t *high = static_cast<uint8_t *>(MEM_alloc("high", 64, 0x11));
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    EXPECT_GT(low, ranges_[0]);
    EXPECT_LT(high, ranges_[0] + kHeapBytes);
    EXPECT_LT(low, high);
    EXPECT_EQ(MEM_blockflags(high) & 0x1F, 0x11);
    EXPECT_EQ(MEM_largestfreein(0), MEM_largestfreein(1));
    EXPECT_EQ(MEM_free(high), 1);
    EXPECT_EQ(MEM_free(low), 1);
    EXPECT_EQ(MEM_largestfreein(0), free);
    // Destroying the alias leaves heap 0.
    EXPECT_EQ(MEM_destroyheap(1), 1);
    EXPECT_EQ(MEM_largestfreein(0), free);
    EXPECT_EQ(MEM_destroyheap(0), 1);
    EXPECT_EQ(MEM_largestfreein(0), 0);
}

TEST_F(HeapTest, HeapInsideABlockOfAnotherKeepsItsOwnBlocks)
{
    ASSERT_GT(MEM_initdefaultheap(ranges_[0], kHeapBytes), 0);
    void *memory = MEM_alloc("audsys", 65536, 0);
    ASSERT_GT(MEM_createheap(3, "audclass", memory, 65536, 8, 32, 16, true, true, false, nullptr), 0);
    void *inner = MEM_alloc("voice", 100, 3);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(MEM_checkblock(headerOf(inner)), 1);
    EXPECT_EQ(MEM_checklinks(headerOf(inner)), 1);
    EXPECT_EQ(MEM_resize(inner, 50), inner);
    EXPECT_EQ(MEM_free(inner), 1);
    EXPECT_EQ(capturedaborts().size(), 0u);
    EXPECT_EQ(MEM_checkall(), 1);
    EXPECT_EQ(MEM_destroyheap(3), 1);
    EXPECT_EQ(MEM_free(memory), 1);
    EXPECT_EQ(MEM_checkall(), 1);
}

TEST_F(HeapTest, NegativeSizeOrMissingHeapGivesNull)
{
    ASSERT_GT(make(3, 8, 8, 0, false, false), 0);
    EXPECT_EQ(MEM_alloc("x", -1, 3), nullptr);
    EXPECT_EQ(MEM_alloc("x", 16, 4), nullptr);
    EXPECT_EQ(MEM_alloc("x", kHeapBytes, 3), nullptr);
    EXPECT_EQ(MEM_alloc("x", 0x7FFFFFFF, 3 | MEM_EXTRA), nullptr);
    EXPECT_EQ(MEM_reserve("x", 16, 3) != nullptr, true);
    EXPECT_EQ(capturedaborts().size(), 0u);
}

TEST_F(HeapTest, FreeAllKeepsSentinelsAndRecord)
{
    int32_t free = make(3, 16, 16, 16, false, true);
    for (int i = 0; i < 50; i++)
        MEM_alloc("block", 10 + i * 7, i % 2 ? 3 : 3 | MEM_HIGH);
    MEM_freeall(3);
    EXPECT_EQ(MEM_largestfreein(3), free);
    EXPECT_EQ(MEM_checkheap(3), 1);
    EXPECT_NE(MEM_alloc("again", 100, 3), nullptr);
}

// ---- misuse of free and resize ---------------------------------------------------------

TEST_F(HeapTest, FreeRefusesWhatIsNotAnAllocatedBlock)
{
    ASSERT_GT(make(3, 8, 8, 0, false, false, 8192), 0);
    uint8_t *a = static_cast<uint8_t *>(MEM_alloc("a", 64, 3));
    uint8_t *b = static_cast<uint8_t *>(MEM_alloc("b", 64, 3));
    uint8_t *c = static_cast<uint8_t *>(MEM_alloc("c", 64, 3));
    ASSERT_EQ(MEM_free(a), 1);
    ASSERT_EQ(MEM_free(b), 1); // merged into a's free block: b's header is stale
    int onStack = 0;
    std::vector<uint8_t> elsewhere(64);
    void *bad[] = {a, b, c + 8, c + 1, &onStack, elsewhere.data() + 16, ranges_[0] + 16};
    for (void *pointer : bad) {
        capturedaborts().clear();
        EXPECT_EQ(MEM_free(pointer), 0) << pointer;
        EXPECT_EQ(capturedaborts().size(), 1u) << pointer;
        EXPECT_EQ(capturedaborts().back().rfind("MEM_free - ", 0), 0u) << capturedaborts().back();
        EXPECT_EQ(MEM_checkheap(3), 1);
        EXPECT_EQ(MEM_resize(pointer, 10), nullptr);
        EXPECT_EQ(capturedaborts().size(), 2u) << pointer;
    }
    EXPECT_EQ(MEM_free(nullptr), 1);
    EXPECT_EQ(MEM_free(c), 1);
    EXPECT_EQ(MEM_checkheap(3), 1);
}

// Headers that read as allocated blocks but are not the chain's, or links
// that pass over a block: each refused with the heap left whole.
TEST_F(HeapTest, FreeRefusesAStaleHeaderAndLinksThatPassOverABlock)
{
    ASSERT_GT(make(3, 8, 8, 0, false, false, 8192), 0);
    uint8_t *a = static_cast<uint8_t *>(MEM_alloc("a", 64, 3));
    uint8_t *b = static_cast<uint8_t *>(MEM_alloc("b", 64, 3));
    uint8_t *c = static_cast<uint8_t *>(MEM_alloc("c", 64, 3));
    uint8_t *d = static_cast<uint8_t *>(MEM_alloc("d", 64, 3));
    ASSERT_TRUE(a && b && c && d);
    HeapBlock bOld = *headerOf(b), cOld = *headerOf(c);

    // b and c go back and merge with a's block; a larger block over the three
    // holds b's and c's old headers in its data, as the user's bytes may.
    ASSERT_EQ(MEM_free(b), 1);
    ASSERT_EQ(MEM_free(c), 1);
    ASSERT_EQ(MEM_free(a), 1);
    uint8_t *big = static_cast<uint8_t *>(MEM_alloc("big", 200, 3));
    ASSERT_EQ(big, a);
    *headerOf(b) = bOld;
    *headerOf(c) = cOld;
    // Broken links of a live block: past its neighbour, or short of it.
    HeapBlock bigOld = *headerOf(big);
    struct Case {
        const char *what;
        uint8_t *data;
        uint32_t next, previous; // 0: as the header has them
    };
    const Case cases[] = {
        {"stale b", b, 0, 0},
        {"stale c", c, 0, 0},
        {"next past d", big, headerOf(d)->next, 0},
        {"next short of d", big, offsetOf(headerOf(c)), 0},
        {"previous inside the LOW sentinel", d, 0, 8},
    };
    for (const Case &test : cases) {
        HeapBlock kept = *headerOf(test.data);
        if (test.next)
            headerOf(test.data)->next = test.next;
        if (test.previous)
            headerOf(test.data)->previous = test.previous;
        capturedaborts().clear();
        EXPECT_EQ(MEM_free(test.data), 0) << test.what;
        EXPECT_EQ(capturedaborts().size(), 1u) << test.what;
        EXPECT_EQ(MEM_resize(test.data, 10), nullptr) << test.what;
        *headerOf(test.data) = kept;
        EXPECT_EQ(MEM_checkheap(3), 1) << test.what;
    }
    EXPECT_EQ(std::memcmp(headerOf(big), &bigOld, sizeof bigOld), 0);
    EXPECT_EQ(MEM_free(big), 1);
    EXPECT_EQ(MEM_free(d), 1);
    EXPECT_EQ(MEM_checkheap(3), 1);
    EXPECT_NE(MEM_alloc("again", 300, 3), nullptr);
}

TEST_F(HeapTest, ResizeMinusOneGrowsOverTheNextFreeBlockAndMovesTrailerAndName)
{
    uint8_t *a = nullptr, *c = nullptr;
    freeBetween("first", 300, &a, &c);
    ASSERT_TRUE(a && c);
    std::memset(a, 0x11, 40);
    HeapBlock *freed = linked(headerOf(a)->next);
    ASSERT_EQ(freed->kind, MEM_KIND_FREE);
    uint32_t room = extentOf(a) + 16 + freed->size;
    ASSERT_EQ(MEM_resize(a, -1), a);
    // All of a's extent and the free block's, less guard, trailer and name.
    EXPECT_EQ(MEM_blocksize(a), (int32_t)(room - 16 - 6));
    EXPECT_EQ(extentOf(a), room);
    EXPECT_EQ(headerOf(a)->next, offsetOf(headerOf(c)));
    EXPECT_EQ(std::memcmp(a + MEM_blocksize(a), "BEND", 4), 0);
    EXPECT_STREQ(MEM_blockname(a), "first");
    EXPECT_EQ(a[39], 0x11);
    EXPECT_STREQ(MEM_blockname(c), "last");
    EXPECT_EQ(MEM_checkheap(3), 1);
}

TEST_F(HeapTest, ResizeShrinksAndGivesTheRestBack)
{
    ASSERT_GT(make(3, 8, 32, 16, true, true, 8192), 0);
    uint8_t *a = static_cast<uint8_t *>(MEM_alloc("shrink", 1000, 3));
    uint8_t *b = static_cast<uint8_t *>(MEM_alloc("after", 40, 3));
    std::memset(a, 0x22, 1000);
    int32_t before = MEM_largestfreein(3);
    ASSERT_EQ(MEM_resize(a, 100), a);
    EXPECT_EQ(MEM_blocksize(a), 100);
    EXPECT_EQ(std::memcmp(a + 100, "BEND", 4), 0);
    EXPECT_STREQ(MEM_blockname(a), "shrink");
    EXPECT_EQ(a[99], 0x22);
    // The rest is one free block before b; b's neighbours are untouched.
    EXPECT_GT(MEM_largestfreein(3), 0);
    EXPECT_EQ(MEM_largestfreein(3), before);
    EXPECT_STREQ(MEM_blockname(b), "after");
    EXPECT_EQ(MEM_checkheap(3), 1);
    // Growing a little in place moves the trailer over itself.
    ASSERT_EQ(MEM_resize(a, 110), a);
    EXPECT_STREQ(MEM_blockname(a), "shrink");
    EXPECT_EQ(std::memcmp(a + 110, "BEND", 4), 0);
    ASSERT_EQ(MEM_resize(a, 3), a);
    EXPECT_EQ(MEM_blocksize(a), 8);
    EXPECT_EQ(MEM_checkheap(3), 1);
}

TEST_F(HeapTest, ResizeBeyondTheRoomFailsAndLeavesTheBlock)
{
    uint8_t *a = nullptr, *c = nullptr;
    freeBetween("kept", 100, &a, &c);
    ASSERT_TRUE(a && c);
    uint32_t extent = extentOf(a);
    int32_t free = MEM_largestfreein(3);
    EXPECT_EQ(MEM_resize(a, 4000), nullptr);
    EXPECT_EQ(MEM_blocksize(a), 40);
    EXPECT_EQ(extentOf(a), extent);
    EXPECT_EQ(MEM_largestfreein(3), free);
    EXPECT_STREQ(MEM_blockname(a), "kept");
    EXPECT_STREQ(MEM_blockname(c), "last");
    EXPECT_EQ(MEM_checkheap(3), 1);
    EXPECT_EQ(capturedaborts().size(), 0u);
}

// ---- the checker -------------------------------------------------------------------

TEST_F(HeapTest, CheckerFindsEachKindOfDamage)
{
    ASSERT_GT(make(3, 8, 32, 16, true, true, 8192), 0);
    uint8_t *a = static_cast<uint8_t *>(MEM_alloc("a", 40, 3));
    uint8_t *b = static_cast<uint8_t *>(MEM_alloc("b", 40, 3));
    uint8_t *c = static_cast<uint8_t *>(MEM_alloc("c", 40, 3));
    MEM_free(b);
    ASSERT_EQ(MEM_checkall(), 1);
    uint32_t *freeLinks = reinterpret_cast<uint32_t *>(b);
    struct Damage {
        uint8_t *byte;
        uint8_t value;
        int32_t error;
    } damages[] = {
        {a + 40, 'X', 3},                             // guard word "BEND" broken
        {(uint8_t *)&headerOf(c)->kind, 0x00, 4},     // unknown kind
        {(uint8_t *)&headerOf(c)->previous, 0x08, 5}, // the previous block does not point back
        {(uint8_t *)&freeLinks[0], 0x04, 1},          // next free is not a free block
        {ranges_[0] + 3, 0x03, 2},                    // LOW sentinel without its flag
    };
    for (const Damage &damage : damages) {
        uint8_t saved = *damage.byte;
        *damage.byte = damage.value;
        MEM_lasterror = 0;
        EXPECT_EQ(MEM_checkheap(3), 0) << damage.error;
        EXPECT_EQ(MEM_checkall(), 0);
        EXPECT_EQ(MEM_lasterror, damage.error);
        *damage.byte = saved;
        EXPECT_EQ(MEM_checkheap(3), 1) << damage.error;
    }
    // A free-kind block off the list fails without a code of its own.
    headerOf(b)->flags &= (uint16_t)~MEM_ONFREELIST;
    MEM_lasterror = 0;
    EXPECT_EQ(MEM_checkblock(headerOf(b)), 0);
    EXPECT_EQ(MEM_lasterror, 0);
    headerOf(b)->flags |= MEM_ONFREELIST;
    EXPECT_EQ(MEM_checkblock(headerOf(b)), 1);
    EXPECT_EQ(MEM_checkblock(headerOf(a)), 1);
    EXPECT_EQ(MEM_checklinks(headerOf(c)), 1);
}

TEST_F(HeapTest, CheckerFindsABrokenFreeList)
{
    ASSERT_GT(make(3, 8, 8, 0, false, false, 8192), 0);
    void *blocks[6];
    for (void *&block : blocks)
        block = MEM_alloc(nullptr, 40, 3);
    MEM_free(blocks[1]);
    MEM_free(blocks[3]);
    ASSERT_EQ(MEM_checkheap(3), 1);
    // Both free blocks link forward to themselves: each half still points back
    // at its neighbour, but the walk never returns to the head.
    uint32_t *first = static_cast<uint32_t *>(blocks[1]);
    uint32_t *second = static_cast<uint32_t *>(blocks[3]);
    uint32_t savedNext = first[0], savedPrevious = second[1];
    first[0] = offsetOf(headerOf(blocks[1]));
    second[1] = offsetOf(headerOf(blocks[3]));
    EXPECT_EQ(MEM_checkfreelist((const HeapBlock *)(ranges_[0] + 32)), 0);
    EXPECT_EQ(MEM_lasterror, 6);
    first[0] = savedNext;
    second[1] = savedPrevious;
    EXPECT_EQ(MEM_checkfreelist((const HeapBlock *)(ranges_[0] + 32)), 1);
}

TEST_F(HeapTest, ValidPointerProbe)
{
    EXPECT_TRUE(MEM_isvalidptr(ranges_[0], 64, true));
    EXPECT_FALSE(MEM_isvalidptr(nullptr, 4, false));
    EXPECT_TRUE(MEM_isvalidptr(nullptr, 0, false));
    const char *text = "constant";
    EXPECT_TRUE(MEM_isvalidptr(text, 8, false));
    uint8_t *page = static_cast<uint8_t *>(SYS_mapmemory(8192));
    SYS_unmapmemory(page + 4096, 4096);
    EXPECT_TRUE(MEM_isvalidptr(page + 4000, 96, true));
    EXPECT_FALSE(MEM_isvalidptr(page + 4000, 200, false));
    SYS_unmapmemory(page, 4096);
}

// ---- engine memory and threads --------------------------------------------------------------

TEST(HeapEngine, InitMapsHeapZeroAndShutdownReturnsIt)
{
    MEM_resetheaps();
    int32_t free = MEM_init(4 << 20);
    ASSERT_GT(free, (4 << 20) - 512);
    EXPECT_EQ(MEM_freeheapslot(), 3);
    void *data = MEM_alloc("engine", 1000, MEM_defaultflags);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(MEM_checkall(), 1);
    EXPECT_EQ(MEM_free(data), 1);
    MEM_shutdown();
    EXPECT_EQ(MEM_largestfreein(0), 0);
    EXPECT_EQ(MEM_alloc("gone", 10, 0), nullptr);
}

TEST(HeapEngine, LockedHeapServesManyThreads)
{
    MEM_resetheaps();
    ASSERT_GT(MEM_init(8 << 20), 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; t++) {
        workers.emplace_back([t] {
            std::vector<void *> live;
            uint32_t seed = 1234u + (uint32_t)t;
            for (int i = 0; i < 4000; i++) {
                seed = seed * 1664525u + 1013904223u;
                if (live.size() < 50 && (seed >> 28) < 10) {
                    void *data = MEM_alloc("worker", (int32_t)(16 + (seed >> 20) % 500), (seed >> 16) & 1 ? 0x11 : 0);
                    if (data) {
                        std::memset(data, t, 16);
                        live.push_back(data);
                    }
                } else if (!live.empty()) {
                    size_t pick = (seed >> 8) % live.size();
                    EXPECT_EQ(*static_cast<uint8_t *>(live[pick]), t);
                    MEM_free(live[pick]);
                    live[pick] = live.back();
                    live.pop_back();
                }
            }
            for (void *data : live)
                MEM_free(data);
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    EXPECT_EQ(MEM_checkall(), 1);
    EXPECT_EQ(MEM_largestfreein(0), MEM_totalfree());
    MEM_shutdown();
}

} // namespace
