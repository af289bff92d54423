// CRC-16, reflected polynomial 0xA001, start 0xFBEA: the table routines, and
// the entry point that picks the carry-less folding where the processor has it.
#include "engine/util/crc.h"

#include "engine/util/crcvariants.h"
#include "platform/cpu/cpuid.h"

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

bool lookclmul()
{
    if (!SYS_hascpuid())
        return false;
    uint32_t regs[4];
    SYS_cpuid(0, regs);
    if (regs[0] < 1)
        return false;
    SYS_cpuid(1, regs);
    return (regs[3] & 2) != 0; // ECX (the fourth word) bit 1
}

} // namespace

uint32_t CRC_bytes16(uint32_t crc, const uint8_t *p, uint32_t length)
{
    for (; length > 0; p++, length--)
        crc = (crc >> 8) ^ kTables[0][(crc ^ *p) & 0xFF];
    return crc;
}

uint32_t CRC_slices16(uint32_t crc, const uint8_t *p, uint32_t length)
{
    for (; length >= kSlices; p += kSlices, length -= kSlices) {
        // Only the first two bytes meet the register; the look-ups of the
        // other fourteen do not wait for the previous step.
        uint32_t rest = 0;
        for (int j = 2; j < kSlices; j++)
            rest ^= kTables[kSlices - 1 - j][p[j]];
        crc = rest ^ kTables[kSlices - 1][(crc ^ p[0]) & 0xFF] ^ kTables[kSlices - 2][((crc >> 8) ^ p[1]) & 0xFF];
    }
    return CRC_bytes16(crc, p, length);
}

int CRC_hasclmul()
{
    static const bool has = lookclmul();
    return has ? 1 : 0;
}

uint32_t CRC_calc16(const void *data, int32_t length)
{
    if (length <= 0)
        return 0xFBEA;
    const uint8_t *p = static_cast<const uint8_t *>(data);
    return CRC_hasclmul() ? CRC_fold16(0xFBEA, p, (uint32_t)length) : CRC_slices16(0xFBEA, p, (uint32_t)length);
}
