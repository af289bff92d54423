// The network game layer's entry: NETGAME_control and its commands, the
// state, the eight machine records and the element pool, start-up and
// shutdown, starting, connecting and stopping a session, renumbering and
// the per-tick service on the secondary timer.
#include "game/comm/netgame.h"

#include "game/comm/netloop.h"
#include "game/comm/netstate.h"

#include "engine/debug/print.h"
#include "engine/gfx/window.h"
#include "engine/net/netlink.h"
#include "engine/net/packet.h"
#include "engine/net/serial.h"
#include "engine/net/tapipkt.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// The main thread and the timer's tick both work on this state, which is why NetLockHold guards
// its lists and queues and the polled flags are atomic words.
NetGameState g_net;
// The connect deadline's span from a start or stop; a test tool shortens it.
int32_t g_connectTicks = 30000;

// The source of a run outside a session that plays a script.
NetLoopSource g_source = nullptr;
std::atomic<NetRecordSource> g_recordSource{nullptr};
// -1 leaves the answer to NETLOBBY_available; 0 or 1 replaces it.
int32_t g_protocolOverride = -1;
// Filled by the outermost NETGAME_enterMain and put back by the NETGAME_leaveMain that matches it.
Window g_savedWindows[2];
// The peer's connection keeps a pointer to this link or to g_tapi, so both must outlive the
// connection. One of each is enough, as these modes have a single peer.
SerialLink g_serial;
TapiLink g_tapi;
char g_serialDevice[256] = {};

std::mutex g_wakeMutex;
std::condition_variable g_wake;

// In force until command 45 sets another. NETGAME_onDisconnect passes value 0 with event 1, so
// this answers 0, which lets a mode 3 host go on after its last peer has left.
int32_t defaultCallback(int32_t, int32_t, int32_t value)
{
    return value == 1 ? 1 : 0;
}

// Used where the connect deadline must not count: in modes 3 and 4 from the start, otherwise once
// connect() has succeeded.
int32_t errorAbort()
{
    return g_net.errors.load();
}

// Passing the deadline sets error bit 1, which stays set until clearSession(), so each later check
// aborts too.
int32_t connectAbort()
{
    if (TIMER_since(TIMER_ticks(), g_net.connectdeadline) > 0)
        g_net.errors.fetch_or(1);
    return g_net.errors.load();
}

// Shared by startup, start and stop. It writes to the local machine's record, so g_net.local must
// be set before the first call.
void clearSession()
{
    g_net.sendhold.store(0);
    g_net.twomachine = 0;
    g_net.insession.store(0);
    g_net.indexassigned.store(0);
    g_net.hostindex = 0;
    g_net.errors.store(0);
    // Counted from this reset, so every start gets the full span: at 100 ticks a second, 30000
    // ticks are five minutes.
    g_net.connectdeadline = TIMER_after(TIMER_ticks(), g_connectTicks);
    g_net.peermask = g_net.fullmask = g_net.hostmask = 0;
    g_net.local->barrier = 0;
    g_net.toggle = 0;
}

// Runs on the secondary timer's thread.
void tick()
{
    NetLockHold hold;
    bool host = g_net.local->index == g_net.hostindex;
    if (g_net.insession.load() && host && g_net.errors.load() == 0)
        NETGAME_outOfStep();
    // The host assembles frames for everyone, but in a two-machine lockstep session both ends
    // assemble their own. Sending comes last, so what this tick has queued can leave at once.
    if (host || (g_net.twomachine && g_net.lockstep))
        NETGAME_assembleFrame();
    NETGAME_sendQueued();
}

// The lock, the element pool and the queues must exist before TIMER_addtick, because the tick may
// run on its own thread from that moment and uses them.
void startup()
{
    g_net.lock = LOCK_create();
    CONN_init();
    CONNpackettimeout.store(1500);
    g_net.elements = std::make_unique<PacketElement[]>(NET_ELEMENTS);
    g_net.freelist = NetQueue{};
    for (int i = 0; i < NET_ELEMENTS; i++)
        g_net.freelist.push((uint16_t)i);
    // Index and array position agree only at first. NETGAME_swapIndexes and renumber() change the
    // index later, so a machine must be looked up with NETGAME_machine and not by position.
    for (int i = 0; i < NET_MACHINES; i++) {
        MachineRecord &m = g_net.machines[i];
        m.list = NETLIST_FREE;
        m.index = (uint32_t)i;
    }
    g_net.local = &g_net.machines[0];
    g_net.local->list = NETLIST_LOCAL;
    g_net.callback = defaultCallback;
    clearSession();
    NETGAME_resetQueues();
    TIMER_addtick(tick);
    g_net.initialised = true;
}

