// The TCP/IP transport.
//
// The accept thread is the only reader of the TCP sockets: it blocks on the
// listening socket, every link's socket and a stop event (25 ms at most, to
// see new links), accepts clients for the opens to claim, reads whole
// packets and flushes what a send left pending. A link's socket and state
// change only under g_links, which that thread holds while it handles them.
#include "engine/net/tcp.h"

#include "engine/debug/print.h"
#include "engine/mem/heap.h"
#include "engine/net/layer.h"
#include "engine/net/localaddr.h"
#include "engine/net/netgathr.h"
#include "engine/net/netlink.h"
#include "engine/net/udp.h"
#include "engine/thread/thread.h"
#include "engine/win/msgtable.h"
#include "platform/net/sock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Carries packets over TCP streams, each preceded by a two-byte length with the high byte first,
// and runs the listening service that supplies incoming links. tcpopen either claims a client from
// the accept thread or connects out, then puts the link on the open list and wakes that thread,
// which from then on reads and delivers for it. tcpsend writes directly and leaves at most one
// packet's tail for the thread to finish. Claims and reads depend on TCPSVC_open having started
// the thread. Address conversion is left to UDP.
constexpr int32_t MAXPACKET = 1024;
constexpr int WAIT_MS = 25;

// The layer's state, "TCPDATA"; the head first, as every layer's.
struct TcpState {
    LinkHead head;
    SockHandle socket;
    uint8_t ownblock;
    // Counts the two length bytes as well: a packet with 5 data bytes is whole at 7.
    int32_t have; // bytes of incoming put together
    int32_t pendingat;
    // The end offset in pending, not the bytes left; those are pendinglength - pendingat. 0 means
    // that a new packet may be sent.
    int32_t pendinglength;
    uint8_t pending[MAXPACKET + 2];
    uint8_t incoming[MAXPACKET + 2];
};

// A client that was accepted but not yet taken by an open. The service owns its socket until claim
// removes the entry or the deadline passes.
struct Unclaimed {
    SockHandle socket;
    uint8_t address[NET_ADDRESSBYTES];
    Clock::time_point deadline;
};

struct Service {
    // Recursive because the accept thread holds it while delivering, and an owner may send or
    // close from within that delivery.
    std::recursive_mutex links; // the TCP links' sockets and states
    std::mutex lock;            // the fields below
    bool open = false;
    SockHandle listener = SOCK_INVALID;
    uint16_t port = 0;
    uint8_t guid[16];
    char name[52];
    char id[20];
    std::vector<Unclaimed> unclaimed;
    int32_t watched = 0;
    std::condition_variable accepted; // a client came to be claimed
    std::atomic<bool> run{false};
    SockWake stop;
    SockWake changed; // a link joined the ones to watch
    std::thread accepter;
    std::atomic<NetDataHook> hook{nullptr};
};

// Never destroyed: a program may end with the service open, its thread
// still waiting.
Service &g_service = *new Service;
// The limit for both directions: startup may lower it, tcpopen caps a link's packet size with it,
// and readpacket checks announced lengths against it.
std::atomic<int32_t> g_largest{MAXPACKET};
std::atomic<uint32_t> g_serials{0};

TcpState *stateof(Connection *connection)
{
    return static_cast<TcpState *>(connection->layerstate);
}

// The layer is compared first, since the state block of another layer must not be read as a
// TcpState.
bool istcplink(Connection *connection)
{
    return connection->layer == &TCPLAYER_methods && connection->layerstate &&
           stateof(connection)->socket != SOCK_INVALID;
}

// The invalid mark makes a second call harmless and makes sends and the accept thread pass the
// link over.
void closesocketof(TcpState *state)
{
    if (state->socket == SOCK_INVALID)
        return;
    SOCK_shutdown(state->socket);
    SOCK_close(state->socket);
    state->socket = SOCK_INVALID;
}

// A receive error or a closed socket: the link goes, its owner is told.
void droplink(Connection *connection)
{
    closesocketof(stateof(connection));
    NETLINK_lose(connection);
}

// Bytes of the packet being put together: the length word, then the data.
int32_t wanted(const TcpState *state)
{
    // Until both length bytes are in, the goal is those two. Bytes 0x01 0x2C then announce 300
    // data bytes, and the goal becomes 302.
    return state->have < 2 ? 2 : 2 + (state->incoming[0] << 8 | state->incoming[1]);
}

