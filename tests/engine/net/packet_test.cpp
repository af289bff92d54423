/*
 * Exercises the reliable packet layer both byte by byte and end to end. Most tests open a_ on a
 * stream and play its peer by hand: they inject packets built with reliablepacket, let ticks pass
 * with turns, then compare what a_ delivered, wrote and counted. Reading the written bytes also
 * empties them, so a test drains old output before the step it wants to observe. One test joins
 * two real ends, and the soak test runs two ends over faulty wires twice and compares the runs.
 */
#include "engine/net/packet.h"

#include "tests/engine/net/linkfixture.h"

#include <gtest/gtest.h>

namespace {

constexpr uint8_t NONE = 255; // an acknowledgement field that acknowledges nothing
// Stands in the sequence field of a packet without data, which leaves the acknowledgement field as
// its message.
constexpr uint8_t ACKONLY = 251;
constexpr uint8_t UNSEQUENCED = 252;

class PacketTest : public LinkTest {
protected:
    // a on a stream against a raw peer played by the test.
    void openagainstraw(int32_t window = 4)
    {
        makewire(false);
        ASSERT_TRUE(openraw(&PACKET_methods, reliablepacket(ACKONLY, NONE), 250, window));
        // Discards what a wrote while opening, so that later reads of the wire start with the
        // test's own traffic.
        written(6);
    }

    PacketStats stats()
    {
        PacketStats s{};
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(PACKET_stats(&a_, &s));
        return s;
    }

    // The data packets among what a wrote.
    std::vector<NetBytes> writtendata()
    {
        std::vector<NetBytes> data;
        for (NetBytes &packet : written(6)) {
            // Byte 1 is the length, which is 0 in controls and in requests to resend.
            if (packet[1] > 0)
                data.push_back(packet);
        }
        return data;
    }

    void send(const std::string &text) { ASSERT_TRUE(CONN_sendpacket(&a_, text.data(), (uint32_t)text.size())); }
};

struct HostileRow {
    const char *name;
    NetBytes bytes;
    int32_t garbage;
    std::vector<std::string> delivered; // before the unsequenced "ok" sent after the row
};

NetBytes withcrcflipped(NetBytes packet)
{
    // The header is marker, length, sequence, acknowledgement and two CRC bytes, so byte 5 belongs
    // to the CRC.
    packet[5] ^= 1;
    return packet;
}

TEST_F(PacketTest, HostileInputIsSkippedCountedAndLosesWhatFollows)
{
    const NetBytes x250(250, 'x');
    const NetBytes x251(251, 'x');
    // Two rows show how reading recovers. In FE FE 02 01 ... the second FE is read as length 254,
    // above the packet size of 250, so one byte is dropped and the real header comes next. In FE
    // 00 FB FE 02 01 the CRC fails, and dropping three bytes lands on the real marker. The 'x'
    // filler is not FE, so the oversized payload cannot pass for a new header.
    const HostileRow rows[] = {
        {"length 0 is a control, not data", reliablepacket(1, NONE, {}, 0), 0, {}},
        {"length of the packet size", reliablepacket(1, NONE, x250), 0, {std::string(250, 'x')}},
        {"length one more", reliablepacket(1, NONE, x251), 1, {}},
        {"length 255", {0xFE, 0xFF, 0x01, NONE, 0x00, 0x00}, 1, {}},
        {"a marker as the length costs one byte", netjoin({0xFE}, reliablepacket(1, NONE, netbytes("hi"))), 1,
         {"hi"}},
        {"a header cut short", {0xFE, 0x05, 0x01}, 1, {}},
        {"a CRC one bit off", withcrcflipped(reliablepacket(1, NONE, netbytes("bad"))), 1, {}},
        {"a CRC mismatch costs three bytes", netjoin({0xFE, 0x00, ACKONLY}, reliablepacket(1, NONE, netbytes("hi"))),
         1, {"hi"}},
        {"stray bytes before a marker", {0x00, 0x11, 0x22}, 0, {}},
        {"an unknown control", reliablepacket(200, NONE), 0, {}},
        {"an unknown sequence with data", reliablepacket(253, NONE, netbytes("no")), 0, {}},
        {"data far outside the window", reliablepacket(60, NONE, netbytes("no")), 0, {}},
    };
    for (const HostileRow &row : rows) {
        SCOPED_TRACE(row.name);
        openagainstraw();
        int32_t garbage = stats().garbage;
        inject(row.bytes);
        turns(1);
        // An unsequenced packet needs no place in the order, so it arrives even though packet 1
        // may never have come, and it proves that reading has recovered.
        inject(reliablepacket(UNSEQUENCED, NONE, netbytes("ok")));
        turns(1);
        std::vector<std::string> expected = row.delivered;
        expected.push_back("ok");
        EXPECT_EQ(delivered(0), expected);
        EXPECT_EQ(stats().garbage - garbage, row.garbage);
        EXPECT_TRUE(CONN_isopen(&a_));
        // The rows share one fixture, so the connection, the wire and the delivered list are all
        // put back before the next opening.
        CONN_close(&a_);
        netwire_destroy(wire_);
        wire_ = nullptr;
        got_[0].clear();
    }
}

TEST_F(PacketTest, AcknowledgementFieldsOnlyFreeWhatWasSent)
{
    struct Row {
        uint8_t field;
        uint32_t highest;
    };
    // Packets 1-3 are out: 127 names a packet not yet sent, 128 and above
    // acknowledge nothing.
    const Row rows[] = {{127, 0}, {128, 0}, {255, 0}, {0, 0}, {2, 2}, {3, 3}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.field);
        openagainstraw();
        send("1");
        send("2");
        send("3");
        inject(reliablepacket(ACKONLY, row.field));
        turns(1);
        EXPECT_EQ(stats().highestack, row.highest);
        // With 7 buffers and 3 packets out, field 2 frees two and leaves 7 - 3 + 2 = 6, while a
        // field that acknowledges nothing leaves 4.
        EXPECT_EQ(stats().freesend, 7 - 3 + (int32_t)row.highest);
        CONN_close(&a_);
        netwire_destroy(wire_);
        wire_ = nullptr;
    }
}