void shutdown()
{
    if (!g_net.initialised)
        return;
    // Must come while initialised is still true, since stop() does nothing otherwise and the open
    // links would miss their orderly close.
    NETGAME_control(7, nullptr, 0);
    g_net.initialised = false;
    // The tick uses the lock and the elements, so it is taken off the timer before either is
    // released.
    TIMER_removetick(tick);
    {
        NetLockHold hold;
        for (MachineRecord &m : g_net.machines) {
            if (m.opened)
                CONN_close(&m.connection);
            m.opened = false;
            m.assembling.reset();
            m.input = NetQueue{};
        }
        g_net.blocks.clear();
        g_net.outqueue = g_net.incoming = g_net.controls = g_net.freelist = NetQueue{};
    }
    g_net.elements.reset();
    // The hold above sits in its own scope so that it has left the lock before the lock is
    // deleted.
    LOCK_delete(g_net.lock);
    g_net.lock = nullptr;
}

// The connection record of the peer across a cable (the serial template,
// the COM port of command 38) or a telephone line (the modem template, the
// modem of command 37; the number only on the originator, so that the
// other side answers).
void openSerial(MachineRecord *peer, bool modem)
{
    NETGAME_resetConnection(peer);
    if (modem) {
        g_tapi = TapiLink{};
        g_tapi.port = -1;
        g_tapi.modem = g_net.modem;
        if (g_net.originator)
            std::snprintf(g_tapi.number, sizeof g_tapi.number, "%s", g_net.phone);
        peer->connection.kind = CONN_ATMODEM;
        peer->connection.device = &g_tapi;
    } else {
        SERIAL_defaults(&g_serial, g_net.comport);
        // Written after SERIAL_defaults so that the name from NETGAME_setSerialDevice is the one
        // in force.
        std::snprintf(g_serial.device, sizeof g_serial.device, "%s", g_serialDevice);
        peer->connection.kind = CONN_SERIAL;
        peer->connection.device = &g_serial;
    }
    // These three lead back into the game layer: a lost link, arriving data, and the question
    // whether to give up, which lets an opening end at the connect deadline.
    peer->connection.disconnect = NETGAME_onDisconnect;
    peer->connection.receive = NETGAME_receive;
    peer->connection.abortcheck = [](Connection *) { return NETGAME_aborted(); };
    CONN_settimings(&peer->connection, modem ? CONN_OPENATMODEM : CONN_OPENSERIAL, NETLINK_rate());
}

int32_t startSerial(bool modem)
{
    g_net.twomachine = 1;
    MachineRecord *peer;
    {
        NetLockHold hold;
        MachineRecord *one = NETGAME_machine(1);
        // The answering side takes index 1 so that both ends number alike. An answerer at 0 swaps
        // with machine 1, its peer record becomes 0, and hostindex is 0; the originator stays 0,
        // sees its peer as 1, and also has hostindex 0.
        if (!g_net.originator && g_net.local->index != 1 && one && one->list == NETLIST_FREE)
            NETGAME_swapIndexes(g_net.local, one);
        peer = NETGAME_lowestOn(NETLIST_FREE);
        if (!peer)
            return 0;
        peer->barrier = 0;
        peer->list = NETLIST_CONNECTED;
        peer->assigned = true;
        g_net.peermask = (uint8_t)(g_net.peermask | 1u << peer->index);
        g_net.hostindex = g_net.originator ? g_net.local->index : peer->index;
        openSerial(peer, modem);
    }
    // Opened outside the lock, since this can take long and the tick needs the lock meanwhile. The
    // peer is already on the connected list by then, so records that arrive early find their
    // machine.
    int32_t opened = CONN_open(&peer->connection, &PACKET_methods, modem ? &TAPIPKT_methods : &SERIAL_methods, 250, 4);
    NetLockHold hold;
    peer->opened = opened != 0;
    if (!opened) {
        // Only the peer's list and mask are undone here; index, host and flags are left for
        // stop().
        peer->list = NETLIST_FREE;
        g_net.peermask = 0;
        return 0;
    }
    g_net.insession.store(1);
    return 1;
}

