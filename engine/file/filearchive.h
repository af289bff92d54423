// Persistent BIG archives of the file-operation system: each opened archive
// is mapped (or, where mapping fails, read) whole into memory, numbered -1,
// -2, ... in order of opening, and its entries are opened as memory views.
// The device threads and FILESYS_completeop are its only callers.
#pragma once

#include "engine/thread/list.h"

#include <cstddef>
#include <cstdint>

constexpr int FILEARCHIVE_NAMESIZE = 260;

struct FileArchive {
    ListNode link;
    int32_t number; // 0 until the archive joins the list
    int32_t device;
    int32_t handle;          // the archive file's handle
    const uint8_t *contents; // the whole archive, from its BIG header
    uint32_t size;
    void *copy; // pages holding the contents when the file could not be mapped
    size_t copysize;
    size_t recordsize;
    char name[FILEARCHIVE_NAMESIZE];
};

// The list, the number counter and its lock. 1, or 0 without a lock.
int32_t FILEARCHIVE_init();
// Frees every archive (closing its file) and the lock.
void FILEARCHIVE_shutdown();

// Opens the archive name on device through opener (the file-operation
// system's name resolution, so an archive may itself lie in an archive) and
// checks its directory. Null when it cannot be opened or is no sound archive.
using FileArchiveOpener = int32_t (*)(const char *name);
FileArchive *FILEARCHIVE_open(const char *name, int32_t device, FileArchiveOpener opener);

// Numbers the archive and adds it to the end of the list; the number.
int32_t FILEARCHIVE_join(FileArchive *archive);
// The listed archive of that number, or null.
FileArchive *FILEARCHIVE_find(int32_t number);
// Takes the archive off the list.
void FILEARCHIVE_remove(FileArchive *archive);
// Closes its file and frees it (null is ignored).
void FILEARCHIVE_free(FileArchive *archive);

// Looks entry up in the listed archives, in order of opening; with an
// archive name only in the archive of exactly that name. The handle of a
// memory view of the entry, or 0.
int32_t FILEARCHIVE_search(const char *archivename, const char *entry);
