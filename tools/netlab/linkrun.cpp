// Packets: byte 0 the kind (1 data, 2 echo, 3 done); data carries its index
// (4 bytes) and the send time (8 bytes), then bytes that follow from the
// index, so an altered byte anywhere shows.
#include "tools/netlab/linkrun.h"

#include "engine/thread/thread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace {

enum : uint8_t { KIND_DATA = 1, KIND_ECHO = 2, KIND_DONE = 3 };

// Shared by LINKRUN_run and the two connection handlers. The lock guards the queue, the times and
// the counters; connection belongs to g_table's lock, and dropped is atomic so that lost() can set
// it without waiting.
struct RunState {
    Connection *connection = nullptr;
    std::mutex lock;
    std::deque<uint64_t> echoes; // times to send back
    std::vector<double> roundtrips;
    int32_t delivered = 0;
    int32_t inorder = 0;
    int32_t altered = 0;
    int64_t bytes = 0;
    bool peerdone = false;
    std::atomic<bool> dropped{false};
};

// An entry keeps its connection pointer after a run. The same address finds it again and
// LINKRUN_prepare clears its counts; a ninth different address gets no entry.
constexpr int RUNS = 8;
RunState g_runs[RUNS];
std::mutex g_table;

RunState *stateof(Connection *connection, bool make)
{
    std::lock_guard<std::mutex> hold(g_table);
    for (RunState &run : g_runs) {
        if (run.connection == connection)
            return &run;
    }
    if (!make)
        return nullptr;
    for (RunState &run : g_runs) {
        if (!run.connection) {
            run.connection = connection;
            return &run;
        }
    }
    return nullptr;
}

uint64_t nowus()
{
    using namespace std::chrono;
    // A send time comes back in the echo to the end that wrote it, so the clocks of the two ends
    // need not agree.
    return (uint64_t)duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

uint8_t filler(uint32_t index, int32_t at)
{
    // Index 2 at byte 13 gives 262 + 91 + 3 = 356, kept as 100. Position and index both enter, so
    // bytes shifted within a packet or taken from its neighbour show too.
    return (uint8_t)(index * 131u + (uint32_t)at * 7u + 3u);
}

void putu(uint8_t *at, uint64_t value, int bytes)
{
    // Lowest byte first, whatever the host's order: 0x0102 in four bytes is 02 01 00 00.
    for (int i = 0; i < bytes; i++)
        at[i] = (uint8_t)(value >> (8 * i));
}

uint64_t getu(const uint8_t *at, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; i++)
        value |= (uint64_t)at[i] << (8 * i);
    return value;
}

int32_t receive(Connection *connection, const void *data, int32_t length)
{
    RunState *run = stateof(connection, false);
    if (!run || length < 1)
        return 1;
    const auto *bytes = static_cast<const uint8_t *>(data);
    std::lock_guard<std::mutex> hold(run->lock);
    // An echo too short to hold its 8-byte time matches no branch and is counted as altered at the
    // end.
    if (bytes[0] == KIND_ECHO && length >= 9) {
        run->roundtrips.push_back((double)(nowus() - getu(bytes + 1, 8)) / 1000.0);
    } else if (bytes[0] == KIND_DONE) {
        run->peerdone = true;
    } else if (bytes[0] == KIND_DATA && length == LINKRUN_PACKET) {
        uint32_t index = (uint32_t)getu(bytes + 1, 4);
        bool whole = true;
        for (int32_t at = 13; at < length; at++)
            whole = whole && bytes[at] == filler(index, at);
        // An altered payload is still counted as delivered and echoed, since the sender waits for
        // one echo per packet.
        if (!whole)
            run->altered++;
        // The count so far is the index expected next. Arrivals 0, 2, 1 give one in order: 2 meets
        // a count of 1, and 1 meets a count of 2.
        if ((int32_t)index == run->delivered)
            run->inorder++;
        run->delivered++;
        run->bytes += length;
        run->echoes.push_back(getu(bytes + 5, 8));
    } else {
        run->altered++;
    }
    return 1;
}

int32_t lost(Connection *connection)
{
    if (RunState *run = stateof(connection, false))
        run->dropped = true;
    return 0;
}

} // namespace

