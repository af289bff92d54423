// The link layer.
//
// A link packet (16-bit fields big-endian):
//   0  acknowledgement: the last packet number received without a gap
//   2  packet number: 0-65531 data, 65533 acknowledgement only, 65534
//      unsequenced data, 65535 close
//   4  window: the sender's free receive buffers
//   5  payload length, then the payload
//   then up to two copies of earlier unacknowledged packets, each: length
//   (1 byte), distance back from this packet's number (1 byte), payload
// Numbers count 1, 2, ... 65531, 0, 1 ...; a copy's number is this packet's
// number minus its distance in the same circle. Payload and copies together
// stay within the packet size. A datagram whose payload runs past its end or
// beyond the packet size is dropped whole; copies are read only while they
// lie inside the datagram, and a bad one ends them.
#include "engine/net/llpacket.h"

#include "engine/debug/print.h"
#include "engine/net/netlink.h"
#include "engine/thread/lock.h"
#include "engine/timer/timer.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t HEADER = 6;
constexpr int32_t LARGEST_PAYLOAD = 255;
constexpr uint32_t NUMBER_NEITHER = 65532; // neither data nor a control
constexpr uint32_t NUMBER_ACKONLY = 65533;
constexpr uint32_t NUMBER_UNSEQUENCED = 65534;
constexpr uint32_t NUMBER_CLOSE = 65535;
constexpr int32_t COPIES = 2;
constexpr int32_t FAILED_RESENDS = 4;
constexpr int32_t TIMER_IDLE = -1;
constexpr int32_t TIMER_FAILED = -2;

std::atomic<uint32_t> g_serials{0};

struct LinkBuffer {
    ListNode link;
    uint32_t key;     // packet number (sent, received) or label (free receive)
    int32_t sendtick; // -1: the write failed
    uint8_t resent;
    uint16_t length; // of the whole datagram
};

uint8_t *bytesof(LinkBuffer *buffer)
{
    return reinterpret_cast<uint8_t *>(buffer + 1);
}

struct LinkState {
    LinkHead head;
    std::atomic<int32_t> silence;
    int32_t ackcount;
    int32_t acktimer;
    int32_t resendtimer;
    LinkRoundTrip roundtrip;
    int32_t repaired;
    int32_t duplicates;
    int32_t resends;
    int32_t delivered;
    int32_t bytesread;
    int32_t dropped;
    int32_t peerwindow;
    uint32_t nextsend;
    uint32_t lastacked;
    uint32_t lastreceived;
    uint32_t nextlabel;
    // The sent list's lock guards all five lists and the counters.
    List freesend;
    List sent;
    List freereceive;
    List ahead; // received past a gap, by number
    List ready; // in order, waiting for the owner
    uint8_t *readbuffer;
    int32_t readsize;
    uint8_t warned;
};

uint32_t keyof(void *node, void *)
{
    return static_cast<LinkBuffer *>(node)->key;
}

uint32_t following(uint32_t number)
{
    return (number + 1) % LLPACKET_NUMBERS;
}

// How far b lies after a in the circle.
uint32_t distance(uint32_t a, uint32_t b)
{
    return (b + LLPACKET_NUMBERS - a) % LLPACKET_NUMBERS;
}

uint32_t getbe16(const uint8_t *at)
{
    return ((uint32_t)at[0] << 8) | at[1];
}

void putbe16(uint8_t *at, uint32_t value)
{
    at[0] = (uint8_t)(value >> 8);
    at[1] = (uint8_t)value;
}

int32_t align8(size_t size)
{
    return (int32_t)((size + 7) & ~(size_t)7);
}

int32_t buffersize(int32_t packetsize)
{
    return align8(sizeof(LinkBuffer) + HEADER + (size_t)packetsize);
}

int32_t readsize(const TransportMethods *transport, int32_t packetsize)
{
    int32_t largest = transport ? transport->largestdatagram : 0;
    return std::clamp<int32_t>(largest, HEADER + packetsize, 512);
}

LinkState *stateof(Connection *connection)
{
    return static_cast<LinkState *>(connection->layerstate);
}

Connection *connof(LinkState *state)
{
    return state->head.connection;
}

