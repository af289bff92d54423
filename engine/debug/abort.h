// The abort slot: every hard failure of the engine records its source position
// and calls the handler in the slot, which by default reports and ends the process.
#pragma once

using DbgAbortHandler = void (*)(const char *format, ...);

// Puts the default handler in the slot.
void DBG_init();

// The default handler: reports the message and ends the process with a non-zero
// code. Returns only for an abort raised while another is being handled.
void DBG_abort(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Installs a handler (null: the default) and returns the one it replaced.
DbgAbortHandler DBG_setabort(DbgAbortHandler handler);

// Records the failing site (a module path such as "cmn\\intprt" and a line),
// then calls the slot. Returns when the handler returns, so callers still end
// with their soft failure.
void DBG_fail(const char *file, int line, const char *format, ...) __attribute__((format(printf, 3, 4)));
