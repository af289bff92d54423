// Connections: a link between two machines, driven by a transport table (how
// bytes move) and a layer table (how packets are framed and made reliable).
// Owns the open and closed connection lists and the per-tick layer service.
#pragma once

#include "engine/thread/list.h"

#include <atomic>
#include <cstdint>

struct Connection;
struct LayerStack;
struct NetService;

// The transport calls this when data is waiting.
using ConnDataReady = void (*)(Connection *connection);
using ConnHandler = int32_t (*)(Connection *connection);
using ConnReceive = int32_t (*)(Connection *connection, const void *data, int32_t length);

// How bytes move; slots in this order.
struct TransportMethods {
    int32_t (*open)(Connection *connection, ConnDataReady ready); // non-zero when the link is up
    void (*close)(Connection *connection);
    int32_t (*check)(Connection *connection); // non-zero while usable; may call the data-ready callback
    int32_t (*writable)(Connection *connection);
    int32_t (*readable)(Connection *connection); // bytes, or packets times the packet size
    int32_t (*read)(Connection *connection, void *buffer, int32_t maximum);
    int32_t (*write)(Connection *connection, const void *buffer, int32_t length);
    uint16_t largestdatagram;
    uint8_t smallestpacket;
    uint8_t datagram; // 1: each read returns one whole packet; 0: a byte stream
};

// How packets are framed; slots in this order. A null connection given to
// open asks only for the size of the layer's buffer.
struct LayerMethods {
    void *reserved;
    int32_t (*open)(Connection *connection, const TransportMethods *transport, int32_t packetsize, int32_t window);
    int32_t (*send)(Connection *connection, const void *data, uint32_t lengthflags);
    int32_t (*space)(Connection *connection);
    void (*tick)(Connection *connection);
    int32_t (*close)(Connection *connection);
};

// Length words: the byte count in bits 0-23, flags above.
constexpr uint32_t CONN_LENGTHMASK = 0x00FFFFFFu;
constexpr uint32_t CONN_UNSEQUENCED = 0x80000000u;

// Transport kinds.
enum : uint16_t {
    CONN_GATHERING = 0,
    CONN_SERIAL = 3,
    CONN_ATMODEM = 4,
};

struct Connection {
    ListNode link; // on the open or the closed list
    uint32_t state; // cleared by the layer's open
    uint32_t ticked; // counted among the layer tick's users
    const LayerMethods *layer;
    ConnDataReady ready; // the transport's data-ready callback, where it keeps one here
    uint32_t reserved2;
    void *layerstate; // allocated by the layer unless the owner supplies it
    ConnHandler abortcheck; // asked while the open waits; non-zero aborts
    ConnHandler disconnect; // called once when the link is lost
    ConnHandler timeout;    // asked when the silence count ends; 0 drops the link
    ConnReceive receive;    // 0: not taken now, offer it again
    // Non-zero while open. The unreliable layer counts it down as its silence
    // count; the other layers keep one of their own.
    std::atomic<int32_t> openword;
    uint16_t kind;
    // Ticks: acknowledgement and keep-alive interval, resend after a negative
    // acknowledgement, resend of an unacknowledged packet.
    uint16_t timing[3];
    LayerStack *filters; // null when no filter is installed
    // Transport part. The gathering server's: the peer's address, the
    // connection id (-1 registered, 1 confirmed, 0 closed), the service.
    uint8_t peer[20];
    int32_t connid;
    NetService *service;
    // Any other transport's own record (a port, a modem, an in-memory end).
    void *device;
};

// The links' silence time-out in ticks; the game layer sets 1500 at its start.
extern std::atomic<uint32_t> CONNpackettimeout;

// The openers that set a link's timing values before CONN_open.
enum ConnOpener : int32_t {
    CONN_OPENSERIAL,
    CONN_OPENATMODEM,
    CONN_OPENDIRECT, // a peer through the gathering server
    CONN_OPENLOBBY,  // a lobby link of the network game
};

// Fills each timing value that is still 0 as the opener has it, at rate
// ticks a second.
void CONN_settimings(Connection *connection, ConnOpener opener, int32_t rate);

// Creates the two lists and registers CONN_shutdown to run at exit; later
// calls do nothing.
void CONN_init();

// With a null connection: the size of the layer buffer the layer needs.
// Otherwise fills the defaults, starts the layer tick for its first user and
// opens the layer; the layer's result (non-zero: the link is up).
int32_t CONN_open(Connection *connection, const LayerMethods *layer, const TransportMethods *transport,
                  int32_t packetsize, int32_t window);

// Hands data to the filter stack or the layer; 1 when it was taken.
int32_t CONN_sendpacket(Connection *connection, const void *data, uint32_t lengthflags);

// The layer's space; -1 when the layer has none, 0 once closed.
int32_t CONN_space(Connection *connection);

// Closes through the layer and drops the tick with its last user.
int32_t CONN_close(Connection *connection);

// Closes every open and closed connection and releases the lists.
void CONN_shutdown();

// One turn of the layer service: the tick of every open link. Registered
// with the secondary timer; tests and tools that hold the timer call it.
void CONN_tick();

// Whether the connection is on the open or the closed list.
int CONN_isopen(Connection *connection);
int CONN_isclosed(Connection *connection);
