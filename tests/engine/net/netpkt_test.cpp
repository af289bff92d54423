/*
 * Runs the packet transport for links, first alone and then beneath the link layer, over an
 * in-memory network that delivers only when a test steps it. An arriving message is offered to the
 * link registered for its sender, and goes to the service's handler when there is none. The
 * fixture logs handler codes, raw reads and link-layer packets separately, so a test can tell
 * which path a message took. The last test opens both ends on one thread by opening the host from
 * inside the joiner's wait.
 */
#include "engine/net/netpkt.h"

#include "engine/net/llpacket.h"
#include "engine/timer/timer.h"
#include "tests/support/heap_zero.h"
#include "tests/support/netproto.h"
#include "tests/support/printcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Two services on the in-memory protocol, host on port 1 and joiner on port
// 2; what each service's handler was given and what each link delivered.
class NetpktTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        TIMER_hold();
        CONNpackettimeout.store(400);
        netproto_create();
        // Must be set before anything is delivered: the callbacks are plain functions and find the
        // running test only through this pointer.
        current() = this;
        for (int i = 0; i < 2; i++) {
            services_[i].protocol = &NETPROTO_methods;
            // The service itself is the socket's context, which is how arrived() knows whose
            // message it has. Index 0 gets port 1 and index 1 gets port 2.
            services_[i].socket = NETPROTO_methods.opensocket((uint16_t)(i + 1), &services_[i], arrived);
            services_[i].handler = handled;
            services_[i].open = 1;
        }
    }

    void TearDown() override
    {
        // A link opened through the link layer must be closed by it, a bare one by the transport,
        // and an unused entry by neither. This has to come before the network is destroyed,
        // because closing still uses the sockets.
        for (Connection &connection : links_) {
            if (connection.layer)
                CONN_close(&connection);
            else if (connection.connid != 0)
                net_close(&connection);
        }
        netproto_destroy();
        current() = nullptr;
        TIMER_release();
        HeapZeroTest::TearDown();
    }

    static NetpktTest *&current()
    {
        static NetpktTest *test = nullptr;
        return test;
    }

    // The socket's message callback: a link's message wakes the link, any
    // other the service's handler takes.
    static void arrived(void *context, NetSocket *socket, const uint8_t *address, uint8_t code)
    {
        auto *service = static_cast<NetService *>(context);
        // When a link takes the message it must not be received here as well, or the link's own
        // read would find it gone.
        if (net_dispatch(service, address))
            return;
        uint8_t from[NET_ADDRESSBYTES];
        std::memcpy(from, address, sizeof from);
        uint8_t taken = 0;
        uint8_t data[300];
        int32_t count = service->protocol->receive(socket, from, &taken, data, sizeof data);
        // The test is whether a message was taken, not its length: a code such as '*' comes with 0
        // bytes and still has to reach the handler.
        if (taken)
            service->handler(service, from, code, data, count);
    }

    static int32_t handled(NetService *service, const uint8_t *, uint8_t code, const void *, int32_t)
    {
        // Each message adds one character to its service's text, so "q=q=" reads as four messages
        // in order of arrival.
        current()->handled_[service == &current()->services_[0] ? 0 : 1].push_back((char)code);
        return 1;
    }

    // A link from service `from` to the other service's address.
    Connection *link(int from, int index = 0)
    {
        // Only fills in the entry; nothing is opened. The port 2 - from is the other side's:
        // service 0 gets port 2 and service 1 gets port 1.
        Connection *connection = &links_[index];
        connection->service = &services_[from];
        netproto_address((uint16_t)(2 - from), connection->peer);
        connection->receive = keep;
        return connection;
    }

    static void readall(Connection *connection)
    {
        uint8_t buffer[300];
        int32_t count;
        // Reads until the queue is empty, as one wake may stand for several waiting messages.
        while ((count = net_read(connection, buffer, sizeof buffer)) > 0)
            current()->read_.emplace_back((const char *)buffer, (size_t)count);
    }

    // Collects what the link layer delivers, for both ends in one list; read_ holds what the
    // transport gives without that layer.
    static int32_t keep(Connection *, const void *data, int32_t length)
    {
        current()->got_.emplace_back(static_cast<const char *>(data), (size_t)length);
        return 1;
    }

    NetService services_[2]{};
    // One entry more than the transport allows, for the link that must be refused.
    Connection links_[NETPKT_MAXLINKS + 1]{};
    std::string handled_[2];
    std::vector<std::string> read_;
    std::vector<std::string> got_;
};

