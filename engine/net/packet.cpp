// The reliable packet layer.
//
// A packet is a 6-byte header and the payload its length byte counts:
//   0  marker 0xFE
//   1  payload length, 0 to the packet size
//   2  sequence: 0-127 data (the low 7 bits of the packet number), 252
//      unsequenced data; with length 0: 0-127 a negative acknowledgement
//      (resend that packet), 251 acknowledgement only, 255 close
//   3  acknowledgement: the low 7 bits of the last packet number received
//      without a gap; 128 or more: none
//   4  CRC-16 high byte, 5 low byte: over header and payload with these two
//      bytes as zeros
// Packet numbers start at 1 on both sides and are never reset while open.
#include "engine/net/packet.h"

#include "engine/net/framing.h"
#include "engine/net/netlink.h"
#include "engine/thread/lock.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr int32_t HEADER = 6;
constexpr int32_t LARGEST_PAYLOAD = 255;
constexpr uint8_t SEQ_ACKONLY = 251;
constexpr uint8_t SEQ_UNSEQUENCED = 252;
constexpr uint8_t SEQ_CLOSE = 255;

std::atomic<uint32_t> g_serials{0};

// A send buffer is keyed by its packet number, a receive buffer by the
// number it waits for (its label); the packet follows the record.
struct PacketBuffer {
    ListNode link;
    uint32_t number;
    int32_t countdown; // ticks to a resend (send) or to a negative acknowledgement (receive)
};

uint8_t *bytesof(PacketBuffer *buffer)
{
    return reinterpret_cast<uint8_t *>(buffer + 1);
}

struct PacketState {
    LinkHead head;
    std::atomic<int32_t> silence;
    uint8_t ackowed;
    int32_t sinceadvance; // ticks since the acknowledgement last advanced
    uint32_t nextsend;
    uint32_t highestack;
    uint32_t nextexpected;
    uint32_t nextlabel;
    int32_t ackcountdown;
    // The sent list's lock guards all four lists and the counters.
    List freesend;
    List sent;
    List freereceive;
    List received;
    FrameRules rules;
    uint8_t *readbuffer;
    int32_t readsize;
    int32_t readfill;
    int32_t duplicates;
    int32_t garbage;
    int32_t naksent;
    int32_t nakreceived;
    int32_t resends;
};

uint32_t numberkey(void *node, void *)
{
    return static_cast<PacketBuffer *>(node)->number;
}

int32_t align8(size_t size)
{
    return (int32_t)((size + 7) & ~(size_t)7);
}

int32_t buffersize(int32_t packetsize)
{
    return align8(sizeof(PacketBuffer) + HEADER + (size_t)packetsize);
}

int32_t readsize(const TransportMethods *transport)
{
    return transport && transport->datagram ? 256 : 512;
}

// What a sizing call reports: the owners size their pools by the
// established figure, 2^w - 1 buffers of the packet size plus 23 bytes
// (rounded down to 4) beside 176 bytes and the read buffer, unless this
// layout needs more.
int32_t statesize(const TransportMethods *transport, int32_t packetsize, int32_t window)
{
    int32_t buffers = NETLINK_buffers(window);
    int32_t need = align8(sizeof(PacketState)) + 2 * buffers * buffersize(packetsize) + readsize(transport);
    int32_t established = (2 * buffers + 1) * ((packetsize + 23) & ~3) + 176 + readsize(transport);
    return std::max(need, established);
}

PacketState *stateof(Connection *connection)
{
    return static_cast<PacketState *>(connection->layerstate);
}

Connection *connof(PacketState *state)
{
    return state->head.connection;
}

// Writes a packet whose header is built but for the acknowledgement and the
// CRC; the caller holds the lock. countdown, when given, is set for a
// resend: the full interval after a whole write, the next tick after a
// short one.
int transmit(PacketState *state, uint8_t *packet, int32_t length, int32_t *countdown)
{
    Connection *connection = connof(state);
    uint32_t label = LIST_count(&state->freereceive) ? LIST_headkey(&state->freereceive) : state->nextlabel;
    packet[3] = (uint8_t)((label - 1) & 127);
    state->ackcountdown = connection->timing[0];
    state->ackowed = 0;
    FRAME_seal(&state->rules, packet, length);
    int32_t written = state->head.transport->write(connection, packet, length);
    if (countdown)
        *countdown = written == length ? connection->timing[2] : 0;
    return written == length;
}

