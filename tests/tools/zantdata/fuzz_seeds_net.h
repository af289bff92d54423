// What the lobby's fuzz seeds are taken by: the gathering server's handler
// reads the message, an address text names an address, a service
// advertising datagram is a query or names a game.
#pragma once

#include "engine/net/ipx.h"
#include "engine/net/sap.h"
#include "engine/net/udp.h"
#include "tests/fuzz/netgathr_input.h"
#include "tests/fuzz/tcpstream_input.h"

#include <cstring>
#include <string>
#include <vector>

inline bool takesLobbyMessage(const std::vector<uint8_t> &seed)
{
    return netgathr_feed(seed.data(), seed.size()) != 0;
}

inline int fixedseedresolver(const char *, uint8_t ip[4])
{
    std::memset(ip, 10, 4);
    return 1;
}

inline bool readsAddress(const std::vector<uint8_t> &seed)
{
    if (seed.empty())
        return false;
    UDP_setresolver(fixedseedresolver);
    std::string text(seed.begin() + 1, seed.end());
    uint8_t address[NET_ADDRESSBYTES];
    bool read = (seed[0] & 1) ? IPX_texttoaddress(text.c_str(), 5, address) : UDP_texttoaddress(text.c_str(), 2048, address);
    UDP_setresolver(nullptr);
    return read;
}

inline void countsap(void *context, const SapEntry &)
{
    ++*static_cast<int *>(context);
}

inline bool takesSap(const std::vector<uint8_t> &seed)
{
    int calls = 0;
    int32_t length = (int32_t)seed.size();
    return SAP_matches(seed.data(), length, "QOGAME:7c1f6020.acb711d3.b09800a0.c981b0fc", countsap, &calls) > 0 ||
           SAP_isgamequery(seed.data(), length);
}

inline bool takesStream(const std::vector<uint8_t> &seed)
{
    return tcpstream_feed(seed.data(), seed.size()) > 0;
}
