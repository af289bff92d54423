// The in-memory datagram protocol.
#include "tests/support/netproto.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

// Owned by the network and allocated singly, so the pointer a caller holds stays good while the
// socket list grows. It ends with closesocket or with the network.
struct NetSocket {
    uint16_t port;
    void *context;
    NetMessageFn callback;
    std::deque<NetProtoMessage> received;
    bool held = false;
};

namespace {

// The target is kept as a port and looked up on arrival, so a message may outlive either socket.
struct Flying {
    uint16_t to;
    NetProtoMessage message;
};

struct Network {
    std::vector<std::unique_ptr<NetSocket>> sockets;
    std::deque<Flying> queue;
};

Network *g_network = nullptr;

// High byte first: bytes 0x1F and 0x90 give port 8080.
uint16_t portof(const uint8_t *address)
{
    return (uint16_t)(address[0] << 8 | address[1]);
}

NetSocket *find(uint16_t port)
{
    for (auto &socket : g_network->sockets) {
        if (socket->port == port)
            return socket.get();
    }
    return nullptr;
}

int32_t startup()
{
    return 250;
}

void cleanup() {}

NetSocket *opensocket(uint16_t port, void *context, NetMessageFn callback)
{
    // A port is the whole address here, and find returns the first match, so two sockets may not
    // share one.
    if (!g_network || find(port))
        return nullptr;
    auto socket = std::make_unique<NetSocket>();
    socket->port = port;
    socket->context = context;
    socket->callback = callback;
    g_network->sockets.push_back(std::move(socket));
    return g_network->sockets.back().get();
}

void closesocket(NetSocket *socket)
{
    auto &sockets = g_network->sockets;
    // Unread messages go with the socket; those it sent stay queued and still arrive.
    sockets.erase(std::remove_if(sockets.begin(), sockets.end(), [&](auto &s) { return s.get() == socket; }),
                  sockets.end());
}

uint16_t portofsocket(NetSocket *socket)
{
    return socket->port;
}

int32_t answerone(NetSocket *, const char *)
{
    return 1;
}

int32_t stopbrowse(NetSocket *)
{
    return 1;
}

int32_t compare(const uint8_t *a, const uint8_t *b)
{
    // Gives 1 for equal addresses, the reverse of memcmp's zero.
    return std::memcmp(a, b, NET_ADDRESSBYTES) == 0;
}

int32_t ownaddress(NetSocket *socket, uint8_t *address)
{
    netproto_address(socket->port, address);
    return 1;
}

int32_t sendempty(NetSocket *socket)
{
    // Messages leave the queue in netproto_step, so a held socket with something queued keeps
    // answering 0.
    for (const Flying &flying : g_network->queue) {
        if (flying.message.from == socket->port)
            return 0;
    }
    return 1;
}

int32_t received(NetSocket *socket)
{
    return (int32_t)socket->received.size();
}

int32_t send(NetSocket *socket, const uint8_t *address, uint8_t code, const void *data, int32_t length)
{
    if (!address || length < 0)
        return 0;
    auto *bytes = static_cast<const uint8_t *>(data);
    // Null data makes an empty message, whatever the length.
    NetProtoMessage message{socket->port, code, std::vector<uint8_t>(bytes, bytes + (bytes ? length : 0))};
    g_network->queue.push_back({portof(address), std::move(message)});
    return length;
}

// Address and code go both ways: on entry they say which sender the caller is waiting for, on
// return whose message it got and its code.
int32_t receive(NetSocket *socket, uint8_t *address, uint8_t *code, void *buffer, int32_t maximum)
{
    uint16_t wantedfrom = portof(address);
    uint8_t wanted = *code;
    for (auto at = socket->received.begin(); at != socket->received.end(); ++at) {
        // Just the wanted code is tied to the sender. Waiting for code 2 from port 7, a code 2
        // from port 9 is passed over and stays queued, but a code 3 from port 9 is returned.
        if (at->code == wanted && at->from != wantedfrom)
            continue;
        // A longer message is cut to the buffer, and its tail is lost with the erase below.
        int32_t count = std::min<int32_t>((int32_t)at->data.size(), maximum);
        if (count > 0)
            std::memcpy(buffer, at->data.data(), (size_t)count);
        netproto_address(at->from, address);
        *code = at->code;
        socket->received.erase(at);
        return count;
    }
    *code = 0;
    return 0;
}

void discard(NetSocket *socket, const uint8_t *address, uint8_t code)
{
    auto &list = socket->received;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const NetProtoMessage &m) {
                                  // A null address matches messages from any sender.
                                  return m.code == code && (!address || m.from == portof(address));
                              }),
               list.end());
}

void setdatahook(NetSocket *, NetDataHook) {}

} // namespace

const ProtocolMethods NETPROTO_methods = {
    "MEMORY",   {0},          startup,   cleanup,   opensocket, closesocket, portofsocket,
    answerone,  answerone,    answerone, stopbrowse, nullptr,   nullptr,     compare,
    ownaddress, sendempty,    received,  send,      receive,    discard,     setdatahook,
};

void netproto_create()
{
    // Also frees the sockets of an earlier network, so pointers to them end here.
    delete g_network;
    g_network = new Network;
}

void netproto_destroy()
{
    delete g_network;
    g_network = nullptr;
}

void netproto_address(uint16_t port, uint8_t *address)
{
    std::memset(address, 0, NET_ADDRESSBYTES);
    address[0] = (uint8_t)(port >> 8);
    address[1] = (uint8_t)port;
}

int32_t netproto_step()
{
    // The queue is sorted before anything is delivered, so what a callback sends waits for the
    // next step.
    std::deque<Flying> kept;
    std::vector<Flying> arriving;
    for (Flying &flying : g_network->queue) {
        NetSocket *from = find(flying.message.from);
        if (from && from->held)
            kept.push_back(std::move(flying));
        else
            arriving.push_back(std::move(flying));
    }
    g_network->queue = std::move(kept);
    int32_t delivered = 0;
    for (Flying &flying : arriving) {
        // Looked up for each message, since a callback may have closed the socket. Messages to an
        // unknown port vanish uncounted.
        NetSocket *to = find(flying.to);
        if (!to)
            continue;
        uint8_t address[NET_ADDRESSBYTES];
        netproto_address(flying.message.from, address);
        uint8_t code = flying.message.code;
        to->received.push_back(std::move(flying.message));
        delivered++;
        // Called after the message is filed, so the callback can receive it at once.
        if (to->callback)
            to->callback(to->context, to, address, code);
    }
    return delivered;
}

void netproto_holdsends(NetSocket *socket, bool held)
{
    socket->held = held;
}

std::vector<NetProtoMessage> netproto_take(NetSocket *socket)
{
    std::vector<NetProtoMessage> taken(socket->received.begin(), socket->received.end());
    socket->received.clear();
    return taken;
}
