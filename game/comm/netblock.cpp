// Data blocks of any length over game records: a short block in one record,
// a longer one as a first record (its CRC-16 and total), 245-byte middle
// pieces and a last piece. Kind 6 blocks are posted through the out queue,
// kind 7 blocks are handed to the connections directly until all took them.
#include "game/comm/netstate.h"

#include "engine/sys/poll.h"
#include "engine/util/crc.h"

#include <atomic>
#include <cstring>

namespace {

// The sender puts this number in the record's state and NETBLOCK_receive reads it back with
// NETREC_high, so both ends of a link must agree on the values.
enum : int { PIECE_FIRST = 0, PIECE_MIDDLE = 1, PIECE_LAST = 2, PIECE_WHOLE = 3 };

uint16_t crcOf(const uint8_t *data, size_t length)
{
    return (uint16_t)CRC_calc16(data, (int32_t)length);
}

// Hands one kind-7 record to every connected machine until all took it or
// none is left to take it.
void sendDirect(int32_t element)
{
    NetGameState &g = NETSTATE();
    for (;;) {
        bool done;
        {
            NetLockHold hold;
            PacketElement &e = NETREC_element((uint16_t)element);
            NETREC_deliver(e);
            // Built afresh each turn, so a machine that has left the connected list stops
            // counting. With remaining 0b0110 and only machine 1 still connected, remaining
            // becomes 0b0010 and the loop waits for that one alone.
            uint8_t present = 0;
            for (MachineRecord &m : g.machines)
                if (m.list == NETLIST_CONNECTED)
                    present = (uint8_t)(present | 1u << m.index);
            e.remaining &= present;
            done = e.remaining == 0 || !g.insession.load();
            if (done)
                NETREC_free((uint16_t)element);
        }
        if (done)
            return;
        // Waits with the lock released, because the timer's tick needs it to do its work.
        NETGAME_waitTurn();
    }
}

// A kind-7 piece keeps the caller here until the connected machines took it. A posted piece is
// only queued, and the tick sends it later.
void sendPiece(int32_t reliable, int state, const uint8_t *payload, int32_t length)
{
    NetGameState &g = NETSTATE();
    int32_t element;
    {
        NetLockHold hold;
        element = NETREC_build(reliable ? NETKIND_RELIABLE : NETKIND_POSTED, state, payload, length);
        if (element < 0)
            return;
        if (!reliable) {
            g.outqueue.push((uint16_t)element);
            return;
        }
    }
    NETGAME_enterMain();
    sendDirect(element);
    NETGAME_leaveMain();
}

// State 2 marks a finished block, state 1 one still growing. Blocks join at the back and
// NETGAME_takeBlock searches from the front, so blocks of one class are taken in the order they
// were finished.
void complete(std::unique_ptr<NetInfoBlock> block)
{
    block->state = 2;
    NETSTATE().blocks.push_back(std::move(block));
}

} // namespace

int32_t NETGAME_sendBlock(int32_t reliable, const void *data, int32_t length)
{
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    if (length < 0 || (length > 0 && !data))
        return 0;
    if (length <= NET_PAYLOADBYTES) {
        sendPiece(reliable, PIECE_WHOLE, bytes, length);
        return 1;
    }
    // Byte 0 stays zero, bytes 1 and 2 hold the CRC with its low byte first, and bytes 3 to 6 the
    // total. NETBLOCK_receive reads the same offsets.
    uint8_t first[7] = {};
    uint16_t crc = crcOf(bytes, (size_t)length);
    first[1] = (uint8_t)crc;
    first[2] = (uint8_t)(crc >> 8);
    NETREC_putu32(first + 3, (uint32_t)length);
    sendPiece(reliable, PIECE_FIRST, first, 7);
    // A block of 600 bytes leaves as 245, 245 and 110 bytes. The third is marked last because 490
    // + 110 reaches the length.
    for (int32_t at = 0; at < length; at += NET_PAYLOADBYTES) {
        POLL_system(0);
        int32_t piece = length - at > NET_PAYLOADBYTES ? NET_PAYLOADBYTES : length - at;
        sendPiece(reliable, at + piece == length ? PIECE_LAST : PIECE_MIDDLE, bytes + at, piece);
    }
    return 1;
}

// The host does not send here: it queues the block for itself, and NETGAME_takeBlock sends it on
// when the host takes it. In mode 3 a client keeps no copy of its own either, and gets the block
// back from the host in the common order.
int32_t NETGAME_postBlock(const void *data, int32_t length)
{
    NetGameState &g = NETSTATE();
    if (length < 0 || length > NET_BLOCKMAX || (length > 0 && !data))
        return 0;
    bool host = g.local->index == g.hostindex;
    if (host || g.mode != 3) {
        auto block = std::make_unique<NetInfoBlock>();
        block->sender = (int32_t)g.local->index;
        block->total = (uint32_t)length;
        block->data.assign(static_cast<const uint8_t *>(data), static_cast<const uint8_t *>(data) + length);
        block->crc = crcOf(block->data.data(), block->data.size());
        NetLockHold hold;
        complete(std::move(block));
    }
    if (!host)
        NETGAME_sendBlock(0, data, length);
    return 1;
}

