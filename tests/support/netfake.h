// A session whose other machines are in-memory ends: what the layer hands
// a machine's connection is kept per machine, and records from a machine
// are delivered as its connection would deliver them. The timer stands
// still; each tick of the layer is simulated.
#pragma once

#include <cstdint>
#include <vector>

using Record = std::vector<uint8_t>;

struct FakeSession {
    int32_t mode = 4;      // 3 the star, 4 a two-machine link
    bool host = true;      // else the local machine is 1 and the host 0
    int32_t machines = 1;  // the others
    int32_t lockstep = 1;
};

// Starts the layer and a session as given.
void NETFAKE_start(const FakeSession &session);
// Stops the session and shuts the layer down.
void NETFAKE_end();
// The records sent to machine index so far (each as it went on the wire),
// and forgets them.
std::vector<Record> NETFAKE_taken(int32_t index);
// Called with each record a machine's connection takes (null: none).
using NetFakeWatcher = void (*)(int32_t index, const Record &bytes);
void NETFAKE_watch(NetFakeWatcher watcher);
// Whether machine index's connection takes what it is handed.
void NETFAKE_refuse(int32_t index, bool refuse);
// A record arriving on machine index's connection.
void NETFAKE_deliver(int32_t index, const Record &bytes);
// A record as a machine builds one: header and payload, length + 5 bytes.
Record NETFAKE_record(int32_t sender, int32_t kind, int32_t high, const std::vector<uint8_t> &payload);
Record NETFAKE_hostCommand(int32_t sender, int32_t sub, uint32_t argument);
// Machine index answers as a peer would: a resync step with one, a barrier
// counter with the same counter, a ping with its reply.
void NETFAKE_echo(int32_t index, bool echo);
// Runs the layer's per-tick service n times.
void NETFAKE_ticks(int32_t n);
// Whether machine index is still connected.
bool NETFAKE_connected(int32_t index);
