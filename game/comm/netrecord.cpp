// Game records: the 250-byte unit every machine sends, its elements and
// queues, routing, receipt, frame assembly (the lock step), the throttle,
// control values and host commands.
//
// Byte 0: bits 0-2 sender index, 3-5 kind, 6-7 generation (or a block's
// piece state); bytes 1-2 the frame stamp; byte 3 the payload length;
// byte 4 the sender's mask with itself; then up to 245 payload bytes. Only
// length + 5 bytes travel.
#include "game/comm/netstate.h"

#include "engine/debug/print.h"
#include "engine/timer/timer.h"

#include <bit>
#include <cstring>

void NetQueue::push(uint16_t element)
{
    slots[(head + count) % NET_ELEMENTS] = element;
    count++;
}

void NetQueue::pushfront(uint16_t element)
{
    head = (head + NET_ELEMENTS - 1) % NET_ELEMENTS;
    slots[head] = element;
    count++;
}

uint16_t NetQueue::pop()
{
    uint16_t element = slots[head];
    head = (head + 1) % NET_ELEMENTS;
    count--;
    return element;
}

uint32_t NETREC_u32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void NETREC_putu32(uint8_t *p, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(value >> (8 * i));
}

PacketElement &NETREC_element(uint16_t element)
{
    return NETSTATE().elements[element];
}

int32_t NETREC_take()
{
    NetGameState &g = NETSTATE();
    if (!g.elements || g.freelist.empty()) {
        g.errors.fetch_or(16);
        return -1;
    }
    uint16_t element = g.freelist.pop();
    std::memset(&g.elements[element], 0, sizeof(PacketElement));
    return element;
}

void NETREC_free(uint16_t element)
{
    NETSTATE().freelist.push(element);
}

void NETREC_freeall(NetQueue &queue)
{
    while (!queue.empty())
        NETREC_free(queue.pop());
}

namespace {

int32_t generation()
{
    NetGameState &g = NETSTATE();
    return g.callback ? g.callback(0, 0, 0) & 3 : 0;
}

void header(uint8_t *record, int kind, int high)
{
    NetGameState &g = NETSTATE();
    record[0] = (uint8_t)((g.local->index & 7) | (kind & 7) << 3 | (high & 3) << 6);
    record[1] = (uint8_t)g.framestamp;
    record[2] = (uint8_t)(g.framestamp >> 8);
    record[4] = g.fullmask;
}

bool hosting()
{
    NetGameState &g = NETSTATE();
    return g.local->index == g.hostindex;
}

bool lockstepLink()
{
    NetGameState &g = NETSTATE();
    return g.twomachine && g.lockstep;
}

} // namespace

// Hands the record to every connected machine still in its mask; false at
// the first refusal (the machines that took it are cleared from the mask).
bool NETREC_deliver(PacketElement &e)
{
    NetGameState &g = NETSTATE();
    if (!g.insession.load())
        return true;
    int32_t bytes = e.record[3] + NET_HEADERBYTES;
    for (MachineRecord &m : g.machines) {
        if (m.list != NETLIST_CONNECTED || !(e.remaining & (1u << m.index)))
            continue;
        if (!CONN_sendpacket(&m.connection, e.record, (uint32_t)bytes))
            return false;
        e.remaining = (uint8_t)(e.remaining & ~(1u << m.index));
        g.sentrecords.fetch_add(1);
    }
    return true;
}

