// The library's memory and file module: cleared named blocks from the
// engine's heaps and whole files read through the engine's file layer.
#include "game/present/y3d/y3d.h"

#include "engine/file/file.h"
#include "engine/file/filesys.h"
#include "engine/mem/heap.h"
#include "game/present/y3d/y3derror.h"

#include <cstring>

void *Y3D_alloc(int32_t size, const char *name)
{
    void *memory = MEM_reserve(name, size, 0);
    // Callers may rely on zeroed memory; a failed reservation skips this and is returned as null.
    if (memory)
        std::memset(memory, 0, (size_t)size);
    return memory;
}

void *Y3D_alloc2(int32_t size, const char *name)
{
    return Y3D_alloc(size, name);
}

int32_t Y3D_free(void *memory)
{
    MEM_free(memory);
    return 0;
}

uint32_t Y3D_fileSize(const char *path)
{
    int32_t handle = 0;
    if (!FILE_open(path, FILEOPEN_READ, FILE_defaultpriority, &handle) || !handle) {
        Y3D_error(Y3D_MODULE_MEMFILE, "file doesn't exist");
        // Reached only if a replaced ending returns. Y3D_loadFile then sees length 0 and reports
        // an empty file as well.
        return 0;
    }
    uint32_t size = FILE_getsize(handle, FILE_defaultpriority);
    FILE_close(handle, FILE_defaultpriority);
    return size;
}

void *Y3D_loadFile(const char *path, uint32_t *size)
{
    uint32_t length = Y3D_fileSize(path);
    if (length == 0) {
        Y3D_error(Y3D_MODULE_MEMFILE, "file is empty");
        return nullptr;
    }
    // Not cleared, since the read fills it, and exactly as long as the file: no ending zero is
    // added for text. The caller owns the block.
    void *memory = MEM_reserve("Y3D-file", (int32_t)length, 0);
    int32_t handle = 0;
    // Failures from here on return null without the fatal error.
    if (!memory || !FILE_open(path, FILEOPEN_READ, FILE_defaultpriority, &handle) || !handle) {
        MEM_free(memory);
        return nullptr;
    }
    uint32_t read = FILE_read(handle, 0, memory, length, FILE_defaultpriority);
    FILE_close(handle, FILE_defaultpriority);
    // Reports the bytes actually read, not the length measured earlier.
    if (size)
        *size = read;
    return memory;
}
