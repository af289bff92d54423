// Test support: packets of the three layers built by hand, byte by byte, for
// a raw peer, the hostile-input tables and the fuzz seeds.
#pragma once

#include "engine/util/crc.h"

#include <cstdint>
#include <string>
#include <vector>

using NetBytes = std::vector<uint8_t>;

inline NetBytes netbytes(const std::string &text)
{
    return NetBytes(text.begin(), text.end());
}

inline NetBytes netjoin(NetBytes a, const NetBytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The marker-framed layers' CRC: over the packet with its two bytes as zeros,
// stored high byte first.
inline void netseal(NetBytes &packet, size_t crcat)
{
    packet[crcat] = packet[crcat + 1] = 0;
    uint32_t crc = CRC_calc16(packet.data(), (int32_t)packet.size());
    packet[crcat] = (uint8_t)(crc >> 8);
    packet[crcat + 1] = (uint8_t)crc;
}

// A reliable packet: marker, length (the payload's unless given), sequence,
// acknowledgement, CRC, payload.
inline NetBytes reliablepacket(uint8_t sequence, uint8_t ack, const NetBytes &payload = {}, int length = -1)
{
    NetBytes packet = {0xFE, (uint8_t)(length < 0 ? payload.size() : (size_t)length), sequence, ack, 0, 0};
    packet.insert(packet.end(), payload.begin(), payload.end());
    netseal(packet, 4);
    return packet;
}

// An unreliable packet: marker, length, CRC, payload.
inline NetBytes unrelypacket(const NetBytes &payload = {}, int length = -1)
{
    NetBytes packet = {0xFE, (uint8_t)(length < 0 ? payload.size() : (size_t)length), 0, 0};
    packet.insert(packet.end(), payload.begin(), payload.end());
    netseal(packet, 2);
    return packet;
}

struct NetCopy {
    uint8_t distance;
    NetBytes payload;
};

// A link packet: acknowledgement and number big-endian, window, length (the
// payload's unless given), payload, then the copies.
inline NetBytes linkpacket(uint16_t ack, uint16_t number, const NetBytes &payload = {},
                           const std::vector<NetCopy> &copies = {}, uint8_t window = 7, int length = -1)
{
    NetBytes packet = {(uint8_t)(ack >> 8), (uint8_t)ack, (uint8_t)(number >> 8), (uint8_t)number, window,
                       (uint8_t)(length < 0 ? payload.size() : (size_t)length)};
    packet.insert(packet.end(), payload.begin(), payload.end());
    for (const NetCopy &copy : copies) {
        packet.push_back((uint8_t)copy.payload.size());
        packet.push_back(copy.distance);
        packet.insert(packet.end(), copy.payload.begin(), copy.payload.end());
    }
    return packet;
}

// Splits a stream of marker-framed packets written by a layer (header bytes
// 6 or 4, the length at byte 1).
inline std::vector<NetBytes> netsplit(const NetBytes &stream, size_t header)
{
    std::vector<NetBytes> packets;
    size_t at = 0;
    while (at + header <= stream.size()) {
        size_t whole = header + (stream[at + 1] == 255 && header == 4 ? 0 : stream[at + 1]);
        packets.emplace_back(stream.begin() + (ptrdiff_t)at, stream.begin() + (ptrdiff_t)(at + whole));
        at += whole;
    }
    return packets;
}
