// The open wait and the close sequence every packet layer runs, and losing
// a link. Nothing here holds a layer's lock: a tick walks the open list and
// then takes its layer's lock, so the two are only ever taken in that order.
#include "engine/net/netlink.h"

#include "engine/debug/print.h"
#include "engine/net/layer.h"
#include "engine/mem/heap.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"

#include <algorithm>
#include <cstring>

namespace {

// The silence count while the open waits: long enough never to end it.
constexpr int32_t OPENING_SILENCE = 1000000000;

// Takes the place of the owner's disconnect handler while NETLINK_open waits, so a link lost
// during the wait is reported to the owner once, by the open's return of 0.
int32_t answerzero(Connection *)
{
    return 0;
}

void freestate(LinkHead *head)
{
    Connection *connection = head->connection;
    // A receive still running on a transport's thread ends first.
    if (head->receivelock) {
        LOCK_enter(head->receivelock);
        LOCK_leave(head->receivelock);
    }
    if (head->release)
        head->release(head);
    head->release = nullptr;
    LOCK_delete(head->receivelock);
    head->receivelock = nullptr;
    // The owner's own block is left alone and stays in layerstate for the next open. An allocated
    // one is unhooked first, otherwise NETLINK_begin would take the freed block for one the owner
    // supplied.
    if (head->allocated) {
        connection->layerstate = nullptr;
        MEM_free(head);
    }
}

} // namespace

int32_t NETLINK_rate()
{
    int32_t rate = TIMER_rate();
    return rate > 0 ? rate : 100;
}

void NETLINK_wait(int32_t ticks)
{
    if (THREAD_ismain(THREAD_MAIN) && TIMER_rate() > 0)
        POLL_forticks(ticks);
    else
        THREAD_sleep(ticks);
}

int32_t NETLINK_packetsize(const TransportMethods *transport, int32_t packetsize, int32_t largest)
{
    // The limits apply in this order, so largest wins even over the transport's smallest packet.
    // With a smallest packet of 20 and a largest of 250, asking for 1 gives 20 and asking for 400
    // gives 250.
    int32_t size = std::max<int32_t>(packetsize, 6);
    if (transport)
        size = std::max<int32_t>(size, transport->smallestpacket);
    return std::min(size, largest);
}

int32_t NETLINK_buffers(int32_t window)
{
    // A window of 3 gives 8 / 2 - 1 = 3 buffers, the lower bound 2 gives 1 and the upper bound 7
    // gives 63; a window of 9 counts as 7.
    window = std::clamp(window, 2, 7);
    return (1 << window) / 2 - 1;
}

int NETLINK_notimeout()
{
    if (CONNpackettimeout.load() != 0)
        return 0;
    PRINT_printf(PRINT_CONNECTION, "CONNpackettimeout - MUST BE NONZERO\n");
    return 1;
}

LinkHead *NETLINK_begin(Connection *connection, const TransportMethods *transport, int32_t packetsize, int32_t size,
                        std::atomic<uint32_t> *serials, void (*release)(LinkHead *head))
{
    void *state = connection->layerstate;
    uint8_t allocated = 0;
    if (!state) {
        state = MEM_alloc("PKTBUF", size, MEM_defaultflags);
        if (!state)
            return nullptr;
        allocated = 1;
        connection->layerstate = state;
    }
    // A block supplied by the owner must hold at least size bytes, since all of them are cleared.
    // The cast below relies on LinkHead being the first member of the layer's state.
    std::memset(state, 0, (size_t)size);
    auto *head = static_cast<LinkHead *>(state);
    head->connection = connection;
    head->transport = transport;
    head->silence = &connection->openword;
    head->packetsize = packetsize;
    head->allocated = allocated;
    head->serial = NETLINK_nextserial(serials);
    head->release = release;
    head->receivelock = LOCK_create();
    return head;
}

int NETLINK_toolong(const LinkHead *head, uint32_t lengthflags, const char *layername)
{
    // The flag bits are masked off before comparing; a length equal to the packet size still
    // passes.
    if ((int32_t)(lengthflags & CONN_LENGTHMASK) <= head->packetsize)
        return 0;
    PRINT_printf(PRINT_CONNECTION, "CONN_send - PACKET TOO LONG, MAXIMUM SIZE = %d (%s).\n", (int)head->packetsize,
                 layername);
    return 1;
}

