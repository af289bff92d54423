#include "tests/support/netpeer.h"

#include "tests/support/netfake.h"

#include "game/comm/netgame.h"
#include "game/comm/netstate.h"

#include "engine/sys/poll.h"
#include "engine/timer/timer.h"
#include "engine/util/crc.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using Message = std::vector<uint8_t>;

enum : int { PIECE_FIRST = 0, PIECE_MIDDLE = 1, PIECE_LAST = 2, PIECE_WHOLE = 3 };

struct Assembly {
    bool open = false;
    uint32_t total = 0;
    Message data;
};

struct PeerState {
    bool session = false;
    int32_t from = 0;      // the machine the script's blocks come from
    int32_t watched = -1;  // the machine whose connection is read
    int32_t delivered = 0; // reliable blocks handed to the layer
    int32_t counted = 0;   // of those, the ones already seen taken
    Assembly assembling[2]; // posted, reliable
    std::set<const NetInfoBlock *> posts; // this machine's posts already recorded
    std::vector<Message> sent;
    std::string steps;
};
PeerState g_peer;

int32_t queuedReliable()
{
    NetGameState &g = NETSTATE();
    NetLockHold hold;
    int32_t n = 0;
    for (const auto &block : g.blocks)
        if (block->reliable && block->sender != (int32_t)g.local->index)
            n++;
    return n;
}

// Notes the script's blocks taken since the last look; how many.
int32_t noteTaken()
{
    int32_t taken = g_peer.delivered - queuedReliable();
    int32_t fresh = taken - g_peer.counted;
    g_peer.counted = taken;
    g_peer.steps.append((size_t)(fresh > 0 ? fresh : 0), 'R');
    return fresh;
}

void sendRecord(int32_t kind, int32_t piece, const uint8_t *payload, int32_t length)
{
    NETFAKE_deliver(g_peer.from, NETFAKE_record(g_peer.from, kind, piece,
                                                std::vector<uint8_t>(payload, payload + length)));
}

// The block as the layer splits it: one record, or a first record with the
// CRC-16 and total, then pieces of the payload's size.
void deliverBlock(int32_t kind, const void *data, int32_t length)
{
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    if (length <= NET_PAYLOADBYTES) {
        sendRecord(kind, PIECE_WHOLE, bytes, length);
        return;
    }
    uint16_t crc = (uint16_t)CRC_calc16(bytes, length);
    uint8_t first[7] = {0, (uint8_t)crc, (uint8_t)(crc >> 8), (uint8_t)length, (uint8_t)(length >> 8),
                        (uint8_t)(length >> 16), (uint8_t)(length >> 24)};
    sendRecord(kind, PIECE_FIRST, first, 7);
    for (int32_t at = 0; at < length; at += NET_PAYLOADBYTES) {
        int32_t piece = length - at > NET_PAYLOADBYTES ? NET_PAYLOADBYTES : length - at;
        sendRecord(kind, at + piece == length ? PIECE_LAST : PIECE_MIDDLE, bytes + at, piece);
    }
}

// A host's post waits in its own queue until it takes it back and relays
// it: it counts as sent when it is posted.
void notePosts()
{
    NetGameState &g = NETSTATE();
    std::vector<Message> fresh;
    {
        NetLockHold hold;
        if (g.local->index != g.hostindex)
            return;
        std::set<const NetInfoBlock *> queued;
        for (const auto &block : g.blocks) {
            if (block->reliable || block->sender != (int32_t)g.local->index)
                continue;
            queued.insert(block.get());
            if (!g_peer.posts.count(block.get()))
                fresh.push_back(block->data);
        }
        g_peer.posts = queued;
    }
    for (Message &m : fresh)
        g_peer.sent.push_back(std::move(m));
}

void record(Message message, char step)
{
    noteTaken();
    notePosts();
    if (step)
        g_peer.steps += step;
    g_peer.sent.push_back(std::move(message));
}

void assemble(const Record &r)
{
    int32_t reliable = NETREC_kind(r.data()) == NETKIND_RELIABLE ? 1 : 0;
    const uint8_t *payload = r.data() + NET_HEADERBYTES;
    int32_t count = NETREC_length(r.data());
    Assembly &a = g_peer.assembling[reliable];
    // A host's posts were recorded when posted; what it relays is the
    // script's own.
    if (!reliable && NETSTATE().local->index == NETSTATE().hostindex)
        return;
    char step = reliable ? 'S' : 0;
    switch (NETREC_high(r.data())) {
    case PIECE_WHOLE:
        record(Message(payload, payload + count), step);
        break;
    case PIECE_FIRST:
        a.open = true;
        a.total = NETREC_u32(payload + 3);
        a.data.clear();
        break;
    default:
        if (!a.open)
            break;
        a.data.insert(a.data.end(), payload, payload + count);
        if (NETREC_high(r.data()) == PIECE_LAST) {
            a.open = false;
            record(std::move(a.data), step);
            a.data.clear();
        }
        break;
    }
}

