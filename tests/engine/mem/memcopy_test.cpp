#include "engine/mem/memcopy.h"

#include "engine/mem/memvariants.h"
#include "engine/sys/sysinfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// Outside the anonymous namespace, where argument-dependent lookup finds them.
void PrintTo(const MemFillVariant &routine, std::ostream *out)
{
    *out << routine.name;
}

void PrintTo(const MemCopyVariant &routine, std::ostream *out)
{
    *out << routine.name;
}

namespace {

constexpr uint32_t kPattern = 0x44332211;
constexpr uint8_t kGuard = 0xA5;
constexpr int kMaxAlign = 63;
constexpr int kMaxLength = 300;
constexpr int kMargin = 64;

// Detects the processor without spending a second on the clock.
void detectQuickly()
{
    setenv("ZANT_CPU_MHZ", "1000", 0);
    SYS_cpuinfo();
}

// What a fill stores, stated word by word: each 32-bit word wholly inside the
// range gets the pattern; the piece before the first whole word is 1 byte (low
// 8 bits) at an odd address followed by 2 bytes (low 16 bits) at an address of
// 2 mod 4; the piece after the last whole word is 2 bytes then 1 byte, as far
// as the range goes.
void referenceFill(uint8_t *p, uint32_t pattern, int32_t n)
{
    const uint8_t low[2] = {(uint8_t)pattern, (uint8_t)(pattern >> 8)};
    auto piece = [&](int bytes) {
        for (int i = 0; i < bytes; i++)
            *p++ = low[i];
        n -= bytes;
    };
    if (n <= 0)
        return;
    if (((uintptr_t)p & 1) && n >= 1)
        piece(1);
    if (((uintptr_t)p & 2) && n >= 2)
        piece(2);
    if ((uintptr_t)p & 3) {
        piece(n); // one byte at most is left
        return;
    }
    for (; n >= 4; n -= 4, p += 4)
        std::memcpy(p, &pattern, 4);
    if (n >= 2)
        piece(2);
    if (n >= 1)
        piece(1);
}

// A 64-byte aligned window with room for every alignment and the longest run,
// and guard bytes on both sides. Two arenas compare by their windows.
struct Arena {
    explicit Arena(size_t length)
        : span(kMargin + kMaxAlign + 1 + length + kMargin), bytes(span + 63, kGuard)
    {
        uintptr_t at = (uintptr_t)bytes.data() + kMargin;
        base = (uint8_t *)((at + 63) & ~uintptr_t(63));
    }
    uint8_t *at(int alignment) { return base + alignment; }
    bool operator==(const Arena &other) const
    {
        return span == other.span && std::memcmp(base - kMargin, other.base - kMargin, span) == 0;
    }
    size_t span;
    std::vector<uint8_t> bytes;
    uint8_t *base;
};

std::string describe(const char *name, int dst, int src, int n)
{
    return std::string(name) + " destination+" + std::to_string(dst) + " source+" + std::to_string(src) +
           " count " + std::to_string(n);
}

// Sweeps every destination alignment and length: the buffer must equal the
// reference fill with its guards untouched. Returns false at the first miss.
using ReferenceFill = void (*)(uint8_t *, uint32_t, int32_t);

void memsetFill(uint8_t *p, uint32_t pattern, int32_t n)
{
    std::memset(p, (uint8_t)pattern, n);
}

bool sweepFill(const char *name, MemFillRoutine fill, uint32_t pattern, int maxLength,
               ReferenceFill reference = referenceFill)
{
    Arena got(maxLength), want(maxLength);
    for (int dst = 0; dst <= kMaxAlign; dst++) {
        for (int n = 0; n <= maxLength; n++) {
            void *end = fill(got.at(dst), pattern, n);
            reference(want.at(dst), pattern, n);
            if (end != got.at(dst) + n || !(got == want)) {
                ADD_FAILURE() << describe(name, dst, 0, n) << (end != got.at(dst) + n ? ": wrong end" : ": wrong bytes");
                return false;
            }
            std::memset(got.at(dst), kGuard, n);
            std::memset(want.at(dst), kGuard, n);
        }
    }
    return true;
}

// Sweeps every destination and source alignment and length against memcpy.
bool sweepCopy(const char *name, MemCopyRoutine copy, int maxSourceAlign, int maxLength)
{
    Arena got(maxLength), want(maxLength), source(maxLength);
    std::mt19937 random(7);
    for (auto &byte : source.bytes)
        byte = (uint8_t)random();
    for (int dst = 0; dst <= kMaxAlign; dst++) {
        for (int src = 0; src <= maxSourceAlign; src++) {
            for (int n = 0; n <= maxLength; n++) {
                void *end = copy(got.at(dst), source.at(src), n);
                std::memcpy(want.at(dst), source.at(src), n);
                if (end != got.at(dst) + n || !(got == want)) {
                    ADD_FAILURE() << describe(name, dst, src, n)
                                  << (end != got.at(dst) + n ? ": wrong end" : ": wrong bytes");
                    return false;
                }
                std::memset(got.at(dst), kGuard, n);
                std::memset(want.at(dst), kGuard, n);
            }
        }
    }
    return true;
}

class FillRoutineTest : public testing::TestWithParam<MemFillVariant> {
protected:
    void SetUp() override { detectQuickly(); }
};

class CopyRoutineTest : public testing::TestWithParam<MemCopyVariant> {
protected:
    void SetUp() override { detectQuickly(); }
};

TEST_P(FillRoutineTest, MatchesReferenceAtEveryAlignmentAndLength)
{
    sweepFill(GetParam().name, GetParam().fill, kPattern, kMaxLength);
}

TEST_P(FillRoutineTest, ByteFillMatchesMemset)
{
    // A pattern of four equal bytes is memset whatever the alignment.
    sweepFill(GetParam().name, GetParam().fill, 0x5A5A5A5A, kMaxLength, memsetFill);
}

TEST_P(FillRoutineTest, CountOfZeroOrLessStoresNothing)
{
    Arena got(0), want(0);
    for (int dst = 0; dst <= kMaxAlign; dst++)
        for (int32_t count : {0, -1, -7, -100000, INT32_MIN}) {
            EXPECT_EQ(GetParam().fill(got.at(dst), kPattern, count), got.at(dst)) << describe(GetParam().name, dst, 0, count);
            ASSERT_TRUE(got == want) << describe(GetParam().name, dst, 0, count);
        }
}

TEST_P(FillRoutineTest, CountOfThreeAtAnOddAddressStoresOneThenTwoBytes)
{
    // The single byte takes the low 8 bits and the pair after it the low 16,
    // whichever of the two odd phases the run starts at.
    for (int dst : {1, 3, 5, 7, 33}) {
        Arena got(0);
        GetParam().fill(got.at(dst), kPattern, 3);
        const uint8_t want[5] = {kGuard, 0x11, 0x11, 0x22, kGuard};
        EXPECT_EQ(0, std::memcmp(got.at(dst) - 1, want, 5)) << describe(GetParam().name, dst, 0, 3);
    }
}

TEST_P(FillRoutineTest, LongRunsMatchReference)
{
    // Past the lengths where the routines change their main loop: the string
    // store from 2 KiB, streaming from 64 MiB.
    struct Run {
        int32_t length;
        std::vector<int> alignments;
    };
    const Run runs[] = {
        {2047, {0, 1, 2, 7, 31, 63}},          {2048, {0, 1, 2, 7, 31, 63}}, {2049, {0, 1, 2, 7, 31, 63}},
        {4096 + 37, {0, 1, 2, 7, 31, 63}},     {(1 << 20) + 13, {0, 3, 62}}, {(64 << 20) - 1, {0}},
        {(64 << 20) + 77, {5}},
    };
    Arena got((64 << 20) + 77), want((64 << 20) + 77);
    for (const Run &run : runs)
        for (int dst : run.alignments) {
            const int32_t n = run.length;
            void *end = GetParam().fill(got.at(dst), kPattern, n);
            referenceFill(want.at(dst), kPattern, n);
            ASSERT_EQ(end, got.at(dst) + n) << describe(GetParam().name, dst, 0, n);
            ASSERT_TRUE(got == want) << describe(GetParam().name, dst, 0, n);
            std::memset(got.at(dst), kGuard, n);
            std::memset(want.at(dst), kGuard, n);
        }
}

TEST_P(FillRoutineTest, MmxStateIsLeftForFloatingPoint)
{
    Arena got(64);
    GetParam().fill(got.at(3), kPattern, 64);
    // x87 arithmetic fails after MMX code that did not leave the MMX state.
    volatile long double x = 1.5L;
    EXPECT_EQ(x * 3.0L, 4.5L);
}

TEST_P(CopyRoutineTest, MatchesMemcpyAtEveryAlignmentAndLength)
{
    sweepCopy(GetParam().name, GetParam().copy, kMaxAlign, kMaxLength);
}

TEST_P(CopyRoutineTest, CountOfZeroOrLessStoresNothing)
{
    Arena got(0), want(0), source(16);
    for (int dst = 0; dst <= kMaxAlign; dst++)
        for (int32_t count : {0, -1, -7, -100000, INT32_MIN}) {
            EXPECT_EQ(GetParam().copy(got.at(dst), source.at(5), count), got.at(dst));
            ASSERT_TRUE(got == want) << describe(GetParam().name, dst, 5, count);
        }
}

TEST_P(CopyRoutineTest, LongRunsMatchMemcpy)
{
    // Past the lengths where the routines change their main loop: the string
    // move from 2 KiB, streaming from 4 MiB.
    const int32_t longest = (4 << 20) + 77;
    std::vector<int32_t> lengths = {2047, 2048, 2049, 4096 + 37, (1 << 20) + 13, (4 << 20) - 1, longest};
    Arena got(longest), want(longest), source(longest);
    std::mt19937 random(11);
    for (auto &byte : source.bytes)
        byte = (uint8_t)random();
    const int pairs[][2] = {{0, 0}, {1, 3}, {7, 62}, {32, 5}, {63, 63}, {16, 0}};
    for (int32_t n : lengths)
        for (const auto &pair : pairs) {
            const int dst = pair[0], src = pair[1];
            void *end = GetParam().copy(got.at(dst), source.at(src), n);
            std::memcpy(want.at(dst), source.at(src), n);
            ASSERT_EQ(end, got.at(dst) + n) << describe(GetParam().name, dst, src, n);
            ASSERT_TRUE(got == want) << describe(GetParam().name, dst, src, n);
            std::memset(got.at(dst), kGuard, n);
            std::memset(want.at(dst), kGuard, n);
        }
}

TEST_P(CopyRoutineTest, AnyEightBytePatternArrivesUnchanged)
{
    // Signalling and quiet NaNs, infinities, denormals, negative zero and the
    // 80-bit indefinite pattern's neighbours: none may be normalised on the way.
    const uint64_t patterns[] = {0x7FF0000000000001ull, 0x7FF8000000000000ull, 0xFFF0000000000000ull,
                                 0x0000000000000001ull, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull,
                                 0xFFF8000000000000ull, 0x7FF7FFFFFFFFFFFFull};
    Arena got(sizeof patterns), source(sizeof patterns);
    for (int dst : {0, 8, 3}) {
        std::memcpy(source.at(dst), patterns, sizeof patterns);
        GetParam().copy(got.at(dst), source.at(dst), (int32_t)sizeof patterns);
        EXPECT_EQ(0, std::memcmp(got.at(dst), patterns, sizeof patterns)) << describe(GetParam().name, dst, dst, 64);
    }
}

TEST_P(CopyRoutineTest, MmxStateIsLeftForFloatingPoint)
{
    Arena got(64), source(64);
    GetParam().copy(got.at(0), source.at(1), 64);
    volatile long double x = 1.5L;
    EXPECT_EQ(x * 3.0L, 4.5L);
}

std::string fillName(const testing::TestParamInfo<MemFillVariant> &info)
{
    return info.param.name;
}

std::string copyName(const testing::TestParamInfo<MemCopyVariant> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Routines, FillRoutineTest, testing::ValuesIn(MEM_fillvariants), fillName);
INSTANTIATE_TEST_SUITE_P(Routines, CopyRoutineTest, testing::ValuesIn(MEM_copyvariants), copyName);

TEST(MemSet, Set16AtTwoModFourKeepsTheHalfWordsInPhase)
{
    detectQuickly();
    Arena got(64);
    uint8_t *p = got.at(2);
    EXPECT_EQ(MEM_set16(p, 30, 0xBBAA), p + 30);
    for (int i = 0; i < 30; i += 2) {
        uint16_t half;
        std::memcpy(&half, p + i, 2);
        EXPECT_EQ(half, 0xBBAA) << "offset " << i;
    }
    uint32_t word;
    std::memcpy(&word, p + 2, 4); // the first aligned word
    EXPECT_EQ(word, 0xBBAABBAAu);
    EXPECT_EQ(p[-1], kGuard);
    EXPECT_EQ(p[30], kGuard);
}

TEST(MemSet, BuildersGiveTheirPatterns)
{
    detectQuickly();
    Arena got(64), want(64);
    MEM_set8(got.at(1), 40, 0x7E);
    std::memset(want.at(1), 0x7E, 40);
    EXPECT_TRUE(got == want);

    MEM_set32(got.at(4), 40, 0xDDCCBBAA);
    referenceFill(want.at(4), 0xDDCCBBAA, 40);
    EXPECT_TRUE(got == want);

    MEM_clear(got.at(1), 50);
    std::memset(want.at(1), 0, 50);
    EXPECT_TRUE(got == want);
}

// The entry points under forced flags, each in a fresh process so that
// detection runs again with the overrides.
struct ForcedFlags {
    const char *name;
    const char *iskni;
    const char *ismmx;
};

void PrintTo(const ForcedFlags &flags, std::ostream *out)
{
    *out << "ISKNI=" << flags.iskni << " ISMMX=" << flags.ismmx;
}

class ForcedFlagsTest : public testing::TestWithParam<ForcedFlags> {};

TEST_P(ForcedFlagsTest, EntryPointsStayExact)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ForcedFlags flags = GetParam();
    EXPECT_EXIT(
        {
            setenv("ISKNI", flags.iskni, 1);
            setenv("ISMMX", flags.ismmx, 1);
            detectQuickly();
            const CpuDescription *cpu = SYS_cpudescription();
            bool ok = cpu->sse == std::atoi(flags.iskni) && cpu->mmx == std::atoi(flags.ismmx);
            ok = ok && sweepFill("MEM_fill", MEM_fill, kPattern, kMaxLength);
            ok = ok && sweepCopy("MEM_copy", MEM_copy, 7, kMaxLength);
            volatile long double x = 1.5L;
            ok = ok && x * 3.0L == 4.5L;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Flags, ForcedFlagsTest,
                         testing::Values(ForcedFlags{"Sse", "1", "1"}, ForcedFlags{"Mmx", "0", "1"},
                                         ForcedFlags{"Plain", "0", "0"}),
                         [](const testing::TestParamInfo<ForcedFlags> &info) { return std::string(info.param.name); });

} // namespace