namespace {

std::atomic<int32_t> g_lastSender{-1};

} // namespace

int32_t NETGAME_lastBlockSender()
{
    return g_lastSender.load();
}

// Gives the oldest finished block of the class asked for and leaves blocks of the other class
// where they are. The lock covers only the search, so copying and sending on happen outside it.
int32_t NETGAME_takeBlock(int32_t reliable, void *buffer, int32_t capacity)
{
    NetGameState &g = NETSTATE();
    if (!g.insession.load() || !buffer)
        return 0;
    POLL_system(0);
    std::unique_ptr<NetInfoBlock> block;
    {
        NetLockHold hold;
        for (auto it = g.blocks.begin(); it != g.blocks.end(); ++it) {
            if ((*it)->reliable == reliable) {
                block = std::move(*it);
                g.blocks.erase(it);
                break;
            }
        }
    }
    if (!block)
        return 0;
    // Stored before the size check, so it also names the sender of a block that is dropped as too
    // long.
    g_lastSender.store(block->sender);
    // The caller's buffer holds capacity bytes: a longer block is dropped.
    int32_t length = (int32_t)block->data.size();
    if (length > capacity)
        return 0;
    if (length > 0)
        std::memcpy(buffer, block->data.data(), (size_t)length);
    bool host = g.local->index == g.hostindex;
    // In mode 3 the host passes on every posted block it takes. In other modes it sends only its
    // own, since clients there have sent theirs themselves.
    if (!reliable && host && (g.mode == 3 || block->sender == (int32_t)g.local->index))
        NETGAME_sendBlock(0, block->data.data(), length);
    // An empty block reports 1, so that 0 keeps meaning that nothing was taken.
    return length > 0 ? length : 1;
}

// Each machine has a single unfinished block, so its pieces must come in order. A whole block may
// arrive between them without disturbing it.
bool NETBLOCK_receive(MachineRecord *m, const uint8_t *record, int32_t length, const char **why)
{
    (void)length; // the length byte was checked against it
    NetGameState &g = NETSTATE();
    int32_t reliable = NETREC_kind(record) == NETKIND_RELIABLE ? 1 : 0;
    int state = NETREC_high(record);
    const uint8_t *payload = record + NET_HEADERBYTES;
    int32_t count = NETREC_length(record);
    auto fail = [&](const char *reason) {
        m->assembling.reset();
        *why = reason;
        return false;
    };
    switch (state) {
    case PIECE_WHOLE: {
        auto block = std::make_unique<NetInfoBlock>();
        block->sender = (int32_t)m->index;
        block->reliable = reliable;
        block->total = (uint32_t)count;
        block->data.assign(payload, payload + count);
        block->crc = crcOf(payload, (size_t)count);
        complete(std::move(block));
        return true;
    }
    case PIECE_FIRST: {
        if (count < 7)
            return fail("short first piece");
        uint32_t total = NETREC_u32(payload + 3);
        // Compared unsigned and before the reserve, so a huge total costs no memory.
        if (total > (uint32_t)NET_BLOCKMAX)
            return fail("block over 1 MiB");
        // A new first piece ends an unfinished block.
        auto block = std::make_unique<NetInfoBlock>();
        block->sender = (int32_t)m->index;
        block->reliable = reliable;
        block->total = total;
        block->crc = (uint16_t)(payload[1] | payload[2] << 8);
        block->data.reserve(total);
        m->assembling = std::move(block);
        (void)g;
        return true;
    }
    default: {
        NetInfoBlock *block = m->assembling.get();
        if (!block)
            return fail("piece with no block");
        if (block->reliable != reliable)
            return fail("piece of another class");
        // With a total of 600 and 490 bytes held, a piece of 110 fits and one of 111 is refused,
        // so the data stays within what was reserved.
        if (block->data.size() + (size_t)count > block->total)
            return fail("piece past the total");
        block->data.insert(block->data.end(), payload, payload + count);
        block->state = 1;
        if (state == PIECE_MIDDLE)
            return true;
        if (block->data.size() != block->total)
            return fail("last piece short of the total");
        if (crcOf(block->data.data(), block->data.size()) != block->crc)
            return fail("bad CRC");
        // The move leaves assembling null, so a stray piece after this one is refused for having
        // no block.
        complete(std::move(m->assembling));
        return true;
    }
    }
}
