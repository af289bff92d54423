// Data files of the install folder: whole-file loads with attempts and the
// CRC trailer check, unpacking, the safe save, persistent handles and the
// language text files.
#include "game/app/installfile.h"

#include "engine/file/file.h"
#include "engine/file/fileload.h"
#include "engine/file/filesys.h"
#include "engine/file/pack.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/sys/poll.h"
#include "engine/util/crc.h"
#include "game/app/appmessage.h"
#include "game/app/apptext.h"
#include "game/app/install.h"
#include "game/fe/text/lang.h"
#include "platform/fs/filefind.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kTrailer = 8;

// 1 when the data ends with a trailer whose CRC matches, 0 when it has none,
// -1 when its CRC does not match.
int32_t checktrailer(const uint8_t *data, int32_t length)
{
    if (length <= kTrailer)
        return 0;
    const uint8_t *trailer = data + length - kTrailer;
    if (trailer[0] != 0 || trailer[1] != 'c' || trailer[2] != 'R' || trailer[3] != 'C')
        return 0;
    return MEM_getle(trailer + 4, 4) == CRC_calc16(data, length - kTrailer) ? 1 : -1;
}

// One attempt: the whole file in a new block, its trailer checked. Null when
// the file cannot be read, reads as empty or fails its check.
uint8_t *attempt(const char *fullname, int32_t flags, int32_t *length)
{
    POLL_system(0);
    int32_t handle = 0;
    if (!FILE_open(fullname, FILEOPEN_READ, INSTALL_FILEPRIORITY, &handle) || !handle)
        return nullptr;
    uint8_t *block = nullptr;
    uint32_t size = FILE_getsize(handle, INSTALL_FILEPRIORITY);
    if (size > 0 && size <= (uint32_t)INT32_MAX)
        block = static_cast<uint8_t *>(MEM_alloc(fullname, (int32_t)size, flags));
    uint32_t read = block ? FILE_read(handle, 0, block, size, INSTALL_FILEPRIORITY) : 0;
    FILE_close(handle, INSTALL_FILEPRIORITY);
    if (block && (read == 0 || checktrailer(block, (int32_t)read) < 0)) {
        MEM_free(block);
        block = nullptr;
    }
    if (block)
        *length = (int32_t)read - (checktrailer(block, (int32_t)read) > 0 ? kTrailer : 0);
    return block;
}

uint8_t *loadchecked(const char *fullname, int32_t flags, int32_t *length)
{
    for (int32_t i = 0; i < INSTALL_ATTEMPTS; i++) {
        if (uint8_t *block = attempt(fullname, flags, length))
            return block;
    }
    return nullptr;
}

// The data's final form; null (the read block freed) on failure.
void *finish(const char *fullname, uint8_t *block, int32_t length, void *destination, int32_t capacity,
             int32_t flags, int32_t unpack, int32_t *size)
{
    int32_t unpacked = unpack ? PACK_unpackedsize(block, length) : 0;
    if (unpacked > 0) {
        void *target = destination;
        if (!target)
            target = MEM_alloc(fullname, unpacked, flags);
        else if (unpacked > capacity)
            target = nullptr;
        int32_t result = target ? PACK_unpack(block, length, target, unpacked) : -1;
        MEM_free(block);
        if (result != unpacked) {
            if (target && target != destination)
                MEM_free(target);
            return nullptr;
        }
        *size = unpacked;
        return target;
    }
    *size = length;
    if (!destination)
        return block;
    // Into a destination the data must unpack: there is no passing through.
    if (unpack) {
        MEM_free(block);
        return nullptr;
    }
    bool fits = length <= capacity;
    if (fits)
        std::memcpy(destination, block, (size_t)length);
    MEM_free(block);
    return fits ? destination : nullptr;
}

} // namespace

void *INSTALL_loadfile(const char *name, void *destination, int32_t capacity, int32_t flags, int32_t fatal,
                       int32_t unpack, int32_t *size)
{
    if (!INSTALL_isstarted())
        return nullptr;
    char fullname[INSTALL_PATHSIZE];
    int32_t length = 0, finalsize = 0;
    void *result = nullptr;
    if (INSTALL_makepath(fullname, name)) {
        if (uint8_t *block = loadchecked(fullname, flags, &length))
            result = finish(fullname, block, length, destination, capacity, flags, unpack, &finalsize);
    }
    if (size)
        *size = result ? finalsize : 0;
    if (!result && fatal)
        APP_messagebox(nullptr, LANG_text(APP_MSG_FILEFAILED), APP_OK, APP_ENDALWAYS);
    return result;
}

int32_t INSTALL_fileexists(const char *name)
{
    char fullname[INSTALL_PATHSIZE];
    FileFind record;
    if (!INSTALL_makepath(fullname, name) || !FILE_findfirst(fullname, &record))
        return 0;
    FILE_findclose(&record);
    return 1;
}

uint32_t INSTALL_filesize(const char *name)
{
    char fullname[INSTALL_PATHSIZE];
    return INSTALL_makepath(fullname, name) ? FILE_trysize(fullname) : 0;
}

int32_t INSTALL_savefile(const char *name, const void *data, int32_t size)
{
    // Always below the install folder: a leading '!' is part of the name.
    const char *folder = INSTALL_folder();
    size_t a = std::strlen(folder), b = std::strlen(name);
    if (size < 0 || a + b + 1 > (size_t)INSTALL_PATHSIZE)
        return 0;
    char fullname[INSTALL_PATHSIZE];
    std::memcpy(fullname, folder, a);
    std::memcpy(fullname + a, name, b + 1);
    POLL_system(0);
    return FILE_trysave(fullname, data, (uint32_t)size) ? size : 0;
}

int32_t INSTALL_openfile(const char *name, uint32_t mode)
{
    // A persistent archive: while it is open, a plain name missing on disk
    // (a "!name" load) is found among its entries.
    char fullname[INSTALL_PATHSIZE];
    int32_t number = 0;
    if (!INSTALL_makepath(fullname, name) ||
        !FILE_openhandle(fullname, (int32_t)mode, INSTALL_FILEPRIORITY, &number))
        return 0;
    return number;
}

void INSTALL_closefile(int32_t handle)
{
    if (handle)
        FILE_closehandle(handle, INSTALL_FILEPRIORITY);
}

void *INSTALL_loadlangtext(int32_t language, int32_t *size)
{
    const char *file = INSTALL_langfile(language);
    char name[INSTALL_PATHSIZE];
    int32_t length = 0;
    if (size)
        *size = 0;
    // Before the engine has started its file system there is nothing to read
    // with (the host layer's handle table may exist already: the registry
    // file is read through it).
    if (!file || !FILESYS_isinit())
        return nullptr;
    std::snprintf(name, sizeof name, "data\\cmn\\fe\\%s", file);
    uint8_t *block = loadchecked(name, 0, &length);
    if (block && size)
        *size = length;
    return block;
}
