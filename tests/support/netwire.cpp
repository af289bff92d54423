// The in-memory wire and the single-thread open harness.
#include "tests/support/netwire.h"

#include "engine/timer/timer.h"

#include <algorithm>
#include <deque>

namespace {

constexpr int32_t LARGEST_DATAGRAM = 258;
constexpr int32_t HELD_TICKS = 8; // an overtaken write arrives by then at the latest
// Shared by both ends of a pair, since one Opening counts the turns of both.
constexpr int32_t OPEN_TURNS = 2000;

// A write on its way: it flies until due, then arrives, or joins the held list if holdback is
// above zero.
struct Item {
    int32_t due;
    int32_t holdback; // later arrivals still to let past
    int32_t held;     // ticks spent held back
    bool corrupted;
    std::vector<uint8_t> bytes;
};

// splitmix64: small, and the same numbers on every machine.
struct Random {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The top 53 bits make a fraction from 0 up to but not including 1, so p = 1 always hits. With
    // p = 0 no number is drawn, so a fault switched off does not shift the sequence the others
    // see.
    bool chance(double p) { return p > 0 && (double)(next() >> 11) / (double)(1ull << 53) < p; }
    int32_t below(int32_t n) { return n > 0 ? (int32_t)(next() % (uint64_t)n) : 0; }
};

// One way: what end i wrote, on its way to end 1 - i.
struct Direction {
    // Bytes are charged to used when written and released when read or discarded, so a slow reader
    // leaves the writer less room.
    NetWireFaults faults;
    NetWireCounts counts;
    Random random;
    std::deque<Item> flying;
    std::vector<Item> held;
    std::deque<std::vector<uint8_t>> arrived; // datagrams, or stream pieces
    size_t arrivedoffset = 0; // bytes of the first stream piece already read
    int32_t used = 0;         // bytes flying, held and arrived
    bool checksum = false;
    bool keeplog = false;
    std::vector<uint8_t> readlog; // what the receiving end read, in order
};

// The connection's device points at this struct, so it has to stay in place while attached.
struct End {
    NetWire *wire = nullptr;
    int index = 0;
    Connection *connection = nullptr;
    ConnDataReady ready = nullptr;
    bool open = false;
    bool broken = false;
};

} // namespace

// Direction i carries what end i writes, so end i reads from direction 1 - i.
struct NetWire {
    bool datagram;
    int32_t capacity;
    int32_t now = 0;
    Direction directions[2];
    End ends[2];
};

