// IPX over UDP: address texts, the comparison, and service advertising on
// the loopback (the advertiser answers queries and says when it goes).
#include "engine/net/ipx.h"
#include "engine/net/sap.h"
#include "engine/net/sockobj.h"
#include "platform/net/sock.h"
#include "platform/registry/registry.h"
#include "tests/support/env_value.h"
#include "tests/support/netsocket.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <sched.h>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each row holds a text, whether it must parse and the ten bytes it gives. Dots, colons and single
// spaces all separate numbers, and a trailing space does no harm. The prefix picks the base: 0x0a
// is 10, 010 is octal 8 and 0377 is octal 255, the largest value a byte can hold.
TEST(IpxAddressTest, TenNumbersInAnyBase)
{
    const struct {
        const char *text;
        int ok;
        uint8_t bytes[10];
    } cases[] = {
        {"0.0.0.0.10.0.0.1.0.0", 1, {0, 0, 0, 0, 10, 0, 0, 1, 0, 0}},
        {"0x0a:0XFF:0:1:2:3:4:5:6:7", 1, {10, 255, 0, 1, 2, 3, 4, 5, 6, 7}},
        {"010 0 0 0 0 0 0 0 0 0377", 1, {8, 0, 0, 0, 0, 0, 0, 0, 0, 255}},
        {"0x00 0x00 0x00 0x00 0x7f 0x00 0x00 0x01 0x00 0x00 ", 1, {0, 0, 0, 0, 127, 0, 0, 1, 0, 0}},
        {"1.2.3.4.5.6.7.8.9", 0, {}},         // nine numbers
        {"1.2.3.4.5.6.7.8.9.256", 0, {}},     // out of range
        {"1.2.3.4.5.6.7.8.9.0x", 0, {}},      // no hexadecimal digit
        {"1.2.3.4.5.6.7.8.9.09", 0, {}},      // not octal
        {"1.2.3.4.5.6.7.8.9.10.11", 0, {}},   // more than ten
        {"", 0, {}},
    };
    for (const auto &c : cases) {
        uint8_t address[NET_ADDRESSBYTES];
        ASSERT_EQ(IPX_texttoaddress(c.text, 0x1234, address), c.ok) << c.text;
        // A refused text has no bytes to compare, so only its result is checked.
        if (!c.ok)
            continue;
        EXPECT_EQ(std::memcmp(address, c.bytes, 10), 0) << c.text;
        // The socket number follows the ten bytes with its high byte first: 0x1234 puts 0x12 at
        // index 10 and 0x34 at index 11.
        EXPECT_EQ(address[10], 0x12);
        EXPECT_EQ(address[11], 0x34);
    }
}

// Addresses a and b differ only in their first byte, which the comparison passes over; a and c
// differ only in the socket number, 5 against 6, and that alone makes them unequal. A nonzero
// result means equal.
TEST(IpxAddressTest, TheNetworkNumberIsNotCompared)
{
    uint8_t a[NET_ADDRESSBYTES], b[NET_ADDRESSBYTES], c[NET_ADDRESSBYTES];
    ASSERT_TRUE(IPX_texttoaddress("1.0.0.0.1.2.3.4.5.6", 5, a));
    ASSERT_TRUE(IPX_texttoaddress("2.0.0.0.1.2.3.4.5.6", 5, b));
    ASSERT_TRUE(IPX_texttoaddress("1.0.0.0.1.2.3.4.5.6", 6, c));
    EXPECT_TRUE(IPX_methods.compare(a, b));
    EXPECT_FALSE(IPX_methods.compare(a, c));
    // The text takes ten groups of five characters, trailing space included, and a terminator: 51
    // bytes.
    char text[64];
    uint16_t port = 0;
    // The socket number is not part of the text; it comes back through the last argument.
    IPX_methods.addresstotext(nullptr, a, text, &port);
    EXPECT_STREQ(text, "0x01 0x00 0x00 0x00 0x01 0x02 0x03 0x04 0x05 0x06 ");
    EXPECT_EQ(port, 5);
}

// The UDP port is the socket number added to 20000, so 1106 becomes 21106. The IPv4 address sits
// in bytes 4 to 7 of both forms, and going to the wire form and back must restore all twelve
// bytes.
TEST(IpxAddressTest, SocketNumbersAreUdpPortsFromTwentyThousand)
{
    uint8_t address[NET_ADDRESSBYTES], wire[NET_ADDRESSBYTES], back[NET_ADDRESSBYTES];
    ASSERT_TRUE(IPX_texttoaddress("0.0.0.0.10.9.0.1.0.0", SAP_SOCKET, address));
    IPX_towire(address, wire);
    EXPECT_EQ(SOCK_ipport(wire), 21106);
    const uint8_t ip[4] = {10, 9, 0, 1};
    EXPECT_EQ(std::memcmp(wire + 4, ip, 4), 0);
    IPX_fromwire(wire, back);
    EXPECT_EQ(std::memcmp(back, address, NET_ADDRESSBYTES), 0);
}

