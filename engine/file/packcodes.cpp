// Types 0x30, 0x32 and 0x34: canonical prefix codes over bytes, with an escape
// for repeats, literal bytes and the end, and 0, 1 or 2 running-sum stages.
//
// The bit stream is read most significant bit first. A number (PackNumber) is
// k zero bits, a one bit and k + 2 value bits v, worth v + 2^(k+2) - 4. The
// stream holds: 8 bits escape symbol; for code lengths 1, 2, ... the number of
// codes of that length, until the codes fill the code space; one number per
// code naming its symbol; then the coded data.
#include "engine/file/pack.h"

#include "engine/file/packtypes.h"

namespace {

constexpr int kMaxLength = 16;
// Value bits a PackNumber may carry before it stops being a plausible count.
constexpr uint32_t kMaxZeros = 29;

class BitReader {
public:
    BitReader(const uint8_t *data, size_t length) : data_(data), bits_((uint64_t)length * 8) {}

    bool overrun() const { return overrun_; }

    // The next 16 bits, zeros past the end.
    uint32_t peek16() const
    {
        uint32_t value = 0;
        for (int i = 0; i < 3; i++) {
            uint64_t byte = (at_ >> 3) + (uint64_t)i;
            value = value << 8 | (byte < bits_ / 8 ? data_[byte] : 0);
        }
        return (value << (at_ & 7)) >> 8 & 0xFFFF;
    }

    void skip(uint32_t count)
    {
        if (bits_ - at_ < count) {
            overrun_ = true;
            at_ = bits_;
        } else {
            at_ += count;
        }
    }

    uint32_t read(uint32_t count)
    {
        uint32_t value = 0;
        while (count > 0) {
            uint32_t part = count > 16 ? 16 : count;
            value = value << part | peek16() >> (16 - part);
            skip(part);
            count -= part;
        }
        return value;
    }

    // A PackNumber; false for a run of zeros no count could need, or past the end.
    bool number(uint32_t *value)
    {
        uint32_t zeros = 0;
        while (read(1) == 0) {
            if (overrun_ || ++zeros > kMaxZeros)
                return false;
        }
        uint32_t bits = zeros + 2;
        *value = (uint32_t)(read(bits) + (1ull << bits) - 4);
        return !overrun_;
    }

private:
    const uint8_t *data_;
    uint64_t bits_;
    uint64_t at_ = 0;
    bool overrun_ = false;
};

struct Code {
    int maxLength = 0;
    uint32_t first[kMaxLength + 1] = {};  // first code value of each length
    uint32_t count[kMaxLength + 1] = {};
    uint32_t offset[kMaxLength + 1] = {}; // index of the length's first symbol
    uint32_t limit[kMaxLength + 1] = {};  // end of the length's codes, left-aligned to 16 bits
    uint8_t symbols[256] = {};
    uint16_t table[256] = {};             // by the next 8 bits: length << 8 | symbol, 0 for longer codes
    uint8_t escape = 0;
};

// Reads the code lengths: the list ends when the codes fill the code space.
// Codes that overfill it, or lengths past 16 bits that never fill it, are refused.
int32_t readLengths(BitReader &bits, Code &code)
{
    uint32_t value = 0, symbols = 0;
    for (int length = 1; length <= kMaxLength; length++) {
        value <<= 1;
        uint32_t count;
        if (!bits.number(&count))
            return PACK_EBADDATA;
        if (count > 256 - symbols || count > (1u << length) - value)
            return PACK_EBADDATA;
        code.first[length] = value;
        code.count[length] = count;
        code.offset[length] = symbols;
        value += count;
        symbols += count;
        code.limit[length] = value << (kMaxLength - length);
        if (value == 1u << length) {
            code.maxLength = length;
            return (int32_t)symbols;
        }
    }
    return PACK_EBADDATA;
}

// Each symbol is found by stepping upward from the previous one (255 before
// the first, wrapping to 0) over values not yet used, n + 1 of them.
int32_t readSymbols(BitReader &bits, Code &code, uint32_t total)
{
    bool used[256] = {};
    uint32_t previous = 255;
    for (uint32_t i = 0; i < total; i++) {
        uint32_t n;
        if (!bits.number(&n))
            return PACK_EBADDATA;
        uint32_t steps = n % (256 - i) + 1;
        uint32_t symbol = previous;
        while (steps > 0) {
            symbol = (symbol + 1) & 0xFF;
            if (!used[symbol])
                steps--;
        }
        used[symbol] = true;
        code.symbols[i] = (uint8_t)symbol;
        previous = symbol;
    }
    for (int length = 1; length <= code.maxLength && length <= 8; length++) {
        for (uint32_t c = 0; c < code.count[length]; c++) {
            uint32_t start = (code.first[length] + c) << (8 - length);
            uint16_t entry = (uint16_t)(length << 8 | code.symbols[code.offset[length] + c]);
            for (uint32_t fill = 0; fill < 1u << (8 - length); fill++)
                code.table[start + fill] = entry;
        }
    }
    return 0;
}

// The next symbol: most from the 8-bit table, longer codes by each length's limit.
bool decode(BitReader &bits, const Code &code, uint8_t *symbol)
{
    uint32_t next = bits.peek16();
    uint16_t entry = code.table[next >> 8];
    if (entry) {
        bits.skip(entry >> 8);
        *symbol = (uint8_t)entry;
        return !bits.overrun();
    }
    for (int length = 9; length <= code.maxLength; length++) {
        if (next < code.limit[length]) {
            uint32_t index = code.offset[length] + (next >> (kMaxLength - length)) - code.first[length];
            bits.skip((uint32_t)length);
            *symbol = code.symbols[index];
            return !bits.overrun();
        }
    }
    return false;
}

void runningSum(uint8_t *out, uint32_t size)
{
    uint8_t sum = 0;
    for (uint32_t i = 0; i < size; i++) {
        sum = (uint8_t)(sum + out[i]);
        out[i] = sum;
    }
}

} // namespace

