// CRC-16, reflected polynomial 0xA001, start 0xFBEA. Sixteen bytes a step
// through sixteen tables (slicing by 16), with the result of one look-up per byte.
#include "engine/util/crc.h"

#include <array>

namespace {

constexpr int kSlices = 16;

using Tables = std::array<std::array<uint16_t, 256>, kSlices>;

// tables[0][b] is the CRC of byte b from a zero register (the published table
// of the polynomial); tables[k][b] is that of byte b followed by k zero bytes,
// so the byte k places before the end of a step is looked up in tables[k].
constexpr Tables makeTables()
{
    Tables tables{};
    for (unsigned i = 0; i < 256; i++) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; bit++)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        tables[0][i] = (uint16_t)crc;
    }
    for (int k = 1; k < kSlices; k++)
        for (unsigned i = 0; i < 256; i++) {
            unsigned prev = tables[k - 1][i];
            tables[k][i] = (uint16_t)((prev >> 8) ^ tables[0][prev & 0xFF]);
        }
    return tables;
}

constexpr Tables kTables = makeTables();

} // namespace

uint32_t CRC_calc16(const void *data, int32_t length)
{
    const uint8_t *p = static_cast<const uint8_t *>(data);
    uint32_t crc = 0xFBEA;
    int32_t n = length;
    for (; n >= kSlices; p += kSlices, n -= kSlices) {
        // Only the first two bytes meet the register; the look-ups of the
        // other fourteen do not wait for the previous step.
        uint32_t rest = 0;
        for (int j = 2; j < kSlices; j++)
            rest ^= kTables[kSlices - 1 - j][p[j]];
        crc = rest ^ kTables[kSlices - 1][(crc ^ p[0]) & 0xFF] ^ kTables[kSlices - 2][((crc >> 8) ^ p[1]) & 0xFF];
    }
    for (; n > 0; p++, n--)
        crc = (crc >> 8) ^ kTables[0][(crc ^ *p) & 0xFF];
    return crc;
}
