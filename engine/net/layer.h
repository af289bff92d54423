// The filter stack: an optional chain of per-connection filters that every
// send and every delivery of a connection passes through, and the one entry
// by which every layer gives a received payload to its owner.
#pragma once

#include "engine/net/conn.h"
#include "engine/thread/list.h"

#include <cstdint>

// One buffer of a list: the length word (count and flags) and the data.
struct LayerBuffer {
    uint32_t lengthflags;
    const void *data;
};

struct LayerCursor;

// A filter's two halves; each hands the buffers on with LAYER_sendDown or
// LAYER_passUp (or swallows them) and returns what that returned.
using LayerFilterFn = int32_t (*)(Connection *connection, void *context, int32_t count, LayerBuffer *buffers,
                                  LayerCursor *cursor);
struct LayerFilter {
    LayerFilterFn send;
    LayerFilterFn receive;
};

struct LayerEntry {
    ListNode link;
    uint32_t level; // carried for the filter's owner; the stack does not read it
    const LayerFilter *filter;
    void *context;
};

struct LayerStack {
    List entries; // the last pushed first
};

// Where one pass through the stack stands: the filter now running. Each
// send or delivery carries its own, so a send and a delivery on two threads
// never share a position.
struct LayerCursor {
    LayerStack *stack;
    int32_t position;
};

// Most buffers one pass carries; a longer list is refused.
constexpr int32_t LAYER_MAXBUFFERS = 8;

// Creates the stack on first use and puts the filter first; 1, or 0 when no
// memory was left.
int32_t LAYER_push(Connection *connection, uint32_t level, const LayerFilter *filter, void *context);

// Releases the stack and its entries.
void LAYER_free(Connection *connection);

// A filter hands its buffers to the next filter below, or below the first
// filter to the layer's send (several buffers joined into one).
int32_t LAYER_sendDown(Connection *connection, int32_t count, LayerBuffer *buffers, LayerCursor *cursor);

// A filter hands its buffers to the next filter above, or after the last
// filter to the connection's receive handler.
int32_t LAYER_passUp(Connection *connection, int32_t count, LayerBuffer *buffers, LayerCursor *cursor);

// The entry every layer delivers through; the owner's answer (0: not taken
// now).
int32_t LAYER_deliver(Connection *connection, const void *data, int32_t length);

// A send through the stack; without one straight to the layer.
int32_t LAYER_send(Connection *connection, const void *data, uint32_t lengthflags);
