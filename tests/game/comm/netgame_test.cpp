/*
 * Google Test cases that drive the network game layer through the command numbers of
 * NETGAME_control and a few direct calls, against sessions faked by NETFAKE_start. A typical case
 * starts a session, queues local input with command 26, delivers records as a peer, runs ticks,
 * and then reads a frame with command 27 or looks at the wire through NETFAKE_taken. NETSTATE() is
 * one global state, so a case that needs several sessions ends each with NETFAKE_end before it
 * starts the next. Records are checked byte by byte: five header bytes, then the payload.
 */
#include "tests/support/netfake.h"

#include "game/comm/netgame.h"
#include "game/comm/netloop.h"
#include "game/comm/netstate.h"

#include "engine/timer/timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Bytes of input per machine. A frame gives machine n the slot at 5 + n * INPUT, so machine 1
// starts at byte 14 and machine 2 at byte 23.
constexpr int INPUT = 9;

class NetGame : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves a test early, so no session reaches the next test. Tests
    // that already ended theirs come through here too, so NETFAKE_end has to accept a second call.
    void TearDown() override { NETFAKE_end(); }
};

// The sub-command of a host command is its first payload byte, right after the five header bytes.
// A record without payload gives -1, which no byte can equal.
int subOf(const Record &r)
{
    return r.size() > 5 ? r[5] : -1;
}

std::vector<uint8_t> pad(uint8_t value)
{
    return std::vector<uint8_t>(INPUT, value);
}

// Shared by the tests that register the callback; a test clears it before the part whose calls it
// wants to see.
std::vector<int32_t> g_calls;
int32_t g_generation = 0;
// Packs command and value into one number: command 2 with value 1 is logged as 201, command 3 with
// value 0 as 300. Only command 0 is a question, and its answer becomes the generation of the
// records built afterwards.
int32_t recordingCallback(int32_t command, int32_t, int32_t value)
{
    g_calls.push_back(command * 100 + value);
    return command == 0 ? g_generation : 0;
}

TEST_F(NetGame, CommandsOutsideASessionAnswerForOneMachine)
{
    // Command 0 puts the layer in its state without a session. The rows then describe a single
    // machine: command 14 takes an index and answers 1 for index 0 but 0 for 1 and 7.
    NETGAME_control(0, nullptr, 0);
    struct Row {
        int32_t command, value, expected;
    } rows[] = {
        {48, 0, 1}, {1000, 0, 1}, {14, 0, 1}, {14, 1, 0}, {14, 7, 0}, {17, 0, 1},
        {11, 0, 1}, {10, 0, 0},   {13, 0, 0}, {15, 0, 0}, {12, 0, 0}, {47, 0, 100},
    };
    for (const Row &row : rows)
        EXPECT_EQ(NETGAME_control(row.command, nullptr, row.value), row.expected) << "command " << row.command;
    // 1 << 30 times 100 no longer fits in 32 bits; the answer has to stay 100 all the same.
    EXPECT_EQ(NETGAME_control(47, nullptr, 1 << 30), 100) << "an impossible size";
}

TEST_F(NetGame, LocalInputComesBackAsAFrameOutsideASession)
{
    NETGAME_control(0, nullptr, 0);
    std::vector<uint8_t> own = pad(0x21);
    ASSERT_NE(NETGAME_control(26, own.data(), INPUT), 0);
    uint8_t frame[250] = {};
    // Command 27 returns the kind of the record it copied, 4 for a frame, and 0 when none waits.
    // Outside a session the queued input is a frame at once, with no ticks needed.
    EXPECT_EQ(NETGAME_control(27, frame, 0), 4);
    EXPECT_EQ(std::memcmp(frame + 5, own.data(), INPUT), 0);
    EXPECT_EQ(frame[14], 0) << "no other machine's slot";
    EXPECT_EQ(NETGAME_control(27, frame, 0), 0) << "one frame a record";
}

TEST_F(NetGame, CallbackGenerationMarksRecordsAndANullCallbackKeepsIt)
{
    NETGAME_control(0, nullptr, 0);
    // The value must be set before the callback is registered. The null registration follows
    // directly, yet the record built later still carries 2, so the generation is fetched at
    // registration and kept.
    g_generation = 2;
    NETGAME_control(45, reinterpret_cast<void *>(recordingCallback), 0);
    NETGAME_control(45, nullptr, 0);
    std::vector<uint8_t> own = pad(1);
    NETGAME_control(26, own.data(), INPUT);
    uint8_t frame[250] = {};
    ASSERT_EQ(NETGAME_control(27, frame, 0), 4);
    // The generation sits in the top two bits of byte 0, so it ranges from 0 to 3.
    EXPECT_EQ(frame[0] >> 6, 2);
    // Later tests register the same callback and deliver records of generation 0, which a leftover
    // 2 would cause to be ignored.
    g_generation = 0;
}