// A running session is returned as it stands. Modes other than 1 to 4 open nothing and give 0.
// Every case leaves by break, because NETGAME_enterMain must be matched by NETGAME_leaveMain.
int32_t start()
{
    if (g_net.insession.load())
        return g_net.insession.load();
    // Stays set when the opening fails, so that the following stop() still waits for records in
    // flight.
    g_net.started = 1;
    NETGAME_enterMain();
    clearSession();
    g_net.abort = connectAbort;
    NETGAME_resetQueues();
    int32_t result = 0;
    switch (g_net.mode) {
    case 1:
    case 2:
        result = startSerial(g_net.mode == 2);
        break;
    case 3:
    case 4:
        g_net.twomachine = g_net.mode == 4;
        g_net.abort = errorAbort;
        result = NETGAME_openLobby();
        break;
    default:
        break;
    }
    {
        NetLockHold hold;
        // Needed after the opening because startSerial() may have changed both the local index and
        // the peer mask.
        NETGAME_recomputeMask();
    }
    NETGAME_leaveMain();
    return result;
}

// Renumbers after a stop: the local machine 0, the free ones 1, 2, ... in
// their order.
void renumber()
{
    NetLockHold hold;
    MachineRecord *order[NET_MACHINES];
    int count = 0;
    for (MachineRecord &m : g_net.machines)
        if (&m != g_net.local)
            order[count++] = &m;
    // Sorts by present index, not by array place. If the local machine was 1 and the others 0, 2,
    // 3 and so on, the local one becomes 0, the old 0 becomes 1, and 2 and 3 keep their numbers.
    for (int i = 1; i < count; i++)
        for (int j = i; j > 0 && order[j - 1]->index > order[j]->index; j--)
            std::swap(order[j - 1], order[j]);
    g_net.local->index = 0;
    for (int i = 0; i < count; i++) {
        order[i]->index = (uint32_t)(i + 1);
        order[i]->list = NETLIST_FREE;
    }
}

// The order matters: records settle first, machines are marked for closing, the links are closed,
// then the lobby, and only after that are the session state and the numbers reset.
void stop()
{
    if (!g_net.initialised)
        return;
    // Only a session has records in flight to let settle.
    bool active = g_net.started || g_net.insession.load();
    g_net.started = 0;
    if (active)
        NETGAME_waitTicks(20);
    {
        NetLockHold hold;
        // Only marked under the lock; NETGAME_closeList closes them without holding it.
        for (MachineRecord &m : g_net.machines)
            if (m.list == NETLIST_PENDING || m.list == NETLIST_CONNECTED)
                m.list = NETLIST_CLOSE;
    }
    POLL_system(0);
    NETGAME_closeList();
    if (g_net.mode == 3 || g_net.mode == 4)
        NETGAME_closeLobby();
    g_net.abort = nullptr;
    clearSession();
    NETGAME_resync(0, 0);
    // renumber() puts every record but the local one on the free list, so a machine marked for
    // closing since the first pass has to be closed before that.
    NETGAME_closeList();
    renumber();
}

// Whether the peer's reliable layer has acknowledged everything sent,
// the clock among it.
bool clockDelivered()
{
    NetLockHold hold;
    // A record still queued has no sequence number on the link yet, so the counts below would say
    // nothing about it.
    if (!g_net.outqueue.empty())
        return false;
    MachineRecord *peer = NETGAME_lowestOn(NETLIST_CONNECTED);
    PacketStats stats;
    // With nextsend at 5 the last record sent was 4, so a highest acknowledgement of 4 means
    // nothing is outstanding.
    return peer && PACKET_stats(&peer->connection, &stats) && stats.highestack + 1 == stats.nextsend;
}

