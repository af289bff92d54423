// Writing and checking the trailer with the engine's CRC-16.
#include "tools/zantdata/crc_trailer.h"

#include "engine/util/crc.h"

#include <cstring>

namespace {

constexpr uint8_t kTag[4] = {0x00, 'c', 'R', 'C'};

} // namespace

void CRCW_append(std::vector<uint8_t> *data)
{
    uint32_t crc = CRC_calc16(data->data(), (int32_t)data->size());
    data->insert(data->end(), kTag, kTag + 4);
    for (int i = 0; i < 4; i++)
        data->push_back((uint8_t)(crc >> (8 * i)));
}

bool CRCW_check(const uint8_t *data, size_t length)
{
    if (length <= CRCW_TRAILER)
        return false;
    const uint8_t *trailer = data + length - CRCW_TRAILER;
    if (std::memcmp(trailer, kTag, 4) != 0)
        return false;
    uint32_t stored = (uint32_t)trailer[4] | (uint32_t)trailer[5] << 8 | (uint32_t)trailer[6] << 16 |
                      (uint32_t)trailer[7] << 24;
    return stored == CRC_calc16(data, (int32_t)(length - CRCW_TRAILER));
}
