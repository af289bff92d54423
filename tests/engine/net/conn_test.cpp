/*
 * Runs the connection calls over a simulated wire with two ends, a_ and b_, and repeats the same
 * tests for the reliable, unreliable and link layers. A layer test first makes the wire its layer
 * needs, then opens one or both ends, lets time pass with turns, and reads what the LinkTest
 * fixture recorded: packets received, links lost and timeout questions asked. The packet timeout
 * and the secondary timer are shared by all connections, so a test that changes or counts them
 * depends on what is open at that moment.
 */
#include "engine/net/conn.h"

#include "engine/net/llpacket.h"
#include "engine/net/packet.h"
#include "engine/net/unrely.h"
#include "engine/timer/timer2.h"
#include "tests/engine/net/linkfixture.h"
#include "tests/support/printcapture.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnTimings, OpenersFillOnlyTheValuesLeftAtZero)
{
    struct Row {
        ConnOpener opener;
        uint16_t expected[3];
    };
    const Row rows[] = {
        {CONN_OPENSERIAL, {6, 10, 10}},
        {CONN_OPENATMODEM, {6, 25, 25}},
        {CONN_OPENDIRECT, {3, 6, 6}},
        {CONN_OPENLOBBY, {2, 2, 2}},
    };
    for (const Row &row : rows) {
        Connection connection{};
        CONN_settimings(&connection, row.opener, 100);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(connection.timing[i], row.expected[i]) << row.opener << " value " << i;
        Connection given{};
        // Zero means unset, so the caller's 77 must survive although every opener has its own
        // value for this place.
        given.timing[1] = 77;
        CONN_settimings(&given, row.opener, 100);
        EXPECT_EQ(given.timing[1], 77);
    }
}

struct LayerCase {
    const char *name;
    const LayerMethods *layer;
    // Handed to makewire before opening: the link layer runs over a datagram wire, the other two
    // do not.
    bool datagram;
};

const LayerCase LAYERS[] = {
    {"reliable", &PACKET_methods, false},
    {"unreliable", &UNRELY_methods, false},
    {"link", &LLPACKET_methods, true},
};

class ConnLayerTest : public LinkTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(ConnLayerTest, ZeroTimingValuesBecomeTwoFourSix)
{
    makewire(GetParam().datagram);
    ASSERT_TRUE(openpair(GetParam().layer));
    EXPECT_EQ(a_.timing[0], 2);
    EXPECT_EQ(a_.timing[1], 4);
    EXPECT_EQ(a_.timing[2], 6);
}

TEST_P(ConnLayerTest, SizingCallOnlyReportsAndAnOwnersBlockOfThatSizeServes)
{
    makewire(GetParam().datagram);
    // Without a connection, CONN_open only answers how many bytes of state the layer needs for
    // these arguments.
    int32_t size = CONN_open(nullptr, GetParam().layer, netwire_transport(wire_), 250, 4);
    ASSERT_GT(size, 0);
    EXPECT_FALSE(CONN_isopen(&a_));
    void *block = MEM_alloc("OWNER", size, 0);
    ASSERT_NE(block, nullptr);
    // A block placed here before opening is used as the layer's state instead of a newly allocated
    // one.
    a_.layerstate = block;
    ASSERT_TRUE(openpair(GetParam().layer));
    EXPECT_EQ(a_.layerstate, block);
    EXPECT_TRUE(CONN_sendpacket(&a_, "hello", 5));
    turns(5);
    ASSERT_EQ(got_[1].size(), 1u);
    CONN_close(&a_);
    // The owner's block is the owner's to free.
    EXPECT_EQ(MEM_free(block), 1);
}

TEST_P(ConnLayerTest, ZeroPacketTimeoutIsRefusedExceptByTheLinkLayer)
{
    startprintcapture(PRINT_CONNECTION);
    makewire(GetParam().datagram);
    CONNpackettimeout.store(0);
    bool link = GetParam().layer == &LLPACKET_methods;
    // A silence count of 1 ends at once; the owner keeps the link alive.
    timeoutanswer_[0] = timeoutanswer_[1] = 1000;
    EXPECT_EQ(openpair(GetParam().layer), link);
    EXPECT_EQ(printedline("CONNpackettimeout - MUST BE NONZERO\n"), !link);
    // The link layer replaces a zero timeout with 1 in the shared variable; the other layers leave
    // it at zero and refuse to open.
    EXPECT_EQ(CONNpackettimeout.load(), link ? 1u : 0u);
    EXPECT_EQ(CONN_isopen(&b_), link);
    PRINT_shutdown();
}

TEST_P(ConnLayerTest, ACloseOnEitherSideEndsTheLinkOnTheOther)
{
    for (int closer = 0; closer < 2; closer++) {
        makewire(GetParam().datagram);
        lost_[0] = lost_[1] = 0;
        ASSERT_TRUE(openpair(GetParam().layer));
        EXPECT_TRUE(CONN_isopen(&a_) && CONN_isopen(&b_));
        Connection *first = closer ? &b_ : &a_;
        Connection *other = closer ? &a_ : &b_;
        CONN_close(first);
        // The side that closes goes straight to neither open nor closed and gets no lost call. The
        // other side becomes closed, is told once, and needs its own CONN_close to leave that
        // state.
        EXPECT_FALSE(CONN_isopen(first) || CONN_isclosed(first));
        EXPECT_EQ(CONN_space(first), 0);
        turns(3);
        EXPECT_FALSE(CONN_isopen(other));
        EXPECT_TRUE(CONN_isclosed(other));
        EXPECT_EQ(lost_[side(other)], 1);
        EXPECT_EQ(lost_[side(first)], 0);
        EXPECT_EQ(other->openword.load(), 0);
        EXPECT_FALSE(CONN_sendpacket(other, "late", 4));
        CONN_close(other);
        EXPECT_FALSE(CONN_isclosed(other));
        netwire_destroy(wire_);
        wire_ = nullptr;
    }
}