int sendcontrol(PacketState *state, uint8_t sequence)
{
    uint8_t packet[HEADER] = {FRAME_MARKER, 0, sequence, 0, 0, 0};
    return transmit(state, packet, HEADER, nullptr);
}

int32_t sendclose(LinkHead *head)
{
    auto *state = reinterpret_cast<PacketState *>(head);
    LIST_lock(&state->sent);
    int sent = sendcontrol(state, SEQ_CLOSE);
    LIST_unlock(&state->sent);
    return sent;
}

void release(LinkHead *head)
{
    auto *state = reinterpret_cast<PacketState *>(head);
    LIST_free(&state->freesend);
    LIST_free(&state->sent);
}

// The peer's acknowledgement field: the nearest packet number at or above
// the highest acknowledged one with those low 7 bits.
void takeacknowledgement(PacketState *state, uint8_t field)
{
    uint32_t number = state->highestack + ((field - state->highestack) & 127);
    if (number >= state->nextsend || number <= state->highestack)
        return;
    state->highestack = number;
    state->sinceadvance = 0;
    while (LIST_count(&state->sent) && LIST_headkey(&state->sent) <= number)
        LIST_addtail(&state->freesend, LIST_removehead(&state->sent));
}

// A resend is asked for only when the packet has waited at least half its
// interval, so a request racing the packet's own resend does not double it.
void takenegative(PacketState *state, uint8_t sequence)
{
    state->nakreceived++;
    uint32_t oldest = state->highestack + 1;
    uint32_t number = oldest + ((sequence - oldest) & 127);
    auto *buffer = static_cast<PacketBuffer *>(LIST_findkey(&state->sent, number));
    if (buffer && buffer->countdown <= connof(state)->timing[2] / 2)
        buffer->countdown = 0;
}

void takedata(PacketState *state, const uint8_t *packet, int32_t length)
{
    uint32_t number = state->nextexpected + ((packet[2] - state->nextexpected) & 127);
    auto *buffer = static_cast<PacketBuffer *>(LIST_extractkey(&state->freereceive, number));
    if (!buffer) {
        state->duplicates++;
        return;
    }
    std::memcpy(bytesof(buffer), packet, (size_t)length);
    LIST_insertsorted(&state->received, buffer);
    state->ackowed = 1;
}

enum class Taken { NOTHING, DATA, UNSEQUENCED, CLOSE };

Taken takepacket(PacketState *state, const uint8_t *packet, int32_t length)
{
    LIST_lock(&state->sent);
    state->silence.store((int32_t)CONNpackettimeout.load());
    state->head.linkseen.store(1);
    if (packet[3] < 128)
        takeacknowledgement(state, packet[3]);
    Taken taken = Taken::NOTHING;
    uint8_t sequence = packet[2];
    if (packet[1] == 0) {
        if (sequence < 128)
            takenegative(state, sequence);
        else if (sequence == SEQ_CLOSE)
            taken = Taken::CLOSE;
    } else if (sequence < 128) {
        takedata(state, packet, length);
        taken = Taken::DATA;
    } else if (sequence == SEQ_UNSEQUENCED) {
        taken = Taken::UNSEQUENCED;
    }
    LIST_unlock(&state->sent);
    return taken;
}

struct ParseResult {
    bool data = false;
    bool garbage = false;
    bool closed = false;
};

// Parses bytes [0, count) and returns how many were used; a packet cut
// short at the end stays for the next read.
int32_t parse(PacketState *state, const uint8_t *bytes, int32_t count, ParseResult *result)
{
    int32_t at = 0;
    while (at < count && !result->closed) {
        int32_t size = 0;
        FrameFind found = FRAME_find(&state->rules, bytes + at, count - at, &size);
        if (found == FRAME_MORE)
            break;
        if (found == FRAME_TOOLONG || found == FRAME_BADCRC) {
            state->garbage++;
            result->garbage = true;
        } else if (found == FRAME_PACKET) {
            Taken taken = takepacket(state, bytes + at, size);
            if (taken == Taken::DATA)
                result->data = true;
            else if (taken == Taken::CLOSE)
                result->closed = true;
            else if (taken == Taken::UNSEQUENCED)
                NETLINK_deliver(&state->head, bytes + at + HEADER, size - HEADER);
        }
        at += size;
    }
    return at;
}

