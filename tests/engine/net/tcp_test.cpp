// The TCP/IP transport on the loopback: links through the TCP layer, the
// largest packet, hostile length words, and the accept thread's limit.
#include "engine/net/tcp.h"
#include "platform/net/sock.h"
#include "tests/support/heap_zero.h"
#include "tests/support/netsocket.h"
#include "tests/support/printcapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const uint8_t APP[16] = {1};

// Guards g_got, which keep fills while the test thread is polling it inside eventually.
std::mutex g_lock;
// Index 0 holds what the service's link received and index 1 what the connecting link received,
// one string for each packet in order of arrival.
std::vector<std::string> g_got[2];
std::atomic<int> g_lost{0};

// Told apart by device, which only pair sets, and only on the client. The explicit length keeps
// zero bytes and turns an empty packet into an empty string, so the "an empty packet" case can
// count it. The result 1 says the packet was taken.
int32_t keep(Connection *connection, const void *data, int32_t length)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_got[connection->device ? 1 : 0].emplace_back(static_cast<const char *>(data), (size_t)length);
    return 1;
}

int32_t lost(Connection *)
{
    g_lost.fetch_add(1);
    return 0;
}

class TcpTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        g_got[0].clear();
        g_got[1].clear();
        g_lost.store(0);
        ASSERT_TRUE(TCPSVC_open(APP, 0, "host", "id"));
        const uint8_t loop[4] = {127, 0, 0, 1};
        // The port is known only once TCPSVC_open has run, so the address the clients connect to
        // is built after it.
        SOCK_ipaddress(service_, loop, TCPSVC_port());
        startprintcapture(PRINT_CONNECTION);
        PRINT_setchannel(PRINT_NET, 1);
    }

    void TearDown() override
    {
        // Links go before the service they run on. One without layerstate, for example after a
        // refused connect, has nothing to close and is skipped.
        for (Connection &connection : links_) {
            if (connection.layerstate)
                CONN_close(&connection);
        }
        TCPSVC_close();
        PRINT_shutdown();
        HeapZeroTest::TearDown();
    }

    // A claimed link at the service and one that connected to it.
    void pair()
    {
        // The client connects first, so that a connection is already there when the second
        // TCPSVC_connect claims one. What makes the difference between the two calls is the peer
        // address, which only the client fills in. Handlers are set before each connect, so the
        // first packet already finds them.
        Connection &client = links_[1];
        std::memcpy(client.peer, service_, NET_ADDRESSBYTES);
        client.receive = keep;
        client.device = &client; // tells the two apart in keep
        ASSERT_TRUE(TCPSVC_connect(&client, 0));
        Connection &server = links_[0];
        server.receive = keep;
        server.disconnect = lost;
        ASSERT_TRUE(TCPSVC_connect(&server, 0));
    }

    uint8_t service_[NET_ADDRESSBYTES]{};
    Connection links_[2]{};
};

TEST_F(TcpTest, PacketsGoBothWaysUpToTheLargestAndOneByteMoreIsRefused)
{
    pair();
    int32_t largest = TCP_largest();
    ASSERT_GT(largest, 0);
    ASSERT_LE(largest, 1024);
    std::vector<std::string> sent;
    for (int32_t size : {1, 2, 250, largest}) {
        std::string packet((size_t)size, (char)('a' + size % 26));
        // Waiting for space first means that a send returning anything but 1 is a real refusal and
        // not a queue that was full for a moment.
        ASSERT_TRUE(eventually([&] { return CONN_space(&links_[1]) > 0; }));
        ASSERT_EQ(CONN_sendpacket(&links_[1], packet.data(), (uint32_t)size), 1) << size;
        ASSERT_TRUE(eventually([&] { return CONN_space(&links_[0]) > 0; }));
        ASSERT_EQ(CONN_sendpacket(&links_[0], packet.data(), (uint32_t)size), 1) << size;
        sent.push_back(packet);
    }
    std::string toolong((size_t)largest + 1, 'x');
    EXPECT_EQ(CONN_sendpacket(&links_[1], toolong.data(), (uint32_t)toolong.size()), 0);
    EXPECT_TRUE(printedline("CONN_send - PACKET TOO LONG, MAXIMUM SIZE = " + std::to_string(largest) + " (TCP).\n"));
    // Both directions must have arrived in full. After that nothing more is sent, so the lists can
    // be compared below without the lock.
    ASSERT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> hold(g_lock);
        return g_got[0].size() == sent.size() && g_got[1].size() == sent.size();
    }));
    EXPECT_EQ(g_got[0], sent);
    EXPECT_EQ(g_got[1], sent);
}

// A raw peer writes straight onto the stream of a claimed link.
struct RawClient {
    SockHandle socket = SOCK_INVALID;
    explicit RawClient(const uint8_t *to)
    {
        socket = SOCK_stream();
        SOCK_connect(socket, to);
    }
    ~RawClient() { SOCK_close(socket); }
    void write(const std::vector<uint8_t> &bytes) { SOCK_send(socket, bytes.data(), (int)bytes.size()); }
};

