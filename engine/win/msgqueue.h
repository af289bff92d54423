// Messages posted to the game window, waiting for the pump.
#pragma once

#include <cstdint>

struct QueuedMessage {
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
};

constexpr int GRAPH_QUEUESIZE = 64;

// Adds a message from any thread; 0 when the queue is full.
int GRAPH_queuepost(uint32_t message, uintptr_t wparam, intptr_t lparam);
// Takes the oldest message; 0 when none waits.
int GRAPH_queuetake(QueuedMessage *out);
// Drops every waiting message.
void GRAPH_queueclear();