// The resend timer follows the oldest unacknowledged packet; a failed write
// holds it at "resend the failed writes" until the next tick.
void schedule(LinkState *state)
{
    if (state->resendtimer == TIMER_FAILED)
        return;
    auto *oldest = static_cast<LinkBuffer *>(LIST_find(&state->sent, nullptr, nullptr));
    if (!oldest) {
        state->resendtimer = TIMER_IDLE;
    } else if (oldest->sendtick == -1) {
        state->resendtimer = TIMER_FAILED;
    } else {
        int32_t left = state->roundtrip.timeout + TIMER_since(oldest->sendtick, TIMER_ticks());
        state->resendtimer = std::max(left, 0);
    }
}

// Writes a datagram whose number, length and payload are in place; the
// caller holds the lock.
int transmit(LinkState *state, uint8_t *packet, int32_t length, LinkBuffer *buffer)
{
    Connection *connection = connof(state);
    putbe16(packet, state->lastreceived);
    packet[4] = (uint8_t)std::min<uint32_t>(LIST_count(&state->freereceive), 255);
    int32_t written = state->head.transport->write(connection, packet, length);
    bool whole = written == length;
    if (buffer) {
        buffer->sendtick = whole ? TIMER_ticks() : -1;
        if (!whole)
            state->resendtimer = TIMER_FAILED;
    }
    state->ackcount = 0;
    state->acktimer = NETLINK_rate();
    return whole;
}

int sendcontrol(LinkState *state, uint32_t number)
{
    uint8_t packet[HEADER] = {};
    putbe16(packet + 2, number);
    return transmit(state, packet, HEADER, nullptr);
}

int32_t sendclose(LinkHead *head)
{
    auto *state = reinterpret_cast<LinkState *>(head);
    LIST_lock(&state->sent);
    int sent = sendcontrol(state, NUMBER_CLOSE);
    LIST_unlock(&state->sent);
    return sent;
}

void release(LinkHead *head)
{
    auto *state = reinterpret_cast<LinkState *>(head);
    LIST_free(&state->sent);
}

// Among the packets an acknowledgement frees, the newest one never resent
// gives the round-trip sample; but none is taken when a resent packet is
// among them. The packets behind a lost one wait at the peer until the
// resend fills the gap, so their time measures the stall, not the path, and
// an estimate fed on stalls grows until every loss costs a minute.
void takeacknowledgement(LinkState *state, uint32_t number)
{
    uint32_t advance = distance(state->lastacked, number);
    if (advance == 0 || advance >= distance(state->lastacked, state->nextsend))
        return;
    uint32_t from = state->lastacked;
    state->lastacked = number;
    int32_t now = TIMER_ticks();
    int32_t sample = -1;
    bool resent = false;
    while (auto *buffer = static_cast<LinkBuffer *>(LIST_find(&state->sent, nullptr, nullptr))) {
        uint32_t behind = distance(from, buffer->key);
        if (behind == 0 || behind > advance)
            break;
        LIST_removehead(&state->sent);
        resent |= buffer->resent != 0;
        if (buffer->sendtick != -1 && !buffer->resent) {
            int32_t age = TIMER_since(now, buffer->sendtick);
            if (sample < 0 || age < sample)
                sample = age;
        }
        LIST_addtail(&state->freesend, buffer);
    }
    if (sample >= 0 && !resent)
        LLPACKET_roundtrip(&state->roundtrip, std::max(sample, 1), NETLINK_rate());
    schedule(state);
}

void queue(LinkState *state, LinkBuffer *buffer)
{
    LIST_addtail(&state->ready, buffer);
    state->acktimer = state->ackcount++ < 2 ? NETLINK_rate() / 2 : -1;
}

void inorder(LinkState *state, LinkBuffer *buffer)
{
    if (buffer->key != following(state->lastreceived)) {
        LIST_insertsorted(&state->ahead, buffer);
        return;
    }
    queue(state, buffer);
    state->lastreceived = buffer->key;
    while (auto *next = static_cast<LinkBuffer *>(LIST_extractkey(&state->ahead, following(state->lastreceived)))) {
        queue(state, next);
        state->lastreceived = next->key;
    }
}

// Takes a data packet into the free buffer labelled with its number; false
// when there is none (a duplicate, or outside the window).
bool takedata(LinkState *state, uint32_t number, const uint8_t *payload, int32_t length)
{
    auto *buffer = static_cast<LinkBuffer *>(LIST_extractkey(&state->freereceive, number));
    if (!buffer)
        return false;
    uint8_t *packet = bytesof(buffer);
    std::memset(packet, 0, HEADER);
    putbe16(packet + 2, number);
    packet[5] = (uint8_t)length;
    std::memcpy(packet + HEADER, payload, (size_t)length);
    buffer->length = (uint16_t)(HEADER + length);
    inorder(state, buffer);
    return true;
}