TEST_F(NetGame, PlayerNameIsCutAndANullNameChangesNothing)
{
    NETGAME_control(0, nullptr, 0);
    // Forty 16-bit units, more than the record has room for. The name part holds 25 units, 50
    // bytes: unit 24 starts at byte 48 and is still an A, while byte 50 already belongs to the
    // text after it.
    std::vector<uint16_t> name(40, 'A');
    name.push_back(0);
    NETGAME_control(39, name.data(), 0);
    uint8_t info[70] = {};
    NETGAME_control(40, info, 0);
    EXPECT_EQ(info[48], 'A');
    EXPECT_EQ(info[50] != 0 && info[50] != 'A', true) << "the id text follows 25 units";
    NETGAME_control(39, nullptr, 0);
    uint8_t again[70] = {};
    NETGAME_control(40, again, 0);
    EXPECT_EQ(std::memcmp(info, again, 70), 0);
}

TEST_F(NetGame, StopRenumbersTheLocalMachineZeroAndTheOthersInOrder)
{
    // A client with one peer has index 1, which gives the stop something to change.
    NETFAKE_start({4, false, 1, 1});
    EXPECT_EQ(NETGAME_control(10, nullptr, 0), 1);
    NETGAME_control(7, nullptr, 0);
    EXPECT_EQ(NETGAME_control(10, nullptr, 0), 0);
    std::vector<uint32_t> indexes;
    for (MachineRecord &m : NETSTATE().machines)
        indexes.push_back(m.index);
    // Sorting a copy leaves only the set of indexes to compare: 0 to 7 must each occur once, so a
    // stop neither loses nor doubles one.
    std::vector<uint32_t> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    std::vector<uint32_t> all(8);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all);
    EXPECT_EQ(NETSTATE().local->index, 0u);
}

// Where one record of each kind goes, on each kind of machine.
TEST_F(NetGame, RoutingTableByKindAndMachine)
{
    // Each row sends one record and names the places where it must turn up. The session values are
    // the mode (3 for the star, 4 for the link), whether the local machine hosts, the number of
    // other machines, and lock step.
    struct Row {
        const char *name;
        FakeSession session;
        int kind;
        bool sent;
        bool keptLocal;    // the local input queue
        bool keptIncoming; // the incoming queue
    } rows[] = {
        {"input, star host", {3, true, 1, 1}, 1, false, true, false},
        {"input, star client", {3, false, 1, 1}, 1, true, false, false},
        {"input, link host, lock step", {4, true, 1, 1}, 1, true, true, false},
        {"input, link client, lock step", {4, false, 1, 1}, 1, true, true, false},
        {"input, link host, no lock step", {4, true, 1, 0}, 1, false, true, false},
        {"input, link client, no lock step", {4, false, 1, 0}, 1, true, false, false},
        {"control, star host", {3, true, 1, 1}, 3, true, false, true},
        {"control, star client", {3, false, 1, 1}, 3, true, false, false},
        {"control, link client", {4, false, 1, 1}, 3, true, false, true},
        {"frame, star host", {3, true, 1, 1}, 4, true, false, true},
        {"frame, link host, lock step", {4, true, 1, 1}, 4, false, false, true},
        {"frame, link host, no lock step", {4, true, 1, 0}, 4, true, false, true},
        {"host command", {3, true, 2, 1}, 5, true, false, false},
    };
    for (const Row &row : rows) {
        NETFAKE_start(row.session);
        NetGameState &g = NETSTATE();
        std::vector<uint8_t> payload = pad(7);
        {
            // The element is built and queued under one hold, and the braces release it before
            // NETGAME_sendQueued is called.
            NetLockHold hold;
            int32_t element = NETREC_build(row.kind, 0, payload.data(), INPUT);
            g.outqueue.push((uint16_t)element);
        }
        NETGAME_sendQueued();
        // A host looks at machine 1 and a client at machine 0, the host's index. The same choice
        // of peer recurs in the tests below.
        int32_t peer = row.session.host ? 1 : 0;
        EXPECT_EQ(!NETFAKE_taken(peer).empty(), row.sent) << row.name;
        EXPECT_EQ(!g.local->input.empty(), row.keptLocal) << row.name;
        EXPECT_EQ(!g.incoming.empty(), row.keptIncoming) << row.name;
        NETFAKE_end();
    }
}