namespace {

// A front-end message word (bit 31) of the out-of-step class (5).
bool outOfStepWord(uint32_t value)
{
    return (value & 0x80000000u) && (value >> 16 & 0x7FFF) == 5;
}

void relayControl(uint16_t element)
{
    NetGameState &g = NETSTATE();
    PacketElement &e = NETREC_element(element);
    e.record[0] = (uint8_t)((e.record[0] & ~7u) | (g.local->index & 7));
    header(e.record, NETKIND_CONTROL, 0);
    e.remaining = g.peermask;
    g.outqueue.push(element);
}

void hostCommand(MachineRecord *m, const uint8_t *r)
{
    NetGameState &g = NETSTATE();
    int sub = r[5];
    uint32_t argument = NETREC_u32(r + 6);
    switch (sub) {
    case NETHOST_INDEX:
        if (g.originator) {
            NETREC_hostCommandTo(NETHOST_INDEX, m->index, (uint8_t)(1u << m->index));
            m->assigned = true;
        } else {
            // The index given may be held by a free record: they swap.
            if (MachineRecord *other = NETGAME_machine(argument); other && other != g.local)
                NETGAME_swapIndexes(g.local, other);
            NETGAME_recomputeMask();
            g.indexassigned.store(1);
        }
        break;
    case NETHOST_RESYNC:
        m->seen = 1;
        break;
    case NETHOST_BARRIER:
        if ((uint32_t)NETREC_sender(r) == g.local->index)
            g.errors.fetch_or(1);
        else
            m->barrier = argument;
        break;
    case NETHOST_CLOCK:
        g.peertime.store((int32_t)argument);
        break;
    case NETHOST_PING:
        NETREC_hostCommandTo(NETHOST_PINGREPLY, argument, (uint8_t)(1u << m->index));
        break;
    case NETHOST_PINGREPLY: {
        int32_t trip = TIMER_since(TIMER_ticks(), (int32_t)argument);
        g.ping.store(trip > 0 ? trip : 1);
        break;
    }
    case NETHOST_PAUSE:
        g.paused.store(argument ? 1 : 0);
        break;
    default:
        break;
    }
}

// What a record must be to be believed about the machine whose connection
// delivered it; null when it passes.
const char *check(const MachineRecord *m, const uint8_t *r, int32_t length)
{
    NetGameState &g = NETSTATE();
    if (length < NET_HEADERBYTES)
        return "short record";
    if (NETREC_length(r) + NET_HEADERBYTES > length)
        return "length past the bytes";
    int kind = NETREC_kind(r);
    if (kind == NETKIND_UNUSED)
        return "kind 2";
    bool hostmachine = m->index == g.hostindex;
    if (!hosting() && !hostmachine)
        return "not the host";
    bool host = kind == NETKIND_HOST && NETREC_length(r) >= 5;
    int sub = host ? r[5] : 0;
    // Until the host has answered it, a joiner may still carry the index it
    // gave itself.
    bool early = sub == NETHOST_INDEX && hosting() && !m->assigned;
    // A counter carrying our own index means two machines share it: an
    // error of the session (flag 1), not a lie about the sender.
    bool shared = sub == NETHOST_BARRIER && (uint32_t)NETREC_sender(r) == g.local->index;
    // On a serial cable both ends number themselves alike until the clocks
    // choose the originator.
    bool clock = sub == NETHOST_CLOCK && g.mode == 1;
    if ((uint32_t)NETREC_sender(r) != m->index && !early && !shared && !clock)
        return "wrong sender";
    if (kind == NETKIND_HOST) {
        if (NETREC_length(r) < 5)
            return "short host command";
        uint32_t argument = NETREC_u32(r + 6);
        if (sub == NETHOST_INDEX && !g.originator && (!hostmachine || argument > 7 || argument == g.hostindex))
            return "bad index";
        if (sub == NETHOST_PAUSE && !hostmachine)
            return "pause not from the host";
        if (sub == NETHOST_BARRIER && (argument < 1 || argument > 31))
            return "bad barrier counter";
    }
    if (kind == NETKIND_INPUT && (NETREC_length(r) == 0 || (m->index + 1) * NETREC_length(r) > NET_PAYLOADBYTES))
        return "input of another length";
    return nullptr;
}

// One record from machine m, already checked.
void take(MachineRecord *m, const uint8_t *r, int32_t length)
{
    NetGameState &g = NETSTATE();
    int kind = NETREC_kind(r);
    int32_t bytes = NETREC_length(r) + NET_HEADERBYTES;
    if (kind == NETKIND_INPUT || kind == NETKIND_CONTROL || kind == NETKIND_FRAME) {
        if (kind != NETKIND_CONTROL && NETREC_high(r) != generation())
            return;
        int32_t element = NETREC_take();
        if (element < 0) {
            if (kind == NETKIND_FRAME)
                g.inflight.fetch_sub(1);
            return;
        }
        PacketElement &e = NETREC_element((uint16_t)element);
        std::memcpy(e.record, r, (size_t)(kind == NETKIND_FRAME ? length : bytes));
        if (kind == NETKIND_INPUT) {
            m->input.push((uint16_t)element);
        } else if (kind == NETKIND_FRAME) {
            g.incoming.push((uint16_t)element);
            g.inflight.fetch_sub(1);
            g.frames.fetch_add(1);
        } else if (g.mode == 3 && hosting()) {
            // Only the host judges that the machines are out of step: a
            // client's word of it would reach the others as the host's.
            if (outOfStepWord(NETREC_u32(r + NET_HEADERBYTES)))
                NETREC_free((uint16_t)element);
            else
                relayControl((uint16_t)element);
        } else {
            g.incoming.push((uint16_t)element);
        }
    } else if (kind == NETKIND_HOST) {
        hostCommand(m, r);
    }
}

} // namespace

