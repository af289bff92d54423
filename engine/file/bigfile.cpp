// BIG_readheader over plain POSIX files. The four file calls below are all it
// asks of the system; the engine's file layer takes their place.
#include "engine/file/bigfile.h"

#include "engine/file/big.h"
#include "engine/mem/heap.h"
#include "engine/mem/memcopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What is read first: most directories fit in it, and it holds either header.
constexpr size_t kFirstRead = 2704;

int fileOpen(const char *path)
{
    return open(path, O_RDONLY | O_CLOEXEC);
}

bool fileSize(int file, uint64_t *size)
{
    struct stat info;
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    *size = (uint64_t)info.st_size;
    return true;
}

// Reads exactly count bytes at offset.
bool fileRead(int file, uint64_t offset, void *to, size_t count)
{
    uint8_t *bytes = static_cast<uint8_t *>(to);
    while (count > 0) {
        ssize_t got = pread(file, bytes, count, (off_t)offset);
        if (got <= 0)
            return false;
        bytes += got;
        offset += (uint64_t)got;
        count -= (size_t)got;
    }
    return true;
}

void fileClose(int file)
{
    close(file);
}

// The header and directory into a block of the heap, or null.
void *readDirectory(int file, const char *path, int32_t flags, uint64_t archivesize, size_t *held)
{
    size_t first = archivesize < kFirstRead ? (size_t)archivesize : kFirstRead;
    void *block = MEM_alloc(path, (int32_t)first, flags);
    if (!block || !fileRead(file, 0, block, first) || !BIG_kind(block, first)) {
        MEM_free(block);
        return nullptr;
    }
    size_t size = BIG_headersize(block, first);
    if (size > first && size <= archivesize && size <= 0x7FFFFFFF) {
        void *whole = MEM_alloc(path, (int32_t)size, flags);
        if (whole) {
            MEM_copy(whole, block, (int32_t)first);
            if (!fileRead(file, first, static_cast<uint8_t *>(whole) + first, size - first)) {
                MEM_free(whole);
                whole = nullptr;
            }
        }
        MEM_free(block);
        block = whole;
        first = size;
    }
    *held = first;
    return block;
}

} // namespace

void *BIG_readheader(const char *path, int32_t flags, size_t *held, uint64_t *archivesize)
{
    *held = 0;
    *archivesize = 0;
    int file = fileOpen(path);
    if (file < 0)
        return nullptr;
    uint64_t size = 0;
    void *block = nullptr;
    size_t got = 0;
    if (fileSize(file, &size))
        block = readDirectory(file, path, flags, size, &got);
    fileClose(file);
    if (block && BIG_check(block, got, size) != 0) {
        MEM_free(block);
        block = nullptr;
    }
    if (block) {
        *held = got;
        *archivesize = size;
    }
    return block;
}
