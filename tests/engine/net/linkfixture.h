// The fixture of the link tests: heap 0, the timer left stopped so that only
// the test turns ticks, two connections and a wire between them, and what
// each connection delivered and reported.
#pragma once

#include "engine/net/conn.h"
#include "engine/timer/timer.h"
#include "tests/support/heap_zero.h"
#include "tests/support/netbytes.h"
#include "tests/support/netwire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class LinkTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        TIMER_hold();
        CONNpackettimeout.store(400);
        current() = this;
    }

    void TearDown() override
    {
        for (Connection *connection : {&a_, &b_}) {
            if (connection->layer)
                CONN_close(connection);
        }
        if (wire_)
            netwire_destroy(wire_);
        current() = nullptr;
        TIMER_release();
        HeapZeroTest::TearDown();
    }

    void makewire(bool datagram, uint64_t seed = 1)
    {
        wire_ = netwire_create(datagram, seed);
        for (Connection *connection : {&a_, &b_}) {
            connection->receive = keep;
            connection->disconnect = lost;
            connection->timeout = askedtimeout;
        }
    }

    bool openpair(const LayerMethods *layer, int32_t packetsize = 250, int32_t window = 4)
    {
        return netwire_openpair(wire_, &a_, &b_, layer, packetsize, window) != 0;
    }

    bool openraw(const LayerMethods *layer, const std::vector<uint8_t> &hello, int32_t packetsize = 250,
                 int32_t window = 4)
    {
        return netwire_openraw(wire_, &a_, layer, packetsize, window, hello) != 0;
    }

    void turns(int n)
    {
        for (int i = 0; i < n; i++)
            netwire_turn(wire_);
    }

    // What a wrote since the last look: datagrams, or a stream split into
    // packets of that header size.
    std::vector<NetBytes> written(size_t header)
    {
        std::vector<NetBytes> pieces = netwire_takewritten(wire_, 0);
        if (netwire_transport(wire_)->datagram || pieces.empty())
            return pieces;
        return netsplit(pieces[0], header);
    }

    // Bytes from the raw peer, read by a at the next turn.
    void inject(const NetBytes &bytes) { netwire_inject(wire_, 0, bytes.data(), (int32_t)bytes.size()); }

    std::vector<std::string> delivered(int s) const { return got_[s]; }

    int side(Connection *connection) const { return connection == &a_ ? 0 : 1; }

    static LinkTest *&current()
    {
        static LinkTest *test = nullptr;
        return test;
    }

    static int32_t keep(Connection *connection, const void *data, int32_t length)
    {
        LinkTest *test = current();
        int s = test->side(connection);
        if (test->refusals_[s] > 0) {
            test->refusals_[s]--;
            test->refused_[s]++;
            return 0;
        }
        test->got_[s].emplace_back(static_cast<const char *>(data), (size_t)length);
        return 1;
    }

    static int32_t lost(Connection *connection)
    {
        current()->lost_[current()->side(connection)]++;
        return 0;
    }

    static int32_t askedtimeout(Connection *connection)
    {
        LinkTest *test = current();
        int s = test->side(connection);
        test->asked_[s]++;
        return test->timeoutanswer_[s];
    }

    NetWire *wire_ = nullptr;
    Connection a_{};
    Connection b_{};
    std::vector<std::string> got_[2];
    int refusals_[2] = {0, 0};
    int refused_[2] = {0, 0};
    int lost_[2] = {0, 0};
    int asked_[2] = {0, 0};
    int32_t timeoutanswer_[2] = {0, 0};
};

// Two connections over a wire of their own for a long run, on heap 0 with
// the timer held; everything closed and freed at the end.
struct LinkSoak {
    NetWire *wire = nullptr;
    Connection a{};
    Connection b{};

    LinkSoak(bool datagram, uint64_t seed)
    {
        MEM_resetheaps();
        MEM_defaultflags = 0;
        MEM_init(8 << 20);
        TIMER_hold();
        CONNpackettimeout.store(400);
        wire = netwire_create(datagram, seed);
    }

    bool open(const LayerMethods *layer, int32_t packetsize = 250, int32_t window = 4)
    {
        return netwire_openpair(wire, &a, &b, layer, packetsize, window) != 0;
    }

    ~LinkSoak()
    {
        for (Connection *connection : {&a, &b}) {
            if (connection->layer)
                CONN_close(connection);
        }
        netwire_destroy(wire);
        TIMER_release();
        MEM_shutdown();
    }
};

// The faults of the long runs: 10 % loss, 5 % duplication, half the writes
// overtaken by up to 3 later ones, 1 % corruption.
inline NetWireFaults soakfaults()
{
    NetWireFaults faults;
    faults.loss = 0.10;
    faults.duplicate = 0.05;
    faults.reorder = 0.5;
    faults.span = 4;
    faults.corrupt = 0.01;
    return faults;
}

template <typename Stats>
struct SoakOutcome {
    NetRun run;
    Stats stats[2]; // a's and b's
};

// N packets each way through the layer between two fresh connections.
template <typename Stats>
SoakOutcome<Stats> soakrun(const LayerMethods *layer, bool datagram, uint64_t seed, const NetWireFaults &faults,
                           int32_t packets, bool reliable, int (*statsof)(Connection *, Stats *))
{
    LinkSoak soak(datagram, seed);
    SoakOutcome<Stats> outcome{};
    EXPECT_TRUE(soak.open(layer));
    netwire_setfaults(soak.wire, faults);
    outcome.run = netwire_run(soak.wire, &soak.a, &soak.b, packets, 250, 400000, reliable);
    statsof(&soak.a, &outcome.stats[0]);
    statsof(&soak.b, &outcome.stats[1]);
    return outcome;
}

inline void expectallonceinorder(const NetRun &run, int32_t packets)
{
    EXPECT_TRUE(run.finished);
    for (const NetRunSide &side : run.sides) {
        EXPECT_EQ(side.inorder, packets);
        EXPECT_EQ(side.delivered, packets);
        EXPECT_EQ(side.duplicates, 0);
        EXPECT_EQ(side.altered, 0);
    }
}
