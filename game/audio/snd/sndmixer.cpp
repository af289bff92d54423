// The mixer thread: a fill under the library lock, then a sleep of mixsleep
// milliseconds, until asked to stop. The stop wakes the sleep and waits for
// the thread's end, so the thread never sees a closed device.
#include "game/audio/snd/snddriver.h"

#include "engine/thread/thread.h"
#include "game/audio/snd/sndlib.h"

#include <atomic>

namespace {

constexpr int MIXER_PRIORITY = 3; // time critical

struct MixerThread {
    ThreadRecord record;
    EventHandle wake;
    std::atomic<bool> running{false};
    std::atomic<bool> keepgoing{false};
    int32_t started = 0;
};
MixerThread g_thread;

void mixerthread(void *)
{
    if (!g_thread.keepgoing.load()) {
        g_thread.running.store(false);
        return;
    }
    SoundLibrary *lib = SND_library();
    int sleep = SND_options()->mixsleep;
    EventHandle wake = g_thread.wake;
    while (g_thread.keepgoing.load()) {
        LOCK_enter(lib->lock);
        SND_fill();
        LOCK_leave(lib->lock);
        THREAD_eventwaitmany(1, &wake, sleep);
    }
    g_thread.running.store(false);
}

} // namespace

int32_t SND_mixerstart()
{
    g_thread.wake = THREAD_eventcreate();
    if (!g_thread.wake)
        return SND_ERR_FAILED;
    g_thread.running.store(true);
    g_thread.keepgoing.store(true);
    if (!THREAD_createarg(mixerthread, nullptr, 0, MIXER_PRIORITY, 0, &g_thread.record)) {
        g_thread.running.store(false);
        g_thread.keepgoing.store(false);
        THREAD_eventclose(g_thread.wake);
        g_thread.wake = nullptr;
        return SND_ERR_FAILED;
    }
    g_thread.started = 1;
    return 0;
}

void SND_mixerstop()
{
    if (!g_thread.started)
        return;
    g_thread.keepgoing.store(false);
    THREAD_eventset(g_thread.wake);
    THREAD_waitend(&g_thread.record, 0);
    THREAD_forget(&g_thread.record);
    THREAD_eventclose(g_thread.wake);
    g_thread.wake = nullptr;
    g_thread.started = 0;
}

int32_t SND_mixerstep()
{
    SoundLibrary *lib = SND_library();
    if (!lib->initialised)
        return SND_ERR_NOTINIT;
    LockHold hold(lib->lock);
    SND_fill();
    return 0;
}
