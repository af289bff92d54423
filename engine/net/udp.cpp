// The UDP protocol.
//
// Addresses are the IP form of the socket layer (family 2, port, IPv4
// address). A socket's own address is the machine's local address with the
// bound port, so that what a host hands out names it for its peers.
#include "engine/net/udp.h"

#include "engine/net/localaddr.h"
#include "engine/net/netgathr.h"
#include "engine/net/netreg.h"
#include "engine/net/sockobj.h"
#include "platform/net/sock.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Implements IPv4 datagram sockets behind the UDP_methods table, leaving queues and transfer to
// the SOCKOBJ functions. Start-up stores the machine's local address text, and opening a socket
// later joins that text with the bound port to form the socket's own address, so start-up has to
// run first. Text is turned into addresses in one place, shared by the table and by callers that
// have no socket.
std::atomic<UdpResolver> g_resolver{nullptr};
std::mutex g_localLock;
char g_local[LOCALADDR_TEXTMAX];

void samewire(const uint8_t *address, uint8_t *wire)
{
    std::memcpy(wire, address, NET_ADDRESSBYTES);
}

int32_t compare(const uint8_t *a, const uint8_t *b)
{
    if (a[0] != b[0] || a[1] != b[1] || std::memcmp(a + 4, b + 4, 4) != 0)
        return 0;
    uint16_t pa = SOCK_ipport(a);
    uint16_t pb = SOCK_ipport(b);
    return pa == 0 || pb == 0 || pa == pb;
}

void broadcastto(NetSocket *socket, uint8_t *wire)
{
    uint8_t ip[4];
    uint16_t port = 0;
    NETREG_broadcast(SOCKOBJ_port(socket), ip, &port);
    SOCK_ipaddress(wire, ip, port);
}

const SockobjFamily g_family = {0, samewire, samewire, compare, broadcastto, nullptr};

int32_t startup()
{
    SOCK_startup();
    char text[LOCALADDR_TEXTMAX];
    // When no local address is found the stored text stays as it was, and start-up still reports
    // its size.
    if (NETGAME_findLocalAddress(text)) {
        std::lock_guard<std::mutex> hold(g_localLock);
        std::snprintf(g_local, sizeof g_local, "%s", text);
    }
    return UDP_LARGEST;
}

void cleanup()
{
    SOCK_cleanup();
}

NetSocket *opensocket(uint16_t port, void *context, NetMessageFn callback)
{
    SockHandle handle = SOCK_datagram();
    if (handle == SOCK_INVALID)
        return nullptr;
    uint8_t any[NET_ADDRESSBYTES];
    const uint8_t zero[4] = {0, 0, 0, 0};
    SOCK_ipaddress(any, zero, port);
    if (!SOCK_setbroadcast(handle, 1) || !SOCK_bind(handle, any)) {
        SOCK_close(handle);
        return nullptr;
    }
    NetSocket *socket = SOCKOBJ_open(handle, &g_family, context, callback);
    if (!socket)
        return nullptr;
    uint8_t own[NET_ADDRESSBYTES];
    if (UDP_texttoaddress(UDP_localaddress(), SOCKOBJ_port(socket), own))
        SOCKOBJ_setownaddress(socket, own);
    return socket;
}

int32_t answerone(NetSocket *, const char *)
{
    return 1;
}

int32_t stopbrowse(NetSocket *)
{
    return 1;
}

int32_t browse(NetSocket *socket, const char *name)
{
    // The length includes the terminating zero, so the name arrives as a complete string.
    return SOCKOBJ_send(socket, nullptr, 'w', name, (int32_t)std::strlen(name) + 1) > 0;
}

int32_t texttoaddress(NetSocket *socket, const char *text, uint16_t port, uint8_t *address)
{
    return UDP_texttoaddress(text, port ? port : SOCKOBJ_port(socket), address);
}

int32_t addresstotext(NetSocket *, const uint8_t *address, char *text, uint16_t *port)
{
    std::snprintf(text, 16, "%u.%u.%u.%u", address[4], address[5], address[6], address[7]);
    if (port)
        *port = SOCK_ipport(address);
    return 1;
}

} // namespace

const char *UDP_localaddress()
{
    std::lock_guard<std::mutex> hold(g_localLock);
    return g_local;
}

int32_t UDP_texttoaddress(const char *text, uint16_t port, uint8_t *address)
{
    // Refuses null, empty text and text ending in a dot before any lookup is tried.
    if (!text || !*text || text[std::strlen(text) - 1] == '.')
        return 0;
    char host[256];
    if (!NETREG_splitport(text, host, sizeof host, &port))
        return 0;
    uint8_t ip[4];
    UdpResolver resolver = g_resolver.load();
    // A numeric address is tried first, so a name lookup happens only when the text is not one.
    if (!NETREG_parseip(host, ip, &port) && !(resolver ? resolver(host, ip) : SOCK_resolve(host, ip)))
        return 0;
    SOCK_ipaddress(address, ip, port);
    return 1;
}

const uint8_t *UDP_probe()
{
    if (!NET_hasNetwork())
        return nullptr;
    NETGATHR_register(&UDP_methods);
    return UDP_methods.guid;
}

void UDP_setresolver(UdpResolver resolver)
{
    g_resolver.store(resolver);
}

const ProtocolMethods UDP_methods = {
    "UDP",
    {0xE0, 0xFC, 0x48, 0x0E, 0x91, 0xFA, 0xCF, 0x11, 0xA8, 0xBB, 0x00, 0xA0, 0xC9, 0x00, 0x8A, 0x48},
    startup,
    cleanup,
    opensocket,
    SOCKOBJ_close,
    SOCKOBJ_port,
    answerone,
    answerone,
    browse,
    stopbrowse,
    texttoaddress,
    addresstotext,
    compare,
    SOCKOBJ_ownaddress,
    SOCKOBJ_sendempty,
    SOCKOBJ_received,
    SOCKOBJ_send,
    SOCKOBJ_receive,
    SOCKOBJ_discard,
    SOCKOBJ_setdatahook,
};
