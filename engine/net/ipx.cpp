// The IPX protocol over UDP.
#include "engine/net/ipx.h"

#include "engine/net/netgathr.h"
#include "engine/net/netreg.h"
#include "engine/net/sap.h"
#include "engine/net/sockobj.h"
#include "engine/net/udp.h"
#include "platform/net/sock.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace {

constexpr int32_t IPX_LARGEST = 8192;
constexpr int32_t FIRST_BROADCAST_MS = 4;

// Read once for each SAP_start in registername, so a new value affects advertisers started after
// it and leaves running ones alone.
std::atomic<int32_t> g_firstms{FIRST_BROADCAST_MS};
// Guards g_advertisers. It is held across SAP_start but released before SAP_stop, so stopping one
// advertiser does not hold up other sockets' registrations.
std::mutex g_advertisersLock;
// At most one advertiser per socket. Whoever erases an entry takes over its advertiser and must
// pass it to SAP_stop.
std::map<NetSocket *, SapAdvertiser *> g_advertisers;

// The number is stored high byte first: bytes 0x08 0x63 give 8 * 256 + 99 = 2147.
uint16_t socketnumber(const uint8_t *address)
{
    return (uint16_t)(address[10] << 8 | address[11]);
}

// Returns 1 for equal addresses, the reverse of memcmp. Bytes 4 to 11 (node and socket number) are
// compared; the network number in bytes 0 to 3 is ignored.
int32_t compare(const uint8_t *a, const uint8_t *b)
{
    return std::memcmp(a + 4, b + 4, 8) == 0;
}

void broadcastip(uint8_t ip[4])
{
    // NETREG_broadcast also yields a port, which is dropped because both callers choose their own.
    uint16_t unused = 0;
    NETREG_broadcast(0, ip, &unused);
}

void broadcastto(NetSocket *socket, uint8_t *wire)
{
    uint8_t ip[4];
    broadcastip(ip);
    SOCK_ipaddress(wire, ip, SOCKOBJ_port(socket)); // the bound UDP port: 20000 + the number
}

SockHandle opensap()
{
    SockHandle handle = SOCK_datagram();
    uint8_t any[NET_ADDRESSBYTES];
    const uint8_t zero[4] = {0, 0, 0, 0};
    SOCK_ipaddress(any, zero, IPX_PORTBASE + SAP_SOCKET);
    // The chain stops at the first failure, so an invalid handle reaches none of the later calls,
    // and a handle that did open is closed before returning.
    if (handle == SOCK_INVALID || !SOCK_setbroadcast(handle, 1) || !SOCK_bind(handle, any) ||
        !SOCK_nonblocking(handle)) {
        if (handle != SOCK_INVALID)
            SOCK_close(handle);
        return SOCK_INVALID;
    }
    return handle;
}

void sapbroadcast(uint8_t *wire)
{
    uint8_t ip[4];
    broadcastip(ip);
    SOCK_ipaddress(wire, ip, IPX_PORTBASE + SAP_SOCKET);
}

const SapWire g_sapwire = {opensap, sapbroadcast};

// Service answers to a browsing socket: each entry for the browsed name
// gets a game query straight to its address, which its gathering server
// answers.
void askgame(void *context, const SapEntry &entry)
{
    // The context is the socket that inspect handed to SAP_matches.
    auto *socket = static_cast<NetSocket *>(context);
    char name[SOCKOBJ_NAMEMAX];
    SOCKOBJ_browsename(socket, name);
    // The added 1 sends the terminating zero too, so the name "abc" goes out as 4 bytes.
    SOCKOBJ_send(socket, entry.address, 'w', name, (int32_t)std::strlen(name) + 1);
}

bool inspect(NetSocket *socket, const uint8_t *from, const uint8_t *data, int32_t length)
{
    // Service answers are recognised by their source port; a datagram from another port returns
    // false before the browse name is looked up.
    if (SOCK_ipport(from) != IPX_PORTBASE + SAP_SOCKET)
        return false;
    char name[SOCKOBJ_NAMEMAX];
    SOCKOBJ_browsename(socket, name);
    // With an empty browse name SAP_matches is not called, so no game query goes out. Otherwise a
    // result of 0 still counts as true and a negative one as false.
    return name[0] && SAP_matches(data, length, name, askgame, socket) >= 0;
}

const SockobjFamily g_family = {1, IPX_towire, IPX_fromwire, compare, broadcastto, inspect};

// The sockets are UDP's: its start-up also finds the address the node is.
int32_t startup()
{
    UDP_methods.startup();
    return IPX_LARGEST;
}

void cleanup()
{
    UDP_methods.cleanup();
}