namespace {

End *endof(Connection *connection)
{
    return static_cast<End *>(connection->device);
}

Direction &outof(End *end)
{
    return end->wire->directions[end->index];
}

Direction &into(End *end)
{
    return end->wire->directions[1 - end->index];
}

// Does one of three kinds of damage: flips a bit, cuts the tail off, or inserts one to three
// bytes. The size may change, so the caller counts the bytes afterwards.
void corrupt(Direction &direction, std::vector<uint8_t> &bytes)
{
    direction.counts.corrupted++;
    switch (direction.random.below(3)) {
    case 0:
        if (!bytes.empty())
            bytes[(size_t)direction.random.below((int32_t)bytes.size())] ^= (uint8_t)(1u << direction.random.below(8));
        break;
    case 1:
        // The new size is below the old one, so a cut loses at least a byte: 10 bytes become 0 to
        // 9. Empty bytes stay empty.
        bytes.resize((size_t)direction.random.below((int32_t)bytes.size()));
        break;
    default: {
        int32_t count = 1 + direction.random.below(3);
        // The extra one lets the insertion fall after the last byte.
        size_t at = (size_t)direction.random.below((int32_t)bytes.size() + 1);
        for (int32_t i = 0; i < count; i++)
            bytes.insert(bytes.begin() + (ptrdiff_t)at, (uint8_t)direction.random.next());
        break;
    }
    }
}

// Draws the faults in a fixed order, loss, duplication, then corruption and reordering for each
// copy, so a seed replays the same run and the two copies can fare differently.
void send(NetWire *wire, Direction &direction, std::vector<uint8_t> bytes)
{
    direction.counts.written++;
    const NetWireFaults &faults = direction.faults;
    if (direction.random.chance(faults.loss)) {
        direction.counts.lost++;
        return;
    }
    int copies = 1;
    if (direction.random.chance(faults.duplicate)) {
        direction.counts.duplicated++;
        copies = 2;
    }
    for (int copy = 0; copy < copies; copy++) {
        // Even with no delay the item waits for the next step, because only stepdirection takes
        // items out of flight.
        Item item{wire->now + faults.delay, 0, 0, false, bytes};
        if (direction.random.chance(faults.corrupt)) {
            corrupt(direction, item.bytes);
            item.corrupted = true;
        }
        if (faults.span > 1 && direction.random.chance(faults.reorder)) {
            direction.counts.reordered++;
            // With a span of 4 an item lets 1 to 3 later arrivals past. A span of 1 leaves nothing
            // to overtake, hence the test above.
            item.holdback = 1 + direction.random.below(faults.span - 1);
        }
        // Each copy is charged, so a duplicate can push used over the capacity; the room
        // calculations clamp at zero for that reason.
        direction.used += (int32_t)item.bytes.size();
        direction.flying.push_back(std::move(item));
    }
}

void arrive(Direction &direction, Item &item)
{
    if (item.corrupted && direction.checksum) {
        direction.counts.discarded++;
        direction.used -= (int32_t)item.bytes.size();
    } else {
        direction.arrived.push_back(std::move(item.bytes));
    }
    // A discarded item counts as an arrival too, so held items are not kept waiting by checksum
    // losses.
    for (Item &held : direction.held)
        held.holdback--;
}

// Lets go of items that enough arrivals have passed, or that have been looked at HELD_TICKS times,
// so the last write of a burst still gets through when nothing follows it.
void releaseheld(Direction &direction)
{
    for (size_t i = 0; i < direction.held.size();) {
        Item &held = direction.held[i];
        if (held.holdback <= 0 || ++held.held >= HELD_TICKS) {
            // Moved out and erased before arrive runs, because arrive walks the held list and
            // would count this item as well.
            Item item = std::move(held);
            direction.held.erase(direction.held.begin() + (ptrdiff_t)i);
            item.holdback = 0;
            arrive(direction, item);
            // The arrival lowered the holdback of the others, perhaps of one already looked at, so
            // the scan starts over. Each look adds to held, which makes HELD_TICKS an upper limit
            // on the ticks.
            i = 0;
        } else {
            i++;
        }
    }
}

void stepdirection(NetWire *wire, Direction &direction)
{
    // Only the front is tested, so writes leave flight in the order written, even if a later one
    // has a shorter delay. If A has a holdback of 1 and B follows, A is set aside, B arrives and
    // brings A to 0, and releaseheld then files A: the reader gets B, A.
    while (!direction.flying.empty() && direction.flying.front().due <= wire->now) {
        Item item = std::move(direction.flying.front());
        direction.flying.pop_front();
        if (item.holdback > 0)
            direction.held.push_back(std::move(item));
        else
            arrive(direction, item);
    }
    releaseheld(direction);
}

int32_t arrivedbytes(const Direction &direction)
{
    // The part of the first piece already read does not count: pieces of 10 and 5 with 4 read
    // leave 11.
    int32_t total = -(int32_t)direction.arrivedoffset;
    for (const auto &piece : direction.arrived)
        total += (int32_t)piece.size();
    return total;
}

int32_t wireopen(Connection *connection, ConnDataReady ready)
{
    End *end = endof(connection);
    // The device is null until netwire_attach sets it, and again after netwire_destroy, so opening
    // then fails.
    if (!end)
        return 0;
    end->ready = ready;
    end->open = true;
    return 1;
}

void wireclose(Connection *connection)
{
    End *end = endof(connection);
    // What is still in flight or unread stays on the wire.
    end->open = false;
    end->ready = nullptr;
}

int32_t wirecheck(Connection *connection)
{
    End *end = endof(connection);
    return end->open && !end->broken;
}

int32_t wirewritable(Connection *connection)
{
    End *end = endof(connection);
    return std::max(end->wire->capacity - outof(end).used, 0);
}

int32_t wirereadable(Connection *connection)
{
    End *end = endof(connection);
    Direction &direction = into(end);
    if (end->wire->datagram)
        return (int32_t)direction.arrived.size() * LARGEST_DATAGRAM;
    return arrivedbytes(direction);
}

int32_t wireread(Connection *connection, void *buffer, int32_t maximum)
{
    End *end = endof(connection);
    Direction &direction = into(end);
    auto *out = static_cast<uint8_t *>(buffer);
    if (end->wire->datagram) {
        if (direction.arrived.empty())
            return 0;
        std::vector<uint8_t> datagram = std::move(direction.arrived.front());
        direction.arrived.pop_front();
        direction.used -= (int32_t)datagram.size();
        // A datagram is read whole or cut: bytes beyond maximum are gone, and used has already
        // dropped by the full size.
        int32_t count = std::min<int32_t>((int32_t)datagram.size(), maximum);
        std::copy_n(datagram.begin(), count, out);
        if (direction.keeplog)
            direction.readlog.insert(direction.readlog.end(), out, out + count);
        return count;
    }
    int32_t count = 0;
    // A read may span pieces. With pieces of 10 and 5 and a maximum of 12, it takes 10, drops that
    // piece, takes 2 and leaves an offset of 2.
    while (count < maximum && !direction.arrived.empty()) {
        std::vector<uint8_t> &piece = direction.arrived.front();
        int32_t take = std::min<int32_t>((int32_t)(piece.size() - direction.arrivedoffset), maximum - count);
        std::copy_n(piece.begin() + (ptrdiff_t)direction.arrivedoffset, take, out + count);
        count += take;
        direction.arrivedoffset += (size_t)take;
        // An empty piece, which corruption can produce, is dropped here too, so the loop moves on.
        if (direction.arrivedoffset == piece.size()) {
            direction.arrived.pop_front();
            direction.arrivedoffset = 0;
        }
    }
    direction.used -= count;
    if (direction.keeplog)
        direction.readlog.insert(direction.readlog.end(), out, out + count);
    return count;
}

int32_t wirewrite(Connection *connection, const void *buffer, int32_t length)
{
    End *end = endof(connection);
    if (!end->open || length <= 0)
        return 0;
    Direction &direction = outof(end);
    int32_t room = std::max(end->wire->capacity - direction.used, 0);
    int32_t count = length;
    if (end->wire->datagram) {
        // A datagram is accepted whole or not at all, whereas a stream takes as much as fits: with
        // room for 100, a write of 150 returns 100 and still counts as refused.
        if (length > LARGEST_DATAGRAM || length > room) {
            direction.counts.refused++;
            return 0;
        }
    } else if (length > room) {
        direction.counts.refused++;
        count = room;
        if (count == 0)
            return 0;
    }
    auto *bytes = static_cast<const uint8_t *>(buffer);
    // The count is returned even if the wire then loses the bytes, so the writer learns nothing of
    // faults.
    send(end->wire, direction, std::vector<uint8_t>(bytes, bytes + count));
    return count;
}

// The harness's context while a pair opens on this thread.
struct Opening {
    NetWire *wire;
    Connection *b;
    const LayerMethods *layer;
    int32_t packetsize;
    int32_t window;
    bool started;
    int32_t bresult;
    int32_t turns;
    const std::vector<uint8_t> *hello;
};

// An abort check is handed just its connection, so the opening in progress is found through the
// thread.
thread_local Opening *t_opening = nullptr;

int32_t turnwhileopening(Connection *)
{
    Opening *opening = t_opening;
    // Zero lets the open continue; 1 gives it up, so an open that cannot succeed ends after
    // OPEN_TURNS turns.
    if (!opening || ++opening->turns > OPEN_TURNS)
        return 1;
    // Repeated every turn and placed directly among end 0's arrivals, past the faults.
    if (opening->hello)
        netwire_inject(opening->wire, 0, opening->hello->data(), (int32_t)opening->hello->size());
    netwire_turn(opening->wire);
    return 0;
}

// Abort check of end a, which lets one thread open both ends: the first call runs b's whole
// CONN_open inside a's, and later calls just take turns.
int32_t openpeer(Connection *)
{
    Opening *opening = t_opening;
    if (!opening)
        return 1;
    if (opening->started)
        return turnwhileopening(nullptr);
    // Set before CONN_open, so if a's check is asked again during b's open it takes a turn and
    // does not open b twice.
    opening->started = true;
    opening->b->abortcheck = turnwhileopening;
    opening->bresult = CONN_open(opening->b, opening->layer, netwire_transport(opening->wire), opening->packetsize,
                                 opening->window);
    return opening->bresult ? 0 : 1;
}

} // namespace