TEST_F(PacketTest, SevenBuffersEachWayAtWindowFourAndTheEighthSendIsRefused)
{
    openagainstraw();
    EXPECT_EQ(stats().freesend, 7);
    EXPECT_EQ(stats().freereceive, 7);
    for (int i = 1; i <= 7; i++)
        send(std::to_string(i));
    EXPECT_EQ(CONN_sendpacket(&a_, "8", 1), 0);
    EXPECT_EQ(CONN_space(&a_), 0);
    // Unsequenced packets need no buffer.
    EXPECT_EQ(CONN_sendpacket(&a_, "u", 1 | CONN_UNSEQUENCED), 1);
    // Acknowledging packet 1 gives back one buffer, which is what lets the refused eighth packet
    // go out now.
    inject(reliablepacket(ACKONLY, 1));
    turns(1);
    EXPECT_NE(CONN_space(&a_), 0);
    send("8");
}

TEST_F(PacketTest, ASizingCallGivesFifteenBuffersBeside176BytesAndTheReadBuffer)
{
    makewire(false);
    // 2^4 - 1 buffers of 250 + 23 rounded down to 272, on a stream (a
    // 512-byte read buffer) and on datagrams (256).
    EXPECT_EQ(CONN_open(nullptr, &PACKET_methods, &NETWIRE_stream, 250, 4), 15 * 272 + 176 + 512);
    EXPECT_EQ(CONN_open(nullptr, &PACKET_methods, &NETWIRE_datagram, 250, 4), 15 * 272 + 176 + 256);
    EXPECT_FALSE(CONN_isopen(&a_));
}

TEST_F(PacketTest, SequenceNumbersWrapAtSevenBits)
{
    // Window 5 gives 15 send buffers. Window 4 has 7, too few for the eight packets left
    // unacknowledged below.
    openagainstraw(5);
    uint32_t number = 1;
    for (; number <= 120; number++) {
        send("p");
        inject(reliablepacket(ACKONLY, (uint8_t)(number & 127)));
        turns(1);
    }
    // Drains packets 1 to 120, so that the next read holds 121 to 128 and index 6 is packet 127.
    writtendata();
    ASSERT_EQ(stats().highestack, 120u);
    for (; number <= 128; number++)
        send("p");
    std::vector<NetBytes> data = writtendata();
    ASSERT_EQ(data.size(), 8u);
    EXPECT_EQ(data[6][2], 127);
    EXPECT_EQ(data[7][2], 0); // packet 128
    // Field 0 now means packet 128, the one sent number whose low seven bits are 0 and which is
    // still unacknowledged.
    inject(reliablepacket(ACKONLY, 0));
    turns(1);
    EXPECT_EQ(stats().highestack, 128u);
    EXPECT_EQ(stats().freesend, 15);
}

