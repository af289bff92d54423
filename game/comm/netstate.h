// The network game layer's shared state: the one NetGameState, the eight
// machine records, the element pool and its queues. Only the layer's own
// files (netgame, netrecord, netblock, netlobby) include this.
#pragma once

#include "engine/net/conn.h"
#include "engine/thread/lock.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

struct GatherService;

constexpr int NET_MACHINES = 8;
constexpr int NET_RECORDBYTES = 250;
constexpr int NET_HEADERBYTES = 5;
constexpr int NET_PAYLOADBYTES = 245;
constexpr int NET_ELEMENTS = 1536;
constexpr int NET_INFOBYTES = 70;
constexpr int NET_LOBBYRECORDBYTES = 92;
// The largest data block taken from a peer; the database exchange, the
// largest the game sends, is about a third of it.
constexpr int32_t NET_BLOCKMAX = 1 << 20;

// Record kinds, byte 0 bits 3-5.
enum : int {
    NETKIND_NONE = 0,
    NETKIND_INPUT = 1,
    NETKIND_UNUSED = 2,
    NETKIND_CONTROL = 3,
    NETKIND_FRAME = 4,
    NETKIND_HOST = 5,
    NETKIND_POSTED = 6,
    NETKIND_RELIABLE = 7,
};

// Host sub-commands, payload byte 0.
enum : int {
    NETHOST_INDEX = 1,
    NETHOST_RESYNC = 2,
    NETHOST_BARRIER = 3,
    NETHOST_CLOCK = 4,
    NETHOST_PING = 5,
    NETHOST_PINGREPLY = 6,
    NETHOST_PAUSE = 7,
};

// A fixed ring of element numbers: the lists of the layer without an
// allocation per record.
struct NetQueue {
    uint16_t slots[NET_ELEMENTS];
    int head = 0;
    int count = 0;
    void push(uint16_t element);
    void pushfront(uint16_t element);
    uint16_t pop();
    uint16_t front() const { return slots[head]; }
    uint16_t at(int i) const { return slots[(head + i) % NET_ELEMENTS]; }
    bool empty() const { return count == 0; }
};

struct PacketElement {
    uint8_t record[NET_RECORDBYTES];
    uint8_t remaining; // machines still to receive it
};

// One received data block.
struct NetInfoBlock {
    int32_t sender = 0;
    int32_t reliable = 0;
    int32_t state = 0; // 0 first piece seen, 1 middle, 2 complete
    uint32_t total = 0;
    uint16_t crc = 0;
    std::vector<uint8_t> data;
};

enum NetList : uint8_t { NETLIST_FREE, NETLIST_PENDING, NETLIST_CONNECTED, NETLIST_CLOSE, NETLIST_LOCAL };

struct MachineRecord {
    NetList list = NETLIST_FREE;
    Connection connection{};
    uint32_t index = 0;
    uint32_t seen = 0;
    uint32_t barrier = 0;
    uint8_t lobby[NET_LOBBYRECORDBYTES] = {};
    uint8_t info[NET_INFOBYTES] = {};
    NetQueue input;
    std::unique_ptr<NetInfoBlock> assembling;
    // On a host: the machine was told its index (until then its records may
    // carry the index it had before).
    bool assigned = false;
    bool opened = false; // its connection went through CONN_open
};

using NetGameCallback = int32_t (*)(int32_t command, int32_t zero, int32_t value);
using NetAbortCheck = int32_t (*)();

struct NetGameState {
    bool initialised = false;
    int32_t mode = 0;
    int32_t twomachine = 0;
    int32_t lockstep = 0;
    int32_t originator = 0;
    uint32_t hostindex = 0;
    std::atomic<int32_t> indexassigned{0};
    std::atomic<int32_t> insession{0};
    int32_t started = 0;
    std::atomic<int32_t> sendhold{0};
    std::atomic<int32_t> errors{0};
    std::atomic<int32_t> paused{0};
    int32_t connectdeadline = 0;
    uint8_t peermask = 0;
    uint8_t fullmask = 0;
    uint8_t hostmask = 0;
    uint8_t framecounter = 0;
    uint8_t framebyte = 0;
    uint16_t framestamp = 0;
    std::atomic<int32_t> inflight{0};
    std::atomic<int32_t> hostlead{0};
    int32_t toggle = 0;
    std::atomic<int32_t> ping{0};
    std::atomic<int32_t> peertime{0};
    uint8_t comport = 0;
    uint8_t modem = 0;
    char phone[61] = {};
    char localaddress[64] = {};
    char target[64] = {};
    NetGameCallback callback = nullptr;
    NetAbortCheck abort = nullptr;
    LockHandle lock = nullptr;
    MachineRecord machines[NET_MACHINES];
    MachineRecord *local = nullptr;
    std::unique_ptr<PacketElement[]> elements;
    NetQueue freelist;
    NetQueue outqueue;
    NetQueue incoming;
    NetQueue controls;
    std::deque<std::unique_ptr<NetInfoBlock>> blocks;
    // Counted for --print-net.
    std::atomic<uint32_t> sentrecords{0};
    std::atomic<uint32_t> receivedrecords{0};
    std::atomic<uint32_t> frames{0};
    // Bumped by the receive handler: the waits wake on it.
    std::atomic<uint32_t> signals{0};
    int32_t mainnesting = 0;
};