// Gives the owner every packet that is next in order; a refusal keeps the
// packet for the next time.
void handover(PacketState *state)
{
    for (;;) {
        LIST_lock(&state->sent);
        auto *buffer = static_cast<PacketBuffer *>(LIST_find(&state->received, nullptr, nullptr));
        bool next = buffer && buffer->number == state->nextexpected;
        LIST_unlock(&state->sent);
        if (!next)
            return;
        uint8_t *packet = bytesof(buffer);
        if (!NETLINK_deliver(&state->head, packet + HEADER, packet[1]))
            return;
        LIST_lock(&state->sent);
        LIST_remove(&state->received, buffer);
        buffer->number = state->nextlabel++;
        buffer->countdown = 0;
        state->nextexpected++;
        LIST_insertsorted(&state->freereceive, buffer);
        LIST_unlock(&state->sent);
    }
}

// After data with a gap, or garbage: the packet that is missing is asked
// for, at most once per resend-after-negative interval.
void asknegative(PacketState *state, const ParseResult &result)
{
    LIST_lock(&state->sent);
    bool gap = LIST_count(&state->received) && LIST_headkey(&state->received) != state->nextexpected;
    auto *first = static_cast<PacketBuffer *>(LIST_find(&state->freereceive, nullptr, nullptr));
    if (((result.data && gap) || result.garbage) && first) {
        if (first->countdown-- <= 0) {
            sendcontrol(state, (uint8_t)(first->number & 127));
            state->naksent++;
            first->countdown = connof(state)->timing[1];
        }
    }
    LIST_unlock(&state->sent);
}

// One read's worth of bytes; false when the transport had nothing.
bool readsome(PacketState *state, ParseResult *result)
{
    Connection *connection = connof(state);
    const TransportMethods *transport = state->head.transport;
    if (transport->readable(connection) <= 0)
        return false;
    if (transport->datagram) {
        int32_t count = transport->read(connection, state->readbuffer, state->readsize);
        if (count <= 0)
            return false;
        if (parse(state, state->readbuffer, count, result) < count) {
            state->garbage++;
            result->garbage = true;
        }
        return true;
    }
    int32_t room = state->readsize - state->readfill;
    int32_t count = transport->read(connection, state->readbuffer + state->readfill, room);
    if (count <= 0)
        return false;
    state->readfill += count;
    int32_t used = parse(state, state->readbuffer, state->readfill, result);
    state->readfill -= used;
    std::memmove(state->readbuffer, state->readbuffer + used, (size_t)state->readfill);
    return true;
}

void packetreceive(Connection *connection)
{
    PacketState *state = stateof(connection);
    if (!state)
        return;
    LOCK_enter(state->head.receivelock);
    ParseResult result;
    while (connection->openword.load() != 0 && !result.closed) {
        ParseResult one;
        if (!readsome(state, &one))
            break;
        handover(state);
        asknegative(state, one);
        result.closed = one.closed;
    }
    handover(state);
    LOCK_leave(state->head.receivelock);
    // Dropped outside the receive lock: the tick takes the open list first.
    if (result.closed)
        NETLINK_lose(connection);
}

void carve(PacketState *state, int32_t count, int32_t size)
{
    auto *at = reinterpret_cast<uint8_t *>(state) + align8(sizeof(PacketState));
    for (int32_t i = 0; i < count; i++, at += size) {
        auto *buffer = reinterpret_cast<PacketBuffer *>(at);
        buffer->countdown = -1;
        LIST_addtail(&state->freesend, buffer);
    }
    for (int32_t i = 0; i < count; i++, at += size) {
        auto *buffer = reinterpret_cast<PacketBuffer *>(at);
        buffer->number = (uint32_t)i + 1;
        buffer->countdown = 0;
        LIST_addtail(&state->freereceive, buffer);
    }
    state->readbuffer = at;
}

int32_t packetopen(Connection *connection, const TransportMethods *transport, int32_t packetsize, int32_t window)
{
    packetsize = NETLINK_packetsize(transport, packetsize, LARGEST_PAYLOAD);
    int32_t size = statesize(transport, packetsize, window);
    if (!connection)
        return size;
    if (NETLINK_notimeout())
        return 0;
    auto *state = reinterpret_cast<PacketState *>(NETLINK_begin(connection, transport, packetsize, size, &g_serials,
                                                                release));
    if (!state)
        return 0;
    state->head.silence = &state->silence;
    LIST_init(&state->sent, numberkey, nullptr);
    LIST_initshared(&state->freesend, numberkey, nullptr, &state->sent);
    LIST_initshared(&state->freereceive, numberkey, nullptr, &state->sent);
    LIST_initshared(&state->received, numberkey, nullptr, &state->sent);
    int32_t buffers = NETLINK_buffers(window);
    carve(state, buffers, buffersize(packetsize));
    state->nextsend = 1;
    state->nextexpected = 1;
    state->nextlabel = (uint32_t)buffers + 1;
    state->readsize = readsize(transport);
    state->rules = {HEADER, 4, 3, packetsize, -1};
    return NETLINK_open(&state->head, packetreceive);
}