// What this machine hands the first of its peers is what it sends.
void watch(int32_t index, const Record &r)
{
    if (index != g_peer.watched || r.size() < (size_t)NET_HEADERBYTES)
        return;
    switch (NETREC_kind(r.data())) {
    case NETKIND_POSTED:
    case NETKIND_RELIABLE:
        assemble(r);
        break;
    case NETKIND_CONTROL:
        record(Message(r.begin() + NET_HEADERBYTES, r.end()), 0);
        break;
    case NETKIND_HOST:
        if (r.size() > (size_t)NET_HEADERBYTES && r[NET_HEADERBYTES] == NETHOST_BARRIER) {
            noteTaken();
            g_peer.steps += 'B';
        }
        break;
    default:
        break;
    }
}

// The layer's abort check, asked on every turn of its waits: the script's
// machines answer the resync and the barrier this machine waits in; any
// other wait is for a block the script does not hold, and ends.
int32_t peersTurn()
{
    NetGameState &g = NETSTATE();
    std::vector<int32_t> unseen, behind;
    {
        NetLockHold hold;
        for (MachineRecord &m : g.machines) {
            if (m.list != NETLIST_CONNECTED)
                continue;
            if (!m.seen)
                unseen.push_back((int32_t)m.index);
            if (g.local->barrier != 0 && m.barrier != g.local->barrier)
                behind.push_back((int32_t)m.index);
        }
    }
    for (int32_t index : unseen)
        NETFAKE_deliver(index, NETFAKE_hostCommand(index, NETHOST_RESYNC, 0));
    if (!unseen.empty())
        return 0;
    for (int32_t index : behind)
        NETFAKE_deliver(index, NETFAKE_hostCommand(index, NETHOST_BARRIER, g.local->barrier));
    if (!behind.empty())
        return 0;
    if (noteTaken() == 0)
        g_peer.steps += 'R';
    return 1;
}

// The script keeps the layer's clock: a tick each time the system is
// polled (every frame and every wait), and the control values that tick
// filed are handed on as the controller dispatcher's fetch would.
int32_t clockTurn(int32_t, int32_t)
{
    if (!g_peer.session)
        return 0;
    TIMER_simulatetick();
    NetGameState &g = NETSTATE();
    NetLockHold hold;
    while (!g.incoming.empty() && NETREC_kind(NETREC_element(g.incoming.front()).record) == NETKIND_CONTROL)
        g.controls.push(g.incoming.pop());
    return 0;
}

// Posted records leave through the out queue, one a tick.
void drain()
{
    if (!g_peer.session)
        return;
    notePosts();
    for (int i = 0; i < NET_ELEMENTS; i++) {
        {
            NetLockHold hold;
            if (NETSTATE().outqueue.empty())
                return;
        }
        TIMER_simulatetick();
    }
}

} // namespace

void NETPEER_start(int32_t host, int32_t machines)
{
    NETPEER_stop();
    FakeSession session;
    session.mode = machines > 1 ? 3 : 4;
    session.host = host != 0;
    session.machines = machines;
    NETFAKE_start(session);
    g_peer.session = true;
    NetGameState &g = NETSTATE();
    {
        NetLockHold hold;
        for (MachineRecord &m : g.machines)
            if (m.list == NETLIST_CONNECTED && g_peer.watched < 0)
                g_peer.watched = (int32_t)m.index;
        g.abort = peersTurn;
    }
    g_peer.from = host ? g_peer.watched : (int32_t)g.hostindex;
    for (int32_t index = 0; index < NET_MACHINES; index++)
        NETFAKE_echo(index, true);
    NETFAKE_watch(watch);
    POLL_add(clockTurn, 0, 0);
}

void NETPEER_stop()
{
    if (g_peer.session) {
        POLL_remove(clockTurn);
        NETFAKE_watch(nullptr);
        NETFAKE_end();
    }
    g_peer = PeerState{};
}

void NETPEER_queue(const void *data, int32_t length)
{
    if (!g_peer.session)
        return;
    deliverBlock(NETKIND_RELIABLE, data, length);
    g_peer.delivered++;
}

int32_t NETPEER_take(void *buffer, int32_t capacity)
{
    if (!g_peer.session)
        return 0;
    NetGameState &g = NETSTATE();
    std::unique_ptr<NetInfoBlock> block;
    {
        NetLockHold hold;
        for (auto it = g.blocks.begin(); it != g.blocks.end(); ++it) {
            if ((*it)->reliable && (*it)->sender != (int32_t)g.local->index) {
                block = std::move(*it);
                g.blocks.erase(it);
                break;
            }
        }
    }
    if (!block)
        return 0;
    // Taken here, not by the game: no step.
    g_peer.delivered--;
    int32_t length = (int32_t)block->data.size();
    if (!buffer || length > capacity)
        return -1;
    if (length > 0)
        std::memcpy(buffer, block->data.data(), (size_t)length);
    return length;
}

void NETPEER_post(const void *data, int32_t length)
{
    if (g_peer.session)
        deliverBlock(NETKIND_POSTED, data, length);
}

int32_t NETPEER_sentCount()
{
    drain();
    return (int32_t)g_peer.sent.size();
}

const uint8_t *NETPEER_sent(int32_t i, int32_t *length)
{
    drain();
    if (i < 0 || i >= (int32_t)g_peer.sent.size()) {
        if (length)
            *length = 0;
        return nullptr;
    }
    if (length)
        *length = (int32_t)g_peer.sent[(size_t)i].size();
    return g_peer.sent[(size_t)i].data();
}

const char *NETPEER_steps()
{
    if (g_peer.session)
        noteTaken();
    return g_peer.steps.c_str();
}
