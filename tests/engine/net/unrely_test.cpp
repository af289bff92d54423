/*
 * Drives the UNRELY layer over a simulated wire, either against a raw end that is fed hand-made
 * bytes or between two linked ends. A test injects or sends, runs some turns, and only then looks
 * at the deliveries, losses and counters that the fixture has collected. Two small filters, an XOR
 * and a tag byte, are pushed onto the links to show the order in which a packet passes through
 * them on its way down and up. The soak at the end runs a faulty stream twice with the same
 * arguments and expects the same counts.
 */
#include "engine/net/unrely.h"

#include "engine/net/layer.h"
#include "tests/engine/net/linkfixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class UnrelyTest : public LinkTest {
protected:
    // Opens a_ with a bare keep-alive as the peer's side of the opening. written hands each packet
    // out once, so the call whose result is dropped clears what the opening sent and later reads
    // see only new packets.
    void openagainstraw()
    {
        makewire(false);
        ASSERT_TRUE(openraw(&UNRELY_methods, unrelypacket()));
        written(4);
    }

    UnrelyStats stats()
    {
        UnrelyStats s{};
        EXPECT_TRUE(UNRELY_stats(&a_, &s));
        return s;
    }
};

// Byte 3 is the last of the four header bytes: marker, length and two bytes of CRC. The packet
// comes in by value, so the caller's copy stays intact.
NetBytes withcrcflipped(NetBytes packet)
{
    packet[3] ^= 1;
    return packet;
}

