// File mappings with mmap: the one mapper of whole files, for names found as
// the file layer finds them and for the file layer's own mapped handles.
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
    void *address = MAPFILE_view(file, length, copyonwrite);
    if (!address) {
        close(file);
        return MAPFILE_NOVIEW;
    }
    *view = address;
    *handles = {address, file, length};
    return 1;
}

void MAPFILE_close(MapFileHandles *handles)
{
    MAPFILE_unview(handles->view, handles->length);
    if (handles->file >= 0)
        close(handles->file);
    *handles = {nullptr, -1, 0};
}

void *MAPFILE_view(int file, size_t length, bool copyonwrite)
{
    if (!length)
        return nullptr;
    // Private either way: a read-only view sees the file as a shared one
    // would, and a writable one is the process's own copy.
    void *view = mmap(nullptr, length, PROT_READ | (copyonwrite ? PROT_WRITE : 0), MAP_PRIVATE, file, 0);
    return view == MAP_FAILED ? nullptr : view;
}

void MAPFILE_unview(void *view, size_t length)
{
    if (view)
        munmap(view, length);
}
