// netlab relay: carries UDP datagrams both ways between the clients that
// reach a port and one target, with seeded faults, to make a lossy link.
#pragma once

#include <cstdint>
#include <string>

struct RelayOptions {
    int32_t listen = 0;
    std::string to; // ADDRESS:PORT
    uint64_t seed = 1;
    double loss = 0;      // percent of datagrams dropped
    double duplicate = 0; // percent sent twice
    int32_t reorder = 0;  // a datagram may be overtaken by up to this many
    int32_t delay = 0;    // ticks (10 ms) each datagram waits
    double corrupt = 0;   // percent with one byte changed
    double seconds = 0;   // 0: until stopped
};

bool RELAY_parse(int argc, char **argv, RelayOptions *options);
int NETLAB_relay(const RelayOptions &options);
