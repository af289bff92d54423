// netlab: two connections through one packet layer over the in-memory wire,
// N packets each way with seeded faults, and the layers' counts.
#pragma once

#include <cstdint>
#include <string>

struct NetlabOptions {
    std::string layer = "reliable"; // reliable, unreliable or link
    bool stream = false;
    int32_t packets = 1000;
    uint64_t seed = 1;
    // Percentages of writes.
    double loss = 0;
    double duplicate = 0;
    double reorder = 0;
    double corrupt = 0;
    int32_t delay = 1;
};

// Runs and prints; the exit code: 0 when every packet was delivered in order
// (for the unreliable layer: when the run ended), 1 otherwise, 2 when the
// options name no layer or the link layer on a stream.
int NETLAB_layers(const NetlabOptions &options);
