// The fill and copy routines in general registers: 32-bit moves for the
// integer routines, 64-bit moves for the MMX and x87 ones (x86-64's general
// registers are as wide as MMX's and move any bit pattern unchanged, which the
// x87 integer loads were chosen for).
#include "engine/mem/memcopy.h"

#include "engine/mem/mempiece.h"

using namespace mempiece;

namespace {

template <typename Word>
Word widen(uint32_t pattern)
{
    if constexpr (sizeof(Word) == 8)
        return pattern * 0x0000000100000001ull;
    else
        return pattern;
}

// Head to a multiple of 4, 32-byte blocks, 8-byte pieces, tail.
template <typename Word>
void *fillWords(void *destination, uint32_t pattern, int32_t count)
{
    uint8_t *p = static_cast<uint8_t *>(destination);
    int32_t n = count;
    if (address(p) & 3)
        fillHead(p, n, pattern);
    fillLongRun(p, n, pattern);
    const Word word = widen<Word>(pattern);
    for (; n >= 32; p += 32, n -= 32)
        for (unsigned i = 0; i < 32; i += sizeof(Word))
            store<Word>(p + i, word);
    for (; n >= 8; p += 8, n -= 8)
        for (unsigned i = 0; i < 8; i += sizeof(Word))
            store<Word>(p + i, word);
    return fillTail(p, n, pattern);
}

template <typename Word>
void moveWords(uint8_t *d, const uint8_t *s, unsigned from, unsigned to)
{
    for (unsigned i = from; i < to; i += sizeof(Word))
        move<Word>(d + i, s + i);
}

// The integer routine (32-bit words): head to a multiple of 4, 32-byte
// blocks, 8-byte pieces, tail. The 64-bit routines: head to a multiple of 8,
// 128-byte blocks, then 32-byte blocks, 8-byte pieces, tail; each 128-byte
// block first reads the opening word of its four 32-byte lines so that all
// four source lines are on their way before any is needed in full.
template <typename Word>
void *copyWords(void *destination, const void *source, int32_t count)
{
    constexpr bool kWide = sizeof(Word) == 8;
    uint8_t *d = static_cast<uint8_t *>(destination);
    const uint8_t *s = static_cast<const uint8_t *>(source);
    int32_t n = count;
    if (address(d) & (kWide ? 7 : 3))
        copyHead(d, s, n);
    copyLongRun(d, s, n);
    if constexpr (kWide) {
        for (; n >= 128; d += 128, s += 128, n -= 128) {
            const uint64_t opening[4] = {load<uint64_t>(s), load<uint64_t>(s + 32), load<uint64_t>(s + 64),
                                         load<uint64_t>(s + 96)};
            for (unsigned line = 0; line < 4; line++) {
                store<uint64_t>(d + 32 * line, opening[line]);
                moveWords<uint64_t>(d + 32 * line, s + 32 * line, 8, 32);
            }
        }
    }
    for (; n >= 32; d += 32, s += 32, n -= 32)
        moveWords<Word>(d, s, 0, 32);
    for (; n >= 8; d += 8, s += 8, n -= 8)
        moveWords<Word>(d, s, 0, 8);
    return copyTail(d, s, n);
}

} // namespace

void *MEM_fillint(void *destination, uint32_t pattern, int32_t count)
{
    return fillWords<uint32_t>(destination, pattern, count);
}

void *MEM_fillmmx(void *destination, uint32_t pattern, int32_t count)
{
    return fillWords<uint64_t>(destination, pattern, count);
}

void *MEM_copyint(void *destination, const void *source, int32_t count)
{
    return copyWords<uint32_t>(destination, source, count);
}

void *MEM_copyfild(void *destination, const void *source, int32_t count)
{
    return copyWords<uint64_t>(destination, source, count);
}

void *MEM_copymmx(void *destination, const void *source, int32_t count)
{
    return copyWords<uint64_t>(destination, source, count);
}

void *MEM_copyfld(void *destination, const void *source, int32_t count)
{
    return copyWords<uint64_t>(destination, source, count);
}