TEST_P(ConnLayerTest, SilenceAsksTheTimeoutHandlerAndZeroDropsTheLink)
{
    makewire(GetParam().datagram);
    CONNpackettimeout.store(30);
    ASSERT_TRUE(openpair(GetParam().layer));
    NetWireFaults deaf;
    deaf.loss = 1.0;
    netwire_setfaults(wire_, 1, deaf);
    bool link = GetParam().layer == &LLPACKET_methods;
    timeoutanswer_[0] = link ? 10 : 0;
    // What was already on its way restarts the count once more, a tick or
    // two after the wire went deaf.
    int first = 0;
    // The bound of 40 ends the loop even if the handler is never asked, and the checks below then
    // fail.
    while (asked_[0] == 0 && first < 40) {
        turns(1);
        first++;
    }
    EXPECT_GE(first, 30);
    EXPECT_LE(first, 32);
    EXPECT_EQ(asked_[0], 1);
    if (link) {
        // A non-zero answer is the new silence count.
        EXPECT_TRUE(CONN_isopen(&a_));
        // The first answer of 10 started a new count, so nine silent turns pass quietly and the
        // tenth asks again. This time the answer is 0 and the link drops.
        timeoutanswer_[0] = 0;
        turns(9);
        EXPECT_EQ(asked_[0], 1);
        turns(1);
        EXPECT_EQ(asked_[0], 2);
    }
    EXPECT_FALSE(CONN_isopen(&a_));
    EXPECT_TRUE(CONN_isclosed(&a_));
    EXPECT_EQ(lost_[0], 1);
}

TEST_P(ConnLayerTest, TheLayerTickRunsOnTheSecondaryTimerFromTheFirstOpenToTheLastClose)
{
    makewire(GetParam().datagram);
    EXPECT_EQ(TIMER_secondaryrunning(), 0);
    ASSERT_TRUE(openpair(GetParam().layer));
    EXPECT_EQ(TIMER_secondaryrunning(), 1);
    CONN_close(&a_);
    // Both connections share one running tick, so closing one of them must not stop it.
    EXPECT_EQ(TIMER_secondaryrunning(), 1);
    turns(3);
    // The far end has already closed by now, but the tick keeps running until this side is closed
    // too.
    CONN_close(&b_);
    EXPECT_EQ(TIMER_secondaryrunning(), 0);
}

TEST_P(ConnLayerTest, AFailedTransportCheckDropsTheLink)
{
    makewire(GetParam().datagram);
    ASSERT_TRUE(openpair(GetParam().layer));
    netwire_break(wire_, 0, true);
    turns(1);
    EXPECT_TRUE(CONN_isclosed(&a_));
    EXPECT_EQ(lost_[0], 1);
}

TEST_P(ConnLayerTest, AnAbortedOpenLeavesNothingBehind)
{
    makewire(GetParam().datagram);
    netwire_attach(wire_, 0, &a_);
    // A non-zero answer gives up the open while it waits for the other end. The layer's state must
    // then be freed again, which the unchanged total of free memory shows.
    a_.abortcheck = [](Connection *) -> int32_t { return 1; };
    int32_t before = MEM_totalfree();
    EXPECT_EQ(CONN_open(&a_, GetParam().layer, netwire_transport(wire_), 250, 4), 0);
    EXPECT_FALSE(CONN_isopen(&a_) || CONN_isclosed(&a_));
    EXPECT_EQ(a_.layerstate, nullptr);
    EXPECT_EQ(MEM_totalfree(), before);
    a_.layer = nullptr;
}

TEST_P(ConnLayerTest, ASendLongerThanThePacketSizeIsRefusedAndReported)
{
    startprintcapture(PRINT_CONNECTION);
    makewire(GetParam().datagram);
    ASSERT_TRUE(openpair(GetParam().layer, 250));
    uint8_t big[251] = {};
    EXPECT_EQ(CONN_sendpacket(&a_, big, 251), 0);
    EXPECT_TRUE(printedline("CONN_send - PACKET TOO LONG, MAXIMUM SIZE = 250"));
    // The flag shares the length argument, so it has to be masked off before the size is compared.
    // Exactly 250 still passes, and the single packet that arrives shows the refused ones were
    // never queued.
    EXPECT_EQ(CONN_sendpacket(&a_, big, 251 | CONN_UNSEQUENCED), 0);
    EXPECT_EQ(CONN_sendpacket(&a_, big, 250), 1);
    turns(5);
    ASSERT_EQ(got_[1].size(), 1u);
    EXPECT_EQ(got_[1][0].size(), 250u);
    PRINT_shutdown();
}

// The layer's name becomes the end of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layers, ConnLayerTest, ::testing::ValuesIn(LAYERS),
                         [](const ::testing::TestParamInfo<LayerCase> &info) { return std::string(info.param.name); });

} // namespace