int32_t NETREC_build(int kind, int high, const void *payload, int32_t length)
{
    NetGameState &g = NETSTATE();
    int32_t element = NETREC_take();
    if (element < 0)
        return -1;
    PacketElement &e = NETREC_element((uint16_t)element);
    header(e.record, kind, high);
    e.record[3] = (uint8_t)length;
    if (length > 0)
        std::memcpy(e.record + NET_HEADERBYTES, payload, (size_t)length);
    e.remaining = g.peermask;
    return element;
}

int32_t NETREC_hostCommandTo(int32_t sub, uint32_t argument, uint8_t mask)
{
    NetGameState &g = NETSTATE();
    if (!g.insession.load())
        return 0;
    uint8_t payload[5] = {(uint8_t)sub};
    NETREC_putu32(payload + 1, argument);
    NetLockHold hold;
    int32_t element = NETREC_build(NETKIND_HOST, 0, payload, 5);
    if (element < 0)
        return 0;
    NETREC_element((uint16_t)element).remaining = mask;
    g.outqueue.push((uint16_t)element);
    return 1;
}

int32_t NETGAME_hostCommand(int32_t sub, uint32_t argument)
{
    return NETREC_hostCommandTo(sub, argument, NETSTATE().peermask);
}

// About a second of input at the input rate of 30.
constexpr int LOCAL_FRAMES = 32;

int32_t NETGAME_sendRecord(const void *data, int32_t length)
{
    NetGameState &g = NETSTATE();
    if (!g.initialised || g.sendhold.load() > 0 || !data || length <= 0 || length > NET_PAYLOADBYTES)
        return 0;
    // Eight slots of the length must fit one frame.
    if (g.mode == 3 && g.insession.load() && length > 30)
        return 0;
    NetLockHold hold;
    int32_t element = NETREC_build(NETKIND_INPUT, generation(), data, length);
    if (element < 0)
        return 0;
    g.outqueue.push((uint16_t)element);
    // Outside a session nothing travels: the record comes back as a frame
    // at once, as the tick would route and assemble it.
    if (!g.insession.load()) {
        NETGAME_sendQueued();
        NETGAME_assembleFrame();
        NETGAME_sendQueued();
        // Nobody waits on a machine alone: the newest input matters most.
        while (g.incoming.count > LOCAL_FRAMES)
            NETREC_free(g.incoming.pop());
    }
    return element + 1;
}