const TransportMethods NETWIRE_stream = {wireopen, wireclose, wirecheck, wirewritable, wirereadable,
                                         wireread, wirewrite, 0,         0,            0};
const TransportMethods NETWIRE_datagram = {wireopen,  wireclose, wirecheck, wirewritable, wirereadable,
                                           wireread,  wirewrite, LARGEST_DATAGRAM, 173, 1};

NetWire *netwire_create(bool datagram, uint64_t seed, int32_t capacity)
{
    auto *wire = new NetWire{datagram, capacity, 0, {}, {}};
    for (int i = 0; i < 2; i++) {
        // Each direction has its own sequence: seed 5 starts them at 10 and 11, so traffic one way
        // does not disturb the faults of the other.
        wire->directions[i].random.state = seed * 2 + (uint64_t)i;
        wire->ends[i].wire = wire;
        wire->ends[i].index = i;
        // By default a datagram wire drops damaged items on arrival, while a stream delivers the
        // damaged bytes.
        wire->directions[i].checksum = datagram;
    }
    return wire;
}

// Attached connections must still exist here, since their device is read and, if it still points
// at this wire, cleared.
void netwire_destroy(NetWire *wire)
{
    for (End &end : wire->ends) {
        if (end.connection && end.connection->device == &end)
            end.connection->device = nullptr;
    }
    delete wire;
}

