// Every CRC-16 routine by name, for code that runs or measures them side by
// side. Each continues a register: CRC_calc16 is any of them from 0xFBEA.
#pragma once

#include <cstdint>

// One table look-up per byte: the definition, and the tail of the others.
uint32_t CRC_bytes16(uint32_t crc, const uint8_t *data, uint32_t length);
// Sixteen bytes a step through sixteen tables (slicing by 16).
uint32_t CRC_slices16(uint32_t crc, const uint8_t *data, uint32_t length);
// 64 bytes a step by carry-less multiplication (folding), for processors
// with the instruction; the last 0 to 15 bytes (and all of fewer than 64) go
// through the tables.
uint32_t CRC_fold16(uint32_t crc, const uint8_t *data, uint32_t length);

// 1 when the processor multiplies without carries (CPUID leaf 1, ECX bit 1).
int CRC_hasclmul();

using CrcRoutine = uint32_t (*)(uint32_t crc, const uint8_t *data, uint32_t length);

struct CrcVariant {
    const char *name;
    CrcRoutine crc;
    int (*usable)(); // null: every processor
};

inline constexpr CrcVariant CRC_variants[] = {
    {"CRC_fold16", CRC_fold16, CRC_hasclmul},
    {"CRC_slices16", CRC_slices16, nullptr},
    {"CRC_bytes16", CRC_bytes16, nullptr},
};
