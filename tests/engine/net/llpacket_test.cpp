/*
 * Checks the datagram link layer by the packets it writes, the payloads it hands up and its
 * counters. Most cases open a_ against a raw peer: packets built by hand with linkpacket go in
 * through inject and are read on the next turn. The others join two real connections over the
 * wire, the long run with faults added. The timer is held, so time passes only as the test moves
 * the wire on. Looking at what was written also takes it away, so each look covers what came since
 * the last. A case that opens several wires must close a_, destroy wire_ and clear it before the
 * next.
 */
#include "engine/net/llpacket.h"

#include "tests/engine/net/linkfixture.h"
#include "tests/support/printcapture.h"

#include <gtest/gtest.h>

namespace {

// Data packets are numbered 0 to 65531, and these three numbers above them are control packets. An
// acknowledgement or a close that carries a payload has no effect, while an unsequenced payload
// goes up at once, whatever is missing before it.
constexpr uint16_t ACKONLY = 65533;
constexpr uint16_t UNSEQUENCED = 65534;
constexpr uint16_t CLOSE = 65535;

class LlpacketTest : public LinkTest {
protected:
    // The peer's first packet carries the window it grants. What a_ wrote while opening is thrown
    // away at the end, so that a case sees only its own packets.
    void openagainstraw(uint8_t window = 7)
    {
        makewire(true);
        ASSERT_TRUE(openraw(&LLPACKET_methods, linkpacket(0, ACKONLY, {}, {}, window)));
        written(0);
    }

    LlpacketStats stats()
    {
        LlpacketStats s{};
        // EXPECT and not ASSERT, which can only be used in a function returning void.
        EXPECT_TRUE(LLPACKET_stats(&a_, &s));
        return s;
    }

    // The data packets among what a wrote.
    std::vector<NetBytes> writtendata()
    {
        std::vector<NetBytes> data;
        for (NetBytes &packet : written(0)) {
            // The header is six bytes: acknowledgement in 0 and 1, number in 2 and 3, both high
            // byte first, then the window and the payload length. The bound leaves out 65532 and
            // the control numbers.
            if ((packet[2] << 8 | packet[3]) < 65532 && packet[5] > 0)
                data.push_back(packet);
        }
        return data;
    }