TEST_F(NetGame, LockStepAssemblesOnlyWhenEveryPeerHasInput)
{
    // Runs the same input with and without lock step. With it, the frame waits until machine 2 has
    // sent as well; without it, the frame is built from what is there and the slot of machine 2
    // stays zero.
    for (int lockstep : {1, 0}) {
        NETFAKE_start({3, true, 2, lockstep});
        std::vector<uint8_t> own = pad(0x11);
        NETGAME_control(26, own.data(), INPUT);
        NETFAKE_deliver(1, NETFAKE_record(1, 1, 0, pad(0x22)));
        NETFAKE_ticks(4);
        uint8_t frame[250] = {};
        int32_t kind = NETGAME_control(27, frame, 0);
        if (lockstep) {
            EXPECT_EQ(kind, 0) << "machine 2 has sent nothing";
            NETFAKE_deliver(2, NETFAKE_record(2, 1, 0, pad(0x33)));
            NETFAKE_ticks(4);
            kind = NETGAME_control(27, frame, 0);
        }
        ASSERT_EQ(kind, 4) << "lock step " << lockstep;
        // A star frame always carries eight slots, 8 * 9 = 72 bytes, however few machines play.
        EXPECT_EQ(frame[3], 8 * INPUT) << "every slot of the star travels";
        EXPECT_EQ(frame[5], 0x11);
        EXPECT_EQ(frame[5 + INPUT], 0x22);
        EXPECT_EQ(frame[5 + 2 * INPUT], lockstep ? 0x33 : 0) << "an empty slot stays zero";
        NETFAKE_end();
    }
}

TEST_F(NetGame, TwoMachineFramesAreTheSameOnBothSides)
{
    // Indexed by the host flag, so frames[1] is the frame seen by the host and frames[0] the one
    // seen by the client.
    uint8_t frames[2][250] = {};
    for (int host : {1, 0}) {
        NETFAKE_start({4, host == 1, 1, 1});
        std::vector<uint8_t> own = pad(host ? 0xA0 : 0xB1);
        NETGAME_control(26, own.data(), INPUT);
        int32_t peer = host ? 1 : 0;
        // The fake peer sends what the other side uses as its own input in the other run: A0
        // belongs to the host and B1 to the client in both.
        NETFAKE_deliver(peer, NETFAKE_record(peer, 1, 0, pad(host ? 0xB1 : 0xA0)));
        NETFAKE_ticks(4);
        ASSERT_EQ(NETGAME_control(27, frames[host], 0), 4);
        NETFAKE_end();
    }
    // Only the two slots are compared; the five header bytes are left out.
    EXPECT_EQ(std::memcmp(frames[0] + 5, frames[1] + 5, 2 * INPUT), 0);
    EXPECT_EQ(frames[1][5], 0xA0) << "the host's slot 0";
    EXPECT_EQ(frames[1][5 + INPUT], 0xB1);
}