const TransportMethods *netwire_transport(NetWire *wire)
{
    return wire->datagram ? &NETWIRE_datagram : &NETWIRE_stream;
}

void netwire_setfaults(NetWire *wire, const NetWireFaults &faults)
{
    netwire_setfaults(wire, 0, faults);
    netwire_setfaults(wire, 1, faults);
}

void netwire_setfaults(NetWire *wire, int end, const NetWireFaults &faults)
{
    wire->directions[end].faults = faults;
}

NetWireCounts netwire_counts(NetWire *wire, int end)
{
    return wire->directions[end].counts;
}

void netwire_setchecksum(NetWire *wire, bool on)
{
    for (Direction &direction : wire->directions)
        direction.checksum = on && wire->datagram;
}

void netwire_keepreadlog(NetWire *wire, bool on)
{
    for (Direction &direction : wire->directions)
        direction.keeplog = on;
}

const std::vector<uint8_t> &netwire_readlog(NetWire *wire, int end)
{
    // The log belongs to the direction this end reads from, which is the other end's writes.
    return wire->directions[1 - end].readlog;
}

void netwire_attach(NetWire *wire, int end, Connection *connection)
{
    // Both links are needed: step passes the connection to the ready callback, and the transport
    // methods find the end through device. Attach before opening.
    wire->ends[end].connection = connection;
    connection->device = &wire->ends[end];
}

void netwire_break(NetWire *wire, int end, bool broken)
{
    wire->ends[end].broken = broken;
}

// Both directions move before either callback runs, so a reply written in a callback travels in a
// later step. The callback repeats each step while something is unread.
void netwire_step(NetWire *wire)
{
    wire->now++;
    for (Direction &direction : wire->directions)
        stepdirection(wire, direction);
    for (End &end : wire->ends) {
        if (end.open && end.ready && !into(&end).arrived.empty())
            end.ready(end.connection);
    }
}