void takecopies(LinkState *state, uint32_t number, const uint8_t *bytes, int32_t at, int32_t count)
{
    for (int32_t copy = 0; copy < COPIES && at + 2 <= count; copy++) {
        int32_t length = bytes[at];
        uint32_t back = bytes[at + 1];
        if (length == 0 || length > state->head.packetsize || at + 2 + length > count)
            return;
        if (back != 0 && takedata(state, (number + LLPACKET_NUMBERS - back) % LLPACKET_NUMBERS, bytes + at + 2, length))
            state->repaired++;
        at += 2 + length;
    }
}

enum class Taken { NOTHING, UNSEQUENCED, CLOSE };

Taken takedatagram(LinkState *state, const uint8_t *bytes, int32_t count)
{
    int32_t length = count >= HEADER ? bytes[5] : 0;
    if (count < HEADER || length > state->head.packetsize || HEADER + length > count) {
        state->dropped++;
        return Taken::NOTHING;
    }
    LIST_lock(&state->sent);
    state->silence.store((int32_t)CONNpackettimeout.load());
    state->head.linkseen.store(1);
    state->peerwindow = bytes[4];
    takeacknowledgement(state, getbe16(bytes));
    uint32_t number = getbe16(bytes + 2);
    Taken taken = Taken::NOTHING;
    if (length == 0) {
        if (number == NUMBER_CLOSE)
            taken = Taken::CLOSE;
    } else if (number < NUMBER_NEITHER) {
        if (!takedata(state, number, bytes + HEADER, length))
            state->duplicates++;
        takecopies(state, number, bytes, HEADER + length, count);
    } else if (number == NUMBER_UNSEQUENCED) {
        taken = Taken::UNSEQUENCED;
    }
    LIST_unlock(&state->sent);
    return taken;
}

// Gives the owner the packets that are ready; a refusal keeps them.
void handover(LinkState *state)
{
    for (;;) {
        LIST_lock(&state->sent);
        auto *buffer = static_cast<LinkBuffer *>(LIST_find(&state->ready, nullptr, nullptr));
        LIST_unlock(&state->sent);
        if (!buffer)
            return;
        uint8_t *packet = bytesof(buffer);
        if (!NETLINK_deliver(&state->head, packet + HEADER, packet[5]))
            return;
        LIST_lock(&state->sent);
        LIST_remove(&state->ready, buffer);
        buffer->key = state->nextlabel;
        state->nextlabel = following(state->nextlabel);
        state->delivered++;
        LIST_insertsorted(&state->freereceive, buffer);
        LIST_unlock(&state->sent);
    }
}

// Returns true when the peer closed.
bool receive(LinkState *state)
{
    Connection *connection = connof(state);
    const TransportMethods *transport = state->head.transport;
    if (!transport->datagram) {
        if (!state->warned)
            PRINT_printf(PRINT_CONNECTION, "packet -- attempt to read without Link Layer decoding. Implement a link "
                                           "layer for serial!\n");
        state->warned = 1;
        return false;
    }
    bool closed = false;
    LOCK_enter(state->head.receivelock);
    while (!closed && connection->openword.load() != 0 && transport->readable(connection) > 0) {
        int32_t count = transport->read(connection, state->readbuffer, state->readsize);
        if (count <= 0)
            break;
        state->bytesread += count + 28;
        Taken taken = takedatagram(state, state->readbuffer, count);
        if (taken == Taken::UNSEQUENCED)
            NETLINK_deliver(&state->head, state->readbuffer + HEADER, state->readbuffer[5]);
        closed = taken == Taken::CLOSE;
        handover(state);
    }
    handover(state);
    LOCK_leave(state->head.receivelock);
    return closed;
}

void llreceive(Connection *connection)
{
    LinkState *state = stateof(connection);
    if (state && receive(state))
        NETLINK_lose(connection);
}

void carve(LinkState *state, int32_t count, int32_t size)
{
    auto *at = reinterpret_cast<uint8_t *>(state) + align8(sizeof(LinkState));
    for (int32_t i = 0; i < count; i++, at += size)
        LIST_addtail(&state->freesend, at);
    for (int32_t i = 0; i < count; i++, at += size) {
        reinterpret_cast<LinkBuffer *>(at)->key = (uint32_t)i + 1;
        LIST_addtail(&state->freereceive, at);
    }
    state->readbuffer = at;
}

