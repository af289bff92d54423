// The start-up memory check: whether the address space for the game's heaps
// can be had, asked again while the user says retry.
#include "engine/drv/drv.h"

#include <sys/mman.h>

#include <atomic>
#include <cstddef>

namespace {

constexpr int32_t MESSAGE_NOMEMORY = 3;
constexpr int32_t BUTTONS_ABORTRETRYIGNORE = 0;
constexpr int32_t SEVERITY_ENDONABORT = 3;
constexpr int32_t ANSWER_RETRY = 1;

std::atomic<DrvMessageHook> g_messagehook{nullptr};

// Reserves without committing, as a page-file mapping would: the pages cost
// nothing until written, so the check does not push the machine into swap.
bool canmap(int32_t megabytes)
{
    if (megabytes <= 0)
        return true;
    size_t size = (size_t)megabytes << 20;
    void *base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED)
        return false;
    munmap(base, size);
    return true;
}

} // namespace

void DRV_setmessagehook(DrvMessageHook hook)
{
    g_messagehook.store(hook);
}

DrvMessageHook DRV_messagehook()
{
    return g_messagehook.load();
}

int32_t DRV_checkmemory(int32_t megabytes)
{
    while (!canmap(megabytes)) {
        DrvMessageHook hook = g_messagehook.load();
        // Nobody to ask: go on without, as ignore would.
        if (!hook)
            return 0;
        if (hook(MESSAGE_NOMEMORY, megabytes, BUTTONS_ABORTRETRYIGNORE, SEVERITY_ENDONABORT) != ANSWER_RETRY)
            return 0;
    }
    return 1;
}