void LINKRUN_prepare(Connection *connection)
{
    RunState *run = stateof(connection, true);
    if (run) {
        std::lock_guard<std::mutex> hold(run->lock);
        run->echoes.clear();
        run->roundtrips.clear();
        run->delivered = run->inorder = run->altered = 0;
        run->bytes = 0;
        run->peerdone = false;
        run->dropped = false;
    }
    // Set even when the table is full; receive() then drops what comes, and LINKRUN_run returns an
    // empty result.
    connection->receive = receive;
    connection->disconnect = lost;
}

LinkRun LINKRUN_run(Connection *connection, int32_t packets, double seconds)
{
    LinkRun result;
    RunState *run = stateof(connection, false);
    if (!run)
        return result;
    uint64_t start = nowus();
    uint64_t end = start + (uint64_t)(seconds * 1e6);
    bool donesent = false;
    uint8_t packet[LINKRUN_PACKET];
    for (;;) {
        if (run->dropped || nowus() > end)
            break;
        bool progress = false;
        uint64_t echo = 0;
        bool haveecho = false;
        {
            // The time is only copied here and the lock let go before sending, because receive()
            // takes the same lock and would be held up by a slow send.
            std::lock_guard<std::mutex> hold(run->lock);
            if (!run->echoes.empty()) {
                echo = run->echoes.front();
                haveecho = true;
            }
        }
        if (haveecho && CONN_space(connection) != 0) {
            packet[0] = KIND_ECHO;
            putu(packet + 1, echo, 8);
            if (CONN_sendpacket(connection, packet, 9)) {
                std::lock_guard<std::mutex> hold(run->lock);
                // Removed only once the send was accepted, so a refused echo is tried again. The
                // front is still the one sent, as receive() adds at the back.
                run->echoes.pop_front();
                progress = true;
            }
        } else if (result.sent < packets && CONN_space(connection) != 0) {
            uint32_t index = (uint32_t)result.sent;
            packet[0] = KIND_DATA;
            putu(packet + 1, index, 4);
            // Stamped anew on each try, so the wait after a refused send does not count in the
            // round trip.
            putu(packet + 5, nowus(), 8);
            for (int32_t at = 13; at < LINKRUN_PACKET; at++)
                packet[at] = filler(index, at);
            if (CONN_sendpacket(connection, packet, LINKRUN_PACKET)) {
                result.sent++;
                progress = true;
            }
        }
        bool mine;
        bool theirs;
        {
            std::lock_guard<std::mutex> hold(run->lock);
            // This end is through when its packets are sent, their echoes are back and it owes
            // none. The other test needs the peer's packets and its done, so both ends must be
            // given the same packet count.
            mine = result.sent == packets && (int32_t)run->roundtrips.size() >= packets && run->echoes.empty();
            theirs = run->delivered >= packets && run->peerdone;
        }
        // Sent once; donesent stays false after a refused send, and a later round tries again.
        if (mine && !donesent && CONN_space(connection) != 0) {
            packet[0] = KIND_DONE;
            donesent = CONN_sendpacket(connection, packet, 1) != 0;
        }
        if (donesent && theirs) {
            result.finished = true;
            break;
        }
        if (!progress)
            THREAD_sleep(1);
    }
    // The last acknowledgements still have to reach the peer.
    if (result.finished)
        THREAD_sleep(300);
    double elapsed = (double)(nowus() - start) / 1e6;
    std::lock_guard<std::mutex> hold(run->lock);
    result.delivered = run->delivered;
    result.inorder = run->inorder;
    result.altered = run->altered;
    result.echoes = (int32_t)run->roundtrips.size();
    result.dropped = run->dropped;
    if (!run->roundtrips.empty()) {
        std::vector<double> sorted = run->roundtrips;
        // Only the middle element has to be in place, so a full sort is not needed. An even count
        // takes the upper middle: 10, 20, 30, 40 gives 30.
        std::nth_element(sorted.begin(), sorted.begin() + (long)sorted.size() / 2, sorted.end());
        result.roundtripms = sorted[sorted.size() / 2];
    }
    // Whole data packets count, head included: 1000 packets in 20 seconds make 12500 bytes/s.
    result.bytespersecond = elapsed > 0 ? (double)run->bytes / elapsed : 0;
    return result;
}