TEST_F(PacketTest, TheResendBudgetGrowsByOneEachTickWithoutProgress)
{
    a_.timing[2] = 1; // every unacknowledged packet is due again at every tick
    openagainstraw();
    for (int i = 1; i <= 7; i++)
        send(std::to_string(i));
    writtendata();
    // Packet 1 is the last progress. Six packets stay out, so the count per tick climbs from 1 and
    // stops at 6.
    inject(reliablepacket(ACKONLY, 1));
    turns(1);
    std::vector<size_t> perTick;
    for (int tick = 0; tick < 8; tick++) {
        perTick.push_back(writtendata().size());
        turns(1);
    }
    EXPECT_EQ(perTick, (std::vector<size_t>{1, 2, 3, 4, 5, 6, 6, 6}));
}

TEST_F(PacketTest, AGapAsksForTheMissingPacketAndAnAskedPacketIsResent)
{
    openagainstraw();
    inject(reliablepacket(2, NONE, netbytes("second")));
    turns(1);
    std::vector<NetBytes> out = written(6);
    bool asked = false;
    for (const NetBytes &packet : out)
        asked |= packet[1] == 0 && packet[2] == 1;
    EXPECT_TRUE(asked) << "a negative acknowledgement for packet 1";
    EXPECT_TRUE(delivered(0).empty());
    // An unsequenced packet does not wait for the gap.
    inject(reliablepacket(UNSEQUENCED, NONE, netbytes("now")));
    turns(1);
    EXPECT_EQ(delivered(0), std::vector<std::string>{"now"});
    inject(reliablepacket(1, NONE, netbytes("first")));
    turns(1);
    EXPECT_EQ(delivered(0), (std::vector<std::string>{"now", "first", "second"}));

    // A request that comes before half the resend interval has passed is
    // one the packet's own resend answers.
    a_.timing[2] = 40;
    send("mine");
    writtendata();
    // This request comes about one tick after the send, less than half of 40, and is ignored. The
    // later one comes after more than 20 ticks and is answered.
    inject(reliablepacket(1, NONE, {}, 0));
    turns(1);
    EXPECT_TRUE(writtendata().empty());
    turns(20);
    writtendata();
    inject(reliablepacket(1, NONE, {}, 0));
    turns(1);
    std::vector<NetBytes> resent = writtendata();
    ASSERT_EQ(resent.size(), 1u);
    EXPECT_EQ(resent[0][2], 1);
}

TEST_F(PacketTest, ARefusedPacketIsKeptAndOfferedAgainInOrder)
{
    makewire(false);
    ASSERT_TRUE(openpair(&PACKET_methods));
    // The receiver turns down three offers. Both packets must still arrive once and in order, so
    // "two" may not overtake "one".
    refusals_[1] = 3;
    send("one");
    send("two");
    turns(20);
    EXPECT_EQ(refused_[1], 3);
    EXPECT_EQ(delivered(1), (std::vector<std::string>{"one", "two"}));
}

TEST(PacketSoak, TenThousandPacketsEachWayOverAFaultyStreamOrFaultyDatagramsArriveOnceInOrder)
{
    for (bool datagram : {false, true}) {
        SCOPED_TRACE(datagram ? "datagrams" : "stream");
        auto first = soakrun(&PACKET_methods, datagram, 7, soakfaults(), 10000, true, PACKET_stats);
        expectallonceinorder(first.run, 10000);
        EXPECT_GT(first.stats[1].naksent, 0);
        EXPECT_GT(first.stats[0].resends, 0);
        // On datagrams the wire's own checksum keeps corruption out.
        EXPECT_EQ(first.stats[1].garbage > 0, !datagram);
        // The same arguments must give the same tick count and counters, or a failing soak could
        // not be repeated.
        auto again = soakrun(&PACKET_methods, datagram, 7, soakfaults(), 10000, true, PACKET_stats);
        EXPECT_EQ(again.run.ticks, first.run.ticks);
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(again.stats[i].garbage, first.stats[i].garbage);
            EXPECT_EQ(again.stats[i].resends, first.stats[i].resends);
            EXPECT_EQ(again.stats[i].naksent, first.stats[i].naksent);
        }
    }
}

} // namespace
