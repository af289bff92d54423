// The filter stack. Sends enter at the first filter pushed and go towards
// the last before reaching the layer; deliveries take the opposite way, so
// each filter sees its peer's output undone in reverse order.
#include "engine/net/layer.h"

#include "engine/mem/heap.h"

#include <cstring>

namespace {

// The largest join of several buffers; anything longer is beyond every
// layer's packet size and would be refused below anyway.
constexpr int32_t JOIN_BYTES = 1024;

// Position 0 is the filter pushed last. LAYER_passUp takes a null from here as the end of the
// stack.
LayerEntry *entryat(LayerStack *stack, int32_t position)
{
    return static_cast<LayerEntry *>(LIST_getat(&stack->entries, position));
}

// Joins the buffers into one: the total length, -1 when they would not fit;
// *flags gets the OR of their flags.
int32_t join(int32_t count, const LayerBuffer *buffers, uint8_t *joined, uint32_t *flags)
{
    int32_t total = 0;
    *flags = 0;
    for (int32_t i = 0; i < count; i++) {
        int32_t length = (int32_t)(buffers[i].lengthflags & CONN_LENGTHMASK);
        // Tested before the copy, so joined cannot overrun: 600 bytes followed by 500 would make
        // 1100, and the join fails with the second buffer uncopied.
        if (total + length > JOIN_BYTES)
            return -1;
        std::memcpy(joined + total, buffers[i].data, (size_t)length);
        total += length;
        *flags |= buffers[i].lengthflags & ~CONN_LENGTHMASK;
    }
    return total;
}

// The layer's send with the buffers joined into one.
int32_t layersend(Connection *connection, int32_t count, LayerBuffer *buffers)
{
    if (!connection->layer || !connection->layer->send)
        return 0;
    // A single buffer goes on without a copy, its flags intact, and is therefore not bound by
    // JOIN_BYTES.
    if (count == 1)
        return connection->layer->send(connection, buffers[0].data, buffers[0].lengthflags);
    uint8_t joined[JOIN_BYTES];
    uint32_t flags = 0;
    int32_t total = join(count, buffers, joined, &flags);
    if (total < 0)
        return 0;
    // join returns the flags with the length bits cleared, so the total can be merged in to form a
    // new length word.
    return connection->layer->send(connection, joined, flags | (uint32_t)total);
}

int32_t handlersend(Connection *connection, int32_t count, LayerBuffer *buffers)
{
    // Checks the list a filter handed down, which may hold more buffers than the one LAYER_send
    // started with.
    if (count < 1 || count > LAYER_MAXBUFFERS)
        return 0;
    return layersend(connection, count, buffers);
}

int32_t ownerreceive(Connection *connection, int32_t count, LayerBuffer *buffers)
{
    if (!connection->receive)
        return 0;
    // The owner's handler takes a plain length, so the flag bits are masked off here; in the
    // joined case below the collected flags are dropped.
    if (count == 1)
        return connection->receive(connection, buffers[0].data, (int32_t)(buffers[0].lengthflags & CONN_LENGTHMASK));
    uint8_t joined[JOIN_BYTES];
    uint32_t flags = 0;
    int32_t total = join(count, buffers, joined, &flags);
    if (total < 0)
        return 0;
    return connection->receive(connection, joined, total);
}

} // namespace

int32_t LAYER_push(Connection *connection, uint32_t level, const LayerFilter *filter, void *context)
{
    if (!connection->filters) {
        auto *stack = static_cast<LayerStack *>(MEM_alloc("LAYER", (int32_t)sizeof(LayerStack), MEM_defaultflags));
        if (!stack)
            return 0;
        std::memset(stack, 0, sizeof *stack);
        if (!LIST_init(&stack->entries, nullptr, nullptr)) {
            // connection->filters is still null at this point, so a later push starts over with a
            // new stack.
            MEM_free(stack);
            return 0;
        }
        connection->filters = stack;
    }
    auto *entry = static_cast<LayerEntry *>(MEM_alloc("LAYER", (int32_t)sizeof(LayerEntry), MEM_defaultflags));
    // A stack created just above stays attached but empty; LAYER_send and LAYER_deliver treat that
    // like having no stack.
    if (!entry)
        return 0;
    entry->link.next = nullptr;
    entry->level = level;
    entry->filter = filter;
    entry->context = context;
    // Adding at the head moves the older entries one position on, so a cursor from a pass already
    // under way would no longer name the same filter.
    LIST_addhead(&connection->filters->entries, entry);
    return 1;
}

void LAYER_free(Connection *connection)
{
    LayerStack *stack = connection->filters;
    if (!stack)
        return;
    // Detached before the entries are freed, so a send or delivery that starts after this line
    // goes straight to the layer or the owner.
    connection->filters = nullptr;
    // Frees the entries alone; each filter table and context stays with whoever pushed it.
    while (void *entry = LIST_removehead(&stack->entries))
        MEM_free(entry);
    LIST_free(&stack->entries);
    MEM_free(stack);
}

int32_t LAYER_sendDown(Connection *connection, int32_t count, LayerBuffer *buffers, LayerCursor *cursor)
{
    // With A pushed first and then B, B is at position 0 and A at 1. A send starts at 2, steps to
    // 1 (A), then 0 (B), and at -1 leaves for the layer.
    cursor->position--;
    if (cursor->position < 0)
        return handlersend(connection, count, buffers);
    LayerEntry *entry = entryat(cursor->stack, cursor->position);
    // A filter without a send half is passed over: the cursor already stands on it, so the
    // repeated call moves to the next position.
    if (!entry || !entry->filter->send)
        return LAYER_sendDown(connection, count, buffers, cursor);
    return entry->filter->send(connection, entry->context, count, buffers, cursor);
}

int32_t LAYER_passUp(Connection *connection, int32_t count, LayerBuffer *buffers, LayerCursor *cursor)
{
    // With the same two filters, a delivery starts at -1, steps to 0 (B), then 1 (A), and at 2
    // finds no entry, so the owner gets the data.
    cursor->position++;
    LayerEntry *entry = entryat(cursor->stack, cursor->position);
    if (!entry)
        return ownerreceive(connection, count, buffers);
    if (!entry->filter->receive)
        return LAYER_passUp(connection, count, buffers, cursor);
    return entry->filter->receive(connection, entry->context, count, buffers, cursor);
}

int32_t LAYER_deliver(Connection *connection, const void *data, int32_t length)
{
    LayerStack *stack = connection->filters;
    if (!stack || LIST_count(&stack->entries) == 0)
        return connection->receive ? connection->receive(connection, data, length) : 0;
    // Buffer and cursor live on this stack frame, so a filter may use them during the call but
    // must not keep pointers to them.
    LayerBuffer buffer = {(uint32_t)length & CONN_LENGTHMASK, data};
    LayerCursor cursor = {stack, -1};
    return LAYER_passUp(connection, 1, &buffer, &cursor);
}

int32_t LAYER_send(Connection *connection, const void *data, uint32_t lengthflags)
{
    LayerStack *stack = connection->filters;
    LayerBuffer buffer = {lengthflags, data};
    // An empty stack takes the direct path, which also skips the buffer count check in
    // handlersend; the count here is fixed at 1.
    if (!stack || LIST_count(&stack->entries) == 0)
        return layersend(connection, 1, &buffer);
    // Starts one past the last position because LAYER_sendDown steps down before it looks up a
    // filter.
    LayerCursor cursor = {stack, (int32_t)LIST_count(&stack->entries)};
    return LAYER_sendDown(connection, 1, &buffer, &cursor);
}
