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

// The default handler's options, all off unless a developer sets them.
// The abort hook sees the message first; its result 0 cancels the abort and
// the handler returns to the failing site.
using DbgAbortHook = int (*)(const char *message);
void DBG_setaborthook(DbgAbortHook hook);
// Called just before the box, after the display-release hook.
void DBG_setpreboxhook(void (*hook)());
// On: the box title names the recorded position ("Abort from file "%s",
// line %d") instead of "Abort Message".
void DBG_setshowposition(int on);
// On: after the box the title and message also go to the "alert" print
// channel, then the process stops for the debugger (SIGTRAP).
void DBG_setprintbreak(int on);

// Installed by the display module whenever it sets a video mode and cleared
// by the hook itself: gives the display back to the system before a box.
using DbgReleaseHook = int (*)();
void DBG_setreleasehook(DbgReleaseHook hook);
