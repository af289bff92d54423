// Test support: an in-memory datagram protocol table, a little network of
// sockets on one machine. A socket's address is its port (big-endian in the
// first two bytes, the rest zero). Nothing moves until netproto_step: then
// queued messages arrive, oldest first, and each socket's message callback
// hears of each.
#pragma once

#include "engine/net/protocol.h"

#include <cstdint>
#include <vector>

extern const ProtocolMethods NETPROTO_methods;

// The network the table's sockets live on; one at a time.
void netproto_create();
void netproto_destroy();

void netproto_address(uint16_t port, uint8_t *address);

// Delivers every queued message; the number delivered.
int32_t netproto_step();

// While held, a socket's send queue is not emptied by netproto_step.
void netproto_holdsends(NetSocket *socket, bool held);

struct NetProtoMessage {
    uint16_t from;
    uint8_t code;
    std::vector<uint8_t> data;
};

// Takes every message waiting on the socket, oldest first.
std::vector<NetProtoMessage> netproto_take(NetSocket *socket);
