// Fields go through the engine's byte-order writers into a small buffer first.
#include "tools/zantdata/byte_writer.h"

#include "engine/mem/byteorder.h"

void BYTEW_appendbe(std::vector<uint8_t> *out, uint32_t value, int32_t n)
{
    uint8_t field[4];
    out->insert(out->end(), field, MEM_putbe(field, value, n));
}

void BYTEW_appendle(std::vector<uint8_t> *out, uint32_t value, int32_t n)
{
    uint8_t field[4];
    out->insert(out->end(), field, MEM_putle(field, value, n));
}
