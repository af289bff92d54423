// A scripted session under the real network game layer: the other machines
// are a script. What they send (reliable blocks, posted blocks) is queued in
// the layer as their connections would deliver it; what this machine sends
// is read off its connections and recorded whole, in order. The script's
// machines go along with every barrier and resync, and a wait for a block
// the script does not hold ends at once, as if nothing came.
#pragma once

#include <cstdint>

// Starts a session: this machine hosts or not, with `machines` other
// machines connected. The queue and the record start empty.
void NETPEER_start(int32_t host, int32_t machines);
// Ends the session and forgets the queue and the record.
void NETPEER_stop();

// Queues a reliable block from another machine (the host, when this
// machine does not host).
void NETPEER_queue(const void *data, int32_t length);
// Takes the next reliable block still queued into buffer (capacity bytes):
// its length; 0 when none waits; -1 when it is longer than the buffer (it is
// dropped).
int32_t NETPEER_take(void *buffer, int32_t capacity);
// Queues a posted block (chat lines and the like) from another machine.
void NETPEER_post(const void *data, int32_t length);

// The messages this machine sent so far (reliable and posted blocks and
// control values), in order; message i's bytes and length.
int32_t NETPEER_sentCount();
const uint8_t *NETPEER_sent(int32_t i, int32_t *length);

// The order of this machine's reliable transfers and barriers in the
// session, a letter a step: 'S' a block sent, 'R' one taken (or waited for
// in vain), 'B' a barrier. Machines that keep in step show their barriers
// between the same transfers.
const char *NETPEER_steps();