// Hands over a whole packet; it stays, to be offered again, while the
// owner does not take it.
void deliver(Connection *connection)
{
    TcpState *state = stateof(connection);
    // The hook runs before each offer, so also when a refused packet is offered again.
    if (NetDataHook hook = g_service.hook.load())
        hook(nullptr);
    // The owner gets the data without the length word. Setting have to 0 starts the next packet.
    if (NETLINK_deliver(&state->head, state->incoming + 2, state->have - 2))
        state->have = 0;
}

// Reads what is there of the packet being put together, so that the
// thread's wait blocks until more comes; a whole packet is handed over.
void readpacket(Connection *connection)
{
    TcpState *state = stateof(connection);
    for (;;) {
        int32_t need = wanted(state);
        if (state->have >= need)
            break;
        // Asks for no more than the current goal, so bytes of the next packet stay in the socket
        // and incoming holds one packet at a time.
        int got = SOCK_recv(state->socket, state->incoming + state->have, need - state->have, false);
        // 0 means that the peer closed the stream. An error other than would-block ends the link
        // too, while would-block keeps the partial packet for the next call.
        if (got == 0 || (got < 0 && SOCK_lasterror() != SOCK_WOULDBLOCK)) {
            droplink(connection);
            return;
        }
        if (got < 0)
            return;
        state->have += got;
        // Checked as soon as the length is known and before any data is read, because two bytes
        // can announce up to 65535 and incoming has room for 1024.
        if (state->have == 2 && wanted(state) - 2 > g_largest.load()) {
            PRINT_printf(PRINT_NET, "tcp: a packet of %d bytes announced, more than %d: link dropped\n",
                         (int)(wanted(state) - 2), (int)g_largest.load());
            droplink(connection);
            return;
        }
    }
    deliver(connection);
}

// Continues where the last send stopped: with 300 pending and 100 taken, the next call starts at
// offset 100. A failed send changes nothing and is tried again on a later turn.
void flush(TcpState *state)
{
    GRAPH_lock();
    int sent = SOCK_send(state->socket, state->pending + state->pendingat, state->pendinglength - state->pendingat);
    GRAPH_unlock();
    if (sent > 0)
        state->pendingat += sent;
    // Back to 0 once it has gone out completely, which lets tcpsend and tcpspace accept a packet
    // again.
    if (state->pendingat >= state->pendinglength)
        state->pendingat = state->pendinglength = 0;
}

// Remembers the socket beside the connection, so that after the unlocked wait a link that was
// closed and opened anew can be told from the one that was watched.
struct Watched {
    Connection *connection;
    SockHandle socket;
};

// Runs for each entry of the open list and passes over links of other layers and those without a
// socket.
int collect(void *node, void *arg)
{
    auto *connection = static_cast<Connection *>(node);
    auto *watched = static_cast<std::vector<Watched> *>(arg);
    if (istcplink(connection) && (int32_t)watched->size() < TCP_MAXWATCHED)
        watched->push_back({connection, stateof(connection)->socket});
    return 1;
}

// Takes one client per turn; further ones keep the listener readable for the next turn.
void acceptclient(Service *service, int32_t watched)
{
    uint8_t address[NET_ADDRESSBYTES];
    SockHandle client = SOCK_accept(service->listener, address);
    if (client == SOCK_INVALID)
        return;
    std::lock_guard<std::mutex> hold(service->lock);
    // A client past what the thread can watch would wait unclaimed, so it
    // is turned away at once.
    if (watched + (int32_t)service->unclaimed.size() >= TCP_MAXWATCHED || !SOCK_nonblocking(client)) {
        SOCK_close(client);
        return;
    }
    SOCK_setkeepalive(client);
    SOCK_setnodelay(client);
    // An open has four seconds to claim the client before expireunclaimed closes it.
    Unclaimed waiting{client, {}, Clock::now() + std::chrono::milliseconds(4 * 1000)};
    std::memcpy(waiting.address, address, NET_ADDRESSBYTES);
    service->unclaimed.push_back(waiting);
    service->accepted.notify_all();
}

void expireunclaimed(Service *service)
{
    std::lock_guard<std::mutex> hold(service->lock);
    auto now = Clock::now();
    for (size_t i = 0; i < service->unclaimed.size();) {
        // Erasing moves the next entry to this index, so the index advances only when an entry is
        // kept.
        if (service->unclaimed[i].deadline <= now) {
            SOCK_close(service->unclaimed[i].socket);
            service->unclaimed.erase(service->unclaimed.begin() + (long)i);
        } else {
            i++;
        }
    }
}

