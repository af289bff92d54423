// Message dispatch: the window lock and the sorted table of up to 128
// handlers looked up by message number.
#pragma once

#include "engine/win/graph.h"

#include <cstdint>

// Returns non-zero when it handled the message and wrote its result.
using MessageHandlerFn = int (*)(WindowState *state, WindowHandle window, uint32_t message, uintptr_t wparam,
                                 intptr_t lparam, intptr_t *result);

struct MessageHandler {
    uint32_t message;
    MessageHandlerFn handler;
};

constexpr int GRAPH_MAXHANDLERS = 128;

// Installs, replaces or (handler null) removes the message's handler; 1 when
// the table changed. A full table and removing an absent handler give 0.
int GRAPH_sethandler(uint32_t message, MessageHandlerFn handler);
MessageHandlerFn GRAPH_gethandler(uint32_t message);
// Calls the message's handler with the window state, under the window lock;
// 0 when there is no handler or it declined.
int GRAPH_dispatch(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam, intptr_t *result);
// The window procedure: dispatch with the result preset to 0; a declined
// message gets the default answer, 0.
intptr_t GRAPH_windowproc(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// The window lock, made on first use; re-entrant.
void GRAPH_lock();
void GRAPH_unlock();