int32_t NETLINK_open(LinkHead *head, ConnDataReady receive)
{
    Connection *connection = head->connection;
    connection->state = 0;
    connection->openword.store(0);
    head->ownerdisconnect = connection->disconnect;
    connection->disconnect = answerzero;
    if (!head->transport->open || !head->transport->open(connection, receive)) {
        // The handler is taken back before freestate, which may free the head that keeps it.
        connection->disconnect = head->ownerdisconnect;
        freestate(head);
        return 0;
    }
    head->silence->store(OPENING_SILENCE);
    // The open word must be non-zero during the wait, because 0 means the link was lost. When the
    // silence count is the open word itself, the store above has already done that, and a 1 here
    // would make the next silence tick expire.
    if (head->silence != &connection->openword)
        connection->openword.store(1);
    LIST_addtail(NETLINK_openlist(), connection);
    bool aborted = false;
    while (!head->linkseen.load() && connection->openword.load() != 0) {
        if (THREAD_ismain(THREAD_MAIN) && TIMER_rate() > 0) {
            if (POLL_forticks(1) < 0) {
                aborted = true;
                break;
            }
        } else {
            THREAD_sleep(1);
        }
        // Checked after each one-tick wait, so the owner can end an open that would otherwise wait
        // for a first packet that never comes.
        if (connection->abortcheck(connection)) {
            aborted = true;
            break;
        }
    }
    connection->disconnect = head->ownerdisconnect;
    // A first packet is not enough: NETLINK_lose may have dropped the link after it arrived, which
    // shows as an open word of 0. Only a link that passes both tests trades the long opening count
    // for the real timeout.
    if (!aborted && head->linkseen.load() && connection->openword.load() != 0) {
        head->silence->store((int32_t)CONNpackettimeout.load());
        return 1;
    }
    // Whoever takes the connection off the open list closes the transport. If NETLINK_lose got
    // there first, the removal fails here and the transport is not closed a second time; the
    // connection is then on the closed list and must leave it before its state goes.
    bool wasopen = LIST_remove(NETLINK_openlist(), connection) != 0;
    connection->openword.store(0);
    if (wasopen)
        head->transport->close(connection);
    LIST_remove(NETLINK_closedlist(), connection);
    freestate(head);
    return 0;
}

int32_t NETLINK_close(LinkHead *head, LinkSendClose sendclose)
{
    Connection *connection = head->connection;
    // A link that is already lost skips the close packet and the transport's close, which
    // NETLINK_lose has done, and only gives back its state below.
    if (LIST_remove(NETLINK_openlist(), connection)) {
        connection->openword.store(0);
        // A successful send ends the tries at once, as does a transport whose check fails; after a
        // failed send one tick passes before the next.
        for (int tries = 0; tries < 3 && head->transport->check(connection); tries++) {
            if (sendclose(head))
                break;
            NETLINK_wait(1);
        }
        NETLINK_wait(3);
        head->transport->close(connection);
        // Passing through the closed list lets a link closed here and one lost earlier share the
        // same release below.
        LIST_addtail(NETLINK_closedlist(), connection);
    }
    if (LIST_remove(NETLINK_closedlist(), connection))
        freestate(head);
    return 1;
}

void NETLINK_lose(Connection *connection)
{
    // The owner may see the open word drop and close at once: the open
    // list's lock is held until the link is on the closed list, so that
    // close never finds it on neither list and leaves it linked.
    List *open = NETLINK_openlist();
    LIST_lock(open);
    if (LIST_remove(open, connection)) {
        // Clearing the open word ends the wait in NETLINK_open if the link is lost while still
        // opening.
        connection->openword.store(0);
        auto *head = static_cast<LinkHead *>(connection->layerstate);
        if (head && head->transport)
            head->transport->close(connection);
        // The owner may be closing the link itself and have let go of its
        // handler.
        if (connection->disconnect)
            connection->disconnect(connection);
        LIST_addtail(NETLINK_closedlist(), connection);
    }
    LIST_unlock(open);
}

int NETLINK_silencetick(LinkHead *head, bool keepanswer)
{
    // fetch_sub returns the count before the subtraction. A count of 2 drops to 1 and the link
    // goes on; a count of 1 drops to 0 and the owner's timeout handler decides.
    if (head->silence->fetch_sub(1) - 1 > 0)
        return 1;
    int32_t answer = head->connection->timeout(head->connection);
    if (answer == 0)
        return 0;
    head->silence->store(keepanswer ? answer : (int32_t)CONNpackettimeout.load());
    return 1;
}

int NETLINK_tickbegin(LinkHead *head, bool keepanswer)
{
    // The transport is not checked once the silence tick has decided to drop the link.
    if (NETLINK_silencetick(head, keepanswer) && head->transport->check(head->connection))
        return 1;
    NETLINK_lose(head->connection);
    return 0;
}

int32_t NETLINK_deliver(LinkHead *head, const void *data, int32_t length)
{
    return LAYER_deliver(head->connection, data, length);
}

uint16_t NETLINK_nextserial(std::atomic<uint32_t> *counter)
{
    // The counter has 32 bits but the serial keeps the low 16, so after 65535 comes 0 and numbers
    // repeat.
    return (uint16_t)(counter->fetch_add(1) + 1);
}
