// Persistent BIG archives: the list in order of opening, the shared number
// counter, and entries opened as views of the archive's contents.
#include "engine/file/filearchive.h"

#include "engine/file/big.h"
#include "engine/thread/lock.h"
#include "platform/fs/fileevent.h"
#include "platform/fs/filehandle.h"

#include <cstring>

namespace {

// Keeps opened BIG archives in memory and serves their entries as memory handles. An archive goes
// through FILEARCHIVE_open, which maps or reads it and checks its directory, then
// FILEARCHIVE_join, which numbers and lists it; from then on FILEARCHIVE_find and
// FILEARCHIVE_search can reach it. To drop a listed archive, call FILEARCHIVE_remove before
// FILEARCHIVE_free, which does not touch the list. FILEARCHIVE_init must run before the first
// join, since it sets up the shared list, counter and lock.
struct ArchiveState {
    List archives;
    bool ready = false;
    LockHandle counterlock = nullptr;
    int32_t counter = -1;
};
ArchiveState g_archive;

// The archive's bytes in pages of its own: for a file the host could not map.
bool readwhole(FileArchive *archive)
{
    archive->copysize = archive->size;
    archive->copy = pagealloc(&archive->copysize);
    if (!archive->copy)
        return false;
    fileseek(archive->handle, 0);
    // A short read counts as failure; the pages stay in archive->copy for FILEARCHIVE_free to
    // release.
    if (fileread(archive->handle, archive->copy, archive->size) != archive->size)
        return false;
    archive->contents = static_cast<const uint8_t *>(archive->copy);
    return true;
}

} // namespace

int32_t FILEARCHIVE_init()
{
    if (g_archive.ready)
        return 1;
    if (!LIST_init(&g_archive.archives, nullptr, nullptr))
        return 0;
    g_archive.counterlock = LOCK_create();
    g_archive.counter = -1;
    g_archive.ready = true;
    return g_archive.counterlock ? 1 : 0;
}

void FILEARCHIVE_shutdown()
{
    if (!g_archive.ready)
        return;
    while (void *archive = LIST_removehead(&g_archive.archives))
        FILEARCHIVE_free(static_cast<FileArchive *>(archive));
    LIST_free(&g_archive.archives);
    LOCK_delete(g_archive.counterlock);
    g_archive.counterlock = nullptr;
    g_archive.ready = false;
}

FileArchive *FILEARCHIVE_open(const char *name, int32_t device, FileArchiveOpener opener)
{
    // At most 259 characters pass, so the strcpy below has room for the NUL.
    if (std::strlen(name) >= FILEARCHIVE_NAMESIZE)
        return nullptr;
    size_t bytes = sizeof(FileArchive);
    FileArchive *archive = static_cast<FileArchive *>(pagealloc(&bytes));
    if (!archive)
        return nullptr;
    archive->recordsize = bytes;
    archive->device = device;
    std::strcpy(archive->name, name);
    archive->handle = opener(name);
    if (!archive->handle) {
        // Nothing has set copy and copysize yet, and FILEARCHIVE_free reads them, so this path
        // needs pagealloc's pages to come zeroed.
        FILEARCHIVE_free(archive);
        return nullptr;
    }
    fileinfo(archive->handle, nullptr, nullptr, &archive->size);
    archive->contents = static_cast<const uint8_t *>(fileview(archive->handle));
    if ((!archive->contents && !readwhole(archive)) ||
        BIG_check(archive->contents, archive->size, archive->size) != 0) {
        FILEARCHIVE_free(archive);
        return nullptr;
    }
    return archive;
}

int32_t FILEARCHIVE_join(FileArchive *archive)
{
    {
        LockHold hold(g_archive.counterlock);
        // The first archive gets -1 and leaves the counter at -2. Joining only moves it down, so a
        // removed archive's number is not given out again until FILEARCHIVE_init resets the
        // counter.
        archive->number = g_archive.counter--;
    }
    LIST_addtail(&g_archive.archives, archive);
    return archive->number;
}

FileArchive *FILEARCHIVE_find(int32_t number)
{
    if (!g_archive.ready || number >= 0)
        return nullptr;
    return static_cast<FileArchive *>(LIST_find(
        &g_archive.archives,
        [](void *node, void *arg) { return (int)(static_cast<FileArchive *>(node)->number == *static_cast<int32_t *>(arg)); },
        &number));
}

void FILEARCHIVE_remove(FileArchive *archive)
{
    LIST_remove(&g_archive.archives, archive);
}

void FILEARCHIVE_free(FileArchive *archive)
{
    if (!archive)
        return;
    if (archive->handle)
        fileclose(archive->handle);
    pagefree(archive->copy, archive->copysize);
    pagefree(archive, archive->recordsize);
}

int32_t FILEARCHIVE_search(const char *archivename, const char *entry)
{
    if (!g_archive.ready)
        return 0;
    int32_t handle = 0;
    LIST_lock(&g_archive.archives);
    for (ListNode *at = g_archive.archives.head; at; at = at->next) {
        // The cast works because link is the first member of FileArchive, and it must stay first.
        FileArchive *archive = reinterpret_cast<FileArchive *>(at);
        if (archivename && std::strcmp(archivename, archive->name) != 0)
            continue;
        uint32_t offset = 0, size = 0;
        if (BIG_findentry(archive->contents, archive->size, archive->size, entry, 0, &offset, &size))
            filememopen(archive->contents + offset, size, archive->device, 0, &handle);
        // Without an archive name, a missing entry or a failed open leaves handle 0 and the next
        // archive is tried; a named archive ends the search either way.
        if (handle || archivename)
            break;
    }
    LIST_unlock(&g_archive.archives);
    return handle;
}
