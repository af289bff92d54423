// The socket object over a real UDP socket on the loopback: the received
// list, its eight buffers and the codes a receive takes.
#include "engine/net/sockobj.h"
#include "engine/net/udp.h"
#include "platform/net/sock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Raised by the socket's arrival callback and watched by the test, possibly from different
// threads, hence atomic.
std::atomic<int> g_arrived{0};

void counted(void *, NetSocket *, const uint8_t *, uint8_t)
{
    g_arrived.fetch_add(1);
}

bool arrivals(int count)
{
    // A lost datagram ends the wait with false after three seconds instead of hanging the test.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (g_arrived.load() < count) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class SockobjTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_arrived.store(0);
        // Port 0 lets the system pick a free port, which is read back to build the address that
        // sendraw uses.
        socket_ = UDP_methods.opensocket(0, this, counted);
        ASSERT_NE(socket_, nullptr);
        const uint8_t loop[4] = {127, 0, 0, 1};
        SOCK_ipaddress(to_, loop, UDP_methods.port(socket_));
        raw_ = SOCK_datagram();
        uint8_t any[NET_ADDRESSBYTES];
        SOCK_ipaddress(any, loop, 0);
        SOCK_bind(raw_, any);
        int length;
        // The raw socket is also bound to port 0, so its real address has to be asked for before
        // senders can be compared with it.
        SOCK_boundaddress(raw_, rawaddress_, &length);
    }

    void TearDown() override
    {
        UDP_methods.closesocket(socket_);
        SOCK_close(raw_);
    }

    void sendraw(const void *data, int length) { SOCK_sendto(raw_, data, length, to_); }

    NetSocket *socket_ = nullptr;
    SockHandle raw_ = SOCK_INVALID;
    uint8_t to_[NET_ADDRESSBYTES]{};
    uint8_t rawaddress_[NET_ADDRESSBYTES]{};
};

TEST_F(SockobjTest, AFullReceivedListGivesUpItsOldestMessage)
{
    for (int i = 0; i < 10; i++) {
        // The first byte is the code and the rest is data: message 2 is 'C' followed by 2.
        uint8_t message[2] = {(uint8_t)('A' + i), (uint8_t)i};
        sendraw(message, 2);
        ASSERT_TRUE(arrivals(i + 1)); // one at a time: the order is known
    }
    EXPECT_EQ(UDP_methods.received(socket_), SOCKOBJ_BUFFERS);
    // Newest first; 'A' and 'B' were overwritten.
    std::string codes;
    for (;;) {
        uint8_t from[NET_ADDRESSBYTES] = {};
        uint8_t code = 0;
        uint8_t data[8];
        // Code 0 on entry takes any message, and code 0 on return means that the list is empty.
        // The count leaves out the code byte, so two bytes sent give 1.
        int32_t count = UDP_methods.receive(socket_, from, &code, data, sizeof data);
        if (!code)
            break;
        EXPECT_EQ(count, 1);
        EXPECT_EQ(data[0], code - 'A');
        EXPECT_EQ(std::memcmp(from, rawaddress_, NET_ADDRESSBYTES), 0);
        codes += (char)code;
    }
    EXPECT_EQ(codes, "JIHGFEDC");
}

TEST_F(SockobjTest, DatagramsWithCodeZeroOrNothingAreDropped)
{
    const uint8_t zero[3] = {0, 1, 2};
    sendraw(zero, 3);
    sendraw(zero, 0);
    const uint8_t good[1] = {'*'};
    // Sent last, so once it is counted the two bad datagrams have had their turn.
    sendraw(good, 1);
    ASSERT_TRUE(arrivals(1));
    EXPECT_EQ(UDP_methods.received(socket_), 1);
    EXPECT_EQ(g_arrived.load(), 1);
}

TEST_F(SockobjTest, AWantedCodeIsTakenOnlyFromItsAddress)
{
    const uint8_t data[2] = {'=', 7};
    sendraw(data, 2);
    ASSERT_TRUE(arrivals(1));
    uint8_t other[NET_ADDRESSBYTES];
    const uint8_t ip[4] = {10, 1, 2, 3};
    SOCK_ipaddress(other, ip, 5);
    uint8_t code = '=';
    uint8_t buffer[4];
    EXPECT_EQ(UDP_methods.receive(socket_, other, &code, buffer, sizeof buffer), 0);
    EXPECT_EQ(code, 0);
    std::memcpy(other, rawaddress_, NET_ADDRESSBYTES);
    // The failed receive set code to 0, which would now ask for any message, so the wanted code is
    // written again.
    code = '=';
    EXPECT_EQ(UDP_methods.receive(socket_, other, &code, buffer, sizeof buffer), 1);
    EXPECT_EQ(code, '=');
    // A discard with no address takes any sender's.
    sendraw(data, 2);
    // The count runs on through the test, so the second message is arrival 2 although the first
    // has been taken.
    ASSERT_TRUE(arrivals(2));
    UDP_methods.discard(socket_, nullptr, '=');
    EXPECT_EQ(UDP_methods.received(socket_), 0);
}

TEST_F(SockobjTest, SendsRefuseWhatCannotBeOneMessage)
{
    uint8_t big[SOCKOBJ_MESSAGEMAX] = {};
    // The code takes one byte of the message, so the data may fill at most SOCKOBJ_MESSAGEMAX - 1.
    EXPECT_EQ(UDP_methods.send(socket_, rawaddress_, 'x', big, SOCKOBJ_MESSAGEMAX - 1), SOCKOBJ_MESSAGEMAX - 1);
    EXPECT_EQ(UDP_methods.send(socket_, rawaddress_, 'x', big, SOCKOBJ_MESSAGEMAX), 0);
    EXPECT_EQ(UDP_methods.send(socket_, rawaddress_, 'x', nullptr, 4), 0);
    SockWaitItem item{raw_, true, false, false, false, false};
    ASSERT_EQ(SOCK_wait(&item, 1, 2000), 1);
    uint8_t got[400];
    uint8_t from[NET_ADDRESSBYTES];
    int length;
    // The length on the wire includes the code byte, one more than the count that send returned.
    EXPECT_EQ(SOCK_recvfrom(raw_, got, sizeof got, from, &length), SOCKOBJ_MESSAGEMAX);
    EXPECT_EQ(got[0], 'x');
}

} // namespace