TEST_F(NetGame, ThrottleByEachCondition)
{
    // Puts empty frame records straight into the incoming queue, so a backlog can be made without
    // any peer or tick.
    auto frames = [](int n) {
        NetGameState &g = NETSTATE();
        NetLockHold hold;
        for (int i = 0; i < n; i++)
            g.incoming.push((uint16_t)NETREC_build(4, 0, nullptr, 0));
    };
    NETFAKE_start({4, true, 1, 0});
    EXPECT_EQ(NETGAME_control(18, nullptr, 0), 0) << "lock step off";
    NETFAKE_end();

    NETGAME_control(0, nullptr, 0);
    // This array hides the pad() helper for the rest of the test.
    uint8_t pad[INPUT] = {};
    for (int i = 0; i < 40; i++)
        NETGAME_control(26, pad, INPUT);
    EXPECT_EQ(NETGAME_control(18, nullptr, 0), 0) << "outside a session nothing holds the clock";
    // Forty records meet a queue of 32, so the eight oldest have to give way.
    EXPECT_EQ(NETSTATE().incoming.count, 32) << "the newest frames are kept";
    NETFAKE_end();

    NETFAKE_start({4, true, 1, 1});
    // Each cause is set directly in the state and put back before the next, so that a 1 can come
    // only from the cause under test.
    NETSTATE().paused.store(1);
    EXPECT_EQ(NETGAME_control(18, nullptr, 0), 1) << "paused";
    NETSTATE().paused.store(0);
    EXPECT_EQ(NETGAME_control(18, nullptr, 0), 0);
    NETSTATE().hostlead.store(4);
    EXPECT_EQ(NETGAME_control(18, nullptr, 0), 1) << "host lead of four";
    NETSTATE().hostlead.store(0);
    frames(6);
    // With six frames waiting the answer alternates 1, 0, 1, so each call changes what the next
    // one returns. An extra call between these lines would turn the expectations round.
    EXPECT_EQ(NETGAME_control(18, nullptr, 0), 1) << "six frames wait: every second";
    EXPECT_EQ(NETGAME_control(18, nullptr, 0), 0);
    EXPECT_EQ(NETGAME_control(18, nullptr, 0), 1);
    NETFAKE_end();

    NETFAKE_start({3, false, 1, 1});
    // A star client is held by its own inputs in flight, with the same limit of six and the same
    // alternation.
    NETSTATE().inflight.store(6);
    EXPECT_EQ(NETGAME_control(18, nullptr, 0), 1) << "a star client with six in flight";
    EXPECT_EQ(NETGAME_control(18, nullptr, 0), 0);
}

TEST_F(NetGame, ErrorFlagsByTheirCauses)
{
    // Command 12 returns the causes as bits in one value. The test stores 0 between the parts,
    // since a bit that was set stays set.
    g_calls.clear();
    NETFAKE_start({4, true, 1, 1});
    NETGAME_control(45, reinterpret_cast<void *>(recordingCallback), 0);
    // Flag 1: a barrier counter carrying our own index.
    NETFAKE_deliver(1, NETFAKE_hostCommand(0, 3, 5));
    EXPECT_EQ(NETGAME_control(12, nullptr, 0) & 1, 1);
    NETSTATE().errors.store(0);
    // Flag 2: the same frame counter with another frame byte.
    NETGAME_control(25, nullptr, 9);
    NETGAME_control(25, nullptr, 9); // stamp 0
    std::vector<uint8_t> own = pad(1);
    {
        // The stamp has to be in place before the input is queued, because the record takes it
        // from here.
        NetLockHold hold;
        NETSTATE().framestamp = 0x0103;
    }
    NETGAME_control(26, own.data(), INPUT);
    NETGAME_sendQueued();
    Record theirs = NETFAKE_record(1, 1, 0, pad(2));
    // The stamp travels low byte first, so the peer's record says 0x0203 against the local 0x0103.
    // The low byte 3 matches and pairs the two records; the high bytes 2 and 1 differ, which is
    // the fault to be found.
    theirs[1] = 0x03;
    theirs[2] = 0x02;
    NETFAKE_deliver(1, theirs);
    NETGAME_outOfStep();
    EXPECT_EQ(NETGAME_control(12, nullptr, 0), 2);
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), 300), g_calls.end()) << "callback command 3";
    NETSTATE().errors.store(0);
    // Flag 8: the last peer gone; the callback hears commands 1 and 2.
    g_calls.clear();
    // Machine 1 is the only peer, so losing it leaves nobody. The log must then hold 100, command
    // 1 with value 0, and 201, command 2 with value 1.
    NETGAME_onDisconnect(&NETGAME_machine(1)->connection);
    EXPECT_EQ(NETGAME_control(12, nullptr, 0), 8);
    EXPECT_EQ(NETGAME_control(13, nullptr, 0), 0);
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), 100), g_calls.end());
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), 201), g_calls.end());
    NETFAKE_end();
    // Flag 16: no free element.
    NETFAKE_start({4, true, 1, 1});
    // With machine 1 refusing records, the queued ones keep their elements. Ten commands more than
    // there are elements then run the pool dry.
    NETFAKE_refuse(1, true);
    for (int i = 0; i < NET_ELEMENTS + 10; i++)
        NETGAME_control(28, nullptr, i);
    EXPECT_EQ(NETGAME_control(12, nullptr, 0) & 16, 16);
}