void netwire_inject(NetWire *wire, int end, const void *bytes, int32_t count)
{
    Direction &direction = wire->directions[1 - end];
    auto *at = static_cast<const uint8_t *>(bytes);
    direction.arrived.emplace_back(at, at + count);
    // Ignores the capacity, but is charged all the same because the read will subtract it.
    direction.used += count;
}

std::vector<std::vector<uint8_t>> netwire_takewritten(NetWire *wire, int end)
{
    Direction &direction = wire->directions[end];
    std::vector<std::vector<uint8_t>> pieces;
    for (Item &item : direction.flying)
        pieces.push_back(std::move(item.bytes));
    for (Item &item : direction.held)
        pieces.push_back(std::move(item.bytes));
    direction.flying.clear();
    direction.held.clear();
    for (auto &piece : direction.arrived)
        pieces.push_back(std::move(piece));
    if (!pieces.empty() && direction.arrivedoffset)
        pieces.front().erase(pieces.front().begin(), pieces.front().begin() + (ptrdiff_t)direction.arrivedoffset);
    direction.arrived.clear();
    direction.arrivedoffset = 0;
    // Flying, held and arrived are all empty now, so the writer has its full capacity again.
    direction.used = 0;
    // Piece boundaries mean nothing on a stream, so the caller gets one run of bytes; datagrams
    // stay separate.
    if (!wire->datagram && pieces.size() > 1) {
        std::vector<uint8_t> joined;
        for (auto &piece : pieces)
            joined.insert(joined.end(), piece.begin(), piece.end());
        pieces.assign(1, std::move(joined));
    }
    return pieces;
}

// The clock moves first and the wire next, so this turn's arrivals are already in when CONN_tick
// runs.
void netwire_turn(NetWire *wire)
{
    TIMER_simulatetick();
    netwire_step(wire);
    CONN_tick();
}

int netwire_openpair(NetWire *wire, Connection *a, Connection *b, const LayerMethods *layer, int32_t packetsize,
                     int32_t window)
{
    netwire_attach(wire, 0, a);
    netwire_attach(wire, 1, b);
    Opening opening{wire, b, layer, packetsize, window, false, 0, 0, nullptr};
    // Kept and put back afterwards, so an opening started inside another does not lose the outer
    // one's context.
    Opening *outer = t_opening;
    t_opening = &opening;
    a->abortcheck = openpeer;
    int32_t aresult = CONN_open(a, layer, netwire_transport(wire), packetsize, window);
    t_opening = outer;
    // The checks serve this opening alone and would find no context, or an outer one, if asked
    // later.
    a->abortcheck = nullptr;
    b->abortcheck = nullptr;
    // An end that opened without its peer is closed, so a failed pair does not leave a open.
    if (aresult && !opening.bresult)
        CONN_close(a);
    return aresult && opening.bresult;
}

int netwire_openraw(NetWire *wire, Connection *a, const LayerMethods *layer, int32_t packetsize, int32_t window,
                    const std::vector<uint8_t> &hello)
{
    netwire_attach(wire, 0, a);
    // There is no second connection, so started is already true and b is null; a's check is
    // turnwhileopening itself.
    Opening opening{wire, nullptr, layer, packetsize, window, true, 0, 0, &hello};
    Opening *outer = t_opening;
    t_opening = &opening;
    a->abortcheck = turnwhileopening;
    int32_t result = CONN_open(a, layer, netwire_transport(wire), packetsize, window);
    t_opening = outer;
    a->abortcheck = nullptr;
    return result;
}

