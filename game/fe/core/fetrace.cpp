// The message watcher the tools install.
#include "game/fe/core/fetrace.h"

namespace {

FeMessageWatcher g_watcher = nullptr;

} // namespace

void FETRACE_set(FeMessageWatcher watcher)
{
    g_watcher = watcher;
}

void FETRACE_message(const Screen *screen, const FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    // The pointer is read for every message, so without a watcher a message costs only this test
    // here.
    if (g_watcher)
        g_watcher(screen, object, message, a, b);
}
