// The TCP layer's fuzz input, shared by the fuzz entry and the seeds check:
// the bytes a peer writes onto the stream of a claimed link before it shuts
// the stream. Every payload the link hands over must lie within them; the
// link must end when the stream does. The caller has made heap 0.
#pragma once

#include "engine/mem/heap.h"
#include "engine/net/tcp.h"
#include "platform/net/sock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

struct TcpstreamFuzz {
    uint8_t service[NET_ADDRESSBYTES];
    std::mutex lock;
    std::vector<std::string> delivered;
};

inline TcpstreamFuzz *tcpstream_fuzz()
{
    static TcpstreamFuzz *fuzz = [] {
        const uint8_t app[16] = {7};
        if (!TCPSVC_open(app, 0, "fuzz", "fuzz"))
            std::abort();
        auto *made = new TcpstreamFuzz;
        const uint8_t loop[4] = {127, 0, 0, 1};
        SOCK_ipaddress(made->service, loop, TCPSVC_port());
        return made;
    }();
    return fuzz;
}

inline int32_t tcpstream_take(Connection *, const void *data, int32_t length)
{
    TcpstreamFuzz *fuzz = tcpstream_fuzz();
    std::lock_guard<std::mutex> hold(fuzz->lock);
    fuzz->delivered.emplace_back(static_cast<const char *>(data), (size_t)length);
    return 1;
}

// The number of payloads handed over.
inline int tcpstream_feed(const uint8_t *data, size_t size)
{
    TcpstreamFuzz *fuzz = tcpstream_fuzz();
    {
        std::lock_guard<std::mutex> hold(fuzz->lock);
        fuzz->delivered.clear();
    }
    SockHandle peer = SOCK_stream();
    if (peer == SOCK_INVALID || !SOCK_connect(peer, fuzz->service)) {
        std::perror("tcpstream: the harness cannot connect to the TCP service");
        std::abort();
    }
    Connection connection{};
    connection.receive = tcpstream_take;
    if (!TCPSVC_connect(&connection, 0))
        std::abort();
    size_t cut = std::min<size_t>(size, 8192);
    if (cut > 0 && SOCK_send(peer, data, (int)cut) != (int)cut)
        std::abort();
    SOCK_shutdown(peer);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (connection.openword.load() != 0) {
        if (std::chrono::steady_clock::now() > until)
            std::abort(); // the end of the stream must end the link
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    CONN_close(&connection);
    SOCK_close(peer);
    std::string input(reinterpret_cast<const char *>(data), cut);
    std::lock_guard<std::mutex> hold(fuzz->lock);
    for (const std::string &payload : fuzz->delivered) {
        if ((int32_t)payload.size() > TCP_largest() || input.find(payload) == std::string::npos)
            std::abort();
    }
    return (int)fuzz->delivered.size();
}
