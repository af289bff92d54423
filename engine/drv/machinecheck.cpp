// The display module's machine check: the processor detected and its clock
// measured once at start-up, snapped to the nominal speed it was sold as.
// The clock's measurement (SYS_clockhz) runs on an engine thread of its own
// while start-up goes on (the window is made meanwhile); the first reader
// waits for it and then runs the detection, which takes the kept clock: the
// settings defaults and the match's time source.
#include "engine/drv/drv.h"

#include "engine/sys/sys.h"
#include "engine/sys/sysinfo.h"
#include "engine/thread/thread.h"
#include "platform/thread/systhread.h"

#include <atomic>
#include <mutex>

namespace {

struct CheckState {
    std::mutex guard;
    ThreadRecord measuring{};
    ThreadHandle held = nullptr; // our own hold, so the end joins the thread
    EventHandle go = nullptr;
    std::atomic<int64_t> cpuhz{-1};
};
CheckState g_check;

void measure(void *)
{
    // Not before the starter holds the thread: its end is then a join, and
    // no thread of the check outlives the program's end.
    THREAD_eventwait(g_check.go);
    SYS_clockhz();
}

// An error end leaves through exit() without the shutdown: the thread is
// waited for then too.
void joinatexit()
{
    DRV_machinecheck();
}

} // namespace

void DRV_startmachinecheck()
{
    std::lock_guard<std::mutex> hold(g_check.guard);
    if (g_check.cpuhz.load() >= 0 || g_check.held)
        return;
    static bool registered = false;
    if (!registered) {
        registered = true;
        SYS_atexit(joinatexit);
    }
    g_check.go = THREAD_eventcreate();
    // Without a thread the first reader measures.
    if (g_check.go && THREAD_createarg(measure, nullptr, 0, 0, 0, &g_check.measuring)) {
        g_check.held = g_check.measuring.handle;
        SYS_threadretain(g_check.held);
    }
    THREAD_eventset(g_check.go);
}

// The measuring thread is waited for by the first reader, whether or not it
// has finished by then.
int64_t DRV_machinecheck()
{
    std::lock_guard<std::mutex> hold(g_check.guard);
    if (g_check.held) {
        THREAD_waitend(&g_check.measuring, 0);
        SYS_threadreap(); // joins it: ended, and still held here
        SYS_threadclose(g_check.held);
        g_check.held = nullptr;
    }
    if (g_check.go) {
        THREAD_eventclose(g_check.go);
        g_check.go = nullptr;
    }
    if (g_check.cpuhz.load() < 0)
        g_check.cpuhz.store(SYS_cpuinfo());
    return g_check.cpuhz.load();
}

int32_t DRV_cpumhz()
{
    return (int32_t)(DRV_machinecheck() / 1000000);
}
