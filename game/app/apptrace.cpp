// The shell's step record: the "system" print channel and a watcher hook.
#include "game/app/apptrace.h"

#include "engine/debug/print.h"

#include <atomic>

namespace {

std::atomic<AppTraceHook> g_tracehook{nullptr};

} // namespace

void APP_trace(const char *step)
{
    PRINT_printf(PRINT_SYSTEM, "APP: %s\n", step);
    APP_tracequiet(step);
}

void APP_tracequiet(const char *step)
{
    if (AppTraceHook hook = g_tracehook.load())
        hook(step);
}

AppTraceHook APP_settracehook(AppTraceHook hook)
{
    return g_tracehook.exchange(hook);
}
