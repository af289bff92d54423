// Link data between two lobby services over UDP on the loopback: the link
// layer through the gathering server's transport, 1,000 packets each way.
#include "engine/net/llpacket.h"
#include "engine/net/netgathr.h"
#include "engine/net/netsvc.h"
#include "engine/net/packet.h"
#include "engine/net/unrely.h"
#include "engine/net/udp.h"
#include "engine/timer/timer.h"
#include "platform/registry/registry.h"
#include "tests/support/env_value.h"
#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"
#include "tools/netlab/lobbylink.h"

#include <gtest/gtest.h>

#include <chrono>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace {

const uint8_t APP[16] = {0xA0, 0xC2, 0x43, 0x7A, 0x7F, 0x89, 0xD4, 0x11,
                         0x89, 0xC4, 0x00, 0xB0, 0xD0, 0x20, 0xDC, 0xB9};

// Two services over UDP on the loopback, with the timer running the
// links' ticks.
class LobbyLinkTest : public HeapZeroTest {
protected:
    // The address setting and the UDP transport are in place before the services open, since open
    // names the transport by its guid. The own addresses are read last, because they come from
    // sockets that exist only once the services are open.
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        ASSERT_TRUE(REGFILE_set("Net Address", "127.0.0.1"));
        ASSERT_EQ(TIMER_init(100), 100);
        NETGATHR_register(&UDP_methods);
        a_ = NETGATHR_methods.open(APP, UDP_methods.guid, 0, "a", "a");
        b_ = NETGATHR_methods.open(APP, UDP_methods.guid, 0, "b", "b");
        ASSERT_TRUE(a_ && b_);
        UDP_methods.ownaddress(NETGATHR_base(a_)->socket, aaddress_);
        UDP_methods.ownaddress(NETGATHR_base(b_)->socket, baddress_);
    }

    // The services close while the transport is still registered and the timer still runs; those
    // go afterwards.
    void TearDown() override
    {
        NETGATHR_methods.close(a_);
        NETGATHR_methods.close(b_);
        NETGATHR_unregisterall();
        TIMER_shutdown();
        HeapZeroTest::TearDown();
    }

    TempFolder folder_;
    // Declared after folder_, whose path it needs when it is constructed.
    EnvValue user_{"ZANT_USER_DIR", folder_.path().c_str()};
    GatherService *a_ = nullptr;
    GatherService *b_ = nullptr;
    uint8_t aaddress_[NET_ADDRESSBYTES]{};
    uint8_t baddress_[NET_ADDRESSBYTES]{};
};

TEST_F(LobbyLinkTest, AThousandPacketsEachWayInOrder)
{
    LobbyLinkResult fromb;
    bool bok = false;
    // Each side's run needs the other to be running too, so b's goes on a second thread. bok and
    // fromb are read only after the join, which makes its writes visible here.
    std::thread other([&] { bok = LOBBYLINK_run(b_, aaddress_, 1000, 20, &fromb); });
    LobbyLinkResult froma;
    bool aok = LOBBYLINK_run(a_, baddress_, 1000, 20, &froma);
    other.join();
    EXPECT_TRUE(aok) << froma.opened << " " << froma.sent << " " << froma.received;
    EXPECT_TRUE(bok) << fromb.sent << " " << fromb.received;
}

std::atomic<int> g_delivered{0};

// Returning 1 accepts the packet. Only the exact five bytes of "hello" are counted, in an atomic
// because delivery may happen on another thread.
int32_t taken(Connection *, const void *data, int32_t length)
{
    if (length == 5 && std::memcmp(data, "hello", 5) == 0)
        g_delivered.fetch_add(1);
    return 1;
}

// The service's own link slot picks the layer from the window argument.
TEST_F(LobbyLinkTest, TheServiceConnectsLinksOnTheLayerTheWindowNames)
{
    // A plain window of 4 gives the datagram link layer, the same window with NETGATHR_RELIABLE
    // added gives the packet layer, and 0 gives the unreliable one.
    const struct {
        int32_t window;
        const LayerMethods *layer;
    } cases[] = {{4, &LLPACKET_methods}, {NETGATHR_RELIABLE | 4, &PACKET_methods}, {0, &UNRELY_methods}};
    for (const auto &c : cases) {
        g_delivered.store(0);
        Connection ends[2]{};
        std::memcpy(ends[0].peer, baddress_, NET_ADDRESSBYTES);
        std::memcpy(ends[1].peer, aaddress_, NET_ADDRESSBYTES);
        ends[0].receive = ends[1].receive = taken;
        int32_t bresult = 0;
        // Both ends connect at the same time, each on its own thread, so that neither has to
        // finish before the other begins.
        std::thread other([&] { bresult = NETGATHR_methods.connect(b_, &ends[1], 250, c.window); });
        int32_t aresult = NETGATHR_methods.connect(a_, &ends[0], 250, c.window);
        other.join();
        ASSERT_TRUE(aresult && bresult) << c.window;
        EXPECT_EQ(ends[0].layer, c.layer);
        EXPECT_EQ(ends[0].kind, CONN_GATHERING);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        int sent = 0;
        while (g_delivered.load() < 2 && std::chrono::steady_clock::now() < until) {
            // The unreliable layer may lose one: send until both arrived.
            if (sent++ % 50 == 0) {
                CONN_sendpacket(&ends[0], "hello", 5);
                CONN_sendpacket(&ends[1], "hello", 5);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Repeated sends can deliver more than two, so the count is a lower bound.
        EXPECT_GE(g_delivered.load(), 2) << c.window;
        CONN_close(&ends[0]);
        CONN_close(&ends[1]);
    }
}

} // namespace