namespace {

// The run now delivering on this thread.
struct Running {
    NetRun *run;
    Connection *ends[2];
    // The next index due from each sending side.
    uint32_t expect[2];
    int32_t largest;
};

thread_local Running *t_running = nullptr;

int32_t checkdelivery(Connection *connection, const void *data, int32_t length)
{
    Running *running = t_running;
    if (!running)
        return 1;
    int side = connection == running->ends[1] ? 0 : 1; // packets b receives were sent by a
    NetRunSide &counts = running->run->sides[side];
    counts.delivered++;
    auto *bytes = static_cast<const uint8_t *>(data);
    // The index fills the first four bytes, so a shorter packet cannot be matched to what was
    // sent.
    if (length < 4) {
        counts.altered++;
        return 1;
    }
    uint32_t index = (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 | (uint32_t)bytes[3] << 24;
    uint8_t expected[256];
    // The length is checked before the payload is rebuilt, which keeps it within expected as long
    // as largest is at most 256.
    if (index >= (uint32_t)counts.sent || length != netwire_payloadlength(side, index, running->largest)) {
        counts.altered++;
        return 1;
    }
    netwire_payload(side, index, expected, length);
    if (!std::equal(bytes, bytes + length, expected)) {
        counts.altered++;
    } else if (index == running->expect[side]) {
        counts.inorder++;
        running->expect[side]++;
    } else if (index < running->expect[side]) {
        // Anything behind the expected index lands here, late or repeated. For arrivals 0, 1, 3, 2
        // the 3 moves the expectation to 4, so inorder stays 2 and the 2 counts as a duplicate.
        counts.duplicates++;
    } else {
        running->expect[side] = index + 1;
    }
    return 1;
}

} // namespace

int32_t netwire_payloadlength(int side, uint32_t index, int32_t largest)
{
    // Gives 4 up to largest, which must be at least 4. For side 0, index 1 and largest 256, 7919 %
    // 253 is 76, so the length is 80.
    return 4 + (int32_t)((index * 7919u + (uint32_t)side * 13u) % (uint32_t)(largest - 3));
}

// Index in the first four bytes, lowest first, then a pattern both ends can compute, so no copies
// are kept. For side 1 and index 2, byte 4 is 62 + 68 + 101 = 231.
void netwire_payload(int side, uint32_t index, uint8_t *bytes, int32_t length)
{
    for (int32_t i = 0; i < 4; i++)
        bytes[i] = (uint8_t)(index >> (8 * i));
    for (int32_t i = 4; i < length; i++)
        bytes[i] = (uint8_t)(index * 31u + (uint32_t)i * 17u + (uint32_t)side * 101u);
}

// Drives both ends on this thread, replacing their receivers with checkdelivery and restoring them
// at the end. The connections must already be open on this wire, and largest must lie between 4
// and 256.
NetRun netwire_run(NetWire *wire, Connection *a, Connection *b, int32_t packets, int32_t largest, int32_t maxticks,
                   bool reliable)
{
    NetRun run;
    Running running{&run, {a, b}, {0, 0}, largest};
    Running *outer = t_running;
    t_running = &running;
    ConnReceive kept[2] = {a->receive, b->receive};
    a->receive = checkdelivery;
    b->receive = checkdelivery;
    int32_t quiet = 0;
    while (run.ticks < maxticks) {
        Connection *senders[2] = {a, b};
        for (int side = 0; side < 2; side++) {
            NetRunSide &counts = run.sides[side];
            while (counts.sent < packets) {
                uint8_t payload[256];
                int32_t length = netwire_payloadlength(side, (uint32_t)counts.sent, largest);
                netwire_payload(side, (uint32_t)counts.sent, payload, length);
                // A refused packet is not counted as sent, so the same index is built and offered
                // again next tick.
                if (!CONN_sendpacket(senders[side], payload, (uint32_t)length))
                    break;
                counts.sent++;
            }
        }
        netwire_turn(wire);
        run.ticks++;
        bool alldelivered = run.sides[0].inorder == packets && run.sides[1].inorder == packets;
        bool allsent = run.sides[0].sent == packets && run.sides[1].sent == packets;
        if (reliable && alldelivered)
            break;
        // Losses are allowed here, so the run cannot wait for every packet; it goes on for some 50
        // ticks after the last send to let stragglers arrive.
        if (!reliable && allsent && ++quiet > 50)
            break;
    }
    // Worked out afresh, since the loop may also have ended on maxticks.
    run.finished = reliable ? run.sides[0].inorder == packets && run.sides[1].inorder == packets
                            : run.sides[0].sent == packets && run.sides[1].sent == packets;
    a->receive = kept[0];
    b->receive = kept[1];
    t_running = outer;
    return run;
}
