// CRC-16, reflected polynomial 0xA001, start 0xFBEA, one table look-up per byte.
#include "engine/util/crc.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> makeTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; i++) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; bit++)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        table[i] = (uint16_t)crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = makeTable();

} // namespace

uint32_t CRC_calc16(const void *data, int32_t length)
{
    const uint8_t *p = static_cast<const uint8_t *>(data);
    uint32_t crc = 0xFBEA;
    for (int32_t i = 0; i < length; i++)
        crc = (crc >> 8) ^ kTable[(crc ^ p[i]) & 0xFF];
    return crc;
}
