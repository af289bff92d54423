// Marker-framed packets with a CRC-16 stored high byte first, as the
// reliable and the unreliable layers put them on the wire: 0xFE, a payload
// length, header fields, the CRC, then the payload. The finder walks a
// buffer of received bytes and says what its front holds.
#pragma once

#include <cstdint>

constexpr uint8_t FRAME_MARKER = 0xFE;

struct FrameRules {
    int32_t headersize; // 6 reliable, 4 unreliable
    int32_t crcoffset;  // where the two CRC bytes stand
    int32_t crcskip;    // bytes a CRC mismatch costs the parser
    int32_t packetsize; // the longest payload
    int32_t closelength; // a length that marks a close packet (no payload), -1 none
};

enum FrameFind : int32_t {
    FRAME_MORE,    // a packet starts here but is not all in yet
    FRAME_STRAY,   // bytes before the next marker
    FRAME_TOOLONG, // a length above the packet size: skip
    FRAME_BADCRC,  // skip
    FRAME_PACKET,  // a whole, valid packet
};

// Looks at bytes [0, count): the finding and, in *size, the bytes it spans
// (to skip, or the packet's whole length).
FrameFind FRAME_find(const FrameRules *rules, const uint8_t *bytes, int32_t count, int32_t *size);

// Fills in the CRC of a packet of length bytes (header and payload).
void FRAME_seal(const FrameRules *rules, uint8_t *packet, int32_t length);
