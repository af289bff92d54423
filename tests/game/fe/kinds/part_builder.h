// A kind's layout record part for the kinds' tests, written at record
// offsets (the common part's 184 bytes come first in the record).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace kindtest {

struct Part {
    std::vector<uint8_t> bytes;
    explicit Part(uint32_t recordSize) : bytes(recordSize - 184, 0) {}
    Part &u8(uint32_t at, uint8_t v)
    {
        bytes[at - 184] = v;
        return *this;
    }
    Part &u16(uint32_t at, uint16_t v)
    {
        return u8(at, (uint8_t)v).u8(at + 1, (uint8_t)(v >> 8));
    }
    Part &u32(uint32_t at, uint32_t v)
    {
        return u16(at, (uint16_t)v).u16(at + 2, (uint16_t)(v >> 16));
    }
    Part &f32(uint32_t at, float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32(at, bits);
    }
    Part &name(uint32_t at, const char *text)
    {
        for (size_t i = 0; text[i]; i++)
            u8(at + (uint32_t)i, (uint8_t)text[i]);
        return *this;
    }
};

} // namespace kindtest
