// The part of a gathering-server service that its links reach: the
// protocol and socket it runs on, whether it is open, its message handler
// and the count of links registered on it. The lobby's own state (hosted
// game, requests, players) belongs to the gathering server beside these.
#pragma once

#include "engine/net/protocol.h"

#include <atomic>
#include <cstdint>

struct NetService;

// Takes a message no link claimed; the gathering server's message slot.
using NetServiceHandler = int32_t (*)(NetService *service, const uint8_t *address, uint8_t code, const void *data,
                                      int32_t length);

struct NetService {
    const ProtocolMethods *protocol;
    NetSocket *socket;
    NetServiceHandler handler;
    std::atomic<int32_t> links; // connections registered on this service
    uint8_t open;
};

// Message codes the links use.
enum : uint8_t {
    NET_CODEQUERY = 'q',   // a connection query, the first write of a link
    NET_CODEREFUSAL = '!', // the host's join-query check refused the link
    NET_CODEDATA = '=',    // a link packet
};