// Opens the link, settles over a cable which end is host, and then meets the peer at the barrier.
// It returns 1 only when the barrier was passed; any failure goes through stop(), which leaves the
// layer ready for another try.
int32_t connect()
{
    if (g_net.insession.load())
        return g_net.insession.load();
    // Cleared before the link opens: the peer's time may come while this
    // end still waits its first 20 ticks.
    g_net.peertime.store(0);
    int32_t result = start();
    // Only a cable needs this exchange: over a telephone line command 37 has already said who
    // calls and who answers.
    if (result && g_net.mode == 1) {
        NETGAME_waitTicks(20);
        int32_t mine = TIMER_ticks();
        NETGAME_hostCommand(NETHOST_CLOCK, (uint32_t)mine);
        // Both ends must hold both times before either closes the first
        // link: an end that closed on the peer's time alone sent its close
        // to a peer still waiting for ours, which then met the barrier
        // alone while this end waited for it on the second link.
        while ((g_net.peertime.load() == 0 || !clockDelivered()) && !NETGAME_aborted() &&
               NETGAME_countOn(NETLIST_CONNECTED) > 0)
            NETGAME_waitTurn();
        // With the peer gone there is no link to restart; a barrier met
        // alone would report a session with nobody in it.
        if (NETGAME_countOn(NETLIST_CONNECTED) == 0) {
            result = 0;
        } else {
            int32_t theirs = g_net.peertime.load();
            NETGAME_waitTicks(20);
            stop();
            NETGAME_waitTicks(20);
            // The end with the higher clock becomes originator and so host: with 5200 here and
            // 4100 there, this end gets 1 and the other 0. It must be set before the second
            // start(), which numbers the machines by it.
            g_net.originator = mine > theirs ? 1 : 0;
            result = start();
            if (result)
                NETGAME_waitTicks(20);
        }
    }
    g_net.insession.store(result ? 1 : 0);
    if (g_net.insession.load() && !NETGAME_barrier())
        g_net.insession.store(0);
    if (g_net.insession.load()) {
        // The connect deadline stops counting here; from now on only an error aborts.
        g_net.abort = errorAbort;
        return 1;
    }
    stop();
    return 0;
}

// Machine n's block lies at n * NET_INFOBYTES, so the buffer needs room for NET_MACHINES blocks.
// Slots of machines that are not connected are left as the caller had them.
int32_t allInfo(uint8_t *out)
{
    if (!out)
        return 0;
    NetLockHold hold;
    std::memcpy(out + g_net.local->index * NET_INFOBYTES, g_net.local->info, NET_INFOBYTES);
    for (MachineRecord &m : g_net.machines)
        if (m.list == NETLIST_CONNECTED && m.index < NET_MACHINES)
            std::memcpy(out + m.index * NET_INFOBYTES, m.info, NET_INFOBYTES);
    return 1;
}

void playerName(const void *pointer)
{
    if (!pointer)
        return;
    const uint8_t *name = static_cast<const uint8_t *>(pointer);
    std::memset(g_net.local->info, 0, NET_INFOBYTES);
    // The name takes bytes 0 to 49 as two-byte units and ends early at a zero unit. A name of all
    // 25 units has no terminator, as the id text starts right behind it.
    for (int unit = 0; unit < 25; unit++) {
        if (name[2 * unit] == 0 && name[2 * unit + 1] == 0)
            break;
        g_net.local->info[2 * unit] = name[2 * unit];
        g_net.local->info[2 * unit + 1] = name[2 * unit + 1];
    }
    char id[21];
    // At least four digits, so tick 37 gives "0037". It is copied without its terminator; the
    // cleared bytes behind it end it.
    std::snprintf(id, sizeof id, "%04d", (int)TIMER_ticks());
    std::memcpy(g_net.local->info + 50, id, std::strlen(id));
}

// The throughput test: the host sends, the others wait for it.
int32_t throughput(int32_t bytes)
{
    if (bytes <= 0 || bytes > NET_BLOCKMAX)
        return 100;
    std::vector<uint8_t> buffer((size_t)bytes);
    for (uint8_t &b : buffer)
        b = (uint8_t)(std::rand() & 127);
    int32_t begun = TIMER_ticks();
    // The host's send returns once the peers took the block, and the others return once it has
    // arrived whole, so each end times its own side.
    if (g_net.local->index == g_net.hostindex)
        NETGAME_control(33, buffer.data(), bytes);
    else
        NETGAME_control(35, buffer.data(), bytes);
    // At least one tick, so the division cannot be by zero. 50000 bytes in 200 ticks give 25000
    // bytes per 100 ticks.
    int32_t elapsed = std::max(1, TIMER_since(TIMER_ticks(), begun));
    return (int32_t)((int64_t)bytes * 100 / elapsed);
}

int32_t pingHost(int32_t timeout)
{
    // Cleared before the request goes out, so that an answer to an earlier ping is not taken for
    // this one. A 0 result means the request could not be sent or no answer came in time.
    g_net.ping.store(0);
    if (!NETGAME_hostCommand(NETHOST_PING, (uint32_t)TIMER_ticks()))
        return 0;
    int32_t begun = TIMER_ticks();
    while (g_net.ping.load() == 0 && TIMER_since(TIMER_ticks(), begun) < timeout)
        NETGAME_waitTurn();
    return g_net.ping.load();
}

