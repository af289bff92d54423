// The IPX protocol table, its datagrams carried as UDP datagrams: network
// number 0, the node is the IPv4 address and two zero bytes, and IPX socket
// n is UDP port 20000 + n. Games are found through service advertising.
#pragma once

#include "engine/net/protocol.h"

#include <cstdint>

extern const ProtocolMethods IPX_methods;

constexpr uint16_t IPX_PORTBASE = 20000;
constexpr uint16_t IPX_SOCKETMAX = 45535;

// Ten numbers (decimal, 0x hexadecimal or 0 octal, 0..255) separated by
// single characters: network and node; the socket number is the port. 1
// when read.
int32_t IPX_texttoaddress(const char *text, uint16_t port, uint8_t *address);

// The UDP wire address of an IPX address, and back.
void IPX_towire(const uint8_t *address, uint8_t *wire);
void IPX_fromwire(const uint8_t *wire, uint8_t *address);

// How long after its start an advertiser broadcasts first; tests lengthen
// it (0: as the protocol has it).
void IPX_setfirstbroadcast(int32_t ms);

// The IPX row's probe: when an IPX socket opens and closes on socket 0, IPX
// is registered with the gathering server; its GUID, or null.
const uint8_t *IPX_probe();