void NETGAME_sendQueued()
{
    NetGameState &g = NETSTATE();
    NetLockHold hold;
    if (g.outqueue.empty())
        return;
    uint16_t element = g.outqueue.pop();
    PacketElement &e = NETREC_element(element);
    int kind = NETREC_kind(e.record);
    bool host = hosting();
    bool session = g.insession.load() != 0;
    bool send = false;
    NetQueue *keep = nullptr;
    switch (kind) {
    case NETKIND_INPUT:
        send = !host || lockstepLink();
        if (host || lockstepLink())
            keep = &g.local->input;
        break;
    case NETKIND_CONTROL:
        send = true;
        if (host || g.twomachine)
            keep = &g.incoming;
        break;
    case NETKIND_FRAME:
        send = host && !lockstepLink();
        keep = &g.incoming;
        break;
    case NETKIND_HOST:
    case NETKIND_POSTED:
    case NETKIND_RELIABLE:
        send = true;
        break;
    default:
        break;
    }
    if (send && session && !NETREC_deliver(e)) {
        g.outqueue.pushfront(element);
        return;
    }
    if (send && session)
        g.inflight.fetch_add(kind == NETKIND_INPUT ? 1 : 0);
    if (keep) {
        if (kind == NETKIND_FRAME)
            g.frames.fetch_add(1);
        keep->push(element);
    } else {
        NETREC_free(element);
    }
}

void NETGAME_assembleFrame()
{
    NetGameState &g = NETSTATE();
    NetLockHold hold;
    if (g.local->input.empty())
        return;
    int shortest = -1;
    bool ready = true;
    for (MachineRecord &m : g.machines) {
        if (m.list != NETLIST_CONNECTED)
            continue;
        if (shortest < 0 || m.input.count < shortest)
            shortest = m.input.count;
        ready = ready && !(g.lockstep && m.input.empty());
    }
    // The lead is kept even when a peer holds the frame back: the throttle
    // then stops this machine's input.
    g.hostlead.store(g.local->input.count - (shortest < 0 ? g.local->input.count : shortest));
    if (!ready)
        return;
    int32_t element = NETREC_take();
    if (element < 0)
        return;
    PacketElement &frame = NETREC_element((uint16_t)element);
    uint16_t mine = g.local->input.pop();
    PacketElement &own = NETREC_element(mine);
    int L = NETREC_length(own.record);
    // The length byte covers every slot that can be filled, so each one
    // travels: eight on the star, two on a two-machine link.
    int slots = g.mode == 3 && g.insession.load() ? 8 : g.twomachine ? 2 : 1;
    int32_t wire = slots * L > NET_PAYLOADBYTES ? NET_PAYLOADBYTES : slots * L;
    if ((int32_t)(g.local->index + 1) * L <= NET_PAYLOADBYTES)
        std::memcpy(frame.record + NET_HEADERBYTES + g.local->index * L, own.record + NET_HEADERBYTES, (size_t)L);
    NETREC_free(mine);
    for (MachineRecord &m : g.machines) {
        if (m.list != NETLIST_CONNECTED || m.input.empty())
            continue;
        uint16_t theirs = m.input.pop();
        PacketElement &in = NETREC_element(theirs);
        int length = NETREC_length(in.record);
        if (length == L && (int32_t)(m.index + 1) * L <= NET_PAYLOADBYTES)
            std::memcpy(frame.record + NET_HEADERBYTES + m.index * L, in.record + NET_HEADERBYTES, (size_t)L);
        NETREC_free(theirs);
        if (length != L)
            NETGAME_dropMachine(&m, "input of another length");
    }
    // On a lock-step link each machine assembles its own frame: it stands
    // for the frame a host would have sent back.
    if (lockstepLink() && g.insession.load())
        g.inflight.fetch_sub(1);
    header(frame.record, NETKIND_FRAME, generation());
    frame.record[3] = (uint8_t)wire;
    frame.remaining = g.peermask;
    g.outqueue.push((uint16_t)element);
}

