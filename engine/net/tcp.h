// The TCP/IP transport: a protocol table over a listening stream socket with
// its accept thread, the TCP layer that frames packets on a stream (a
// big-endian u16 length, then the data), and the minimal service that opens
// links on it and offers no lobby.
#pragma once

#include "engine/net/conn.h"
#include "engine/net/protocol.h"

#include <cstdint>

extern const ProtocolMethods TCP_methods;
extern const LayerMethods TCPLAYER_methods;

// The kind of a connection on the TCP layer.
constexpr uint16_t CONN_TCP = 1;
// Most sockets the accept thread watches.
constexpr int32_t TCP_MAXWATCHED = 64;

// The largest packet the start-up reported: the send buffer less 2, at most
// 1024.
int32_t TCP_largest();

// The service: records the application GUID, name (51 characters) and id
// (19) and opens the listening socket on the port (0: a free one); 1 when
// it listens. Only one service is open at a time.
int32_t TCPSVC_open(const uint8_t appguid[16], uint16_t port, const char *name, const char *id);
void TCPSVC_close();
// The port the service listens on.
uint16_t TCPSVC_port();
// Opens a link on the TCP layer: to the connection's peer, or, when its port
// is 0, on the next client the accept thread took. Non-zero when up.
int32_t TCPSVC_connect(Connection *connection, int32_t packetsize);

// Accepted clients not yet claimed, and how many sockets are watched (tests).
int32_t TCP_unclaimed();
int32_t TCP_watched();

// The TCP row's probe: with an IP network (NET_hasNetwork) TCP/IP is
// registered with its own service; its GUID, or null.
const uint8_t *TCP_probe();
