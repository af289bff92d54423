// Page allocation on anonymous private mappings.
#include "platform/mem/pagealloc.h"

#include <sys/mman.h>
#include <unistd.h>

static size_t pagesize()
{
    // Asked of the system once and kept.
    static const size_t size = (size_t)sysconf(_SC_PAGESIZE);
    return size;
}

void *pagealloc(size_t *size)
{
    if (!size || *size == 0)
        return nullptr;
    size_t page = pagesize();
    size_t rounded = (*size + page - 1) / page * page;
    void *block = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    *size = rounded;
    return block;
}

void pagefree(void *block, size_t size)
{
    if (block)
        munmap(block, size);
}