NetGameState &NETSTATE();

// The network lock for a scope.
struct NetLockHold {
    NetLockHold();
    ~NetLockHold();
    NetLockHold(const NetLockHold &) = delete;
    NetLockHold &operator=(const NetLockHold &) = delete;
};

// Record header fields.
inline int NETREC_sender(const uint8_t *r) { return r[0] & 7; }
inline int NETREC_kind(const uint8_t *r) { return (r[0] >> 3) & 7; }
inline int NETREC_high(const uint8_t *r) { return r[0] >> 6; }
inline int NETREC_length(const uint8_t *r) { return r[3]; }
inline uint16_t NETREC_stamp(const uint8_t *r) { return (uint16_t)(r[1] | r[2] << 8); }
uint32_t NETREC_u32(const uint8_t *p);
void NETREC_putu32(uint8_t *p, uint32_t value);

// Elements; under the network lock. -1 (and error flag 16) when none is free.
int32_t NETREC_take();
void NETREC_free(uint16_t element);
PacketElement &NETREC_element(uint16_t element);
void NETREC_freeall(NetQueue &queue);
// A cleared record of that kind from the local machine with the stamp, the
// full mask and the generation, in a new element aimed at the peer mask.
int32_t NETREC_build(int kind, int high, const void *payload, int32_t length);
// Queues a host command to every peer, or to one machine.
int32_t NETGAME_hostCommand(int32_t sub, uint32_t argument);
bool NETREC_deliver(PacketElement &e);
int32_t NETREC_hostCommandTo(int32_t sub, uint32_t argument, uint8_t mask);

int32_t NETGAME_sendRecord(const void *data, int32_t length);
int32_t NETGAME_takeRecord(uint8_t *buffer);
int32_t NETGAME_sendControl(int32_t value);
int32_t NETGAME_throttle();
void NETGAME_sendQueued();
void NETGAME_assembleFrame();
void NETGAME_outOfStep();
int32_t NETGAME_receive(Connection *connection, const void *data, int32_t length);
int32_t NETGAME_barrier();
void NETGAME_resync(int32_t middle, int32_t lockstep);
void NETGAME_resetQueues();

// Blocks.
int32_t NETGAME_sendBlock(int32_t reliable, const void *data, int32_t length);
int32_t NETGAME_postBlock(const void *data, int32_t length);
int32_t NETGAME_takeBlock(int32_t reliable, void *buffer, int32_t capacity);
// A piece from machine m: false when it fails the piece checks.
bool NETBLOCK_receive(MachineRecord *m, const uint8_t *record, int32_t length, const char **why);

// Machines; under the network lock.
MachineRecord *NETGAME_machine(uint32_t index);
MachineRecord *NETGAME_lowestOn(NetList list);
int32_t NETGAME_countOn(NetList list);
void NETGAME_recomputeMask();
void NETGAME_swapIndexes(MachineRecord *a, MachineRecord *b);
// The machine failed a check on what it sent: it is closed as a lost one.
void NETGAME_dropMachine(MachineRecord *m, const char *why);
int32_t NETGAME_onDisconnect(Connection *connection);
void NETGAME_closeList();
void NETGAME_resetConnection(MachineRecord *m);

// Waits: one turn of the system poll, then until the next tick or a
// received record.
void NETGAME_waitTurn();
void NETGAME_waitTicks(int32_t ticks);
int32_t NETGAME_aborted();
void NETGAME_enterMain();
void NETGAME_notify();
void NETGAME_leaveMain();

// The lobby (modes 3 and 4).
int32_t NETGAME_openLobby();
void NETGAME_closeLobby();
int32_t NETGAME_host();
int32_t NETGAME_join(int32_t game);
int32_t NETGAME_exchangeNames(uint8_t *infos, int32_t *count);
int32_t NETGAME_probeProtocols();
int32_t NETLOBBY_available();
void NETGAME_acceptPending();
int32_t NETGAME_refreshGames();
int32_t NETGAME_gameList(uint32_t *summary);
// The join check's half that the tests reach: a joiner becomes pending.
int32_t NETGAME_addPending(const uint8_t *lobbyrecord, GatherService *service);