    void send(const std::string &text) { ASSERT_TRUE(CONN_sendpacket(&a_, text.data(), (uint32_t)text.size())); }
};

// Adds raw bytes behind a well-formed packet, for copies that are cut short. A copy is its length,
// its distance back and its payload, so {5, 1, 'a'} promises five bytes and brings one.
NetBytes withtail(NetBytes packet, const NetBytes &tail)
{
    return netjoin(std::move(packet), tail);
}

// Each row sends one datagram to a fresh connection that expects number 1 and has a packet size of
// 250. A copy belongs to the packet's number less its distance: in packet 3, distance 1 is packet
// 2 and distance 2 is packet 1. Distance 255 from packet 2 wraps to 65279, outside the window.
// Where packet 1 is not recovered, packet 2 is held back and nothing goes up, though nothing
// counts as dropped.
TEST_F(LlpacketTest, HostileDatagramsAreDroppedOrSkippedAndNothingUnsentIsDelivered)
{
    struct Row {
        const char *name;
        NetBytes datagram;
        std::vector<std::string> delivered; // before the unsequenced "ok" sent after it
        int32_t dropped, duplicates, repaired;
        bool open;
    };
    const NetBytes x250(250, 'x');
    const NetBytes x251(251, 'x');
    const Row rows[] = {
        {"a header cut short", {0, 0, 0, 1, 7}, {}, 1, 0, 0, true},
        {"length 0 only acknowledges", linkpacket(0, 1), {}, 0, 0, 0, true},
        {"length of the packet size", linkpacket(0, 1, x250), {std::string(250, 'x')}, 0, 0, 0, true},
        {"length one more", linkpacket(0, 1, x251), {}, 1, 0, 0, true},
        {"length 0xFE", linkpacket(0, 1, netbytes("ab"), {}, 7, 0xFE), {}, 1, 0, 0, true},
        {"length 255", linkpacket(0, 1, netbytes("ab"), {}, 7, 255), {}, 1, 0, 0, true},
        {"a payload past the end", linkpacket(0, 1, netbytes("abc"), {}, 7, 10), {}, 1, 0, 0, true},
        {"number 65531 is outside the window", linkpacket(0, 65531, netbytes("w")), {}, 0, 1, 0, true},
        {"number 0 is outside the window", linkpacket(0, 0, netbytes("w")), {}, 0, 1, 0, true},
        {"number 65532 is neither data nor control", linkpacket(0, 65532, netbytes("n")), {}, 0, 0, 0, true},
        {"number 65533 with a payload", linkpacket(0, ACKONLY, netbytes("n")), {}, 0, 0, 0, true},
        {"number 65534 goes up at once", linkpacket(0, UNSEQUENCED, netbytes("u")), {"u"}, 0, 0, 0, true},
        {"number 65535 with a payload", linkpacket(0, CLOSE, netbytes("n")), {}, 0, 0, 0, true},
        {"number 65535 closes", linkpacket(0, CLOSE), {}, 0, 0, 0, false},
        {"a copy repairs the packet before", linkpacket(0, 2, netbytes("b"), {{1, netbytes("a")}}), {"a", "b"}, 0, 0, 1,
         true},
        {"two copies", linkpacket(0, 3, netbytes("c"), {{1, netbytes("b")}, {2, netbytes("a")}}), {"a", "b", "c"}, 0, 0,
         2, true},
        {"a copy of length 0 ends the copies", linkpacket(0, 2, netbytes("b"), {{0, {}}, {1, netbytes("a")}}), {}, 0,
         0, 0, true},
        {"a copy past the end ends the copies", withtail(linkpacket(0, 2, netbytes("b")), {5, 1, 'a'}), {}, 0, 0, 0,
         true},
        {"a copy without its distance", withtail(linkpacket(0, 2, netbytes("b")), {1}), {}, 0, 0, 0, true},
        {"a copy of distance 0 is ignored", linkpacket(0, 2, netbytes("b"), {{0, netbytes("z")}, {1, netbytes("a")}}),
         {"a", "b"}, 0, 0, 1, true},
        {"a copy of distance 255 is outside the window",
         linkpacket(0, 2, netbytes("b"), {{255, netbytes("q")}, {1, netbytes("a")}}), {"a", "b"}, 0, 0, 1, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        openagainstraw();
        LlpacketStats before = stats();
        // The silence count runs down by one a turn. Three turns take it off its starting value,
        // so that a restart would show.
        turns(3);
        int32_t silence = stats().silence;
        inject(row.datagram);
        turns(1);
        // Taken before the "ok" goes in, so the differences below belong to the row's datagram
        // alone.
        LlpacketStats after = stats();
        if (row.dropped) {
            EXPECT_EQ(after.silence, silence - 1) << "a dropped datagram does not restart the silence count";
        }
        // An unsequenced packet does not wait for missing numbers, so it shows that the connection
        // still reads after the row's datagram; once closed, it delivers nothing.
        inject(linkpacket(0, UNSEQUENCED, netbytes("ok")));
        turns(1);
        std::vector<std::string> expected = row.delivered;
        if (row.open)
            expected.push_back("ok");
        EXPECT_EQ(delivered(0), expected);
        EXPECT_EQ(after.dropped - before.dropped, row.dropped);
        EXPECT_EQ(after.duplicates - before.duplicates, row.duplicates);
        EXPECT_EQ(after.repaired - before.repaired, row.repaired);
        EXPECT_EQ(CONN_isopen(&a_), row.open);
        CONN_close(&a_);
        netwire_destroy(wire_);
        // TearDown destroys any wire still set, so the pointer must not outlive the wire.
        wire_ = nullptr;
        got_[0].clear();
    }
}

// smoothed8 holds eight times the mean and deviation4 four times the deviation, in whole numbers.
// After 10 they are 80 and 20. A sample of 20 is 10 above the mean: 80 + 10 = 90 and 20 + 10 - 20
// / 4 = 25, giving (90 / 8 + 25) x 1.875 = 67. The estimate starts zeroed, and the first sample
// sets both values outright.
TEST(LlpacketRoundTrip, ThePinnedSamplesGiveTheseTimeouts)
{
    struct Row {
        int32_t rate;
        std::vector<int32_t> samples;
        int32_t smoothed8, deviation4, timeout;
    };
    const Row rows[] = {
        {100, {10}, 80, 20, 56},          // (10 + 20) x 1.875
        {100, {10, 20}, 90, 25, 67},      // error 10
        {100, {10, 20, 5}, 84, 25, 65},   // error -6
        {1000, {1}, 8, 2, 50},            // the floor, (rate + 19) / 20
        {100, {10000}, 80000, 20000, 6000}, // the cap, 60 x the rate
    };
    for (const Row &row : rows) {
        LinkRoundTrip estimate{};
        for (int32_t sample : row.samples)
            LLPACKET_roundtrip(&estimate, sample, row.rate);
        EXPECT_EQ(estimate.smoothed8, row.smoothed8) << row.samples.size();
        EXPECT_EQ(estimate.deviation4, row.deviation4) << row.samples.size();
        EXPECT_EQ(estimate.timeout, row.timeout) << row.samples.size();
    }
}

// The first packet is acknowledged without a resend, which gives the estimate its one sample. The
// second is left unanswered, and the ticks of its resends are collected.
TEST_F(LlpacketTest, EachResendDoublesTheTimeout)
{
    openagainstraw();
    send("1");
    turns(2);
    inject(linkpacket(1, ACKONLY));
    turns(1);
    ASSERT_EQ(stats().roundtrip.samples, 1);
    writtendata();
    send("2");
    writtendata();
    std::vector<int> resentat;
    for (int tick = 0; tick < 400 && resentat.size() < 4; tick++) {
        turns(1);
        if (!writtendata().empty())
            resentat.push_back(tick);
    }
    ASSERT_EQ(resentat.size(), 4u);
    // Two gaps are needed for a comparison, so it starts at the third resend. One tick of
    // difference is allowed for rounding.
    for (size_t i = 2; i < resentat.size(); i++) {
        int before = resentat[i - 1] - resentat[i - 2];
        int now = resentat[i] - resentat[i - 1];
        EXPECT_NEAR(now, 2 * before, 1) << i;
    }
    EXPECT_EQ(stats().resends, 4);
    // Its acknowledgement frees a resent packet: no sample is taken from
    // it, so the estimate does not learn the stall.
    inject(linkpacket(2, ACKONLY));
    turns(1);
    EXPECT_EQ(stats().lastacked, 2u);
    EXPECT_EQ(stats().roundtrip.samples, 1);
}

// Numbering starts at 1, so 65530 packets bring the next number to 65531, the last before 0. Each
// is acknowledged before the next is sent, which keeps the peer's window from filling, and what
// was written is discarded as it goes.
TEST_F(LlpacketTest, NumbersWrapAfter65531AndACopyCountsItsDistanceAcrossTheWrap)
{
    openagainstraw();
    for (uint32_t number = 1; number <= 65530; number++) {
        ASSERT_TRUE(CONN_sendpacket(&a_, "p", 1));
        inject(linkpacket((uint16_t)number, ACKONLY));
        netwire_step(wire_);
        netwire_takewritten(wire_, 0);
    }
    send("w"); // 65531
    send("z"); // 0
    send("one");
    std::vector<NetBytes> data = writtendata();
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0][2] << 8 | data[0][3], 65531);
    EXPECT_EQ(data[1][2] << 8 | data[1][3], 0);
    EXPECT_EQ(data[2][2] << 8 | data[2][3], 1);
    // Packet 1, then the copies from the newest back: 0 at distance 1,
    // 65531 at distance 2.
    NetBytes expected = linkpacket(data[2][0] << 8 | data[2][1], 1, netbytes("one"),
                                   {{1, netbytes("z")}, {2, netbytes("w")}}, data[2][4]);
    // The acknowledgement and window in expected are taken from the packet itself, so the
    // comparison rests on its number, payload and copies.
    EXPECT_EQ(data[2], expected);
}