// A plain socket standing on the SAP port beside the advertiser, hearing
// its broadcasts on the loopback. The port is fixed, so each case runs in a
// network namespace of its own, where no other program shares it.
class SapTest : public ::testing::Test {
protected:
    // The new namespace belongs to the calling thread, and child processes and threads started
    // later inherit it, so the ip command below acts inside it. A new namespace begins with its
    // loopback down. Where either step is not permitted the case is skipped, not failed.
    void SetUp() override
    {
        if (unshare(CLONE_NEWNET) != 0)
            GTEST_SKIP() << "no network namespace: " << std::strerror(errno);
        if (std::system("ip link set lo up") != 0)
            GTEST_SKIP() << "the namespace's loopback did not come up";
        ASSERT_TRUE(REGFILE_set("Net Broadcast", "127.255.255.255"));
        listener_ = SOCK_datagram();
        uint8_t any[NET_ADDRESSBYTES];
        const uint8_t zero[4] = {0, 0, 0, 0};
        SOCK_ipaddress(any, zero, IPX_PORTBASE + SAP_SOCKET);
        // opensap binds this same address and port later, so the two sockets have to be able to
        // share it.
        ASSERT_TRUE(SOCK_bind(listener_, any));
        const uint8_t loop[4] = {127, 0, 0, 1};
        querier_ = SOCK_datagram();
        // Port 0 lets the system choose a free port, so answers sent to the querier arrive apart
        // from the broadcasts that the listener hears.
        SOCK_ipaddress(any, loop, 0);
        ASSERT_TRUE(SOCK_bind(querier_, any));
        ASSERT_TRUE(IPX_texttoaddress("0.0.0.0.127.0.0.1.0.0", 300, game_));
    }

    void TearDown() override
    {
        SOCK_close(listener_);
        SOCK_close(querier_);
    }

    static std::vector<uint8_t> next(SockHandle handle, int ms) { return nextdatagram(handle, ms); }

    // Opens the socket for the SAP port, as the opener in wire_ and directly in the browsing case,
    // which closes the handle itself.
    static SockHandle opensap()
    {
        SockHandle handle = SOCK_datagram();
        uint8_t any[NET_ADDRESSBYTES];
        const uint8_t zero[4] = {0, 0, 0, 0};
        SOCK_ipaddress(any, zero, IPX_PORTBASE + SAP_SOCKET);
        SOCK_setbroadcast(handle, 1);
        SOCK_bind(handle, any);
        SOCK_nonblocking(handle);
        return handle;
    }

    // Fills in the destination of a broadcast: the loopback's broadcast address and the port that
    // listener_ is bound to.
    static void broadcast(uint8_t *wire)
    {
        const uint8_t ip[4] = {127, 255, 255, 255};
        SOCK_ipaddress(wire, ip, IPX_PORTBASE + SAP_SOCKET);
    }

    TempFolder folder_;
    // Members are initialised in the order they are declared, so folder_ has to stand above this
    // one, which takes its path.
    EnvValue user_{"ZANT_USER_DIR", folder_.path().c_str()};
    SockHandle listener_ = SOCK_INVALID;
    SockHandle querier_ = SOCK_INVALID;
    uint8_t game_[NET_ADDRESSBYTES]{};
    const SapWire wire_{opensap, broadcast};
};

// A query is four bytes, an operation and a service type, each with the high byte first. Only
// operation 1 with type 0x08BE or 0xFFFF is answered; type 4, operation 3, and lengths of 5 and 3
// meet silence.
TEST_F(SapTest, QueriesForTheGameOrAnyTypeAreAnswered)
{
    SapAdvertiser *advertiser = SAP_start(&wire_, "GAMEID", game_, 60000);
    ASSERT_NE(advertiser, nullptr);
    uint8_t to[NET_ADDRESSBYTES];
    const uint8_t loop[4] = {127, 0, 0, 1};
    SOCK_ipaddress(to, loop, IPX_PORTBASE + SAP_SOCKET);
    const struct {
        uint8_t query[5];
        int length;
        bool answered;
    } cases[] = {{{0, 1, 0x08, 0xBE}, 4, true}, {{0, 1, 0xFF, 0xFF}, 4, true}, {{0, 1, 0x00, 0x04}, 4, false},
                 {{0, 3, 0x08, 0xBE}, 4, false}, {{0, 1, 0x08, 0xBE, 0}, 5, false}, {{0, 1, 0x08}, 3, false}};
    for (const auto &c : cases) {
        SOCK_sendto(querier_, c.query, c.length, to);
        // An expected answer ends the wait as soon as it comes, so it may have 2000 ms; silence
        // always costs the whole wait and gets 150.
        std::vector<uint8_t> answer = next(querier_, c.answered ? 2000 : 150);
        ASSERT_EQ(!answer.empty(), c.answered) << (int)c.query[3] << " " << c.length;
        if (answer.empty())
            continue;
        // Two bytes of header and one entry of 64.
        ASSERT_EQ(answer.size(), 66u);
        ASSERT_EQ(SAP_entries(answer.data(), 66), 1);
        SapEntry entry;
        SAP_getentry(answer.data(), 0, &entry);
        EXPECT_EQ(entry.servertype, SAP_GAMETYPE);
        EXPECT_STREQ(entry.name, "GAMEID");
        EXPECT_EQ(std::memcmp(entry.address, game_, 12), 0);
        EXPECT_EQ(entry.hops, SAP_HOPSUP);
    }
    SAP_stop(advertiser);
}

