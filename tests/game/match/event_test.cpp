/*
 * Checks the event table, where handlers are registered under an id and run when that id is
 * raised. A raise copies the payload into one buffer shared by all events and then calls the row's
 * handlers in the order they were registered. The handlers here note what they saw in a common
 * list, which the tests compare with what was raised. The fixture empties the table and the list
 * before each test and catches aborts, so that calls with a bad id can be tested too.
 */
#include "game/match/event.h"

#include "tests/support/abortcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One call of a handler. The bytes are a copy, because a later raise overwrites the buffer they
// came from. Two tests use handlers that store a payload byte in id instead of the event's id.
struct Heard {
    int handler;
    uint32_t id;
    std::vector<uint8_t> bytes;
};

// Handlers are plain functions with no context argument, so they need a list they can reach from
// anywhere.
std::vector<Heard> &heard()
{
    static std::vector<Heard> list;
    return list;
}

// N tells the copies of this handler apart in the list. It reads eight bytes whatever the row's
// size, which shows what was left in the buffer beyond the copied part. It also relies on being
// given the buffer even when the event is raised with a null payload.
template <int N>
int32_t listener(uint32_t id, void *payload)
{
    const uint8_t *p = static_cast<const uint8_t *>(payload);
    heard().push_back({N, id, std::vector<uint8_t>(p, p + 8)});
    return N;
}

class EventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EVENT_reset();
        heard().clear();
        capturedaborts().clear();
        // The capturing handler returns, so a test goes on after a bad call. The old one is kept
        // and put back in TearDown.
        previous_ = DBG_setabort(captureabort);
    }
    void TearDown() override
    {
        DBG_setabort(previous_);
        // Leaves no handler of these tests registered for whatever runs next.
        EVENT_reset();
    }
    DbgAbortHandler previous_ = nullptr;
};

} // namespace

TEST_F(EventTest, ResetEmptiesEveryRow)
{
    for (uint32_t id = 0; id < EVENT_COUNT; id++) {
        const EventEntry *row = EVENT_getEntry(id);
        ASSERT_NE(row, nullptr);
        // 0xFFFF marks a row nobody has registered for; 0 would not do, since it is a valid id.
        EXPECT_EQ(row->id, 0xFFFF);
        EXPECT_EQ(row->size, 0);
        EXPECT_EQ(row->handlers[0], nullptr);
    }
    EXPECT_EQ(EVENT_getEntry(EVENT_COUNT), nullptr);
    EXPECT_STREQ(EVENT_getVersion(), "$ZANTVER$EVENTV4-1-3   ");
}

// With 24, 4, 40 the size goes to 24, stays there and then rises to 40. A negative size never
// lowers it, and 101 is held at 100.
TEST_F(EventTest, SizeIsTheLargestRegisteredCappedAt100)
{
    const struct {
        std::vector<int32_t> sizes;
        int16_t expected;
    } cases[] = {{{24, 4, 40}, 40}, {{150}, 100}, {{4, 24}, 24}, {{0, -5}, 0}, {{100, 101}, 100}};
    uint32_t id = 60;
    for (const auto &c : cases) {
        // The cases share one id, so without the reset a size from the case before would carry
        // over.
        EVENT_reset();
        for (int32_t size : c.sizes)
            ASSERT_EQ(EVENT_register(id, size, listener<1>), 1);
        EXPECT_EQ(EVENT_getEntry(id)->size, c.expected);
        EXPECT_EQ(EVENT_getEntry(id)->id, id);
    }
}

TEST_F(EventTest, HandlersRunInRegistrationOrderOverOneBuffer)
{
    EVENT_register(48, 24, listener<1>);
    EVENT_register(48, 24, listener<2>);
    EVENT_register(48, 24, listener<1>); // the same handler twice runs twice
    uint8_t payload[24];
    for (int i = 0; i < 24; i++)
        payload[i] = (uint8_t)(i + 1);
    EVENT_raise(48, payload);
    ASSERT_EQ(heard().size(), 3u);
    EXPECT_EQ(heard()[0].handler, 1);
    EXPECT_EQ(heard()[1].handler, 2);
    EXPECT_EQ(heard()[2].handler, 1);
    for (const Heard &h : heard()) {
        EXPECT_EQ(h.id, 48u);
        EXPECT_EQ(h.bytes, std::vector<uint8_t>(payload, payload + 8));
    }
}

TEST_F(EventTest, ASixthHandlerIsRefused)
{
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(EVENT_register(9, 4, listener<1>), 1);
    // The refused call asks for a larger size, 40. The row still holding 4 shows that a full row
    // is turned away before its size is touched.
    EXPECT_EQ(EVENT_register(9, 40, listener<2>), 0);
    EXPECT_EQ(EVENT_getEntry(9)->size, 4); // nothing changed
    EVENT_raise(9, nullptr);
    ASSERT_EQ(heard().size(), 5u);
    for (const Heard &h : heard())
        EXPECT_EQ(h.handler, 1);
}