int32_t NETGAME_takeRecord(uint8_t *buffer)
{
    NetGameState &g = NETSTATE();
    if (!buffer || !g.elements)
        return 0;
    NetLockHold hold;
    if (g.incoming.empty())
        return 0;
    uint16_t element = g.incoming.pop();
    PacketElement &e = NETREC_element(element);
    std::memcpy(buffer, e.record, NET_RECORDBYTES);
    int kind = NETREC_kind(e.record);
    if (kind == NETKIND_CONTROL) {
        g.controls.push(element);
        return 0;
    }
    if (g.twomachine || NETREC_sender(e.record) == (int)g.hostindex)
        g.hostmask = e.record[4];
    NETREC_free(element);
    return kind;
}

int32_t NETGAME_sendControl(int32_t value)
{
    NetGameState &g = NETSTATE();
    if (!g.initialised || g.sendhold.load() > 0)
        return 0;
    uint8_t payload[4];
    NETREC_putu32(payload, (uint32_t)value);
    NetLockHold hold;
    int32_t element = NETREC_build(NETKIND_CONTROL, 0, payload, 4);
    if (element < 0)
        return 0;
    // Outside a session the value is this machine's alone: it is seen at
    // once, as a fetch would file it.
    if (!g.insession.load())
        g.controls.push((uint16_t)element);
    else
        g.outqueue.push((uint16_t)element);
    return element + 1;
}

int32_t NETGAME_throttle()
{
    NetGameState &g = NETSTATE();
    if (!g.lockstep)
        return 0;
    NetLockHold hold;
    int waiting = g.incoming.count;
    // Outside a session a hold would stop the match's clock with its input
    // (the timer's tick makes both), and with it the steps that take the
    // frames: nothing would ever move again. Frames waiting there are kept
    // to a few instead (NETGAME_sendRecord).
    if (!g.insession.load())
        return 0;
    if (g.paused.load())
        return 1;
    if (waiting > 5 || (g.mode == 3 && !hosting() && g.inflight.load() > 5)) {
        g.toggle = !g.toggle;
        return g.toggle;
    }
    g.toggle = 0;
    return g.hostlead.load() >= 4 ? 1 : 0;
}

void NETGAME_outOfStep()
{
    NetGameState &g = NETSTATE();
    NetLockHold hold;
    if (g.local->input.empty())
        return;
    uint16_t mine = NETREC_stamp(NETREC_element(g.local->input.front()).record);
    for (MachineRecord &m : g.machines) {
        if (m.list != NETLIST_CONNECTED || m.input.empty())
            continue;
        uint16_t theirs = NETREC_stamp(NETREC_element(m.input.front()).record);
        if ((mine & 0xFF) == (theirs & 0xFF) && (mine & 0xFF) != 0 && (mine >> 8) != (theirs >> 8)) {
            g.errors.store(2);
            PRINT_printf(PRINT_NET, "net: machines %u and %u out of step at frame %u\n", g.local->index, m.index,
                         mine & 0xFF);
            if (g.callback)
                g.callback(3, 0, 0);
            return;
        }
    }
}

int32_t NETGAME_receive(Connection *connection, const void *data, int32_t length)
{
    NetGameState &g = NETSTATE();
    if (!g.insession.load() && !g.started)
        return 1;
    NetLockHold hold;
    MachineRecord *m = nullptr;
    for (MachineRecord &machine : g.machines)
        if (&machine.connection == connection)
            m = &machine;
    // A machine already dropped, or one no list holds, is not heard.
    if (!m || (m->list != NETLIST_CONNECTED && m->list != NETLIST_PENDING))
        return 1;
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    // A buffer holds one record: a longer one is cut to the record's size.
    if (length > NET_RECORDBYTES)
        length = NET_RECORDBYTES;
    const char *why = data ? check(m, bytes, length) : "short record";
    if (!why && (NETREC_kind(bytes) == NETKIND_POSTED || NETREC_kind(bytes) == NETKIND_RELIABLE))
        NETBLOCK_receive(m, bytes, length, &why);
    else if (!why)
        take(m, bytes, length);
    if (why) {
        NETGAME_dropMachine(m, why);
    } else {
        g.receivedrecords.fetch_add(1);
    }
    g.signals.fetch_add(1);
    NETGAME_notify();
    return 1;
}