TEST_F(UnrelyTest, HostileInputIsSkippedCountedAndLosesWhatFollows)
{
    struct Row {
        const char *name;
        NetBytes bytes;
        // Counts stretches of noise, not bytes: the 251-byte packet is thrown away whole and still
        // counts 1.
        int32_t garbage;
        std::vector<std::string> delivered; // before the "ok" sent after the row
        bool open;                          // the link survives it
    };
    const NetBytes x250(250, 'x');
    const NetBytes x251(251, 'x');
    // In the row with a doubled marker, the second 0xFE is read as a length of 254, over the limit
    // of 250. Only the first byte is dropped, and the scan finds the real marker next. With 0xFE,
    // 0x00 the length is acceptable, but the next packet's first two bytes are taken as the CRC
    // and do not match, so two bytes go and "hi" is still found.
    const Row rows[] = {
        {"length 0 is a keep-alive", unrelypacket(), 0, {}, true},
        {"length of the packet size", unrelypacket(x250), 0, {std::string(250, 'x')}, true},
        {"length one more", unrelypacket(x251), 1, {}, true},
        {"a marker as the length costs one byte", netjoin({0xFE}, unrelypacket(netbytes("hi"))), 1, {"hi"}, true},
        {"a header cut short", {0xFE, 0x05, 0x00}, 1, {}, true},
        {"a CRC one bit off", withcrcflipped(unrelypacket(netbytes("bad"))), 1, {}, true},
        {"a CRC mismatch costs two bytes", netjoin({0xFE, 0x00}, unrelypacket(netbytes("hi"))), 1, {"hi"}, true},
        {"a close with a bad CRC is noise", {0xFE, 0xFF, 0x00, 0x00}, 1, {}, true},
        {"the close", unrelypacket({}, 255), 0, {}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        openagainstraw();
        // A value that the timeout check below would not expect by chance: a valid packet sets the
        // count back to CONNpackettimeout, and the turn that follows takes one off.
        a_.openword.store(100);
        inject(row.bytes);
        turns(1);
        // Sent on a turn of its own, after the row has been handled. Its arrival shows that the
        // reader found its place in the stream again, and after a close it must not be delivered.
        inject(unrelypacket(netbytes("ok")));
        turns(1);
        std::vector<std::string> expected = row.delivered;
        if (row.open)
            expected.push_back("ok");
        EXPECT_EQ(delivered(0), expected);
        EXPECT_EQ(CONN_isopen(&a_), row.open);
        EXPECT_EQ(lost_[0], row.open ? 0 : 1);
        if (row.open) {
            EXPECT_EQ(stats().garbage, row.garbage);
            // Each valid packet restarted the silence count.
            EXPECT_EQ(a_.openword.load(), (int32_t)CONNpackettimeout.load() - 1);
        }
        // The loop opens a new link for each row, so the fixture is put back by hand. The link is
        // closed while its wire still exists, and the pointer is cleared so that nothing reaches
        // the destroyed wire.
        CONN_close(&a_);
        netwire_destroy(wire_);
        wire_ = nullptr;
        got_[0].clear();
        lost_[0] = 0;
    }
}

TEST_F(UnrelyTest, KeepAlivesGoOutAtTheFirstTimingValueNotEveryTick)
{
    a_.timing[0] = 5;
    openagainstraw();
    std::vector<int> at;
    for (int tick = 0; tick < 40; tick++) {
        turns(1);
        for (const NetBytes &packet : written(4)) {
            // Byte 1 is the length, and 0 marks a keep-alive.
            if (packet[1] == 0)
                at.push_back(tick);
        }
        inject(unrelypacket()); // the peer's own keep-alive
    }
    // Five keep-alives within 40 ticks have four equal gaps between them, so a gap is at most 9
    // ticks. The last check sets the lower end at 5, the value given in timing[0].
    ASSERT_GE(at.size(), 5u);
    for (size_t i = 1; i < at.size(); i++)
        EXPECT_EQ(at[i] - at[i - 1], at[1] - at[0]);
    EXPECT_GE(at[1] - at[0], 5);
}

TEST_F(UnrelyTest, TheCloseEndsTheLinkEvenAtTheSmallestPacketSize)
{
    makewire(false);
    // A close carries 255 in its length byte and no payload. That is far above a packet size of 6,
    // yet it must not be thrown away as too long.
    ASSERT_TRUE(openpair(&UNRELY_methods, 6, 0));
    CONN_close(&a_);
    turns(2);
    EXPECT_TRUE(CONN_isclosed(&b_));
    EXPECT_EQ(lost_[1], 1);
}

// Filters: an XOR of the payload, and a tag byte put before it on the way
// down and checked and taken off on the way up.
struct Xor {
    uint8_t key;
    uint8_t buffer[512];
};

// Writes the changed bytes of all buffers one after another into the filter's own buffer and
// points each entry there, so the sender's data is not altered. Their total must fit in 512 bytes.
// lengthflags goes down unchanged, with its flag bits; only the masked part is a length.
int32_t xorsend(Connection *connection, void *context, int32_t count, LayerBuffer *buffers, LayerCursor *cursor)
{
    auto *x = static_cast<Xor *>(context);
    int32_t at = 0;
    for (int32_t i = 0; i < count; i++) {
        auto *bytes = static_cast<const uint8_t *>(buffers[i].data);
        int32_t length = (int32_t)(buffers[i].lengthflags & CONN_LENGTHMASK);
        for (int32_t j = 0; j < length; j++)
            x->buffer[at + j] = bytes[j] ^ x->key;
        buffers[i].data = x->buffer + at;
        at += length;
    }
    return LAYER_sendDown(connection, count, buffers, cursor);
}

// Reads the first buffer only, so it relies on a packet coming up in one piece.
int32_t xorup(Connection *connection, void *context, int32_t count, LayerBuffer *buffers, LayerCursor *cursor)
{
    auto *x = static_cast<Xor *>(context);
    auto *bytes = static_cast<const uint8_t *>(buffers[0].data);
    int32_t length = (int32_t)(buffers[0].lengthflags & CONN_LENGTHMASK);
    for (int32_t j = 0; j < length; j++)
        x->buffer[j] = bytes[j] ^ x->key;
    buffers[0].data = x->buffer;
    return LAYER_passUp(connection, count, buffers, cursor);
}

const LayerFilter XOR_BOTH = {xorsend, xorup};

uint8_t TAG = '#';

// Sends the tag as a separate buffer ahead of the payload instead of copying both together. Only
// buffers[0] is carried on, so the packet must reach this filter as a single buffer.
int32_t tagsend(Connection *connection, void *, int32_t count, LayerBuffer *buffers, LayerCursor *cursor)
{
    LayerBuffer two[2] = {{1, &TAG}, buffers[0]};
    (void)count;
    return LAYER_sendDown(connection, 2, two, cursor);
}

int32_t tagup(Connection *connection, void *, int32_t count, LayerBuffer *buffers, LayerCursor *cursor)
{
    auto *bytes = static_cast<const uint8_t *>(buffers[0].data);
    int32_t length = (int32_t)(buffers[0].lengthflags & CONN_LENGTHMASK);
    // The length is tested first, so an empty packet is never read. Returning 1 reports the packet
    // as taken, though nothing goes further up.
    if (length < 1 || bytes[0] != TAG)
        return 1; // not ours: swallowed
    LayerBuffer rest = {(uint32_t)(length - 1), bytes + 1};
    (void)count;
    return LAYER_passUp(connection, 1, &rest, cursor);
}

const LayerFilter TAG_FILTER = {tagsend, tagup};

TEST_F(UnrelyTest, FiltersPushedAtBothEndsUndoEachOtherInReverseOrder)
{
    makewire(false);
    ASSERT_TRUE(openpair(&UNRELY_methods));
    Xor xa{0x5A, {}};
    Xor xb{0x5A, {}};
    // Only a filters: b sees what went on the wire, the tag before the
    // XORed payload, so the XOR (pushed first) ran first.
    ASSERT_TRUE(LAYER_push(&a_, 1, &XOR_BOTH, &xa));
    ASSERT_TRUE(LAYER_push(&a_, 2, &TAG_FILTER, nullptr));
    ASSERT_TRUE(CONN_sendpacket(&a_, "abc", 3));
    turns(2);
    ASSERT_EQ(delivered(1).size(), 1u);
    EXPECT_EQ(delivered(1)[0], std::string("#") + (char)('a' ^ 0x5A) + (char)('b' ^ 0x5A) + (char)('c' ^ 0x5A));

    // Pushed in the same order as at a_. A packet coming up meets the last filter first, so the
    // tag is taken off before the XOR is undone; the other way round, the XOR would change the tag
    // and tagup would swallow the packet.
    ASSERT_TRUE(LAYER_push(&b_, 1, &XOR_BOTH, &xb));
    ASSERT_TRUE(LAYER_push(&b_, 2, &TAG_FILTER, nullptr));
    ASSERT_TRUE(CONN_sendpacket(&a_, "hello", 5));
    ASSERT_TRUE(CONN_sendpacket(&b_, "back", 4));
    turns(2);
    // The filtered "abc" from before is still in the list, so "hello" is the second entry.
    ASSERT_EQ(delivered(1).size(), 2u);
    EXPECT_EQ(delivered(1)[1], "hello");
    EXPECT_EQ(delivered(0), std::vector<std::string>{"back"});

    // A closed connection's stack is gone.
    CONN_close(&a_);
    EXPECT_EQ(a_.filters, nullptr);
}

TEST_F(UnrelyTest, WithoutFiltersDeliveryGoesStraightToTheReceiveHandler)
{
    makewire(false);
    ASSERT_TRUE(openpair(&UNRELY_methods));
    EXPECT_EQ(a_.filters, nullptr);
    EXPECT_EQ(LAYER_deliver(&b_, "direct", 6), 1);
    EXPECT_EQ(delivered(1), std::vector<std::string>{"direct"});
    // Makes the fixture's handler refuse one packet, and LAYER_deliver must hand that refusal back
    // as 0.
    refusals_[1] = 1;
    EXPECT_EQ(LAYER_deliver(&b_, "later", 5), 0);
}

TEST(UnrelySoak, AFaultyStreamDeliversOnlyWholeValidPackets)
{
    NetWireFaults faults = soakfaults();
    faults.corrupt = 0.05;
    auto first = soakrun(&UNRELY_methods, false, 11, faults, 3000, false, UNRELY_stats);
    EXPECT_TRUE(first.run.finished);
    for (const NetRunSide &side : first.run.sides) {
        EXPECT_EQ(side.altered, 0);
        EXPECT_GT(side.delivered, 2000);
        // Some packets must have gone missing, or the faults were never put to the test. None of
        // those that did arrive may be altered.
        EXPECT_LT(side.inorder, 3000);
    }
    EXPECT_GT(first.stats[1].garbage, 0);
    // The same arguments must give the same counts, so a failing soak can be repeated.
    auto again = soakrun(&UNRELY_methods, false, 11, faults, 3000, false, UNRELY_stats);
    EXPECT_EQ(again.run.sides[0].delivered, first.run.sides[0].delivered);
    EXPECT_EQ(again.stats[1].garbage, first.stats[1].garbage);
}

} // namespace
