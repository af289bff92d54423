// The socket object under the datagram protocols: one datagram socket with
// 8 receive and 8 send buffers, a receive thread that hands each message to
// the callback, and a send thread that empties the queue. UDP and IPX differ
// only in the family record they give it.
#pragma once

#include "engine/net/protocol.h"
#include "platform/net/sock.h"

#include <cstdint>

// Bytes of a message: the code and up to 281 data bytes.
constexpr int32_t SOCKOBJ_MESSAGEMAX = 282;
constexpr int32_t SOCKOBJ_BUFFERS = 8;
constexpr int32_t SOCKOBJ_NAMEMAX = 48;

// Returns true when the receive thread has dealt with the datagram itself
// (the IPX advertising answers); the datagram then takes no buffer.
using SockobjInspect = bool (*)(NetSocket *socket, const uint8_t *from, const uint8_t *data, int32_t length);

// What a protocol tells the object about its addresses.
struct SockobjFamily {
    uint8_t family; // 0 IP, 1 IPX
    // The wire address of a protocol address, and back.
    void (*towire)(const uint8_t *address, uint8_t *wire);
    void (*fromwire)(const uint8_t *wire, uint8_t *address);
    int32_t (*compare)(const uint8_t *a, const uint8_t *b);
    // Where a broadcast of this socket goes, in wire form.
    void (*broadcast)(NetSocket *socket, uint8_t *wire);
    SockobjInspect inspect; // may be null
};

// Opens the object over a bound, non-blocking socket (handed over: closed on
// failure); with a context the two threads start. Null on failure.
NetSocket *SOCKOBJ_open(SockHandle handle, const SockobjFamily *family, void *context, NetMessageFn callback);
void SOCKOBJ_close(NetSocket *socket);

uint16_t SOCKOBJ_port(NetSocket *socket);
SockHandle SOCKOBJ_handle(NetSocket *socket);
int32_t SOCKOBJ_ownaddress(NetSocket *socket, uint8_t *address);
void SOCKOBJ_setownaddress(NetSocket *socket, const uint8_t *address);
// The name a browse looks for (empty: none), at most 47 characters kept.
void SOCKOBJ_setbrowsename(NetSocket *socket, const char *name);
void SOCKOBJ_browsename(NetSocket *socket, char *out);

// The protocol slots 13-18.
int32_t SOCKOBJ_sendempty(NetSocket *socket);
int32_t SOCKOBJ_received(NetSocket *socket);
int32_t SOCKOBJ_send(NetSocket *socket, const uint8_t *address, uint8_t code, const void *data, int32_t length);
int32_t SOCKOBJ_receive(NetSocket *socket, uint8_t *address, uint8_t *code, void *buffer, int32_t maximum);
void SOCKOBJ_discard(NetSocket *socket, const uint8_t *address, uint8_t code);
void SOCKOBJ_setdatahook(NetSocket *socket, NetDataHook hook);

// Sends raw bytes to a wire address at once, under the display lock; the
// advertiser and the browse replies use it. Bytes sent, -1 on failure.
int32_t SOCKOBJ_sendraw(SockHandle handle, const uint8_t *wire, const void *data, int32_t length);