// A mode-4 session runs the error abort from its start; the connect
// deadline's own check still ends a wait at its span and sets error bit 0,
// which then stays until the session stops.
TEST_F(NetGame, TheConnectDeadlineEndsAtItsSpanWhateverTheAbortCheck)
{
    // A span of 0 selects the default of 30000 ticks, not a wait that ends at once.
    struct Case {
        int32_t span, ticks;
    } cases[] = {{50, 50}, {1, 1}, {0, 30000}};
    for (const Case &c : cases) {
        NETGAME_setConnectTicks(c.span);
        NETFAKE_start({4, true, 1, 1});
        NETGAME_control(7, nullptr, 0); // the deadline counts from here
        EXPECT_EQ(NETGAME_connectAborted(), 0) << c.span;
        NETFAKE_ticks(c.ticks);
        // The deadline itself still belongs to the wait: with a span of 50, tick 50 answers 0 and
        // tick 51 answers 1.
        EXPECT_EQ(NETGAME_connectAborted(), 0) << c.span << ": at the deadline";
        NETFAKE_ticks(1);
        EXPECT_EQ(NETGAME_connectAborted(), 1) << c.span << ": past it";
        EXPECT_EQ(NETGAME_control(12, nullptr, 0), 1) << c.span;
        EXPECT_EQ(NETGAME_aborted(), 0) << c.span << ": a stopped session has no abort check";
        NETFAKE_end();
    }
    // The span is set before NETFAKE_start and survives it, so it has to be put back to the
    // default for later tests.
    NETGAME_setConnectTicks(0);
}

TEST_F(NetGame, RecordsOfAnotherGenerationAreIgnored)
{
    NETFAKE_start({3, true, 1, 1});
    // The third argument is the generation, 1 here against the local 0. Such a record is skipped
    // without penalty: the sender stays connected and its next record counts.
    NETFAKE_deliver(1, NETFAKE_record(1, 1, 1, pad(5)));
    EXPECT_TRUE(NETGAME_machine(1)->input.empty());
    NETFAKE_deliver(1, NETFAKE_record(1, 1, 0, pad(5)));
    EXPECT_EQ(NETGAME_machine(1)->input.count, 1);
    EXPECT_TRUE(NETFAKE_connected(1));
}

TEST_F(NetGame, ControlValueTakenWithAnotherValueStaysFirst)
{
    NETGAME_control(0, nullptr, 0);
    // Command 28 queues a value, 30 shows the first one, and 29 takes the first only if it equals
    // the value asked for. Asking for 8 while 7 is first returns 0 and leaves both in place.
    NETGAME_control(28, nullptr, 7);
    NETGAME_control(28, nullptr, 8);
    EXPECT_EQ(NETGAME_control(29, nullptr, 8), 0);
    EXPECT_EQ(NETGAME_control(30, nullptr, 0), 7);
    EXPECT_EQ(NETGAME_control(29, nullptr, 7), 7);
    EXPECT_EQ(NETGAME_control(30, nullptr, 0), 8);
}

TEST_F(NetGame, BlocksSplitIntoPiecesAndArriveWhole)
{
    // State 3 is a whole block in one record; 0, 1 and 2 are the first, middle and last piece. A
    // record holds up to 245 payload bytes, and the first piece of a split block carries only its
    // checksum and total. So 246 bytes travel as that piece, then 245 bytes, then 1; 490 as that
    // piece and twice 245.
    struct Row {
        int32_t length;
        std::vector<int> states; // piece states on the wire
        int lastLength;
    } rows[] = {
        {245, {3}, 245},
        {246, {0, 1, 2}, 1},
        {490, {0, 1, 2}, 245},
        {0, {3}, 0},
    };
    for (const Row &row : rows) {
        NETFAKE_start({4, false, 1, 1});
        std::vector<uint8_t> data((size_t)row.length);
        // The pattern repeats only after 256 bytes, so pieces of 245 joined in the wrong order
        // would not compare equal.
        for (size_t i = 0; i < data.size(); i++)
            data[i] = (uint8_t)(i * 7);
        ASSERT_EQ(NETGAME_control(31, data.data(), row.length), 1);
        NETFAKE_ticks(6);
        std::vector<Record> wire = NETFAKE_taken(0);
        std::vector<int> states;
        for (const Record &r : wire)
            states.push_back(r[0] >> 6);
        EXPECT_EQ(states, row.states) << row.length;
        EXPECT_EQ(wire.back()[3], row.lastLength) << row.length;
        NETFAKE_end();
        // What went out, arriving on a host, is the block again.
        NETFAKE_start({4, true, 1, 1});
        for (Record r : wire) {
            // The low three bits of byte 0 name the sender, which must be the machine the record
            // comes from. Kind and piece state in the upper bits stay as they were sent.
            r[0] = (uint8_t)((r[0] & ~7) | 1);
            NETFAKE_deliver(1, r);
        }
        EXPECT_TRUE(NETFAKE_connected(1)) << row.length;
        std::vector<uint8_t> got(1000, 0xEE);
        int32_t taken = NETGAME_control(32, got.data(), (int32_t)got.size());
        // An empty block reports 1, because 0 already means that no block was handed over.
        EXPECT_EQ(taken, row.length ? row.length : 1) << row.length;
        EXPECT_EQ(std::memcmp(got.data(), data.data(), data.size()), 0) << row.length;
        NETFAKE_end();
    }
}