int32_t takeFrame(uint8_t *buffer)
{
    if (!buffer)
        return 0;
    if (g_source && !g_net.insession.load()) {
        // The script's table stands for the frame; what the local pads
        // sent is taken and forgotten.
        uint8_t scrap[NET_RECORDBYTES];
        while (NETGAME_takeRecord(scrap) != 0) {
        }
        std::memset(buffer, 0, NET_RECORDBYTES);
        // The kind stands above the low three bits of the first byte, so the caller can read this
        // record like one from the network.
        buffer[0] = (uint8_t)(NETKIND_FRAME << 3);
        g_source(buffer + NET_HEADERBYTES);
        return NETKIND_FRAME;
    }
    return NETGAME_takeRecord(buffer);
}

} // namespace

// The new object stands at the same address, so pointers to it stay good and NETGAME_onDisconnect
// can still find the machine by that address.
void NETGAME_resetConnection(MachineRecord *m)
{
    // The record holds an atomic word: it is made afresh in place.
    m->connection.~Connection();
    new (&m->connection) Connection{};
}

NetGameState &NETSTATE()
{
    return g_net;
}

NetLockHold::NetLockHold()
{
    LOCK_enter(g_net.lock);
}

NetLockHold::~NetLockHold()
{
    LOCK_leave(g_net.lock);
}

// Null when no record carries the index.
MachineRecord *NETGAME_machine(uint32_t index)
{
    for (MachineRecord &m : g_net.machines)
        if (m.index == index)
            return &m;
    return nullptr;
}

MachineRecord *NETGAME_lowestOn(NetList list)
{
    MachineRecord *best = nullptr;
    for (MachineRecord &m : g_net.machines)
        if (m.list == list && (!best || m.index < best->index))
            best = &m;
    return best;
}

int32_t NETGAME_countOn(NetList list)
{
    int32_t count = 0;
    for (MachineRecord &m : g_net.machines)
        count += m.list == list;
    return count;
}

// Peers 0b0110 and local index 0 give 0b0111. Call it again whenever the peer mask or the local
// index changes.
void NETGAME_recomputeMask()
{
    g_net.fullmask = (uint8_t)(g_net.peermask | 1u << g_net.local->index);
}

// Only the numbers change places; connections, lists and queues stay with their records. Masks
// built from the old numbers must be built anew.
void NETGAME_swapIndexes(MachineRecord *a, MachineRecord *b)
{
    std::swap(a->index, b->index);
}

void NETGAME_dropMachine(MachineRecord *m, const char *why)
{
    PRINT_printf(PRINT_NET, "net: machine %u dropped: %s\n", m->index, why);
    std::fprintf(stderr, "net: machine %u dropped: %s\n", m->index, why);
    // A pending machine is not yet in the peer mask or the session, so marking it is enough. A
    // connected one takes the full path of a lost link, with its callbacks.
    if (m->list == NETLIST_PENDING) {
        m->list = NETLIST_CLOSE;
        return;
    }
    NETGAME_onDisconnect(&m->connection);
}

int32_t NETGAME_onDisconnect(Connection *connection)
{
    NetLockHold hold;
    MachineRecord *m = nullptr;
    for (MachineRecord &machine : g_net.machines)
        if (&machine.connection == connection)
            m = &machine;
    // A machine already on its way out is ignored, so a loss is reported once.
    if (!m || m->list != NETLIST_CONNECTED)
        return 0;
    // Only marked, since this runs as the connection's own callback; NETGAME_closeList does the
    // closing later.
    m->list = NETLIST_CLOSE;
    NETREC_freeall(m->input);
    m->assembling.reset();
    g_net.peermask = (uint8_t)(g_net.peermask & ~(1u << m->index));
    NETGAME_recomputeMask();
    // Losing the last peer ends the session with error 8, unless this is the host in mode 3 and
    // the callback answers 0. Without a callback the session ends.
    if (NETGAME_countOn(NETLIST_CONNECTED) == 0) {
        int32_t keep = g_net.callback ? g_net.callback(1, 0, 0) : 1;
        bool modeThreeHost = g_net.mode == 3 && g_net.local->index == g_net.hostindex;
        if (!(modeThreeHost && keep == 0)) {
            g_net.insession.store(0);
            g_net.errors.store(8);
        }
    }
    if (g_net.callback)
        g_net.callback(2, 0, (int32_t)m->index);
    // Raised before the wake-up because NETGAME_waitTurn goes on only when this count or the tick
    // has changed.
    g_net.signals.fetch_add(1);
    g_wake.notify_all();
    return 0;
}