NetSocket *opensocket(uint16_t port, void *context, NetMessageFn callback)
{
    // 20000 + 45535 = 65535, so a larger number would not fit a UDP port.
    if (port > IPX_SOCKETMAX)
        return nullptr;
    SockHandle handle = SOCK_datagram();
    if (handle == SOCK_INVALID)
        return nullptr;
    uint8_t any[NET_ADDRESSBYTES];
    const uint8_t zero[4] = {0, 0, 0, 0};
    // Port 0 lets the system choose the UDP port; the IPX number then follows from whatever was
    // bound, as portof computes it.
    SOCK_ipaddress(any, zero, port ? (uint16_t)(IPX_PORTBASE + port) : 0);
    if (!SOCK_setbroadcast(handle, 1) || !SOCK_bind(handle, any)) {
        SOCK_close(handle);
        return nullptr;
    }
    NetSocket *socket = SOCKOBJ_open(handle, &g_family, context, callback);
    if (!socket)
        return nullptr;
    uint8_t own[NET_ADDRESSBYTES];
    uint8_t wire[NET_ADDRESSBYTES];
    // The node is the machine's address; the bound one is every interface.
    if (!UDP_texttoaddress(UDP_localaddress(), 0, wire)) {
        // When the local address text cannot be read, the node falls back to loopback, so the
        // socket still gets a usable own address.
        const uint8_t loop[4] = {127, 0, 0, 1};
        SOCK_ipaddress(wire, loop, 0);
    }
    // The port is filled in from the socket object because, for an open on port 0, it is known
    // only after the bind.
    SOCK_setipport(wire, SOCKOBJ_port(socket));
    IPX_fromwire(wire, own);
    SOCKOBJ_setownaddress(socket, own);
    return socket;
}

void closesocket(NetSocket *socket)
{
    SapAdvertiser *advertiser = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_advertisersLock);
        auto at = g_advertisers.find(socket);
        if (at != g_advertisers.end()) {
            advertiser = at->second;
            g_advertisers.erase(at);
        }
    }
    // The advertiser is stopped outside the lock and before its socket goes away. It is null here
    // when the socket has no name registered.
    SAP_stop(advertiser);
    SOCKOBJ_close(socket);
}

uint16_t portof(NetSocket *socket)
{
    // The object keeps the bound UDP port; its IPX socket number is below.
    return (uint16_t)(SOCKOBJ_port(socket) - IPX_PORTBASE);
}

int32_t registername(NetSocket *socket, const char *name)
{
    // Held from the lookup to the insertion, so two threads registering the same socket cannot
    // both start an advertiser.
    std::lock_guard<std::mutex> hold(g_advertisersLock);
    // A second registration succeeds without looking at the name: the first name stays advertised
    // until withdrawname removes it.
    if (g_advertisers.count(socket))
        return 1;
    uint8_t own[NET_ADDRESSBYTES];
    SOCKOBJ_ownaddress(socket, own);
    SapAdvertiser *advertiser = SAP_start(&g_sapwire, name, own, g_firstms.load());
    if (!advertiser)
        return 0;
    g_advertisers[socket] = advertiser;
    return 1;
}

int32_t withdrawname(NetSocket *socket, const char *)
{
    SapAdvertiser *advertiser = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_advertisersLock);
        auto at = g_advertisers.find(socket);
        // Withdrawing when nothing is registered counts as success.
        if (at == g_advertisers.end())
            return 1;
        advertiser = at->second;
        g_advertisers.erase(at);
    }
    SAP_stop(advertiser);
    return 1;
}

int32_t browse(NetSocket *socket, const char *name)
{
    // The name is stored before the query leaves, because inspect compares arriving answers with
    // it. The query itself is built without the name.
    SOCKOBJ_setbrowsename(socket, name);
    uint8_t query[SAP_QUERYBYTES];
    SAP_putquery(query);
    uint8_t to[NET_ADDRESSBYTES];
    sapbroadcast(to);
    // Gives 1 when the whole query was sent, and 0 for a failed or partial send.
    return SOCKOBJ_sendraw(SOCKOBJ_handle(socket), to, query, sizeof query) == SAP_QUERYBYTES;
}

int32_t stopbrowse(NetSocket *socket)
{
    SOCKOBJ_setbrowsename(socket, nullptr);
    return 1;
}

int32_t texttoaddress(NetSocket *, const char *text, uint16_t port, uint8_t *address)
{
    return IPX_texttoaddress(text, port, address);
}

