// Keyboard hook state: wanted, installed, the option and callback it keeps.
#include "engine/win/keyhook.h"

#include "engine/win/graph.h"

#include <atomic>

namespace {

// Keeps the flags that say whether the key hook is wanted and in place; no system hook is set
// here. Hooking sets both flags, and activation changes then switch only the installed one, so the
// wish outlasts a deactivation.
struct KeyHook {
    std::atomic<int> wanted{0};
    std::atomic<int> installed{0};
    std::atomic<int> activated{0};
    std::atomic<int> altswallow{0};
    std::atomic<GraphKeyCallback> callback{nullptr};
};
KeyHook g_hook;

} // namespace

void GRAPH_hookkeys(int altswallow, GraphKeyCallback callback)
{
    // Stored ahead of the flags, so a thread that sees the first install also finds its callback.
    g_hook.altswallow.store(altswallow);
    g_hook.callback.store(callback);
    g_hook.wanted.store(1);
    g_hook.installed.store(1);
}

void GRAPH_unhookkeys()
{
    if (!GRAPH_state()->fullscreen)
        return;
    g_hook.installed.store(0);
    g_hook.wanted.store(0);
}

void GRAPH_hookactivate(int activated)
{
    g_hook.activated.store(activated ? 1 : 0);
    if (g_hook.wanted.load())
        g_hook.installed.store(activated ? 1 : 0);
}

int GRAPH_hookwanted()
{
    return g_hook.wanted.load();
}

int GRAPH_hookinstalled()
{
    return g_hook.installed.load();
}

int GRAPH_activated()
{
    return g_hook.activated.load();
}