TEST_F(EventTest, PayloadCopyFollowsTheRowsSize)
{
    // A row with a size but no handler to run (a null handler leaves the slot
    // empty): the raise still copies the payload.
    uint8_t first[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EVENT_register(51, 8, nullptr);
    EVENT_raise(51, first);
    EXPECT_TRUE(heard().empty());
    // Event 57 has size 0 and copies nothing, so raising it shows the buffer just as the last
    // raise left it.
    EVENT_register(57, 0, listener<3>);
    EVENT_raise(57, nullptr);
    ASSERT_EQ(heard().size(), 1u);
    EXPECT_EQ(heard()[0].bytes, std::vector<uint8_t>(first, first + 8));

    uint8_t second[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EVENT_register(56, 4, listener<2>);
    EVENT_raise(56, second);  // four bytes copied, the rest as before
    EVENT_raise(57, nullptr); // a null payload leaves the buffer as it was
    EVENT_raise(57, second);  // size 0: nothing copied
    ASSERT_EQ(heard().size(), 4u);
    // The first four bytes come from event 56, the last four are still the nines of event 51.
    const std::vector<uint8_t> mixed = {1, 2, 3, 4, 9, 9, 9, 9};
    EXPECT_EQ(heard()[1].bytes, mixed);
    EXPECT_EQ(heard()[2].bytes, mixed);
    EXPECT_EQ(heard()[3].bytes, mixed);
}

TEST_F(EventTest, AnOversizedPayloadIsCopiedAsOneHundredBytes)
{
    int32_t (*lastByte)(uint32_t, void *) = [](uint32_t, void *payload) -> int32_t {
        const uint8_t *p = static_cast<const uint8_t *>(payload);
        // The id field carries payload byte 99 here, the last one that fits under the cap of 100.
        heard().push_back({0, p[99], {p[0]}});
        return 0;
    };
    EVENT_register(89, 150, lastByte);
    std::vector<uint8_t> payload(150, 0x5A);
    payload[99] = 0x63;
    EVENT_raise(89, payload.data());
    ASSERT_EQ(heard().size(), 1u);
    EXPECT_EQ(heard()[0].id, 0x63u);
    EXPECT_EQ(EVENT_getEntry(89)->size, EVENT_PAYLOAD_MAX);
}

TEST_F(EventTest, AfterResetNothingRuns)
{
    EVENT_register(20, 0, listener<1>);
    EVENT_reset();
    EVENT_raise(20, nullptr);
    EXPECT_TRUE(heard().empty());
    EVENT_registerMatchListeners(); // the interim listeners register nothing yet
    EVENT_raise(20, nullptr);
    EXPECT_TRUE(heard().empty());
}

TEST_F(EventTest, NestedRaisesOverwriteTheBuffer)
{
    int32_t (*outer)(uint32_t, void *) = [](uint32_t, void *payload) -> int32_t {
        // Read before the inner raise, which copies its four bytes over the start of the same
        // buffer. A handler that raises events must save what it still needs first.
        uint8_t before = *static_cast<uint8_t *>(payload);
        uint8_t inner[4] = {77, 0, 0, 0};
        EVENT_raise(61, inner);
        heard().push_back({0, before, {*static_cast<uint8_t *>(payload)}});
        return 0;
    };
    EVENT_register(58, 24, outer);
    EVENT_register(61, 4, listener<4>);
    uint8_t payload[24] = {11};
    EVENT_raise(58, payload);
    ASSERT_EQ(heard().size(), 2u);
    // The inner listener finishes first and is entry 0, so the outer handler is entry 1. It saw 11
    // before its own raise and 77 after it.
    EXPECT_EQ(heard()[1].id, 11u);
    EXPECT_EQ(heard()[1].bytes[0], 77);
}

TEST_F(EventTest, IdsOutsideTheTableGoToTheAbortHandler)
{
    EXPECT_EQ(EVENT_register(148, 4, listener<1>), 0);
    EVENT_raise(148, nullptr);
    // As a signed number this id would be -1 and pass a check of the upper bound alone.
    EVENT_raise(0xFFFFFFFF, nullptr);
    ASSERT_EQ(capturedaborts().size(), 3u);
    // rfind with position 0 returns 0 only when the message starts with this text, so whatever
    // follows it is left open.
    EXPECT_EQ(capturedaborts()[0].rfind("EVENT_register - event id 148", 0), 0u) << capturedaborts()[0];
    EXPECT_EQ(capturedaborts()[1].rfind("EVENT_raise - event id 148", 0), 0u) << capturedaborts()[1];
    EXPECT_TRUE(heard().empty());
    // The last row is still in range.
    EXPECT_EQ(EVENT_register(147, 0, listener<1>), 1);
    EVENT_raise(147, nullptr);
    EXPECT_EQ(heard().size(), 1u);
}

TEST_F(EventTest, IdTableListsEveryIdInUse)
{
    int32_t count = 0;
    const EventIdInfo *table = EVENT_idTable(&count);
    // 134 ids in use and the 14 unused ones below make up all 148 rows, 0 to 147.
    EXPECT_EQ(count, 134);
    const uint32_t unused[] = {3, 5, 6, 13, 15, 24, 26, 28, 30, 34, 37, 41, 49, 83};
    for (uint32_t id : unused)
        EXPECT_EQ(EVENT_findIdInfo(id), nullptr) << id;
    // Starting at -1 lets id 0 pass. Each id must be greater than the one before, which also rules
    // out duplicates.
    int32_t previous = -1;
    for (int32_t i = 0; i < count; i++) {
        EXPECT_GT(table[i].id, previous);
        previous = table[i].id;
        EXPECT_LE(table[i].size, EVENT_PAYLOAD_MAX);
        EXPECT_NE(table[i].raisers, 0u);
    }
    EXPECT_EQ(EVENT_findIdInfo(147)->id, 147);
    EXPECT_EQ(EVENT_findIdInfo(60)->size, 28);
    EXPECT_EQ(EVENT_findIdInfo(89)->size, 40);
    EXPECT_EQ(EVENT_findIdInfo(51)->listeners, EVENT_HEARD_STATS);
    EXPECT_EQ(EVENT_findIdInfo(0)->raisers, EVENT_RAISE_COMPUTED);
    // The raisers are bit flags, so an event raised from two places has both bits set.
    EXPECT_EQ(EVENT_findIdInfo(95)->raisers, EVENT_RAISE_KEEPER | EVENT_RAISE_TACKLES);
    EXPECT_EQ(EVENT_findIdInfo(148), nullptr);
}
