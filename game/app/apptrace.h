// The shell's record of its steps: each start-up and shutdown step is printed
// on the "system" print channel, and a test may watch every step (also the
// front-end loop's turns, which are not printed).
#pragma once

using AppTraceHook = void (*)(const char *step);

// Prints "APP: <step>" on the "system" channel and tells the hook.
void APP_trace(const char *step);
// Tells the hook only.
void APP_tracequiet(const char *step);
// Installs the hook (null: none); returns the one it replaced.
AppTraceHook APP_settracehook(AppTraceHook hook);
