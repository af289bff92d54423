// Byte order: big- and little-endian values of one to four bytes, byte by byte.
#include "engine/mem/byteorder.h"

namespace {

// Values are built and taken apart by shifts, so the machine's own byte order never matters; all
// four routines first limit n here to 0 to 4, keeping each shift below 32.
int32_t clampBytes(int32_t n)
{
    return n < 0 ? 0 : n > 4 ? 4 : n;
}

} // namespace

uint32_t MEM_getbe(const void *address, int32_t n)
{
    const uint8_t *p = static_cast<const uint8_t *>(address);
    uint32_t v = 0;
    for (int32_t i = 0, end = clampBytes(n); i < end; i++)
        v = (v << 8) | p[i];
    return v;
}

uint32_t MEM_getle(const void *address, int32_t n)
{
    const uint8_t *p = static_cast<const uint8_t *>(address);
    uint32_t v = 0;
    // Runs from the last byte down: bytes 34 12 give 0x12, then 0x1234.
    for (int32_t i = clampBytes(n) - 1; i >= 0; i--)
        v = (v << 8) | p[i];
    return v;
}

uint8_t *MEM_putbe(void *address, uint32_t value, int32_t n)
{
    uint8_t *p = static_cast<uint8_t *>(address);
    int32_t end = clampBytes(n);
    // For n = 2 the shifts are 8, then 0: 0x1234 is stored as 12 34.
    for (int32_t i = 0; i < end; i++)
        p[i] = (uint8_t)(value >> (8 * (end - 1 - i)));
    return p + end;
}

uint8_t *MEM_putle(void *address, uint32_t value, int32_t n)
{
    uint8_t *p = static_cast<uint8_t *>(address);
    int32_t end = clampBytes(n);
    for (int32_t i = 0; i < end; i++)
        p[i] = (uint8_t)(value >> (8 * i));
    return p + end;
}