// Each turn takes a snapshot of the links under the lock, waits without it so that opens, sends
// and closes can go on, then locks again and checks the snapshot before using it.
void acceptloop(Service *service)
{
    while (service->run.load()) {
        std::vector<Watched> watched;
        std::vector<SockWaitItem> items;
        {
            std::lock_guard<std::recursive_mutex> hold(service->links);
            LIST_foreachlocked(NETLINK_openlist(), collect, &watched);
            // The first three places are fixed: listener, stop, changed. Links follow from index
            // 3, so watched[2] belongs to items[5].
            items.push_back({service->listener, true, false, false, false, false});
            items.push_back({service->stop.fd, true, false, false, false, false});
            items.push_back({service->changed.fd, true, false, false, false, false});
            for (const Watched &link : watched) {
                TcpState *state = stateof(link.connection);
                // A whole packet the owner did not take is offered again
                // first; the stream is not read past it.
                bool whole = state->have >= 2 && state->have == wanted(state);
                // Writability is asked for only with bytes pending; an idle socket is nearly
                // always writable and would end each wait at once.
                items.push_back({link.socket, !whole, state->pendinglength > 0, false, false, false});
            }
        }
        {
            std::lock_guard<std::mutex> hold(service->lock);
            service->watched = (int32_t)watched.size();
        }
        SOCK_wait(items.data(), (int)items.size(), WAIT_MS);
        // Tested before the other results, so no new client is accepted once the service is
        // closing.
        if (items[1].readable)
            break;
        // Cleared, or the next wait would return at once. The new link itself is picked up by the
        // snapshot at the top of the next turn.
        if (items[2].readable)
            SOCK_wakeclear(&service->changed);
        if (items[0].readable)
            acceptclient(service, (int32_t)watched.size());
        expireunclaimed(service);
        std::lock_guard<std::recursive_mutex> hold(service->links);
        for (size_t i = 0; i < watched.size(); i++) {
            Connection *connection = watched[i].connection;
            const SockWaitItem &item = items[i + 3];
            // A link closed or lost meanwhile is no longer on the open list.
            if (LIST_indexof(NETLINK_openlist(), connection) < 0 || !istcplink(connection) ||
                stateof(connection)->socket != watched[i].socket)
                continue;
            if (item.writable && stateof(connection)->pendinglength > 0)
                flush(stateof(connection));
            TcpState *state = stateof(connection);
            // A packet that was refused earlier is offered again, even if the wait just timed out.
            // A failed socket goes to readpacket, where the receive shows the error and drops the
            // link.
            if (state->have >= 2 && state->have == wanted(state))
                deliver(connection);
            else if (item.readable || item.failed)
                readpacket(connection);
        }
    }
}

// Takes the first client the accept thread holds, waiting up to ms for one
// to come; invalid when none.
SockHandle claim(int ms)
{
    // The wait may end early or without a client, hence the second test; tcpopen calls again in a
    // loop. The oldest client goes first, and its socket then belongs to the caller.
    std::unique_lock<std::mutex> hold(g_service.lock);
    if (g_service.unclaimed.empty())
        g_service.accepted.wait_for(hold, std::chrono::milliseconds(ms));
    if (g_service.unclaimed.empty())
        return SOCK_INVALID;
    SockHandle client = g_service.unclaimed.front().socket;
    g_service.unclaimed.erase(g_service.unclaimed.begin());
    return client;
}

bool aborted(Connection *connection)
{
    return connection->abortcheck && connection->abortcheck(connection);
}

