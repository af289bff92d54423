// Name and drive services of the file-operation system: resolving a name to
// a handle (archive entry, file on disk, entry of an opened archive) and the
// path and drive questions, forwarded to the host layer.
#include "engine/file/filesys.h"

#include "engine/debug/abort.h"
#include "engine/file/filearchive.h"
#include "platform/fs/filedrive.h"
#include "platform/fs/filehandle.h"

#include <cerrno>
#include <cstring>

int32_t FILESYS_opensystem(const char *name, uint32_t mode, int32_t archivesearch)
{
    const char *bar = std::strchr(name, '|');
    char archivename[FILEARCHIVE_NAMESIZE];
    const char *entry = name;
    int32_t handle = 0;
    if (bar) {
        size_t length = (size_t)(bar - name);
        if (length >= sizeof archivename)
            return 0;
        std::memcpy(archivename, name, length);
        archivename[length] = 0;
        entry = bar + 1;
    } else {
        fileopen(name, mode, 0, &handle);
    }
    if (!handle && archivesearch)
        handle = FILEARCHIVE_search(bar ? archivename : nullptr, entry);
    if (!handle && !errno)
        errno = ENOENT;
    return handle;
}

int32_t FILESYS_device(const char *name)
{
    if (name && std::strchr(name, '|'))
        return 0;
    return drivedevice(name);
}

int32_t FILESYS_handledevice(int32_t handle)
{
    return filedevice(handle);
}

const void *FILESYS_handleview(int32_t handle)
{
    return fileview(handle);
}

int32_t FILESYS_fullpath(const char *name, char *out, size_t size)
{
    return fullpathname(name, out, size);
}

int32_t FILESYS_setdirectory(const char *path)
{
    if (setdirectory(path))
        return 1;
    DBG_fail(__FILE__, __LINE__, "setdirectory - FAILED ON '%s'\n", path ? path : "");
    return 0;
}

int32_t FILESYS_getdirectory(char *out, size_t size)
{
    // A folder deeper than the buffer is refused, not reported: the caller
    // sees 0 and an empty text.
    return getdirectory(out, size);
}

uint32_t FILESYS_drives()
{
    return logicaldrives();
}

int32_t FILESYS_pathdrive(const char *name, char *root, size_t size)
{
    return pathdrive(name, root, size);
}

int32_t FILESYS_driveletter(const char *name)
{
    return driveletter(name);
}

uint64_t FILESYS_diskfree(const char *path)
{
    return FILESYS_device(path) == 0 ? diskfree(path) : 0;
}
