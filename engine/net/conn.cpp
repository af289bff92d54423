// The connection table: the open and closed lists, the generic open, send,
// space and close, and the layer service that the secondary timer runs once
// a tick for every open link.
#include "engine/net/conn.h"

#include "engine/net/layer.h"
#include "engine/net/netlink.h"
#include "engine/sys/poll.h"
#include "engine/sys/sys.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer2.h"
#include "engine/win/msgtable.h"

#include <mutex>

std::atomic<uint32_t> CONNpackettimeout{400};

namespace {

struct ConnState {
    std::once_flag made;
    List open;
    List closed;
    bool live = false;
    // Connections whose layer has a tick, from open to close; the tick runs
    // on the secondary timer while there is one.
    std::atomic<int32_t> tickusers{0};
};

ConnState g_conn;

int32_t answerzero(Connection *)
{
    return 0;
}

int32_t receivenothing(Connection *, const void *, int32_t)
{
    return 0;
}

void makelists()
{
    LIST_init(&g_conn.open, nullptr, nullptr);
    LIST_init(&g_conn.closed, nullptr, nullptr);
    g_conn.live = true;
    SYS_atexit(CONN_shutdown);
}

// The secondary timer's table is changed under the display's lock, as the
// window's handlers may be adding theirs at the same time.
void addtickuser()
{
    if (g_conn.tickusers.fetch_add(1) == 0) {
        GRAPH_lock();
        TIMER_addcallback(CONN_tick);
        GRAPH_unlock();
    }
}

void droptickuser()
{
    if (g_conn.tickusers.fetch_sub(1) == 1) {
        GRAPH_lock();
        TIMER_removecallback(CONN_tick);
        GRAPH_unlock();
    }
}

void filldefaults(Connection *connection)
{
    if (!connection->abortcheck)
        connection->abortcheck = answerzero;
    if (!connection->disconnect)
        connection->disconnect = answerzero;
    if (!connection->timeout)
        connection->timeout = answerzero;
    if (!connection->receive)
        connection->receive = receivenothing;
    static const uint16_t defaults[3] = {2, 4, 6};
    for (int i = 0; i < 3; i++) {
        if (connection->timing[i] == 0)
            connection->timing[i] = defaults[i];
    }
}

} // namespace

void CONN_settimings(Connection *connection, ConnOpener opener, int32_t rate)
{
    int32_t values[3] = {0, 0, 0};
    switch (opener) {
    case CONN_OPENSERIAL:
        values[0] = rate / 16;
        values[1] = values[2] = rate / 10;
        break;
    case CONN_OPENATMODEM:
        values[0] = rate / 16;
        values[1] = values[2] = rate / 4;
        break;
    case CONN_OPENDIRECT:
        values[0] = rate / 15 / 2;
        values[1] = values[2] = rate / 15;
        break;
    case CONN_OPENLOBBY:
        values[0] = values[1] = (rate + 59) / 60;
        values[2] = (rate + 49) / 50;
        break;
    }
    for (int i = 0; i < 3; i++) {
        if (connection->timing[i] == 0)
            connection->timing[i] = (uint16_t)values[i];
    }
}

void CONN_init()
{
    std::call_once(g_conn.made, makelists);
}

List *NETLINK_openlist()
{
    CONN_init();
    return &g_conn.open;
}

List *NETLINK_closedlist()
{
    CONN_init();
    return &g_conn.closed;
}

int32_t CONN_open(Connection *connection, const LayerMethods *layer, const TransportMethods *transport,
                  int32_t packetsize, int32_t window)
{
    if (!layer || !layer->open)
        return 0;
    if (!connection)
        return layer->open(nullptr, transport, packetsize, window);
    CONN_init();
    filldefaults(connection);
    connection->layer = layer;
    connection->ticked = 0;
    if (layer->tick) {
        connection->ticked = 1;
        addtickuser();
    }
    connection->filters = nullptr;
    int32_t result = layer->open(connection, transport, packetsize, window);
    if (!result && connection->ticked) {
        connection->ticked = 0;
        droptickuser();
    }
    return result;
}

int32_t CONN_sendpacket(Connection *connection, const void *data, uint32_t lengthflags)
{
    if (!connection || connection->openword.load() == 0 || !connection->layer)
        return 0;
    return LAYER_send(connection, data, lengthflags);
}

int32_t CONN_space(Connection *connection)
{
    if (!connection || connection->openword.load() == 0 || !connection->layer)
        return 0;
    if (!connection->layer->space)
        return -1;
    return connection->layer->space(connection);
}

int32_t CONN_close(Connection *connection)
{
    if (!connection || !connection->layer)
        return 0;
    // A connection already closed and taken off both lists has nothing left
    // to close: its layer state may be the owner's block, freed by now.
    if (!CONN_isopen(connection) && !CONN_isclosed(connection)) {
        connection->layer = nullptr;
        return 0;
    }
    int32_t result = connection->layer->close ? connection->layer->close(connection) : 0;
    if (connection->ticked) {
        connection->ticked = 0;
        droptickuser();
    }
    LAYER_free(connection);
    connection->layer = nullptr;
    if (THREAD_ismain(THREAD_MAIN))
        POLL_system(0);
    return result;
}

void CONN_shutdown()
{
    if (!g_conn.live)
        return;
    for (List *list : {&g_conn.open, &g_conn.closed}) {
        while (auto *connection = static_cast<Connection *>(LIST_find(list, nullptr, nullptr))) {
            CONN_close(connection);
            LIST_remove(list, connection);
        }
    }
}

void CONN_tick()
{
    if (!g_conn.live)
        return;
    // The walk holds the open list's lock, so a close on another thread
    // waits for the tick of the link it takes away. A tick may drop its own
    // link, never another, so the next node is read before it runs.
    LIST_lock(&g_conn.open);
    ListNode *node = g_conn.open.head;
    while (node) {
        ListNode *next = node->next;
        auto *connection = reinterpret_cast<Connection *>(node);
        if (connection->layer && connection->layer->tick && connection->openword.load() != 0)
            connection->layer->tick(connection);
        node = next;
    }
    LIST_unlock(&g_conn.open);
}

int CONN_isopen(Connection *connection)
{
    return LIST_indexof(NETLINK_openlist(), connection) >= 0;
}

int CONN_isclosed(Connection *connection)
{
    return LIST_indexof(NETLINK_closedlist(), connection) >= 0;
}
