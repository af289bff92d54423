// Service advertising for the IPX protocol: the query and response packets
// on socket 0x452, and the advertiser thread a hosting machine runs so that
// browsers find its game.
#pragma once

#include "engine/net/protocol.h"
#include "platform/net/sock.h"

#include <cstdint>

constexpr uint16_t SAP_SOCKET = 0x452;
constexpr uint16_t SAP_GAMETYPE = 2238;
constexpr uint16_t SAP_ANYTYPE = 0xFFFF;
constexpr int32_t SAP_QUERYBYTES = 4;
constexpr int32_t SAP_ENTRYBYTES = 64;
constexpr int32_t SAP_NAMEBYTES = 48;
constexpr uint16_t SAP_HOPSUP = 1;
constexpr uint16_t SAP_HOPSDOWN = 16;

struct SapEntry {
    uint16_t servertype;
    char name[SAP_NAMEBYTES + 1];
    uint8_t address[NET_ADDRESSBYTES]; // network, node, socket number
    uint16_t hops;
};

// A 66-byte response of one entry.
void SAP_putresponse(uint8_t *out, const SapEntry &entry);
// 1 when the 4 bytes are a general query for the game type or any type.
int SAP_isgamequery(const uint8_t *data, int32_t length);
// The number of whole entries in a response (type 2), -1 when it is none.
int32_t SAP_entries(const uint8_t *data, int32_t length);
void SAP_getentry(const uint8_t *data, int32_t index, SapEntry *entry);
void SAP_putquery(uint8_t *out);

// For a browse: calls match for each entry of a response that names a game
// of this program under the name (48 characters compared). The number of
// matches, -1 when the datagram is no response.
using SapMatchFn = void (*)(void *context, const SapEntry &entry);
int32_t SAP_matches(const uint8_t *data, int32_t length, const char *name, SapMatchFn match, void *context);

struct SapAdvertiser;

// How an advertiser reaches its socket and the broadcast address.
struct SapWire {
    SockHandle (*open)();                 // the bound SAP socket
    void (*broadcast)(uint8_t *wire);     // where broadcasts go
};

// Starts advertising the name at the game address; the first broadcast is
// due after firstms. Null when the SAP socket cannot be made.
SapAdvertiser *SAP_start(const SapWire *wire, const char *name, const uint8_t *gameaddress, int32_t firstms);
// Stops it: a last broadcast with hops 16 when it ever broadcast.
void SAP_stop(SapAdvertiser *advertiser);
// Broadcasts made so far (tests).
int32_t SAP_broadcasts(SapAdvertiser *advertiser);