// Connects to the peer, waiting while it is in progress; invalid on a
// refusal, an unreachable peer, a time-out or an abort.
SockHandle connectpeer(Connection *connection)
{
    SockHandle socket = SOCK_stream();
    if (socket == SOCK_INVALID)
        return SOCK_INVALID;
    // Non-blocking before the connect, so that the wait below can look at the abort check between
    // its steps.
    if (!SOCK_nonblocking(socket) || !SOCK_setkeepalive(socket) || !SOCK_setnodelay(socket)) {
        SOCK_close(socket);
        return SOCK_INVALID;
    }
    if (SOCK_connect(socket, connection->peer))
        return socket;
    if (SOCK_lasterror() != SOCK_INPROGRESS && SOCK_lasterror() != SOCK_WOULDBLOCK) {
        SOCK_close(socket);
        return SOCK_INVALID;
    }
    for (;;) {
        // Writable means that the attempt is over, not that it succeeded; the pending error tells
        // which. The wait ends every 100 ms to ask for an abort.
        SockWaitItem item{socket, false, true, false, false, false};
        int ready = SOCK_wait(&item, 1, 100);
        if (ready > 0) {
            if (SOCK_pendingerror(socket) == SOCK_OK)
                return socket;
            break;
        }
        if (ready < 0 || aborted(connection))
            break;
    }
    SOCK_close(socket);
    return SOCK_INVALID;
}

void release(LinkHead *) {}

// Without a connection it answers how many bytes of state a caller has to supply. A block that the
// caller supplied in layerstate is used as it is and left to the caller; otherwise one is
// allocated here and freed by tcpclose.
int32_t tcpopen(Connection *connection, const TransportMethods *, int32_t packetsize, int32_t)
{
    if (!connection)
        return (int32_t)sizeof(TcpState);
    bool ownblock = connection->layerstate == nullptr;
    if (ownblock) {
        connection->layerstate = MEM_alloc("TCPDATA", (int32_t)sizeof(TcpState), MEM_defaultflags);
        if (!connection->layerstate)
            return 0;
    }
    int32_t largest = g_largest.load();
    // The cast holds because the head is the first member. With a limit of 1024, a packetsize of
    // 512 is kept, while 0 or 2000 gives 1024.
    auto *state = reinterpret_cast<TcpState *>(
        NETLINK_begin(connection, nullptr, packetsize > 0 && packetsize < largest ? packetsize : largest,
                      (int32_t)sizeof(TcpState), &g_serials, release));
    state->ownblock = ownblock;
    state->socket = SOCK_INVALID;
    connection->kind = CONN_TCP;
    connection->state = 0;
    SockHandle socket = SOCK_INVALID;
    // A peer with port 0 means answering: the open waits for a client of the service until one
    // comes or the abort check ends it.
    if (SOCK_ipport(connection->peer) == 0) {
        int32_t rate = NETLINK_rate();
        while ((socket = claim(1000 / rate)) == SOCK_INVALID && !aborted(connection)) {
        }
    } else {
        socket = connectpeer(connection);
    }
    if (socket == SOCK_INVALID) {
        // The link is not on the open list yet, so undoing the lock and the block is enough.
        LOCK_delete(state->head.receivelock);
        if (ownblock) {
            MEM_free(state);
            connection->layerstate = nullptr;
        }
        return 0;
    }
    {
        // Socket, open word and list entry change together under the lock, so the accept thread
        // cannot meet a half-opened link.
        std::lock_guard<std::recursive_mutex> hold(g_service.links);
        state->socket = socket;
        connection->openword.store(1);
        LIST_addtail(NETLINK_openlist(), connection);
    }
    SOCK_wakeset(&g_service.changed);
    return 1;
}

// Returns 1 when the packet is sent or its rest is stored, and 0 when nothing was taken and the
// caller may try again.
int32_t tcpsend(Connection *connection, const void *data, uint32_t lengthflags)
{
    TcpState *state = stateof(connection);
    if (!state || NETLINK_toolong(&state->head, lengthflags, "TCP"))
        return 0;
    int32_t length = (int32_t)(lengthflags & CONN_LENGTHMASK);
    std::lock_guard<std::recursive_mutex> hold(g_service.links);
    // Nothing may go out before the stored tail, or its bytes would end up inside the new packet.
    if (state->socket == SOCK_INVALID || state->pendinglength > 0)
        return 0;
    uint8_t packet[MAXPACKET + 2];
    // High byte first, as wanted reads it: 300 becomes 0x01 0x2C.
    packet[0] = (uint8_t)(length >> 8);
    packet[1] = (uint8_t)length;
    std::memcpy(packet + 2, data, (size_t)length);
    GRAPH_lock();
    int sent = SOCK_send(state->socket, packet, length + 2);
    GRAPH_unlock();
    if (sent < 0)
        return 0;
    // With 100 of 302 bytes taken, 202 are stored. The accept thread sees them when it next builds
    // its wait list, after 25 ms at most if nothing else wakes it.
    if (sent < length + 2) {
        // The accept thread sends the rest when the socket takes it.
        std::memcpy(state->pending, packet + sent, (size_t)(length + 2 - sent));
        state->pendingat = 0;
        state->pendinglength = length + 2 - sent;
    }
    return 1;
}