int32_t llopen(Connection *connection, const TransportMethods *transport, int32_t packetsize, int32_t window)
{
    packetsize = NETLINK_packetsize(transport, packetsize, LARGEST_PAYLOAD);
    int32_t buffers = NETLINK_buffers(window);
    int32_t size = align8(sizeof(LinkState)) + 2 * buffers * buffersize(packetsize) + readsize(transport, packetsize);
    if (!connection)
        return size;
    if (CONNpackettimeout.load() == 0)
        CONNpackettimeout.store(1);
    auto *state =
        reinterpret_cast<LinkState *>(NETLINK_begin(connection, transport, packetsize, size, &g_serials, release));
    if (!state)
        return 0;
    state->head.silence = &state->silence;
    LIST_init(&state->sent, keyof, nullptr);
    LIST_initshared(&state->freesend, keyof, nullptr, &state->sent);
    LIST_initshared(&state->freereceive, keyof, nullptr, &state->sent);
    LIST_initshared(&state->ahead, keyof, nullptr, &state->sent);
    LIST_initshared(&state->ready, keyof, nullptr, &state->sent);
    carve(state, buffers, buffersize(packetsize));
    state->readsize = readsize(transport, packetsize);
    state->resendtimer = TIMER_IDLE;
    state->roundtrip.timeout = 3 * NETLINK_rate();
    state->peerwindow = buffers;
    state->nextsend = 1;
    state->nextlabel = (uint32_t)buffers + 1;
    return NETLINK_open(&state->head, llreceive);
}

// Appends copies of the newest unacknowledged packets while they fit.
int32_t addcopies(LinkState *state, uint8_t *packet, int32_t length, uint32_t number)
{
    LinkBuffer *newest[COPIES] = {};
    for (auto *buffer = static_cast<LinkBuffer *>(LIST_find(&state->sent, nullptr, nullptr)); buffer;
         buffer = reinterpret_cast<LinkBuffer *>(buffer->link.next)) {
        newest[1] = newest[0];
        newest[0] = buffer;
    }
    for (LinkBuffer *copy : newest) {
        if (!copy)
            break;
        int32_t copylength = bytesof(copy)[5];
        uint32_t back = distance(copy->key, number);
        if (length - HEADER + 2 + copylength > state->head.packetsize || back > 255)
            break;
        packet[length] = (uint8_t)copylength;
        packet[length + 1] = (uint8_t)back;
        std::memcpy(packet + length + 2, bytesof(copy) + HEADER, (size_t)copylength);
        length += 2 + copylength;
    }
    return length;
}

uint32_t inflight(LinkState *state)
{
    return distance(state->lastacked, state->nextsend) - 1;
}

int32_t llsend(Connection *connection, const void *data, uint32_t lengthflags)
{
    LinkState *state = stateof(connection);
    if (!state || connection->openword.load() == 0)
        return 0;
    if (NETLINK_toolong(&state->head, lengthflags, "LLPACKET"))
        return 0;
    int32_t length = (int32_t)(lengthflags & CONN_LENGTHMASK);
    if (length == 0)
        return 0; // a data packet of length 0 would read as an acknowledgement
    if (lengthflags & CONN_UNSEQUENCED) {
        uint8_t packet[HEADER + LARGEST_PAYLOAD] = {};
        putbe16(packet + 2, NUMBER_UNSEQUENCED);
        packet[5] = (uint8_t)length;
        std::memcpy(packet + HEADER, data, (size_t)length);
        LIST_lock(&state->sent);
        int sent = transmit(state, packet, HEADER + length, nullptr);
        LIST_unlock(&state->sent);
        return sent;
    }
    LIST_lock(&state->sent);
    if (inflight(state) >= (uint32_t)state->peerwindow) {
        state->acktimer = -1;
        LIST_unlock(&state->sent);
        return 0;
    }
    auto *buffer = static_cast<LinkBuffer *>(LIST_removehead(&state->freesend));
    if (!buffer) {
        LIST_unlock(&state->sent);
        return 0;
    }
    uint32_t number = state->nextsend;
    state->nextsend = following(number);
    buffer->key = number;
    buffer->resent = 0;
    uint8_t *packet = bytesof(buffer);
    putbe16(packet + 2, number);
    packet[5] = (uint8_t)length;
    std::memcpy(packet + HEADER, data, (size_t)length);
    buffer->length = (uint16_t)addcopies(state, packet, HEADER + length, number);
    transmit(state, packet, buffer->length, buffer);
    LIST_addtail(&state->sent, buffer);
    schedule(state);
    LIST_unlock(&state->sent);
    return 1;
}