// With nothing acknowledged, exactly as many packets are accepted as the peer's window says, and
// the next send returns 0. Acknowledging packet 1 then makes room for one more.
TEST_F(LlpacketTest, ThePeersWindowLimitsWhatIsInFlight)
{
    for (uint8_t window : {7, 3}) {
        SCOPED_TRACE(window);
        openagainstraw(window);
        for (int i = 0; i < window; i++)
            send(std::to_string(i));
        EXPECT_EQ(CONN_sendpacket(&a_, "over", 4), 0);
        // The refusal hurries the acknowledgement the peer needs.
        written(0);
        turns(1);
        bool acked = false;
        for (const NetBytes &packet : written(0))
            acked |= (packet[2] << 8 | packet[3]) == ACKONLY;
        EXPECT_TRUE(acked);
        inject(linkpacket(1, ACKONLY, {}, {}, window));
        turns(1);
        send("now");
        CONN_close(&a_);
        netwire_destroy(wire_);
        wire_ = nullptr;
    }
}

// The second copy of packet 1 is not delivered again, but the acknowledgement of 2 that it carries
// still counts. An older acknowledgement of 1 must neither move lastacked back nor free anything,
// and 9 lies beyond the three packets sent.
TEST_F(LlpacketTest, ADuplicateIsDroppedButItsAcknowledgementTakenAndOlderOnesChangeNothing)
{
    openagainstraw();
    send("1");
    send("2");
    send("3");
    inject(linkpacket(0, 1, netbytes("a")));
    turns(1);
    inject(linkpacket(2, 1, netbytes("a")));
    turns(1);
    EXPECT_EQ(delivered(0), std::vector<std::string>{"a"});
    EXPECT_EQ(stats().duplicates, 1);
    EXPECT_EQ(stats().lastacked, 2u);
    int32_t free = stats().freesend;
    inject(linkpacket(1, ACKONLY));
    turns(1);
    EXPECT_EQ(stats().lastacked, 2u);
    EXPECT_EQ(stats().freesend, free);
    // Nor does one of a packet never sent.
    inject(linkpacket(9, ACKONLY));
    turns(1);
    EXPECT_EQ(stats().lastacked, 2u);
}