namespace pack {

int32_t unpackCodes(const uint8_t *data, size_t length, uint8_t *out, uint32_t size, int deltas)
{
    BitReader bits(data, length);
    Code code;
    code.escape = (uint8_t)bits.read(8);
    // A table cut short reads as zeros past the end: the fault is the cut.
    int32_t total = readLengths(bits, code);
    if (total >= 0)
        total = readSymbols(bits, code, (uint32_t)total) < 0 ? PACK_EBADDATA : total;
    if (total < 0)
        return bits.overrun() ? PACK_ETRUNCATED : total;
    uint32_t at = 0;
    for (;;) {
        uint8_t symbol;
        if (!decode(bits, code, &symbol))
            return bits.overrun() ? PACK_ETRUNCATED : PACK_EBADDATA;
        if (symbol != code.escape) {
            if (at == size)
                return PACK_EOVERRUN;
            out[at++] = symbol;
            continue;
        }
        uint32_t n;
        if (!bits.number(&n))
            return bits.overrun() ? PACK_ETRUNCATED : PACK_EBADDATA;
        if (n > 0) {
            if (at == 0)
                return PACK_EBADDATA;
            if (size - at < n)
                return PACK_EOVERRUN;
            for (uint32_t i = 0; i < n; i++, at++)
                out[at] = out[at - 1];
            continue;
        }
        uint32_t end = bits.read(1);
        if (bits.overrun())
            return PACK_ETRUNCATED;
        if (end)
            break;
        uint8_t byte = (uint8_t)bits.read(8);
        if (bits.overrun())
            return PACK_ETRUNCATED;
        if (at == size)
            return PACK_EOVERRUN;
        out[at++] = byte;
    }
    if (at != size)
        return PACK_EBADDATA;
    for (int stage = 0; stage < deltas; stage++)
        runningSum(out, size);
    return (int32_t)size;
}

} // namespace pack
