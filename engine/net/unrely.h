// The unreliable layer: framing and checking only, no sequence numbers and
// no resends; what a caller gets with window 0.
#pragma once

#include "engine/net/conn.h"

#include <cstdint>

extern const LayerMethods UNRELY_methods;

struct UnrelyStats {
    int32_t delivered; // non-empty valid packets handed up
    int32_t keepalives; // keep-alives received
    int32_t garbage;   // lengths over the packet size and CRC mismatches
};

int UNRELY_stats(Connection *connection, UnrelyStats *stats);