int32_t llspace(Connection *connection)
{
    LinkState *state = stateof(connection);
    return state ? (int32_t)LIST_count(&state->freesend) : 0;
}

void resendfailed(LinkState *state)
{
    state->resendtimer = 0;
    int32_t left = FAILED_RESENDS;
    for (auto *buffer = static_cast<LinkBuffer *>(LIST_find(&state->sent, nullptr, nullptr)); buffer && left > 0;
         buffer = reinterpret_cast<LinkBuffer *>(buffer->link.next)) {
        if (buffer->sendtick != -1)
            continue;
        left--;
        transmit(state, bytesof(buffer), buffer->length, buffer);
    }
    schedule(state);
}

// Each time-out doubles the next one: a link that stays silent is asked
// less and less often, up to a minute's worth of ticks.
void resendoldest(LinkState *state)
{
    state->roundtrip.timeout = std::min(state->roundtrip.timeout * 2, 60 * NETLINK_rate());
    auto *oldest = static_cast<LinkBuffer *>(LIST_find(&state->sent, nullptr, nullptr));
    if (oldest) {
        oldest->resent = 1;
        state->resends++;
        transmit(state, bytesof(oldest), oldest->length, oldest);
    }
    schedule(state);
}

void lltick(Connection *connection)
{
    LinkState *state = stateof(connection);
    if (!state)
        return;
    if (!NETLINK_tickbegin(&state->head, true))
        return;
    if (receive(state)) {
        NETLINK_lose(connection);
        return;
    }
    LIST_lock(&state->sent);
    if (state->resendtimer == TIMER_FAILED)
        resendfailed(state);
    else if (state->resendtimer == 0)
        resendoldest(state);
    else if (state->resendtimer > 0)
        state->resendtimer--;
    if (state->acktimer <= 0)
        sendcontrol(state, NUMBER_ACKONLY);
    else
        state->acktimer--;
    LIST_unlock(&state->sent);
}

int32_t llclose(Connection *connection)
{
    LinkState *state = stateof(connection);
    if (!state)
        return 0;
    LIST_lock(&state->sent);
    while (void *buffer = LIST_removehead(&state->sent))
        LIST_addtail(&state->freesend, buffer);
    state->resendtimer = TIMER_IDLE;
    LIST_unlock(&state->sent);
    return NETLINK_close(&state->head, sendclose);
}

} // namespace

const LayerMethods LLPACKET_methods = {nullptr, llopen, llsend, llspace, lltick, llclose};

void LLPACKET_roundtrip(LinkRoundTrip *estimate, int32_t sample, int32_t rate)
{
    if (estimate->samples++ == 0) {
        estimate->deviation4 = 2 * sample;
        estimate->smoothed8 = 8 * sample;
    } else {
        int32_t error = sample - estimate->smoothed8 / 8;
        estimate->smoothed8 += error;
        estimate->deviation4 = estimate->deviation4 - estimate->deviation4 / 4 + std::abs(error);
    }
    // (smoothed + deviation) x 1.25 x 1.5
    int32_t timeout = (estimate->smoothed8 / 8 + estimate->deviation4) * 15 / 8;
    estimate->timeout = std::clamp(timeout, (rate + 19) / 20, 60 * rate);
}

int LLPACKET_stats(Connection *connection, LlpacketStats *stats)
{
    LinkState *state = connection ? stateof(connection) : nullptr;
    if (!state || connection->layer != &LLPACKET_methods)
        return 0;
    LIST_lock(&state->sent);
    stats->nextsend = state->nextsend;
    stats->lastacked = state->lastacked;
    stats->lastreceived = state->lastreceived;
    stats->repaired = state->repaired;
    stats->duplicates = state->duplicates;
    stats->resends = state->resends;
    stats->delivered = state->delivered;
    stats->bytesread = state->bytesread;
    stats->dropped = state->dropped;
    stats->peerwindow = state->peerwindow;
    stats->freesend = (int32_t)LIST_count(&state->freesend);
    stats->silence = state->silence.load();
    stats->roundtrip = state->roundtrip;
    LIST_unlock(&state->sent);
    return 1;
}
