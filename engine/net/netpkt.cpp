// The gathering-server transport and its link registry.
//
// A link's packets go as '=' messages (the code byte, then the link packet)
// to the peer's address. The first write of a link not yet confirmed is
// preceded by a connection query 'q' (no data), which lets the host's
// join-query check refuse it with '!'; the first '=' from the peer confirms
// the link. Connection ids: -1 registered, 1 confirmed, 0 closed.
#include "engine/net/netpkt.h"

#include "engine/debug/print.h"
#include "engine/thread/lock.h"
#include "engine/thread/thread.h"

#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr int32_t ID_CLOSED = 0;
constexpr int32_t ID_REGISTERED = -1;
constexpr int32_t ID_CONFIRMED = 1;

struct RegistryEntry {
    Connection *connection;
    NetService *service;
    uint8_t peer[NET_ADDRESSBYTES];
};

// A data-ready callback running now, on the socket's receive thread.
struct Dispatch {
    Connection *connection;
    std::thread::id thread;
};

constexpr int32_t MAX_DISPATCHES = 16;

struct Registry {
    std::once_flag made;
    LockHandle lock = nullptr;
    int32_t count = 0;
    RegistryEntry entries[NETPKT_MAXLINKS];
    Dispatch dispatches[MAX_DISPATCHES];
    int32_t dispatching = 0;
};

Registry g_registry;

LockHandle registrylock()
{
    std::call_once(g_registry.made, [] { g_registry.lock = LOCK_create(); });
    return g_registry.lock;
}

const ProtocolMethods *protocolof(Connection *connection)
{
    return connection->service ? connection->service->protocol : nullptr;
}

bool samepeer(const ProtocolMethods *protocol, const uint8_t *a, const uint8_t *b)
{
    if (protocol->compare)
        return protocol->compare(a, b) != 0;
    return std::memcmp(a, b, NET_ADDRESSBYTES) == 0;
}

void discarddata(Connection *connection)
{
    const ProtocolMethods *protocol = protocolof(connection);
    if (protocol && protocol->discard)
        protocol->discard(connection->service->socket, connection->peer, NET_CODEDATA);
}

// Drops the registry entry of the connection; the last entry takes its
// place. False when it was not registered.
bool unregister(Connection *connection)
{
    LockHold hold(registrylock());
    for (int32_t i = 0; i < g_registry.count; i++) {
        if (g_registry.entries[i].connection != connection)
            continue;
        g_registry.entries[i] = g_registry.entries[--g_registry.count];
        return true;
    }
    return false;
}

// Whether another thread is inside this connection's data-ready callback;
// the caller holds the registry lock.
bool dispatchedelsewhere(Connection *connection)
{
    for (int32_t i = 0; i < g_registry.dispatching; i++) {
        const Dispatch &dispatch = g_registry.dispatches[i];
        if (dispatch.connection == connection && dispatch.thread != std::this_thread::get_id())
            return true;
    }
    return false;
}

void enddispatch(Connection *connection)
{
    LockHold hold(registrylock());
    for (int32_t i = 0; i < g_registry.dispatching; i++) {
        Dispatch &dispatch = g_registry.dispatches[i];
        if (dispatch.connection == connection && dispatch.thread == std::this_thread::get_id()) {
            dispatch = g_registry.dispatches[--g_registry.dispatching];
            return;
        }
    }
}

} // namespace

int32_t net_connect(Connection *connection, ConnDataReady ready)
{
    NetService *service = connection->service;
    if (!service || !service->protocol)
        return 0;
    LockHold hold(registrylock());
    if (g_registry.count >= NETPKT_MAXLINKS) {
        PRINT_printf(PRINT_CONNECTION, "net_connect - Too many open connections\n");
        return 0;
    }
    connection->ready = ready;
    discarddata(connection);
    RegistryEntry &entry = g_registry.entries[g_registry.count++];
    entry.connection = connection;
    entry.service = service;
    std::memcpy(entry.peer, connection->peer, NET_ADDRESSBYTES);
    service->links.fetch_add(1);
    connection->connid = ID_REGISTERED;
    return connection->connid;
}