void NETGAME_closeList()
{
    for (;;) {
        MachineRecord *m;
        {
            NetLockHold hold;
            m = NETGAME_lowestOn(NETLIST_CLOSE);
            if (!m)
                return;
            // Taken off the list under the same hold that found it, so the next pass cannot pick
            // it again while it is being closed without the lock.
            m->list = NETLIST_FREE;
        }
        POLL_system(0);
        NETGAME_enterMain();
        if (m->opened) {
            // Our own close is not a loss to report.
            m->connection.disconnect = nullptr;
            CONN_close(&m->connection);
        }
        m->opened = false;
        NETGAME_leaveMain();
        NetLockHold hold;
        NETREC_freeall(m->input);
        m->assembling.reset();
        m->seen = m->barrier = 0;
        m->assigned = false;
    }
}

void NETGAME_waitTurn()
{
    POLL_system(0);
    // A held timer (tests, tools that step it) moves on one tick a turn.
    if (TIMER_rate() == 0) {
        TIMER_simulatetick();
        return;
    }
    // Both values are noted before the wait, so a change that comes in between ends it at once. A
    // wake-up that is missed costs at most about one tick, 10 ms at a rate of 100.
    uint32_t signals = g_net.signals.load();
    int32_t seen = TIMER_freeticks();
    std::unique_lock<std::mutex> lock(g_wakeMutex);
    g_wake.wait_for(lock, std::chrono::milliseconds(TIMER_rate() > 0 ? 1000 / TIMER_rate() : 10), [&] {
        return g_net.signals.load() != signals || TIMER_freeticks() != seen;
    });
}

void NETGAME_waitTicks(int32_t ticks)
{
    int32_t begun = TIMER_ticks();
    // A timer held by its owner stands still: the wait then ends after
    // twice the time the ticks would take.
    int32_t rate = TIMER_rate() > 0 ? TIMER_rate() : 100;
    // At a rate of 100, 20 ticks should take 200 ms, so the wait gives up after 420 ms.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000 * (int64_t)ticks / rate + 20);
    while (TIMER_since(TIMER_ticks(), begun) < ticks && std::chrono::steady_clock::now() < until)
        NETGAME_waitTurn();
}

int32_t NETGAME_aborted()
{
    return g_net.abort ? g_net.abort() : 0;
}

int32_t NETGAME_connectAborted()
{
    return connectAbort();
}

void NETGAME_setConnectTicks(int32_t ticks)
{
    // Zero or less brings back the default. The new span counts from the next clearSession(), not
    // for a deadline already running.
    g_connectTicks = ticks > 0 ? ticks : 30000;
}

void NETGAME_enterMain()
{
    if (!THREAD_ismain(THREAD_MAIN))
        return;
    // Calls nest: only the first saves the windows, as an inner call would overwrite the saved set
    // with the emptied one. Other threads skip both this and the leave.
    if (g_net.mainnesting++ == 0) {
        WINDOW_save(g_savedWindows);
        WINDOW_setnone();
    }
}

void NETGAME_leaveMain()
{
    if (!THREAD_ismain(THREAD_MAIN) || g_net.mainnesting == 0)
        return;
    if (--g_net.mainnesting == 0)
        WINDOW_restore(g_savedWindows);
}

// Raises no count itself: a waiter goes back to sleep unless g_net.signals or the tick has
// changed, so the caller raises signals first.
void NETGAME_notify()
{
    g_wake.notify_all();
}

void NETGAME_setSerialDevice(const char *device)
{
    std::snprintf(g_serialDevice, sizeof g_serialDevice, "%s", device ? device : "");
}

