// Traffic over one open link in real time: K data packets of 250 bytes each
// way, each answered with a short echo for the round trip, every payload
// checked on arrival. Both ends run the same code, so two programs (or two
// threads) on the two ends of a line make a test.
#pragma once

#include "engine/net/conn.h"

#include <cstdint>

struct LinkRun {
    int32_t sent = 0;
    int32_t delivered = 0;
    int32_t inorder = 0;
    int32_t altered = 0;
    int32_t echoes = 0;
    double roundtripms = 0; // median
    double bytespersecond = 0; // data received
    bool finished = false; // every packet both ways, and the peer done
    bool dropped = false;  // the link was lost
};

// Sets the connection's receive and disconnect handlers; call before the open.
void LINKRUN_prepare(Connection *connection);

// Runs until done, the link drops, or seconds pass.
LinkRun LINKRUN_run(Connection *connection, int32_t packets, double seconds);

constexpr int32_t LINKRUN_PACKET = 250;
