// Host word waits on the Linux futex: the kernel compares the word and sleeps
// in one step, so a change between the caller's look and the sleep is not lost.
#include "platform/thread/syswake.h"

#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t) && std::atomic<int32_t>::is_always_lock_free,
              "the futex works on the atomic's own storage");

static long futex(const std::atomic<int32_t> &word, int op, int32_t value, const timespec *timeout)
{
    return syscall(SYS_futex, reinterpret_cast<const int32_t *>(&word), op, value, timeout, nullptr, 0);
}

void SYS_wordwait(const std::atomic<int32_t> &word, int32_t seen, int ms)
{
    if (ms < 0)
        ms = 0;
    timespec timeout = {ms / 1000, (long)(ms % 1000) * 1000000L};
    futex(word, FUTEX_WAIT_PRIVATE, seen, &timeout);
}

void SYS_wordsleep(const std::atomic<int32_t> &word, int32_t seen)
{
    futex(word, FUTEX_WAIT_PRIVATE, seen, nullptr);
}

void SYS_wordwake(const std::atomic<int32_t> &word)
{
    futex(word, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr);
}

void SYS_wordwakeone(const std::atomic<int32_t> &word)
{
    futex(word, FUTEX_WAKE_PRIVATE, 1, nullptr);
}