// Every command reaches the layer through here. The meaning of pointer and value depends on the
// command, and a number without a case returns 1.
int32_t NETGAME_control(int32_t command, void *pointer, int32_t value)
{
    uint8_t *bytes = static_cast<uint8_t *>(pointer);
    // The unsigned cast turns a negative command into a large number, so one test covers both ends
    // of the range.
    if ((uint32_t)command > 47)
        return 1;
    if (command == 0) {
        g_net.lockstep = 1;
        if (!g_net.initialised)
            startup();
        return 1;
    }
    if (!g_net.initialised) {
        if (command == 1)
            return 1;
        // A caller that skipped command 0 (a test of one screen) finds the
        // layer started as command 0 would.
        g_net.lockstep = 1;
        startup();
    }
    switch (command) {
    case 1:
        shutdown();
        return 1;
    // Takes effect at the next start. stop() reads the mode again to decide whether to close the
    // lobby, so it should not change while a session runs.
    case 2:
        g_net.mode = value;
        return 1;
    case 3:
        return g_net.mode;
    case 5:
        return g_net.started;
    case 6:
        g_net.lockstep = 1;
        return start();
    case 7:
        stop();
        return 1;
    case 8:
        return connect();
    case 9:
        return (int32_t)g_net.hostindex;
    case 10:
        return (int32_t)g_net.local->index;
    case 11:
        return g_net.local->index == g_net.hostindex ? 1 : 0;
    case 12:
        return g_net.errors.load();
    case 13:
        return g_net.insession.load();
    // Outside a session only machine 0 counts as present. Within one, the answer is the machine's
    // bit in the host's mask.
    case 14:
        if (!g_net.insession.load())
            return value == 0 ? 1 : 0;
        return value >= 0 && value < 8 ? (g_net.hostmask >> value) & 1 : 0;
    case 15: {
        NetLockHold hold;
        return NETGAME_countOn(NETLIST_CONNECTED);
    }
    case 16: {
        NetLockHold hold;
        return NETGAME_countOn(NETLIST_PENDING);
    }
    // Outside a session the local player is alone. A host mask of 0b1011 gives 3.
    case 17:
        if (!g_net.insession.load())
            return 1;
        return g_net.twomachine ? 2 : std::popcount(g_net.hostmask);
    case 18:
        return NETGAME_throttle();
    // A count, not a flag: value 0 adds a hold and any other value removes one, so calls must be
    // paired. Commands 31 and 33 refuse to send while it is above zero.
    case 19:
        g_net.sendhold.fetch_add(value == 0 ? 1 : -1);
        return 1;
    case 20:
        if (g_net.insession.load() && g_net.local->index == g_net.hostindex)
            NETGAME_hostCommand(NETHOST_PAUSE, value ? 1 : 0);
        return 1;
    case 21:
        return g_net.paused.load();
    case 22:
        g_net.local->barrier = 1;
        return 1;
    case 23:
        return NETGAME_barrier();
    case 24:
        NETGAME_resync(1, value);
        return 1;
    case 25: {
        NetLockHold hold;
        // Stamped before the new byte is stored, so the stamp carries the byte of the call before.
        // Counter 20 with an earlier byte of 3 gives 20 | 768 = 788.
        if (g_net.framecounter % 10 == 0)
            g_net.framestamp = (uint16_t)(g_net.framecounter | g_net.framebyte << 8);
        g_net.framecounter++;
        g_net.framebyte = (uint8_t)value;
        return 1;
    }
    // The source may rewrite the record, so it gets a copy and the caller's bytes stay as they
    // were. The length test keeps the copy within its array.
    case 26:
        if (NetRecordSource source = g_recordSource.load(); source && g_net.insession.load() && pointer && value > 0 &&
                                                            value <= NET_PAYLOADBYTES) {
            uint8_t record[NET_PAYLOADBYTES];
            std::memcpy(record, pointer, (size_t)value);
            source(record, value);
            return NETGAME_sendRecord(record, value);
        }
        return NETGAME_sendRecord(pointer, value);
    case 27:
        return takeFrame(bytes);
    case 28:
        return NETGAME_sendControl(value);
    // Removes the front control only if it carries the value given, so a caller reads it with
    // command 30 and then confirms it here.
    case 29: {
        NetLockHold hold;
        if (g_net.controls.empty() || (int32_t)NETREC_u32(NETREC_element(g_net.controls.front()).record + 5) != value)
            return 0;
        NETREC_free(g_net.controls.pop());
        return value;
    }
    case 30: {
        NetLockHold hold;
        return g_net.controls.empty() ? 0 : (int32_t)NETREC_u32(NETREC_element(g_net.controls.front()).record + 5);
    }
    case 31:
        if (!g_net.insession.load() || g_net.sendhold.load() > 0)
            return 0;
        return NETGAME_postBlock(pointer, value);
    case 32:
        return NETGAME_takeBlock(0, pointer, value);
    case 33:
        if (!g_net.insession.load() || g_net.sendhold.load() > 0)
            return 0;
        POLL_system(0);
        // Sending waits and polls the system meanwhile; the raised count makes commands 31 and 33
        // issued from there return 0 instead of mixing their pieces into this block.
        g_net.sendhold.fetch_add(1);
        NETGAME_sendBlock(1, pointer, value);
        g_net.sendhold.fetch_sub(1);
        return 1;
    case 34:
        return NETGAME_takeBlock(1, pointer, value);
    // Waits as long as a peer is connected and nothing aborts. The take comes before those tests,
    // so a block that arrived just before the peer left is still delivered.
    case 35:
        for (;;) {
            int32_t got = NETGAME_takeBlock(1, pointer, value);
            if (got)
                return got;
            if (NETGAME_countOn(NETLIST_CONNECTED) == 0 || NETGAME_aborted())
                return 0;
            NETGAME_waitTurn();
        }
    case 36: {
        // A 32-bit result cannot carry the name's address: the name is
        // copied to the caller's 256 bytes instead.
        const TapiModem *modem = TAPI_modeminfo(value);
        if (!modem || !(modem->flags & 1))
            return 0;
        if (pointer)
            std::snprintf(static_cast<char *>(pointer), sizeof modem->name, "%s", modem->name);
        return 1;
    }
    case 37:
        g_net.modem = (uint8_t)value;
        // A number makes this end the caller and thereby the host; null makes it answer.
        if (pointer) {
            std::snprintf(g_net.phone, sizeof g_net.phone, "%s", static_cast<const char *>(pointer));
            g_net.originator = 1;
        } else {
            g_net.originator = 0;
        }
        return 1;
    case 38:
        g_net.comport = (uint8_t)value;
        return 1;
    case 39:
        playerName(pointer);
        return 1;
    case 40:
        if (!pointer)
            return 0;
        std::memcpy(pointer, g_net.local->info, NET_INFOBYTES);
        return 1;
    case 41:
        return pointer ? NETGAME_gameList(static_cast<uint32_t *>(pointer)) : 0;
    case 42:
        if (pointer)
            std::memcpy(pointer, g_net.localaddress, sizeof g_net.localaddress);
        return pointer ? 1 : 0;
    case 43:
        if (pointer) {
            std::memcpy(g_net.target, pointer, sizeof g_net.target);
            // The copy takes the field's full size from the caller, so the end is set here
            // whatever came in.
            g_net.target[sizeof g_net.target - 1] = 0;
        }
        return 1;
    case 44:
        return allInfo(bytes);
    // Null keeps the callback in force.
    case 45:
        if (pointer)
            g_net.callback = reinterpret_cast<NetGameCallback>(pointer);
        return 1;
    case 46:
        return pingHost(value);
    case 47:
        return throughput(value);
    default:
        return 1;
    }
}