TEST_F(NetGame, ABlockLongerThanTheBufferIsDroppedAndTheNextStays)
{
    NETFAKE_start({4, true, 1, 1});
    NETFAKE_deliver(1, NETFAKE_record(1, 7, 3, std::vector<uint8_t>(20, 1)));
    NETFAKE_deliver(1, NETFAKE_record(1, 7, 3, std::vector<uint8_t>(4, 2)));
    uint8_t buffer[10] = {};
    // The 20-byte block does not fit in 10 bytes: the call returns 0 and removes it, so the second
    // call reaches the 4-byte block behind it.
    EXPECT_EQ(NETGAME_control(34, buffer, 10), 0);
    EXPECT_EQ(NETGAME_control(34, buffer, 10), 4);
    EXPECT_EQ(buffer[0], 2);
}

// Builds the opening piece of a split block, state 0: the checksum in payload bytes 1 and 2 and
// the total in bytes 3 to 6, both low byte first. A total of 300 is stored as 0x2C, 0x01, 0, 0.
Record first(int32_t sender, int kind, uint32_t total, uint16_t crc)
{
    std::vector<uint8_t> p(7, 0);
    p[1] = (uint8_t)crc;
    p[2] = (uint8_t)(crc >> 8);
    p[3] = (uint8_t)total;
    p[4] = (uint8_t)(total >> 8);
    p[5] = (uint8_t)(total >> 16);
    p[6] = (uint8_t)(total >> 24);
    return NETFAKE_record(sender, kind, 0, p);
}

