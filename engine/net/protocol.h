// The table a datagram protocol (UDP, IPX) fills: a socket object that sends
// and receives short coded messages, each one datagram of a code byte and its
// data. Slots in this order; the gathering server and its links use them.
#pragma once

#include <cstdint>

struct NetSocket;

// An address as every table passes it around: 20 bytes, the protocol's own
// form (an IP socket address, or an IPX network, node and socket number).
constexpr int32_t NET_ADDRESSBYTES = 20;

// Called on the socket's receive thread for each message that arrived, with
// its sender and code; the message waits on the socket until received.
using NetMessageFn = void (*)(void *context, NetSocket *socket, const uint8_t *address, uint8_t code);
using NetDataHook = void (*)(NetSocket *socket);

struct ProtocolMethods {
    const char *name;
    uint8_t guid[16];
    int32_t (*startup)(); // the largest packet; 0 unavailable
    void (*cleanup)();
    NetSocket *(*opensocket)(uint16_t port, void *context, NetMessageFn callback);
    void (*closesocket)(NetSocket *socket);
    uint16_t (*port)(NetSocket *socket);
    int32_t (*registername)(NetSocket *socket, const char *name);
    int32_t (*withdrawname)(NetSocket *socket, const char *name);
    int32_t (*browse)(NetSocket *socket, const char *name);
    int32_t (*stopbrowse)(NetSocket *socket);
    int32_t (*texttoaddress)(NetSocket *socket, const char *text, uint16_t port, uint8_t *address);
    int32_t (*addresstotext)(NetSocket *socket, const uint8_t *address, char *text, uint16_t *port);
    int32_t (*compare)(const uint8_t *a, const uint8_t *b); // non-zero when equal
    int32_t (*ownaddress)(NetSocket *socket, uint8_t *address);
    int32_t (*sendempty)(NetSocket *socket); // non-zero when the send queue is empty
    int32_t (*received)(NetSocket *socket);  // messages waiting
    // The data's length, 0 when refused; a null address broadcasts.
    int32_t (*send)(NetSocket *socket, const uint8_t *address, uint8_t code, const void *data, int32_t length);
    // The newest message with a code other than *code, or with *code from
    // the address; fills in both and returns the data's length, 0 when none.
    int32_t (*receive)(NetSocket *socket, uint8_t *address, uint8_t *code, void *buffer, int32_t maximum);
    // Drops every waiting message of that code (from that address; a null
    // address: from anyone).
    void (*discard)(NetSocket *socket, const uint8_t *address, uint8_t code);
    void (*setdatahook)(NetSocket *socket, NetDataHook hook);
};
