// What the three packet layers share: the head of every layer's state, the
// open wait and the close sequence, losing a link, and the waits between.
#pragma once

#include "engine/net/conn.h"
#include "engine/thread/lock.h"

#include <atomic>
#include <cstdint>

// The first member of every layer's state.
struct LinkHead {
    Connection *connection;
    const TransportMethods *transport;
    // The silence count: the layer's own, or the connection's open word.
    std::atomic<int32_t> *silence;
    int32_t packetsize;
    uint8_t allocated; // the layer allocated its state and frees it
    std::atomic<uint8_t> linkseen;
    uint16_t serial;
    // Serialises receiving, so that two threads never parse or hand over at
    // once.
    LockHandle receivelock;
    ConnHandler ownerdisconnect; // kept while the open runs with a silent one
    // Gives back what the layer made at open (locks), before its state goes.
    void (*release)(LinkHead *head);
};

// Sends the layer's close packet; non-zero when it went out.
using LinkSendClose = int32_t (*)(LinkHead *head);

// Ticks a second: the timer's rate, 100 while it is stopped.
int32_t NETLINK_rate();

// Waits n ticks: on the main thread by polling the system while the timer
// runs, elsewhere (or with the timer stopped) by sleeping n ms.
void NETLINK_wait(int32_t ticks);

// The packet size a layer works with: at least 6, the transport's smallest
// packet, at most the largest that the length byte can count.
int32_t NETLINK_packetsize(const TransportMethods *transport, int32_t packetsize, int32_t largest);

// 2^w / 2 - 1 send buffers and as many receive buffers; w is kept in 2..7.
int32_t NETLINK_buffers(int32_t window);

// 1, with the report, when a layer may not open because CONNpackettimeout
// is 0.
int NETLINK_notimeout();

// The start of a layer's open: the owner's state block, or a "PKTBUF" block
// of size bytes, cleared, with its head filled in (the silence count is the
// connection's open word until the layer points it at its own) and its
// receive lock made. Null when no block could be had.
LinkHead *NETLINK_begin(Connection *connection, const TransportMethods *transport, int32_t packetsize, int32_t size,
                        std::atomic<uint32_t> *serials, void (*release)(LinkHead *head));

// Refuses a send longer than the packet size, with a report; 1 when refused.
int NETLINK_toolong(const LinkHead *head, uint32_t lengthflags, const char *layername);

// The open: the transport opened with the layer's receive routine, the
// connection on the open list, then the wait for the first valid packet.
// 1 when the link is up; otherwise everything is undone and 0.
int32_t NETLINK_open(LinkHead *head, ConnDataReady receive);

// The close: the close packet up to three times, the transport closed, the
// connection off both lists, an allocated state freed. Returns 1.
int32_t NETLINK_close(LinkHead *head, LinkSendClose sendclose);

// Losing the link: off the open list, the transport closed, the owner told,
// onto the closed list. Nothing when it is no longer open.
void NETLINK_lose(Connection *connection);

// One silence tick: counts down and, at the end, asks the owner. Returns 0
// when the link is to be dropped. keepanswer: the answer becomes the count.
int NETLINK_silencetick(LinkHead *head, bool keepanswer);

// The start of every layer's tick: the silence tick, then the transport's
// check; 0 when the link was dropped.
int NETLINK_tickbegin(LinkHead *head, bool keepanswer);

// Hands a received payload to the owner through the filter stack.
int32_t NETLINK_deliver(LinkHead *head, const void *data, int32_t length);

// The next connection serial of a layer, from 1.
uint16_t NETLINK_nextserial(std::atomic<uint32_t> *counter);

// The open and closed lists, for the layers' walks.
List *NETLINK_openlist();
List *NETLINK_closedlist();
