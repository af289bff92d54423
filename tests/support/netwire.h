// Test support: two in-memory transports between two ends, a byte stream
// (as a serial port is) and a datagram one (as the gathering server is),
// each direction with seeded loss, duplication, reordering, corruption and
// delay, and a capacity that refuses writes when full. Nothing moves until
// netwire_step turns the wire's clock, so a run is the same for a seed.
// Also the harness that opens two connections over a wire on one thread.
#pragma once

#include "engine/net/conn.h"

#include <cstdint>
#include <vector>

struct NetWireFaults {
    double loss = 0;      // a write vanishes
    double duplicate = 0; // a write arrives twice
    double reorder = 0;   // a write is overtaken by up to `span - 1` later ones
    double corrupt = 0;   // one bit flipped, the end cut off, or bytes inserted
    int32_t span = 4;
    int32_t delay = 1; // ticks from a write to its arrival
};

struct NetWireCounts {
    int32_t written = 0;
    int32_t lost = 0;
    int32_t duplicated = 0;
    int32_t reordered = 0;
    int32_t corrupted = 0;
    int32_t refused = 0; // writes turned away (or cut short) by the capacity
    int32_t discarded = 0; // corrupted datagrams that failed the transport's checksum
};

struct NetWire;

// The transport tables: a byte stream (datagram flag 0) and datagrams
// (largest 258, smallest packet 173, flag 1).
extern const TransportMethods NETWIRE_stream;
extern const TransportMethods NETWIRE_datagram;

// A wire of capacity bytes each way; seed drives every fault.
NetWire *netwire_create(bool datagram, uint64_t seed, int32_t capacity = 1 << 20);
void netwire_destroy(NetWire *wire);
const TransportMethods *netwire_transport(NetWire *wire);

// Faults from now on, both ways or for the writes of one end.
void netwire_setfaults(NetWire *wire, const NetWireFaults &faults);
void netwire_setfaults(NetWire *wire, int end, const NetWireFaults &faults);
NetWireCounts netwire_counts(NetWire *wire, int end);

// A datagram transport has a checksum of its own (as UDP has): with it on
// (the default) a corrupted datagram is discarded on arrival, never read.
// Off, corrupted datagrams reach the layer above.
void netwire_setchecksum(NetWire *wire, bool on);

// While on, every byte an end reads is kept, in order; readlog returns them.
void netwire_keepreadlog(NetWire *wire, bool on);
const std::vector<uint8_t> &netwire_readlog(NetWire *wire, int end);

// Ties end 0 or 1 to a connection, before it opens.
void netwire_attach(NetWire *wire, int end, Connection *connection);
// While broken, an end's check fails.
void netwire_break(NetWire *wire, int end, bool broken);

// One tick of the wire: writes that are due arrive, and each open end with
// something to read hears of it through its data-ready callback.
void netwire_step(NetWire *wire);

// Bytes that arrive at end at once, as if the other end had sent them
// (no faults): for a raw peer.
void netwire_inject(NetWire *wire, int end, const void *bytes, int32_t count);
// Takes everything end has written that has not been read: each datagram,
// or the stream's bytes as one piece.
std::vector<std::vector<uint8_t>> netwire_takewritten(NetWire *wire, int end);

// N packets each way between two open connections: each payload names its
// index and is checked on delivery.
struct NetRunSide {
    int32_t sent = 0;
    int32_t delivered = 0;
    int32_t inorder = 0;    // delivered as the next index expected
    int32_t duplicates = 0; // an index delivered again
    int32_t altered = 0;    // bytes that are not what was sent
};

struct NetRun {
    NetRunSide sides[2]; // [0]: sent by a, delivered to b
    int32_t ticks = 0;
    bool finished = false; // every packet delivered (or, unreliable, the wire drained)
};

// Turns until every packet arrived or maxticks passed. reliable: wait for
// every packet; otherwise stop once all were sent and the wire is quiet.
NetRun netwire_run(NetWire *wire, Connection *a, Connection *b, int32_t packets, int32_t largest, int32_t maxticks,
                   bool reliable);

// The payload of packet index from side (0 a, 1 b), length bytes.
void netwire_payload(int side, uint32_t index, uint8_t *bytes, int32_t length);
int32_t netwire_payloadlength(int side, uint32_t index, int32_t largest);

// One turn: the timer's tick, the wire's step, then the layer service.
void netwire_turn(NetWire *wire);

// Opens a on end 0 and b on end 1 through the layer, on the calling thread:
// a's open waits while b's opens, and b's wait turns the wire. 1 when both
// are up.
int netwire_openpair(NetWire *wire, Connection *a, Connection *b, const LayerMethods *layer, int32_t packetsize,
                     int32_t window);

// Opens a on end 0 against a raw peer on end 1 whose first packet is hello
// (injected at each turn of the wait until the link is up).
int netwire_openraw(NetWire *wire, Connection *a, const LayerMethods *layer, int32_t packetsize, int32_t window,
                    const std::vector<uint8_t> &hello);
