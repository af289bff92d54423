// Host threads on POSIX threads: the parked start, the end report, and the
// registry through which every started thread is joined exactly once.
#include "platform/thread/systhread.h"

#include "platform/thread/syslock.h"

#include <cerrno>
#include <ctime>
#include <new>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

struct SysThread {
    pthread_t handle{};
    pid_t tid = 0;
    void (*entry)(void *) = nullptr;
    void *arg = nullptr;
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond{};
    bool started = false; // tid published, parked
    bool resumed = false;
    bool ended = false;
    // Guarded by the registry lock.
    int refs = 2;
    bool joinclaimed = false;
    SysThread *next = nullptr;
    SysThread *prev = nullptr;
};

namespace {

struct Registry {
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    SysThread *head = nullptr;
};
Registry g_registry;

void link(SysThread *thread)
{
    thread->next = g_registry.head;
    if (g_registry.head)
        g_registry.head->prev = thread;
    g_registry.head = thread;
}

void unlink(SysThread *thread)
{
    if (thread->prev)
        thread->prev->next = thread->next;
    else
        g_registry.head = thread->next;
    if (thread->next)
        thread->next->prev = thread->prev;
    thread->next = thread->prev = nullptr;
}

// Joins (when no one has) and frees a thread already out of the registry.
void destroy(SysThread *thread, bool join)
{
    if (join)
        pthread_join(thread->handle, nullptr);
    pthread_cond_destroy(&thread->cond);
    pthread_mutex_destroy(&thread->lock);
    delete thread;
}

// Drops one reference. The thread's own last drop cannot join itself: it
// detaches, so a thread whose creator let go first (an engine thread that
// freed its own entry, or ended itself) is never left unreaped.
void drop(SysThread *thread, bool self)
{
    SysMutexHold hold(&g_registry.lock);
    if (--thread->refs > 0)
        return;
    unlink(thread);
    bool join = !thread->joinclaimed;
    thread->joinclaimed = true;
    hold.release();
    if (self && join)
        pthread_detach(thread->handle);
    destroy(thread, join && !self);
}

void markended(SysThread *thread)
{
    SysMutexHold hold(&thread->lock);
    thread->ended = true;
    pthread_cond_broadcast(&thread->cond);
}

// Runs on the new thread: publish the id, stay parked until resumed, run the
// entry; the guard reports the end even when the thread is ended early.
void *trampoline(void *argument)
{
    SysThread *thread = static_cast<SysThread *>(argument);
    int oldstate;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &oldstate);
    {
        SysMutexHold hold(&thread->lock);
        thread->tid = gettid();
        thread->started = true;
        pthread_cond_broadcast(&thread->cond);
        while (!thread->resumed)
            pthread_cond_wait(&thread->cond, &thread->lock);
    }
    struct EndGuard {
        SysThread *thread;
        ~EndGuard()
        {
            int state;
            pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
            markended(thread);
            drop(thread, true);
        }
    } guard{thread};
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &oldstate);
    thread->entry(thread->arg);
    return nullptr;
}

size_t defaultstack()
{
    pthread_attr_t attr;
    size_t size = 0;
    pthread_attr_init(&attr);
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
    return size;
}

} // namespace

SysThread *SYS_threadcreate(void (*entry)(void *), void *arg, size_t stacksize)
{
    SYS_threadreap();
    SysThread *thread = new (std::nothrow) SysThread;
    if (!thread)
        return nullptr;
    thread->entry = entry;
    thread->arg = arg;
    SYS_condinit(&thread->cond);

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // A requested size only ever adds room: smaller requests keep the
    // default, as the callers' sizes were commit hints on a larger reserve.
    if (stacksize > defaultstack())
        pthread_attr_setstacksize(&attr, stacksize);
    {
        SysMutexHold hold(&g_registry.lock);
        link(thread);
    }
    int failed = pthread_create(&thread->handle, &attr, trampoline, thread);
    pthread_attr_destroy(&attr);
    if (failed) {
        {
            SysMutexHold hold(&g_registry.lock);
            unlink(thread);
        }
        destroy(thread, false);
        return nullptr;
    }
    SysMutexHold hold(&thread->lock);
    while (!thread->started)
        pthread_cond_wait(&thread->cond, &thread->lock);
    return thread;
}

void SYS_threadresume(SysThread *thread)
{
    SysMutexHold hold(&thread->lock);
    thread->resumed = true;
    pthread_cond_broadcast(&thread->cond);
}

pid_t SYS_threadid(const SysThread *thread)
{
    return thread->tid;
}

int SYS_threadhasended(SysThread *thread)
{
    SysMutexHold hold(&thread->lock);
    return thread->ended;
}

int SYS_threadwait(SysThread *thread, int ms)
{
    timespec deadline = SYS_deadline(ms < 0 ? 0 : ms);
    SysMutexHold hold(&thread->lock);
    while (!thread->ended) {
        if (ms < 0)
            pthread_cond_wait(&thread->cond, &thread->lock);
        else if (pthread_cond_timedwait(&thread->cond, &thread->lock, &deadline) == ETIMEDOUT)
            break;
    }
    return thread->ended;
}

void SYS_threadretain(SysThread *thread)
{
    SysMutexHold hold(&g_registry.lock);
    thread->refs++;
}

void SYS_threadclose(SysThread *thread)
{
    if (thread)
        drop(thread, false);
}

void SYS_threadcancel(SysThread *thread)
{
    if (!SYS_threadhasended(thread))
        pthread_cancel(thread->handle);
}

void SYS_threadexit()
{
    pthread_exit(nullptr);
}

int SYS_threadreap()
{
    SysThread *done = nullptr;    // unreferenced: join and free
    SysThread *ended[64];         // referenced but ended: join only
    int nended = 0;
    int running = 0;
    {
        SysMutexHold hold(&g_registry.lock);
        SysThread *thread = g_registry.head;
        while (thread) {
            SysThread *next = thread->next;
            bool hasended = SYS_threadhasended(thread);
            if (thread->refs == 0) {
                unlink(thread);
                thread->next = done;
                done = thread;
            } else if (hasended && !thread->joinclaimed && nended < 64) {
                thread->joinclaimed = true;
                thread->refs++;
                ended[nended++] = thread;
            } else if (!hasended) {
                running++;
            }
            thread = next;
        }
    }
    while (done) {
        SysThread *next = done->next;
        bool join = !done->joinclaimed;
        destroy(done, join);
        done = next;
    }
    for (int i = 0; i < nended; i++) {
        pthread_join(ended[i]->handle, nullptr);
        drop(ended[i], false);
    }
    return running;
}

int SYS_threadrecords()
{
    SysMutexHold hold(&g_registry.lock);
    int count = 0;
    for (SysThread *thread = g_registry.head; thread; thread = thread->next)
        count++;
    return count;
}

pid_t SYS_threadself()
{
    return gettid();
}

pid_t SYS_threadmainid()
{
    return getpid();
}

int SYS_threadsetnice(pid_t tid, int nice)
{
    return setpriority(PRIO_PROCESS, (id_t)tid, nice) == 0;
}
