// The unreliable layer.
//
// A packet is a 4-byte header and the payload its length byte counts:
//   0  marker 0xFE
//   1  payload length; 0 a keep-alive, 255 close
//   2  CRC-16 high byte, 3 low byte: over header and payload with these two
//      bytes as zeros
// The connection's open word is the silence count.
#include "engine/net/unrely.h"

#include "engine/net/framing.h"
#include "engine/net/netlink.h"
#include "engine/thread/lock.h"

#include <cstddef>
#include <cstring>

namespace {

// Sends each payload as one checked packet and hands arriving payloads straight up, with no
// ordering or resending. Sends, keep-alives and the close all go through writepacket under the
// state's lock, while arriving bytes go through parse under the head's receive lock. A valid
// packet of any kind refills the connection's open word; once that word is 0, sends are refused
// and reading stops. Opening builds the state and its read buffer in one block, which the other
// calls reach through the connection's layer state.
constexpr int32_t HEADER = 4;
constexpr int32_t CLOSE_LENGTH = 255;
constexpr int32_t LARGEST_PAYLOAD = 254;

std::atomic<uint32_t> g_serials{0};

struct UnrelyState {
    LinkHead head;
    LockHandle lock; // serialises writes; the head's receive lock guards the read buffer and the counts
    FrameRules rules;
    uint8_t *readbuffer;
    int32_t readsize;
    // Bytes of an incomplete packet kept between stream reads; datagram transports leave it at 0.
    int32_t readfill;
    // Restarts at the first timing value after each keep-alive.
    int32_t keepalive;
    int32_t delivered;
    int32_t keepalives;
    int32_t garbage;
};

// Rounds up to a multiple of 8, so 41 becomes 48, and the read buffer placed after the state
// starts on an 8-byte offset.
int32_t align8(size_t size)
{
    return (int32_t)((size + 7) & ~(size_t)7);
}

int32_t readsize(const TransportMethods *transport)
{
    return transport && transport->datagram ? 254 : 508;
}

UnrelyState *stateof(Connection *connection)
{
    return static_cast<UnrelyState *>(connection->layerstate);
}

// Writes a whole packet or reports 0. Room is checked first, so that a stream is not left with
// part of a packet: 10 payload bytes need 14. The close length 255 is a mark rather than a count,
// so its packet is the bare 4-byte header. Callers hold the state's lock.
int writepacket(UnrelyState *state, uint8_t length, const void *data)
{
    Connection *connection = state->head.connection;
    int32_t payload = length == CLOSE_LENGTH ? 0 : length;
    if (state->head.transport->writable(connection) < HEADER + payload)
        return 0;
    uint8_t packet[HEADER + LARGEST_PAYLOAD] = {FRAME_MARKER, length};
    if (payload)
        std::memcpy(packet + HEADER, data, (size_t)payload);
    FRAME_seal(&state->rules, packet, HEADER + payload);
    return state->head.transport->write(connection, packet, HEADER + payload) == HEADER + payload;
}

int32_t sendclose(LinkHead *head)
{
    auto *state = reinterpret_cast<UnrelyState *>(head);
    LockHold hold(state->lock);
    return writepacket(state, CLOSE_LENGTH, nullptr);
}

void release(LinkHead *head)
{
    auto *state = reinterpret_cast<UnrelyState *>(head);
    // Entering and leaving once waits for a writer still inside the lock before it is deleted.
    LOCK_enter(state->lock);
    LOCK_leave(state->lock);
    LOCK_delete(state->lock);
}

// Parses bytes [0, count) and returns how many were used; sets *closed when
// the peer's close came.
int32_t parse(UnrelyState *state, const uint8_t *bytes, int32_t count, bool *closed)
{
    int32_t at = 0;
    while (at < count && !*closed) {
        int32_t size = 0;
        FrameFind found = FRAME_find(&state->rules, bytes + at, count - at, &size);
        // The packet is not complete yet; its bytes are left uncounted so the caller can keep
        // them.
        if (found == FRAME_MORE)
            break;
        if (found == FRAME_TOOLONG || found == FRAME_BADCRC) {
            state->garbage++;
        } else if (found == FRAME_PACKET) {
            // The refill comes before the length is looked at, so keep-alives hold the link open
            // as well as data does.
            state->head.connection->openword.store((int32_t)CONNpackettimeout.load());
            state->head.linkseen.store(1);
            if (bytes[at + 1] == CLOSE_LENGTH) {
                *closed = true;
            } else if (size > HEADER) {
                state->delivered++;
                NETLINK_deliver(&state->head, bytes + at + HEADER, size - HEADER);
            } else {
                state->keepalives++;
            }
        }
        // Steps over bad bytes as well as good packets, so parsing resumes behind them. A close
        // packet is counted as used too, and the loop then ends.
        at += size;
    }
    return at;
}

void unrelyreceive(Connection *connection)
{
    UnrelyState *state = stateof(connection);
    if (!state)
        return;
    const TransportMethods *transport = state->head.transport;
    bool closed = false;
    LOCK_enter(state->head.receivelock);
    while (!closed && connection->openword.load() != 0 && transport->readable(connection) > 0) {
        if (transport->datagram) {
            int32_t count = transport->read(connection, state->readbuffer, state->readsize);
            if (count <= 0)
                break;
            // A datagram stands alone: an unused tail counts once as garbage and is never joined
            // to the next read.
            if (parse(state, state->readbuffer, count, &closed) < count)
                state->garbage++;
            continue;
        }
        int32_t count = transport->read(connection, state->readbuffer + state->readfill,
                                        state->readsize - state->readfill);
        if (count <= 0)
            break;
        state->readfill += count;
        int32_t used = parse(state, state->readbuffer, state->readfill, &closed);
        state->readfill -= used;
        // Moves the unfinished rest to the front so the next read continues it. With 20 bytes held
        // and a 14-byte packet used, 6 stay and the next read lands at offset 6.
        std::memmove(state->readbuffer, state->readbuffer + used, (size_t)state->readfill);
    }
    LOCK_leave(state->head.receivelock);
    // The loss is reported only after the receive lock has been left.
    if (closed)
        NETLINK_lose(connection);
}

int32_t unrelyopen(Connection *connection, const TransportMethods *transport, int32_t packetsize, int32_t)
{
    packetsize = NETLINK_packetsize(transport, packetsize, LARGEST_PAYLOAD);
    int32_t size = align8(sizeof(UnrelyState)) + readsize(transport);
    // Without a connection the call only answers how many bytes the state and its read buffer
    // take.
    if (!connection)
        return size;
    if (NETLINK_notimeout())
        return 0;
    auto *state =
        reinterpret_cast<UnrelyState *>(NETLINK_begin(connection, transport, packetsize, size, &g_serials, release));
    if (!state)
        return 0;
    // The lock, rules and buffer must be ready before NETLINK_open is given the receive function.
    state->lock = LOCK_create();
    state->rules = {HEADER, 2, 2, packetsize, CLOSE_LENGTH};
    state->readbuffer = reinterpret_cast<uint8_t *>(state) + align8(sizeof(UnrelyState));
    state->readsize = readsize(transport);
    state->keepalive = connection->timing[0];
    return NETLINK_open(&state->head, unrelyreceive);
}

int32_t unrelysend(Connection *connection, const void *data, uint32_t lengthflags)
{
    UnrelyState *state = stateof(connection);
    if (!state || connection->openword.load() == 0)
        return 0;
    // This check has to precede the cast to a byte below, which would turn a length of 260 into 4.
    // A length of 0 passes as a bare header, which the receiver counts as a keep-alive and does
    // not deliver.
    if (NETLINK_toolong(&state->head, lengthflags, "UNRELY"))
        return 0;
    LockHold hold(state->lock);
    return writepacket(state, (uint8_t)(lengthflags & CONN_LENGTHMASK), data);
}

// Asks for room for a full-size packet, so the answer holds for any length the layer accepts.
int32_t unrelyspace(Connection *connection)
{
    UnrelyState *state = stateof(connection);
    return state && state->head.transport->writable(connection) >= state->head.packetsize + HEADER;
}

void unrelytick(Connection *connection)
{
    UnrelyState *state = stateof(connection);
    if (!state)
        return;
    if (!NETLINK_tickbegin(&state->head, true))
        return;
    LockHold hold(state->lock);
    // The count is tested before it is lowered: with a timing value of 3, three ticks pass and the
    // fourth sends. Data sends do not restart it, and a failed write waits for the next round.
    if (state->keepalive-- <= 0) {
        writepacket(state, 0, nullptr);
        state->keepalive = connection->timing[0];
    }
}

int32_t unrelyclose(Connection *connection)
{
    UnrelyState *state = stateof(connection);
    if (!state)
        return 0;
    return NETLINK_close(&state->head, sendclose);
}

} // namespace

const LayerMethods UNRELY_methods = {nullptr, unrelyopen, unrelysend, unrelyspace, unrelytick, unrelyclose};

int UNRELY_stats(Connection *connection, UnrelyStats *stats)
{
    UnrelyState *state = connection ? stateof(connection) : nullptr;
    // The layer is checked before the state is read, since another layer's state has a different
    // shape.
    if (!state || connection->layer != &UNRELY_methods)
        return 0;
    LockHold hold(state->head.receivelock);
    stats->delivered = state->delivered;
    stats->keepalives = state->keepalives;
    stats->garbage = state->garbage;
    return 1;
}
