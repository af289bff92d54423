// The reliable packet layer: an ordered, checked and acknowledged sequence
// of packets over a byte stream or a datagram transport, with a window of
// outstanding packets, negative acknowledgements and timed resends.
#pragma once

#include "engine/net/conn.h"

#include <cstdint>

extern const LayerMethods PACKET_methods;

// What a link has seen, for tools and tests.
struct PacketStats {
    uint32_t nextsend;     // the next packet number to send
    uint32_t highestack;   // the highest packet number the peer acknowledged
    uint32_t nextexpected; // the next packet number to hand over
    int32_t duplicates;    // data packets with no free buffer for their number
    int32_t garbage;       // lengths over the packet size and CRC mismatches
    int32_t naksent;
    int32_t nakreceived;
    int32_t resends;
    int32_t freesend; // send buffers free now
    int32_t freereceive;
    int32_t silence;
};

// 1 and the counts while the connection has this layer's state.
int PACKET_stats(Connection *connection, PacketStats *stats);
