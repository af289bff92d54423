// The link layer: a datagram transport made reliable with 16-bit packet
// numbers, a window the receiver advertises, delayed cumulative
// acknowledgements, resends timed from a measured round-trip time and, in
// every data packet with room, copies of the two newest unacknowledged ones.
#pragma once

#include "engine/net/conn.h"

#include <cstdint>

extern const LayerMethods LLPACKET_methods;

// Packet numbers run 0..65531 in a circle; the numbers above are controls.
constexpr uint32_t LLPACKET_NUMBERS = 65532;

// The round-trip estimate: smoothed time (8 times the value), its mean
// deviation (4 times the value) and the resend time-out in ticks.
struct LinkRoundTrip {
    int32_t smoothed8;
    int32_t deviation4;
    int32_t timeout;
    int32_t samples;
};

// Takes one round-trip sample (ticks) at a timer rate and sets the time-out.
void LLPACKET_roundtrip(LinkRoundTrip *estimate, int32_t sample, int32_t rate);

struct LlpacketStats {
    uint32_t nextsend;
    uint32_t lastacked;
    uint32_t lastreceived;
    int32_t repaired;   // packets taken from copies
    int32_t duplicates; // data packets with no free buffer for their number
    int32_t resends;
    int32_t delivered;
    int32_t bytesread;
    int32_t dropped; // datagrams too short or with a payload past their end
    int32_t peerwindow;
    int32_t freesend;
    int32_t silence;
    LinkRoundTrip roundtrip;
};

int LLPACKET_stats(Connection *connection, LlpacketStats *stats);