void NETLOOP_setSource(NetLoopSource source)
{
    g_source = source;
}

void NETLOOP_setRecordSource(NetRecordSource source)
{
    g_recordSource.store(source);
}

// Puts a control in the queue as if it had arrived, so commands 29 and 30 treat it like any other.
// With no free element it is dropped.
void NETLOOP_queueControl(int32_t value)
{
    if (!g_net.initialised)
        NETGAME_control(0, nullptr, 0);
    NetLockHold hold;
    uint8_t payload[4];
    NETREC_putu32(payload, (uint32_t)value);
    int32_t element = NETREC_build(NETKIND_CONTROL, 0, payload, 4);
    if (element >= 0)
        g_net.controls.push((uint16_t)element);
}

void NETLOOP_clearControls()
{
    if (!g_net.initialised)
        return;
    NetLockHold hold;
    NETREC_freeall(g_net.controls);
}

void NETLOOP_setProtocolAvailable(int32_t available)
{
    g_protocolOverride = available ? 1 : 0;
}

// Looks without removing, so it names the sender of the control that command 30 would return next;
// -1 means none is waiting.
int32_t NETGAME_peekControlSender()
{
    if (!g_net.initialised)
        return -1;
    NetLockHold hold;
    return g_net.controls.empty() ? -1 : NETREC_sender(NETREC_element(g_net.controls.front()).record);
}

// The counters are read one by one without the lock, so they may belong to slightly different
// moments.
void NETGAME_stats(NetGameStats *stats)
{
    stats->sent = g_net.sentrecords.load();
    stats->received = g_net.receivedrecords.load();
    stats->frames = g_net.frames.load();
    stats->inflight = g_net.inflight.load();
    stats->hostlead = g_net.hostlead.load();
    stats->errors = g_net.errors.load();
}

int32_t NETGAME_protocolAvailable()
{
    return g_protocolOverride >= 0 ? g_protocolOverride : NETLOBBY_available();
}
