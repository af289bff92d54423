// A scripted network session for the interim network layer: until the
// network game layer exists, a session is a script. What the other machines
// send (reliable blocks, the host's shared buffers) is queued and taken in
// order; what this machine sends is recorded in order.
#pragma once

#include <cstdint>

// Starts a session: this machine hosts or not, with `machines` other
// machines connected. The queue and the record start empty.
void NETPEER_start(int32_t host, int32_t machines);
// Ends the session and forgets the queue and the record.
void NETPEER_stop();
int32_t NETPEER_inSession();
int32_t NETPEER_isHost();
int32_t NETPEER_machines();

// Queues a message from another machine.
void NETPEER_queue(const void *data, int32_t length);
// Takes the next queued message into buffer (capacity bytes): its length;
// 0 when none waits; -1 when it is longer than the buffer (it is dropped).
int32_t NETPEER_take(void *buffer, int32_t capacity);
// The unreliable class beside it (posted blocks such as chat lines): queues
// a block from another machine, and takes the next one as NETPEER_take does.
void NETPEER_post(const void *data, int32_t length);
int32_t NETPEER_takePosted(void *buffer, int32_t capacity);
// This machine's index in the session: 0 when it hosts, else 1.
int32_t NETPEER_localIndex();

// Records a message this machine sends.
void NETPEER_record(const void *data, int32_t length);

// The messages sent so far, in order; message i's bytes and length.
int32_t NETPEER_sentCount();
const uint8_t *NETPEER_sent(int32_t i, int32_t *length);

// The order of this machine's reliable transfers and barriers in the
// session, a letter a step: 'S' a block sent, 'R' one asked for, 'B' a
// barrier. Machines that keep in step show their barriers between the same
// transfers.
void NETPEER_step(char step);
const char *NETPEER_steps();