TEST_F(NetpktTest, TheFirstWritesAskForTheLinkUntilTheirPeersDataConfirmsIt)
{
    Connection *joiner = link(1);
    // A successful connect returns -1, so callers may test only for zero or not zero.
    EXPECT_EQ(net_connect(joiner, readall), -1);
    EXPECT_EQ(services_[1].links.load(), 1);
    EXPECT_EQ(net_write(joiner, "one", 3), 3);
    EXPECT_EQ(net_write(joiner, "two", 3), 3);
    netproto_step();
    // No link is registered at the host: its service takes them all.
    EXPECT_EQ(handled_[0], "q=q=");

    // The host's answer comes back as data, which confirms the link.
    uint8_t joineraddress[NET_ADDRESSBYTES];
    netproto_address(2, joineraddress);
    NETPROTO_methods.send(services_[0].socket, joineraddress, NET_CODEDATA, "ack", 3);
    netproto_step();
    ASSERT_EQ(read_.size(), 1u);
    EXPECT_EQ(read_[0], "ack");
    EXPECT_EQ(joiner->connid, 1);
    EXPECT_EQ(net_write(joiner, "three", 5), 5);
    netproto_step();
    EXPECT_EQ(handled_[0], "q=q==");
}

TEST_F(NetpktTest, LobbyMessagesMetByAReadGoToTheServiceAndARefusalEndsTheLink)
{
    Connection *joiner = link(1);
    ASSERT_NE(net_connect(joiner, readall), 0);
    // Set by hand because no link layer is open here to do it. The refusal must clear it again,
    // and without this line the check for 0 would prove nothing.
    joiner->openword.store(1);
    uint8_t joineraddress[NET_ADDRESSBYTES];
    netproto_address(2, joineraddress);
    NETPROTO_methods.send(services_[0].socket, joineraddress, '*', nullptr, 0);
    NETPROTO_methods.send(services_[0].socket, joineraddress, NET_CODEDATA, "x", 1);
    NETPROTO_methods.send(services_[0].socket, joineraddress, NET_CODEREFUSAL, nullptr, 0);
    netproto_step();
    // The '*' was met by the link's read but belongs to the service, so it is passed on there.
    // Only the data message reaches read_.
    EXPECT_EQ(handled_[1], "*");
    EXPECT_EQ(read_.size(), 1u);
    EXPECT_EQ(joiner->openword.load(), 0);

    // From a machine no link is registered for: the service's.
    uint8_t stranger[NET_ADDRESSBYTES];
    netproto_address(9, stranger);
    EXPECT_EQ(net_dispatch(&services_[1], stranger), 0);
}

TEST_F(NetpktTest, CheckWritableAndReadableFollowTheServiceAndItsSocket)
{
    Connection *joiner = link(1);
    // Without a reader nothing empties the queue, so the messages sent below stay there to be
    // counted.
    ASSERT_NE(net_connect(joiner, nullptr), 0);
    EXPECT_NE(net_check(joiner), 0);
    EXPECT_EQ(net_writable(joiner), NETPKT_LARGEST);
    netproto_holdsends(services_[1].socket, true);
    net_write(joiner, "x", 1);
    // One write held back by the socket is enough to make the link unwritable. Releasing it is not
    // enough by itself: the network must also be stepped so that the send completes.
    EXPECT_EQ(net_writable(joiner), 0);
    netproto_holdsends(services_[1].socket, false);
    netproto_step();
    EXPECT_EQ(net_writable(joiner), NETPKT_LARGEST);
    EXPECT_EQ(net_readable(joiner), 0);

    uint8_t joineraddress[NET_ADDRESSBYTES];
    netproto_address(2, joineraddress);
    NETPROTO_methods.send(services_[0].socket, joineraddress, NET_CODEDATA, "ab", 2);
    NETPROTO_methods.send(services_[0].socket, joineraddress, NET_CODEDATA, "cd", 2);
    netproto_step();
    // Counts waiting messages at the largest size each, not their bytes: two messages of 2 bytes
    // give twice NETPKT_LARGEST, not 4.
    EXPECT_EQ(net_readable(joiner), 2 * NETPKT_LARGEST);

    services_[1].open = 0;
    EXPECT_EQ(net_check(joiner), 0);
    services_[1].open = 1;
    net_close(joiner);
    EXPECT_EQ(net_check(joiner), 0);
    EXPECT_EQ(services_[1].links.load(), 0);
    // Closing dropped the peer's data still waiting.
    EXPECT_EQ(net_readable(joiner), 0);
}