TEST_F(TcpTest, HostileLengthWordsAndEndsOfTheStream)
{
    // On the stream each packet is a two-byte length, high byte first, then that many bytes: 0, 2,
    // 'b', 'c' is "bc". 0x7F, 0xFF announces 32767 bytes, far above the 1024 that the largest
    // packet may reach, and must drop the link without waiting for them.
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        bool close;
        std::vector<std::string> delivered;
        bool dropped;
    } cases[] = {
        {"two packets in one write", {0, 1, 'a', 0, 2, 'b', 'c'}, false, {"a", "bc"}, false},
        {"a packet cut short waits", {0, 5, 'a', 'b'}, false, {}, false},
        {"a length past the largest", {0x7F, 0xFF, 'a'}, false, {}, true},
        {"the peer closes mid-packet", {0, 5, 'a'}, true, {}, true},
        {"an empty packet", {0, 0}, false, {""}, false},
    };
    for (const auto &c : cases) {
        g_got[0].clear();
        g_lost.store(0);
        RawClient raw(service_);
        Connection &server = links_[0];
        // Connection holds an atomic and cannot be assigned over, so it is destroyed and built
        // again in place. Each case then starts with no state left from the link before.
        server.~Connection();
        new (&server) Connection{};
        server.receive = keep;
        server.disconnect = lost;
        ASSERT_TRUE(TCPSVC_connect(&server, 0)) << c.what;
        raw.write(c.bytes);
        // Five bytes were promised and one was sent, so the stream ends inside a packet, which
        // must count as a loss.
        if (c.close)
            SOCK_shutdown(raw.socket);
        if (c.dropped) {
            ASSERT_TRUE(eventually([&] { return g_lost.load() == 1; })) << c.what;
            EXPECT_EQ(server.openword.load(), 0) << c.what;
        } else {
            ASSERT_TRUE(eventually([&] {
                std::lock_guard<std::mutex> hold(g_lock);
                return g_got[0].size() == c.delivered.size();
            })) << c.what;
            // For a case that expects no packets the wait above is over at once. The pause leaves
            // time for an unwanted delivery or loss to show before the checks.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            EXPECT_EQ(g_lost.load(), 0) << c.what;
        }
        std::lock_guard<std::mutex> hold(g_lock);
        EXPECT_EQ(g_got[0], c.delivered) << c.what;
        CONN_close(&server);
    }
    EXPECT_TRUE(printedline("more than"));
}

// The owner closes on another thread the moment it is told of the loss,
// while the loss is still under way: the close must still take the link off
// both lists, or a link on the owner's stack stays linked after it is gone.
std::thread g_closer;
// Set after g_closer has been assigned, so a test thread that sees it true may join that thread.
// The link's openword reaching 0 would not prove that.
std::atomic<bool> g_closing{false};

int32_t closeatonce(Connection *connection)
{
    g_closer = std::thread([connection] { CONN_close(connection); });
    // Holds the loss callback open for a while, so that CONN_close on the other thread runs into a
    // loss that has not finished.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    g_closing.store(true);
    return 0;
}

TEST_F(TcpTest, AnOwnersCloseDuringTheLossLeavesTheLinkOnNeitherList)
{
    RawClient raw(service_);
    Connection &server = links_[0];
    server.receive = keep;
    server.disconnect = closeatonce;
    ASSERT_TRUE(TCPSVC_connect(&server, 0));
    SOCK_shutdown(raw.socket);
    ASSERT_TRUE(eventually([&] { return server.openword.load() == 0; }));
    ASSERT_TRUE(eventually([&] { return g_closing.load(); }));
    g_closer.join();
    // The loss ends just after its owner was told.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // A link that only lost its peer would count as closed. One that its owner has closed is
    // neither open nor closed.
    EXPECT_FALSE(CONN_isopen(&server));
    EXPECT_FALSE(CONN_isclosed(&server));
}

TEST_F(TcpTest, APeerThatRefusesFailsTheOpen)
{
    // A port just freed: nobody listens there.
    SockHandle probe = SOCK_stream();
    uint8_t any[NET_ADDRESSBYTES];
    const uint8_t loop[4] = {127, 0, 0, 1};
    // Port 0 lets the system pick a free port, which SOCK_boundaddress then reads back. The probe
    // never listens, so once it is closed a connect to that address is refused.
    SOCK_ipaddress(any, loop, 0);
    ASSERT_TRUE(SOCK_bind(probe, any));
    int length;
    uint8_t bound[NET_ADDRESSBYTES];
    SOCK_boundaddress(probe, bound, &length);
    SOCK_close(probe);
    Connection &client = links_[1];
    std::memcpy(client.peer, bound, NET_ADDRESSBYTES);
    EXPECT_EQ(TCPSVC_connect(&client, 0), 0);
    EXPECT_EQ(client.layerstate, nullptr);
}

TEST_F(TcpTest, ClientsPastWhatCanBeWatchedAreClosedAtOnce)
{
    // Held by pointer because RawClient's destructor closes its socket: a vector that moved the
    // objects themselves while growing would close sockets still in use.
    std::vector<std::unique_ptr<RawClient>> clients;
    // One at a time, so that the listening backlog of 5 never overflows
    // into the system's resend of a connection request.
    for (int i = 0; i < TCP_MAXWATCHED; i++) {
        clients.push_back(std::make_unique<RawClient>(service_));
        ASSERT_TRUE(eventually([i] { return TCP_unclaimed() == i + 1; })) << i;
    }
    // One client above the limit. The service closes it, which makes its socket ready, and the
    // receive then gives 0 or an error instead of data.
    RawClient extra(service_);
    SockWaitItem item{extra.socket, true, false, false, false, false};
    ASSERT_EQ(SOCK_wait(&item, 1, 3000), 1);
    uint8_t byte;
    EXPECT_LE(SOCK_recv(extra.socket, &byte, 1, false), 0); // closed, or reset
    // The count still stands at the limit, so the extra client was neither added nor put in the
    // place of an earlier one.
    EXPECT_EQ(TCP_unclaimed(), TCP_MAXWATCHED);
}

} // namespace
