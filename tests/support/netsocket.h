// Test helpers for the tests of real sockets: a condition awaited with a
// deadline, and the next datagram a plain socket receives.
#pragma once

#include "platform/net/sock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

// Whether done() came true within 3 seconds.
inline bool eventually(const std::function<bool()> &done)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The next datagram within ms, empty when none came.
inline std::vector<uint8_t> nextdatagram(SockHandle handle, int ms)
{
    SockWaitItem item{handle, true, false, false, false, false};
    if (SOCK_wait(&item, 1, ms) <= 0)
        return {};
    std::vector<uint8_t> data(512);
    uint8_t from[SOCK_ADDRESSBYTES];
    int length;
    int got = SOCK_recvfrom(handle, data.data(), (int)data.size(), from, &length);
    data.resize(got > 0 ? (size_t)got : 0);
    return data;
}
