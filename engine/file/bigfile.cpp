// BIG_readheader over the file layer: FILE_tryloadbigheader reads the
// header, the file's size bounds the directory's check.
#include "engine/file/bigfile.h"

#include "engine/file/big.h"
#include "engine/file/fileload.h"
#include "engine/file/filesys.h"
#include "engine/mem/heap.h"

void *BIG_readheader(const char *path, int32_t flags, size_t *held, uint64_t *archivesize)
{
    *held = 0;
    *archivesize = 0;
    FILESYS_init(0, 0, 0);
    void *block = FILE_tryloadbigheader(path, flags);
    if (!block)
        return nullptr;
    size_t got = (size_t)MEM_blocksize(block);
    uint64_t size = FILE_trysize(path);
    if (BIG_check(block, got, size) != 0) {
        MEM_free(block);
        return nullptr;
    }
    *held = got;
    *archivesize = size;
    return block;
}