// The answer is a full packet or nothing: while a tail is pending, tcpsend would refuse even a
// short packet.
int32_t tcpspace(Connection *connection)
{
    TcpState *state = stateof(connection);
    std::lock_guard<std::recursive_mutex> hold(g_service.links);
    return state && state->socket != SOCK_INVALID && state->pendinglength == 0 ? state->head.packetsize : 0;
}

// Works for an open link and for one that droplink already closed, whose socket is then invalid.
int32_t tcpclose(Connection *connection)
{
    TcpState *state = stateof(connection);
    if (!state)
        return 0;
    {
        std::lock_guard<std::recursive_mutex> hold(g_service.links);
        if (state->socket != SOCK_INVALID) {
            SOCK_shutdown(state->socket);
            THREAD_sleep(1);
            SOCK_close(state->socket);
            state->socket = SOCK_INVALID;
        }
        connection->openword.store(0);
        // Taken off both lists, since a lost link may have moved to the closed one. This comes
        // before the state is freed, because the accept thread relies on the open list to know
        // which links still exist.
        LIST_remove(NETLINK_openlist(), connection);
        LIST_remove(NETLINK_closedlist(), connection);
    }
    LOCK_delete(state->head.receivelock);
    if (state->ownblock) {
        connection->layerstate = nullptr;
        MEM_free(state);
    }
    return 1;
}

// Lowers the packet limit so that a packet and its length word fit the socket's send buffer: a
// buffer of 514 gives 512. A failed probe, or a buffer of 2 bytes or less, leaves 1024.
int32_t startup()
{
    UDP_methods.startup();
    SockHandle probe = SOCK_stream();
    int32_t largest = MAXPACKET;
    if (probe != SOCK_INVALID) {
        int buffer = SOCK_sendbuffer(probe);
        if (buffer > 2 && buffer - 2 < MAXPACKET)
            largest = buffer - 2;
        SOCK_close(probe);
    }
    g_largest.store(largest);
    return largest;
}

// Undoes the UDP start-up made by startup, so the two have to be called in pairs.
void cleanup()
{
    UDP_methods.cleanup();
}

NetSocket *opensocket(uint16_t, void *, NetMessageFn)
{
    // The listening socket is the service's (TCPSVC_open); there is no
    // datagram socket object on this transport.
    return nullptr;
}

void closesocket(NetSocket *) {}

uint16_t portof(NetSocket *)
{
    return TCPSVC_port();
}

// Fills several slots of the protocol table that have nothing to do here but must report success.
int32_t answerone(NetSocket *, const char *)
{
    return 1;
}

int32_t stopbrowse(NetSocket *)
{
    return 1;
}

// Port 0 stands for the service's own port. That lookup takes the service lock, so this must not
// be called with the lock held.
int32_t texttoaddress(NetSocket *, const char *text, uint16_t port, uint8_t *address)
{
    return UDP_texttoaddress(text, port ? port : TCPSVC_port(), address);
}

int32_t addresstotext(NetSocket *socket, const uint8_t *address, char *text, uint16_t *port)
{
    return UDP_methods.addresstotext(socket, address, text, port);
}

int32_t ownaddress(NetSocket *, uint8_t *address)
{
    return UDP_texttoaddress(UDP_localaddress(), TCPSVC_port(), address);
}

int32_t compare(const uint8_t *a, const uint8_t *b)
{
    return UDP_methods.compare(a, b);
}

// There is one hook for the whole transport, whatever socket is given; the accept thread picks up
// a change at its next delivery, and null turns it off.
void setdatahook(NetSocket *, NetDataHook hook)
{
    g_service.hook.store(hook);
}

} // namespace

// Registers the protocol and returns its guid, or null without registering when there is no
// network.
const uint8_t *TCP_probe()
{
    if (!NET_hasNetwork())
        return nullptr;
    NETGATHR_register(&TCP_methods, NETSERVICE_TCP);
    return TCP_methods.guid;
}

int32_t TCP_largest()
{
    return g_largest.load();
}

