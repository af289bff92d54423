// Interim network game layer: no peers of its own; a session is the
// scripted one of netpeer.h. This machine's port record goes straight back
// as the whole port table (port 0), queued under a lock because the record
// is sent from the tick timer's thread and fetched on the main thread; every
// released key then reaches the front end even when several ticks pass
// between two frames. A table source, when one is set, supplies the whole
// table at each fetch instead.
#include "game/comm/netgame.h"

#include "game/comm/netloop.h"
#include "game/comm/netpeer.h"

#include "engine/thread/lock.h"

#include <cstring>
#include <deque>

namespace {

constexpr int RECORD_BYTES = 9;
constexpr int TABLE_OFFSET = 5;
constexpr int PORTS = 8;
// About a second of input ticks at the input rate of 30.
constexpr int QUEUE_RECORDS = 32;

struct NetgameState {
    LockHandle lock = nullptr;
    uint8_t queue[QUEUE_RECORDS][RECORD_BYTES] = {};
    int head = 0;
    int count = 0;
    NetLoopSource source = nullptr;
    // Control values live on the main thread only.
    std::deque<int32_t> controls;
    int32_t protocol = 0;
};
NetgameState g_netgame;

LockHandle lock()
{
    // Created by command 0 on the main thread before the timer ticks; the
    // fallback only serves callers that skip it (tests of single commands).
    if (!g_netgame.lock)
        g_netgame.lock = LOCK_create();
    return g_netgame.lock;
}

void send(const uint8_t *record)
{
    LockHold hold(lock());
    // A full queue drops its oldest record: the newest input matters most.
    if (g_netgame.count == QUEUE_RECORDS) {
        g_netgame.head = (g_netgame.head + 1) % QUEUE_RECORDS;
        g_netgame.count--;
    }
    int tail = (g_netgame.head + g_netgame.count) % QUEUE_RECORDS;
    std::memcpy(g_netgame.queue[tail], record, RECORD_BYTES);
    g_netgame.count++;
}

int32_t receive(uint8_t *buffer)
{
    LockHold hold(lock());
    if (g_netgame.source) {
        g_netgame.head = g_netgame.count = 0;
        g_netgame.source(buffer + TABLE_OFFSET);
        return 1;
    }
    if (g_netgame.count == 0)
        return 0;
    std::memset(buffer + TABLE_OFFSET, 0, PORTS * RECORD_BYTES);
    std::memcpy(buffer + TABLE_OFFSET, g_netgame.queue[g_netgame.head], RECORD_BYTES);
    g_netgame.head = (g_netgame.head + 1) % QUEUE_RECORDS;
    g_netgame.count--;
    return 1;
}

void flush()
{
    LockHold hold(lock());
    g_netgame.head = 0;
    g_netgame.count = 0;
}

} // namespace

int32_t NETGAME_control(int32_t command, void *pointer, int32_t value)
{
    uint8_t *bytes = static_cast<uint8_t *>(pointer);
    switch (command) {
    case 0:
        lock();
        flush();
        return 0;
    case 1:
        flush();
        return 0;
    case 26:
        if (bytes)
            send(bytes);
        return 0;
    case 27:
        return bytes ? receive(bytes) : 0;
    case 7:
        NETPEER_stop();
        return 0;
    case 9:
        // The script's host is machine 0.
        return 0;
    case 10:
        return NETPEER_inSession() ? NETPEER_localIndex() : 0;
    case 11:
        return NETPEER_inSession() ? NETPEER_isHost() : 1;
    case 13:
        return NETPEER_inSession();
    case 14:
        // The script's machines are indexes 0 up to the number of the others.
        if (!NETPEER_inSession())
            return value == 0 ? 1 : 0;
        return value >= 0 && value <= NETPEER_machines() && value < 8 ? 1 : 0;
    case 15:
        return NETPEER_inSession() ? NETPEER_machines() : 0;
    case 17:
        return NETPEER_inSession() ? NETPEER_machines() + 1 : 1;
    case 28:
        // Every machine receives its own control values as well.
        if (NETPEER_inSession())
            NETPEER_record(&value, (int32_t)sizeof value);
        g_netgame.controls.push_back(value);
        return value;
    case 29:
        if (g_netgame.controls.empty() || g_netgame.controls.front() != value)
            return 0;
        g_netgame.controls.pop_front();
        return value;
    case 30:
        return g_netgame.controls.empty() ? 0 : g_netgame.controls.front();
    case 23:
        // The script's machines are always there: the barrier passes at once.
        return NETPEER_inSession();
    case 31:
        // The poster keeps a copy among its own received blocks.
        if (!NETPEER_inSession())
            return 0;
        NETPEER_record(pointer, value);
        NETPEER_post(pointer, value);
        return 1;
    case 32: {
        // The buffer's size comes in value: a longer block is dropped.
        int32_t length = NETPEER_inSession() && value > 0 ? NETPEER_takePosted(pointer, value) : 0;
        return length > 0 ? length : 0;
    }
    case 33:
        if (!NETPEER_inSession())
            return 0;
        NETPEER_record(pointer, value);
        return 1;
    case 34:
    case 35: {
        // Nothing waits for more: the script holds every block there will be.
        int32_t length = NETPEER_inSession() && value > 0 ? NETPEER_take(pointer, value) : 0;
        return length > 0 ? length : 0;
    }
    default:
        // No clock held (18), nothing to draw without an update (21), no
        // game to stop (7).
        return 0;
    }
}

void NETLOOP_setSource(NetLoopSource source)
{
    LockHold hold(lock());
    g_netgame.source = source;
}

void NETLOOP_queueControl(int32_t value)
{
    g_netgame.controls.push_back(value);
}

void NETLOOP_clearControls()
{
    g_netgame.controls.clear();
}

void NETLOOP_setProtocolAvailable(int32_t available)
{
    g_netgame.protocol = available ? 1 : 0;
}

int32_t NETGAME_protocolAvailable()
{
    return g_netgame.protocol;
}