void net_close(Connection *connection)
{
    if (unregister(connection))
        connection->service->links.fetch_sub(1);
    // The layer frees its state once the transport is closed: let a receive
    // in progress on the socket's thread finish first. A link lost inside
    // its own callback is closed on that thread and does not wait.
    LOCK_enter(registrylock());
    while (dispatchedelsewhere(connection)) {
        LOCK_leave(registrylock());
        THREAD_sleep(1);
        LOCK_enter(registrylock());
    }
    LOCK_leave(registrylock());
    discarddata(connection);
    connection->connid = ID_CLOSED;
}

int32_t net_check(Connection *connection)
{
    return connection->connid != ID_CLOSED && connection->service && connection->service->open;
}

int32_t net_writable(Connection *connection)
{
    const ProtocolMethods *protocol = protocolof(connection);
    if (!protocol || !protocol->sendempty)
        return 0;
    return protocol->sendempty(connection->service->socket) ? NETPKT_LARGEST : 0;
}

int32_t net_readable(Connection *connection)
{
    const ProtocolMethods *protocol = protocolof(connection);
    if (!protocol || !protocol->received)
        return 0;
    return protocol->received(connection->service->socket) * NETPKT_LARGEST;
}

int32_t net_read(Connection *connection, void *buffer, int32_t maximum)
{
    const ProtocolMethods *protocol = protocolof(connection);
    if (!protocol || !protocol->receive)
        return 0;
    NetService *service = connection->service;
    for (;;) {
        uint8_t from[NET_ADDRESSBYTES];
        std::memcpy(from, connection->peer, NET_ADDRESSBYTES);
        uint8_t code = NET_CODEDATA;
        int32_t count = protocol->receive(service->socket, from, &code, buffer, maximum);
        if (code == 0)
            return 0;
        bool frompeer = samepeer(protocol, from, connection->peer);
        if (code == NET_CODEDATA && frompeer) {
            if (connection->connid == ID_REGISTERED)
                connection->connid = ID_CONFIRMED;
            return count;
        }
        if (code == NET_CODEREFUSAL && frompeer) {
            connection->openword.store(0);
            return 0;
        }
        // Lobby traffic met on the way is the service's.
        if (service->handler)
            service->handler(service, from, code, buffer, count);
    }
}

int32_t net_write(Connection *connection, const void *buffer, int32_t length)
{
    const ProtocolMethods *protocol = protocolof(connection);
    if (!protocol || !protocol->send || connection->connid == ID_CLOSED)
        return 0;
    NetSocket *socket = connection->service->socket;
    if (connection->connid == ID_REGISTERED)
        protocol->send(socket, connection->peer, NET_CODEQUERY, nullptr, 0);
    return protocol->send(socket, connection->peer, NET_CODEDATA, buffer, length) == length ? length : 0;
}

int32_t net_dispatch(NetService *service, const uint8_t *address)
{
    // The callback runs outside the registry lock: a tick that loses a link
    // holds the open list and then closes the transport, so holding the
    // registry here while the layer reaches the open list could deadlock.
    Connection *connection = nullptr;
    {
        LockHold hold(registrylock());
        for (int32_t i = 0; i < g_registry.count && !connection; i++) {
            RegistryEntry &entry = g_registry.entries[i];
            if (entry.service == service && samepeer(service->protocol, entry.peer, address))
                connection = entry.connection;
        }
        if (!connection)
            return 0;
        if (!connection->ready || g_registry.dispatching >= MAX_DISPATCHES)
            return 1;
        g_registry.dispatches[g_registry.dispatching++] = {connection, std::this_thread::get_id()};
    }
    connection->ready(connection);
    enddispatch(connection);
    return 1;
}

int32_t net_linkcount()
{
    LockHold hold(registrylock());
    return g_registry.count;
}

const TransportMethods NETPKT_methods = {net_connect,  net_close, net_check, net_writable, net_readable,
                                         net_read,     net_write, NETPKT_LARGEST, 173,        1};