// Hostile records: each is dropped and its sender with it; nothing else
// the session holds changes.
TEST_F(NetGame, HostileRecordsDropTheirSenderAndNothingElse)
{
    Record input = NETFAKE_record(1, 1, 0, pad(3));
    // One payload byte is missing while the length byte still says 9.
    Record cut = input;
    cut.pop_back();
    Record kindTwo = NETFAKE_record(1, 2, 0, pad(3));
    // The first byte 0x09 means sender 1 and kind 1, so the short rows are valid up to where they
    // end. The split-block rows announce 300 bytes: 245 + 245 runs past that, 245 alone falls
    // short, and 245 + 55 fits exactly, which leaves the checksum as the reason for the drop.
    struct Row {
        const char *name;
        bool host; // the local machine hosts (else the record comes from the host, 0)
        std::vector<Record> records;
    } rows[] = {
        {"no bytes", true, {Record{}}},
        {"one byte", true, {Record{0x09}}},
        {"four bytes", true, {Record{0x09, 0, 0, 0}}},
        {"length byte past the bytes", true, {cut}},
        {"wrong sender", true, {NETFAKE_record(2, 1, 0, pad(3))}},
        {"pause from a client", true, {NETFAKE_hostCommand(1, 7, 1)}},
        {"barrier counter 0", true, {NETFAKE_hostCommand(1, 3, 0)}},
        {"barrier counter 32", true, {NETFAKE_hostCommand(1, 3, 32)}},
        {"index 9 from the host", false, {NETFAKE_hostCommand(0, 1, 9)}},
        {"the host's own index", false, {NETFAKE_hostCommand(0, 1, 0)}},
        {"kind 2", true, {kindTwo}},
        {"middle piece with no block", true, {NETFAKE_record(1, 7, 1, std::vector<uint8_t>(245, 1))}},
        {"last piece with no block", true, {NETFAKE_record(1, 6, 2, std::vector<uint8_t>(10, 1))}},
        {"over 1 MiB", true, {first(1, 7, (1u << 20) + 1, 0)}},
        {"past the total",
         true,
         {first(1, 7, 300, 0), NETFAKE_record(1, 7, 1, std::vector<uint8_t>(245, 1)),
          NETFAKE_record(1, 7, 1, std::vector<uint8_t>(245, 1))}},
        {"last piece short",
         true,
         {first(1, 7, 300, 0), NETFAKE_record(1, 7, 2, std::vector<uint8_t>(245, 1))}},
        {"bad CRC",
         true,
         {first(1, 7, 300, 0x1234), NETFAKE_record(1, 7, 1, std::vector<uint8_t>(245, 1)),
          NETFAKE_record(1, 7, 2, std::vector<uint8_t>(55, 1))}},
        {"piece of another class",
         true,
         {first(1, 7, 300, 0), NETFAKE_record(1, 6, 1, std::vector<uint8_t>(245, 1))}},
    };
    for (const Row &row : rows) {
        // A host gets two peers, so that machine 2 can show that only the sender is dropped. A
        // client has no peer but the host.
        NETFAKE_start({3, row.host, row.host ? 2 : 1, 1});
        NetGameState &g = NETSTATE();
        int32_t from = row.host ? 1 : 0;
        // Taken before delivery, since two of the rows are host commands that carry an index and
        // must not renumber the local machine.
        uint32_t localIndex = g.local->index;
        for (const Record &r : row.records)
            NETFAKE_deliver(from, r);
        EXPECT_FALSE(NETFAKE_connected(from)) << row.name;
        if (row.host) {
            EXPECT_TRUE(NETFAKE_connected(2)) << row.name << ": the others play on";
        }
        EXPECT_EQ(g.local->index, localIndex) << row.name;
        EXPECT_EQ(g.paused.load(), 0) << row.name;
        EXPECT_TRUE(g.incoming.empty()) << row.name;
        EXPECT_TRUE(g.blocks.empty()) << row.name;
        // Bit 8 is masked out because a client that drops the host has lost its last peer, which
        // sets that flag rightly.
        EXPECT_EQ(g.errors.load() & ~8, 0) << row.name;
        NETFAKE_end();
    }
}

TEST_F(NetGame, InputOfAnotherLengthIsDroppedAtAssemblyWithItsSender)
{
    NETFAKE_start({3, true, 2, 0});
    std::vector<uint8_t> own = pad(1);
    NETGAME_control(26, own.data(), INPUT);
    // Five bytes make a well-formed record, so it is queued on arrival. The mismatch with the nine
    // local bytes shows only when the frame is put together, and then costs machine 1 its slot and
    // its connection.
    NETFAKE_deliver(1, NETFAKE_record(1, 1, 0, std::vector<uint8_t>(5, 9)));
    NETFAKE_deliver(2, NETFAKE_record(2, 1, 0, pad(4)));
    NETFAKE_ticks(4);
    uint8_t frame[250] = {};
    ASSERT_EQ(NETGAME_control(27, frame, 0), 4);
    EXPECT_EQ(frame[5 + INPUT], 0) << "its slot stays zero";
    EXPECT_EQ(frame[5 + 2 * INPUT], 4);
    EXPECT_FALSE(NETFAKE_connected(1));
    EXPECT_TRUE(NETFAKE_connected(2));
}

TEST_F(NetGame, CommandSendRefusesLengthsTheFrameCannotHold)
{
    NETFAKE_start({3, true, 1, 1});
    std::vector<uint8_t> big(246, 1);
    EXPECT_EQ(NETGAME_control(26, big.data(), 246), 0);
    // Eight slots share 245 payload bytes: 8 * 30 = 240 fits, 8 * 31 = 248 does not. The link
    // session below takes input up to the full 245.
    EXPECT_EQ(NETGAME_control(26, big.data(), 31), 0) << "above 30 on the star";
    EXPECT_NE(NETGAME_control(26, big.data(), 30), 0);
    NETFAKE_end();
    NETFAKE_start({4, true, 1, 1});
    EXPECT_NE(NETGAME_control(26, big.data(), 245), 0);
}