int32_t packetsend(Connection *connection, const void *data, uint32_t lengthflags)
{
    PacketState *state = stateof(connection);
    if (!state || connection->openword.load() == 0)
        return 0;
    if (NETLINK_toolong(&state->head, lengthflags, "PACKET"))
        return 0;
    int32_t length = (int32_t)(lengthflags & CONN_LENGTHMASK);
    if (length == 0)
        return 0; // with length 0 the sequence byte means a control packet
    if (lengthflags & CONN_UNSEQUENCED) {
        uint8_t packet[HEADER + LARGEST_PAYLOAD] = {FRAME_MARKER, (uint8_t)length, SEQ_UNSEQUENCED};
        std::memcpy(packet + HEADER, data, (size_t)length);
        LIST_lock(&state->sent);
        int sent = transmit(state, packet, HEADER + length, nullptr);
        LIST_unlock(&state->sent);
        return sent;
    }
    LIST_lock(&state->sent);
    auto *buffer = static_cast<PacketBuffer *>(LIST_removehead(&state->freesend));
    if (!buffer) {
        LIST_unlock(&state->sent);
        return 0;
    }
    buffer->number = state->nextsend++;
    uint8_t *packet = bytesof(buffer);
    packet[0] = FRAME_MARKER;
    packet[1] = (uint8_t)length;
    packet[2] = (uint8_t)(buffer->number & 127);
    std::memcpy(packet + HEADER, data, (size_t)length);
    transmit(state, packet, HEADER + length, &buffer->countdown);
    LIST_addtail(&state->sent, buffer);
    LIST_unlock(&state->sent);
    return 1;
}

int32_t packetspace(Connection *connection)
{
    PacketState *state = stateof(connection);
    if (!state)
        return 0;
    return LIST_count(&state->freesend) > 0 &&
           state->head.transport->writable(connection) >= state->head.packetsize + HEADER;
}

// The resend budget is one more each tick the acknowledgement stands still,
// so a stalled link resends more per tick the longer it stalls.
void resend(PacketState *state)
{
    int32_t budget = ++state->sinceadvance;
    for (auto *buffer = static_cast<PacketBuffer *>(LIST_find(&state->sent, nullptr, nullptr)); buffer;
         buffer = reinterpret_cast<PacketBuffer *>(buffer->link.next)) {
        if (buffer->countdown > 0)
            buffer->countdown--;
        if (buffer->countdown != 0 || budget == 0)
            continue;
        budget--;
        state->resends++;
        uint8_t *packet = bytesof(buffer);
        if (!transmit(state, packet, HEADER + packet[1], &buffer->countdown))
            break;
    }
}

void packettick(Connection *connection)
{
    PacketState *state = stateof(connection);
    if (!state)
        return;
    if (!NETLINK_tickbegin(&state->head, false))
        return;
    LIST_lock(&state->sent);
    resend(state);
    if (--state->ackcountdown <= 0)
        sendcontrol(state, SEQ_ACKONLY);
    LIST_unlock(&state->sent);
}

int32_t packetclose(Connection *connection)
{
    PacketState *state = stateof(connection);
    if (!state)
        return 0;
    return NETLINK_close(&state->head, sendclose);
}

} // namespace

const LayerMethods PACKET_methods = {nullptr, packetopen, packetsend, packetspace, packettick, packetclose};

int PACKET_stats(Connection *connection, PacketStats *stats)
{
    PacketState *state = connection ? stateof(connection) : nullptr;
    if (!state || connection->layer != &PACKET_methods)
        return 0;
    LIST_lock(&state->sent);
    stats->nextsend = state->nextsend;
    stats->highestack = state->highestack;
    stats->nextexpected = state->nextexpected;
    stats->duplicates = state->duplicates;
    stats->garbage = state->garbage;
    stats->naksent = state->naksent;
    stats->nakreceived = state->nakreceived;
    stats->resends = state->resends;
    stats->freesend = (int32_t)LIST_count(&state->freesend);
    stats->freereceive = (int32_t)LIST_count(&state->freereceive);
    stats->silence = state->silence.load();
    LIST_unlock(&state->sent);
    return 1;
}
