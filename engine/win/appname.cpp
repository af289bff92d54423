// The application name and the single running instance.
#include "engine/win/graph.h"

#include "engine/sys/sys.h"
#include "platform/instance/instance.h"
#include "platform/proc/progpath.h"

#include <atomic>
#include <cstdio>

namespace {

// Settles the program's name once, then claims it as the mark of the single running instance.
constexpr size_t NAME_SIZE = 260;

struct AppName {
    char name[NAME_SIZE] = "";
    std::atomic<int> secondexit{1};
};
AppName g_app;

// The first non-empty name stays; an empty one leaves the name unset, so a later call can still
// fill it.
void setonce(const char *name)
{
    if (g_app.name[0])
        return;
    if (name)
        std::snprintf(g_app.name, sizeof g_app.name, "%s", name);
    else if (!PROC_programpath(g_app.name, sizeof g_app.name))
        std::snprintf(g_app.name, sizeof g_app.name, "zant2001");
}

} // namespace

int GRAPH_appname(const char *name)
{
    setonce(name);
    if (INSTANCE_claim(g_app.name) != 0)
        return 0;
    INSTANCE_notify(g_app.name);
    // With the exit switched off, the caller gets 1 and carries on as a second instance.
    if (!g_app.secondexit.load())
        return 1;
    std::fprintf(stderr, "%s is already running\n", g_app.name);
    std::fflush(stderr);
    SYS_exit(0);
}

const char *GRAPH_getappname()
{
    return g_app.name;
}

void GRAPH_defaultname()
{
    setonce(nullptr);
}

void GRAPH_setsecondexit(int on)
{
    g_app.secondexit.store(on);
}
