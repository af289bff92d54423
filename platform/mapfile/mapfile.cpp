// File mappings with mmap over files found as the file layer finds them.
#include "platform/mapfile/mapfile.h"

#include "platform/fs/fspath.h"

#include <climits>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int MAPFILE_open(const char *name, bool copyonwrite, void **view, MapFileHandles *handles)
{
    *view = nullptr;
    *handles = {nullptr, -1, 0};
    char host[PATH_MAX];
    if (!name || !FSPATH_resolve(name, host, sizeof host, 0))
        return MAPFILE_NOFILE;
    int file = open(host, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return MAPFILE_NOFILE;
    struct stat info;
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        close(file);
        return MAPFILE_NOFILE;
    }
    size_t length = (size_t)info.st_size;
    int protection = copyonwrite ? PROT_READ | PROT_WRITE : PROT_READ;
    void *address = mmap(nullptr, length, protection, MAP_PRIVATE, file, 0);
    if (address == MAP_FAILED) {
        close(file);
        return MAPFILE_NOVIEW;
    }
    *view = address;
    *handles = {address, file, length};
    return 1;
}

void MAPFILE_close(MapFileHandles *handles)
{
    if (handles->view)
        munmap(handles->view, handles->length);
    if (handles->file >= 0)
        close(handles->file);
    *handles = {nullptr, -1, 0};
}