// Returns 1 when the service runs, and 0 when it is already open or a step fails. The lock is held
// throughout, so two callers cannot both start a thread.
int32_t TCPSVC_open(const uint8_t appguid[16], uint16_t port, const char *name, const char *id)
{
    std::lock_guard<std::mutex> hold(g_service.lock);
    if (g_service.open)
        return 0;
    startup();
    SockHandle listener = SOCK_stream();
    uint8_t any[NET_ADDRESSBYTES];
    const uint8_t zero[4] = {0, 0, 0, 0};
    SOCK_ipaddress(any, zero, port);
    int length = 0;
    uint8_t bound[NET_ADDRESSBYTES];
    if (listener == SOCK_INVALID || !SOCK_bind(listener, any) || !SOCK_listen(listener, 5) ||
        !SOCK_nonblocking(listener) || !SOCK_boundaddress(listener, bound, &length) ||
        !SOCK_wakecreate(&g_service.stop) || !SOCK_wakecreate(&g_service.changed)) {
        if (listener != SOCK_INVALID)
            SOCK_close(listener);
        cleanup();
        return 0;
    }
    std::memcpy(g_service.guid, appguid, 16);
    std::snprintf(g_service.name, sizeof g_service.name, "%s", name ? name : "");
    std::snprintf(g_service.id, sizeof g_service.id, "%s", id ? id : "");
    g_service.listener = listener;
    // Read back from the socket because a requested port of 0 lets the system choose one.
    g_service.port = SOCK_ipport(bound);
    g_service.open = true;
    // Set before the thread starts, since the loop tests it first and would otherwise end at once.
    g_service.run.store(true);
    g_service.accepter = std::thread(acceptloop, &g_service);
    return 1;
}

// Closes the listener and the unclaimed clients. Claimed links stay on the open list and need
// their own close, but nothing reads them once the thread has ended.
void TCPSVC_close()
{
    {
        std::lock_guard<std::mutex> hold(g_service.lock);
        if (!g_service.open)
            return;
        g_service.run.store(false);
        // Ends the thread's wait at once instead of at its time-out.
        SOCK_wakeset(&g_service.stop);
    }
    // Joined without the lock, which the thread takes on each turn. Once it has ended, the sockets
    // and events it waited on can be closed.
    g_service.accepter.join();
    std::lock_guard<std::mutex> hold(g_service.lock);
    for (const Unclaimed &waiting : g_service.unclaimed)
        SOCK_close(waiting.socket);
    g_service.unclaimed.clear();
    SOCK_close(g_service.listener);
    SOCK_wakeclose(&g_service.stop);
    SOCK_wakeclose(&g_service.changed);
    g_service.listener = SOCK_INVALID;
    g_service.open = false;
    cleanup();
}

uint16_t TCPSVC_port()
{
    std::lock_guard<std::mutex> hold(g_service.lock);
    return g_service.port;
}

// The connection's peer decides the direction: port 0 claims a client of the service, another port
// connects to it.
int32_t TCPSVC_connect(Connection *connection, int32_t packetsize)
{
    return CONN_open(connection, &TCPLAYER_methods, nullptr, packetsize, 0);
}

int32_t TCP_unclaimed()
{
    std::lock_guard<std::mutex> hold(g_service.lock);
    return (int32_t)g_service.unclaimed.size();
}

// The number taken at the start of the accept thread's latest turn, so a link opened since then
// may not be counted yet.
int32_t TCP_watched()
{
    std::lock_guard<std::mutex> hold(g_service.lock);
    return g_service.watched;
}

// The address of this table is also what istcplink uses to recognize a TCP link.
const LayerMethods TCPLAYER_methods = {nullptr, tcpopen, tcpsend, tcpspace, nullptr, tcpclose};

// The entries go by position. The five nulls are the datagram calls, which have no socket object
// to work on here, as opensocket returns null.
const ProtocolMethods TCP_methods = {
    "TCP/IP",
    {0x80, 0xE0, 0x5D, 0xF7, 0x5D, 0x57, 0xD0, 0x11, 0x9E, 0x56, 0x00, 0xA0, 0x24, 0xCE, 0x2B, 0xB3},
    startup,
    cleanup,
    opensocket,
    closesocket,
    portof,
    answerone,
    answerone,
    answerone,
    stopbrowse,
    texttoaddress,
    addresstotext,
    compare,
    ownaddress,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    setdatahook,
};
