// The UDP protocol table: the lobby's datagram protocol over IPv4.
#pragma once

#include "engine/net/protocol.h"

#include <cstdint>

extern const ProtocolMethods UDP_methods;

// Data bytes one message carries.
constexpr int32_t UDP_LARGEST = 281;

// The local address text the start-up found (empty before), for the lobby.
const char *UDP_localaddress();

// Text to address without a socket: the port is the text's, else the given
// one. 1 when the text named an address.
int32_t UDP_texttoaddress(const char *text, uint16_t port, uint8_t *address);


// Tests put their own host-name lookup in place (null: the system's).
using UdpResolver = int (*)(const char *name, uint8_t ip[4]);
void UDP_setresolver(UdpResolver resolver);

// The UDP row's probe: with an IP network (NET_hasNetwork) UDP is
// registered with the gathering server; its GUID, or null.
const uint8_t *UDP_probe();