TEST_F(NetpktTest, The129thLinkIsRefusedAndAcceptedOnceOneCloses)
{
    startprintcapture(PRINT_CONNECTION);
    for (int i = 0; i < NETPKT_MAXLINKS; i++) {
        Connection *connection = link(1, i);
        // Gives every link a peer of its own, on ports 100 upward, because links are found by peer
        // address.
        netproto_address((uint16_t)(100 + i), connection->peer);
        ASSERT_NE(net_connect(connection, nullptr), 0) << i;
    }
    EXPECT_EQ(net_linkcount(), NETPKT_MAXLINKS);
    Connection *extra = link(1, NETPKT_MAXLINKS);
    EXPECT_EQ(net_connect(extra, nullptr), 0);
    EXPECT_TRUE(printedline("net_connect - Too many open connections\n"));
    EXPECT_EQ(services_[1].links.load(), NETPKT_MAXLINKS);

    // The last entry takes the closed one's place: the links after it are
    // still found by their peers.
    net_close(&links_[5]);
    EXPECT_EQ(net_connect(extra, nullptr), -1);
    uint8_t address[NET_ADDRESSBYTES];
    // Link 127, on port 227, was the last entry and has moved into the place of link 5, so it must
    // still be found. Port 105 belonged to the closed link and must not be.
    netproto_address(100 + NETPKT_MAXLINKS - 1, address);
    EXPECT_EQ(net_dispatch(&services_[1], address), 1);
    netproto_address(100 + 5, address);
    EXPECT_EQ(net_dispatch(&services_[1], address), 0);
    PRINT_shutdown();
}

// Both ends open the link layer over the gathering-server transport on this
// thread: the joiner's open wait opens the host's, and each wait turns the
// network and the layers.
struct PairOpen {
    Connection *host;
    bool started = false;
    int32_t hostresult = 0;
    int32_t turns = 0;
};

// The wait callbacks receive only a connection, so the state of the pair is reached through this
// pointer. It is null outside the open, and waitturn then ends any wait.
thread_local PairOpen *t_pair = nullptr;

// The clock moves first, then the messages are delivered, then the layers run, so a layer sees the
// new time and everything that has arrived.
void turn()
{
    TIMER_simulatetick();
    netproto_step();
    CONN_tick();
}

int32_t waitturn(Connection *)
{
    // Returning 1 gives up the open. Both ends share the limit of 500 turns, so a handshake that
    // never finishes fails the test instead of hanging it.
    if (!t_pair || ++t_pair->turns > 500)
        return 1;
    turn();
    return 0;
}

int32_t openhost(Connection *connection)
{
    if (t_pair->started)
        return waitturn(connection);
    // Set before the host's open, which does not return until that end is done; each later wait of
    // the joiner then only takes a turn. If the host fails, the 1 returned below ends the joiner's
    // open too.
    t_pair->started = true;
    t_pair->host->abortcheck = waitturn;
    t_pair->hostresult = CONN_open(t_pair->host, &LLPACKET_methods, &NETPKT_methods, 250, 4);
    return t_pair->hostresult ? 0 : 1;
}

TEST_F(NetpktTest, TheLinkLayerRunsOverIt)
{
    Connection *joiner = link(1, 0);
    Connection *host = link(0, 1);
    CONN_settimings(joiner, CONN_OPENLOBBY, 100);
    CONN_settimings(host, CONN_OPENLOBBY, 100);
    PairOpen pair{host};
    t_pair = &pair;
    joiner->abortcheck = openhost;
    ASSERT_NE(CONN_open(joiner, &LLPACKET_methods, &NETPKT_methods, 250, 4), 0);
    ASSERT_NE(pair.hostresult, 0);
    t_pair = nullptr;
    EXPECT_EQ(joiner->connid, 1);
    EXPECT_EQ(host->connid, 1);
    for (int i = 0; i < 20; i++) {
        std::string text = "packet " + std::to_string(i);
        // The ends take turns sending, ten packets each, and the ten turns after the loop leave
        // time for the last ones to arrive and be acknowledged.
        ASSERT_TRUE(CONN_sendpacket(i % 2 ? host : joiner, text.data(), (uint32_t)text.size()));
        turn();
    }
    for (int i = 0; i < 10; i++)
        turn();
    ASSERT_EQ(got_.size(), 20u);
    // A single request reached the host's service and no data did: the host's link was registered
    // before the first delivery and took the data itself.
    EXPECT_EQ(handled_[0], "q");
    CONN_close(joiner);
    // The close has to travel to the other end, so the network is turned a few times before the
    // host is checked. The host's link then goes without a close call from the test.
    for (int i = 0; i < 5; i++)
        turn();
    EXPECT_EQ(host->openword.load(), 0);
    EXPECT_EQ(net_linkcount(), 0);
}

} // namespace