// Stopping after a broadcast sends one more whose hops mark the service as gone. With the interval
// at 60000 the advertiser is stopped before its first broadcast, so there is nothing to withdraw
// and the listener hears nothing.
TEST_F(SapTest, TheLastBroadcastSaysHopsSixteenAndNoneComesWithoutAFirst)
{
    SapAdvertiser *advertiser = SAP_start(&wire_, "GAMEID", game_, 1);
    ASSERT_NE(advertiser, nullptr);
    std::vector<uint8_t> first = next(listener_, 2000);
    ASSERT_EQ(first.size(), 66u);
    SapEntry entry;
    SAP_getentry(first.data(), 0, &entry);
    EXPECT_EQ(entry.hops, SAP_HOPSUP);
    SAP_stop(advertiser);
    std::vector<uint8_t> last = next(listener_, 2000);
    ASSERT_EQ(last.size(), 66u);
    SAP_getentry(last.data(), 0, &entry);
    EXPECT_EQ(entry.hops, SAP_HOPSDOWN);

    advertiser = SAP_start(&wire_, "GAMEID", game_, 60000);
    ASSERT_NE(advertiser, nullptr);
    SAP_stop(advertiser);
    EXPECT_TRUE(next(listener_, 200).empty());
}

// Counts payloads handed up to the owner of the browsing socket. It is atomic so that the callback
// may run on another thread than the test's.
std::atomic<int> g_arrived{0};

void arrived(void *, NetSocket *, const uint8_t *, uint8_t)
{
    g_arrived.fetch_add(1);
}

TEST_F(SapTest, ServiceAnswersToABrowsingSocketAreConsumedEntryByEntry)
{
    // The counter is global and would otherwise carry over from an earlier run of the case.
    g_arrived.store(0);
    NetSocket *browser = IPX_methods.opensocket(0, this, arrived);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(IPX_methods.browse(browser, "GAMEID"));
    // The game socket the entries name, to see the game queries.
    SockHandle game = SOCK_datagram();
    uint8_t gamewire[NET_ADDRESSBYTES];
    IPX_towire(game_, gamewire);
    ASSERT_TRUE(SOCK_bind(game, gamewire));

    uint8_t browserwire[NET_ADDRESSBYTES];
    const uint8_t loop[4] = {127, 0, 0, 1};
    SOCK_ipaddress(browserwire, loop, (uint16_t)(IPX_PORTBASE + IPX_methods.port(browser)));
    SapEntry match{SAP_GAMETYPE, "GAMEID", {}, 1};
    std::memcpy(match.address, game_, NET_ADDRESSBYTES);
    SapEntry other = match;
    std::strcpy(other.name, "OTHER");
    SapEntry wrongtype = match;
    wrongtype.servertype = 4;
    // One response of three entries, put together from single ones: SAP_putresponse writes the
    // header and the first entry here, then the others are built in one and copied without their
    // two header bytes. The match comes last, so the entries before it must be passed over without
    // ending the search.
    uint8_t response[2 + 3 * SAP_ENTRYBYTES];
    SAP_putresponse(response, other);
    uint8_t one[66];
    SAP_putresponse(one, wrongtype);
    std::memcpy(response + 2 + SAP_ENTRYBYTES, one + 2, SAP_ENTRYBYTES);
    SAP_putresponse(one, match);
    std::memcpy(response + 2 + 2 * SAP_ENTRYBYTES, one + 2, SAP_ENTRYBYTES);

    SockHandle sap = opensap();
    // Shorter than an entry: nothing; three entries: one query, for the match.
    SOCK_sendto(sap, response, 2 + SAP_ENTRYBYTES - 1, browserwire);
    SOCK_sendto(sap, response, sizeof response, browserwire);
    std::vector<uint8_t> query = next(game, 2000);
    ASSERT_EQ(query.size(), 8u);
    // Eight bytes: the letter w, the six of GAMEID and the terminating zero, which the comparison
    // includes.
    EXPECT_EQ(std::memcmp(query.data(), "wGAMEID", 8), 0);
    EXPECT_TRUE(next(game, 150).empty());
    // The service answers were used up inside the socket: neither the callback nor the received
    // count shows them.
    EXPECT_EQ(g_arrived.load(), 0);
    EXPECT_EQ(IPX_methods.received(browser), 0);
    SOCK_close(sap);
    SOCK_close(game);
    IPX_methods.closesocket(browser);
}

} // namespace
