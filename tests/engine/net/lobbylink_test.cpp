// Link data between two lobby services over UDP on the loopback: the link
// layer through the gathering server's transport, 1,000 packets each way.
#include "engine/net/netgathr.h"
#include "engine/net/udp.h"
#include "engine/timer/timer.h"
#include "platform/registry/registry.h"
#include "tests/support/env_value.h"
#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"
#include "tools/netlab/lobbylink.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

const uint8_t APP[16] = {0xA0, 0xC2, 0x43, 0x7A, 0x7F, 0x89, 0xD4, 0x11,
                         0x89, 0xC4, 0x00, 0xB0, 0xD0, 0x20, 0xDC, 0xB9};

class LobbyLinkTest : public HeapZeroTest {};

TEST_F(LobbyLinkTest, AThousandPacketsEachWayInOrder)
{
    TempFolder folder;
    EnvValue user("ZANT_USER_DIR", folder.path().c_str());
    ASSERT_TRUE(REGFILE_set("Net Address", "127.0.0.1"));
    ASSERT_EQ(TIMER_init(100), 100);
    NETGATHR_register(&UDP_methods);
    GatherService *a = NETGATHR_open(APP, UDP_methods.guid, 0, "a", "a");
    GatherService *b = NETGATHR_open(APP, UDP_methods.guid, 0, "b", "b");
    ASSERT_TRUE(a && b);
    uint8_t aaddress[NET_ADDRESSBYTES], baddress[NET_ADDRESSBYTES];
    UDP_methods.ownaddress(NETGATHR_base(a)->socket, aaddress);
    UDP_methods.ownaddress(NETGATHR_base(b)->socket, baddress);
    LobbyLinkResult fromb;
    bool bok = false;
    std::thread other([&] { bok = LOBBYLINK_run(b, aaddress, 1000, 20, &fromb); });
    LobbyLinkResult froma;
    bool aok = LOBBYLINK_run(a, baddress, 1000, 20, &froma);
    other.join();
    EXPECT_TRUE(aok) << froma.opened << " " << froma.sent << " " << froma.received;
    EXPECT_TRUE(bok) << fromb.sent << " " << fromb.received;
    NETGATHR_close(a);
    NETGATHR_close(b);
    NETGATHR_unregisterall();
    TIMER_shutdown();
}

} // namespace