TEST_F(NetGame, NameBlocksWithCountsTheBlockCannotHoldAreIgnored)
{
    // A name block is a 4-byte tag, a 4-byte count and 70 bytes per machine: 148 bytes for two,
    // 568 for eight. The rows keep one of these lengths and spoil the count or the tag.
    auto names = [](uint32_t count, size_t length) {
        std::vector<uint8_t> block(length, 0);
        std::memcpy(block.data(), "eman", 4);
        block[4] = (uint8_t)count;
        return block;
    };
    struct Row {
        const char *name;
        std::vector<uint8_t> block;
        int32_t taken;
    } rows[] = {
        {"count 0", names(0, 148), 0},
        {"count 9", names(9, 568), 0},
        {"count 3 in 148 bytes", names(3, 148), 0},
        {"not eman", std::vector<uint8_t>(148, 'x'), 0},
        {"count 2", names(2, 148), 1},
    };
    for (const Row &row : rows) {
        NETFAKE_start({4, false, 1, 1});
        NETGAME_sendBlock(1, row.block.data(), (int32_t)row.block.size());
        for (Record r : NETFAKE_taken(0)) {
            // The client's own block is sent back to it as if from the host: clearing the low
            // three bits makes the sender 0.
            r[0] = (uint8_t)(r[0] & ~7);
            NETFAKE_deliver(0, r);
        }
        uint8_t infos[8 * 70];
        // Starts at -1 so that a refused block can be seen to leave the count untouched. Refused
        // or not, the block is gone from the queue afterwards.
        int32_t count = -1;
        EXPECT_EQ(NETGAME_exchangeNames(infos, &count), row.taken) << row.name;
        EXPECT_EQ(count, row.taken ? 2 : -1) << row.name;
        EXPECT_TRUE(NETSTATE().blocks.empty()) << row.name << ": consumed";
        EXPECT_TRUE(NETFAKE_connected(0)) << row.name;
        NETFAKE_end();
    }
}

TEST_F(NetGame, ResyncStepsInTheirOrderOnHostAndClient)
{
    for (bool host : {true, false}) {
        NETFAKE_start({4, host, 1, 1});
        int32_t peer = host ? 1 : 0;
        // The peer has to answer the barriers for the resync to get through. A host also needs
        // sub-command 2 from the client, which is delivered beforehand.
        NETFAKE_echo(peer, true);
        if (host)
            NETFAKE_deliver(peer, NETFAKE_hostCommand(peer, 2, 0));
        NETGAME_control(25, nullptr, 3);
        NETGAME_control(24, nullptr, 0);
        std::vector<int> subs;
        for (const Record &r : NETFAKE_taken(peer))
            subs.push_back(subOf(r));
        EXPECT_EQ(subs, host ? std::vector<int>({2, 2}) : std::vector<int>({2, 2, 2})) << host;
        EXPECT_EQ(NETSTATE().lockstep, 0) << "the middle step";
        std::vector<uint8_t> own = pad(1);
        // Lock step is switched on again by hand because a link host without it keeps its input to
        // itself, as the routing table shows, and nothing would reach the wire.
        NETSTATE().lockstep = 1;
        NETGAME_control(26, own.data(), INPUT);
        NETFAKE_ticks(1);
        std::vector<Record> after = NETFAKE_taken(peer);
        ASSERT_FALSE(after.empty());
        // Bytes 1 and 2 are the stamp, low byte first; counting has to begin again at 0 on both
        // sides.
        EXPECT_EQ(after[0][1] | after[0][2] << 8, 0) << "the first record after a resync";
        NETFAKE_end();
    }
}

TEST_F(NetGame, BarrierCounterRunsOneToThirtyOne)
{
    NETFAKE_start({4, false, 1, 1});
    NETFAKE_echo(0, true);
    // Starts just below the wrap: 30 goes to 31 and then to 1. The counter skips 0, which a
    // receiver refuses just as it refuses 32.
    NETSTATE().local->barrier = 30;
    std::vector<uint32_t> counters;
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(NETGAME_control(23, nullptr, 0), 1);
        counters.push_back(NETSTATE().local->barrier);
    }
    EXPECT_EQ(counters, std::vector<uint32_t>({31, 1, 2}));
}

TEST_F(NetGame, PingOnTheFakeLinkTakesATick)
{
    NETFAKE_start({4, false, 1, 1});
    NETFAKE_echo(0, true);
    int32_t trip = NETGAME_control(46, nullptr, 50);
    EXPECT_GE(trip, 1);
    EXPECT_LE(trip, 2);
}

} // namespace