int32_t addresstotext(NetSocket *, const uint8_t *address, char *text, uint16_t *port)
{
    // Each number takes five characters, such as "0x7f ", so text needs 51 bytes with the
    // terminator. The trailing space stays, and IPX_texttoaddress accepts it.
    char *at = text;
    for (int i = 0; i < 10; i++)
        at += std::sprintf(at, "0x%02x ", address[i]);
    // The socket number is not part of the text; it is returned here alone, and a null port skips
    // it.
    if (port)
        *port = socketnumber(address);
    return 1;
}

// One number 0..255 in decimal, 0x hexadecimal or 0 octal; the text after it.
const char *readnumber(const char *text, int *value)
{
    int base = 10;
    const char *at = text;
    if (at[0] == '0' && (at[1] == 'x' || at[1] == 'X')) {
        base = 16;
        // A prefix with no digit after it, such as "0x", fails below because no digits are
        // counted.
        at += 2;
    } else if (at[0] == '0' && at[1] >= '0' && at[1] <= '9') {
        // A lone "0" stays decimal. "017" gives 15, while "08" fails: 8 is no octal digit, and the
        // leading zero was skipped without being counted.
        base = 8;
        at += 1;
    }
    int digits = 0;
    long number = 0;
    for (;; at++, digits++) {
        int digit;
        char c = *at;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        // A digit too large for the base ends the number instead of failing it: "12a" gives 12 and
        // returns the text at "a".
        if (digit >= base)
            break;
        number = number * base + digit;
        // Checked after each digit, so number stays below 4096 and a long run of digits cannot
        // overflow it.
        if (number > 255)
            return nullptr;
    }
    if (digits == 0)
        return nullptr;
    *value = (int)number;
    return at;
}

} // namespace

int32_t IPX_texttoaddress(const char *text, uint16_t port, uint8_t *address)
{
    if (!text)
        return 0;
    // Parsed into a local array first, so the caller's address stays untouched when the text is
    // refused.
    uint8_t bytes[10];
    const char *at = text;
    for (int i = 0; i < 10; i++) {
        int value = 0;
        at = readnumber(at, &value);
        if (!at)
            return 0;
        bytes[i] = (uint8_t)value;
        if (i < 9) {
            if (!*at)
                return 0;
            // Whatever character stands here is skipped, but just one: a second space would make
            // the next readnumber fail.
            at++; // one separating character
        }
    }
    // After the tenth number the text must end, apart from the single trailing space that
    // addresstotext writes.
    if (*at && !(*at == ' ' && !at[1]))
        return 0;
    std::memset(address, 0, NET_ADDRESSBYTES);
    std::memcpy(address, bytes, 10);
    address[10] = (uint8_t)(port >> 8);
    address[11] = (uint8_t)port;
    return 1;
}

void IPX_towire(const uint8_t *address, uint8_t *wire)
{
    SOCK_ipaddress(wire, address + 4, (uint16_t)(IPX_PORTBASE + socketnumber(address)));
}

void IPX_fromwire(const uint8_t *wire, uint8_t *address)
{
    std::memset(address, 0, NET_ADDRESSBYTES);
    std::memcpy(address + 4, wire + 4, 4);
    // A bound port below 20000 wraps: 1024 becomes 46560. IPX_towire wraps it back, since 46560 +
    // 20000 is 66560, or 1024 in 16 bits.
    uint16_t number = (uint16_t)(SOCK_ipport(wire) - IPX_PORTBASE);
    address[10] = (uint8_t)(number >> 8);
    address[11] = (uint8_t)number;
}

const uint8_t *IPX_probe()
{
    IPX_methods.startup();
    NetSocket *socket = IPX_methods.opensocket(0, nullptr, nullptr);
    if (socket)
        IPX_methods.closesocket(socket);
    // Runs whether or not the open succeeded, to balance the startup above; the result is tested
    // afterwards.
    IPX_methods.cleanup();
    if (!socket)
        return nullptr;
    NETGATHR_register(&IPX_methods);
    // Points into the constant table, so the caller may keep it and must not free it.
    return IPX_methods.guid;
}

void IPX_setfirstbroadcast(int32_t ms)
{
    // Zero or a negative value restores the default of 4 ms.
    g_firstms.store(ms > 0 ? ms : FIRST_BROADCAST_MS);
}

// The entries are matched to ProtocolMethods by position, so their order must follow that struct.
const ProtocolMethods IPX_methods = {
    "IPX",
    {0xE0, 0xC2, 0x1E, 0x12, 0x9E, 0x49, 0xCF, 0x11, 0xAD, 0x1C, 0x00, 0x20, 0xAF, 0xD3, 0xBD, 0x3F},
    startup,
    cleanup,
    opensocket,
    closesocket,
    portof,
    registername,
    withdrawname,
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
