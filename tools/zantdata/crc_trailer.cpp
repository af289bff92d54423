// Writing and checking the trailer with the engine's CRC-16.
#include "tools/zantdata/crc_trailer.h"

#include "engine/mem/byteorder.h"
#include "engine/util/crc.h"
#include "tools/zantdata/byte_writer.h"

#include <cstring>

namespace {

// Seals a byte buffer with a tag and checksum and later verifies them, with the sum taken in both
// directions over just the bytes ahead of the tag.
constexpr uint8_t kTag[4] = {0x00, 'c', 'R', 'C'};

} // namespace

void CRCW_append(std::vector<uint8_t> *data)
{
    // Computed before the insert below, which grows the same buffer and would otherwise put the
    // tag into the sum.
    uint32_t crc = CRC_calc16(data->data(), (int32_t)data->size());
    data->insert(data->end(), kTag, kTag + 4);
    BYTEW_appendle(data, crc, 4);
}

bool CRCW_check(const uint8_t *data, size_t length)
{
    if (length <= CRCW_TRAILER)
        return false;
    const uint8_t *trailer = data + length - CRCW_TRAILER;
    if (std::memcmp(trailer, kTag, 4) != 0)
        return false;
    return MEM_getle(trailer + 4, 4) == CRC_calc16(data, (int32_t)(length - CRCW_TRAILER));
}
