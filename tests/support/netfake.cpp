/*
 * Puts in-memory ends under the network game layer by giving each other machine's connection a
 * layer table whose send files the record by machine index instead of transmitting it.
 * NETFAKE_start comes first: it starts the layer, empties the maps and connects the machines.
 * Records then go in through NETFAKE_deliver straight to NETGAME_receive, and come out through
 * NETFAKE_taken or the watcher. With echo on, a send may deliver its answer before it returns, so
 * the layer's receive path can run inside its own send.
 */
#include "tests/support/netfake.h"

#include "game/comm/netgame.h"
#include "game/comm/netstate.h"

#include "engine/timer/timer.h"

#include <cstring>
#include <map>

namespace {

std::map<int32_t, std::vector<Record>> g_taken;
std::map<int32_t, bool> g_refused;
std::map<int32_t, bool> g_echo;
NetFakeWatcher g_watcher = nullptr;

MachineRecord *owner(Connection *connection)
{
    for (MachineRecord &m : NETSTATE().machines)
        if (&m.connection == connection)
            return &m;
    return nullptr;
}

int32_t fakeSend(Connection *connection, const void *data, uint32_t lengthflags)
{
    MachineRecord *m = owner(connection);
    // An index not yet in the map reads as false, so machines accept by default. A refused record
    // is neither filed nor watched.
    if (!m || g_refused[(int32_t)m->index])
        return 0;
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    Record sent(bytes, bytes + (lengthflags & CONN_LENGTHMASK));
    g_taken[(int32_t)m->index].push_back(sent);
    if (g_watcher)
        g_watcher((int32_t)m->index, sent);
    // The kind is in bits 3 to 5: sender 1 with kind 5 gives 41, and 41 >> 3 is 5. Ten bytes are
    // the header's 5, the sub and a four-byte argument.
    if (g_echo[(int32_t)m->index] && sent.size() >= 10 && ((sent[0] >> 3) & 7) == 5) {
        uint32_t argument = sent[6] | sent[7] << 8 | sent[8] << 16 | (uint32_t)sent[9] << 24;
        // A 5 is answered with 6; 2, 3 and 6 go back unchanged, and other subs get no answer.
        int32_t sub = sent[5] == 5 ? 6 : sent[5];
        if (sub == 2 || sub == 3 || sub == 6)
            NETFAKE_deliver((int32_t)m->index, NETFAKE_hostCommand((int32_t)m->index, sub, argument));
    }
    return 1;
}

int32_t fakeSpace(Connection *)
{
    return 4;
}

const LayerMethods FAKE_LAYER = {nullptr, nullptr, fakeSend, fakeSpace, nullptr, nullptr};

} // namespace

void NETFAKE_start(const FakeSession &session)
{
    // Refusals and echoes set before a start are forgotten, while the watcher stays.
    g_taken.clear();
    g_refused.clear();
    g_echo.clear();
    NETGAME_control(0, nullptr, 0);
    NETGAME_control(2, nullptr, session.mode);
    NetGameState &g = NETSTATE();
    NetLockHold hold;
    g.started = 1;
    g.twomachine = session.mode != 3;
    g.lockstep = session.lockstep;
    g.originator = session.host;
    if (!session.host)
        NETGAME_swapIndexes(g.local, NETGAME_machine(1));
    g.hostindex = session.host ? g.local->index : 0;
    for (int32_t n = 0; n < session.machines; n++) {
        MachineRecord *m = NETGAME_lowestOn(NETLIST_FREE);
        NETGAME_resetConnection(m);
        m->connection.layer = &FAKE_LAYER;
        m->connection.openword.store(1);
        m->connection.receive = NETGAME_receive;
        m->list = NETLIST_CONNECTED;
        m->assigned = true;
        g.peermask = (uint8_t)(g.peermask | 1u << m->index);
    }
    NETGAME_recomputeMask();
    g.hostmask = g.fullmask;
    g.insession.store(1);
}

void NETFAKE_end()
{
    NETGAME_control(7, nullptr, 0);
    NETGAME_control(1, nullptr, 0);
    g_taken.clear();
}

std::vector<Record> NETFAKE_taken(int32_t index)
{
    // The swap leaves an empty list behind, so the next call returns just what was sent since.
    std::vector<Record> taken;
    taken.swap(g_taken[index]);
    return taken;
}

void NETFAKE_watch(NetFakeWatcher watcher)
{
    g_watcher = watcher;
}

void NETFAKE_refuse(int32_t index, bool refuse)
{
    g_refused[index] = refuse;
}

void NETFAKE_echo(int32_t index, bool echo)
{
    g_echo[index] = echo;
}

void NETFAKE_deliver(int32_t index, const Record &bytes)
{
    MachineRecord *m = NETGAME_machine((uint32_t)index);
    NETGAME_receive(&m->connection, bytes.data(), (int32_t)bytes.size());
}

Record NETFAKE_record(int32_t sender, int32_t kind, int32_t high, const std::vector<uint8_t> &payload)
{
    // The length has one byte and the sender three bits, so a payload must stay within 255 bytes
    // and a sender below 8.
    Record r(5 + payload.size());
    r[0] = (uint8_t)(sender | kind << 3 | high << 6);
    r[3] = (uint8_t)payload.size();
    r[4] = 3;
    std::memcpy(r.data() + 5, payload.data(), payload.size());
    return r;
}

Record NETFAKE_hostCommand(int32_t sender, int32_t sub, uint32_t argument)
{
    std::vector<uint8_t> payload = {(uint8_t)sub, (uint8_t)argument, (uint8_t)(argument >> 8),
                                    (uint8_t)(argument >> 16), (uint8_t)(argument >> 24)};
    return NETFAKE_record(sender, 5, 0, payload);
}

void NETFAKE_ticks(int32_t n)
{
    for (int32_t i = 0; i < n; i++)
        TIMER_simulatetick();
}

bool NETFAKE_connected(int32_t index)
{
    NetLockHold hold;
    MachineRecord *m = NETGAME_machine((uint32_t)index);
    return m && m->list == NETLIST_CONNECTED;
}