namespace {

bool everyoneAt(uint32_t counter)
{
    NetGameState &g = NETSTATE();
    NetLockHold hold;
    for (MachineRecord &m : g.machines)
        if (m.list == NETLIST_CONNECTED && m.barrier != counter)
            return false;
    return true;
}

bool nobodyLeft()
{
    NetLockHold hold;
    return NETGAME_countOn(NETLIST_CONNECTED) == 0;
}

void sendTwo()
{
    if (!NETSTATE().insession.load())
        return;
    NETGAME_hostCommand(NETHOST_RESYNC, 0);
    NETGAME_waitTicks(5);
}

void waitAll()
{
    NetGameState &g = NETSTATE();
    if (!g.insession.load())
        return;
    for (;;) {
        bool all = true;
        {
            NetLockHold hold;
            for (MachineRecord &m : g.machines)
                if (m.list == NETLIST_CONNECTED && !m.seen)
                    all = false;
        }
        if (all || NETGAME_aborted() || nobodyLeft())
            break;
        NETGAME_waitTurn();
    }
    NetLockHold hold;
    for (MachineRecord &m : g.machines)
        m.seen = 0;
}

void clearStamp()
{
    NetGameState &g = NETSTATE();
    NetLockHold hold;
    g.framecounter = g.framebyte = 0;
    g.framestamp = 0;
}

} // namespace

void NETGAME_resetQueues()
{
    NetGameState &g = NETSTATE();
    NetLockHold hold;
    NETREC_freeall(g.incoming);
    NETREC_freeall(g.controls);
    NETREC_freeall(g.outqueue);
    for (MachineRecord &m : g.machines) {
        NETREC_freeall(m.input);
        m.assembling.reset();
        m.seen = 0;
    }
    g.hostlead.store(0);
    g.inflight.store(0);
}

void NETGAME_resync(int32_t middle, int32_t lockstep)
{
    NetGameState &g = NETSTATE();
    NETGAME_enterMain();
    g.sendhold.fetch_add(1);
    if (g.insession.load())
        NETGAME_waitTicks(5);
    auto reset = [&] {
        clearStamp();
        NETGAME_resetQueues();
        if (middle)
            g.lockstep = lockstep;
    };
    if (g.local->index == g.hostindex) {
        waitAll();
        sendTwo();
        waitAll();
        reset();
        sendTwo();
        waitAll();
    } else {
        sendTwo();
        waitAll();
        sendTwo();
        waitAll();
        reset();
        sendTwo();
    }
    g.sendhold.fetch_sub(1);
    NETGAME_leaveMain();
}

int32_t NETGAME_barrier()
{
    NetGameState &g = NETSTATE();
    if (!g.insession.load()) {
        NETGAME_resync(0, 0);
        return 0;
    }
    NETGAME_enterMain();
    uint32_t counter = g.local->barrier % 31 + 1;
    g.local->barrier = counter;
    bool host = g.local->index == g.hostindex;
    if (!host)
        NETGAME_hostCommand(NETHOST_BARRIER, counter);
    int32_t result = 0;
    for (;;) {
        if (everyoneAt(counter)) {
            if (host)
                NETGAME_hostCommand(NETHOST_BARRIER, counter);
            NETGAME_resync(0, 0);
            result = 1;
            break;
        }
        if (NETGAME_aborted() || nobodyLeft())
            break;
        NETGAME_waitTurn();
    }
    NETGAME_leaveMain();
    return result;
}
