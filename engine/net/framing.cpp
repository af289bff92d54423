// Finding marker-framed packets in received bytes.
#include "engine/net/framing.h"

#include "engine/util/crc.h"

#include <cstring>

namespace {

// The CRC of a packet counts its own two bytes as zeros.
uint32_t packetcrc(const FrameRules *rules, const uint8_t *packet, int32_t length)
{
    uint8_t copy[1024];
    if (length > (int32_t)sizeof copy)
        return 0x10000; // never matches a stored CRC
    std::memcpy(copy, packet, (size_t)length);
    copy[rules->crcoffset] = 0;
    copy[rules->crcoffset + 1] = 0;
    return CRC_calc16(copy, length);
}

} // namespace

FrameFind FRAME_find(const FrameRules *rules, const uint8_t *bytes, int32_t count, int32_t *size)
{
    if (count > 0 && bytes[0] != FRAME_MARKER) {
        const void *marker = std::memchr(bytes, FRAME_MARKER, (size_t)count);
        *size = marker ? (int32_t)(static_cast<const uint8_t *>(marker) - bytes) : count;
        return FRAME_STRAY;
    }
    *size = 0;
    if (count < rules->headersize)
        return FRAME_MORE;
    int32_t length = bytes[1];
    if (length == rules->closelength) {
        length = 0;
    } else if (length > rules->packetsize) {
        // A length that is itself a marker may be the start of the next packet.
        *size = length == FRAME_MARKER ? 1 : 2;
        return FRAME_TOOLONG;
    }
    int32_t whole = rules->headersize + length;
    if (count < whole)
        return FRAME_MORE;
    uint32_t stored = ((uint32_t)bytes[rules->crcoffset] << 8) | bytes[rules->crcoffset + 1];
    if (packetcrc(rules, bytes, whole) != stored) {
        *size = rules->crcskip;
        return FRAME_BADCRC;
    }
    *size = whole;
    return FRAME_PACKET;
}

void FRAME_seal(const FrameRules *rules, uint8_t *packet, int32_t length)
{
    packet[rules->crcoffset] = 0;
    packet[rules->crcoffset + 1] = 0;
    uint32_t crc = CRC_calc16(packet, length);
    packet[rules->crcoffset] = (uint8_t)(crc >> 8);
    packet[rules->crcoffset + 1] = (uint8_t)crc;
}