TEST_F(LlpacketTest, ARefusedPacketIsKeptAndOfferedAgainInOrder)
{
    makewire(true);
    ASSERT_TRUE(openpair(&LLPACKET_methods));
    // The receive callback of b_ returns 0 for its first three calls. The layer has to keep "one"
    // and hold "two" behind it, and the 200 turns leave time for the new offers.
    refusals_[1] = 3;
    send("one");
    send("two");
    turns(200);
    EXPECT_EQ(refused_[1], 3);
    EXPECT_EQ(delivered(1), (std::vector<std::string>{"one", "two"}));
}

TEST_F(LlpacketTest, OnAStreamTransportItReportsThatItCannotReadAndNeverOpens)
{
    // The capture must be running before the open, which is what prints the line.
    startprintcapture(PRINT_CONNECTION);
    makewire(false);
    EXPECT_FALSE(openraw(&LLPACKET_methods, linkpacket(0, ACKONLY)));
    EXPECT_TRUE(printedline("packet -- attempt to read without Link Layer decoding. Implement a link layer for "
                            "serial!\n"));
    EXPECT_FALSE(CONN_isopen(&a_));
    // TearDown closes every connection that has a layer; this one never opened.
    a_.layer = nullptr;
    PRINT_shutdown();
}

// Repairs, duplicates and resends above zero show that the faults really struck. Each run builds
// its own connections and wire from seed 5 with the timer held, so the second must repeat the
// first tick for tick and count for count.
TEST(LlpacketSoak, TenThousandPacketsEachWayOverFaultyDatagramsArriveOnceInOrder)
{
    auto first = soakrun(&LLPACKET_methods, true, 5, soakfaults(), 10000, true, LLPACKET_stats);
    expectallonceinorder(first.run, 10000);
    EXPECT_GT(first.stats[1].repaired, 0);
    EXPECT_GT(first.stats[1].duplicates, 0);
    EXPECT_GT(first.stats[0].resends, 0);
    auto again = soakrun(&LLPACKET_methods, true, 5, soakfaults(), 10000, true, LLPACKET_stats);
    EXPECT_EQ(again.run.ticks, first.run.ticks);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(again.stats[i].repaired, first.stats[i].repaired);
        EXPECT_EQ(again.stats[i].resends, first.stats[i].resends);
        EXPECT_EQ(again.stats[i].duplicates, first.stats[i].duplicates);
    }
}

} // namespace
