/*
 * Runs one numbered-packet exchange with a peer, over the link layer or over TCP. Both entry
 * points clear the result, keep Receiving and Connection on their own stack, call prepare, open
 * the connection and hand over to traffic, which sends, waits, lingers and closes. Arrivals come
 * in through the received callback on another thread, so the loop in traffic learns of them only
 * through the two atomics in Receiving.
 */
#include "tools/netlab/lobbylink.h"

#include "engine/net/llpacket.h"
#include "engine/net/netgathr.h"
#include "engine/net/netlink.h"
#include "engine/net/netpkt.h"
#include "engine/net/tcp.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"

#include <atomic>
#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// A link's receive side, filled on the socket's thread; the connection's
// device record.
struct Receiving {
    // Every arrival counts, even a wrong one, so this is also the number the next packet should
    // carry.
    std::atomic<int32_t> count{0};
    std::atomic<bool> inorder{true};
    Clock::time_point deadline;
};

int32_t received(Connection *connection, const void *data, int32_t length)
{
    Receiving &receiving = *static_cast<Receiving *>(connection->device);
    uint32_t number = 0;
    if (length >= 4)
        std::memcpy(&number, data, 4);
    int32_t expected = receiving.count.load();
    // Once cleared, inorder stays false. Arrivals 0, 2, 1 meet expected 0, 1, 2, so the second one
    // clears it. A packet under 4 bytes has no number and clears it too.
    if (length < 4 || (int32_t)number != expected)
        receiving.inorder.store(false);
    receiving.count.store(expected + 1);
    return 1;
}

int32_t pastdeadline(Connection *connection)
{
    return Clock::now() > static_cast<Receiving *>(connection->device)->deadline;
}

void waitturn()
{
    if (THREAD_ismain(THREAD_MAIN) && TIMER_rate() > 0)
        POLL_forticks(1);
    else
        THREAD_sleep(1);
}

// Every packet we sent has left: the link layer holds none unacknowledged,
// the TCP layer none pending.
bool allacknowledged(Connection *connection)
{
    if (connection->layer != &LLPACKET_methods)
        return CONN_space(connection) > 0;
    LlpacketStats stats{};
    // The 4 is the same figure LOBBYLINK_run passes to CONN_open.
    return LLPACKET_stats(connection, &stats) && stats.freesend == NETLINK_buffers(4);
}

void prepare(Connection *connection, Receiving *receiving, double seconds)
{
    // Set before the connection opens, since the callbacks read this record through device.
    receiving->deadline = Clock::now() + std::chrono::milliseconds((int64_t)(seconds * 1000));
    connection->receive = received;
    connection->device = receiving;
    connection->abortcheck = pastdeadline;
}

// Sends count numbered packets and waits for as many from the peer.
bool traffic(Connection *connection, Receiving *receiving, int32_t count, LobbyLinkResult *result)
{
    result->opened = true;
    uint8_t packet[200];
    std::memset(packet, 0x5A, sizeof packet);
    while (Clock::now() < receiving->deadline && connection->openword.load() != 0) {
        bool moved = false;
        if (result->sent < count && CONN_space(connection) > 0) {
            uint32_t number = (uint32_t)result->sent;
            std::memcpy(packet, &number, 4);
            // Lengths run from 4 to 193 and then start over: number 189 gives 193, number 190
            // gives 4. That fits the 200-byte buffer and always leaves room for the number.
            uint32_t length = 4 + number % 190;
            // A refused packet leaves sent as it was, so the next pass tries the same number
            // again.
            if (CONN_sendpacket(connection, packet, length)) {
                result->sent++;
                moved = true;
            }
        }
        if (result->sent == count && receiving->count.load() >= count && allacknowledged(connection))
            break;
        if (!moved)
            waitturn();
    }
    // The peer's last acknowledgements may still be on their way: linger a
    // moment so that its own sends are not cut off by our close.
    auto linger = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < linger && connection->openword.load() != 0)
        waitturn();
    // Read after the linger, so late arrivals count; one packet too many makes the result false.
    result->received = receiving->count.load();
    result->inorder = receiving->inorder.load();
    // Closed before returning, because device points into the caller's stack frame.
    CONN_close(connection);
    return result->sent == count && result->received == count && result->inorder;
}

} // namespace

bool LOBBYLINK_run(GatherService *service, const uint8_t *peer, int32_t count, double seconds,
                   LobbyLinkResult *result)
{
    *result = {};
    Receiving receiving;
    Connection connection{};
    prepare(&connection, &receiving, seconds);
    connection.service = NETGATHR_base(service);
    std::memcpy(connection.peer, peer, sizeof connection.peer);
    CONN_settimings(&connection, CONN_OPENLOBBY, NETLINK_rate());
    if (!CONN_open(&connection, &LLPACKET_methods, &NETPKT_methods, 250, 4))
        return false;
    return traffic(&connection, &receiving, count, result);
}

bool LOBBYLINK_tcp(const uint8_t *peer, int32_t count, double seconds, LobbyLinkResult *result)
{
    *result = {};
    Receiving receiving;
    Connection connection{};
    prepare(&connection, &receiving, seconds);
    // Without a peer the address stays all zero from the initialiser.
    if (peer)
        std::memcpy(connection.peer, peer, sizeof connection.peer);
    if (!TCPSVC_connect(&connection, 250))
        return false;
    return traffic(&connection, &receiving, count, result);
}
