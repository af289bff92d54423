// The transport whose peers are reached through the gathering server: link
// packets travel as '=' messages on the service's datagram socket, and a
// registry of up to 128 links tells the socket's dispatcher which link a
// message is for.
#pragma once

#include "engine/net/conn.h"
#include "engine/net/netservice.h"

#include <cstdint>

// Slots 0-6, largest datagram 258, smallest packet 173, datagrams. The
// opener fills the connection's peer address and service first.
extern const TransportMethods NETPKT_methods;

constexpr int32_t NETPKT_MAXLINKS = 128;
constexpr int32_t NETPKT_LARGEST = 258;

int32_t net_connect(Connection *connection, ConnDataReady ready);
void net_close(Connection *connection);
int32_t net_check(Connection *connection);
int32_t net_writable(Connection *connection);
int32_t net_readable(Connection *connection);
int32_t net_read(Connection *connection, void *buffer, int32_t maximum);
int32_t net_write(Connection *connection, const void *buffer, int32_t length);

// For a message that arrived on the service's socket from address: calls
// the data-ready callback of the link registered for that service and peer
// and returns 1, or returns 0 when no link is (the service's handler then
// takes it).
int32_t net_dispatch(NetService *service, const uint8_t *address);

// Links registered now.
int32_t net_linkcount();
