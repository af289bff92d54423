// Anonymous mappings through mmap. Readability is probed by letting the kernel
// copy the range (a fault comes back as an error, never a signal); where that
// call is not allowed, and for writability, the protection bits of
// /proc/self/maps answer.
#include "platform/vm/vm.h"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// True when the mappings listed in /proc/self/maps cover [start, end) without
// a gap and each allows the access named by the permission letter's column
// (0 read, 1 write).
bool mapsCover(uintptr_t start, uintptr_t end, int column, char letter)
{
    FILE *maps = std::fopen("/proc/self/maps", "r");
    if (!maps)
        return false;
    char line[512];
    while (start < end && std::fgets(line, sizeof line, maps)) {
        uintptr_t low = 0, high = 0;
        char perms[8] = "";
        if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %7s", &low, &high, perms) != 3)
            continue;
        if (high <= start)
            continue;
        if (low > start || perms[column] != letter)
            break;
        start = high;
    }
    std::fclose(maps);
    return start >= end;
}

// 1 readable, 0 not, -1 the kernel does not let this process copy from itself.
int copyProbe(uintptr_t start, size_t length)
{
    char scratch[4096];
    while (length > 0) {
        size_t part = length < sizeof scratch ? length : sizeof scratch;
        iovec local = {scratch, part};
        iovec remote = {(void *)start, part};
        ssize_t copied = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
        if (copied < 0 && (errno == ENOSYS || errno == EPERM))
            return -1;
        if (copied != (ssize_t)part)
            return 0;
        start += part;
        length -= part;
    }
    return 1;
}

} // namespace

size_t SYS_roundtopages(size_t size)
{
    // Asked of the system once and kept.
    static const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    return (size + page - 1) / page * page;
}

void *SYS_mapmemory(size_t size)
{
    if (size == 0)
        return nullptr;
    void *base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return base == MAP_FAILED ? nullptr : base;
}

void SYS_unmapmemory(void *base, size_t size)
{
    if (base && size)
        munmap(base, size);
}

bool SYS_isreadable(const void *address, size_t length)
{
    uintptr_t start = (uintptr_t)address;
    if (length == 0 || start + length < start)
        return length == 0;
    int probe = copyProbe(start, length);
    return probe >= 0 ? probe == 1 : mapsCover(start, start + length, 0, 'r');
}

bool SYS_iswritable(const void *address, size_t length)
{
    uintptr_t start = (uintptr_t)address;
    if (length == 0 || start + length < start)
        return length == 0;
    return mapsCover(start, start + length, 1, 'w');
}
